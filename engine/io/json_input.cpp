/*
 * Turns text or a file into a JSON value and words values for error messages. ReadJsonFile passes
 * a file's content to ParseJson, which wraps TryParseJson. TryParseJson reports a parse failure
 * through its return value, while the other two throw JsonInputError with the caller's label in
 * front.
 */
#include "engine/io/json_input.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace dovra {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Thrown from the parser callback to stop parsing at once. It is no Json::exception, so
// TryParseJson can tell it from a syntax error.
struct TooDeep {};

// The library's message without its "[json.exception.parse_error.101] " tag, cut to a line.
std::string Reason(const Json::exception& e) {
  std::string s = e.what();
  if (s.rfind("[json.exception.", 0) == 0)
    if (auto p = s.find("] "); p != std::string::npos) s = s.substr(p + 2);
  if (s.size() > 160) s = s.substr(0, 160) + "...";
  return s;
}

// Starts no new value once out holds max bytes, but may overshoot, since closing brackets are
// still written; JsonExcerpt cuts the rest. Containers at depth 0 to 4 are opened, deeper ones
// become {...} or [...].
void AppendExcerpt(const Json& j, std::string& out, size_t max, int depth) {
  if (out.size() >= max) return;
  switch (j.type()) {
    case Json::value_t::object: {
      if (depth > 4) {
        out += "{...}";
        return;
      }
      out += '{';
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (out.size() >= max) break;
        if (!first) out += ", ";
        first = false;
        AppendExcerpt(Json(it.key().substr(0, max)), out, max, depth + 1);
        out += ": ";
        AppendExcerpt(it.value(), out, max, depth + 1);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      if (depth > 4) {
        out += "[...]";
        return;
      }
      out += '[';
      bool first = true;
      for (const Json& e : j) {
        if (out.size() >= max) break;
        if (!first) out += ", ";
        first = false;
        AppendExcerpt(e, out, max, depth + 1);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: {
      // The cut may split a UTF-8 character; dump would throw on that without the replace handler.
      const std::string& s = j.get_ref<const std::string&>();
      // A few bytes past the limit so that the cut falls after the excerpt's end.
      out += Json(s.size() > max ? s.substr(0, max + 1) : s).dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
    default:
      out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::optional<Json> TryParseJson(std::string_view text, std::string& error, int maxDepth) {
  // The outermost container starts at depth 0, so a maxDepth of 2 accepts [[1]] and refuses
  // [[[1]]] when the third bracket opens.
  const Json::parser_callback_t limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), limit);
  } catch (const TooDeep&) {
    error = "nests deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const Json::exception& e) {
    // parse_error for bad syntax, out_of_range for a number beyond a double ("1e400").
    error = Reason(e);
  }
  return std::nullopt;
}

Json ParseJson(std::string_view text, const std::string& what, int maxDepth) {
  std::string error;
  std::optional<Json> j = TryParseJson(text, error, maxDepth);
  if (!j) throw JsonInputError(what + ": not valid JSON: " + error);
  return std::move(*j);
}

std::string ReadTextFile(const fs::path& path, const std::string& what) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // A missing file falls through to the exists check and its plain message; other errors carry the
  // system's reason.
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw JsonInputError(what + ": cannot open file (" + ec.message() + ")");
  if (!fs::exists(st)) throw JsonInputError(what + ": cannot open file");
  if (fs::is_directory(st)) throw JsonInputError(what + ": is a folder, not a file");
  // Opening a pipe or device could block or never reach an end, so it is refused before the open.
  if (!fs::is_regular_file(st)) throw JsonInputError(what + ": is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw JsonInputError(what + ": cannot open file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw JsonInputError(what + ": cannot be read");
  return std::move(text).str();
}

Json ReadJsonFile(const fs::path& path, const std::string& what) { return ParseJson(ReadTextFile(path, what), what); }

std::string JsonExcerpt(const Json& j, size_t max) {
  std::string out;
  AppendExcerpt(j, out, max, 0);
  if (out.size() > max) {
    out.resize(max);
    out += "...";
  }
  return out;
}

std::string NumberText(double x) {
  // Below 1e15 a whole double is exact and fits long long, so 200.0 gives "200". Fractions go to
  // the library's dump, as do NaN and infinity, which it writes as null.
  if (x == std::floor(x) && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
  return Json(x).dump();
}

const char* JsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::null: return "null";
    case Json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

const Json& MemberOrNull(const Json& obj, const char* key) {
  // One shared null, so the returned reference stays valid. An absent member and one that is null
  // look the same to the caller.
  static const Json kNull;
  if (!obj.is_object()) return kNull;
  auto it = obj.find(key);
  return it == obj.end() ? kNull : *it;
}

}  // namespace dovra
