// FacesDialog: the modeless dialog that lists the faces, chooses the current one, and adds,
// colours, clears and deletes faces.
#pragma once

#include <QColor>
#include <QDialog>

#include <functional>

#include "app/tiling_session.h"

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

// Entry i of the list stands for face i, and the entry shown is the session's current face
// (none while the current face number names no face): the session is the current face's one
// owner, the list shows it (Sync) and choosing an entry sets it. The editor's window creates
// the dialog once and only shows and hides it afterwards.
class FacesDialog : public QDialog {
  Q_OBJECT

 public:
  // apply receives each command's outcome (the window shows what changed, Sync included).
  FacesDialog(TilingSession& session, std::function<void(const Outcome&)> apply,
              QWidget* parent = nullptr);

  QComboBox* faceList = nullptr;
  QPushButton* newFaceButton = nullptr;
  QPushButton* deleteFaceButton = nullptr;
  QPushButton* colorButton = nullptr;
  QPushButton* clearTrianglesButton = nullptr;

  // The list as "Face 0" … "Face faceCount−1" with the current face's entry shown.
  void Sync();

  // The buttons and the list.
  void NewFace();
  void DeleteFace();
  void ChooseColor();
  void ClearTriangles();
  void FaceChosen(int index);

 private:
  TilingSession& session_;
  std::function<void(const Outcome&)> apply_;
};

}  // namespace orvalis
