// Every panel the level controller can open, in each of the three level scenes as shipped,
// holds a button the player can reach and press to leave it: the press closes the panel or
// starts the scene load that leaves the level. Panels that come up over the completed panel are
// opened over it, as the win sequence does, so a panel painted under another one fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/battle/battle_session.h"
#include "game/level/game_manager.h"

namespace dovra {
namespace {

using battle::BattleSession;

struct PanelCase {
  const char* field;  // the controller's field holding the panel
  const char* over;   // a panel of the controller that is open underneath, or null
};

// The panels of the controller, and what lies under each when it opens. The loading cover and
// the objective panel are left out: the first leaves with the scene load itself, the second by
// its tap-to-continue button once the objective is typed (the battle tests press it).
const PanelCase kPanels[] = {
    {"PausedPanel", nullptr},           {"CompletedPanel", nullptr},
    {"FailedPanel", nullptr},           {"RewardGrantedPanel", "CompletedPanel"},
    {"RateUsPanel", "CompletedPanel"},  {"NewDroneUnlockPanel", "CompletedPanel"},
    {"AmmoRefillPopUp", nullptr},       {"NotCashPanel", nullptr},
};
const char* const kNotPanels[] = {"LoadingPanel", "ObjectivePanel", "TouchPanel" /* the aim camera's touch surface */};

GameObject* Field(Runtime& rt, GameManager& gm, const std::string& name) {
  const TypeInfo* info = rt.registry().Find<GameManager>();
  const FieldInfo* field = info ? info->FindField(name) : nullptr;
  if (!field) return nullptr;
  const Json ref = field->write(gm);  // {"ref": path} or null
  return ref.is_object() ? rt.Find(ref.value("ref", "")) : nullptr;
}

void Open(GameObject* panel) {
  for (Transform* t = &panel->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
}

bool SceneLoadStarted(const BattleSession& s) {
  for (const Json& r : s.Trace())
    if (r.value("type", "") == "scene" && r.value("event", "") == "load_start") return true;
  return false;
}

// Opens the panel in a fresh level and presses its `index`-th button where the player would.
// Returns whether that left the panel; `buttons` gets the number of buttons it holds.
bool PressLeavesPanel(int mode, const PanelCase& c, size_t index, size_t& buttons, std::string& why) {
  BattleSession s(mode, 0, 7);
  if (!s.loaded()) {
    why = "the scene did not load";
    return false;
  }
  s.Run(3.0);
  GameManager* gm = GameManager::Instance(s.rt());
  GameObject* panel = gm ? Field(s.rt(), *gm, c.field) : nullptr;
  if (!panel) {
    why = std::string("no ") + c.field + " in the scene";
    return false;
  }
  if (c.over) Open(Field(s.rt(), *gm, c.over));
  Open(panel);
  s.Frame();

  std::vector<Button*> all;
  panel->GetComponentsInChildren(all, false);
  std::erase_if(all, [](Button* b) { return !b->interactable || !b->gameObject().activeInHierarchy(); });
  buttons = all.size();
  if (index >= all.size()) return false;
  GameObject& button = all[index]->gameObject();
  UiSystem& ui = s.rt().Get<UiSystem>();
  const Vec2 at = ui.ScreenRect(button).center();
  if (ui.ReceiverAt(at) != &button) {
    why += " " + button.name + " is covered;";
    return false;
  }
  s.Step({{"pointer", "down"}, {"id", 0}, {"x", at.x}, {"y", at.y}});
  s.Frame();
  s.Step({{"pointer", "up"}, {"id", 0}, {"x", at.x}, {"y", at.y}});
  for (int i = 0; i < 3; ++i) s.Frame();
  if (SceneLoadStarted(s) || !panel->activeInHierarchy()) return true;
  why += " " + button.name + " leaves it open;";
  return false;
}

TEST(LevelPanels, TheTableNamesEveryPanelOfTheController) {
  BattleSession s(0, 0, 7);
  const TypeInfo* info = s.rt().registry().Find<GameManager>();
  ASSERT_NE(info, nullptr);
  for (const FieldInfo& f : info->fields) {
    if (!f.name.ends_with("Panel") && !f.name.ends_with("PopUp")) continue;
    const bool listed = std::any_of(std::begin(kPanels), std::end(kPanels), [&](const PanelCase& c) { return f.name == c.field; }) ||
                        std::find(std::begin(kNotPanels), std::end(kNotPanels), f.name) != std::end(kNotPanels);
    EXPECT_TRUE(listed) << f.name << " is a panel of the controller that this test does not open";
  }
}

TEST(LevelPanels, EveryPanelTheControllerOpensHasAWayOutInEveryLevelScene) {
  for (int mode = 0; mode < 3; ++mode)
    for (const PanelCase& c : kPanels) {
      std::string why;
      size_t buttons = 1;
      bool out = false;
      for (size_t i = 0; i < buttons && !out; ++i) out = PressLeavesPanel(mode, c, i, buttons, why);
      EXPECT_TRUE(out) << battle::kLevelScenes[mode] << ": " << c.field << " cannot be left (" << buttons
                       << " buttons;" << why << ")";
    }
}

}  // namespace
}  // namespace dovra
