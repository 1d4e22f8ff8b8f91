// The game's glTF models as the loader reads them: every committed model within its triangle
// budget, drones with spinning rotors, the soldier's skinned animations, and broken files
// refused with a reason instead of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/model_asset.h"
#include "app/model_cache.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {
namespace {

namespace fs = std::filesystem;

// Without DOVRA_CONTENT the path is relative, so the tests must then run from the folder that
// holds content.
std::string Content() {
  const char* c = std::getenv("DOVRA_CONTENT");
  return c ? c : "content";
}

// A file that cannot be opened gives an empty vector, not an error, so callers that need the data
// check its size.
std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The triangle budgets of docs/art.md (a low-end phone), by the start of the model's path.
const std::vector<std::pair<std::string, size_t>> kBudgets = {
    {"drones/drone", 2000},          {"drones/player_body", 1200},   {"drones/player_rotors", 400},
    {"characters/soldier", 1500},    {"vehicles/tank_", 800},        {"vehicles/car_hull", 1000},
    {"vehicles/car_", 300},          {"helicopters/", 800},          {"props/bunker", 800},
    {"props/house", 400},            {"props/tree_crown_far", 40},   {"props/", 400},
    {"projectiles/", 250},           {"weapons/", 500},
};

TEST(GameModels, EveryCommittedModelLoadsWithinItsTriangleBudget) {
  const fs::path dir = fs::path(Content()) / "models";
  size_t seen = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().extension() != ".glb") continue;
    const std::string rel = fs::relative(e.path(), dir).generic_string();
    SCOPED_TRACE(rel);
    std::string err;
    auto m = ModelAsset::Load(e.path().string(), &err);
    ASSERT_TRUE(m) << err;
    // The first entry whose text begins the path wins, so in kBudgets a longer prefix must stand
    // before a shorter one that covers it. With "vehicles/car_" ahead of "vehicles/car_hull", the
    // hull would be held to 300 triangles instead of 1000.
    auto budget = std::find_if(kBudgets.begin(), kBudgets.end(), [&](const auto& b) { return rel.rfind(b.first, 0) == 0; });
    // A model in a new folder fails here until kBudgets has an entry for it.
    ASSERT_NE(budget, kBudgets.end()) << "a model without a stated budget";
    EXPECT_GT(m->TriangleCount(), 0u);
    EXPECT_LE(m->TriangleCount(), budget->second);
    ++seen;
  }
  // Without this, a folder with no models in it would pass.
  EXPECT_GT(seen, 0u);
}

TEST(GameModels, DroneRotorsSpinAsTheirOwnNodesAndOnlyTheShellTakesTheGarageColour) {
  for (int i = 0; i < 6; ++i) {
    const std::string path = Content() + "/models/drones/drone" + std::to_string(i) + ".glb";
    SCOPED_TRACE(path);
    std::string err;
    auto m = ModelAsset::Load(path, &err);
    ASSERT_TRUE(m) << err;
    const int spin = m->FindAnimation("spin");
    ASSERT_GE(spin, 0);
    std::vector<glm::mat4> rest, later;
    // Two moments of the same clip, 0.05 s apart. Comparing the node matrices shows what moved in
    // between.
    m->Pose(spin, 0.0f, true, rest);
    m->Pose(spin, 0.05f, true, later);
    int rotors = 0;
    for (size_t n = 0; n < m->nodes.size(); ++n) {
      if (m->nodes[n].mesh < 0) continue;
      const bool rotor = m->nodes[n].name.rfind("Rotor", 0) == 0;
      rotors += rotor;
      // Column 0 is the node's x axis in model space, so it changes when the node turns but not
      // when it merely shifts. For an axis of length 1, a difference of 0.1 is a turn of about 6
      // degrees.
      const glm::vec3 blade = glm::vec3(later[n][0]) - glm::vec3(rest[n][0]);
      if (rotor) EXPECT_GT(glm::length(blade), 0.1f) << m->nodes[n].name << " does not turn";
      else EXPECT_LT(glm::length(blade), 1e-5f) << m->nodes[n].name << " moves";
      // Column 3 is the node's position. A rotor turning about some other point could swing its
      // hub up or down.
      EXPECT_NEAR(later[n][3].y, rest[n][3].y, 1e-5f) << "a rotor turns about its own hub";
    }
    EXPECT_GE(rotors, 3);
    // The garage's colour paints the shell; frame and rotors keep their own colours.
    size_t tinted = 0, own = 0;
    // Both kinds must occur: a drone with no tinted part would ignore the garage's colour, and one
    // with nothing else would be painted all over.
    for (const ModelMesh& mesh : m->meshes)
      for (const ModelPrimitive& p : mesh.primitives) (p.tinted ? tinted : own) += 1;
    EXPECT_GT(tinted, 0u);
    EXPECT_GT(own, 0u);
  }
  // A model without paint takes the renderer's colour everywhere (a tracer's red or yellow).
  std::string err;
  auto tracer = ModelAsset::Load(Content() + "/models/projectiles/tracer.glb", &err);
  ASSERT_TRUE(tracer) << err;
  for (const ModelMesh& mesh : tracer->meshes)
    for (const ModelPrimitive& p : mesh.primitives) EXPECT_TRUE(p.tinted);
}

