#pragma once
// What is being played, whichever controller runs it: a level of the three level modes or a
// wave of a free-mode map. The root holds the enemies of the level or wave, the drone is the
// player's, the health bar the HUD's.
#include "engine/runtime/runtime.h"

namespace dovra {
class GameObject;
class Image;
}  // namespace dovra

namespace dovra::bot {

struct Arena {
  GameObject* root = nullptr;    // the current level's or wave's root object
  GameObject* drone = nullptr;   // the player's drone
  Image* healthBar = nullptr;    // the HUD's health bar
  bool over = false;             // the level or wave has ended (won or lost)
  bool freeMode = false;
};

// The arena of the scene that is loaded; all empty before a gameplay scene runs.
Arena ArenaOf(Runtime& rt);

}  // namespace dovra::bot
