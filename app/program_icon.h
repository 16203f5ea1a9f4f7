// The program icon: a shaded sphere crossed by three great circles, in sizes 16 to 256.
#pragma once

#include <QIcon>

namespace orvalis {

QIcon ProgramIcon();

}  // namespace orvalis
