// Export Picture: off-screen drawing of the view, encoding, and the size dialog.
#include "app/picture_export.h"

#include <GL/gl.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageWriter>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSpinBox>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/gl_format.h"
#include "io/safe_file.h"
#include "view/picture.h"

namespace orvalis {
namespace {

// The largest side the dialog offers; the GL's own limit is checked when drawing.
constexpr int kMaxPictureSide = 65536;
// JPEG quality: fine lines and dots stay crisp.
constexpr int kJpegQuality = 95;
// Larger pictures are drawn with one sample per pixel: at 4 samples of colour, depth and
// stencil a buffer takes 32 bytes a pixel, half a gigabyte at this size, and a software
// rasteriser may abort rather than report a failed allocation.
constexpr qint64 kMaxMultisampledPixels = qint64(4096) * 4096;

void SetReason(std::string* reason, const QString& text) {
  if (reason != nullptr) *reason = text.toStdString();
}

// Makes a context of the program's surface format current on an off-screen surface, and
// makes the context current before it current again when it goes.
class OffscreenContext {
 public:
  OffscreenContext() : previous_(QOpenGLContext::currentContext()) {
    if (previous_ != nullptr) previousSurface_ = previous_->surface();
    surface_.setFormat(QSurfaceFormat::defaultFormat());
    surface_.create();
    context_.setFormat(QSurfaceFormat::defaultFormat());
    current_ = surface_.isValid() && context_.create() && context_.makeCurrent(&surface_);
  }
  ~OffscreenContext() {
    if (current_) context_.doneCurrent();
    if (previous_ != nullptr && previousSurface_ != nullptr)
      previous_->makeCurrent(previousSurface_);
  }
  bool IsCurrent() const { return current_; }

 private:
  QOpenGLContext* previous_;
  QSurface* previousSurface_ = nullptr;
  QOffscreenSurface surface_;
  QOpenGLContext context_;
  bool current_ = false;
};

std::unique_ptr<QOpenGLFramebufferObject> MakeFramebuffer(QSize size, int samples) {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  format.setSamples(samples);
  format.setInternalTextureFormat(GL_RGBA8);
  auto buffer = std::make_unique<QOpenGLFramebufferObject>(size, format);
  if (!buffer->isValid()) buffer.reset();
  return buffer;
}

// The samples the GL offers for a framebuffer object, at most `wanted`; 0 when it cannot
// resolve a multisampled buffer into a plain one.
int OfferedSamples(int wanted) {
  if (wanted <= 0 || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit()) return 0;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  while (glGetError() != GL_NO_ERROR) {
  }
  return std::clamp(int(most), 0, wanted);
}

// Draws into `drawn` and returns the picture read back from it (resolved through a plain
// buffer when multisampled); null when the GL ran out of memory.
QImage DrawAndRead(const Editor& editor, QOpenGLFramebufferObject& drawn, bool transparent) {
  const QSize size = drawn.size();
  drawn.bind();
  while (glGetError() != GL_NO_ERROR) {
  }
  SetFixedGlState();
  SceneRenderer renderer;
  renderer.UseBufferObjects(BufferFunctionsOf(*QOpenGLContext::currentContext()));
  const double scale =
      PictureScale(editor.GetViewpoint().FramebufferWidth(),
                   editor.GetViewpoint().FramebufferHeight(), size.width(), size.height());
  DrawPicture(renderer, editor.Session().Document(), PictureState(editor.Scene(), scale),
              editor.GetViewpoint().GetCamera(), size.width(), size.height(), transparent);
  glFinish();
  renderer.ReleaseBufferObjects();
  if (glGetError() == GL_OUT_OF_MEMORY) return QImage();
  QOpenGLFramebufferObject* read = &drawn;
  std::unique_ptr<QOpenGLFramebufferObject> resolved;
  if (drawn.format().samples() > 0) {
    resolved = MakeFramebuffer(size, 0);
    if (resolved == nullptr) return QImage();
    QOpenGLFramebufferObject::blitFramebuffer(resolved.get(), &drawn);
    read = resolved.get();
  }
  QImage image = read->toImage();
  drawn.release();
  if (image.isNull()) return image;
  // Drawn pixels have alpha 1 and multisampled edges blend towards a background of (0, 0, 0,
  // 0): the colours are premultiplied by their alpha.
  return image.convertToFormat(transparent ? QImage::Format_ARGB32_Premultiplied
                                           : QImage::Format_RGB32);
}

}  // namespace

PictureFormat PictureFormatOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "png") return PictureFormat::kPng;
  if (suffix == "jpg" || suffix == "jpeg") return PictureFormat::kJpeg;
  return PictureFormat::kUnknown;
}

