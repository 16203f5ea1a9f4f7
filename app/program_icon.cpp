// Paints the program icon in a few sizes, so no image file has to ship with the program.
#include "app/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace orvalis {
namespace {

QPixmap PaintIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF ball(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
  QRadialGradient shade(ball.center() - QPointF(size * 0.15, size * 0.15), size * 0.6);
  shade.setColorAt(0.0, QColor(150, 150, 255));
  shade.setColorAt(1.0, QColor(20, 20, 110));
  painter.setBrush(shade);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(ball);
  // Three great circles seen at different tilts, meeting as an icosahedron's edges would.
  painter.setPen(QPen(QColor(0, 230, 230), qMax(1.0, size / 24.0)));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(ball.adjusted(size * 0.3, 0, -size * 0.3, 0));
  painter.drawEllipse(ball.adjusted(0, size * 0.3, 0, -size * 0.3));
  painter.drawLine(ball.topLeft() + QPointF(size * 0.13, size * 0.13),
                   ball.bottomRight() - QPointF(size * 0.13, size * 0.13));
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64})
    icon.addPixmap(PaintIcon(size));
  return icon;
}

}  // namespace orvalis
