#pragma once
// Reading JSON that comes from outside the program: scene and template files, scenarios,
// service settings, remote values. Every such text goes through ParseJson, which refuses
// nesting deeper than kMaxJsonDepth while parsing, so that nothing later (copies, error
// excerpts, the scene builder) has to walk a tree deep enough to exhaust the stack. Numbers
// too large for a double are refused too.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dovra {

// Scenes nest objects a few dozen levels at most; a value nested deeper than this is refused.
inline constexpr int kMaxJsonDepth = 256;

// Refused outside JSON: "<what>: <reason>".
struct JsonInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses `text`; on failure returns empty and sets `error` to the reason alone (such as
// "syntax error at line 3, column 7: ..." or "nests deeper than 256 levels").
std::optional<nlohmann::json> TryParseJson(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);
// Parses `text`; throws JsonInputError naming `what`.
nlohmann::json ParseJson(std::string_view text, const std::string& what, int maxDepth = kMaxJsonDepth);

// The whole content of a regular file; throws JsonInputError naming `what` when the file is
// missing, is a folder or a device, cannot be read, or its name is too long.
std::string ReadTextFile(const std::filesystem::path& path, const std::string& what);
// ReadTextFile, then ParseJson.
nlohmann::json ReadJsonFile(const std::filesystem::path& path, const std::string& what);

// A one-line excerpt of a value for an error message, at most about `max` characters, built
// without writing out the whole value first (a list of a million entries costs a few dozen).
std::string JsonExcerpt(const nlohmann::json& j, size_t max = 60);
// A number as a message shows it: whole numbers without a fraction ("200", not "200.0").
std::string NumberText(double x);
// What kind of value `j` is: "an object", "a list", "a text", "a number", "true or false", "null".
const char* JsonKindName(const nlohmann::json& j);

// The member `key` of `obj`, or null when `obj` is not an object or has no such member. Unlike
// json::value it never copies the member.
const nlohmann::json& MemberOrNull(const nlohmann::json& obj, const char* key);

}  // namespace dovra
