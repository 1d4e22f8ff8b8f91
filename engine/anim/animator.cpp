/*
 * Stores named, typed parameters and logs each successful change. Setters go through Writable,
 * which creates the parameter or refuses a kind clash, then store the value and call Record.
 * Getters go through Readable, which neither creates nor logs, so asking for an unknown name
 * leaves no trace. All kinds share one double as storage and are converted back on reading.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
const char* KindName(AnimatorParameterKind k) {
  switch (k) {
    case AnimatorParameterKind::Bool: return "bool";
    case AnimatorParameterKind::Float: return "float";
    case AnimatorParameterKind::Int: return "integer";
    case AnimatorParameterKind::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

Animator::Param* Animator::Writable(const std::string& name, AnimatorParameterKind kind, const char* op) {
  // An existing parameter is left untouched by try_emplace, so its kind is fixed by the first
  // write; a new one starts at 0.
  auto [it, added] = params_.try_emplace(name, Param{kind});
  if (!added && it->second.kind != kind) {
    rt().log().Error(std::string("Animator.") + op + ": parameter '" + name + "' of '" + gameObject().name +
                     "' is a " + KindName(it->second.kind) + ", not a " + KindName(kind));
    return nullptr;
  }
  return &it->second;
}

const Animator::Param* Animator::Readable(const std::string& name, AnimatorParameterKind kind) const {
  auto it = params_.find(name);
  if (it == params_.end()) return nullptr;
  // The leniency is one-way: GetBool can look at a trigger without consuming it, but SetBool on a
  // trigger is still refused by Writable. Any other mismatch reads as not found, so GetInteger on
  // a float gives 0.
  const bool boolLike = kind == AnimatorParameterKind::Bool &&
                        (it->second.kind == AnimatorParameterKind::Bool || it->second.kind == AnimatorParameterKind::Trigger);
  return boolLike || it->second.kind == kind ? &it->second : nullptr;
}

void Animator::Record(const char* op, const std::string& name, double value) {
  // The latest changes only: an animator may live for hours.
  constexpr size_t kKept = 256;
  // Trims in bulk: at 512 entries the oldest 256 go, and the push below makes 257. The cost of
  // shifting the vector is thus paid once per 256 changes rather than on each one.
  if (history_.size() >= 2 * kKept) history_.erase(history_.begin(), history_.end() - kKept);
  history_.push_back({rt().time().frameCount, op, name, value});
}

void Animator::SetBool(const std::string& name, bool value) {
  // Null means a kind clash, already logged; neither the value nor the history changes then.
  if (Param* p = Writable(name, AnimatorParameterKind::Bool, "SetBool")) {
    p->value = value ? 1.0 : 0.0;
    Record("SetBool", name, value ? 1.0 : 0.0);
  }
}

bool Animator::GetBool(const std::string& name) const {
  const Param* p = Readable(name, AnimatorParameterKind::Bool);
  return p && p->value != 0.0;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Param* p = Writable(name, AnimatorParameterKind::Float, "SetFloat")) {
    p->value = value;
    Record("SetFloat", name, value);
  }
}

float Animator::GetFloat(const std::string& name) const {
  const Param* p = Readable(name, AnimatorParameterKind::Float);
  return p ? static_cast<float>(p->value) : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
  if (Param* p = Writable(name, AnimatorParameterKind::Int, "SetInteger")) {
    p->value = value;
    Record("SetInteger", name, value);
  }
}

int Animator::GetInteger(const std::string& name) const {
  const Param* p = Readable(name, AnimatorParameterKind::Int);
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::SetTrigger(const std::string& name) {
  if (Param* p = Writable(name, AnimatorParameterKind::Trigger, "SetTrigger")) {
    // A trigger is a flag, not a counter: two sets before one ConsumeTrigger still yield a single
    // true.
    p->value = 1.0;
    Record("SetTrigger", name, 1.0);
  }
}

void Animator::ResetTrigger(const std::string& name) {
  // Resetting an unknown name creates it as a cleared trigger, and HasParameter reports it from
  // then on.
  if (Param* p = Writable(name, AnimatorParameterKind::Trigger, "ResetTrigger")) {
    p->value = 0.0;
    Record("ResetTrigger", name, 0.0);
  }
}

bool Animator::ConsumeTrigger(const std::string& name) {
  auto it = params_.find(name);
  // Looks the name up directly instead of through Writable, so polling an unknown name or another
  // kind creates and logs nothing. Only a successful consume is recorded, which keeps per-frame
  // polling out of the history.
  if (it == params_.end() || it->second.kind != AnimatorParameterKind::Trigger || it->second.value == 0.0)
    return false;
  it->second.value = 0.0;
  Record("ConsumeTrigger", name, 0.0);
  return true;
}

void Animator::Play(const std::string& stateName) {
  // The name is taken as given, with no check against a list of states, and the parameters are not
  // touched.
  state_ = stateName;
  Record("Play", stateName, 0.0);
}

}  // namespace dovra
