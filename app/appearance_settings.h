// Keeping the appearance between runs in the program's settings.
#pragma once

#include "app/user_settings.h"
#include "view/appearance.h"

class QSettings;

namespace orvalis {

// The stored appearance; a value missing or unreadable keeps its default. Clamped.
Appearance ReadAppearance(QSettings& settings);
void WriteAppearance(QSettings& settings, const Appearance& appearance);

// View > Smooth Edges: the view's picture multisampled where the GL offers it; off unless
// stored on.
bool ReadSmoothEdges(QSettings& settings);
void WriteSmoothEdges(QSettings& settings, bool on);

}  // namespace orvalis
