// The paper net's dialog and its remembered options.
#include "app/paper_net_export.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSettings>

#include "app/user_settings.h"

namespace orvalis {
namespace {

constexpr char kDiameterKey[] = "paperNet/diameter";
constexpr char kPaperKey[] = "paperNet/paper";

}  // namespace

PaperNetOptions StoredPaperNetOptions() {
  const QSettings settings(kSettingsOrganisation, kSettingsApplication);
  PaperNetOptions options;
  bool number = false;
  const double diameter = settings.value(kDiameterKey).toDouble(&number);
  if (number && diameter >= kDialogMinDiameter && diameter <= kDialogMaxDiameter) {
    options.diameter = diameter;
  }
  PaperSize paper;
  if (PaperSizeNamed(settings.value(kPaperKey).toString().toStdString(), paper)) {
    options.paper = paper;
  }
  return options;
}

void StorePaperNetOptions(const PaperNetOptions& options) {
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
  settings.setValue(kDiameterKey, options.diameter);
  settings.setValue(kPaperKey, QString::fromUtf8(PageFormatOf(options.paper).name));
}

PaperNetDialog::PaperNetDialog(const PaperNetOptions& options, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Export Paper Net");
  auto* form = new QFormLayout(this);
  diameterBox = new QDoubleSpinBox(this);
  diameterBox->setRange(kDialogMinDiameter, kDialogMaxDiameter);
  diameterBox->setDecimals(1);
  diameterBox->setSuffix(" mm");
  diameterBox->setValue(options.diameter);
  form->addRow("Sphere &diameter:", diameterBox);
  paperBox = new QComboBox(this);
  for (const PaperSize size : {PaperSize::A4, PaperSize::Letter})
    paperBox->addItem(PageFormatOf(size).name, int(size));
  paperBox->setCurrentIndex(options.paper == PaperSize::Letter ? 1 : 0);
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
