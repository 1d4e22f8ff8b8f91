// Behaviour every preference store shares, checked over the memory and the SQLite store.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/engine/prefs/temp_dir.h"

namespace dovra {
namespace {

using test::TempDir;

// The factory is a plain function pointer, so its lambdas can capture nothing: the folder and the
// log come in as arguments, and the memory store ignores both.
struct StoreKind {
  const char* name;
  std::unique_ptr<PrefStore> (*make)(const TempDir& dir, Logger& log);
};

// Each entry runs the whole PrefStoreTest suite once more. The names end up in the test names, so
// they must be unique and hold only letters, digits and underscores.
const StoreKind kStores[] = {
    {"Memory", [](const TempDir&, Logger&) -> std::unique_ptr<PrefStore> { return std::make_unique<MemoryPrefStore>(); }},
    {"Sqlite",
     [](const TempDir& dir, Logger& log) -> std::unique_ptr<PrefStore> {
       return std::make_unique<SqlitePrefStore>(dir / "prefs.db", log);
     }},
};

// Values chosen for what a store could get wrong: range ends, float bits (negative zero, NaN,
// infinities, denormals), texts that are empty, not ASCII, hold a NUL or look like SQL.
struct ValueCase {
  // A std::string and not a char pointer, because one case has a key with a NUL inside it.
  std::string key;
  PrefValue value;
};

// The keys must stay distinct: two tests compare All().size() with the number of cases, and a
// repeated key would be stored once but counted twice. ReopeningTheFileKeepsEveryValueAndItsKind
// also relies on "CoinSave" being one of the keys and on "UpgradeValue3" being a float. Strings
// with a NUL are given their length, since the constructor without it would stop at the NUL.
const std::vector<ValueCase>& ValueCases() {
  static const std::vector<ValueCase> cases = {
      {"CoinSave", int32_t{1250}},
      {"IntMin", std::numeric_limits<int32_t>::min()},
      {"IntMax", std::numeric_limits<int32_t>::max()},
      {"IntZero", int32_t{0}},
      {"UpgradeValue3", 0.02f},
      {"FloatNegZero", -0.0f},
      {"FloatNaN", std::numeric_limits<float>::quiet_NaN()},
      {"FloatInf", std::numeric_limits<float>::infinity()},
      {"FloatNegInf", -std::numeric_limits<float>::infinity()},
      {"FloatDenormal", std::numeric_limits<float>::denorm_min()},
      {"FloatMax", std::numeric_limits<float>::max()},
      {"DR_LastClaimUtc", std::string("5249266540449775616")},
      {"TextEmpty", std::string()},
      {"TextUnicode", std::string("Dröhne \xE2\x9C\x93 \xF0\x9F\x9A\x81")},
      {"TextWithNul", std::string("a\0b", 3)},
      {"TextLong", std::string(100000, 'x')},
      {"", int32_t{7}},
      {"'); DROP TABLE prefs; --", std::string("'; DELETE FROM prefs; --")},
      {std::string("key\0nul", 7), int32_t{9}},
  };
  return cases;
}

// The kind held by the variant picks the setter, so a case needs no field that names its kind.
void WriteValue(PrefStore& store, const ValueCase& c) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The lambda is compiled for every kind in PrefValue. With a plain `if`, SetInt would also
        // have to accept a string, and the code would not build.
        if constexpr (std::is_same_v<T, int32_t>) store.SetInt(c.key, v);
        else if constexpr (std::is_same_v<T, float>) store.SetFloat(c.key, v);
        else store.SetString(c.key, v);
      },
      c.value);
}

// Reads the case's key back with the getter of its kind and compares exactly (floats by bits).
void ExpectReadsBack(const PrefStore& store, const ValueCase& c) {
  SCOPED_TRACE("key \"" + c.key + "\"");
  EXPECT_TRUE(store.HasKey(c.key));
  if (const auto* i = std::get_if<int32_t>(&c.value)) {
    // The defaults here and below (-12345, 42.0f, "default") are not the value of any case, so a
    // missing key or a wrong kind cannot pass for a match.
    EXPECT_EQ(store.GetInt(c.key, -12345), *i);
  } else if (const auto* f = std::get_if<float>(&c.value)) {
    float got = store.GetFloat(c.key, 42.0f);
    // For NaN it is enough that NaN comes back, with whatever bits. All other floats are compared
    // by bits, because == calls -0.0f and 0.0f equal although their bits are 0x80000000 and 0.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f)) << got << " vs " << *f;
    }
  } else {
    EXPECT_EQ(store.GetString(c.key, "default"), std::get<std::string>(c.value));
  }
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StoreKind& k, std::ostream* os) { *os << k.name; }

class PrefStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The sink is added before the store is made, so that errors logged while opening count as well.
  PrefStoreTest() {
    log_.SetConsoleEnabled(false);
    log_.AddSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Error) errors_.push_back(text);
    });
    store_ = GetParam().make(dir_, log_);
  }
  // Makes every test of the suite also check that no error was logged. The body runs before the
  // members are destroyed, so the store is still open here. front() is only evaluated when the
  // check fails, which means there is an error to show.
  ~PrefStoreTest() override { EXPECT_TRUE(errors_.empty()) << errors_.front(); }

  // The order of the members matters. They are destroyed from last to first, so the store closes
  // while the error list, the log and the folder it was given still exist.
  TempDir dir_;
  Logger log_;
  std::vector<std::string> errors_;
  std::unique_ptr<PrefStore> store_;
};

// Without a default argument the getters give 0, 0.0f and "". The last two checks show that
// reading leaves no key behind.
TEST_P(PrefStoreTest, AbsentKeysReadAsTheGivenDefault) {
  EXPECT_EQ(store_->GetInt("UnlockDroneIndex_"), 0);
  EXPECT_EQ(store_->GetInt("UnlockDroneIndex_", 2), 2);
  EXPECT_EQ(store_->GetFloat("UpgradeValue0"), 0.0f);
  EXPECT_EQ(store_->GetFloat("UpgradeValue0", 0.5f), 0.5f);
  EXPECT_EQ(store_->GetString("DR_LastClaimUtc"), "");
  EXPECT_EQ(store_->GetString("DR_LastClaimUtc", "none"), "none");
  EXPECT_FALSE(store_->HasKey("DR_LastClaimUtc"));
  EXPECT_TRUE(store_->All().empty());
}

// Everything is written before anything is read, so keys that a store mixes up overwrite each
// other and show. A key cut at its NUL fails its HasKey check, and the final count catches keys
// that were merged or added.
TEST_P(PrefStoreTest, EachKindReadsBackExactlyWhatWasWritten) {
  for (const auto& c : ValueCases()) WriteValue(*store_, c);
  for (const auto& c : ValueCases()) ExpectReadsBack(*store_, c);
  EXPECT_EQ(store_->All().size(), ValueCases().size());
}

// There is no conversion between kinds, not even where one looks natural: the int 5 does not read
// as 5.0f. HasKey does not look at the kind, so it stays true for all three keys.
TEST_P(PrefStoreTest, ReadingAKeyAsAnotherKindGivesTheDefault) {
  store_->SetInt("I", 5);
  store_->SetFloat("F", 2.5f);
  store_->SetString("S", "5");
  EXPECT_EQ(store_->GetFloat("I", -1.0f), -1.0f);
  EXPECT_EQ(store_->GetString("I", "d"), "d");
  EXPECT_EQ(store_->GetInt("F", -1), -1);
  EXPECT_EQ(store_->GetString("F", "d"), "d");
  EXPECT_EQ(store_->GetInt("S", -1), -1);  // texts are not parsed
  EXPECT_EQ(store_->GetFloat("S", -1.0f), -1.0f);
  for (const char* key : {"I", "F", "S"}) EXPECT_TRUE(store_->HasKey(key)) << key;
}

// A key has one value of one kind at a time. Once "one" replaces the int 1, GetInt gives its
// default -1, and after the int 0 is written GetString gives "d".
TEST_P(PrefStoreTest, AWriteOfAnotherKindReplacesValueAndKind) {
  store_->SetInt("FreeMode", 1);
  store_->SetString("FreeMode", "one");
  EXPECT_EQ(store_->GetInt("FreeMode", -1), -1);
  EXPECT_EQ(store_->GetString("FreeMode"), "one");
  store_->SetInt("FreeMode", 0);
  EXPECT_EQ(store_->GetInt("FreeMode", -1), 0);
  EXPECT_EQ(store_->GetString("FreeMode", "d"), "d");
  // One entry in total: the earlier values of other kinds have left no rows of their own.
  EXPECT_EQ(store_->All(), (std::map<std::string, PrefValue>{{"FreeMode", int32_t{0}}}));
}

