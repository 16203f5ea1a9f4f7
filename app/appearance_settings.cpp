// The appearance and the view switches as settings entries: switches and sizes as numbers, colours
// as three intensities written with enough digits to read back the same floats.
#include "app/appearance_settings.h"

#include <QSettings>
#include <QStringList>

namespace orvalis {
namespace {

QString ColorText(const Rgb& c) {
  return QStringLiteral("%1 %2 %3")
      .arg(double(c.red), 0, 'g', 9)
      .arg(double(c.green), 0, 'g', 9)
      .arg(double(c.blue), 0, 'g', 9);
}

Rgb ReadColor(QSettings& settings, const QString& key, const Rgb& fallback) {
  const QStringList parts = settings.value(key).toString().split(' ', Qt::SkipEmptyParts);
  if (parts.size() != 3) return fallback;
  float v[3];
  for (int k = 0; k < 3; ++k) {
    bool ok = false;
    v[k] = parts[k].toFloat(&ok);
    if (!ok) return fallback;
  }
  return Rgb{v[0], v[1], v[2]};
}

std::int32_t ReadInt(QSettings& settings, const QString& key, std::int32_t fallback) {
  bool ok = false;
  const int v = settings.value(key).toInt(&ok);
  return ok ? v : fallback;
}

void ReadDots(QSettings& settings, const QString& group, DotStyle& s) {
  s.show = ReadInt(settings, group + "/show", s.show);
  s.normal = ReadInt(settings, group + "/normal", s.normal);
  s.dotSize = ReadInt(settings, group + "/dotSize", s.dotSize);
  s.color = ReadColor(settings, group + "/dotColor", s.color);
}

void WriteDots(QSettings& settings, const QString& group, const DotStyle& s) {
  settings.setValue(group + "/show", s.show);
  settings.setValue(group + "/normal", s.normal);
  settings.setValue(group + "/dotSize", s.dotSize);
  settings.setValue(group + "/dotColor", ColorText(s.color));
}

}  // namespace

Appearance ReadAppearance(QSettings& settings) {
  Appearance a;
  a.sphere = ReadInt(settings, "appearance/sphere", a.sphere);
  a.sphereColor = ReadColor(settings, "appearance/sphereColor", a.sphereColor);
  ReadDots(settings, "appearance/selected", a.selected);
  ReadDots(settings, "appearance/unselected", a.unselected);
  ReadDots(settings, "appearance/cursor", a.cursor);
  a.lineColor = ReadColor(settings, "appearance/lineColor", a.lineColor);
  a.lineWidth = ReadInt(settings, "appearance/lineWidth", a.lineWidth);
  return Clamped(a);
}

void WriteAppearance(QSettings& settings, const Appearance& a) {
  settings.setValue("appearance/sphere", a.sphere);
  settings.setValue("appearance/sphereColor", ColorText(a.sphereColor));
  WriteDots(settings, "appearance/selected", a.selected);
  WriteDots(settings, "appearance/unselected", a.unselected);
  WriteDots(settings, "appearance/cursor", a.cursor);
  settings.setValue("appearance/lineColor", ColorText(a.lineColor));
  settings.setValue("appearance/lineWidth", a.lineWidth);
}

bool ReadSmoothEdges(QSettings& settings) {
  return ReadInt(settings, "appearance/smoothEdges", 0) != 0;
}

void WriteSmoothEdges(QSettings& settings, bool on) {
  settings.setValue("appearance/smoothEdges", on ? 1 : 0);
}

bool ReadMirrorCircles(QSettings& settings) {
  return ReadInt(settings, "view/mirrorCircles", 1) != 0;
}

void WriteMirrorCircles(QSettings& settings, bool on) {
  settings.setValue("view/mirrorCircles", on ? 1 : 0);
}

}  // namespace orvalis
