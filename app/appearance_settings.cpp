// The view settings as settings entries: switches and sizes as numbers, colours as three
// intensities written with enough digits to read back the same floats.
#include "app/appearance_settings.h"

#include <QSettings>
#include <QStringList>

namespace orvalis {
namespace {

QString Key(const std::string& name) {
  return QString::fromStdString(name);
}

// Doubles are formatted with nine significant digits, so 0.1f is stored as 0.100000001 while 1,
// 0.5 and 0 give "1 0.5 0".
QString ColorText(const Rgb& c) {
  return QStringLiteral("%1 %2 %3")
      .arg(double(c.red), 0, 'g', 9)
      .arg(double(c.green), 0, 'g', 9)
      .arg(double(c.blue), 0, 'g', 9);
}

// The visitor VisitSettings calls per field. A field whose entry can't be read is left as it was,
// which in ReadViewSettings means its default.
struct Reader {
  QSettings& settings;

  template <typename Range>
  void operator()(const std::string& name, std::int32_t& value, Range) const {
    bool ok = false;
    const int v = settings.value(Key(name)).toInt(&ok);
    // A missing entry is an invalid QVariant, for which toInt reports false. The Range argument is
    // ignored here.
    if (ok) value = v;
  }
  void operator()(const std::string& name, Rgb& color) const {
    const QStringList parts = settings.value(Key(name)).toString().split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 3) return;
    // Parsed aside first, so that a bad third number can't leave a half-changed colour.
    float v[3];
    for (int k = 0; k < 3; ++k) {
      bool ok = false;
      v[k] = parts[k].toFloat(&ok);
      if (!ok) return;
    }
    color = Rgb{v[0], v[1], v[2]};
  }
};

struct Writer {
  QSettings& settings;

  template <typename Range>
  void operator()(const std::string& name, const std::int32_t& value, Range) const {
    settings.setValue(Key(name), value);
  }
  void operator()(const std::string& name, const Rgb& color) const {
    settings.setValue(Key(name), ColorText(color));
  }
};

}  // namespace

ViewSettings ReadViewSettings(QSettings& settings) {
  ViewSettings s;
  VisitSettings(s, Reader{settings});
  // Needed last, since the Reader stores whatever integer it finds.
  return Clamped(s);
}

void WriteViewSettings(QSettings& settings, const ViewSettings& viewSettings) {
  VisitSettings(viewSettings, Writer{settings});
}

}  // namespace orvalis
