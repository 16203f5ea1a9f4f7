// Keeping the appearance and the view switches between runs in the program's settings.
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

// View > Mirror Circles; on unless stored off.
bool ReadMirrorCircles(QSettings& settings);
void WriteMirrorCircles(QSettings& settings, bool on);

}  // namespace orvalis
