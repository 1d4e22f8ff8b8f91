/*
 * Declares the object that plays a scenario's JSON steps against one runtime. The runtime, base
 * directory, trace and dt are handed in once and shared by its methods, so one instance can take a
 * whole run of steps, and its failure count carries over from step to step.
 */
#pragma once
// The steps of a scenario and what they read and change in a runtime.
#include <stdexcept>
#include <string>

#include "engine/runtime/runtime.h"
#include "sim/trace_writer.h"

namespace dovra {

// Thrown by the value helpers when a value does not fit; the inherited constructors take the
// finished message.
struct BadScenario : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScenarioSteps {
 public:
  ScenarioSteps(Runtime& rt, std::string baseDir, TraceWriter& trace, double dt)
      : rt_(rt), baseDir_(std::move(baseDir)), trace_(trace), dt_(dt) {}

  void Run(const Json& step);
  void ApplyDevice(const Json& device, const std::string& where);
  void ApplyScreen(const Json& screen);
  void ApplyStatics(const Json& statics);
  Json EndRecord();
  int failures() const { return failures_; }

 private:
  void Frames(long n);
  void Call(const Json& call, const Json& arg);
  void Click(const std::string& path);
  void Set(const Json& values);
  void Pointer(const Json& step);
  void Key(const Json& step);
  void Ad(const std::string& action);
  void App(const std::string& state);
  void Spawn(const Json& step);
  void Load(const std::string& path);
  void Dump(const std::string& what);
  void Expect(const Json& values, double tolerance);
  void Axis(const Json& values);

  GameObject* Object(const std::string& path) const;
  Component* ComponentOf(const std::string& target, const TypeInfo** type) const;
  Json ReadValue(const std::string& key) const;
  GameObject* ObjectOrRef(const std::string& x) const;

  // Held by reference, as the trace is, so both must outlive this object.
  Runtime& rt_;
  std::string baseDir_;
  TraceWriter& trace_;
  double dt_;
  int failures_ = 0;
};

}  // namespace dovra
