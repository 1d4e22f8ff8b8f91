/*
 * Tests coroutines and delayed calls against scaled time, real time, deactivation and destruction.
 * Sequencer's coroutines write to log when a wait ends, while Tick and FixedUpdate count calls.
 * RunFor advances the runtime in equal frames, so waits end at predictable points.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

struct Sequencer : Component {
  std::vector<std::string> log;
  int ticks = 0;
  bool flag = false;
  Co Scaled() {
    co_await WaitForSeconds(1.0);
    log.push_back("scaled");
  }
  Co Real() {
    co_await WaitForSecondsRealtime(1.0);
    log.push_back("real");
  }
  Co Inner() {
    co_await NextFrame();
    log.push_back("inner");
  }
  // Awaiting Inner holds this sequence until Inner has finished. The condition is first tested
  // after that.
  Co Outer() {
    log.push_back("outer-begin");
    co_await Inner();
    co_await WaitUntil([this] { return flag; });
    log.push_back("outer-end");
  }
  void Tick() { ++ticks; }
  void FixedUpdate() override { ++fixedSteps; }
  int fixedSteps = 0;
};

void RunFor(Runtime& rt, double seconds, double dt = 0.02) {
  // Rounding matters because a quotient such as 1.1 / 0.02 may fall just under 55, and truncation
  // would then lose a frame.
  for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) rt.Frame(dt);
}

TEST(TimedSequences, TimeScaleZeroHoldsScaledWaitsDelayedCallsAndFixedStepsButNotRealTime) {
  Runtime rt;
  auto* s = rt.CreateObject("s")->AddComponent<Sequencer>();
  // Gets the component started before its fixed steps are counted as the baseline.
  rt.Frame(0.02);
  s->StartCoroutine(s->Scaled());
  s->StartCoroutine(s->Real());
  s->Schedule(&Sequencer::Tick, 0.5);
  const int fixedBefore = s->fixedSteps;
  rt.time().timeScale = 0.0f;
  // 100 frames give 2 s of real time but no scaled time, so just the real-time wait ends.
  RunFor(rt, 2.0);
  EXPECT_EQ(s->log, std::vector<std::string>{"real"});
  EXPECT_EQ(s->ticks, 0);
  EXPECT_EQ(s->fixedSteps, fixedBefore);
  rt.time().timeScale = 1.0f;
  // 55 frames of scaled time pass both the 0.5 s call and the 1 s wait, and give more than 50
  // fixed steps.
  RunFor(rt, 1.1);
  EXPECT_EQ(s->log, (std::vector<std::string>{"real", "scaled"}));
  EXPECT_EQ(s->ticks, 1);
  EXPECT_GT(s->fixedSteps, fixedBefore + 50);
}

TEST(TimedSequences, NestedSequencesRunInOrderAndConditionsAreTestedEachFrame) {
  Runtime rt;
  auto* s = rt.CreateObject("s")->AddComponent<Sequencer>();
  s->StartCoroutine(s->Outer());
  // StartCoroutine runs the body at once, up to its first wait.
  EXPECT_EQ(s->log, std::vector<std::string>{"outer-begin"});
  rt.Frame(0.02);
  EXPECT_EQ(s->log, (std::vector<std::string>{"outer-begin", "inner"}));
  RunFor(rt, 0.2);
  EXPECT_EQ(s->log.size(), 2u);
  s->flag = true;
  rt.Frame(0.02);
  EXPECT_EQ(s->log.back(), "outer-end");
  // A finished sequence must leave the runtime's list.
  EXPECT_EQ(rt.coroutines().Count(), 0u);
}

TEST(TimedSequences, DeactivationStopsSequencesButNotDelayedCalls) {
  Runtime rt;
  auto* o = rt.CreateObject("s");
  auto* s = o->AddComponent<Sequencer>();
  s->StartCoroutine(s->Scaled());
  s->Schedule(&Sequencer::Tick, 0.5);
  o->SetActive(false);
  // Activating again does not revive the stopped sequence, though the delayed call still fires at
  // 0.5 s.
  o->SetActive(true);
  RunFor(rt, 1.5);
  EXPECT_TRUE(s->log.empty());
  EXPECT_EQ(s->ticks, 1);
}

TEST(TimedSequences, RepeatingDelayedCallsCanBeCancelled) {
  Runtime rt;
  auto* s = rt.CreateObject("s")->AddComponent<Sequencer>();
  s->ScheduleRepeating(&Sequencer::Tick, 0.1, 0.25);
  RunFor(rt, 1.0);  // 0.1, 0.35, 0.6, 0.85
  EXPECT_EQ(s->ticks, 4);
  EXPECT_TRUE(s->IsScheduled(&Sequencer::Tick));
  s->CancelScheduled(&Sequencer::Tick);
  EXPECT_FALSE(s->IsScheduled(&Sequencer::Tick));
  // Uncancelled, the next calls would come at 1.1 s and every 0.25 s after.
  RunFor(rt, 1.0);
  EXPECT_EQ(s->ticks, 4);
}

TEST(TimedSequences, DestroyingTheOwnerEndsItsSequences) {
  Runtime rt;
  auto* o = rt.CreateObject("s");
  auto* s = o->AddComponent<Sequencer>();
  s->StartCoroutine(s->Scaled());
  EXPECT_EQ(rt.coroutines().Count(), 1u);
  rt.Destroy(o);
  // Destruction is deferred, so the sequence goes with its owner during this frame.
  rt.Frame(0.02);
  EXPECT_EQ(rt.coroutines().Count(), 0u);
}

}  // namespace
}  // namespace dovra
