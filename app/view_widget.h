// The view that fills the editor window: the OpenGL widget, its stand-in when the system has
// no OpenGL, and the event filter that hands the view's events to the editor.
#pragma once

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/editor.h"
#include "view/scene.h"
#include "view/scene_inputs.h"

class QOffscreenSurface;
class QOpenGLContext;

namespace orvalis {

// True when a GL context of the default surface format can be created. Without one the
// window holds a plain stand-in for the view.
bool OpenGlAvailable();

// Draws the editor's document. It draws on demand, after every event that changed the
// picture and never on a timer, so an idle editor uses no processor time.
//
// The picture is drawn with GL off screen and shown as an image: only the pixels that
// changed go to the screen. The scene (all but the cursor mark) is drawn into a framebuffer
// object whenever its inputs change; the frame is that scene with the cursor mark drawn over
// it, depth and all, and is read back into the image the widget paints. A mere cursor move
// copies the kept scene over the old and the new mark's rectangles only, draws the mark
// there, reads back and repaints just those rectangles, so a move costs a few thousand pixels
// rather than the window. The frame is the same, pixel for pixel, as one drawn in a single
// pass into a framebuffer of the same kind.
class ViewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ViewWidget(Editor& editor, QWidget* parent = nullptr);
  ~ViewWidget() override;

  // True once a GL context exists for the view.
  bool HasGl() const;
  SceneRenderer& Renderer() { return renderer_; }
  // How many times the scene has been drawn, for tests and measurements.
  int SceneDrawCount() const { return sceneDrawCount_; }

  // Samples per pixel asked for the picture (0: none); the view falls back to fewer, down to
  // none, where the GL offers fewer. Samples() is what the buffers obtained.
  void SetRequestedSamples(int samples);
  int RequestedSamples() const { return requestedSamples_; }
  int Samples() const { return samples_; }

  // Brings the frame up to date with the editor soon (once for any number of calls before
  // then) and repaints the part of the widget that changed.
  void Refresh();
  // The frame as drawn now, brought up to date first, at framebuffer pixels.
  QImage grabFramebuffer();
  // The view's context made current with the frame's framebuffer bound (multisampled when
  // Samples() is not 0), and released again: for reading the frame in tests.
  void makeCurrent();
  void doneCurrent();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Buffers;

  // Makes the context (once) and makes it current; false when there is no GL.
  bool MakeContextCurrent();
  void ReleaseGl();
  // Draws what changed since the last frame and reads it into the image; returns the
  // changed part in widget coordinates.
  QRegion UpdateFrame();
  // The framebuffer rectangle (GL's, y up) that holds every pixel of the cursor mark of
  // state, clipped to the frame; the whole frame where the mark cannot be bounded.
  QRect MarkRect(const SceneState& state, int width, int height) const;
  // Reads a framebuffer rectangle of the frame into the image.
  void ReadBack(const QRect& rect);
  QRect ToWidget(const QRect& framebufferRect) const;

  Editor& editor_;
  SceneRenderer renderer_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  bool glFailed_ = false;  // no context could be had: the view stays black
  std::unique_ptr<Buffers> buffers_;
  int requestedSamples_ = 0, samples_ = 0;
  SceneInputs sceneInputs_;  // what the kept scene was drawn from
  // The cursor mark in the frame: whether one is drawn, where, and its rectangle.
  bool markShown_ = false;
  Vector3 markPoint_{};
  QRect markRect_;
  QImage image_;                          // the frame, top row first, at framebuffer pixels
  std::vector<std::uint8_t> readBuffer_;  // kept, so that reading back allocates once
  bool refreshPending_ = false;
  int sceneDrawCount_ = 0;
};

// Turns the resize, mouse-move, left-button and key events of the view (the GL widget or its
// stand-in) into Editor calls and hands what each changed to apply. Keys the editor does not
// consume go on to the window's default handling.
class ViewEvents : public QObject {
  Q_OBJECT

 public:
  ViewEvents(Editor& editor, QWidget* view, std::function<void(const Outcome&)> apply);

  // Editor mouse flags for Qt's buttons and modifiers.
  static int MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  // The editor's key code for a Qt key (kNoKey for keys it has no code for).
  static int KeyCodeOf(int qtKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Editor& editor_;
  QWidget* view_;
  std::function<void(const Outcome&)> apply_;
};

}  // namespace orvalis
