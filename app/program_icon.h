// The program's icon: a shaded sphere with a symmetric pattern, drawn at run time.
#pragma once

#include <QIcon>

namespace orvalis {

QIcon ProgramIcon();

}  // namespace orvalis
