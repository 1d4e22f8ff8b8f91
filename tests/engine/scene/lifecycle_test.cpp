/*
 * Checks which lifecycle calls components receive and in what order. Recorder appends "label:Step"
 * to the global gCalls, and Take empties that list while returning it, so an assertion sees the
 * calls made since the previous Take. Def clears the list and registers Recorder for the JSON
 * fixture. Frame drives the steps after creation, and deferred destruction takes effect in it as
 * well.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

std::vector<std::string> gCalls;
// Read while a Recorder is being constructed. AddComponent on an active object runs Awake before
// it returns, so a label assigned afterwards would miss the first entries.
std::string gNextLabel = "r";

// Records every lifecycle step it receives as "name:Step".
struct Recorder : Component {
  std::string label = gNextLabel;
  bool spawnChildInUpdate = false;
  void Awake() override { gCalls.push_back(label + ":Awake"); }
  void OnEnable() override { gCalls.push_back(label + ":OnEnable"); }
  void Start() override { gCalls.push_back(label + ":Start"); }
  void FixedUpdate() override { gCalls.push_back(label + ":FixedUpdate"); }
  void Update() override {
    gCalls.push_back(label + ":Update");
    if (spawnChildInUpdate) {
      // Cleared first so that a single child is made; otherwise each later Update would add
      // another.
      spawnChildInUpdate = false;
      gNextLabel = "late";
      rt().CreateObject("late")->AddComponent<Recorder>();
      gNextLabel = "r";
    }
  }
  void LateUpdate() override { gCalls.push_back(label + ":LateUpdate"); }
  void OnGUI() override { gCalls.push_back(label + ":OnGUI"); }
  void OnDisable() override { gCalls.push_back(label + ":OnDisable"); }
  void OnDestroy() override { gCalls.push_back(label + ":OnDestroy"); }
};

RuntimeDef Def() {
  // The list is global and outlives a test, so leftovers from an earlier one would show up in the
  // next.
  gCalls.clear();
  RuntimeDef d;
  d.registerTypes = [](TypeRegistry& reg) { reg.Add<Recorder>("Recorder").Field("label", &Recorder::label); };
  return d;
}

std::vector<std::string> Take() { return std::exchange(gCalls, {}); }

TEST(Lifecycle, CreationRunsAwakeThenEnablePerComponentAndStartNextFrameAfterAllCreation) {
  Runtime rt(Def());
  gCalls.clear();
  auto defs = Json::parse(R"([
    {"name": "A", "components": [{"type": "Recorder", "fields": {"label": "a1"}},
                                  {"type": "Recorder", "fields": {"label": "a2"}}]},
    {"name": "B", "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "b"}}]}
  ])");
  rt.InstantiateDefs(defs, "fixture");
  // Each component finishes Awake and OnEnable before the next one wakes. The disabled "b" gets
  // Awake alone, and so is absent from the frame below.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1:Awake", "a1:OnEnable", "a2:Awake", "a2:OnEnable", "b:Awake"}));
  rt.Frame(0.02);  // exactly one fixed step
  // A step runs for all enabled components before the next step begins: both Starts, then both
  // FixedUpdates, and so on.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1:Start", "a2:Start", "a1:FixedUpdate", "a2:FixedUpdate",
                                              "a1:Update", "a2:Update", "a1:LateUpdate", "a2:LateUpdate",
                                              "a1:OnGUI", "a2:OnGUI"}));
}

TEST(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutRepeatingAwakeOrStart) {
  Runtime rt(Def());
  auto* o = rt.CreateObject("o");
  o->AddComponent<Recorder>();
  rt.Frame(0.02);
  // Drops Awake, OnEnable and the first frame's Start, so a repeat of any of them would show in
  // the list below.
  Take();
  o->SetActive(false);
  o->SetActive(true);
  rt.Frame(0.02);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:OnDisable", "r:OnEnable", "r:FixedUpdate", "r:Update",
                                              "r:LateUpdate", "r:OnGUI"}));
}

TEST(Lifecycle, InactiveParentKeepsChildAsleepUntilActivated) {
  Runtime rt(Def());
  auto* parent = rt.CreateObject("p");
  // Must come before the component is added; under an active parent it would wake at once.
  parent->SetActive(false);
  auto* child = rt.CreateObject("c", &parent->transform());
  child->AddComponent<Recorder>();
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  Runtime rt(Def());
  auto* o = rt.CreateObject("o");
  o->AddComponent<Recorder>()->spawnChildInUpdate = true;
  rt.Frame(0.01);
  auto calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "late:Update"), 0);
  // The newcomer wakes within the frame that created it, but its Start and Update wait for the
  // next one.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "late:Awake"), calls.end());
  rt.Frame(0.01);
  calls = Take();
  ASSERT_GE(calls.size(), 2u);
  // Start of the newcomer precedes the other steps of the frame, including those of the older
  // component.
  EXPECT_EQ(calls[0], "late:Start");
}

TEST(Lifecycle, DestructionIsDeferredAndReferencesReadEmptyAfterwards) {
  Runtime rt(Def());
  auto* o = rt.CreateObject("o");
  Ref<Recorder> r = o->AddComponent<Recorder>();
  Ref<GameObject> ro = o;
  rt.Frame(0.01);
  Take();
  rt.Destroy(o);
  EXPECT_TRUE(ro);  // still there until the end of the frame
  rt.Frame(0.01);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(r);
  auto calls = Take();
  EXPECT_EQ(calls.back(), "r:OnDestroy");
  // OnDisable comes directly before OnDestroy. Indexing from the end skips the ordinary steps the
  // frame recorded first.
  EXPECT_EQ(calls[calls.size() - 2], "r:OnDisable");
}

TEST(Lifecycle, DelayedDestroyWaitsScaledTime) {
  Runtime rt(Def());
  Ref<GameObject> o = rt.CreateObject("o");
  rt.Destroy(o.get(), 0.5);
  for (int i = 0; i < 20; ++i) rt.Frame(0.02);  // 0.4 s
  EXPECT_TRUE(o);
  // Six more frames bring the total to 0.52 s, past the 0.5 s delay.
  for (int i = 0; i < 6; ++i) rt.Frame(0.02);
  EXPECT_FALSE(o);
}

}  // namespace
}  // namespace dovra
