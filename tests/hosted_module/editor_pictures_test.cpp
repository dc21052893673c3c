#include "editor_pictures.h"

#include "host/editor_frame.h"
#include "host/editor_scene.h"
#include "host/plugin_host.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kEditorWidth = 224;
constexpr int kEditorHeight = 192;

// One effect of the module under test with a frame for its editor.
struct HostedEditor {
  HostedEditor() { loaded = host.load(editorPictureOptions().module) && host.createEffect(); }
  bool open() { return openEditor(host, frame); }

  PluginHost host;
  EditorFrame frame{kEditorWidth, kEditorHeight};
  bool loaded = false;
};

std::string referencePath(const std::string& folder, const std::string& scene) {
  return folder + "/" + scene + ".ppm";
}

::testing::AssertionResult samePicture(const EditorPicture& shown, const EditorPicture& expected) {
  const std::string difference = pictureDifference(shown, expected);
  if (!difference.empty()) {
    return ::testing::AssertionFailure() << difference;
  }
  return ::testing::AssertionSuccess();
}

// Every scene gets a fresh effect but the same frame: closing takes the editor's window away, and
// destroying a top-level window is slow under wine.
EditorPicture renderScene(const EditorScene& scene) {
  static EditorFrame frame{kEditorWidth, kEditorHeight};
  PluginHost host;
  if (!host.load(editorPictureOptions().module) || !host.createEffect() || !openEditor(host, frame)) {
    return {};
  }
  runScene(host, frame, scene.actions);
  EditorPicture picture = frame.editorPicture();
  closeEditor(host);
  return picture;
}

class EditorScenes : public ::testing::TestWithParam<EditorScene> {};

// The Linux build keeps its pictures; a Windows build must show exactly the same ones.
TEST_P(EditorScenes, LookTheSameInEveryBuild) {
  const EditorPictureOptions& options = editorPictureOptions();
  const EditorPicture picture = renderScene(GetParam());
  ASSERT_EQ(picture.width, kEditorWidth);
  ASSERT_EQ(picture.height, kEditorHeight);
  if (!options.writeReference.empty()) {
    ASSERT_TRUE(writePpm(referencePath(options.writeReference, GetParam().name), picture));
  }
  if (!options.reference.empty()) {
    EditorPicture expected;
    ASSERT_TRUE(readPpm(referencePath(options.reference, GetParam().name), expected))
        << "no reference picture in " << options.reference << ": run the Linux build's tests first";
    EXPECT_TRUE(samePicture(picture, expected)) << GetParam().name;
  }
}

std::string sceneTestName(const ::testing::TestParamInfo<EditorScene>& scene) {
  std::string name = scene.param.name;
  for (char& c : name) {
    c = c == '-' ? '_' : c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(ReferenceScenes, EditorScenes, ::testing::ValuesIn(referenceScenes()),
                         sceneTestName);

const EditorScene& sceneNamed(const std::string& name) {
  for (const EditorScene& scene : referenceScenes()) {
    if (scene.name == name) {
      return scene;
    }
  }
  return referenceScenes().front();
}

TEST(EditorWindow, ClosingTakesTheWindowAwayAndReopeningShowsTheSameState) {
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded);
  ASSERT_TRUE(hosted.open());
  runScene(hosted.host, hosted.frame, sceneNamed("panel").actions);
  const EditorPicture before = hosted.frame.editorPicture();
  closeEditor(hosted.host);
  EXPECT_EQ(hosted.frame.editorWindow(), nullptr);

  // The title was dismissed before closing and does not come back; a parameter change asks for the
  // scope, which the ticks show.
  ASSERT_TRUE(hosted.open());
  runScene(hosted.host, hosted.frame, {{SceneStep::kSet, 1, 5.0f}, {SceneStep::kTicks, 2}});
  EXPECT_TRUE(samePicture(hosted.frame.editorPicture(), before));
  closeEditor(hosted.host);
  closeEditor(hosted.host); // a second close releases nothing twice
  EXPECT_EQ(hosted.frame.editorWindow(), nullptr);
}

TEST(EditorWindow, TwoInstancesOpenAtOnceEachShowTheirOwnState) {
  HostedEditor first;
  HostedEditor second;
  ASSERT_TRUE(first.loaded && second.loaded);
  ASSERT_TRUE(first.open());
  ASSERT_TRUE(second.open());
  runScene(second.host, second.frame, sceneNamed("readout").actions);
  runScene(first.host, first.frame, sceneNamed("title").actions);
  const EditorPicture title = first.frame.editorPicture();
  const EditorPicture readout = second.frame.editorPicture();
  EXPECT_FALSE(samePicture(title, readout));

  // The class stays while the second window is open: closing the first leaves it working.
  closeEditor(first.host);
  second.frame.runTicks(2);
  EXPECT_TRUE(samePicture(second.frame.editorPicture(), readout));
  closeEditor(second.host);

  ASSERT_TRUE(first.open());
  first.frame.runTicks(2);
  EXPECT_TRUE(samePicture(first.frame.editorPicture(), title));
  closeEditor(first.host);
}

} // namespace
