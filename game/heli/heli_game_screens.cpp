/*
 * Runs the demonstration's frame-time box, game-over prompt and lock display, each from its own
 * per-frame callbacks. VrGameManager smooths the frame time in Update and OnGUI draws it; the
 * other two poll the player and the launchers and write the result to the interface.
 */
#include "game/heli/heli_game_screens.h"

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/text/format.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "game/heli/camera_manager.h"
#include "game/heli/heli_lookup.h"
#include "game/heli/missile_launcher.h"

namespace dovra {

std::string VrGameManager::FrameTimeText() const {
  // Until the first Update deltatime is 0, and the test avoids a division by zero. A deltatime of
  // 0.02 reads "20.0 ms (50 fps)".
  const double fps = deltatime > 0.0f ? 1.0 / deltatime : 0.0;
  return Format("{0:0.0} ms ({1:0.} fps)", deltatime * 1000.0, fps);
}

void VrGameManager::Update() { deltatime += (rt().time().unscaledDeltaTime - deltatime) * 0.1f; }

void VrGameManager::OnGUI() {
  Gui& gui = rt().Get<Gui>();
  gui.Box(GuiRect{kBoxX, 0.0f, kBoxWidth, kBoxHeight}, FrameTimeText());
  Device& device = rt().Get<Device>();
  const auto& names = device.qualityNames();
  for (size_t k = 0; k < names.size(); ++k) {
    // Buttons stack under the box: index 2 starts at 32 + 2 × 28 = 88 pixels.
    const GuiRect r{kBoxX, kBoxHeight + static_cast<float>(k) * kButtonHeight, kBoxWidth, kButtonHeight};
    if (gui.Button(r, names[k])) device.SetQualityLevel(static_cast<int>(k), true);
  }
}

void VrReloadScene::Start() { Player = FindHeliObjectWithTag(rt(), "Player"); }

void VrReloadScene::Update() {
  // raw() tells a player that was never found (do nothing) from one destroyed since, for which
  // get() is null and the game is over.
  if (!Player.raw()) return;
  GameObject* p = Player.get();
  if (p && p->activeInHierarchy()) return;
  if (cam_manager) cam_manager->currentcam = 1;
  if (ReloadText) ReloadText->text = "GameOver Press R to Reload Scene";
  if (rt().Get<Input>().GetKey(KeyCode::R)) LoadDemoScene();
}

void VrReloadScene::LoadDemoScene() {
  // R may be held for several frames, so only the first call starts a load.
  if (loading_) return;
  loading_ = true;
  rt().LoadSceneAsync(kSceneName);
}

void VrStingerCamUiController::Update() {
  for (auto& ref : missilelauncher) {
    VrMissileLauncher* l = ref.get();
    if (!l) continue;
    if (CrossHair) CrossHair->SetActive(l->FireStinger);
    if (Text* label = Locked.get()) {
      label->gameObject().SetActive(l->FireStinger);
      label->text = l->FireStinger && l->Locked ? "TragetLocked" : "";
    }
  }
}

}  // namespace dovra
