/*
 * Checks which paths the asset cache accepts and how it answers for the others. The tests that use
 * the disk build a Folder, a temporary tree with one template inside the content folder and one
 * JSON file beside it, and point a cache at the content folder. Template, Audio and Video refuse
 * paths that lead out of it, while TemplateAnyPath takes them.
 */
#include "engine/assets/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace dovra {
namespace {

namespace fs = std::filesystem;

// The process id and the test's name keep parallel runs apart, so a Folder must be made while a
// test is running. root has to stay declared before content, which is built from it.
struct Folder {
  fs::path root = fs::temp_directory_path() / ("dovra-assets-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path content = root / "content";
  Folder() {
    fs::create_directories(content / "templates");
    std::ofstream(content / "templates" / "a.json") << R"({"name": "A"})";
    std::ofstream(root / "outside.json") << R"({"name": "Outside"})";
  }
  ~Folder() { fs::remove_all(root); }
};

TEST(AssetCache, ContentPathsAreRelativeAndStayInsideTheContentFolder) {
  // Dots are resolved before judging: "a/./../../b" enters a, returns to the content folder and
  // then climbs one above it, so it is refused.
  const std::pair<const char*, bool> cases[] = {
      {"templates/a.json", true},   {"./templates/a.json", true}, {"templates/../templates/a.json", true},
      {"../outside.json", false},   {"templates/../../outside.json", false}, {"/etc/passwd", false},
      {"", false},                  {"a/./../../b", false},
  };
  for (auto& [path, inside] : cases) EXPECT_EQ(AssetCache::IsContentPath(path), inside) << path;
}

TEST(AssetCache, PathsOutsideTheContentFolderAreRefusedByEveryLoader) {
  Folder f;
  AssetCache assets(f.content.string());
  EXPECT_EQ(assets.Template("templates/a.json").def->at("name"), "A");
  // Both name a file that exists, so a refusal cannot come from a missing file.
  const std::string outside[] = {"../outside.json", (f.root / "outside.json").string()};
  for (const std::string& path : outside) {
    EXPECT_FALSE(assets.Exists(path)) << path;
    EXPECT_EQ(assets.FullPath(path), "") << path;
    // The plus turns the lambdas into plain function pointers, which gives the list a single
    // element type.
    for (auto load : {+[](AssetCache& a, const std::string& p) { a.Template(p); },
                      +[](AssetCache& a, const std::string& p) { a.Audio(p); },
                      +[](AssetCache& a, const std::string& p) { a.Video(p); }}) {
      try {
        load(assets, path);
        ADD_FAILURE() << path << " was loaded";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not a content path"), std::string::npos) << e.what();
      }
    }
  }
  // Fixtures named by a scenario or the command line may be anywhere.
  EXPECT_EQ(assets.TemplateAnyPath((f.root / "outside.json").string()).def->at("name"), "Outside");
  EXPECT_EQ(assets.TemplateAnyPath("../outside.json").def->at("name"), "Outside");
}

TEST(AssetCache, ExistsAnswersFalseForNamesTheSystemRefuses) {
  Folder f;
  AssetCache assets(f.content.string());
  // Names of 300 characters and paths of 5000 pass the usual Linux limits of 255 and 4096. The
  // system then reports an error other than "not found", which must become false and not an
  // exception.
  EXPECT_FALSE(assets.Exists(std::string(300, 'p') + ".png"));
  EXPECT_FALSE(assets.Exists("templates/" + std::string(5000, 'p')));
  EXPECT_FALSE(assets.Exists("templates"));
  EXPECT_TRUE(assets.Exists("templates/a.json"));
  EXPECT_THROW(assets.Template(std::string(300, 'p') + ".json"), std::runtime_error);
}

}  // namespace
}  // namespace dovra
