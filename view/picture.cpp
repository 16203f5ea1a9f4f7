// Pictures of the view drawn at a size of their own.
#include "view/picture.h"

#include <GL/gl.h>

#include <algorithm>

namespace orvalis {

double PictureScale(int viewWidth, int viewHeight, int width, int height) {
  const int viewSide = std::min(viewWidth, viewHeight);
  const int side = std::min(width, height);
  if (viewSide <= 0 || side <= 0) return 1.0;
  return double(side) / double(viewSide);
}

SceneState PictureState(const SceneState& viewState, double scale) {
  SceneState state = viewState;
  state.cursorHit = 0;
  const double ratio = viewState.pixelRatio > 0.0 ? viewState.pixelRatio : 1.0;
  state.pixelRatio = ratio * (scale > 0.0 ? scale : 1.0);
  return state;
}

PictureLimit MaxPictureSize() {
  // A limit the GL does not know reads as 0 and limits nothing.
  GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  while (glGetError() != GL_NO_ERROR) {
  }
  auto least = [](std::initializer_list<GLint> limits) {
    GLint side = 0;
    for (GLint limit : limits) {
      if (limit > 0 && (side == 0 || limit < side)) side = limit;
    }
    return std::max(1, int(side));
  };
  return PictureLimit{least({renderbuffer, texture, viewport[0]}),
                      least({renderbuffer, texture, viewport[1]})};
}

void DrawPicture(SceneRenderer& renderer, const TilingDocument& document,
                 const SceneState& pictureState, const Camera& viewCamera, int width, int height,
                 bool transparent) {
  glViewport(0, 0, width, height);
  // Every item is drawn with alpha 1 (colours and materials alike), so what stays at the
  // clear colour's alpha 0 is the background alone.
  if (transparent) glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  Camera camera = viewCamera;
  camera.SetupProjection(width, height);
  LoadCamera(camera);
  renderer.RenderScene(document, pictureState);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace orvalis
