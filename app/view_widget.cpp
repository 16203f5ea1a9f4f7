// The editor's view: GL context set-up and painting, and the view's mouse and key events.
#include "app/view_widget.h"

#include <GL/gl.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

#include "app/gl_format.h"

namespace orvalis {

bool OpenGlAvailable() {
  QOpenGLContext probe;
  probe.setFormat(QSurfaceFormat::defaultFormat());
  return probe.create();
}

ViewWidget::ViewWidget(Editor& editor, QWidget* parent) : QOpenGLWidget(parent), editor_(editor) {}

// QOpenGLWidget's own destructor releases the context, after this object is gone: the record
// must not wait for that signal.
ViewWidget::~ViewWidget() {
  if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
  ContextLost();
}

bool ViewWidget::HasGl() const {
  const RenderContext* record = editor_.GetRenderContext();
  return record != nullptr && record->HasContext();
}

// Runs whenever Qt (re)creates the context, for instance when the widget is re-parented:
// the fixed GL state lives in the context and is set again each time.
void ViewWidget::initializeGL() {
  QOpenGLContext* glContext = context();
  RenderContext* record = editor_.GetRenderContext();
  if (glContext == nullptr || !glContext->isValid() || record == nullptr) return;
  RecordObtainedFormat(glContext->format(), *record);
  framebufferRecorded_ = false;
  record->glContext = glContext;
  record->window = this;
  connect(glContext, &QOpenGLContext::aboutToBeDestroyed, this, &ViewWidget::ContextLost,
          Qt::UniqueConnection);
  SetFixedGlState();
  // A new context holds none of the old one's buffers.
  sceneBuffer_.reset();
  sceneInputs_.Forget();
}

void ViewWidget::ContextLost() {
  ReleaseSceneBuffer();
  if (RenderContext* record = editor_.GetRenderContext()) record->glContext = nullptr;
}

// The buffer's GL objects belong to the context: they are freed with it current.
void ViewWidget::ReleaseSceneBuffer() {
  sceneInputs_.Forget();
  if (sceneBuffer_ == nullptr) return;
  if (context() != nullptr && context()->isValid()) {
    makeCurrent();
    sceneBuffer_.reset();
    doneCurrent();
  } else {
    sceneBuffer_.reset();
  }
}

// Depth and stencil are copied with the colours, so the cursor mark is hidden behind the
// scene exactly as when drawn in the same pass; that needs the same attachment and samples
// as the widget's own framebuffer.
QOpenGLFramebufferObject* ViewWidget::SceneBuffer(int width, int height) {
  if (width <= 0 || height <= 0 || !QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() ||
      !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit()) {
    return nullptr;
  }
  if (sceneBuffer_ != nullptr && sceneBuffer_->size() == QSize(width, height)) {
    return sceneBuffer_.get();
  }
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  format.setSamples(std::max(0, this->format().samples()));
  sceneBuffer_ = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
  sceneInputs_.Forget();
  if (!sceneBuffer_->isValid()) {
    sceneBuffer_.reset();
    return nullptr;
  }
  return sceneBuffer_.get();
}

// Qt has set the viewport to the framebuffer size before this; the projection's aspect
// follows. This also runs when only the device pixel ratio changed.
void ViewWidget::resizeGL(int width, int height) {
  editor_.Resize(width, height, devicePixelRatioF());
}

void ViewWidget::paintGL() {
  if (!HasGl()) return;
  // The widget's framebuffer exists from the first paint on; it is what the view draws into.
  if (!framebufferRecorded_) {
    RecordFramebufferBits(*editor_.GetRenderContext());
    framebufferRecorded_ = true;
  }
  LoadCamera(editor_.GetCamera());
  const TilingDocument& document = editor_.Document();
  const SceneState state = editor_.Scene();
  // Qt has set the viewport to the whole framebuffer.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2], height = viewport[3];
  QOpenGLFramebufferObject* buffer = SceneBuffer(width, height);
  if (buffer == nullptr) {
    renderer_.RenderScene(document, state);
    ++sceneDrawCount_;
    return;
  }
  QOpenGLExtraFunctions* gl = context()->extraFunctions();
  if (!sceneInputs_.Matches(document, state, editor_.GetCamera(), renderer_.path, width, height)) {
    gl->glBindFramebuffer(GL_FRAMEBUFFER, buffer->handle());
    renderer_.RenderScene(document, WithoutCursor(state));
    sceneInputs_.Capture(document, state, editor_.GetCamera(), renderer_.path, width, height);
    ++sceneDrawCount_;
  }
  gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer->handle());
  gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
  gl->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                        GL_NEAREST);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  if (state.cursorHit) renderer_.DrawCursor(state);
}

ViewEvents::ViewEvents(Editor& editor, QWidget* view, std::function<void(const Changes&)> apply)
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

// Qt's codes for letters and digits are their characters' codes, as the editor's are. Other
// keys get no code: Qt's code for '.' is the editor's Delete.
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
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      apply_(editor_.LeftButtonUp());
      return true;
    }
    case QEvent::Wheel: {
      apply_(editor_.WheelZoom(static_cast<QWheelEvent*>(event)->angleDelta().y()));
      return true;
    }
    case QEvent::KeyPress: {
      // Auto-repeated presses act like the first one.
      const auto* key = static_cast<QKeyEvent*>(event);
      int code = KeyCodeOf(key->key());
      if (code != kNoKey && (key->modifiers() & Qt::ShiftModifier)) code |= kKeyShift;
      const Changes changes = editor_.KeyDown(code);
      apply_(changes);
      return changes.consumed;
    }
    default:
      return false;
  }
}

}  // namespace orvalis
