/*
 * Pushes key events by hand and counts how often the input system raises its back event. Keys are
 * pushed between frames and the count is read after rt.Frame, so the tests can tell a new press
 * from a held key, a repeat or a release.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

TEST(BackButton, IsRaisedOnceInTheFrameEscapeGoesDown) {
  Runtime rt{RuntimeDef{}};
  Input& in = rt.Get<Input>();
  int backs = 0;
  in.onBackButton.Subscribe([&](Component* sender, const EventArgs&) {
    // The event comes from no component, so handlers must accept a null sender.
    EXPECT_EQ(sender, nullptr);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape)) << "raised in the frame that sees the press";
    ++backs;
  });
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backs, 0);

  in.PushKey(KeyCode::Escape, true);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backs, 1);
  rt.Frame(1.0 / 60);  // held
  // A second press without a release between them does not start a new one.
  in.PushKey(KeyCode::Escape, true);  // a key repeat
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backs, 1);
  in.PushKey(KeyCode::Escape, false);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backs, 1) << "the release is not a second back";

  // The text name reaches the same key. The press must count even though the key is up again
  // before the frame runs.
  in.PushKey("Esc", true);
  in.PushKey("Esc", false);  // pressed and released between two frames
  rt.Frame(1.0 / 60);
  EXPECT_EQ(backs, 2);
}

TEST(BackButton, OtherKeysAreNotBack) {
  Runtime rt{RuntimeDef{}};
  Input& in = rt.Get<Input>();
  int backs = 0;
  in.onBackButton.Subscribe([&](Component*, const EventArgs&) { ++backs; });
  for (KeyCode k : {KeyCode::Backspace, KeyCode::Space, KeyCode::Return, KeyCode::Mouse1}) {
    in.PushKey(k, true);
    rt.Frame(1.0 / 60);
    in.PushKey(k, false);
    rt.Frame(1.0 / 60);
  }
  EXPECT_EQ(backs, 0);
}

}  // namespace
}  // namespace dovra
