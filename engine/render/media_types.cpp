// Scene-file tables of the engine's media components: rendering, cameras, audio, video,
// animation, effects and splines.
#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen_effect.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/engine_types.h"
#include "engine/spline/spline.h"
#include "engine/video/video_player.h"

namespace dovra {

// Each Add call opens the table of one component type, and the chained Field and Op calls tie a
// text name to a member pointer. Renaming a C++ member leaves its string, and so the scene-file
// name, as it was; editing the string changes the name that scenes must use. A public member
// without an entry here, such as LineRenderer::SetPosition, is not part of its table.
void RegisterMediaTypes(TypeRegistry& reg) {
  reg.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
  // The listener has no fields or operations here, so the table supplies only its type name.
  reg.Add<AudioListener>("AudioListener");

  // RenderSystem::Collect copies these five values into a CameraView each time it runs, so a
  // changed value shows up in the next collected list. Cameras are ordered by ascending depth: one
  // at -1 comes before one at 0.
  reg.Add<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask);

  // The mesh text is parsed again at each draw, so assigning a new name needs no further call.
  reg.Add<MeshRenderer>("MeshRenderer").Field("mesh", &MeshRenderer::mesh).Field("color", &MeshRenderer::color);
  // SkinnedMeshRenderer derives from Renderer and not from MeshRenderer, so its mesh and color are
  // separate members and need their own entries.
  reg.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Field("mesh", &SkinnedMeshRenderer::mesh)
      .Field("color", &SkinnedMeshRenderer::color);
  // The whole vector is bound as one field, so the point count follows from the list and has no
  // entry of its own.
  reg.Add<LineRenderer>("LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("color", &LineRenderer::color);
  // The kept points are private and have no entry; of the entries here, Clear empties them
  // directly, and a time of 0 or less empties them at the next step.
  reg.Add<TrailRenderer>("TrailRenderer")
      .Field("time", &TrailRenderer::time)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("color", &TrailRenderer::color)
      .Op("Clear", &TrailRenderer::Clear);
  // The cast on Emit picks the overload that takes only a count, because the bare address of an
  // overloaded method does not say which one is meant. The start fields are copied into a particle
  // when it is emitted, so changing them leaves live particles as they are.
  reg.Add<ParticleSystem>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("worldSpace", &ParticleSystem::worldSpace)
      .Field("look", &ParticleSystem::look)
      .Op("Play", &ParticleSystem::Play)
      .Op("Pause", &ParticleSystem::Pause)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));

  // The look is bound as text and parsed when the effect is drawn, so it can be changed while the
  // effect is enabled.
  reg.Add<ScreenEffect>("ScreenEffect").Field("look", &ScreenEffect::look);

  reg.Add<VideoPlayer>("VideoPlayer")
      .Field("clip", &VideoPlayer::clip)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
      .Field("targetSurface", &VideoPlayer::targetSurface)
      .Op("Prepare", &VideoPlayer::Prepare)
      .Op("Play", &VideoPlayer::Play)
      .Op("Pause", &VideoPlayer::Pause)
      .Op("Stop", &VideoPlayer::Stop);

  // Speed is the one plain value here; triggers and Play are bound as operations.
  reg.Add<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("Play", &Animator::Play);

  reg.Add<Spline>("Spline").Field("points", &Spline::points).Field("closed", &Spline::closed);
}

}  // namespace dovra
