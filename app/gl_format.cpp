// Turning the view's pixel-format request into a Qt surface format and back.
#include "app/gl_format.h"

#include <QOpenGLContext>
#include <QPair>

namespace orvalis {

// The result is only a wish: main installs it as the default format before the application exists,
// and RecordObtainedFormat reads back what a context really got.
QSurfaceFormat SurfaceFormatFor(const PixelFormatRequest& request) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  // Profiles begin with GL 3.2, so this matters once the version above 2.1 is asked for: a core
  // profile has no fixed-function calls.
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(kGlMajorVersion, kGlMinorVersion);
  format.setRedBufferSize(request.redBits);
  format.setGreenBufferSize(request.greenBits);
  format.setBlueBufferSize(request.blueBits);
  format.setAlphaBufferSize(request.alphaBits);
  format.setDepthBufferSize(request.depthBits);
  format.setStencilBufferSize(request.stencilBits);
  format.setSwapBehavior(request.doubleBuffer ? QSurfaceFormat::DoubleBuffer
                                              : QSurfaceFormat::SingleBuffer);
  return format;
}

void RecordObtainedFormat(const QSurfaceFormat& obtained, RenderContext& context) {
  context.drawToBitmap = 0;
  // Only an explicit SingleBuffer counts as single; Qt's default and triple buffering both give 1.
  context.doubleBuffer = obtained.swapBehavior() != QSurfaceFormat::SingleBuffer ? 1 : 0;
  context.rgbaMode = 1;
  // Qt reports -1 for a size never set, and it is copied unchanged.
  context.redBits = obtained.redBufferSize();
  context.greenBits = obtained.greenBufferSize();
  context.blueBits = obtained.blueBufferSize();
  context.alphaBits = obtained.alphaBufferSize();
  context.depthBits = obtained.depthBufferSize();
  context.accumBits = 0;  // Qt offers no accumulation buffer
  context.stencilBits = obtained.stencilBufferSize();
}

BufferFunctions BufferFunctionsOf(QOpenGLContext& context) {
  // Pairs compare major first: 1.4 is turned away, 2.0 passes.
  if (context.isOpenGLES() || context.format().version() < qMakePair(1, 5)) return {};
  return ResolveBufferFunctions([&context](const char* name) {
    return reinterpret_cast<void*>(context.getProcAddress(name));
  });
}

}  // namespace orvalis
