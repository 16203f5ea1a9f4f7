// Keeping the view settings between runs in the program's settings.
#pragma once

#include "app/user_settings.h"
#include "view/view_settings.h"

class QSettings;

namespace orvalis {

// The stored view settings, every field under its VisitSettings name; a value missing or
// unreadable keeps its default. Clamped.
ViewSettings ReadViewSettings(QSettings& settings);
void WriteViewSettings(QSettings& settings, const ViewSettings& viewSettings);

}  // namespace orvalis
