#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace dovra {

RenderSystem::RenderSystem(Runtime& rt) : rt_(rt) {
  hook_ = rt_.AddFrameHook(FramePhase::AfterUpdate, [this] { AfterUpdate(); });
}

RenderSystem::~RenderSystem() { rt_.RemoveFrameHook(hook_); }

template <class T>
void RenderSystem::Compact(std::vector<Ref<T>>& v) {
  std::erase_if(v, [](const Ref<T>& r) { return !r; });
}

template <class T>
void RenderSystem::Add(std::vector<Ref<T>>& v, T& item) {
  // Without a desktop renderer nothing collects the lists each frame, so they are also
  // compacted here whenever they double: a reference to a destroyed renderer keeps its whole
  // allocation alive, and every level load would otherwise add its renderers for good.
  if (v.size() == v.capacity() && !v.empty()) Compact(v);
  v.emplace_back(&item);
}

void RenderSystem::Register(Renderer& r) {
  Add(renderers_, r);
  if (r.advancesOverTime()) Add(advancing_, r);
}

void RenderSystem::Register(Camera& c) { Add(cameras_, c); }

std::vector<Camera*> RenderSystem::Cameras() {
  Compact(cameras_);
  std::vector<Camera*> out;
  out.reserve(cameras_.size());
  for (auto& c : cameras_) out.push_back(c.get());
  return out;
}

void RenderSystem::AfterUpdate() {
  Compact(advancing_);
  // A step may wake new renderers; they advance from the next frame.
  const size_t n = advancing_.size();
  for (size_t i = 0; i < n; ++i)
    if (Renderer* r = advancing_[i].get()) r->AfterUpdateStep();
}

void RenderSystem::Collect(DrawList& out) {
  out.Clear();
  Compact(cameras_);
  for (auto& ref : cameras_) {
    Camera* c = ref.get();
    if (!c->isActiveAndEnabled()) continue;
    CameraView v;
    v.camera = c;
    v.view = c->viewMatrix();
    v.projection = c->projectionMatrix();
    v.position = c->transform().position();
    v.forward = c->transform().forward();
    v.fieldOfView = c->fieldOfView;
    v.nearClipPlane = c->nearClipPlane;
    v.farClipPlane = c->farClipPlane;
    v.depth = c->depth;
    v.cullingMask = c->cullingMask;
    out.cameras.push_back(v);
  }
  std::stable_sort(out.cameras.begin(), out.cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });

  Compact(renderers_);
  for (auto& ref : renderers_) {
    Renderer* r = ref.get();
    if (r->isVisible()) r->AppendDraws(out);
  }
}

}  // namespace dovra
