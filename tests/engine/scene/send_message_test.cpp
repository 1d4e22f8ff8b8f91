// Named messages: GameObject::SendMessage reaches the components whose type registered a
// handler for that name and argument type.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

struct Hit {
  int amount = 0;
  std::string from;
};

struct Target : Component {
  int total = 0;
  int plain = 0;
  std::string lastFrom;
  virtual void Take(const Hit& h) {
    total += h.amount;
    lastFrom = h.from;
  }
  void Take(int amount) { plain += amount; }
  void Reset() { total = 0; }
};

// Inherits the handlers registered on its base and overrides one.
struct DoubleTarget : Target {
  void Take(const Hit& h) override { total += 2 * h.amount; }
};

struct Bystander : Component {};

RuntimeDef Def() {
  RuntimeDef d;
  d.registerTypes = [](TypeRegistry& reg) {
    reg.Add<Target>("Target")
        .Message<const Hit&>("Take", &Target::Take)
        .Message<int>("Take", &Target::Take)
        .Message("Reset", &Target::Reset);
    reg.Add<DoubleTarget>("DoubleTarget").Base<Target>();
    reg.Add<Bystander>("Bystander");
  };
  return d;
}

TEST(SendMessage, ReachesEveryAcceptingComponentWithTheMatchingArgumentType) {
  Runtime rt(Def());
  GameObject* obj = rt.CreateObject("Enemy");
  auto* a = obj->AddComponent<Target>();
  obj->AddComponent<Bystander>();
  auto* b = obj->AddComponent<DoubleTarget>();
  b->SetEnabled(false);  // disabled components still receive messages

  EXPECT_EQ(obj->SendMessage("Take", Hit{10, "Drone"}), 2);
  EXPECT_EQ(a->total, 10);
  EXPECT_EQ(a->lastFrom, "Drone");
  EXPECT_EQ(b->total, 20);  // the override runs
  EXPECT_EQ(a->plain, 0);   // the int handler is another message

  EXPECT_EQ(obj->SendMessage("Take", 7), 2);
  EXPECT_EQ(a->plain, 7);
  EXPECT_EQ(a->total, 10);

  EXPECT_EQ(obj->SendMessage("Reset"), 2);
  EXPECT_EQ(a->total, 0);
}

TEST(SendMessage, NothingHappensWhenNoComponentAccepts) {
  Runtime rt(Def());
  GameObject* obj = rt.CreateObject("Rock");
  auto* t = obj->AddComponent<Target>();
  struct Unknown {};
  EXPECT_EQ(obj->SendMessage("Take", Unknown{}), 0);  // no handler for that argument type
  EXPECT_EQ(obj->SendMessage("Take", 1.5f), 0);       // float is not int
  EXPECT_EQ(obj->SendMessage("Heal", Hit{5, ""}), 0);
  EXPECT_EQ(rt.CreateObject("Empty")->SendMessage("Take", Hit{5, ""}), 0);
  EXPECT_EQ(t->total, 0);
  EXPECT_EQ(t->plain, 0);
}

TEST(SendMessage, SkipsComponentsOfAnObjectBeingDestroyed) {
  Runtime rt(Def());
  GameObject* obj = rt.CreateObject("Enemy");
  auto* t = obj->AddComponent<Target>();
  rt.Destroy(t);
  EXPECT_EQ(obj->SendMessage("Take", Hit{5, ""}), 0);
}

}  // namespace
}  // namespace dovra
