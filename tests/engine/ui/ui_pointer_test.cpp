/*
 * Sends pointer events through a whole Runtime and checks which UI object receives them. Scenes
 * are built from JSON, a press is pushed into Input, and the next frame lets the UI find the
 * topmost target and deliver the event to it or to an ancestor with a handler. Recorder components
 * append what they get to one global list, which a test takes and compares as text. Drawing order,
 * buttons, a slider and screen insets are checked in the same way, because they rest on the same
 * layout and sorting.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace dovra {
namespace {

// Global because the runtime creates the recorders from JSON, which leaves a test no chance to
// hand each of them a list. The order across all recorders is kept too.
std::vector<std::string> gEvents;

// Records the pointer events it receives as "label:kind" (drags with their delta).
struct PointerRecorder : Component, PointerHandler {
  std::string label;
  // Only x is recorded, cut to a whole number; the tests place their targets side by side, so x
  // tells the presses apart.
  void OnPointerDown(const PointerEventData& e) override {
    gEvents.push_back(label + ":down@" + std::to_string(static_cast<int>(e.position.x)));
  }
  void OnDrag(const PointerEventData& e) override {
    gEvents.push_back(label + ":drag" + std::to_string(static_cast<int>(e.delta.x)) + "," +
                      std::to_string(static_cast<int>(e.delta.y)));
  }
  void OnPointerUp(const PointerEventData&) override { gEvents.push_back(label + ":up"); }
  void OnPointerClick(const PointerEventData&) override { gEvents.push_back(label + ":click"); }
};

// Counts its calls; a button's onClick calls it.
struct ClickCounter : Component {
  int clicks = 0;
  // Registered as the operation "Count", which is how a button's onClick in the JSON can name it.
  void Count() { ++clicks; }
};

class UiPointer : public ::testing::Test {
 protected:
  // Clears what an earlier test may have left in the global list.
  UiPointer() : rt_(Def()) { gEvents.clear(); }

  // The runtime can create a component from JSON only by a registered name, so both test types and
  // the fields the scenes set are registered before any scene is loaded.
  static RuntimeDef Def() {
    RuntimeDef d;
    d.registerTypes = [](TypeRegistry& reg) {
      reg.Add<PointerRecorder>("PointerRecorder").Field("label", &PointerRecorder::label);
      reg.Add<ClickCounter>("ClickCounter").Field("clicks", &ClickCounter::clicks).Op("Count", &ClickCounter::Count);
    };
    return d;
  }

  // A box of the 1280x720 canvas: bottom-left corner (x, y), size (w, h), in reference pixels.
  static Json Box(float x, float y, float w, float h) {
    // With both anchors on the parent's bottom-left corner the offsets are plain coordinates:
    // Box(200, 0, 400, 400) spans x from 200 to 600. In a child object they count from the
    // parent's corner.
    return {{"type", "RectTransform"},
            {"fields",
             {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"offsetMin", {x, y}}, {"offsetMax", {x + w, y + h}}}}};
  }
  static Json Img() { return {{"type", "Image"}}; }
  static Json Rec(const std::string& label) {
    return {{"type", "PointerRecorder"}, {"fields", {{"label", label}}}};
  }

  void Load(const std::string& objects) {
    rt_.InstantiateDefs(Json::parse(objects), "fixture");
    rt_.Frame(1.0 / 60);
  }
  // Pushes the events, then runs the frame that delivers them.
  void Pointer(PointerPhase phase, float x, float y, int id = 0) {
    // `id` tells fingers apart; a test that uses only one pointer leaves it at 0.
    rt_.Get<Input>().PushPointer(id, phase, x, y);
    rt_.Frame(1.0 / 60);
  }
  // Empties the list as it returns it, so a second Take in the same test sees only the events
  // since the first.
  std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
  GameObject& Find(const std::string& path) {
    GameObject* o = rt_.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  Runtime rt_;
};

using Events = std::vector<std::string>;

TEST_F(UiPointer, TopmostTargetTakesThePressAndHigherSortingOrderCanvasIsOnTop) {
  Json scene = Json::array();
  // Front comes first in the list but has sorting order 5, while Back keeps the default. Top spans
  // x 0 to 100, Low 0 to 400 and High 200 to 600, so each press below tests one rule.
  scene.push_back({{"name", "Front"},
                   {"components", {{{"type", "Canvas"}, {"fields", {{"sortingOrder", 5}}}}}},
                   {"children", {{{"name", "Top"}, {"components", {Box(0, 0, 100, 100), Img(), Rec("top")}}}}}});
  scene.push_back({{"name", "Back"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children",
                    {{{"name", "Low"}, {"components", {Box(0, 0, 400, 400), Img(), Rec("low")}}},
                     {{"name", "High"}, {"components", {Box(200, 0, 400, 400), Img(), Rec("high")}}}}}});
  Load(scene.dump());

  Pointer(PointerPhase::Down, 250, 50);  // Low and High overlap: the later sibling wins
  Pointer(PointerPhase::Up, 250, 50);
  Pointer(PointerPhase::Down, 50, 50);   // under Top, on a canvas sorted above though earlier in the list
  Pointer(PointerPhase::Up, 50, 50);
  Pointer(PointerPhase::Down, 150, 50);  // only Low
  Pointer(PointerPhase::Up, 150, 50);
  EXPECT_EQ(Take(), (Events{"high:down@250", "high:up", "high:click", "top:down@50", "top:up", "top:click",
                            "low:down@150", "low:up", "low:click"}));
}

// A panel with its own sorting canvas covers a tree sorted above the tree it sits in: it is
// painted after it and takes the press; its children come with it and lay out inside it.
TEST_F(UiPointer, ANestedCanvasThatOverridesSortingIsOnTopOfHigherTrees) {
  // overrideSorting lifts the panel out of its parent's order and gives it a place of its own at
  // 25, above the 20 of the other tree.
  Json panelCanvas = {{"type", "Canvas"}, {"fields", {{"overrideSorting", true}, {"sortingOrder", 25}}}};
  Json scene = Json::array();
  scene.push_back({{"name", "Main"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children",
                    {{{"name", "Hud"}, {"components", {Box(0, 0, 400, 400), Img(), Rec("hud")}}},
                     {{"name", "Panel"},
                      {"components", {Box(100, 0, 300, 300), Img(), panelCanvas, Rec("panel")}},
                      {"children", {{{"name", "Label"}, {"components", {Box(10, 10, 50, 50), {{"type", "Text"}}}}}}}},
                     {{"name", "Later"}, {"components", {Box(0, 0, 50, 50), Img()}}}}}});
  scene.push_back({{"name", "Hints"},
                   {"components", {{{"type", "Canvas"}, {"fields", {{"sortingOrder", 20}}}}}},
                   {"children", {{{"name", "Hint"}, {"components", {Box(150, 0, 100, 100), Img(), Rec("hint")}}}}}});
  Load(scene.dump());

  std::vector<std::string> order;
  std::vector<int> sorting;
  // Reads the list in painting order, where later items cover earlier ones.
  for (const UiDrawItem& d : rt_.Get<UiSystem>().DrawList()) {
    order.push_back(d.object->name);
    sorting.push_back(d.sortingOrder);
  }
  // Later is painted before Panel although it follows it as a sibling, because Panel has moved to
  // order 25. Label has no canvas of its own and takes the panel's 25.
  EXPECT_EQ(order, (std::vector<std::string>{"Hud", "Later", "Hint", "Panel", "Label"}));
  EXPECT_EQ(sorting, (std::vector<int>{0, 0, 20, 25, 25}));
  // The label's own corner (10, 10) is added to the panel's (100, 0).
  EXPECT_EQ(rt_.Get<UiSystem>().ScreenRect(Find("Main/Panel/Label")).min, Vec2(110, 10));

  Pointer(PointerPhase::Down, 160, 50);  // Hint (20) lies over the main tree (0), the panel (25) over both
  Pointer(PointerPhase::Up, 160, 50);
  // With the panel inactive the same point must fall through to Hint, which spans x 150 to 250,
  // and not to Hud beneath it.
  Find("Main/Panel").SetActive(false);
  Pointer(PointerPhase::Down, 160, 50);
  Pointer(PointerPhase::Up, 160, 50);
  EXPECT_EQ(Take(), (Events{"panel:down@160", "panel:up", "panel:click", "hint:down@160", "hint:up", "hint:click"}));
}

// Switching a tree's Canvas component off hides the tree, its sorting panels included.
TEST_F(UiPointer, ATreeWhoseCanvasIsDisabledIsNotDrawn) {
  Json panelCanvas = {{"type", "Canvas"}, {"fields", {{"overrideSorting", true}, {"sortingOrder", 25}}}};
  Json scene = Json::array();
  scene.push_back({{"name", "Main"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children",
                    {{{"name", "Hud"}, {"components", {Box(0, 0, 400, 400), Img()}}},
                     {{"name", "Panel"}, {"components", {Box(100, 0, 300, 300), Img(), panelCanvas}}}}}});
  scene.push_back({{"name", "Hints"},
                   {"components", {{{"type", "Canvas"}, {"fields", {{"sortingOrder", 20}}}}}},
                   {"children", {{{"name", "Hint"}, {"components", {Box(150, 0, 100, 100), Img()}}}}}});
  Load(scene.dump());
  // Asks for the list anew on each call. No frame runs between switching the canvas and reading,
  // so the change must show at once.
  auto drawn = [&] {
    std::vector<std::string> names;
    for (const UiDrawItem& d : rt_.Get<UiSystem>().DrawList()) names.push_back(d.object->name);
    return names;
  };
  Canvas* main = Find("Main").GetComponent<Canvas>();
  main->SetEnabled(false);
  // Panel's own Canvas is still enabled and sorts separately, yet it must vanish with the root
  // canvas above it.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Hint"}));
  main->SetEnabled(true);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Hud", "Hint", "Panel"}));
}

TEST_F(UiPointer, PressOnAChildImageGoesToTheNearestAncestorWithAHandler) {
  // The panel fills the canvas but has only a handler, while the icon, from 10 to 60, has only an
  // image. A hit needs the image, and delivery then climbs to the handler.
  Load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]}},
          {"type": "PointerRecorder", "fields": {"label": "panel"}}],
       "children": [{"name": "Icon", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [10, 10], "offsetMax": [60, 60]}},
          {"type": "Image"}]}]}]}])");
  Pointer(PointerPhase::Down, 20, 20);
  // The press belongs to the object that handles it, not to the icon that was hit.
  EXPECT_EQ(rt_.Get<UiSystem>().PressedBy(0), &Find("Canvas/Panel"));
  Pointer(PointerPhase::Up, 20, 20);
  // The panel has no image of its own: a press beside the icon hits nothing.
  Pointer(PointerPhase::Down, 600, 600);
  Pointer(PointerPhase::Up, 600, 600);
  EXPECT_EQ(Take(), (Events{"panel:down@20", "panel:up", "panel:click"}));
}

TEST_F(UiPointer, DragsAndTheUpGoToThePressedObjectWithPixelDeltas) {
  Json scene = {{{"name", "C"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "A"}, {"components", {Box(0, 0, 100, 100), Img(), Rec("a")}}},
                   {{"name", "B"}, {"components", {Box(500, 0, 100, 100), Img(), Rec("b")}}}}}}};
  Load(scene.dump());
  auto& input = rt_.Get<Input>();
  // Both events wait in the queue for the same frame and must be delivered in the order they were
  // pushed.
  input.PushPointer(0, PointerPhase::Down, 50, 50);
  input.PushPointer(0, PointerPhase::Drag, 60, 45);
  rt_.Frame(1.0 / 60);
  // Deltas count from the previous event, not from the press: 550 - 60 = 490 and 50 - 45 = 5.
  Pointer(PointerPhase::Drag, 550, 50);  // over B now
  Pointer(PointerPhase::Up, 550, 50);
  // The up lands on B, so A gets no click and B gets nothing at all.
  EXPECT_EQ(Take(), (Events{"a:down@50", "a:drag10,-5", "a:drag490,5", "a:up"}));
}

TEST_F(UiPointer, FingersAreRoutedIndependently) {
  Json scene = {{{"name", "C"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "A"}, {"components", {Box(0, 0, 100, 100), Img(), Rec("a")}}},
                   {{"name", "B"}, {"components", {Box(500, 0, 100, 100), Img(), Rec("b")}}}}}}};
  Load(scene.dump());
  // The last argument is the finger; each keeps its own pressed object.
  Pointer(PointerPhase::Down, 50, 50, 1);
  Pointer(PointerPhase::Down, 550, 50, 2);
  Pointer(PointerPhase::Drag, 555, 50, 2);
  Pointer(PointerPhase::Up, 50, 50, 1);
  // The drag by 5 goes to B while finger 1 still holds A, and releasing finger 1 clicks A alone.
  EXPECT_EQ(Take(), (Events{"a:down@50", "b:down@550", "b:drag5,0", "a:up", "a:click"}));
  // Finger 2 has not been lifted, so its press must survive the release of the other one.
  EXPECT_EQ(rt_.Get<UiSystem>().PressedBy(2), &Find("C/B"));
}

TEST_F(UiPointer, InactiveDisabledAndNonTargetObjectsAreNotHit) {
  // All boxes share one place, and the later siblings would cover Under if they counted. Each is
  // ruled out for another reason: an inactive object, an image that is no raycast target, a
  // disabled image and, in Loose, no RectTransform.
  Json scene = {{{"name", "C"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "Under"}, {"components", {Box(0, 0, 100, 100), Img(), Rec("under")}}},
                   {{"name", "Hidden"}, {"active", false}, {"components", {Box(0, 0, 100, 100), Img(), Rec("hidden")}}},
                   {{"name", "NoTarget"},
                    {"components",
                     {Box(0, 0, 100, 100), {{"type", "Image"}, {"fields", {{"raycastTarget", false}}}}, Rec("notarget")}}},
                   {{"name", "Off"},
                    {"components", {Box(0, 0, 100, 100), {{"type", "Image"}, {"enabled", false}}, Rec("off")}}}}}},
                {{"name", "Loose"}, {"components", {Img(), Rec("loose")}}}};  // no RectTransform
  Load(scene.dump());
  Pointer(PointerPhase::Down, 50, 50);
  Pointer(PointerPhase::Up, 50, 50);
  EXPECT_EQ(Take(), (Events{"under:down@50", "under:up", "under:click"}));

  // Once active, Hidden takes the press from Under, while NoTarget and Off, which come after it,
  // are still passed over.
  Find("C/Hidden").SetActive(true);
  Pointer(PointerPhase::Down, 50, 50);
  Pointer(PointerPhase::Up, 50, 50);
  EXPECT_EQ(Take(), (Events{"hidden:down@50", "hidden:up", "hidden:click"}));
}

TEST_F(UiPointer, AnImageWithoutAHandlerBlocksWhatLiesBeneath) {
  Json scene = {{{"name", "C"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "Under"}, {"components", {Box(0, 0, 100, 100), Img(), Rec("under")}}},
                   {{"name", "Cover"}, {"components", {Box(0, 0, 100, 100), Img()}}}}}}};
  Load(scene.dump());
  Pointer(PointerPhase::Down, 50, 50);
  Pointer(PointerPhase::Up, 50, 50);
  EXPECT_TRUE(Take().empty());
  // The two queries differ here: the ray stops at Cover, but neither Cover nor its parent handles
  // pointers, so there is no receiver. Under must not be used as a fallback.
  EXPECT_EQ(rt_.Get<UiSystem>().RaycastAt({50, 50}), &Find("C/Cover"));
  EXPECT_EQ(rt_.Get<UiSystem>().ReceiverAt({50, 50}), nullptr);
}

// A button with a child label image, and a cover that may appear over it.
class UiButton : public UiPointer {
 protected:
  // The base constructor has already built the runtime, so the scene can be loaded here. Play
  // spans (100, 100) to (300, 180), and its onClick names the counter by path. Cover fills the
  // canvas as the last sibling but starts inactive.
  UiButton() {
    Json scene = {
        {{"name", "C"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "Counter"}, {"components", {{{"type", "ClickCounter"}}}}},
           {{"name", "Play"},
            {"components",
             {Box(100, 100, 200, 80),
              Img(),
              {{"type", "Button"},
               {"fields", {{"onClick", {{{"target", {{"ref", "C/Counter"}}}, {"call", "ClickCounter.Count"}}}}}}}}},
            {"children", {{{"name", "Label"}, {"components", {Box(0, 0, 50, 50), Img()}}}}}},
           {{"name", "Cover"}, {"active", false}, {"components", {Box(0, 0, 1280, 720), Img()}}}}}}};
    Load(scene.dump());
  }
  // Looks the button up on every call, which also works while its object is inactive, as one of
  // the cases below needs.
  Button& button() { return *Find("C/Play").GetComponent<Button>(); }
  int clicks() { return Find("C/Counter").GetComponent<ClickCounter>()->clicks; }
};

TEST_F(UiButton, LooksPressedWhileHeldAndClicksWhenReleasedOverIt) {
  Pointer(PointerPhase::Down, 150, 120);
  EXPECT_TRUE(button().pressed);
  // The press alone must not count; the click comes with the release.
  EXPECT_EQ(clicks(), 0);
  // Leaving the button does not end the press; what counts is where the pointer is when it is
  // released.
  Pointer(PointerPhase::Drag, 400, 400);  // off the button and back: still its press
  Pointer(PointerPhase::Drag, 160, 130);
  EXPECT_TRUE(button().pressed);
  Pointer(PointerPhase::Up, 160, 130);
  EXPECT_FALSE(button().pressed);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(UiButton, PressOnItsChildImageClicksIt) {
  // The label has an image but no handler, so the press goes up to the button, and so does the
  // release.
  Pointer(PointerPhase::Down, 110, 110);  // the label covers (100..150, 100..150)
  Pointer(PointerPhase::Up, 110, 110);
  EXPECT_EQ(clicks(), 1);
}

// One row of the release table. `interactable` is set before the press, the other two flags take
// effect between press and release, and `clicks` is the expected count.
struct ButtonCase {
  const char* name;
  float upX, upY;
  bool interactable;
  bool activeAtRelease;
  bool coveredAtRelease;
  int clicks;
};

// WithParamInterface adds only the parameter; UiButton already derives from ::testing::Test, and
// TestWithParam would bring in a second copy of it.
class UiButtonCases : public UiButton, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(UiButtonCases, ClicksOnlyWhenReleasedOverItWhileInteractableAndActive) {
  const ButtonCase& c = GetParam();
  button().interactable = c.interactable;
  Pointer(PointerPhase::Down, 150, 120);
  // Both changes must come after the press, since the cases ask what happens to a press already
  // under way.
  if (!c.activeAtRelease) Find("C/Play").SetActive(false);
  if (c.coveredAtRelease) Find("C/Cover").SetActive(true);
  Pointer(PointerPhase::Up, c.upX, c.upY);
  EXPECT_EQ(clicks(), c.clicks);
  // Holds for every row: whatever cancelled the click, the button must not be left looking
  // pressed.
  EXPECT_FALSE(button().pressed);
}

// The button's right edge is at x 300, so 290 is just inside and 310 just outside. The lambda
// turns each row's name into the test's suffix, so names must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiButtonCases,
    ::testing::Values(ButtonCase{"ReleasedOver", 290, 170, true, true, false, 1},
                      ButtonCase{"ReleasedBeside", 310, 170, true, true, false, 0},
                      ButtonCase{"NotInteractable", 150, 120, false, true, false, 0},
                      ButtonCase{"DeactivatedWhileHeld", 150, 120, true, false, false, 0},
                      ButtonCase{"CoveredWhileHeld", 150, 120, true, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiButton, ANonInteractableButtonNeverLooksPressed) {
  button().interactable = false;
  Pointer(PointerPhase::Down, 150, 120);
  // Checked while the pointer is still down, since after a release the flag would be false anyway.
  EXPECT_FALSE(button().pressed);
}

TEST_F(UiPointer, SliderFollowsThePointerAcrossItsWidth) {
  // The slider spans x 100 to 300 and maps that width to the values 20 to 100.
  Load(R"([{"name": "C", "components": [{"type": "Canvas"}], "children": [
      {"name": "S", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 0], "offsetMax": [300, 20]}},
          {"type": "Slider", "fields": {"minValue": 20, "maxValue": 100, "value": 20}}]}]}])");
  Slider& s = *Find("C/S").GetComponent<Slider>();
  std::vector<float> seen;
  s.onValueChanged.push_back([&](float v) { seen.push_back(v); });
  // (150 - 100) / 200 = 0.25 of the range, which gives 20 + 0.25 * 80 = 40.
  Pointer(PointerPhase::Down, 150, 10);  // a quarter of the way
  // The pointer has left the slider, but the drag still belongs to it, and the value stops at the
  // maximum of 100.
  Pointer(PointerPhase::Drag, 900, 10);  // past the right end
  Pointer(PointerPhase::Up, 900, 10);
  // Two entries only: the release at the same place changes nothing, so it must not report a
  // value.
  EXPECT_EQ(seen, (std::vector<float>{40, 100}));
}

// Edges kept free by the front end (a banner ad's strip): the canvas lays out between them,
// presses follow the moved controls, and the controls' rectangles are the pressable objects.
TEST_F(UiPointer, InterfaceInsetsMoveTheLayoutPressesAndControlRects) {
  // Anchored to the top-right corner, so a strip kept free at the top must push it down; Picture
  // sits at the bottom and shows the other inset.
  Json topRight = {{"type", "RectTransform"},
                   {"fields", {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"offsetMin", {-100, -100}}, {"offsetMax", {0, 0}}}}};
  Json scene = Json::array();
  scene.push_back({{"name", "Main"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children",
                    {{{"name", "Corner"}, {"components", {topRight, Img(), Rec("corner")}}},
                     {{"name", "Picture"}, {"components", {Box(0, 0, 50, 50), Img()}}},
                     {{"name", "Button"}, {"components", {Box(300, 0, 100, 50), Img(), {{"type", "Button"}}}}}}}});
  Load(scene.dump());
  Screen& screen = rt_.Get<Screen>();
  UiSystem& ui = rt_.Get<UiSystem>();
  EXPECT_EQ(ui.ControlRects().size(), 2u) << "the recorder and the button, not the plain picture";
  EXPECT_EQ(ui.ScreenRect(Find("Main/Corner")).max, Vec2(1280, 720));
  // Keeps 90 free at the top and 10 at the bottom, so the layout runs from 10 to 720 - 90 = 630.
  // The rectangles are read without a frame in between.
  screen.SetInterfaceInsets(90, 10);
  const Rect moved = ui.ScreenRect(Find("Main/Corner"));
  EXPECT_EQ(moved.max.y, 630.0f);
  EXPECT_EQ(ui.ScreenRect(Find("Main/Picture")).min.y, 10.0f);
  EXPECT_EQ(ui.ControlRects().front().max.y, 630.0f);
  // Before the insets this point lay inside Corner, which reached up to 720; now Corner ends at
  // 630 and the press must leave no event.
  Pointer(PointerPhase::Down, moved.center().x, 680);  // in the free strip: nothing there now
  Pointer(PointerPhase::Up, moved.center().x, 680);
  Pointer(PointerPhase::Down, moved.center().x, moved.center().y);
  Pointer(PointerPhase::Up, moved.center().x, moved.center().y);
  EXPECT_EQ(Take(), (Events{"corner:down@" + std::to_string(static_cast<int>(moved.center().x)), "corner:up", "corner:click"}));
  // The top inset is served first and stops one short of the screen's 720, which leaves nothing
  // for the bottom one.
  screen.SetInterfaceInsets(900, 900);  // never more than the screen
  EXPECT_EQ(screen.interfaceInsetTop(), 719.0f);
  EXPECT_EQ(screen.interfaceInsetBottom(), 0.0f);
}

}  // namespace
}  // namespace dovra
