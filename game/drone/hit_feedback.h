#pragma once
// HitFeedback: what the player sees of the fight at the crosshair and the screen's edge.
//  * Every hit on an enemy (only the player's weapons and the blasts they set off hurt enemies)
//    flashes the hit marker over the crosshair (white; red on the killing hit), fading over
//    MarkerSeconds, and ticks HitSound (at most once every TickSeconds, so a minigun's stream
//    stays a rattle of ticks, and not with the player's sound switch off; a kill has its own
//    cues).
//  * Every kill pops a "+1" beside the crosshair that rises and fades over KillSeconds; kills
//    while it shows add up ("+2", "+3").
//  * Every enemy shot that hits the drone the player looks through lights a red arc at the
//    screen's edge on the side the shot came from (ahead: top, behind: bottom, left and right
//    as seen through the camera), fading over ArcSeconds. Shots from several sides light
//    several arcs (the oldest is reused when all are lit). An arc is drawn as the images under
//    its object, stacked from the edge: the first the longest and thinnest, each next one
//    shorter and thicker, so together they bulge toward the screen's middle.
// The interface objects sit under the level's canvas, so they show in the interface tree of a
// headless run as well. The scene's feedback registers itself while enabled; without one the
// requests do nothing.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AudioSource;
class GameObject;
class Image;
class RectTransform;
class Runtime;
class Text;

class HitFeedback : public Component {
 public:
  struct Statics {
    Ref<HitFeedback> Instance;  // the enabled feedback of the scene, or empty
  };

  Ref<Text> HitMarker;                 // the "×" over the crosshair
  Ref<Text> KillText;                  // "+1" beside the crosshair
  Ref<AudioSource> HitSound;           // optional
  float TickSeconds = 0.08f;           // real time between two ticks at least
  std::vector<Ref<GameObject>> DamageArcs;  // arcs: objects without a RectTransform whose
                                           // child images (with RectTransforms) are the layers
  float MarkerSeconds = 0.25f;         // game time
  float KillSeconds = 0.9f;            // game time
  float KillRise = 50.0f;              // reference pixels the "+1" rises
  float ArcSeconds = 1.2f;             // game time
  float ArcLength = 320.0f;            // reference pixels along the edge (the first layer)
  float ArcThickness = 6.0f;           // reference pixels (the first layer; each next one adds as much)
  Vec4 MarkerColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 KillMarkerColor{1.0f, 0.2f, 0.15f, 1.0f};
  Vec4 ArcColor{0.95f, 0.1f, 0.05f, 0.85f};

  // An enemy took damage from the player; `killed` when it was the killing hit.
  static void EnemyHit(Runtime& rt, bool killed);
  // An enemy shot travelling along `shotDirection` (world) hit `drone`: shown when `drone` is
  // the one the main camera looks through.
  static void DroneHit(Runtime& rt, GameObject& drone, const Vec3& shotDirection);

  void ShowHit(bool killed);
  // `toShooter`: world direction from the drone toward where the shot came from.
  void ShowDroneHit(const Vec3& toShooter);
  int kills() const { return killCount_; }  // kills in the "+N" on show

  // Where a mark toward `toShooter` sits on a screen `size` reference pixels wide and high,
  // for a camera turned by `view`: the mark's centre relative to the screen's centre, and
  // whether it lies along a side edge (left or right) rather than the top or bottom.
  static Vec2 EdgePoint(const Quat& view, const Vec3& toShooter, Vec2 size, bool* sideEdge);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Arc {
    float left = 0.0f;  // seconds of its fade left
  };
  std::vector<Image*> Layers(size_t arc) const;
  void Hide();
  double lastTick_ = -1.0;  // real time of the last tick
  float markerLeft_ = 0.0f;
  float killLeft_ = 0.0f;
  int killCount_ = 0;
  Vec2 killHome_{0.0f};  // the "+1"'s offsets at rest
  Vec2 killHomeMax_{0.0f};
  std::vector<Arc> arcs_;
};

}  // namespace dovra
