// The editor's view: GL context set-up and painting, and the view's mouse and key events.
#include "app/view_widget.h"

#include <GL/gl.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/gl_format.h"

namespace orvalis {

bool OpenGlAvailable() {
  QOpenGLContext probe;
  probe.setFormat(QSurfaceFormat::defaultFormat());
  return probe.create();
}

// The frame's buffers, all of one size: the kept scene, the frame (scene and cursor mark),
// both with depth and stencil and the same samples, and where these are multisampled a
// plain buffer the frame is resolved into for reading.
class ViewWidget::Buffers {
 public:
  Buffers(QSize size, int requestedSamples) : size_(size), requestedSamples_(requestedSamples) {
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(requestedSamples);
    scene_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    // Qt lowers the samples to what the GL offers, to none without multisampled buffers;
    // a copy between multisampled buffers needs the same count on both.
    format.setSamples(scene_->format().samples());
    frame_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    if (Samples() > 0) {
      resolved_ = std::make_unique<QOpenGLFramebufferObject>(size);
    }
  }

  bool Valid() const {
    return scene_->isValid() && frame_->isValid() && frame_->format().samples() == Samples() &&
           (resolved_ == nullptr || resolved_->isValid());
  }
  bool Fit(QSize size, int requestedSamples) const {
    return size == size_ && requestedSamples == requestedSamples_;
  }
  int Samples() const { return std::max(0, scene_->format().samples()); }
  GLuint Scene() const { return scene_->handle(); }
  GLuint Frame() const { return frame_->handle(); }
  // The buffer the frame's pixels are read from.
  GLuint Readable() const { return resolved_ != nullptr ? resolved_->handle() : Frame(); }

 private:
  QSize size_;
  int requestedSamples_;
  std::unique_ptr<QOpenGLFramebufferObject> scene_, frame_, resolved_;
};

ViewWidget::ViewWidget(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  // Every pixel comes from the frame: nothing to fill in first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

ViewWidget::~ViewWidget() {
  ReleaseGl();
}

bool ViewWidget::HasGl() const {
  const RenderContext* record = editor_.GetRenderContext();
  return record != nullptr && record->HasContext();
}

// The context draws into framebuffer objects only; its surface is an off-screen one and the
// widget is painted by the raster engine, so the window needs no GL composition and flushes
// only the pixels that changed. The fixed GL state is set once: the context is the view's own.
bool ViewWidget::MakeContextCurrent() {
  if (context_ != nullptr) return context_->makeCurrent(surface_.get());
  RenderContext* record = editor_.GetRenderContext();
  if (glFailed_ || record == nullptr) return false;
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(QSurfaceFormat::defaultFormat());
  auto surface = std::make_unique<QOffscreenSurface>();
  if (!context->create()) {
    glFailed_ = true;
    return false;
  }
  surface->setFormat(context->format());
  surface->create();
  if (!surface->isValid() || !context->makeCurrent(surface.get())) {
    glFailed_ = true;
    return false;
  }
  context_ = std::move(context);
  surface_ = std::move(surface);
  RecordObtainedFormat(context_->format(), *record);
  record->glContext = context_.get();
  record->window = this;
  SetFixedGlState();
  renderer_.UseBufferObjects(BufferFunctionsOf(*context_));
  return true;
}

// The buffers' and the renderer's GL objects belong to the context: they are freed with it
// current.
void ViewWidget::ReleaseGl() {
  if (context_ != nullptr && context_->makeCurrent(surface_.get())) {
    renderer_.ReleaseBufferObjects();
    buffers_.reset();
    context_->doneCurrent();
  }
  renderer_.AbandonBufferObjects();
  buffers_.reset();
  context_.reset();
  surface_.reset();
  sceneInputs_.Forget();
  image_ = QImage();
  if (RenderContext* record = editor_.GetRenderContext()) record->glContext = nullptr;
}

void ViewWidget::SetRequestedSamples(int samples) {
  samples = std::max(0, samples);
  if (samples == requestedSamples_) return;
  requestedSamples_ = samples;
  Refresh();
}

void ViewWidget::makeCurrent() {
  if (!MakeContextCurrent()) return;
  QOpenGLExtraFunctions* gl = context_->extraFunctions();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_ != nullptr ? buffers_->Frame() : 0);
}

void ViewWidget::doneCurrent() {
  if (context_ != nullptr) context_->doneCurrent();
}

void ViewWidget::Refresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A paint in between may have brought the frame up to date already.
        if (!refreshPending_) return;
        refreshPending_ = false;
        update(UpdateFrame());
      },
      Qt::QueuedConnection);
}

