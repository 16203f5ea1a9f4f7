// The Faces dialog: face list, New Face, Delete Face, Color and Clear Triangles.
#include "app/faces_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace orvalis {
namespace {

QString FaceEntry(int face) {
  return QString::asprintf("Face %d", face);
}

}  // namespace

QColor InitialCustomColor(int index) {
  static const QColor kFirst[] = {Qt::black, Qt::white, Qt::blue,   Qt::green,
                                  Qt::red,   Qt::cyan,  Qt::yellow, Qt::magenta};
  return index >= 0 && index < 8 ? kFirst[index] : QColor(Qt::black);
}

void InitialiseCustomColors() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int i = 0; i < kCustomColorCount && i < QColorDialog::customCount(); ++i)
    QColorDialog::setCustomColor(i, InitialCustomColor(i));
}

FacesDialog::FacesDialog(Editor& editor, std::function<void(const Changes&)> apply, QWidget* parent)
    : QDialog(parent), editor_(editor), apply_(std::move(apply)) {
  setWindowTitle("Faces");
  InitialiseCustomColors();
  auto* label = new QLabel("Current Face", this);
  faceList = new QComboBox(this);
  faceList->setEditable(false);
  faceList->setInsertPolicy(QComboBox::NoInsert);
  newFaceButton = new QPushButton("New Face", this);
  deleteFaceButton = new QPushButton("Delete Face", this);
  colorButton = new QPushButton("Color", this);
  clearTrianglesButton = new QPushButton("Clear Triangles", this);
  // Enter in the dialog must not press a button that edits the tiling.
  for (QPushButton* button : {newFaceButton, deleteFaceButton, colorButton, clearTrianglesButton})
    button->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0, 1, 3);
  layout->addWidget(faceList, 1, 0, 1, 3);
  layout->addWidget(colorButton, 2, 2);
  layout->setRowMinimumHeight(3, 8);
  layout->addWidget(newFaceButton, 4, 0);
  layout->addWidget(deleteFaceButton, 4, 1);
  layout->addWidget(clearTrianglesButton, 4, 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(newFaceButton, &QPushButton::clicked, this, &FacesDialog::NewFace);
  connect(deleteFaceButton, &QPushButton::clicked, this, &FacesDialog::DeleteFace);
  connect(colorButton, &QPushButton::clicked, this, &FacesDialog::ChooseColor);
  connect(clearTrianglesButton, &QPushButton::clicked, this, &FacesDialog::ClearTriangles);
  // Only the user's choice changes the current face, not the list being refilled.
  connect(faceList, &QComboBox::activated, this, &FacesDialog::FaceChosen);
  RefreshFaceList();
}

void FacesDialog::RefreshFaceList() {
  faceList->clear();
  for (int i = 0; i < editor_.Document().faceCount(); ++i)
    faceList->addItem(FaceEntry(i));
  faceList->setCurrentIndex(faceList->count() > 0 ? 0 : -1);
}

// At 100 faces there is no room for another: nothing happens. The dialog adds the new entry
// itself (the list is not refilled) and makes it current.
void FacesDialog::NewFace() {
  const Changes changes = editor_.NewFace();
  if (!changes.picture) return;
  const QString entry = FaceEntry(editor_.Document().faceCount() - 1);
  faceList->addItem(entry);
  faceList->setCurrentIndex(faceList->findText(entry, Qt::MatchStartsWith));
  editor_.SetCurrentFace(faceList->currentIndex());
  apply_(changes);
}

void FacesDialog::FaceChosen(int index) {
  apply_(editor_.SetCurrentFace(index));
}

// Without a current face (after the last face was deleted) there is nothing to delete.
void FacesDialog::DeleteFace() {
  const Changes changes = editor_.DeleteCurrentFace();
  if (changes.picture) apply_(changes);
}

// The chooser opens at the current face's colour; a cancel changes nothing. Without a current
// face there is no colour to edit.
void FacesDialog::ChooseColor() {
  const TilingDocument& document = editor_.Document();
  if (!document.IsFaceIndex(editor_.CurrentFace())) return;
  const FaceColor& color = document.faceColors()[editor_.CurrentFace()];
  InitialiseCustomColors();
  QColorDialog chooser(QColor(color.red, color.green, color.blue), this);
  chooser.setOption(QColorDialog::DontUseNativeDialog);
  if (chooser.exec() != QDialog::Accepted) return;
  const QColor chosen = chooser.selectedColor();
  if (!chosen.isValid()) return;
  apply_(editor_.SetCurrentFaceColor(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()),
                                     std::uint8_t(chosen.blue())));
}

void FacesDialog::ClearTriangles() {
  apply_(editor_.ClearCurrentFace());
}

}  // namespace orvalis