QSize DefaultPictureSize(const Editor& editor) {
  const Viewpoint& view = editor.GetViewpoint();
  return QSize(std::max(1, 2 * view.FramebufferWidth()), std::max(1, 2 * view.FramebufferHeight()));
}

QImage RenderPicture(const Editor& editor, QSize size, bool transparent, std::string* reason,
                     int samples) {
  if (size.width() < 1 || size.height() < 1) {
    SetReason(reason, "a picture needs a width and a height of at least 1 pixel");
    return QImage();
  }
  OffscreenContext context;
  if (!context.IsCurrent()) {
    SetReason(reason, "no OpenGL context to draw the picture in");
    return QImage();
  }
  if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()) {
    SetReason(reason, "the OpenGL driver cannot draw off-screen (no framebuffer objects)");
    return QImage();
  }
  const PictureLimit limit = MaxPictureSize();
  if (size.width() > limit.width || size.height() > limit.height) {
    SetReason(reason, QString("a picture of %1 × %2 pixels is larger than the OpenGL driver "
                              "can draw (at most %3 × %4)")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(limit.width)
                          .arg(limit.height));
    return QImage();
  }
  const qint64 pixels = qint64(size.width()) * size.height();
  auto buffer =
      MakeFramebuffer(size, pixels <= kMaxMultisampledPixels ? OfferedSamples(samples) : 0);
  if (buffer == nullptr) buffer = MakeFramebuffer(size, 0);
  QImage image;
  if (buffer != nullptr) image = DrawAndRead(editor, *buffer, transparent);
  if (image.isNull()) {
    SetReason(reason, QString("not enough memory to draw a picture of %1 × %2 pixels")
                          .arg(size.width())
                          .arg(size.height()));
  }
  return image;
}

int WritePicture(const Editor& editor, const QString& path, QSize size, bool transparent,
                 std::string* reason) {
  const PictureFormat format = PictureFormatOf(path);
  if (format == PictureFormat::kUnknown) {
    SetReason(reason, "a picture is written as .png or .jpg");
    return 0;
  }
  const bool jpeg = format == PictureFormat::kJpeg;
  const QImage image = RenderPicture(editor, size, transparent && !jpeg, reason);
  if (image.isNull()) return 0;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
  if (jpeg) writer.setQuality(kJpegQuality);
  if (!writer.write(image)) {
    SetReason(reason, "cannot encode the picture: " + writer.errorString());
    return 0;
  }
  return ReplaceFileContents(QFile::encodeName(path).toStdString(),
                             std::string_view(bytes.constData(), std::size_t(bytes.size())),
                             reason);
}

PictureDialog::PictureDialog(QSize size, bool transparencyAllowed, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Export Picture");
  auto* form = new QFormLayout(this);
  auto side = [this](int value) {
    auto* box = new QSpinBox(this);
    box->setRange(1, kMaxPictureSide);
    box->setValue(value);
    box->setSuffix(" pixels");
    return box;
  };
  widthBox = side(size.width());
  heightBox = side(size.height());
  form->addRow("&Width:", widthBox);
  form->addRow("&Height:", heightBox);
  keepAspectBox = new QCheckBox("&Keep aspect ratio", this);
  keepAspectBox->setChecked(true);
  form->addRow(keepAspectBox);
  const double aspect = double(std::max(size.height(), 1)) / std::max(size.width(), 1);
  auto follow = [this](QSpinBox* other, double value) {
    if (!keepAspectBox->isChecked() || following_) return;
    following_ = true;
    other->setValue(std::max(1, int(std::lround(value))));
    following_ = false;
  };
  connect(widthBox, &QSpinBox::valueChanged, this,
          [this, follow, aspect](int width) { follow(heightBox, width * aspect); });
  connect(heightBox, &QSpinBox::valueChanged, this,
          [this, follow, aspect](int height) { follow(widthBox, height / aspect); });
  transparentBox = new QCheckBox("&Transparent background", this);
  transparentBox->setEnabled(transparencyAllowed);
  if (!transparencyAllowed) transparentBox->setToolTip("A JPEG picture has no transparency.");
  form->addRow(transparentBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  // Wide enough for the whole title.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
}

QSize PictureDialog::ChosenSize() const {
  return QSize(widthBox->value(), heightBox->value());
}

bool PictureDialog::Transparent() const {
  return transparentBox->isEnabled() && transparentBox->isChecked();
}

}  // namespace orvalis