TEST_P(PrefStoreTest, AllListsEveryKeyWithItsLatestValue) {
  store_->SetInt("CoinSave", 10);
  store_->SetInt("CoinSave", 30);
  store_->SetFloat("UpgradeValue1", 0.04f);
  store_->SetString("DR_LastClaimUtc", "1");
  std::map<std::string, PrefValue> expected = {
      {"CoinSave", int32_t{30}}, {"UpgradeValue1", 0.04f}, {"DR_LastClaimUtc", std::string("1")}};
  EXPECT_EQ(store_->All(), expected);
}

// The checks inside onWrite run during the setter call, so a store that told its observer before
// storing the value would fail them.
TEST_P(PrefStoreTest, ObserversSeeEveryWriteOnceItCanBeReadAndEveryFlush) {
  std::vector<std::pair<std::string, PrefValue>> writes;
  int flushes = 0;
  store_->onWrite = [&](const std::string& key, const PrefValue& value) {
    EXPECT_TRUE(store_->HasKey(key));
    EXPECT_EQ(store_->All().at(key), value);
    writes.emplace_back(key, value);
  };
  store_->onFlush = [&] { ++flushes; };
  store_->SetInt("MusicSave", 1);
  // Writing the same value again is still reported, hence four expected writes for three keys.
  store_->SetInt("MusicSave", 1);
  store_->SetFloat("UpgradeValue0", 0.02f);
  store_->SetString("DR_LastClaimUtc", "7");
  EXPECT_EQ(flushes, 0);
  // The SQLite store completes a flush in the background and reports it at the next poll.
  auto settle = [&] {
    // WaitUntilFlushed is called on the SQLite store alone; the memory store goes straight to
    // Poll. Settling after each Save lets one flush be reported before the next is asked for.
    if (auto* sqlite = dynamic_cast<SqlitePrefStore*>(store_.get())) {
      EXPECT_TRUE(sqlite->WaitUntilFlushed());
    }
    store_->Poll();
  };
  store_->Save();
  settle();
  store_->Save();
  settle();
  EXPECT_EQ(flushes, 2);
  std::vector<std::pair<std::string, PrefValue>> expected = {{"MusicSave", int32_t{1}},
                                                             {"MusicSave", int32_t{1}},
                                                             {"UpgradeValue0", 0.02f},
                                                             {"DR_LastClaimUtc", std::string("7")}};
  EXPECT_EQ(writes, expected);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefStoreTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// Works on one file with two stores in turn: the first closes at the end of its block, so the
// second can only know what reached the disk.
TEST(PrefsSqlite, ReopeningTheFileKeepsEveryValueAndItsKind) {
  TempDir dir;
  Logger log;
  log.SetConsoleEnabled(false);
  {
    SqlitePrefStore store(dir / "prefs.db", log);
    ASSERT_TRUE(store.IsPersistent());
    store.SetString("CoinSave", "stale");  // replaced below by a value of another kind
    for (const auto& c : ValueCases()) WriteValue(store, c);
    // "CoinSave" has now been the text "stale", the int 1250 from the cases and the int 900. Only
    // the last may survive, which is why the loop below leaves this key out.
    store.SetInt("CoinSave", 900);
  }
  SqlitePrefStore store(dir / "prefs.db", log);
  ASSERT_TRUE(store.IsPersistent());
  for (const auto& c : ValueCases()) {
    if (c.key != "CoinSave") ExpectReadsBack(store, c);
  }
  EXPECT_EQ(store.GetInt("CoinSave"), 900);
  EXPECT_EQ(store.GetString("CoinSave", "d"), "d");
  EXPECT_EQ(store.GetInt("UpgradeValue3", -1), -1);
  // "CoinSave" is itself one of the cases, so the extra writes to it add no key.
  EXPECT_EQ(store.All().size(), ValueCases().size());
  EXPECT_TRUE(store.MovedAsideTo().empty());
}

}  // namespace
}  // namespace dovra
