#include "game/drone/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/pref_keys.h"

namespace dovra {

namespace {
constexpr Vec2 kReference{1280.0f, 720.0f};  // the canvas's reference pixels, outside a canvas
constexpr float kEdgeMargin = 6.0f;          // reference pixels between a mark and the edge

// A fraction along an edge moved so that a mark `halfLength` (a fraction too) either side of it
// stays on that edge; the middle when the mark is longer than the edge.
float KeepOn(float at, float halfLength) {
  const float m = std::min(0.5f, halfLength);
  return std::clamp(at, m, 1.0f - m);
}

HitFeedback* Live(Runtime& rt) { return rt.GetStatics<HitFeedback::Statics>().Instance.get(); }
}  // namespace

void HitFeedback::EnemyHit(Runtime& rt, bool killed) {
  if (HitFeedback* f = Live(rt)) f->ShowHit(killed);
}

void HitFeedback::DroneHit(Runtime& rt, GameObject& drone, const Vec3& shotDirection) {
  HitFeedback* f = Live(rt);
  Camera* view = Camera::main(rt);
  if (!f || !view) return;
  if (view->transform().root() != drone.transform().root()) return;  // a wingman, not the player's view
  const float len = glm::length(shotDirection);
  if (len < 1e-5f) return;
  f->ShowDroneHit(-shotDirection / len);
}

void HitFeedback::Awake() {
  arcs_.assign(DamageArcs.size(), Arc{});
  if (RectTransform* r = KillText ? KillText->GetComponent<RectTransform>() : nullptr) {
    killHome_ = r->offsetMin;
    killHomeMax_ = r->offsetMax;
  }
}

void HitFeedback::OnEnable() {
  rt().GetStatics<Statics>().Instance = this;
  Hide();
}

void HitFeedback::OnDisable() {
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance.get() == this) s.Instance.Reset();
  Hide();
}

void HitFeedback::Hide() {
  markerLeft_ = killLeft_ = 0.0f;
  killCount_ = 0;
  for (Arc& a : arcs_) a.left = 0.0f;
  if (Text* m = HitMarker.get()) m->color.w = 0.0f;
  if (Text* k = KillText.get()) k->color.w = 0.0f;
  for (size_t i = 0; i < DamageArcs.size(); ++i)
    for (Image* layer : Layers(i)) layer->color.w = 0.0f;
}

void HitFeedback::ShowHit(bool killed) {
  const double now = rt().time().realtimeSinceStartup;
  if (AudioSource* tick = HitSound.get();
      tick && !killed && (lastTick_ < 0.0 || now - lastTick_ >= TickSeconds) && rt().prefs().GetInt(prefs::kSoundSave, 0) == 0) {
    tick->PlayOneShot(tick->clip);
    lastTick_ = now;
  }
  if (Text* m = HitMarker.get()) {
    const Vec4 c = killed ? KillMarkerColor : MarkerColor;
    m->color = c;
    markerLeft_ = MarkerSeconds;
  }
  if (!killed) return;
  killCount_ = killLeft_ > 0.0f ? killCount_ + 1 : 1;
  killLeft_ = KillSeconds;
  if (Text* k = KillText.get()) {
    k->text = "+" + std::to_string(killCount_);
    k->color.w = 1.0f;
  }
}

Vec2 HitFeedback::EdgePoint(const Quat& view, const Vec3& toShooter, Vec2 size, bool* sideEdge) {
  const Vec3 local = glm::inverse(view) * toShooter;
  // The way to turn to face the shooter: its sideways and upward parts as the camera sees them.
  // Straight ahead or behind there is none: ahead reads as the top, behind as the bottom.
  Vec2 v(local.x, local.y);
  if (glm::length(v) < 0.05f) v = Vec2(0.0f, local.z >= 0.0f ? 1.0f : -1.0f);
  else if (local.z < -0.1f && std::abs(v.y) < std::abs(v.x) * 0.25f) v.y = -0.25f * std::abs(v.x);  // behind leans down
  const Vec2 half = size * 0.5f;
  const float tx = std::abs(v.x) > 1e-6f ? half.x / std::abs(v.x) : 1e9f;
  const float ty = std::abs(v.y) > 1e-6f ? half.y / std::abs(v.y) : 1e9f;
  if (sideEdge) *sideEdge = tx < ty;
  return v * std::min(tx, ty);
}

