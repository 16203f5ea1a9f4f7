// The program icon, rendered from the one drawing in dist/icons/ at build time and kept in
// the program's resources, so that the window shows the same icon as the desktop's menus.
#include "app/program_icon.h"

namespace orvalis {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace orvalis
