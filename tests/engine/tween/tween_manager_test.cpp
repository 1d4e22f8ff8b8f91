/*
 * Drives tweens through a TweenManager by hand-fed time steps and checks the values they write,
 * the callbacks they make and what their handles report. A tween is made by ToFloat from a getter,
 * a setter, an end value and a duration, then set up through chained calls on its handle. Nothing
 * moves until Update is called with a scaled and a real time step. A finished tween is dropped
 * unless auto-kill is off, after which its handle stays usable but does nothing.
 */
#include "engine/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/tween/value_tweens.h"

namespace dovra {
namespace {

// One animated float with a count of setter calls.
class TweenTest : public ::testing::Test {
 protected:
  // Both lambdas capture the fixture, so a tween made here reads and writes `value` directly, and
  // assigning `value` before the tween starts changes where it starts from.
  TweenHandle FloatTo(float end, float duration) {
    return ToFloat(
        tweens, [this] { return value; },
        [this](float v) {
          value = v;
          ++sets;
        },
        end, duration);
  }
  // Frames of `dt` seconds of both clocks.
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
  }

  TweenManager tweens;
  float value = 0.0f;
  int sets = 0;
};

TEST_F(TweenTest, LinearTweenIsHalfwayAtHalfItsDuration) {
  value = 2.0f;
  FloatTo(6.0f, 1.0f).SetEase(Ease::Linear);
  // Five frames of 0.1 s are half the duration: 2 + (6 - 2) * 0.5 = 4.
  Run(5);
  EXPECT_NEAR(value, 4.0f, 1e-5f);
}

TEST_F(TweenTest, OutQuadIsThreeQuartersOfTheWayAtHalfItsDuration) {
  FloatTo(1.0f, 1.0f).SetEase(Ease::OutQuad);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, CompletionSetsTheEndExactlyAndCallsOnCompleteOnce) {
  int completed = 0, updates = 0;
  TweenHandle h = FloatTo(0.3f, 0.35f).SetEase(Ease::OutBack).OnComplete([&] { ++completed; }).OnUpdate([&] {
    ++updates;
  });
  // Three frames reach 0.3 s of 0.35 s, so the tween is still running; the next frame passes the
  // end. That makes four updates in all, and the other four frames must add none.
  Run(3);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(h.IsPlaying());
  Run(5);
  // Compared exactly: the last write must be the end value itself, even though OutBack overshoots
  // on the way.
  EXPECT_EQ(value, 0.3f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(updates, 4);
  EXPECT_FALSE(h.IsActive());  // auto-killed
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ScaledTweenStandsStillAtTimeScaleZeroWhileARealTimeOneMoves) {
  float real = 0.0f;
  FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
  ToFloat(
      tweens, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUnscaledTime();
  // The first argument is the scaled clock, held at zero, and the second the real one; only the
  // tween set to unscaled time may move.
  for (int i = 0; i < 5; ++i) tweens.Update(0.0f, 0.1f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_NEAR(real, 0.5f, 1e-5f);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayIsOver) {
  FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(4);  // 0.4 s: still waiting
  EXPECT_EQ(sets, 0);
  value = 4.0f;
  Run(1);  // the delay ends exactly here: the tween starts from 4
  // Half of the way from 4 to 10 is 7; a start value read at creation would give 5 instead.
  Run(5);
  EXPECT_NEAR(value, 7.0f, 1e-4f);
}

TEST_F(TweenTest, TimeLeftOverAfterTheDelayMovesTheTween) {
  FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
  // One step covers the whole delay of 0.25 s, and the remaining 0.25 s must move the tween a
  // quarter of the way instead of being lost.
  tweens.Update(0.5f, 0.5f);
  EXPECT_NEAR(value, 0.25f, 1e-6f);
}

TEST_F(TweenTest, PausedTweensWaitUntilPlayed) {
  TweenHandle h = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
  Run(2);
  h.Pause();
  EXPECT_FALSE(h.IsPlaying());
  // Time that passes while paused is not made up later: 0.2 s before and 0.3 s after give 0.5.
  Run(5);
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  h.Play();
  Run(3);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, AKeptTweenReplaysFromItsRecordedStartOnRestart) {
  value = 1.0f;
  int completed = 0;
  // Without SetAutoKill(false) the tween would be gone once complete, and the second Restart would
  // have nothing to replay.
  TweenHandle h = FloatTo(1.05f, 0.1f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completed; });
  h.Pause();  // created paused, as the ammunition pulse is
  Run(3);
  EXPECT_EQ(sets, 0);
  h.Restart();
  // The first frame uses up the whole 0.1 s, so the second one checks that a completed tween stays
  // still and does not call OnComplete again.
  Run(2);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_EQ(value, 1.05f);
  EXPECT_EQ(completed, 1);

  h.Restart();
  EXPECT_EQ(value, 1.0f);  // back at the start at once
  EXPECT_TRUE(h.IsPlaying());
  // Half of the duration from the recorded start gives 1 + 0.05 * 0.5 = 1.025. A start read again
  // from `value` would be 1.05, leaving no way to go.
  tweens.Update(0.05f, 0.05f);
  EXPECT_NEAR(value, 1.025f, 1e-5f);
  Run(1);
  EXPECT_EQ(value, 1.05f);
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, RestartLoopsReplayAndYoyoLoopsComeBack) {
  struct Case {
    int loops;
    LoopType type;
    float at15;   // value after 1.5 durations
    float atEnd;  // value after all loops
  };
  // At 1.5 durations both loop types read 0.5, one on its way up again and the other on its way
  // back, so only the end tells them apart: a yoyo ends at its start after an even number of
  // loops.
  const Case cases[] = {
      {2, LoopType::Restart, 0.5f, 1.0f},
      {2, LoopType::Yoyo, 0.5f, 0.0f},
      {3, LoopType::Yoyo, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    TweenManager local;
    float v = 0.0f;
    int completed = 0;
    TweenHandle h = ToFloat(local, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type)
                        .SetAutoKill(false)
                        .OnComplete([&] { ++completed; });
    local.Update(0.25f, 0.25f);
    // This single step carries the tween over a loop boundary, from 0.25 to 1.5 durations.
    local.Update(1.25f, 1.25f);
    EXPECT_NEAR(v, c.at15, 1e-5f);
    EXPECT_EQ(h.CompletedLoops(), 1);
    // Passing false leaves out the completed loops, so of 1.5 s only the 0.5 s of the current loop
    // count.
    EXPECT_NEAR(h.Elapsed(false), 0.5f, 1e-5f);
    EXPECT_EQ(completed, 0);
    // Far more time than the loops need, yet the tween must stop on its final value and complete
    // once.
    local.Update(5.0f, 5.0f);
    EXPECT_EQ(v, c.atEnd);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(h.CompletedLoops(), c.loops);
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  int completed = 0;
  TweenHandle h = FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    ++completed;
  });
  // 1000 frames of 0.1 s are 100 s, or 200 loops of 0.5 s.
  Run(1000);
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(h.CompletedLoops(), 200);
}

TEST_F(TweenTest, KillStopsATweenAndKillWithCompleteJumpsToItsEnd) {
  int completed = 0;
  TweenHandle a = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Run(2);
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  Run(5);
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  EXPECT_EQ(completed, 0);

  TweenHandle b = FloatTo(5.0f, 1.0f).OnComplete([&] { ++completed; });
  // No update has run for this tween yet, so the jump to 5 and the callback both come from Kill
  // itself.
  b.Kill(true);
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenTest, CallsOnADeadOrEmptyHandleAreHarmless) {
  TweenHandle dead = FloatTo(1.0f, 0.1f);
  Run(2);
  ASSERT_FALSE(dead.IsActive());
  const int setsBefore = sets;
  // Covers a handle whose tween has come and gone as well as one that never had a tween; both must
  // take the same calls without effect.
  for (TweenHandle h : {dead, TweenHandle()}) {
    h.Kill();
    h.Kill(true);
    h.Restart();
    h.Complete();
    h.Play();
    h.SetLoops(3).SetDelay(1.0f).OnComplete([] { FAIL(); });
    EXPECT_FALSE(h.IsPlaying());
    // False even for the tween that did complete, because a dropped tween leaves no state to ask
    // about.
    EXPECT_FALSE(h.IsComplete());
    EXPECT_EQ(h.Elapsed(), 0.0f);
  }
  Run(5);
  EXPECT_EQ(sets, setsBefore);
  EXPECT_EQ(TweenHandle().Id(), 0u);
}

TEST_F(TweenTest, HandlesOutliveTheirManagerSafely) {
  TweenHandle h;
  {
    TweenManager shortLived;
    h = ToFloat(shortLived, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    EXPECT_TRUE(h.IsActive());
  }
  EXPECT_FALSE(h.IsActive());
  // The manager is gone, so even a kill that asks for completion must not reach the setter;
  // `value` stays 0.
  h.Kill(true);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, ATweenWhoseLifetimeTokenExpiredNeverCallsItsSetterAgain) {
  auto owner = std::make_shared<int>(1);
  int completed = 0;
  TweenHandle h = FloatTo(1.0f, 1.0f).SetLifetime(owner).OnComplete([&] { ++completed; });
  Run(2);
  const int setsBefore = sets;
  EXPECT_GT(setsBefore, 0);
  // Drops the test's only reference; the token can expire here only if the tween does not share
  // its ownership.
  owner.reset();
  // Checked before another Update, so the handle itself must notice the expired token.
  EXPECT_FALSE(h.IsActive());
  Run(20);
  h.Restart();
  h.Kill(true);
  EXPECT_EQ(sets, setsBefore);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensMadeDuringAnUpdateStartOnTheNextOne) {
  float second = 0.0f;
  // The callback adds a tween to the manager while that manager is inside Update, so adding must
  // not disturb the pass under way.
  FloatTo(1.0f, 0.1f).OnComplete([&] {
    ToFloat(tweens, [&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.2f).SetEase(Ease::Linear);
  });
  tweens.Update(0.1f, 0.1f);
  EXPECT_EQ(second, 0.0f);
  tweens.Update(0.1f, 0.1f);
  // The second tween has had only this one step: 0.1 s of its 0.2 s.
  EXPECT_NEAR(second, 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillTargetStopsOnlyThatTargetsTweens) {
  int cameraA = 0, cameraB = 0;
  float other = 0.0f;
  // The target serves as an address to find tweens by; the integers' own values play no part.
  FloatTo(1.0f, 1.0f).SetTarget(&cameraA);
  TweenHandle keep = ToFloat(tweens, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetTarget(&cameraB);
  EXPECT_TRUE(tweens.IsTweening(&cameraA));
  EXPECT_EQ(tweens.KillTarget(&cameraA), 1);
  EXPECT_FALSE(tweens.IsTweening(&cameraA));
  EXPECT_TRUE(keep.IsPlaying());
  Run(1);
  EXPECT_EQ(value, 0.0f);
  EXPECT_GT(other, 0.0f);
}

TEST_F(TweenTest, ACallbackMayKillItsOwnTween) {
  TweenHandle h;
  int updates = 0;
  // `h` is captured by reference because it is assigned only after the chain returns; by the first
  // update it refers to this tween.
  h = FloatTo(1.0f, 1.0f).OnUpdate([&] {
    ++updates;
    h.Kill();
  });
  Run(5);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, AZeroDurationTweenCompletesOnItsFirstUpdate) {
  int completed = 0;
  FloatTo(3.0f, 0.0f).OnComplete([&] { ++completed; });
  Run(1);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace dovra
