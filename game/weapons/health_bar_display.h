#pragma once
// The small health bar of a damage receiver: shown from the first hit, its fill the share of
// hit points left (clamped to 0..1), turned to look the way the camera looks.
#include <cstdint>

namespace dovra {

class Camera;
class GameObject;
class Image;

// Shows `canvas` (when set) and fills `bar` (when set) with clamp(hp / maxHp, 0, 1).
void ShowHealthBar(GameObject* canvas, Image* bar, int32_t hp, int32_t maxHp);
// Gives `canvas` the forward axis of `camera`; nothing when either is missing. Cheap for many
// bars facing one camera: the look rotation is worked out once per camera direction.
void FaceCamera(GameObject* canvas, const Camera* camera);

}  // namespace dovra
