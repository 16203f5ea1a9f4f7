// The symmetry choice and About dialogs.
#include "app/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/program_icon.h"
#include "geometry/rotation_group.h"

namespace orvalis {

SymmetryDialog::SymmetryDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Choose Symmetry");
  icosahedralButton = new QRadioButton("Icosahedral/Dodecahedral", this);
  cubicButton = new QRadioButton("Cubic/Octahedral", this);
  icosahedralButton->setChecked(true);
  okButton = new QPushButton("OK", this);
  okButton->setDefault(true);
  cancelButton = new QPushButton("Cancel", this);
  connect(okButton, &QPushButton::clicked, this, &SymmetryDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &SymmetryDialog::reject);

  auto* choices = new QVBoxLayout;
  choices->addWidget(icosahedralButton);
  choices->addWidget(cubicButton);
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

void SymmetryDialog::showEvent(QShowEvent* event) {
  icosahedralButton->setChecked(true);
  QDialog::showEvent(event);
}

void SymmetryDialog::accept() {
  if (cubicButton->isChecked()) {
    chosenKind = kOctahedral;
  } else if (icosahedralButton->isChecked()) {
    chosenKind = kIcosahedral;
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