void HitFeedback::ShowDroneHit(const Vec3& toShooter) {
  if (DamageArcs.empty()) return;
  if (arcs_.size() != DamageArcs.size()) arcs_.assign(DamageArcs.size(), Arc{});
  const Camera* view = Camera::main(rt());
  const Quat turn = view ? view->transform().rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  // The screen in reference pixels (its shape is the window's).
  UiSystem& ui = rt().Get<UiSystem>();
  const Vec2 scale = ui.ScaleAt(gameObject());
  const Vec2 screen = scale.x > 0.0f && scale.y > 0.0f ? ui.ScreenRect(gameObject()).size() / scale : kReference;
  bool side = false;
  const Vec2 p = EdgePoint(turn, toShooter, screen, &side);
  // The free arc, else the one closest to fading out.
  size_t pick = 0;
  for (size_t i = 1; i < arcs_.size(); ++i)
    if (arcs_[i].left < arcs_[pick].left) pick = i;
  // Each layer lies along the edge, just inside it, and wholly on the screen: anchored on the
  // edge itself (so it holds at any window shape), offset inward.
  const std::vector<Image*> layers = Layers(pick);
  for (size_t k = 0; k < layers.size(); ++k) {
    RectTransform* rect = layers[k]->GetComponent<RectTransform>();
    if (!rect) continue;
    const float length = ArcLength * (1.0f - 0.7f * static_cast<float>(k) / static_cast<float>(layers.size()));
    const float thickness = ArcThickness * static_cast<float>(k + 1);
    const Vec2 extent = side ? Vec2(thickness, length) * 0.5f : Vec2(length, thickness) * 0.5f;
    Vec2 anchor = Vec2(0.5f) + p / screen;
    Vec2 centre(0.0f);  // offset of the layer's centre from its anchor, reference pixels
    if (side) {
      anchor.x = p.x > 0.0f ? 1.0f : 0.0f;
      anchor.y = KeepOn(anchor.y, ArcLength * 0.5f / screen.y);
      centre.x = std::copysign(kEdgeMargin + extent.x, -p.x);
    } else {
      anchor.y = p.y > 0.0f ? 1.0f : 0.0f;
      anchor.x = KeepOn(anchor.x, ArcLength * 0.5f / screen.x);
      centre.y = std::copysign(kEdgeMargin + extent.y, -p.y);
    }
    rect->anchorMin = rect->anchorMax = anchor;
    rect->offsetMin = centre - extent;
    rect->offsetMax = centre + extent;
    layers[k]->color = ArcColor;
  }
  arcs_[pick].left = ArcSeconds;
}

std::vector<Image*> HitFeedback::Layers(size_t arc) const {
  std::vector<Image*> out;
  if (arc < DamageArcs.size())
    if (GameObject* g = DamageArcs[arc].get()) g->GetComponentsInChildren<Image>(out, true);
  return out;
}

void HitFeedback::Update() {
  const float dt = static_cast<float>(rt().time().deltaTime);
  if (markerLeft_ > 0.0f) {
    markerLeft_ = std::max(0.0f, markerLeft_ - dt);
    if (Text* m = HitMarker.get()) m->color.w = MarkerSeconds > 0.0f ? markerLeft_ / MarkerSeconds : 0.0f;
  }
  if (killLeft_ > 0.0f) {
    killLeft_ = std::max(0.0f, killLeft_ - dt);
    const float done = KillSeconds > 0.0f ? 1.0f - killLeft_ / KillSeconds : 1.0f;
    if (Text* k = KillText.get()) k->color.w = std::clamp(2.0f - 2.0f * done, 0.0f, 1.0f);  // holds, then fades
    if (RectTransform* r = KillText ? KillText->GetComponent<RectTransform>() : nullptr) {
      const Vec2 rise(0.0f, KillRise * done);
      r->offsetMin = killHome_ + rise;
      r->offsetMax = killHomeMax_ + rise;
    }
    if (killLeft_ <= 0.0f) killCount_ = 0;
  }
  for (size_t i = 0; i < arcs_.size() && i < DamageArcs.size(); ++i) {
    Arc& a = arcs_[i];
    if (a.left <= 0.0f) continue;
    a.left = std::max(0.0f, a.left - dt);
    const float alpha = ArcSeconds > 0.0f ? ArcColor.w * a.left / ArcSeconds : 0.0f;
    for (Image* layer : Layers(i)) layer->color.w = alpha;
  }
}

}  // namespace dovra
