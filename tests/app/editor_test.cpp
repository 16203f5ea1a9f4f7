// The editor without widgets: start-up state, resizing, right-button rotation and zoom.
#include <gtest/gtest.h>

#include "app/editor.h"

namespace orvalis {
namespace {

std::unique_ptr<Editor> StartedEditor(int width = 200, int height = 100) {
  auto editor = std::make_unique<Editor>();
  editor->Start(PixelFormatRequest{}, width, height, 1.0);
  return editor;
}

TEST(EditorTest, StartUpState) {
  auto editor = StartedEditor(600, 400);
  ASSERT_NE(editor->renderContext, nullptr);
  EXPECT_FALSE(editor->renderContext->HasContext());  // until the toolkit makes one
  EXPECT_EQ(editor->renderContext->depthBits, 32);
  EXPECT_EQ(editor->selectMode, kSelectPoints);
  EXPECT_EQ(editor->selectedPoint, NoIndex);
  EXPECT_EQ(editor->selectedLine, NoIndex);
  EXPECT_EQ(editor->selectedTriangle, NoIndex);
  EXPECT_EQ(editor->currentFace, 0);
  EXPECT_EQ(editor->grabMode, 0);
  EXPECT_EQ(editor->cursorHit, 0);
  EXPECT_EQ(editor->cursorPoint, Vector3{});
  EXPECT_EQ(editor->showSphere, 1);
  EXPECT_EQ(editor->showBasis, 1);
  EXPECT_EQ(editor->showFundamentalZone, 1);
  EXPECT_EQ(editor->viewDistance, 10.0f);
  EXPECT_EQ(editor->viewRotation, (Quaternion{0, 0, 0, 1}));
  EXPECT_EQ(editor->centerX, 300);
  EXPECT_EQ(editor->centerY, 200);
  EXPECT_EQ(editor->document->kind, kIcosahedral);
  EXPECT_EQ(editor->document->meshPointCount, 62);
  EXPECT_EQ(editor->document->pointCount, 0);
  EXPECT_EQ(editor->document->faceCount, 1);
  EXPECT_EQ(editor->camera.projection, FrustumMatrix(ProjectionFrustum(600, 400)));
  EXPECT_EQ(editor->camera.modelView, TranslationMatrix(0, 0, -10.0f));
}

TEST(EditorTest, ResizeFollowsTheWindow) {
  auto editor = StartedEditor(600, 400);
  editor->Resize(301, 201, 2.0);
  EXPECT_EQ(editor->centerX, 150);  // truncated halves of the client size
  EXPECT_EQ(editor->centerY, 100);
  EXPECT_EQ(editor->framebufferWidth, 602);
  EXPECT_EQ(editor->framebufferHeight, 402);
  EXPECT_EQ(editor->ToFramebuffer(10), 20);
  // The aspect follows; the horizontal field of view stays.
  EXPECT_EQ(editor->camera.projection, FrustumMatrix(ProjectionFrustum(602, 402)));
  // A collapsed client area keeps the last projection and cannot divide by zero.
  editor->Resize(0, 1, 1.0);
  EXPECT_EQ(editor->camera.projection, FrustumMatrix(ProjectionFrustum(602, 402)));
}

// One mouse move from the previous position to (x, y).
struct Move {
  int flags, x, y;
};

void Play(Editor& editor, std::initializer_list<Move> moves) {
  for (const Move& m : moves)
    editor.MouseMove(m.flags, m.x, m.y);
}

TEST(EditorTest, ZoomSteps) {
  struct Case {
    const char* name;
    float start;
    int fromY, toY;
    float expected;
  };
  const Case cases[] = {
      {"100 pixels up", 10.0f, 150, 50, 10.78125f}, {"100 pixels down", 10.0f, 50, 150, 9.21875f},
      {"down to the nearest", 1.5f, 0, 100, 1.1f},  {"up to the farthest", 14.5f, 100, 0, 15.0f},
      {"stays at the nearest", 1.1f, 0, 1, 1.1f},   {"stays at the farthest", 15.0f, 1, 0, 15.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = StartedEditor();
    editor->viewDistance = c.start;
    Play(*editor, {{0, 40, c.fromY}});
    EXPECT_TRUE(editor->MouseMove(kRightButton | kShift, 40, c.toY));
    EXPECT_EQ(editor->viewDistance, c.expected);
    EXPECT_EQ(editor->viewRotation, Quaternion{});  // zooming never rotates
    EXPECT_EQ(editor->trackball.compositionCount, 0);
    EXPECT_EQ(editor->camera.modelView, TranslationMatrix(0, 0, -c.expected));
  }
}

TEST(EditorTest, RightDragRotatesAndNeverZooms) {
  auto editor = StartedEditor(200, 100);  // centre (100, 50)
  Play(*editor, {{0, 100, 50}});
  EXPECT_TRUE(editor->MouseMove(kRightButton, 150, 50));  // to (0.5, 0) in window units
  EXPECT_EQ(editor->viewRotation, (Quaternion{0.0f, -0.42618525f, 0.0f, 0.90463591f}));
  EXPECT_EQ(editor->viewDistance, 10.0f);
  EXPECT_EQ(editor->trackball.compositionCount, 1);
  EXPECT_EQ(editor->camera.modelView, MultiplyMatrices(TranslationMatrix(0, 0, -10.0f),
                                                       QuaternionToMatrix(editor->viewRotation)));
  // Shift with the left button only, or no button: neither rotation nor zoom.
  const Quaternion turned = editor->viewRotation;
  editor->MouseMove(kLeftButton | kShift, 10, 10);
  editor->MouseMove(0, 190, 90);
  EXPECT_EQ(editor->viewRotation, turned);
  EXPECT_EQ(editor->viewDistance, 10.0f);
  EXPECT_EQ(editor->lastMouseX, 190);
  EXPECT_EQ(editor->lastMouseY, 90);
}

TEST(EditorTest, EveryMoveUpdatesTheLastPosition) {
  // A drag step starts where the previous move ended, whatever that move was.
  auto a = StartedEditor(200, 100);
  Play(*a, {{0, 100, 50}, {kRightButton, 120, 40}, {kRightButton, 130, 45}});
  auto b = StartedEditor(200, 100);
  Play(*b, {{0, 120, 40}, {kRightButton, 130, 45}});
  Trackball reference;
  Quaternion expected;
  reference.ComposeRotations(TrackballRotation(0.2f, 0.2f, 0.3f, 0.1f), Quaternion{}, expected);
  EXPECT_EQ(b->viewRotation, expected);
  EXPECT_EQ(a->lastMouseX, 130);
  EXPECT_EQ(a->lastMouseY, 45);
}

TEST(EditorTest, RotationIsIgnoredWithoutAClientArea) {
  auto editor = StartedEditor(1, 1);  // centre (0, 0)
  EXPECT_FALSE(editor->MouseMove(kRightButton, 5, 5));
  EXPECT_EQ(editor->viewRotation, Quaternion{});
  EXPECT_EQ(editor->trackball.compositionCount, 0);
}

TEST(EditorTest, ViewToggles) {
  auto editor = StartedEditor();
  editor->ToggleBasis();
  EXPECT_EQ(editor->showBasis, 0);
  editor->ToggleBasis();
  EXPECT_EQ(editor->showBasis, 1);
  editor->ToggleFundamentalZone();
  EXPECT_EQ(editor->showFundamentalZone, 0);
  editor->ChooseSphereNone();
  EXPECT_EQ(editor->showSphere, 0);
  editor->ChooseSphereWireframe();
  EXPECT_EQ(editor->showSphere, 1);
  const SceneState scene = editor->Scene();
  EXPECT_EQ(scene.showBasis, 1);
  EXPECT_EQ(scene.showFundamentalZone, 0);
  EXPECT_EQ(scene.showSphere, 1);
  EXPECT_EQ(scene.selectedPoint, NoIndex);
}

}  // namespace
}  // namespace orvalis