TEST(GameModels, SoldierWalksFiresAndFallsOnItsSkeleton) {
  std::string err;
  auto m = ModelAsset::Load(Content() + "/models/characters/soldier.glb", &err);
  ASSERT_TRUE(m) << err;
  int meshNode = -1;
  // If several nodes have a mesh, the last one is used.
  for (size_t n = 0; n < m->nodes.size(); ++n)
    if (m->nodes[n].mesh >= 0) meshNode = static_cast<int>(n);
  ASSERT_GE(meshNode, 0);
  ASSERT_TRUE(m->meshes[static_cast<size_t>(m->nodes[static_cast<size_t>(meshNode)].mesh)].skinned);
  const ModelMesh& mesh = m->meshes[static_cast<size_t>(m->nodes[static_cast<size_t>(meshNode)].mesh)];

  // The vertices, skinned at a moment of a clip, in model space.
  auto pose = [&](const char* clip, float t) {
    // Pose fills one global matrix per node, JointMatrices turns those into matrices for this
    // mesh's skin, and SkinVertices applies them to one primitive at a time. The order matters, as
    // each step reads the result of the one before.
    std::vector<glm::mat4> globals, joints;
    const int a = m->FindAnimation(clip);
    EXPECT_GE(a, 0) << clip;
    // The dying clip is posed with false and the others with true. With false, a time past the
    // clip's end keeps the last pose, which the final check relies on.
    m->Pose(a, t, std::string(clip) != "die", globals);
    m->JointMatrices(meshNode, globals, joints);
    std::vector<ModelVertex> all, out;
    for (const ModelPrimitive& prim : mesh.primitives) {
      SkinVertices(prim, joints, out);
      // Primitives are appended in the same order for each pose, so an index means the same vertex
      // in two results and their positions can be compared.
      all.insert(all.end(), out.begin(), out.end());
    }
    float top = -1e9f;
    // The mesh node's own matrix is applied for the height alone; the returned vertices are left
    // as SkinVertices gave them.
    for (const ModelVertex& v : all) top = std::max(top, glm::vec3(globals[static_cast<size_t>(meshNode)] * glm::vec4(v.position, 1)).y);
    return std::make_pair(all, top);
  };
  const auto [rest, restTop] = pose("walk", 0.0f);
  EXPECT_NEAR(restTop, 1.0f, 0.2f) << "the head is 1.9 m above the feet, 0.9 m below the body's origin";
  EXPECT_NE(pose("walk", 0.25f).first[0].position, rest[0].position);
  EXPECT_NE(pose("fire", 0.1f).first.back().position, rest.back().position);
  // Dead, he lies on the ground and stays there.
  const float deadTop = pose("die", 5.0f).second;
  // Standing, the top is near 1.0, so it must drop below about -0.2. The feet are at about -0.9,
  // which leaves room for the thickness of a lying body.
  EXPECT_LT(deadTop, restTop - 1.2f);
  // Equal heights at 5 and 9 seconds show that the clip neither starts again nor drifts.
  EXPECT_FLOAT_EQ(deadTop, pose("die", 9.0f).second);
}

TEST(GameModels, TheBunkerWallsCarryTheirBlockPicture) {
  std::string err;
  auto m = ModelAsset::Load(Content() + "/models/props/bunker.glb", &err);
  ASSERT_TRUE(m) << err;
  ASSERT_EQ(m->images.size(), 1u);
  const ModelImage& img = m->images[0];
  // Four bytes per pixel with no padding between rows; the colour loop below steps through the
  // data on that basis.
  ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
  int textured = 0;
  for (const ModelMesh& mesh : m->meshes)
    for (const ModelPrimitive& p : mesh.primitives) {
      // An index into the model's images. Parts that do not use the picture are passed over, and
      // exactly one must use it.
      if (p.image != 0) continue;
      ++textured;
      float spread = 0.0f;  // box-projected: a metre of wall is one repeat
      // One unit of uv is one repeat of the picture, so a distance above 1 from the first vertex
      // means that the picture tiles across the walls and is not stretched over them once.
      for (const ModelVertex& v : p.vertices) spread = std::max(spread, glm::length(v.uv - p.vertices[0].uv));
      EXPECT_GT(spread, 1.0f);
    }
  EXPECT_EQ(textured, 1);
  // Blocks and their darker joints.
  uint8_t lo = 255, hi = 0;
  // Samples the red byte of each pixel. A picture of one flat colour would give a difference of 0.
  for (size_t i = 0; i < img.rgba.size(); i += 4) lo = std::min(lo, img.rgba[i]), hi = std::max(hi, img.rgba[i]);
  EXPECT_GT(hi - lo, 30);
}

