/*
 * Checks an animator's parameters, triggers and change history from the caller's side. The fixture
 * builds a runtime with one Soldier object that carries an Animator, and counts logged errors,
 * which is how refused writes show. The tests set values, run frames where time matters, and read
 * the values or the history back.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

class Anim : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests provoke errors on purpose, so the console is silenced; the sink below still
    // receives them.
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel level, const std::string&) {
      if (level == LogLevel::Error) ++errors;
    });
    anim = rt.CreateObject("Soldier")->AddComponent<Animator>();
  }
  Runtime rt;
  Animator* anim = nullptr;
  int errors = 0;
};

TEST_F(Anim, TriggerStaysSetUntilConsumedOrReset) {
  anim->SetTrigger("Fire");
  // Two frames pass to show that time alone does not clear a trigger. ConsumeTrigger reads and
  // clears in one call, so a second call gives false.
  rt.Frame(0.02);
  rt.Frame(0.02);
  EXPECT_TRUE(anim->GetBool("Fire"));
  EXPECT_TRUE(anim->ConsumeTrigger("Fire"));
  EXPECT_FALSE(anim->GetBool("Fire"));
  EXPECT_FALSE(anim->ConsumeTrigger("Fire"));
  anim->SetTrigger("Fire");
  anim->ResetTrigger("Fire");
  EXPECT_FALSE(anim->ConsumeTrigger("Fire"));
  EXPECT_FALSE(anim->ConsumeTrigger("Never"));
}

TEST_F(Anim, ParametersKeepTheirKindAndUnknownNamesReadAsZero) {
  anim->SetBool("Idle", true);
  anim->SetFloat("Speed", 2.5f);
  // The largest 32-bit int: a float would round it to 2147483648, so this shows that integers do
  // not pass through one.
  anim->SetInteger("Weapon", 2147483647);
  EXPECT_TRUE(anim->GetBool("Idle"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(anim->GetInteger("Weapon"), 2147483647);
  EXPECT_FALSE(anim->GetBool("Missing"));
  EXPECT_EQ(anim->GetInteger("Missing"), 0);
  EXPECT_EQ(errors, 0);

  // A parameter keeps the kind of its first write. A write of another kind logs an error and
  // leaves the value alone.
  anim->SetFloat("Idle", 1.0f);  // a bool: refused
  anim->SetTrigger("Speed");     // a float: refused
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(anim->GetBool("Idle"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Idle"), 0.0f);  // read as the wrong kind
  EXPECT_FALSE(anim->ConsumeTrigger("Speed"));
}

TEST_F(Anim, HistoryRecordsChangesInOrderEvenWhileDisabled) {
  anim->SetEnabled(false);
  rt.Frame(0.02);
  anim->SetBool("Idle", true);
  anim->SetTrigger("Die");
  anim->ConsumeTrigger("Die");
  anim->Play("Dead");
  // Four calls made four entries; disabling the animator added none. One frame had run, so the
  // first entry carries frame 1.
  ASSERT_EQ(anim->history().size(), 4u);
  EXPECT_EQ(anim->history()[0].op, "SetBool");
  EXPECT_EQ(anim->history()[0].name, "Idle");
  EXPECT_EQ(anim->history()[0].value, 1.0);
  EXPECT_EQ(anim->history()[0].frame, 1);
  EXPECT_EQ(anim->history()[2].op, "ConsumeTrigger");
  EXPECT_EQ(anim->currentState(), "Dead");
  EXPECT_TRUE(anim->GetBool("Idle"));
}

TEST_F(Anim, AnAnimatorThatLivesForHoursKeepsOnlyItsLatestChanges) {
  for (int i = 0; i < 10000; ++i) anim->SetInteger("Step", i);
  // The history is trimmed as it grows: of 10000 changes, between 256 and 512 remain, and the
  // newest is among them.
  ASSERT_GE(anim->history().size(), 256u);
  EXPECT_LE(anim->history().size(), 512u);
  EXPECT_EQ(anim->history().back().value, 9999.0);
}

TEST_F(Anim, TriggerOperationIsReachableByName) {
  const TypeInfo* t = rt.registry().Find("Animator");
  ASSERT_NE(t, nullptr);
  t->FindOp("SetTrigger")->call(*anim, Json("Jump"));
  EXPECT_TRUE(anim->ConsumeTrigger("Jump"));
}

}  // namespace
}  // namespace dovra
