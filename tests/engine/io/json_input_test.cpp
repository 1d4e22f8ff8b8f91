/*
 * Checks the guarded reading of JSON: a depth limit, errors that give a reason, files, short
 * excerpts and access to members. TryParseJson reports failure by an empty optional and an error
 * text, while ParseJson and ReadJsonFile throw JsonInputError. The tests compare message texts, so
 * changing the wording breaks them.
 */
#include "engine/io/json_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace dovra {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Nested(2) gives "[[]]".
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonInput, NestingUpToTheLimitParsesAndOneMoreIsRefused) {
  std::string error;
  EXPECT_TRUE(TryParseJson(Nested(kMaxJsonDepth), error).has_value()) << error;
  EXPECT_FALSE(TryParseJson(Nested(kMaxJsonDepth + 1), error).has_value());
  EXPECT_EQ(error, "nests deeper than 256 levels");
  // Far past the limit, objects and lists mixed, unterminated: refused early, no deep tree built.
  std::string hostile = R"({"modes":)";
  // Adds 60000 openings, lists and objects in turn, and closes none. The error must still be about
  // depth, not about the missing end, which shows that the limit strikes first.
  for (int i = 0; i < 60000; ++i) hostile += i % 2 ? R"({"a":)" : "[";
  EXPECT_FALSE(TryParseJson(hostile, error).has_value());
  EXPECT_EQ(error, "nests deeper than 256 levels");
}

TEST(JsonInput, BadTextsAreRefusedWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1e400]", "number overflow parsing '1e400'"},
      {"{\"a\": 1,", "line 1, column 9"},
      {"", "unexpected end of input"},
      {"{} x", "syntax error"},
  };
  for (auto& [text, reason] : cases) {
    try {
      ParseJson(text, "where.json");
      ADD_FAILURE() << text << " parsed";
    } catch (const JsonInputError& e) {
      const std::string m = e.what();
      // The message starts with the name the caller gave, then a fixed phrase, then the reason.
      // The JSON library's own bracketed prefix must be cut off.
      EXPECT_EQ(m.rfind("where.json: not valid JSON: ", 0), 0u) << m;
      EXPECT_NE(m.find(reason), std::string::npos) << m;
      EXPECT_EQ(m.find("[json.exception"), std::string::npos) << m;
    }
  }
}

TEST(JsonInput, FilesThatCannotBeReadAreRefusedWithoutThrowingOtherErrors) {
  const fs::path dir = fs::temp_directory_path() / ("dovra-json-input-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "ok.json") << R"({"a": [1, 2]})";
  EXPECT_EQ(ReadJsonFile(dir / "ok.json", "ok")["a"][1], 2);
  // A name of 300 characters is too long for common file systems and must end in the same error
  // type as a missing file. /dev/null can be opened, but only regular files are accepted.
  const std::pair<fs::path, const char*> cases[] = {
      {dir, "is a folder, not a file"},
      {dir / "missing.json", "cannot open file"},
      {dir / (std::string(300, 'x') + ".json"), "cannot open file"},
      {"/dev/null", "is not a regular file"},
  };
  for (auto& [path, reason] : cases) {
    try {
      ReadJsonFile(path, "the file");
      ADD_FAILURE() << path << " was read";
    } catch (const JsonInputError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

TEST(JsonInput, ExcerptsStayShortWhateverTheValue) {
  Json big = Json::array();
  for (int i = 0; i < 100000; ++i) big.push_back(i);
  // The limit counts the characters before the dots: "[0, 1, 2, 3, 4, 5, 6" is exactly 20 long.
  EXPECT_EQ(JsonExcerpt(big, 20), "[0, 1, 2, 3, 4, 5, 6...");
  // The opening quote counts too, which leaves room for nine letters.
  EXPECT_EQ(JsonExcerpt(Json(std::string(10000, 'a')), 10), "\"aaaaaaaaa...");
  EXPECT_EQ(JsonExcerpt(Json{{"k", {1, 2}}}), R"({"k": [1, 2]})");
  std::string error;
  // Deep nesting is cut after six levels, and the brackets are still closed.
  EXPECT_EQ(JsonExcerpt(*TryParseJson(Nested(kMaxJsonDepth), error)), "[[[[[[...]]]]]]");
  EXPECT_EQ(JsonExcerpt(Json(1.5)), "1.5");
}

TEST(JsonInput, MembersAreReadWithoutCopiesAndAbsentOnesAreNull) {
  const Json doc = Json::parse(R"({"a": {"b": 1}})");
  // Equal addresses prove that the result refers into the document and is no copy.
  EXPECT_EQ(&MemberOrNull(doc, "a"), &doc["a"]);
  EXPECT_TRUE(MemberOrNull(doc, "z").is_null());
  // Asking a list for a named member gives null and does not throw.
  EXPECT_TRUE(MemberOrNull(Json::array({1}), "a").is_null());
  EXPECT_STREQ(JsonKindName(Json::array()), "a list");
  // The kind's name does not reveal the value itself.
  EXPECT_STREQ(JsonKindName(Json("secret")), "a text");
}

}  // namespace
}  // namespace dovra
