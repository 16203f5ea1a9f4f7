// The export options and the tile kit's sizes in the user's settings, and their dialogs.
#include "app/export_options.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>

#include "app/user_settings.h"

namespace orvalis {
namespace {

// The diameter has its own "export/" group because plain exports and the tile kit share that one
// value; the other sizes belong to the kit alone. Renaming a key makes sizes already stored under
// it read as missing.
constexpr char kDiameterKey[] = "export/diameterMm";
constexpr char kThicknessKey[] = "tileKit/thicknessMm";
constexpr char kClearanceKey[] = "tileKit/clearanceMm";
constexpr char kMagnetDiameterKey[] = "tileKit/magnetDiameterMm";
constexpr char kMagnetDepthKey[] = "tileKit/magnetDepthMm";

// The pocket's sizes the dialog offers when no magnet was chosen before: a common disc magnet.
constexpr double kOfferedMagnetDiameterMm = 6.0;
constexpr double kOfferedMagnetDepthMm = 2.0;

// Gives fallback when the key is missing, when its value doesn't convert to a number, and when it
// converts to an infinity or NaN. Ranges are left to the callers.
double Stored(const QSettings& settings, const char* key, double fallback) {
  bool ok = false;
  const double value = settings.value(key).toDouble(&ok);
  return ok && std::isfinite(value) ? value : fallback;
}

// The range is set before the value because the spin box cuts a value to the range in force: with
// Qt's initial upper limit of 99.99, a value of 150 would become 99.99. The value is also rounded
// to two decimals, so 25.456 shows and reads back as 25.46.
QDoubleSpinBox* MillimetreBox(QWidget* parent, double low, double high, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(2);
  box->setRange(low, high);
  box->setValue(value);
  box->setSuffix(" mm");
  return box;
}

}  // namespace

ExportOptions StoredExportOptions() {
  const QSettings settings(kSettingsOrganisation, kSettingsApplication);
  ExportOptions options;
  options.diameterMm = Stored(settings, kDiameterKey, kDefaultDiameterMm);
  // A stored number can be finite and still be no usable diameter, so it is tested again here.
  if (!IsValidDiameter(options.diameterMm)) options.diameterMm = kDefaultDiameterMm;
  return options;
}

void StoreExportOptions(const ExportOptions& options) {
  QSettings(kSettingsOrganisation, kSettingsApplication).setValue(kDiameterKey, options.diameterMm);
}

TileKitOptions StoredKitOptions() {
  const QSettings settings(kSettingsOrganisation, kSettingsApplication);
  TileKitOptions options;
  // Read through StoredExportOptions, so the diameter has already been checked when the test below
  // decides about the other sizes.
  options.diameterMm = StoredExportOptions().diameterMm;
  options.thicknessMm = Stored(settings, kThicknessKey, options.thicknessMm);
  options.clearanceMm = Stored(settings, kClearanceKey, options.clearanceMm);
  options.magnetDiameterMm = Stored(settings, kMagnetDiameterKey, 0.0);
  options.magnetDepthMm = Stored(settings, kMagnetDepthKey, 0.0);
  // The sizes are judged together, so one bad value resets thickness, clearance and magnet sizes
  // alike. The diameter survives, as it is shared with the other exports.
  if (!CheckTileKitOptions(options).empty()) {
    const double diameter = options.diameterMm;
    options = TileKitOptions{};
    options.diameterMm = diameter;
  }
  return options;
}

void StoreKitOptions(const TileKitOptions& options) {
  // Saving the kit's sizes also changes the diameter that the plain exports use next.
  StoreExportOptions(ExportOptions{options.diameterMm});
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
  settings.setValue(kThicknessKey, options.thicknessMm);
  settings.setValue(kClearanceKey, options.clearanceMm);
  settings.setValue(kMagnetDiameterKey, options.magnetDiameterMm);
  settings.setValue(kMagnetDepthKey, options.magnetDepthMm);
}

ExportOptionsDialog::ExportOptionsDialog(const ExportOptions& options, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Export Options");
  auto* form = new QFormLayout(this);
  diameterBox = MillimetreBox(this, 0.01, kMaxDiameterMm, options.diameterMm);
  form->addRow("Sphere &diameter:", diameterBox);
  auto* note = new QLabel(
      "STL, OBJ, 3MF, the tile kit and the paper net are written in millimetres, glTF in "
      "metres. SLIDE keeps the unit sphere.",
      this);
  note->setWordWrap(true);
  form->addRow(note);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

ExportOptions ExportOptionsDialog::Chosen() const {
  return ExportOptions{diameterBox->value()};
}

TileKitDialog::TileKitDialog(const TileKitOptions& options, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Tile Kit");
  auto* form = new QFormLayout(this);
  diameterBox = MillimetreBox(this, 0.01, kMaxDiameterMm, options.diameterMm);
  // The upper limits come from the largest diameter allowed, not the one entered, so they don't
  // move with the diameter box. Whether the sizes fit together is asked in accept.
  thicknessBox = MillimetreBox(this, 0.01, kMaxDiameterMm / 2, options.thicknessMm);
  clearanceBox = MillimetreBox(this, 0.0, kMaxDiameterMm / 2, options.clearanceMm);
  form->addRow("Sphere &diameter:", diameterBox);
  form->addRow("Tile &thickness:", thicknessBox);
  form->addRow("&Clearance between tiles:", clearanceBox);
  magnetBox = new QCheckBox("&Magnet pockets on the inner side", this);
  magnetBox->setChecked(options.Magnets());
  // Without magnets the offered sizes are filled in, since a size of 0 would be raised to the
  // box's minimum of 0.01.
  magnetDiameterBox =
      MillimetreBox(this, 0.01, kMaxDiameterMm,
                    options.Magnets() ? options.magnetDiameterMm : kOfferedMagnetDiameterMm);
  magnetDepthBox = MillimetreBox(this, 0.01, kMaxDiameterMm / 2,
                                 options.Magnets() ? options.magnetDepthMm : kOfferedMagnetDepthMm);
  form->addRow(magnetBox);
  form->addRow("Magnet d&iameter:", magnetDiameterBox);
  form->addRow("Magnet d&epth:", magnetDepthBox);
  const auto follow = [this] {
    magnetDiameterBox->setEnabled(magnetBox->isChecked());
    magnetDepthBox->setEnabled(magnetBox->isChecked());
  };
  connect(magnetBox, &QCheckBox::toggled, this, follow);
  // toggled fires only on a change, and setChecked ran before the connection, so the first enabled
  // state has to be set by hand.
  follow();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // accept is virtual, so OK reaches TileKitDialog::accept and its check even though QDialog's is
  // named here.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

TileKitOptions TileKitDialog::Chosen() const {
  TileKitOptions options;
  options.diameterMm = diameterBox->value();
  options.thicknessMm = thicknessBox->value();
  options.clearanceMm = clearanceBox->value();
  // Unticked, the magnet sizes keep the defaults of TileKitOptions, whatever numbers the disabled
  // boxes still show.
  if (magnetBox->isChecked()) {
    options.magnetDiameterMm = magnetDiameterBox->value();
    options.magnetDepthMm = magnetDepthBox->value();
  }
  return options;
}

// Checks the same options a caller gets from Chosen. On a problem it returns without
// QDialog::accept, so the dialog stays open with the entries intact. The message is expected as a
// phrase without a full stop; its first letter is capitalised and the stop added here.
void TileKitDialog::accept() {
  const std::string problem = CheckTileKitOptions(Chosen());
  if (!problem.empty()) {
    QString text = QString::fromStdString(problem);
    text[0] = text[0].toUpper();
    QMessageBox::warning(this, "Tile Kit", text + ".");
    return;
  }
  QDialog::accept();
}

}  // namespace orvalis
