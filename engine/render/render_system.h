#pragma once
// Keeps the scene's renderers and cameras and turns them into a DrawList for the desktop
// renderer. A runtime module: rt.Get<RenderSystem>().
//
// Renderers and cameras join when they wake up (their object's first activation) and leave
// when destroyed. Once per frame, after LateUpdate (FramePhase::AfterUpdate), trails sample
// their object's position and particle systems advance by the frame's scaled time.
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class Renderer;
class Camera;

class RenderSystem {
 public:
  explicit RenderSystem(Runtime& rt);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Fills `out` (emptied first) with the enabled cameras, ordered by depth, and what every
  // visible renderer draws, in the order the renderers woke up.
  void Collect(DrawList& out);
  DrawList Collect() {
    DrawList d;
    Collect(d);
    return d;
  }

  // Cameras that still exist, in the order they woke up (enabled or not).
  std::vector<Camera*> Cameras();

  // Called by Renderer::Awake and Camera::Awake.
  void Register(Renderer& r);
  void Register(Camera& c);
  // A fresh seed for a particle system's own random numbers (they never draw from the
  // runtime's gameplay sequence); the same order of creation gives the same seeds.
  uint32_t NextParticleSeed() { return 0x9E3779B9u * ++seeds_; }

 private:
  void AfterUpdate();
  template <class T>
  static void Compact(std::vector<Ref<T>>& v);
  template <class T>
  static void Add(std::vector<Ref<T>>& v, T& item);

  Runtime& rt_;
  std::vector<Ref<Renderer>> renderers_;
  std::vector<Ref<Renderer>> advancing_;  // trails and particle systems
  std::vector<Ref<Camera>> cameras_;
  int hook_ = 0;
  uint32_t seeds_ = 0;
};

}  // namespace dovra
