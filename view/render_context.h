// RenderContext: the GL context of the view and the pixel format it asked for and obtained.
#pragma once

#include <cstdint>

namespace orvalis {

// What the view asks of its drawing surface. The toolkit turns it into its own format
// request; a stencil or accumulation buffer is never needed.
class PixelFormatRequest {
 public:
  virtual ~PixelFormatRequest() = default;

  std::int32_t depthBits = 32;
  std::int32_t redBits = 8;
  std::int32_t greenBits = 8;
  std::int32_t blueBits = 8;
  std::int32_t alphaBits = 8;
  std::int32_t indexBits = 8;  // colour bits of a colour-index surface
  std::int32_t accumBits = 0;
  std::int32_t stencilBits = 0;
  std::int32_t doubleBuffer = 1;
  std::int32_t drawToBitmap = 0;
  std::int32_t rgbaMode = 1;  // 1 RGBA, 0 colour index
};

// Once the context exists, the inherited fields hold what was obtained rather than what was
// asked for (Mesa, for one, gives 24 depth bits for a request of 32). glContext stays null
// when no context could be had: the program then runs on with an empty view.
class RenderContext : public PixelFormatRequest {
 public:
  RenderContext() = default;
  explicit RenderContext(const PixelFormatRequest& request) : PixelFormatRequest(request) {}

  void* glContext = nullptr;  // the toolkit's context object, not owned
  void* window = nullptr;     // the widget the context draws into, not owned

  bool HasContext() const { return glContext != nullptr; }
};

// Records the colour, depth, stencil and accumulation bits of the framebuffer bound in the
// current GL context: the one the view really draws into, which can differ from the
// context's own surface (a widget may draw into a framebuffer object of its own).
void RecordFramebufferBits(RenderContext& context);

}  // namespace orvalis
