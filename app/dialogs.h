// The small modal dialogs: the symmetry choice for a new tiling and the About box.
#pragma once

#include <QDialog>

#include <cstdint>

class QPushButton;
class QRadioButton;

namespace orvalis {

// "Choose Symmetry": which rotation group a new tiling uses. Every opening starts with
// "Icosahedral/Dodecahedral" checked, whatever the current document is.
class SymmetryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SymmetryDialog(QWidget* parent = nullptr);

  // Written by OK: 1 icosahedral/dodecahedral, 2 cubic/octahedral; 0 until then.
  std::int32_t chosenKind = 0;
  QRadioButton* cubicButton = nullptr;
  QRadioButton* icosahedralButton = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The About box: the program icon, its name and version, and OK.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  QPushButton* okButton = nullptr;
};

}  // namespace orvalis
