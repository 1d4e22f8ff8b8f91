#include "engine/io/scene_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

namespace fs = std::filesystem;

// A content folder of its own, with a file outside it next door.
class SceneBuilderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("dovra-builder-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Write("content/templates/text.json", R"("the secret text of a file that is not an object")");
    Write("content/templates/ok.json", R"({"name": "Ok"})");
    Write("outside.json", R"({"name": "Outside"})");
    RuntimeDef def;
    def.contentDir = (root / "content").string();
    rt = std::make_unique<Runtime>(std::move(def));
    rt->log().SetConsoleEnabled(false);
    rt->log().AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors += line + "\n";
    });
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  // Each load its own file: the content cache keeps a file once read.
  bool Load(const std::string& objects) {
    const std::string rel = "scenes/s" + std::to_string(++loads) + ".json";
    Write("content/" + rel, R"({"scene": "S", "objects": )" + objects + "}");
    errors.clear();
    return rt->LoadSceneFile(rel);
  }

  fs::path root;
  std::unique_ptr<Runtime> rt;
  std::string errors;
  int loads = 0;
};

TEST_F(SceneBuilderFiles, AFileThatIsNotAnObjectIsNamedByItsKindNotItsText) {
  EXPECT_FALSE(Load(R"([{"template": "templates/text.json"}])"));
  EXPECT_NE(errors.find("templates/text.json"), std::string::npos) << errors;
  EXPECT_NE(errors.find("expects an object entry, got a text"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("secret"), std::string::npos) << errors;
}

TEST_F(SceneBuilderFiles, PathsInFilesStayInsideTheContentFolder) {
  const std::string outside = (root / "outside.json").string();
  for (const std::string& objects : std::vector<std::string>{
           R"([{"template": "../outside.json"}])", R"([{"template": "templates/../../outside.json"}])",
        R"([{"template": ")" + outside + R"("}])",
        R"([{"name": "A", "components": [{"type": "AudioSource", "fields": {"clip": {"clip": "/etc/passwd"}}}]}])"}) {
    SCOPED_TRACE(objects);
    EXPECT_FALSE(Load(objects));
    EXPECT_NE(errors.find("not a content path"), std::string::npos) << errors;
    EXPECT_EQ(rt->Find("Outside"), nullptr);
  }
  EXPECT_TRUE(Load(R"([{"template": "templates/ok.json"}])")) << errors;
  EXPECT_NE(rt->Find("Ok"), nullptr);
}

TEST_F(SceneBuilderFiles, ADeepSceneFileIsRefusedWhileItIsRead) {
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += R"({"name": "n", "children": [)";
  EXPECT_FALSE(Load("[" + deep + "]"));
  EXPECT_NE(errors.find("nests deeper than 256 levels"), std::string::npos) << errors.substr(0, 300);
  EXPECT_LT(errors.size(), 400u);
}

}  // namespace
}  // namespace dovra