QImage ViewWidget::grabFramebuffer() {
  refreshPending_ = false;
  update(UpdateFrame());
  return image_;
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
  editor_.Resize(width(), height(), devicePixelRatioF());
  QWidget::resizeEvent(event);
}

void ViewWidget::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  if (refreshPending_ || image_.isNull() || image_.devicePixelRatio() != ratio ||
      image_.size() != QSize(qRound(width() * ratio), qRound(height() * ratio))) {
    refreshPending_ = false;
    const QRegion missed = UpdateFrame() - event->region();
    if (!missed.isEmpty()) update(missed);
  }
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setClipRegion(event->region());
  painter.drawImage(QPointF(0, 0), image_);
}

QRegion ViewWidget::UpdateFrame() {
  // The editor follows the widget's size and pixel ratio, which a move to another screen
  // can change without a resize.
  const double ratio = devicePixelRatioF();
  if (editor_.GetViewpoint().DevicePixelRatio() != ratio) editor_.Resize(width(), height(), ratio);
  const int width = editor_.GetViewpoint().FramebufferWidth(),
            height = editor_.GetViewpoint().FramebufferHeight();
  if (width <= 0 || height <= 0 || !MakeContextCurrent()) return QRegion();
  const QSize size(width, height);
  QOpenGLExtraFunctions* gl = context_->extraFunctions();
  bool whole = false;
  if (buffers_ == nullptr || !buffers_->Fit(size, requestedSamples_)) {
    buffers_ = std::make_unique<Buffers>(size, requestedSamples_);
    if (!buffers_->Valid()) {
      buffers_.reset();
      glFailed_ = true;
      ReleaseGl();
      return rect();
    }
    samples_ = buffers_->Samples();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_->Frame());
    RecordFramebufferBits(*editor_.GetRenderContext());
    sceneInputs_.Forget();
  }
  if (image_.size() != size) {
    image_ = QImage(size, QImage::Format_RGB32);
    whole = true;
  }
  image_.setDevicePixelRatio(ratio);

  glViewport(0, 0, width, height);
  const Camera& camera = editor_.GetViewpoint().GetCamera();
  LoadCamera(camera);
  const TilingDocument& document = editor_.Session().Document();
  const SceneState state = editor_.Scene();
  if (!sceneInputs_.Matches(document, state, camera, renderer_.path, width, height)) {
    gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_->Scene());
    renderer_.RenderScene(document, WithoutCursor(state));
    sceneInputs_.Capture(document, state, camera, renderer_.path, width, height);
    ++sceneDrawCount_;
    whole = true;
  }

  const QRect all(0, 0, width, height);
  const bool shown = state.cursorHit != 0;
  const QRect mark = shown ? MarkRect(state, width, height) : QRect();
  QRegion changed;  // framebuffer rectangles
  if (whole) {
    changed = all;
  } else if (shown != markShown_ || (shown && (state.cursorPoint.x != markPoint_.x ||
                                               state.cursorPoint.y != markPoint_.y ||
                                               state.cursorPoint.z != markPoint_.z))) {
    changed = QRegion(markRect_) + mark;
  }
  markShown_ = shown;
  markPoint_ = state.cursorPoint;
  markRect_ = mark;
  if (changed.isEmpty()) {
    gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_->Frame());
    return QRegion();
  }

  // The scene's colours under the changed rectangles, its depth and stencil under the mark,
  // the only place the frame's depth is tested; then the mark, the scissor keeping it inside
  // what is read back.
  gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers_->Scene());
  gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers_->Frame());
  const auto copy = [gl](const QRect& r, GLbitfield what) {
    gl->glBlitFramebuffer(r.left(), r.top(), r.right() + 1, r.bottom() + 1, r.left(), r.top(),
                          r.right() + 1, r.bottom() + 1, what, GL_NEAREST);
  };
  for (const QRect& r : changed)
    copy(r, GL_COLOR_BUFFER_BIT);
  if (!mark.isEmpty()) copy(mark, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_->Frame());
  if (shown && !mark.isEmpty()) {
    const bool clip = mark != all;
    if (clip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(mark.x(), mark.y(), mark.width(), mark.height());
    }
    renderer_.DrawCursor(state);
    if (clip) glDisable(GL_SCISSOR_TEST);
  }
  if (buffers_->Readable() != buffers_->Frame()) {
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers_->Frame());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers_->Readable());
    for (const QRect& r : changed) {
      gl->glBlitFramebuffer(r.left(), r.top(), r.right() + 1, r.bottom() + 1, r.left(), r.top(),
                            r.right() + 1, r.bottom() + 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_->Readable());
  for (const QRect& r : changed)
    ReadBack(r);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, buffers_->Frame());

  QRegion widgetChanged;
  for (const QRect& r : changed)
    widgetChanged += ToWidget(r);
  return widgetChanged;
}

