// The view's pixel-format request as a Qt surface format, and what Qt obtained.
#pragma once

#include <QSurfaceFormat>

#include "view/render_context.h"
#include "view/scene_buffers.h"

class QOpenGLContext;

namespace orvalis {

// The GL version the view asks for: fixed-function OpenGL in a compatibility context.
inline constexpr int kGlMajorVersion = 2;
inline constexpr int kGlMinorVersion = 1;

// A compatibility-profile GL 2.1 format with the request's colour, depth, stencil and
// buffering. Qt settles for less where the display offers less; a colour-index request still
// gets RGBA, the only kind Qt offers.
QSurfaceFormat SurfaceFormatFor(const PixelFormatRequest& request);

// Copies the attributes of the context's obtained format into the context record. The view
// then replaces the buffer sizes by those of the framebuffer it draws into (Mesa: 24 depth
// bits), see RecordFramebufferBits.
void RecordObtainedFormat(const QSurfaceFormat& obtained, RenderContext& context);

// The buffer-object entry points of a created context: incomplete (the scene then draws from
// client memory) where the context's GL is older than 1.5, whatever names it resolves.
BufferFunctions BufferFunctionsOf(QOpenGLContext& context);

}  // namespace orvalis
