// The view that fills the editor window: the OpenGL widget, its stand-in when the system has
// no OpenGL, and the event filter that hands the view's events to the editor.
#pragma once

#include <QObject>
#include <QOpenGLWidget>

#include <functional>
#include <memory>

#include "app/editor.h"
#include "view/scene.h"
#include "view/scene_inputs.h"

class QOpenGLFramebufferObject;

namespace orvalis {

// True when a GL context of the default surface format can be created. Without one the
// window must not hold a QOpenGLWidget at all: Qt cannot compose such a window.
bool OpenGlAvailable();

// Draws the editor's document. It repaints on demand, after every event that changed the
// picture and never on a timer, so an idle editor uses no processor time. The scene (all
// but the cursor mark) is drawn into an off-screen buffer whenever its inputs change; a
// frame whose scene stands, such as one after a mere cursor move, copies that buffer to the
// screen and draws only the cursor mark over it.
class ViewWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit ViewWidget(Editor& editor, QWidget* parent = nullptr);
  ~ViewWidget() override;

  // True once a GL context exists for the view.
  bool HasGl() const;
  SceneRenderer& Renderer() { return renderer_; }
  // How many times the scene has been drawn, for tests and measurements.
  int SceneDrawCount() const { return sceneDrawCount_; }

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

 private:
  void ContextLost();
  // The off-screen buffer for a frame of width × height, made on first use; null when the
  // GL cannot copy between framebuffers (the scene is then drawn on every frame).
  QOpenGLFramebufferObject* SceneBuffer(int width, int height);
  void ReleaseSceneBuffer();

  Editor& editor_;
  SceneRenderer renderer_;
  bool framebufferRecorded_ = false;
  std::unique_ptr<QOpenGLFramebufferObject> sceneBuffer_;
  SceneInputs sceneInputs_;  // what the scene in sceneBuffer_ was drawn from
  int sceneDrawCount_ = 0;
};

// Turns the resize, mouse-move, left-button and key events of the view (the GL widget or its
// stand-in) into Editor calls and hands what each changed to apply. Keys the editor does not
// consume go on to the window's default handling.
class ViewEvents : public QObject {
  Q_OBJECT

 public:
  ViewEvents(Editor& editor, QWidget* view, std::function<void(const Changes&)> apply);

  // Editor mouse flags for Qt's buttons and modifiers.
  static int MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  // The editor's key code for a Qt key (kNoKey for keys it has no code for).
  static int KeyCodeOf(int qtKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Editor& editor_;
  QWidget* view_;
  std::function<void(const Changes&)> apply_;
};

}  // namespace orvalis
