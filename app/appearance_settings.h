// Keeping the appearance between runs in the program's settings.
#pragma once

#include "app/user_settings.h"
#include "view/appearance.h"

class QSettings;

namespace orvalis {

// The stored appearance; a value missing or unreadable keeps its default. Clamped.
Appearance ReadAppearance(QSettings& settings);
void WriteAppearance(QSettings& settings, const Appearance& appearance);

}  // namespace orvalis
