/*
 * Drives a friendly unit once along its path. Start() either begins the movement itself or leaves
 * it to the start event of the level controller, with the free-mode controller as second choice;
 * Update() then turns the distance driven into a position on the path.
 */
#include "game/enemies/move_friendly_player.h"

#include <glm/geometric.hpp>

#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

void MoveFriendlyPlayer::Start() {
  GM = GameManager::Instance(rt());
  FGM = FreeModeManager::Instance(rt());
  if (IsMoveOnStart) {
    StartMoving();
    return;
  }
  if (GameManager* gm = GM.get())
    gm->OnStartGameEvent.Subscribe(this, &MoveFriendlyPlayer::StartMoving);
  else if (FreeModeManager* fm = FGM.get())
    fm->OnStartGameEvent.Subscribe(this, &MoveFriendlyPlayer::StartMoving);
}

void MoveFriendlyPlayer::StartMoving(Component*, const EventArgs&) {
  // Without a path isTriggered stays false, so a later call can still start the unit once a path
  // is set.
  if (isTriggered || !spline) return;
  isTriggered = true;
  IsMoveOnSpline = true;
  distance = 0.0f;
  splineLength = spline->Length();
}

void MoveFriendlyPlayer::Update() {
  if (!IsMoveOnSpline) return;
  Spline* path = spline.get();
  if (!path) {
    // The path was removed under the unit: it stays where it is.
    IsMoveOnSpline = false;
    return;
  }
  distance += speed * static_cast<float>(rt().time().deltaTime);
  t = splineLength > 0.0f ? distance / splineLength : 1.0f;
  // The arrival frame still runs the sampling below with t held at 1, which parks the unit exactly
  // on the end of the path.
  if (t >= 1.0f) {
    IsMoveOnSpline = false;
    t = 1.0f;
  } else if (!IsEnd) {
    IsEnd = true;
    Endspline.Invoke();
  }
  Vec3 position, tangent;
  path->Sample(t, position, tangent);
  transform().SetPosition(position);
  // A near-zero tangent has no direction to face, so the last rotation is kept.
  if (glm::length(tangent) > 1e-6f) transform().SetRotation(LookRotation(tangent));
}

}  // namespace dovra
