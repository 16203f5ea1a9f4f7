// Reading back the attributes of the framebuffer the view draws into.
#include "view/render_context.h"

#include <GL/gl.h>

namespace orvalis {

void RecordFramebufferBits(RenderContext& context) {
  GLint bits = 0;
  auto read = [&bits](GLenum which) {
    // A query the GL rejects leaves bits untouched, so without this reset it would report the
    // previous attribute's value instead of 0.
    bits = 0;
    glGetIntegerv(which, &bits);
    return std::int32_t(bits);
  };
  context.redBits = read(GL_RED_BITS);
  context.greenBits = read(GL_GREEN_BITS);
  context.blueBits = read(GL_BLUE_BITS);
  context.alphaBits = read(GL_ALPHA_BITS);
  context.depthBits = read(GL_DEPTH_BITS);
  context.stencilBits = read(GL_STENCIL_BITS);
  // One total over the four channels, unlike the colour fields: 16 bits in each gives 64.
  context.accumBits = read(GL_ACCUM_RED_BITS) + read(GL_ACCUM_GREEN_BITS) +
                      read(GL_ACCUM_BLUE_BITS) + read(GL_ACCUM_ALPHA_BITS);
}

}  // namespace orvalis
