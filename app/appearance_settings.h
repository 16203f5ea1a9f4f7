// Keeping the appearance between runs in the program's settings.
#pragma once

#include "view/appearance.h"

class QSettings;

namespace orvalis {

// The organisation and application names the settings are kept under.
inline constexpr char kSettingsOrganization[] = "Orvalis";
inline constexpr char kSettingsApplication[] = "Orvalis";

// The stored appearance; a value missing or unreadable keeps its default. Clamped.
Appearance ReadAppearance(QSettings& settings);
void WriteAppearance(QSettings& settings, const Appearance& appearance);

}  // namespace orvalis
