// The small modal dialogs: the symmetry choice for a new tiling and the About box.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

namespace orvalis {

// "Choose Symmetry": which symmetry group a new tiling uses, one entry per kind
// (SymmetryKinds(): T, Td, Th, O, Oh, I, Ih), each with its symbol, its order and a line on
// what it is. Every opening starts with "Icosahedral/Dodecahedral" checked, whatever the
// current document is.
class SymmetryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SymmetryDialog(QWidget* parent = nullptr);

  // Written by OK: the checked entry's SymmetryKind value (1 icosahedral/dodecahedral, 2
  // cubic/octahedral, ...); 0 until then.
  std::int32_t chosenKind = 0;
  // One radio button per kind, in SymmetryKinds() order, and the line under each.
  std::vector<QRadioButton*> kindButtons;
  std::vector<QLabel*> kindLines;
  QRadioButton* cubicButton = nullptr;        // the O entry
  QRadioButton* icosahedralButton = nullptr;  // the I entry
  // The button of a kind value; null for a value that names no kind.
  QRadioButton* ButtonOf(std::int32_t kind) const;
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