QRect ViewWidget::MarkRect(const SceneState& state, int width, int height) const {
  const QRect all(0, 0, width, height);
  const DotStyle& style = state.settings.appearance.cursor;
  if (!style.show && !style.normal) return QRect();
  const Camera& camera = editor_.GetViewpoint().GetCamera();
  const auto transform = [](const GlMatrix& m, const std::array<double, 4>& v) {
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row) {
      for (int k = 0; k < 4; ++k)
        r[row] += double(m[k * 4 + row]) * v[k];
    }
    return r;
  };
  const Vector3& p = state.cursorPoint;
  const std::array<double, 4> ends[2] = {
      {p.x, p.y, p.z, 1.0}, {p.x * kStubFactor, p.y * kStubFactor, p.z * kStubFactor, 1.0}};
  double left = width, right = 0, bottom = height, top = 0;
  for (const auto& end : ends) {
    const std::array<double, 4> clip =
        transform(camera.projection, transform(camera.modelView, end));
    // An end at or behind the eye: the mark's projection is not the span of its ends.
    if (!(clip[3] > 1e-6)) return all;
    const double x = (clip[0] / clip[3] + 1.0) * 0.5 * width;
    const double y = (clip[1] / clip[3] + 1.0) * 0.5 * height;
    if (!std::isfinite(x) || !std::isfinite(y)) return all;
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  // Half the dot or the line's width on each side, and a pixel of rasteriser rounding.
  const double ratio = state.pixelRatio > 0.0 ? state.pixelRatio : 1.0;
  const double reach = std::max(style.show ? double(style.dotSize) : 0.0, 1.0) * ratio / 2 + 2;
  left = std::clamp(std::floor(left - reach), -1.0, double(width));
  bottom = std::clamp(std::floor(bottom - reach), -1.0, double(height));
  right = std::clamp(std::ceil(right + reach), -1.0, double(width));
  top = std::clamp(std::ceil(top + reach), -1.0, double(height));
  return QRect(QPoint(int(left), int(bottom)), QPoint(int(right), int(top))).intersected(all);
}