// A glTF text with a 12-byte buffer (three floats) and an accessor over it.
std::string TinyGltf(int count, int byteOffset) {
  // The buffer is 36 bytes long: three positions of three 4-byte floats. A count of 3 at offset 0
  // uses it up exactly, so a larger count or a later start runs past the end.
  return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
    "buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
    "bufferViews":[{"buffer":0,"byteLength":36}],
    "accessors":[{"bufferView":0,"byteOffset":)" +
         std::to_string(byteOffset) + R"(,"componentType":5126,"count":)" + std::to_string(count) +
         R"(,"type":"VEC3","max":[1,1,0],"min":[0,0,0]}]})";
}

TEST(GameModels, BrokenFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> drone = Bytes(fs::path(Content()) / "models/drones/drone0.glb");
  // The cases below cut slices from this file, the shortest of them 12 bytes, so a missing model
  // has to stop the test here.
  ASSERT_GT(drone.size(), 100u);
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::string good = TinyGltf(3, 0);
  {
    std::string err;
    // The control case. It shows that the text itself loads, so the two accessor cases can fail
    // for no other reason than their changed numbers.
    auto m = ModelAsset::FromBytes(text(good), &err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->TriangleCount(), 1u);
  }
  // A count of 4 needs 4 * 12 = 48 of the 36 bytes, and an offset of 4 ends at 4 + 36 = 40. A
  // binary glTF states its total length in its 12-byte header, so even one missing byte can be
  // noticed. The last case is valid glTF with nothing to draw, which counts as a failure too.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a model", text("this is not a model")},
      {"header only", {drone.begin(), drone.begin() + 12}},
      {"cut in half", {drone.begin(), drone.begin() + static_cast<long>(drone.size() / 2)}},
      {"last byte missing", {drone.begin(), drone.end() - 1}},
      {"accessor past its buffer", text(TinyGltf(4, 0))},
      {"accessor shifted past its buffer", text(TinyGltf(3, 4))},
      {"no triangles", text(R"({"asset":{"version":"2.0"},"nodes":[{"name":"empty"}]})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    EXPECT_FALSE(ModelAsset::FromBytes(c.bytes, &err));
    // A refusal without a reason is also a test failure.
    EXPECT_FALSE(err.empty());
  }
}

TEST(GameModels, TheCacheReportsABadModelOnceAndKeepsGoodOnes) {
  const fs::path dir = fs::temp_directory_path() / ("dovra_model_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir / "models");
  const std::vector<uint8_t> drone = Bytes(fs::path(Content()) / "models/drones/drone0.glb");
  // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
  // before the cache reads it.
  std::ofstream(dir / "models/good.glb", std::ios::binary).write(reinterpret_cast<const char*>(drone.data()), static_cast<long>(drone.size()));
  std::ofstream(dir / "models/cut.glb", std::ios::binary).write(reinterpret_cast<const char*>(drone.data()), static_cast<long>(drone.size() / 3));
  AssetCache assets(dir.string());
  Logger log;
  log.SetConsoleEnabled(false);
  std::vector<std::string> errors;
  log.AddSink([&](LogLevel level, const std::string& line) {
    // Keeps error lines only, so messages of other levels do not upset the counts below.
    if (level == LogLevel::Error) errors.push_back(line);
  });
  ModelCache cache(assets, log);
  EXPECT_TRUE(cache.Get("models/good.glb"));
  EXPECT_TRUE(errors.empty());
  // Nine requests for three bad paths must give three errors. The cache has to remember a failure
  // as well as a success, or a broken model would be reported again each time it is asked for.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(cache.Get("models/cut.glb"));
    EXPECT_FALSE(cache.Get("models/absent.glb"));
    // A path that leads out of the content folder. It fails like the others, with an empty result
    // and one line in the log.
    EXPECT_FALSE(cache.Get("../outside.glb"));
  }
  // The errors stand in the order of the first requests, which the indexes below depend on. Fatal,
  // because those indexes would otherwise read past the end.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("models/cut.glb cannot be drawn ("), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("models/absent.glb cannot be drawn (not found)"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("../outside.glb cannot be drawn"), std::string::npos) << errors[2];
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dovra::app
