#pragma once
// MoveFriendlyPlayer: a friendly unit (a convoy vehicle, a patrol) that drives once along its
// authored path at `speed` world units per second, from the start of play (the running
// controller's OnStartGameEvent, level or free mode) or at once with IsMoveOnStart, and parks
// at the path's end facing along it. Endspline runs once, on the first frame of movement (a
// path so short that the first frame reaches its end parks the unit without running it).
//
// States: waiting -> moving (IsMoveOnSpline) -> parked (t = 1). It moves at most once per
// scene: a later start notification changes nothing. Without a controller and without
// IsMoveOnStart it never moves.
#include "engine/core/event.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class FreeModeManager;
class GameManager;
class Spline;

class MoveFriendlyPlayer : public Component {
 public:
  bool IsMoveOnSpline = false;  // moving along the path
  Ref<Spline> spline;           // the path
  float speed = 5.0f;           // world units per second along the path
  float MoveTime = 0.0f;        // not read
  float distance = 0.0f;        // world units driven
  float splineLength = 0.0f;    // world units
  float t = 0.0f;               // position on the path, 0..1
  Ref<GameManager> GM;          // the level controller at start, when there is one
  Ref<FreeModeManager> FGM;     // the free-mode controller at start, when there is one
  bool IsMoveOnStart = false;   // start at once instead of at the start of play
  bool isTriggered = false;     // movement has been started
  bool IsEnd = false;           // Endspline has run
  ActionList Endspline;         // run once, on the first frame of movement

  // Start-of-play handler: starts the movement once (nothing without a path).
  void StartMoving(Component* sender, const EventArgs& args);
  void StartMoving() { StartMoving(nullptr, {}); }

  void Start() override;
  void Update() override;
};

}  // namespace dovra
