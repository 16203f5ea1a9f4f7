// The paper net's pages as one PDF, drawn through Cairo.
#include <cairo-pdf.h>
#include <cairo.h>

#include <map>

#include "io/net_export.h"

namespace orvalis {
namespace {

// Draws in millimetres on a surface measured in points, 72 to the inch of 25.4 mm. FormatNetPdf
// scales each page by this factor, then lays down polygons, lines and texts in that order, so that
// the lines and labels stay on top of the fills. Cairo passes the PDF to AppendBytes piece by
// piece, and the caller's string collects it. Cairo keeps its first error, so the status is read
// once after the drawing and once after the surface is finished.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// The closure is the string that FormatNetPdf gave to the surface; it must stay alive until the
// surface is finished.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColor(cairo_t* cr, const FaceColor& c) {
  cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

// Every polygon of one colour as one path, filled once: far fewer PDF operators than one
// fill each (the shapes of one colour never overlap, so nothing shows twice).
void DrawPolygons(cairo_t* cr, const std::vector<DrawnPolygon>& polygons) {
  std::map<std::uint32_t, std::vector<const DrawnPolygon*>> byColour;
  for (const DrawnPolygon& polygon : polygons) {
    if (polygon.points.empty()) continue;
    const FaceColor& c = polygon.fill;
    byColour[(std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue].push_back(
        &polygon);
  }
  // Colours are filled in rising key order, not in the page's order.
  for (const auto& [key, members] : byColour) {
    for (const DrawnPolygon* polygon : members) {
      cairo_move_to(cr, polygon->points[0].x, polygon->points[0].y);
      for (std::size_t i = 1; i < polygon->points.size(); ++i)
        cairo_line_to(cr, polygon->points[i].x, polygon->points[i].y);
      cairo_close_path(cr);
    }
    SetColor(cr, members.front()->fill);
    cairo_fill(cr);
  }
}

// The lines of each kind as one path, stroked once, in the same strokes as the SVG pages:
// cut lines solid, mountain folds dash-dotted, valley folds dashed.
void DrawLines(cairo_t* cr, const std::vector<DrawnLine>& lines) {
  static const double kMountain[] = {3.0, 1.0, 0.6, 1.0};
  static const double kValley[] = {2.0, 1.2};
  // Cut lines come last and so lie over the folds where they meet.
  for (const DrawnLineKind kind :
       {DrawnLineKind::Mountain, DrawnLineKind::Valley, DrawnLineKind::Cut}) {
    bool any = false;
    for (const DrawnLine& line : lines) {
      if (line.kind != kind) continue;
      cairo_move_to(cr, line.from.x, line.from.y);
      cairo_line_to(cr, line.to.x, line.to.y);
      any = true;
    }
    if (!any) continue;
    switch (kind) {
      case DrawnLineKind::Cut:
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.25);
        // The dash pattern stays set in the context, so solid lines have to clear the one left by
        // the folds.
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
      case DrawnLineKind::Mountain:
        cairo_set_source_rgb(cr, 0xb0 / 255.0, 0x30 / 255.0, 0x20 / 255.0);
        cairo_set_line_width(cr, 0.2);
        cairo_set_dash(cr, kMountain, 4, 0);
        break;
      case DrawnLineKind::Valley:
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0x50 / 255.0, 0xb0 / 255.0);
        cairo_set_line_width(cr, 0.2);
        cairo_set_dash(cr, kValley, 2, 0);
        break;
    }
    // Stroking also empties the path, so the next kind starts afresh.
    cairo_stroke(cr);
  }
}

void DrawText(cairo_t* cr, const DrawnText& text) {
  // The size must be set before measuring, since the extents depend on it.
  cairo_set_font_size(cr, text.size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.text.c_str(), &extents);
  const double x = text.leftAligned ? text.at.x : text.at.x - extents.x_advance / 2;
  // Cairo's y runs downwards, so the baseline goes below the point: size 4 at y 14 gives 15.4.
  cairo_move_to(cr, x, text.at.y + 0.35 * text.size);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_show_text(cr, text.text.c_str());
}

}  // namespace

bool FormatNetPdf(const std::vector<DrawnPage>& pages, std::string& bytes) {
  bytes.clear();
  if (pages.empty()) return false;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      AppendBytes, &bytes, pages[0].width * kPointsPerMillimetre,
      pages[0].height * kPointsPerMillimetre);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Orvalis paper net");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Orvalis");
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const DrawnPage& page : pages) {
    // Cairo wants the size before anything is drawn on the page.
    cairo_pdf_surface_set_size(surface, page.width * kPointsPerMillimetre,
                               page.height * kPointsPerMillimetre);
    // Without this pair the scale would multiply from page to page. The font face is chosen
    // outside it and so holds for every page.
    cairo_save(cr);
    cairo_scale(cr, kPointsPerMillimetre, kPointsPerMillimetre);
    DrawPolygons(cr, page.polygons);
    DrawLines(cr, page.lines);
    for (const DrawnText& text : page.texts)
      DrawText(cr, text);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through AppendBytes, so bytes is complete, and the
  // surface's status final, only after this.
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && finished;
}

}  // namespace orvalis
