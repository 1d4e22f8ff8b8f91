/*
 * Checks how JSON numbers reach the fields and operation arguments of a registered type. The
 * fixture registers a component with several numeric field types, and Build sends a fields object
 * through InstantiateDefs, giving back either the live component or the text of the LoadError.
 * Values that don't fit a field's type are refused with the file and key in the message, while a
 * ranged field either clamps with a warning or refuses. Operation arguments go through CheckArg
 * alone, with no object to call, and the layer of an object is tested for wrapping in the same
 * way.
 */
#include "engine/reflect/codec.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

struct Numbers : Component {
  int32_t count = 0;
  uint8_t small = 0;
  int64_t wide = 0;
  float speed = 0.0f;
  Vec3 where{0.0f};
  int32_t pieces = 0;
  int32_t mode = 0;
  void Take(int n) { count = n; }
  void Push(float f) { speed = f; }
};

class CodecTest : public ::testing::Test {
 protected:
  // The runtime is built from Def(), so Numbers is registered before a test can name it in JSON.
  // The sink keeps warning lines only, which lets a test count clamps without other levels mixing
  // in.
  CodecTest() : rt(Def()) {
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Warning) warnings.push_back(line);
    });
  }
  static RuntimeDef Def() {
    RuntimeDef d;
    // Both ranged fields are plain int32_t, so their limits come from the NumberRange alone. The
    // third argument, false on mode, selects refusal where pieces clamps.
    d.registerTypes = [](TypeRegistry& reg) {
      reg.Add<Numbers>("Numbers")
          .Field("count", &Numbers::count)
          .Field("small", &Numbers::small)
          .Field("wide", &Numbers::wide)
          .Field("speed", &Numbers::speed)
          .Field("where", &Numbers::where)
          .Field("pieces", &Numbers::pieces, NumberRange{0, 200})
          .Field("mode", &Numbers::mode, NumberRange{0, 3, false})
          .Op("Take", &Numbers::Take)
          .Op("Push", &Numbers::Push);
    };
    return d;
  }
  // Builds one object with a Numbers component whose fields are `fields`; empty on an error.
  Numbers* Build(const std::string& fields, std::string* error = nullptr) {
    // The text is pasted in as the value of "fields", so it must be a complete JSON object.
    // Parsing stays outside the try: only a LoadError from InstantiateDefs counts as a refusal.
    const Json defs = Json::parse(R"([{"name": "N", "components": [{"type": "Numbers", "fields": )" + fields + "}]}]");
    try {
      return rt.InstantiateDefs(defs, "numbers.json").front()->GetComponent<Numbers>();
    } catch (const LoadError& e) {
      if (error) *error = e.what();
      return nullptr;
    }
  }

  Runtime rt;
  std::vector<std::string> warnings;
};

TEST_F(CodecTest, WholeNumbersThatDoNotFitTheFieldAreRefusedNamingTheKey) {
  // The bad values sit just past a limit or would turn into a plausible number if cast: 4294967298
  // is 2^32 + 2 and would become 2 in 32 bits, and 256 would become 0 in a uint8_t. Rows with only
  // a key as message check that the key is named, not the wording.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"count": 4294967298})", "count: expects a whole number from -2147483648 to 2147483647, got 4294967298"},
      {R"({"count": 2147483648})", "count"},
      {R"({"count": -2147483649})", "count"},
      {R"({"count": 1e300})", "count"},
      {R"({"count": 18446744073709551615})", "count"},
      {R"({"small": 256})", "small: expects a whole number from 0 to 255"},
      {R"({"small": -1})", "small"},
      {R"({"wide": 9.3e18})", "wide"},
      {R"({"speed": 1e300})", "speed: is out of range: 1e+300"},
      {R"({"where": [0, -1e39, 0]})", "where"},
  };
  for (auto& [fields, message] : bad) {
    std::string error;
    EXPECT_EQ(Build(fields, &error), nullptr) << fields;
    EXPECT_NE(error.find("numbers.json"), std::string::npos) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  // The limits themselves are accepted. The wide value is written with an exponent, yet it is
  // whole and fits 64 bits, so its form in the JSON does not matter.
  Numbers* n = Build(R"({"count": -2147483648, "small": 255, "wide": -9.2e18, "speed": 3.4e38, "where": [1, 2.0, 3]})");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->count, INT32_MIN);
  EXPECT_EQ(n->small, 255);
  EXPECT_EQ(n->wide, -9200000000000000000LL);
  EXPECT_FLOAT_EQ(n->speed, 3.4e38f);
}

TEST_F(CodecTest, RangedFieldsClampWithAWarningOrRefuse) {
  Numbers* n = Build(R"({"pieces": 6000018})");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->pieces, 200);
  // Checked before the next Build, so the list holds only the warning for 6000018.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("pieces: 6000018 is outside its range (from 0 to 200); using 200"), std::string::npos)
      << warnings[0];
  n = Build(R"({"pieces": -5})");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->pieces, 0);

  std::string error;
  // This value fits int32_t, so it is the 0 to 3 range that refuses it. The upper bound 3 is
  // itself allowed, as the next Build shows.
  EXPECT_EQ(Build(R"({"mode": 2147483647})", &error), nullptr);
  EXPECT_NE(error.find("mode: expects a number from 0 to 3, got 2147483647"), std::string::npos) << error;
  n = Build(R"({"mode": 3})");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->mode, 3);
}

TEST_F(CodecTest, OperationArgumentsOutsideTheirTypeAreRefusedBeforeTheCall) {
  const TypeInfo* t = rt.registry().Find("Numbers");
  // Take has an int parameter, so 2^32 + 2 and the fraction 2.5 are both refused, while 7.0 passes
  // below because it is whole. Push takes a float: -1e308 is a valid double but lies beyond the
  // float limit of about 3.4e38.
  EXPECT_THROW(CheckArg(t->FindOp("Take")->arg, Json(4294967298LL), "Numbers.Take"), LoadError);
  EXPECT_THROW(CheckArg(t->FindOp("Take")->arg, Json(2.5), "Numbers.Take"), LoadError);
  EXPECT_THROW(CheckArg(t->FindOp("Push")->arg, Json(-1e308), "Numbers.Push"), LoadError);
  EXPECT_NO_THROW(CheckArg(t->FindOp("Take")->arg, Json(-2147483648LL), "Numbers.Take"));
  EXPECT_NO_THROW(CheckArg(t->FindOp("Take")->arg, Json(7.0), "Numbers.Take"));
  EXPECT_NO_THROW(CheckArg(t->FindOp("Push")->arg, Json(-3.4e38), "Numbers.Push"));
}

TEST_F(CodecTest, ALayerThatWrapsIsRefused) {
  std::string error;
  try {
    // 4294967297 is 2^32 + 1 and would become layer 1 if cut to 32 bits. If nothing is thrown,
    // error stays empty and both searches below fail.
    rt.InstantiateDefs(Json::parse(R"([{"name": "L", "layer": 4294967297}])"), "layers.json");
  } catch (const LoadError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("layer"), std::string::npos) << error;
  EXPECT_NE(error.find("4294967297"), std::string::npos) << error;
}

}  // namespace
}  // namespace dovra
