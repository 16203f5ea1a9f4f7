// The paper net's dialog and its remembered options.
#include "app/paper_net_export.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSettings>

#include "app/export_options.h"
#include "app/user_settings.h"

namespace orvalis {
namespace {

// StorePaperNetOptions writes this key and StoredPaperNetOptions reads it, so a changed string
// would orphan the paper already saved.
constexpr char kPaperKey[] = "paperNet/paper";

}  // namespace

PaperNetOptions StoredPaperNetOptions() {
  const QSettings settings(kSettingsOrganisation, kSettingsApplication);
  PaperNetOptions options;
  options.diameterMm = StoredExportOptions().diameterMm;
  PaperSize paper;
  // `paper` has no initial value and is read only on success; a name that is not recognised leaves
  // the default of PaperNetOptions.
  if (PaperSizeNamed(settings.value(kPaperKey).toString().toStdString(), paper)) {
    options.paper = paper;
  }
  return options;
}

void StorePaperNetOptions(const PaperNetOptions& options) {
  StoreExportOptions(ExportOptions{options.diameterMm});
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
  // Stored by name, not by enum number, so reordering PaperSize keeps the saved choice, while
  // renaming a format loses it.
  settings.setValue(kPaperKey, QString::fromUtf8(PageFormatOf(options.paper).name));
}

PaperNetDialog::PaperNetDialog(const PaperNetOptions& options, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Export Paper Net");
  auto* form = new QFormLayout(this);
  diameterBox = new QDoubleSpinBox(this);
  diameterBox->setDecimals(2);
  // The minimum is the smallest step two decimals can show, which keeps the diameter above zero;
  // setValue rounds and clamps, so 100.126 becomes 100.13 and 0 becomes 0.01.
  diameterBox->setRange(0.01, kMaxDiameterMm);
  diameterBox->setSuffix(" mm");
  diameterBox->setValue(options.diameterMm);
  form->addRow("Sphere &diameter:", diameterBox);
  paperBox = new QComboBox(this);
  const std::span<const PageFormat> formats = PageFormats();
  // Each item carries its index as data, which Chosen casts back to PaperSize, so PageFormats must
  // list the formats in enum order.
  for (std::size_t i = 0; i < formats.size(); ++i)
    paperBox->addItem(formats[i].name, int(i));
  paperBox->setCurrentIndex(int(options.paper));
  form->addRow("&Paper:", paperBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

PaperNetOptions PaperNetDialog::Chosen() const {
  return {diameterBox->value(), PaperSize(paperBox->currentData().toInt())};
}

}  // namespace orvalis
