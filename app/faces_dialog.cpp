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

FacesDialog::FacesDialog(TilingSession& session, std::function<void(const Outcome&)> apply,
                         QWidget* parent)
    : QDialog(parent), session_(session), apply_(std::move(apply)) {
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
  // Only the user's choice changes the current face, not the list following it.
  connect(faceList, &QComboBox::activated, this, &FacesDialog::FaceChosen);
  Sync();
}

void FacesDialog::Sync() {
  const int count = session_.Document().faceCount();
  if (faceList->count() != count) {
    faceList->clear();
    for (int i = 0; i < count; ++i)
      faceList->addItem(FaceEntry(i));
  }
  const std::int32_t face = session_.CurrentFace();
  faceList->setCurrentIndex(face >= 0 && face < count ? face : -1);
}

// At 100 faces there is no room for another: nothing happens. The new face becomes current.
void FacesDialog::NewFace() {
  const std::int32_t before = session_.Document().faceCount();
  session_.NewFace();
  if (session_.Document().faceCount() > before)
    session_.SetCurrentFace(session_.Document().faceCount() - 1);
  apply_(Outcome{});
}

void FacesDialog::FaceChosen(int index) {
  apply_(session_.SetCurrentFace(index));
}

// Without a current face (after the last face was deleted) there is nothing to delete.
void FacesDialog::DeleteFace() {
  apply_(session_.DeleteCurrentFace());
}

// The chooser opens at the current face's colour; a cancel changes nothing. Without a current
// face there is no colour to edit.
void FacesDialog::ChooseColor() {
  const TilingDocument& document = session_.Document();
  if (!document.IsFaceIndex(session_.CurrentFace())) return;
  const FaceColor& color = document.faceColors()[session_.CurrentFace()];
  InitialiseCustomColors();
  QColorDialog chooser(QColor(color.red, color.green, color.blue), this);
  chooser.setOption(QColorDialog::DontUseNativeDialog);
  if (chooser.exec() != QDialog::Accepted) return;
  const QColor chosen = chooser.selectedColor();
  if (!chosen.isValid()) return;
  apply_(session_.SetCurrentFaceColor(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()),
                                      std::uint8_t(chosen.blue())));
}

void FacesDialog::ClearTriangles() {
  apply_(session_.ClearCurrentFace());
}

}  // namespace orvalis
