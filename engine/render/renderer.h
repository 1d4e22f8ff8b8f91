#pragma once
// The base of everything the desktop renderer draws: meshes, skinned meshes, lines, trails and
// particle systems. A renderer is drawn while its object is active in the hierarchy and the
// component is enabled (SetEnabled is the renderer's enabled switch).
#include "engine/scene/component.h"

namespace dovra {

struct DrawList;

class Renderer : public Component {
 public:
  // Whether it is drawn now.
  bool isVisible() const { return isActiveAndEnabled(); }

  // Registers with the RenderSystem. A subclass that overrides Awake calls this first.
  void Awake() override;

  // Adds what it draws to `out`; called only while visible.
  virtual void AppendDraws(DrawList& out) const = 0;

  // Renderers that change over time (trails, particle systems) return true and get
  // AfterUpdateStep once per frame, after LateUpdate, whether visible or not.
  virtual bool advancesOverTime() const { return false; }
  virtual void AfterUpdateStep() {}
};

}  // namespace dovra
