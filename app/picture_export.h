// File > Export Picture: the view drawn off-screen at a size of its own and written as PNG or
// JPEG, and the small dialog that asks for the size and the background.
#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

#include <string>

#include "app/editor.h"

class QCheckBox;
class QSpinBox;

namespace orvalis {

// The file dialog's filters for a picture and the suffix of the first.
inline constexpr char kPictureFilter[] = "PNG pictures (*.png);;JPEG pictures (*.jpg *.jpeg)";
inline constexpr char kPictureSuffix[] = "png";

// The format a picture is written in, by the file name's suffix (any case).
enum class PictureFormat { kPng, kJpeg, kUnknown };
PictureFormat PictureFormatOf(const QString& path);

// Samples per pixel asked of the GL for a picture; it gets fewer where it offers fewer.
inline constexpr int kPictureSamples = 4;

// The size a picture gets unless the user asks for another: twice the view's framebuffer.
QSize DefaultPictureSize(const Editor& editor);

// The editor's view (rotation, distance, appearance and selections; no cursor mark) drawn in
// a GL context of its own into a framebuffer object of the given size, multisampled with up
// to `samples` samples per pixel (one for a picture past 4096 × 4096 pixels), then read back. Dot
// sizes and line widths grow with the picture as with the device pixel ratio, so it shows the view
// enlarged. Transparent: the background has alpha 0 (premultiplied image); otherwise the image is
// opaque. On failure (no GL, a size without area or past the GL's limits, no memory) the image is
// null and reason, when given, says why. Any context current before is current again afterwards.
QImage RenderPicture(const Editor& editor, QSize size, bool transparent,
                     std::string* reason = nullptr, int samples = kPictureSamples);

// RenderPicture, encoded by the path's suffix (PNG, or JPEG, which has no transparency and
// is always opaque) and written through the safe writer, so a failure leaves any file at
// path as it was and no partial file. Returns 1 on success, else 0 with the reason.
int WritePicture(const Editor& editor, const QString& path, QSize size, bool transparent,
                 std::string* reason = nullptr);

// "Export Picture": the width and height in pixels and, for a PNG, a transparent background.
class PictureDialog : public QDialog {
  Q_OBJECT

 public:
  PictureDialog(QSize size, bool transparencyAllowed, QWidget* parent = nullptr);

  QSize ChosenSize() const;
  bool Transparent() const;

  QSpinBox* widthBox = nullptr;
  QSpinBox* heightBox = nullptr;
  // Checked at first: a changed width or height changes the other in the offered size's
  // proportion.
  QCheckBox* keepAspectBox = nullptr;
  QCheckBox* transparentBox = nullptr;

 private:
  bool following_ = false;
};

}  // namespace orvalis
