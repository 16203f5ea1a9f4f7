// Helpers for driving the editor window in tests: screen positions of sphere points, mouse
// events on the view, and handling of the modal dialogs a command opens.
#pragma once

#include <GL/glu.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>

#include "app/editor.h"

namespace orvalis::testing {

inline Vector3 Unit(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  return Vector3{float(x / l), float(y / l), float(z / l)};
}

// The framebuffer pixel (x right, y down, not rounded) where the view shows p, from the
// camera the editor keeps.
inline QPointF FramebufferPoint(const Editor& editor, const Vector3& p) {
  const PickView view = editor.GetViewpoint().CurrentPickView();
  double x = 0, y = 0, z = 0;
  gluProject(p.x, p.y, p.z, view.modelView, view.projection, view.viewport, &x, &y, &z);
  return QPointF(x, view.viewport[3] - 1 - y);
}

// The position on the view widget (window units) where the view shows p.
inline QPoint ScreenPoint(const Editor& editor, const Vector3& p) {
  const QPointF f = FramebufferPoint(editor, p) / editor.GetViewpoint().DevicePixelRatio();
  return QPoint(int(std::lround(f.x())), int(std::lround(f.y())));
}

// Where a click at the widget position lands on the unit sphere, as the editor computes it;
// false when the ray misses.
inline bool SphereHit(const Editor& editor, QPoint at, Vector3& hit) {
  Vector3 origin, direction, reflected;
  return MouseRay(editor.GetViewpoint().CurrentPickView(),
                  editor.GetViewpoint().ToFramebuffer(at.x()),
                  editor.GetViewpoint().ToFramebuffer(at.y()), origin, direction) &&
         IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected);
}

// A mouse move on the view with the given buttons and modifiers held.
inline void MoveMouse(QWidget* view, QPoint to, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                    buttons, modifiers);
  QApplication::sendEvent(view, &event);
}

// Runs act on the first modal dialog of type T that becomes active within about five
// seconds, from inside that dialog's own event loop. Returns at once.
template <typename T>
void OnModal(std::function<void(T*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act, triesLeft] {
    T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->isVisible()) {
      act(dialog);
    } else if (triesLeft > 0) {
      OnModal<T>(act, triesLeft - 1);
    }
  });
}

// Answers Qt's own file dialog with name as a user types it and presses Save or Open; false
// when the dialog is not the widget-based one. Setting the text, not typing Return, which
// could go to the name completer. The dialog reads its directory in the background and, when
// that ends, may select the file it was opened on; a selected row outranks the typed name, so
// the selection is cleared after typing.
inline bool TypeFileName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  if (edit == nullptr || buttons == nullptr) return false;
  edit->setText(name);
  for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
    if (view->objectName() == "listView" || view->objectName() == "treeView")
      view->clearSelection();
  }
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
      button->click();
      return true;
    }
  }
  return false;
}

}  // namespace orvalis::testing
