// Pictures of the view: the scene drawn for a framebuffer of any size, as the view shows it
// enlarged, and the largest size the GL can draw.
#pragma once

#include "model/tiling_document.h"
#include "view/camera.h"
#include "view/scene.h"

namespace orvalis {

// How much larger than the view a picture of width × height pixels shows the sphere: the
// projection fits the sphere in the smaller side, so the smaller sides' ratio. The view's
// size is in framebuffer pixels; 1 when either size has no area.
double PictureScale(int viewWidth, int viewHeight, int width, int height);

// The view's state as a picture draws it: no cursor mark, and dot sizes and line widths
// scaled with the picture as they are with the device pixel ratio.
SceneState PictureState(const SceneState& viewState, double scale);

// The largest width and height a picture may have in the current context: the least of the
// renderbuffer, texture and viewport limits, each at least 1.
struct PictureLimit {
  int width = 1;
  int height = 1;
};
PictureLimit MaxPictureSize();

// Draws the view's scene (state and camera as the view has them) for a picture of width ×
// height pixels into the bound framebuffer of a context whose fixed state is set
// (SetFixedGlState): the viewport, the camera's rotation and distance with the projection for
// the picture's size, then the scene on black, or on a background of alpha 0 when transparent.
// The clear colour is opaque black again afterwards.
void DrawPicture(SceneRenderer& renderer, const TilingDocument& document,
                 const SceneState& pictureState, const Camera& viewCamera, int width, int height,
                 bool transparent);

}  // namespace orvalis