// GL's rows run bottom up, the image's top down. RGBA bytes are what a GL framebuffer of
// Qt's RGBA8 format gives fastest (a software renderer copies them as they are); each
// pixel becomes the image's opaque 0xffRRGGBB.
void ViewWidget::ReadBack(const QRect& r) {
  std::vector<std::uint8_t>& pixels = readBuffer_;
  pixels.resize(std::size_t(4) * r.width() * r.height());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(r.x(), r.y(), r.width(), r.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (int row = 0; row < r.height(); ++row) {
    QRgb* line =
        reinterpret_cast<QRgb*>(image_.scanLine(image_.height() - 1 - (r.y() + row))) + r.x();
    const std::uint8_t* from = pixels.data() + std::size_t(4) * row * r.width();
    for (int x = 0; x < r.width(); ++x, from += 4)
      line[x] = qRgb(from[0], from[1], from[2]);
  }
}

QRect ViewWidget::ToWidget(const QRect& r) const {
  const double ratio = image_.devicePixelRatio();
  const double top = image_.height() - (r.y() + r.height());
  return QRectF(r.x() / ratio, top / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
}

ViewEvents::ViewEvents(Editor& editor, QWidget* view, std::function<void(const Outcome&)> apply)
    : QObject(view), editor_(editor), view_(view), apply_(std::move(apply)) {
  // Moves without a button held still reach the editor, for the cursor on the sphere.
  view->setMouseTracking(true);
  view->setFocusPolicy(Qt::StrongFocus);
  view->installEventFilter(this);
}

int ViewEvents::MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  int flags = 0;
  if (buttons & Qt::LeftButton) flags |= kLeftButton;
  if (buttons & Qt::RightButton) flags |= kRightButton;
  if (modifiers & Qt::ShiftModifier) flags |= kShift;
  return flags;
}

// Qt's codes for letters and digits are their characters' codes, as the editor's are; Esc and
// Delete have codes of the editor's own. Other keys get no code.
int ViewEvents::KeyCodeOf(int qtKey) {
  if (qtKey == Qt::Key_Escape) return kKeyEscape;
  if (qtKey == Qt::Key_Delete) return kKeyDelete;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return qtKey;
  }
  return kNoKey;
}

bool ViewEvents::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_) return false;
  switch (event->type()) {
    case QEvent::Resize: {
      // Also without a GL context the editor keeps its sizes.
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      editor_.Resize(size.width(), size.height(), view_->devicePixelRatioF());
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      apply_(editor_.MouseMove(MouseFlagsOf(mouse->buttons(), mouse->modifiers()), p.x(), p.y()));
      return true;
    }
    // A double click is Qt's second press: each press of the left button acts.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const QPoint p = mouse->position().toPoint();
      apply_(
          editor_.LeftButtonDown(MouseFlagsOf(mouse->buttons(), mouse->modifiers()), p.x(), p.y()));
      return true;
    }
    // The release ends a drag: its moves become one step of the history.
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const QPoint p = mouse->position().toPoint();
      apply_(editor_.LeftButtonUp(p.x(), p.y()));
      return true;
    }
    case QEvent::Wheel: {
      apply_(editor_.WheelZoom(static_cast<QWheelEvent*>(event)->angleDelta().y()));
      return true;
    }
    // A dialog, a menu or another window took the mouse or the keys: a drag going on ends
    // where it is, as a finished step.
    case QEvent::FocusOut:
      if (editor_.InterruptDrag()) apply_(Outcome{});
      return false;
    case QEvent::KeyPress: {
      // Auto-repeated presses act like the first one.
      const auto* key = static_cast<QKeyEvent*>(event);
      int code = KeyCodeOf(key->key());
      if (code != kNoKey && (key->modifiers() & Qt::ShiftModifier)) code |= kKeyShift;
      const Outcome outcome = editor_.KeyDown(code);
      apply_(outcome);
      return outcome.consumed;
    }
    default:
      return false;
  }
}

}  // namespace orvalis
