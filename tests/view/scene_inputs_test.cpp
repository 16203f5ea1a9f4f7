// SceneInputs: every input of the scene counts as a change, the cursor does not.
#include "view/scene_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "support/document_tables.h"

namespace orvalis {
namespace {

// Holds one live set of everything that SceneInputs::Matches takes. A row of the table alters this
// set, while the captured SceneInputs stays as it was, so the two can be compared afterwards.
struct Inputs {
  std::unique_ptr<TilingDocument> document = std::make_unique<TilingDocument>();
  SceneState state;
  Camera camera;
  DrawPath path = DrawPath::kVertexArrays;
  int width = 320, height = 240;

  // The rows address entries by fixed index, such as points[29], lines[1] and triangles[0], so the
  // document must keep at least 30 points, two lines and one triangle.
  Inputs() {
    TilingDocument& d = *document;
    d.InitOctahedral();
    // The points lie on the unit sphere, as 0.36 + 0.64 = 1, on a circle at x = 0.6. Steps of one
    // radian never come back to the same angle, so the points differ.
    for (int i = 0; i < 30; ++i)
      d.AppendPoint(Vector3{0.6f, 0.8f * std::cos(float(i)), 0.8f * std::sin(float(i))}, 1.0f);
    d.AppendLine(0, 1);
    d.AppendLine(-1, 2);
    d.AppendTriangle(0, 1, 2, 0);
    // The projection is set up once, from the starting size. Later changes to width alone leave
    // the camera untouched, which lets the frame size row and the projection row each test a
    // single input.
    camera.SetupProjection(width, height);
  }
  // Takes a callable that receives the document's tables, for rows that alter an entry in place
  // instead of going through a method of the document.
  template <typename Change>
  void Edit(Change change) {
    testing::EditTables(*document, change);
  }
  bool Matches(const SceneInputs& kept) const {
    return kept.Matches(*document, state, camera, path, width, height);
  }
};

using T = testing::DocumentTables;

// When sceneChanges is true, Matches must return false after apply has run; when it is false, the
// captured inputs must still match.
struct Change {
  const char* name;
  std::function<void(Inputs&)> apply;
  bool sceneChanges;
};

TEST(SceneInputsTest, EveryInputButTheCursorChangesTheScene) {
  // Every row starts from fresh Inputs, so a failure points at one input. A new row that expects a
  // change must set a value other than the starting one, as the frame size row does with 321
  // against 320; otherwise Matches stays true and the row fails. The first row changes nothing and
  // serves as the control.
  const Change changes[] = {
      {"nothing", [](Inputs&) {}, false},
      {"cursor moves",
       [](Inputs& in) {
         in.state.cursorPoint = Vector3{0, 0, 1};
       },
       false},
      {"cursor leaves", [](Inputs& in) { in.state.cursorHit = 0; }, false},
      {"point position", [](Inputs& in) { in.Edit([](T& t) { t.points[7].position.x += 0.5f; }); },
       true},
      {"point base", [](Inputs& in) { in.Edit([](T& t) { t.points[29].base.z = -0.0f; }); }, true},
      {"mesh point", [](Inputs& in) { in.Edit([](T& t) { t.meshPoints[23].base.y += 0.5f; }); },
       true},
      {"line end", [](Inputs& in) { in.Edit([](T& t) { t.lines[1].end1 = 3; }); }, true},
      {"line count", [](Inputs& in) { in.document->AppendLine(4, 5); }, true},
      {"triangle face", [](Inputs& in) { in.Edit([](T& t) { t.triangles[0].face = 2; }); }, true},
      {"face colour beyond the faces",  // drawn for a face number that runs ahead
       [](Inputs& in) {
         // The colours are copied, one entry is altered and the whole table is put back with the
         // same face count, so the colour is the only difference. Index 99 requires at least 100
         // entries in the table.
         std::vector<FaceColor> colors(in.document->faceColors().begin(),
                                       in.document->faceColors().end());
         colors[99].red = 1;
         in.document->ReplaceFaceColors(colors, in.document->faceCount());
       },
       true},
      {"point count", [](Inputs& in) { in.Edit([](T& t) { t.points.pop_back(); }); }, true},
      {"normals shown", [](Inputs& in) { in.state.settings.showOtherNormals = 1; }, true},
      {"group", [](Inputs& in) { in.document->InitIcosahedral(); }, true},
      {"selected point", [](Inputs& in) { in.state.selectedPoint = 4; }, true},
      {"selected line", [](Inputs& in) { in.state.selectedLine = 0; }, true},
      {"selected triangle", [](Inputs& in) { in.state.selectedTriangle = 0; }, true},
      {"sphere hidden", [](Inputs& in) { in.state.settings.appearance.sphere = kSphereNone; },
       true},
      {"axes hidden", [](Inputs& in) { in.state.settings.showBasis = 0; }, true},
      {"zone hidden", [](Inputs& in) { in.state.settings.showFundamentalZone = 0; }, true},
      {"mirror circles hidden", [](Inputs& in) { in.state.settings.showMirrorCircles = 0; },
       true},
      {"a group with mirrors, the same mesh",
       [](Inputs& in) { in.document->Init(kFullOctahedral); }, true},
      {"view turns", [](Inputs& in) { in.camera.ApplyCamera(4.0f, Quaternion{}); }, true},
      {"projection", [](Inputs& in) { in.camera.SetupProjection(100, 400); }, true},
      {"frame size", [](Inputs& in) { in.width = 321; }, true},
      {"drawing path", [](Inputs& in) { in.path = DrawPath::kImmediate; }, true},
      {"pixel ratio", [](Inputs& in) { in.state.pixelRatio = 2.0; }, true},
      {"sphere style", [](Inputs& in) { in.state.settings.appearance.sphere = kSphereWireframe; },
       true},
      {"sphere colour", [](Inputs& in) { in.state.settings.appearance.sphereColor.green = 0.5f; },
       true},
      {"selected dots hidden", [](Inputs& in) { in.state.settings.appearance.selected.show = 0; },
       true},
      {"unselected normals", [](Inputs& in) { in.state.settings.appearance.unselected.normal = 0; },
       true},
      {"unselected dot size",
       [](Inputs& in) { in.state.settings.appearance.unselected.dotSize = 9; }, true},
      {"selected dot colour",
       [](Inputs& in) { in.state.settings.appearance.selected.color.red = 0.0f; }, true},
      {"line colour", [](Inputs& in) { in.state.settings.appearance.lineColor.blue = 1.0f; }, true},
      {"line width", [](Inputs& in) { in.state.settings.appearance.lineWidth = 2; }, true},
      // The whole of the settings counts, the cursor class too: a rare change, drawn again.
      {"cursor style", [](Inputs& in) { in.state.settings.appearance.cursor.dotSize = 12; }, true},
      {"smooth edges", [](Inputs& in) { in.state.settings.smoothEdges = 0; }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Inputs in;
    // Set before the capture, so that the row where the cursor leaves really goes from 1 to 0.
    in.state.cursorHit = 1;
    SceneInputs kept;
    EXPECT_FALSE(in.Matches(kept));  // nothing captured yet
    kept.Capture(*in.document, in.state, in.camera, in.path, in.width, in.height);
    // Without this check, a Matches that always returned false would pass every row that expects a
    // change.
    EXPECT_TRUE(in.Matches(kept));
    change.apply(in);
    EXPECT_EQ(in.Matches(kept), !change.sceneChanges);
    // The rows that expect no change give this step its weight: their inputs matched a moment ago,
    // so only Forget can turn the result to false.
    kept.Forget();
    EXPECT_FALSE(in.Matches(kept));
  }
}

}  // namespace
}  // namespace orvalis
