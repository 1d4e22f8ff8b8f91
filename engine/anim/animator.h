#pragma once
// The parameters that drive a character's animation: booleans, floats, integers and triggers
// by name. Headless there is no state machine; the model keeps the parameters, the state last
// asked for with Play, and a history of every change for tests and the desktop front end.
//
// A parameter comes to exist the first time it is set, with the kind of that call; reading a
// name that was never set gives false / 0. Setting a name with a different kind (a float on a
// bool) is an error: logged, the value is kept. A trigger stays set until it is consumed
// (ConsumeTrigger, as a transition would) or reset. The parameters work while the animator is
// disabled; a disabled animator holds its pose (`enabled` is the component's flag).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace dovra {

enum class AnimatorParameterKind { Bool, Float, Int, Trigger };

// One change of a parameter (or a Play), in call order.
struct AnimatorChange {
  int64_t frame = 0;  // Time::frameCount when it happened
  std::string op;     // "SetBool", "SetFloat", "SetInteger", "SetTrigger", "ResetTrigger",
                      // "ConsumeTrigger" or "Play"
  std::string name;   // parameter (or state) name
  double value = 0.0; // the new value (bools and triggers 0 or 1)
};

class Animator : public Component {
 public:
  float speed = 1.0f;  // playback speed multiplier

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;  // also reads a trigger's state
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // True, and clears the trigger, when it was set.
  bool ConsumeTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const { return params_.count(name) != 0; }

  // Switches to a named state.
  void Play(const std::string& stateName);
  const std::string& currentState() const { return state_; }

  // The parameter changes and state switches, oldest first: at least the latest 256.
  const std::vector<AnimatorChange>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

 private:
  struct Param {
    AnimatorParameterKind kind;
    double value = 0.0;  // bools and triggers 0 / 1; every 32-bit integer is exact
  };
  // The parameter to write, or null after logging a kind clash.
  Param* Writable(const std::string& name, AnimatorParameterKind kind, const char* op);
  const Param* Readable(const std::string& name, AnimatorParameterKind kind) const;
  void Record(const char* op, const std::string& name, double value);

  std::map<std::string, Param> params_;
  std::string state_;
  std::vector<AnimatorChange> history_;
};

}  // namespace dovra
