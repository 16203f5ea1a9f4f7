// The symmetry choice and About dialogs.
#include "app/dialogs.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/program_icon.h"
#include "geometry/symmetry_kind.h"

namespace orvalis {

double ContrastRatio(const QColor& a, const QColor& b) {
  // WCAG 2's relative luminance of sRGB colours.
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor RemarkColor(const QPalette& palette) {
  const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
  const QColor back = palette.color(QPalette::Active, QPalette::Window);
  // From two thirds of the way to the text's colour, towards it until the contrast is
  // kRemarkContrast against the background.
  for (int step = 0; step <= 10; ++step) {
    const double t = 0.65 + 0.035 * step;
    const QColor mixed =
        QColor::fromRgbF(float(back.redF() + t * (text.redF() - back.redF())),
                         float(back.greenF() + t * (text.greenF() - back.greenF())),
                         float(back.blueF() + t * (text.blueF() - back.blueF())));
    if (ContrastRatio(mixed, back) >= kRemarkContrast) return mixed;
  }
  return text;
}

SymmetryDialog::SymmetryDialog(QWidget* parent, std::int32_t preselected)
    : QDialog(parent), preselected_(preselected) {
  setWindowTitle("Choose Symmetry");
  // The buttons are children of the dialog alone: Qt's auto-exclusive radio buttons form one
  // group among siblings.
  auto* choices = new QVBoxLayout;
  for (const SymmetryKind& kind : SymmetryKinds()) {
    auto* button = new QRadioButton(kind.choice, this);
    auto* line = new QLabel(
        QString("%1, order %2: %3").arg(kind.symbol).arg(kind.order).arg(kind.description), this);
    // Drawn like a remark, dimmer than the choice, yet readable (RemarkColor).
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, RemarkColor(palette));
    line->setPalette(palette);
    line->setContentsMargins(QFontMetrics(font()).horizontalAdvance("MM"), 0, 0, 4);
    // As wide as their text: a click beside it, in a stretched button, would not count.
    choices->addWidget(button, 0, Qt::AlignLeft);
    choices->addWidget(line);
    kindButtons.push_back(button);
    kindLines.push_back(line);
  }
  icosahedralButton = ButtonOf(kIcosahedral);
  cubicButton = ButtonOf(kOctahedral);
  icosahedralButton->setChecked(true);
  okButton = new QPushButton("OK", this);
  okButton->setDefault(true);
  cancelButton = new QPushButton("Cancel", this);
  connect(okButton, &QPushButton::clicked, this, &SymmetryDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &SymmetryDialog::reject);

  choices->addStretch();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(choices);
  layout->addSpacing(12);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QRadioButton* SymmetryDialog::ButtonOf(std::int32_t kind) const {
  for (std::size_t i = 0; i < kindButtons.size(); ++i) {
    if (SymmetryKinds()[i].value == kind) return kindButtons[i];
  }
  return nullptr;
}

void SymmetryDialog::showEvent(QShowEvent* event) {
  QRadioButton* preselected = ButtonOf(preselected_);
  (preselected != nullptr ? preselected : icosahedralButton)->setChecked(true);
  QDialog::showEvent(event);
}

void SymmetryDialog::accept() {
  for (std::size_t i = 0; i < kindButtons.size(); ++i) {
    if (kindButtons[i]->isChecked()) chosenKind = SymmetryKinds()[i].value;
  }
  QDialog::accept();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Orvalis");
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  // The version is the one project() names in CMakeLists.txt.
  auto* name = new QLabel("Orvalis Version " ORVALIS_VERSION, this);
  auto* line = new QLabel("Symmetric tilings of the sphere", this);
  okButton = new QPushButton("OK", this);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &AboutDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(line);
  texts->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addSpacing(8);
  layout->addLayout(texts);
  layout->addSpacing(16);
  layout->addWidget(okButton, 0, Qt::AlignTop);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace orvalis
