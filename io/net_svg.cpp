// The paper net's pages as layered SVG documents.
#include <cstdio>
#include <string>

#include "io/net_export.h"
#include "io/xml_text.h"

namespace orvalis {
namespace {

// Five decimals of a millimetre: a side drawn between two written corners keeps its length
// to about 1e-5 mm.
void AppendNumber(std::string& out, double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.5f", v);
  std::string s = text;
  // The five decimals guarantee a point, where the stripping of zeros stops: "100.00000" becomes
  // "100." and then "100", keeping its own zeros.
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.000001 rounds to "-0.00000" and is stripped to "-0".
  if (s == "-0") s = "0";
  out += s;
}

void AppendPoint(std::string& out, Point2 p) {
  AppendNumber(out, p.x);
  out += ',';
  AppendNumber(out, p.y);
}

// The buffer holds exactly "#", six digits and the closing null, so each channel must fit two hex
// digits. The tabs' 225 is e1, which gives "#e1e1e1". Alpha is not written.
std::string Hex(const FaceColor& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

void AppendPolygon(std::string& out, const DrawnPolygon& polygon) {
  out += "      <polygon";
  // Triangle index 0 is valid, hence >= 0. A tab has triangle −1 but a piece number; a swatch has
  // neither and gets no class or data attribute.
  if (polygon.triangle >= 0) {
    out += " data-triangle=\"" + std::to_string(polygon.triangle) + "\"";
  } else if (polygon.piece > 0) {
    out += " class=\"tab\" data-label=\"" + std::to_string(polygon.label) + "\"";
  }
  out += " points=\"";
  for (std::size_t i = 0; i < polygon.points.size(); ++i) {
    if (i > 0) out += ' ';
    AppendPoint(out, polygon.points[i]);
  }
  out += "\" fill=\"" + Hex(polygon.fill) + "\"/>\n";
}

// Inkscape shows a group with this groupmode as a layer. The caller writes the closing tag, and
// the name goes in unescaped, so it must be plain text.
std::string LayerOpen(const char* name) {
  return std::string("  <g inkscape:groupmode=\"layer\" id=\"layer-") + name +
         "\" inkscape:label=\"" + name + "\">\n";
}

// Mountain folds dash-dotted, valley folds dashed, as origami diagrams draw them.
const char* LineAttributes(DrawnLineKind kind) {
  switch (kind) {
    case DrawnLineKind::Mountain:
      return " class=\"mountain\" stroke=\"#b03020\" stroke-width=\"0.2\" "
             "stroke-dasharray=\"3 1 0.6 1\"";
    case DrawnLineKind::Valley:
      return " class=\"valley\" stroke=\"#2050b0\" stroke-width=\"0.2\" "
             "stroke-dasharray=\"2 1.2\"";
    case DrawnLineKind::Cut:
      break;
  }
  // The colours, widths and dashes repeat those of DrawLines in the PDF writer; a change to one
  // must be made in the other.
  return " class=\"cut\" stroke=\"#000000\" stroke-width=\"0.25\"";
}

void AppendLines(std::string& out, const DrawnPage& page, bool folds) {
  for (const DrawnLine& line : page.lines) {
    // With folds true this skips the cut lines, with folds false everything else: a valley line
    // with folds true compares false with true and is written.
    if ((line.kind == DrawnLineKind::Cut) == folds) continue;
    out += "    <path data-piece=\"" + std::to_string(line.piece) + "\"";
    out += LineAttributes(line.kind);
    out += " fill=\"none\" d=\"M ";
    AppendPoint(out, line.from);
    out += " L ";
    AppendPoint(out, line.to);
    out += "\"/>\n";
  }
}

}  // namespace

// The viewBox repeats the page's width and height without units, so one unit is one millimetre,
// and coordinates, strokes and font sizes need no conversion. SVG paints in document order, so
// folds lie over the colours, cuts over the folds and labels over all.
std::string FormatNetSvgPage(const DrawnPage& page) {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"";
  AppendNumber(out, page.width);
  out += "mm\" height=\"";
  AppendNumber(out, page.height);
  out += "mm\" viewBox=\"0 0 ";
  AppendNumber(out, page.width);
  out += ' ';
  AppendNumber(out, page.height);
  out += "\">\n";
  out += "  <title>Orvalis paper net, page " + std::to_string(page.number) + "</title>\n";

  out += LayerOpen("colour");
  // Swatches belong to no piece, so they go straight into the layer, ahead of the piece groups.
  for (const DrawnPolygon& polygon : page.polygons) {
    if (polygon.piece < 0) {
      out += "  ";
      AppendPolygon(out, polygon);
    }
  }
  for (const DrawnPiece& piece : page.pieces) {
    out += "    <g id=\"piece-" + std::to_string(piece.number) + "\" data-part=\"";
    AppendXmlEscaped(out, piece.part);
    // The scale to nine digits, so that a reader recovers true lengths to far below 1e-4 mm.
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.9g", piece.scale);
    out += "\" data-count=\"" + std::to_string(piece.count) + "\" data-scale=\"" + scale + "\">\n";
    // Each piece picks its own polygons out of the whole page, keeping their order: triangles
    // first, then tabs.
    for (const DrawnPolygon& polygon : page.polygons) {
      if (polygon.piece == piece.number) AppendPolygon(out, polygon);
    }
    out += "    </g>\n";
  }
  out += "  </g>\n";

  out += LayerOpen("fold");
  AppendLines(out, page, true);
  out += "  </g>\n";
  out += LayerOpen("cut");
  AppendLines(out, page, false);
  out += "  </g>\n";

  out += LayerOpen("label");
  for (const DrawnText& text : page.texts) {
    out += "    <text";
    // The page's own texts have piece 0 and carry no data-piece.
    if (text.piece > 0) out += " data-piece=\"" + std::to_string(text.piece) + "\"";
    out += " x=\"";
    AppendNumber(out, text.at.x);
    out += "\" y=\"";
    // The baseline, so that the capitals' middle lies on the point.
    AppendNumber(out, text.at.y + 0.35 * text.size);
    out += "\" font-family=\"sans-serif\" font-size=\"";
    AppendNumber(out, text.size);
    out += text.leftAligned ? "\"" : "\" text-anchor=\"middle\"";
    out += " fill=\"#000000\">";
    // Part names reach this text, so characters with a meaning in XML must be escaped.
    AppendXmlEscaped(out, text.text);
    out += "</text>\n";
  }
  out += "  </g>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace orvalis
