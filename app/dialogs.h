// The small modal dialogs: the symmetry choice for a new tiling and the About box.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPalette>

#include <cstdint>
#include <vector>

#include "geometry/rotation_group.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace orvalis {

// The contrast ratio of two colours (WCAG 2: 1 for equal colours, 21 for black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// Remarks under the choices: dimmer than the palette's text, with at least kRemarkContrast
// against its window colour.
inline constexpr double kRemarkContrast = 4.6;
QColor RemarkColor(const QPalette& palette);

// "Choose Symmetry": which symmetry group a new tiling uses, one entry per kind
// (SymmetryKinds(): T, Td, Th, O, Oh, I, Ih), each with its symbol, its order and a line on
// what it is, that line in RemarkColor. Every opening starts with the preselected kind
// checked (File > New: the present tiling's group).
class SymmetryDialog : public QDialog {
  Q_OBJECT

 public:
  // Each opening starts with preselected checked (the present tiling's group; icosahedral
  // for a value that names no kind).
  explicit SymmetryDialog(QWidget* parent = nullptr, std::int32_t preselected = kIcosahedral);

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

 private:
  std::int32_t preselected_;
};

// The About box: the program icon, its name and version, and OK.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  QPushButton* okButton = nullptr;
};

}  // namespace orvalis
