// FacesDialog: the modeless dialog that lists the faces, chooses the current one, and adds,
// colours, clears and deletes faces.
#pragma once

#include <QColor>
#include <QDialog>

#include <functional>

#include "app/editor.h"

class QComboBox;
class QPushButton;

namespace orvalis {

// The 16 custom colours the colour chooser starts with: black, white, blue, green, red,
// cyan, yellow, magenta, then eight times black.
inline constexpr int kCustomColorCount = 16;
QColor InitialCustomColor(int index);

// Puts the initial custom colours into the colour chooser's table, once per run: colours
// the user defines later stay for every later use of the chooser.
void InitialiseCustomColors();

// Entry i of the list stands for face i. The list is refilled by RefreshFaceList, which
// selects the first entry but leaves the current face as it is; choosing an entry makes
// that face current. The editor's window creates the dialog once and only shows and hides
// it afterwards.
class FacesDialog : public QDialog {
  Q_OBJECT

 public:
  // apply receives what each command changed (the window repaints, refills the list).
  FacesDialog(Editor& editor, std::function<void(const Changes&)> apply, QWidget* parent = nullptr);

  QComboBox* faceList = nullptr;
  QPushButton* newFaceButton = nullptr;
  QPushButton* deleteFaceButton = nullptr;
  QPushButton* colorButton = nullptr;
  QPushButton* clearTrianglesButton = nullptr;

  // Fills the list with "Face 0" … "Face faceCount−1" and selects the first entry.
  void RefreshFaceList();

  // The buttons and the list.
  void NewFace();
  void DeleteFace();
  void ChooseColor();
  void ClearTriangles();
  void FaceChosen(int index);

 private:
  Editor& editor_;
  std::function<void(const Changes&)> apply_;
};

}  // namespace orvalis
