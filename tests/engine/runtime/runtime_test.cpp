/*
 * Drives a Runtime through its public calls: statics kept per runtime, scene files loaded at once
 * or on the next frame, errors for bad files, and templates with overrides and references. Counter
 * is the component the JSON fixtures name, and Def registers its fields, property, operation and
 * static under those names. Content writes the fixtures to a temporary folder whose path goes to
 * Def. It is declared before the Runtime, so the folder outlasts it. Results are read back with
 * Find and GetComponent, or through Ref handles, which read empty once their object is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"

namespace dovra {
namespace {

struct Counter : Component {
  // The runtime holds this block and hands it out through GetStatics. C++ statics would carry the
  // count from one Runtime to the next within the process.
  struct Statics {
    int launches = 0;
    Ref<Counter> Instance;
  };
  int value = 0;
  bool survive = false;
  Ref<GameObject> other;
  std::vector<int> list;
  // Reads survive, so the scene test depends on fields from JSON being set before Awake runs. Set
  // later, they would leave "Keeper" unprotected when the scene changes.
  void Awake() override {
    if (survive) rt().DontDestroyOnLoad(&gameObject());
    rt().GetStatics<Statics>().launches++;
  }
  void Add(int n) { value += n; }
  // Has a getter and no setter, which is what makes a scene file that assigns "doubled" an error.
  int doubled() const { return value * 2; }
};

// The strings registered here are the names used in the JSON fixtures, both as field keys and in
// calls such as "Counter.Add", so renaming one means changing the fixtures too.
RuntimeDef Def(const std::string& content = "") {
  RuntimeDef d;
  d.contentDir = content;
  d.registerTypes = [](TypeRegistry& reg) {
    reg.Add<Counter>("Counter")
        .Field("value", &Counter::value)
        .Field("survive", &Counter::survive)
        .Field("other", &Counter::other)
        .Field("list", &Counter::list)
        .Property("doubled", &Counter::doubled)
        .Op("Add", &Counter::Add)
        .Static("launches", &Counter::Statics::launches);
  };
  return d;
}

// A temporary content folder with scene files.
struct Content {
  // The test's name keeps folders of different tests apart even when the seed is the same.
  // current_test_info() is null outside a running test, so a Content must be created inside a test
  // body.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("dovra-rt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Content() { std::filesystem::create_directories(dir / "scenes"); }
  // Tests that build a Content repeatedly get the same path each time, so this removal is what
  // gives the next one an empty folder.
  ~Content() { std::filesystem::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Runtime reads it.
    std::ofstream(dir / rel) << text;
  }
};

TEST(Runtime, StaticsStartAtZeroInEveryRuntime) {
  {
    // The inner scope ends the first Runtime after it counted one launch. The second must still
    // read 0, not 1.
    Runtime rt(Def());
    rt.CreateObject("a")->AddComponent<Counter>();
    EXPECT_EQ(rt.GetStatics<Counter::Statics>().launches, 1);
  }
  Runtime rt(Def());
  EXPECT_EQ(rt.GetStatics<Counter::Statics>().launches, 0);
}

TEST(Runtime, SceneLoadReplacesTheSceneAndKeepsSurvivingObjects) {
  Content c;
  c.Write("scenes/One.json", R"({"scene": "One", "objects": [
    {"name": "Keeper", "components": [{"type": "Counter", "fields": {"survive": true}}]},
    {"name": "Local", "components": [{"type": "Counter"}]}]})");
  c.Write("scenes/Two.json", R"({"scene": "Two", "objects": [{"name": "Fresh"}]})");
  Runtime rt(Def(c.dir.string()));
  ASSERT_TRUE(rt.LoadSceneFile("scenes/One.json"));
  Ref<GameObject> keeper = rt.Find("Keeper"), local = rt.Find("Local");
  // Takes the bare scene name, where LoadSceneFile takes a path. The switch waits for the next
  // Frame, so until then "One" is active and isDone is false.
  auto op = rt.LoadSceneAsync("Two");
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(rt.activeSceneName(), "One");
  rt.Frame(0.02);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(rt.activeSceneName(), "Two");
  // This handle was taken in the first scene, so it proves that the very same object survived.
  // "Local" did not ask to survive and its handle reads empty.
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  EXPECT_TRUE(rt.Find("Fresh"));
  EXPECT_TRUE(rt.Find("Keeper"));
}

TEST(Runtime, UnknownSceneNameIsAnErrorAndLoadsNothing) {
  Content c;
  Runtime rt(Def(c.dir.string()));
  std::vector<std::string> errors;
  rt.log().AddSink([&](LogLevel l, const std::string& t) {
    if (l == LogLevel::Error) errors.push_back(t);
  });
  EXPECT_EQ(rt.LoadSceneAsync("Nowhere"), nullptr);
  // An assertion that ends the test, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

struct BadFile {
  const char* text;
  // Text the logged error must contain, so that the message leads to the faulty key, type or file.
  const char* mustMention;
};

TEST(Runtime, BadSceneFilesNameTheFileAndKeyAndKeepTheRunningScene) {
  // Each text has one flaw. The last is not valid JSON at all, so there is no key to name and the
  // file name alone is expected.
  const BadFile cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"nope": 1}}]}]})", "Counter.nope"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"value": "x"}}]}]})", "Counter.value"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"doubled": 4}}]}]})", "doubled is read-only"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"other": {"ref": "Missing"}}}]}]})", "Missing"},
      {R"({"objects": [{"name": "A", "colour": 3}]})", "unknown key \"colour\""},
      {R"({"objects": [{"template": "templates/none.json"}]})", "templates/none.json"},
      {R"({"objects": [{"name": "B", "components": [{"type": "Button", "fields": {"onClick": [{"target": {"ref": "B"}, "call": "Counter.Nope"}]}}]}]})", "Counter.Nope"},
      {R"([1, 2)", "Bad.json"},
  };
  // A fresh folder and Runtime per case keep one case's objects and log sinks from affecting the
  // next.
  for (const BadFile& bf : cases) {
    Content c;
    c.Write("scenes/Good.json", R"({"objects": [{"name": "Kept"}]})");
    c.Write("scenes/Bad.json", bf.text);
    Runtime rt(Def(c.dir.string()));
    ASSERT_TRUE(rt.LoadSceneFile("scenes/Good.json"));
    std::string error;
    rt.log().AddSink([&](LogLevel l, const std::string& t) {
      // Keeps the latest error, so one single message has to name both the flaw and the file.
      if (l == LogLevel::Error) error = t;
    });
    EXPECT_FALSE(rt.LoadSceneFile("scenes/Bad.json")) << bf.text;
    EXPECT_NE(error.find(bf.mustMention), std::string::npos) << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    // A load that fails must leave the objects of the scene before it in place.
    EXPECT_TRUE(rt.Find("Kept")) << bf.text;
  }
}

TEST(Runtime, PlacedTemplatesTakeOverridesAndResolveReferencesFromTheirRoot) {
  Content c;
  c.Write("templates/pair.json", R"({"name": "Pair", "components": [{"type": "Counter", "fields": {"other": {"ref": "Child"}}}],
    "children": [{"name": "Child", "position": [0, 1, 0]}]})");
  c.Write("scenes/S.json", R"({"objects": [
    {"template": "templates/pair.json", "name": "P1", "position": [5, 0, 0], "set": {"Counter.value": 7}},
    {"name": "Caller", "components": [{"type": "Button", "fields": {"onClick": [
       {"target": {"ref": "P1"}, "call": "Counter.Add", "arg": 3},
       {"target": {"ref": "P1/Child"}, "call": "GameObject.SetActive", "arg": false}]}}]}]})");
  Runtime rt(Def(c.dir.string()));
  ASSERT_TRUE(rt.LoadSceneFile("scenes/S.json"));
  // The "set" entry gives value 7. The template's reference "Child" is resolved from the placed
  // root, so it leads to "P1/Child" although the root was renamed from "Pair". The child's local x
  // is 0, which puts it at world x = 5.
  auto* counter = rt.Find("P1")->GetComponent<Counter>();
  EXPECT_EQ(counter->value, 7);
  ASSERT_TRUE(counter->other);
  EXPECT_EQ(counter->other->Path(), "P1/Child");
  EXPECT_FLOAT_EQ(counter->other->transform().position().x, 5.0f);
  // One click runs both onClick entries: Add(3) takes the value from 7 to 10, and SetActive(false)
  // turns the child off.
  rt.Find("Caller")->GetComponent<Button>()->Click();
  EXPECT_EQ(counter->value, 10);
  EXPECT_FALSE(counter->other->activeSelf());
}

TEST(Runtime, InstantiatedTemplateIsKilledWithItsReferences) {
  Content c;
  c.Write("templates/t.json", R"({"name": "T", "components": [{"type": "Counter", "fields": {"list": [1, 2]}}]})");
  Runtime rt(Def(c.dir.string()));
  // Quat takes w first, so (1, 0, 0, 0) is no rotation.
  GameObject* g = rt.Instantiate(rt.assets().Template("templates/t.json"), {1, 2, 3}, Quat(1, 0, 0, 0));
  ASSERT_TRUE(g);
  Ref<Counter> ref = g->GetComponent<Counter>();
  EXPECT_EQ(ref->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(g->transform().position(), Vec3(1, 2, 3));
  rt.Destroy(g);
  // Destroy is carried out during the frame. After this line g dangles, and just the Ref may be
  // asked.
  rt.Frame(0.02);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace dovra
