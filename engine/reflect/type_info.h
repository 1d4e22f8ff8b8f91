#pragma once
// One table per component type: its fields, operations, statics and registered instance, by
// their game names. Scene files, templates, action lists, named messages and the scenario runner
// go through it; gameplay code calls members directly.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace dovra {

class Component;
class Runtime;
class LoadContext;

using Json = nlohmann::json;

// A bad scene file, template, action list or scenario value. The message names the file and key.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ArgKind { None, Int, Float, Bool, Text };

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&)> write;
};

// An operation by name. `call` returns the operation's result for the ones that return a value
// (a number, text, record, or a pointer to a record: null when empty); nothing for the others
// and for those that return a timed sequence, which `call` starts on the component.
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<std::optional<Json>(Component&, const Json&)> call;  // the argument is checked before the call
};

// A named message the type accepts (GameObject::SendMessage). `arg` is the type of the
// pointer the sender's std::any holds: typeid(const A*) for an argument of type A, typeid(void)
// for a message without an argument.
struct MessageInfo {
  std::string name;
  std::type_index arg = typeid(void);
  std::function<void(Component&, const std::any&)> call;
};

struct StaticInfo {
  std::string name;
  std::function<Json(Runtime&)> get;
  std::function<void(Runtime&, const Json&, LoadContext&)> set;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
  unsigned updateMask = 0;
  std::function<bool(const Component*)> isA;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<StaticInfo> statics;
  std::vector<MessageInfo> messages;
  std::function<Component*(Runtime&)> instance;  // the registered instance, when the type has one

  const FieldInfo* FindField(const std::string& n) const;
  const OpInfo* FindOp(const std::string& n) const;
  const StaticInfo* FindStatic(const std::string& n) const;
  const MessageInfo* FindMessage(const std::string& n, std::type_index arg) const;
};

// Checks `arg` against `kind` and throws LoadError with `where` when it does not fit.
void CheckArg(ArgKind kind, const Json& arg, const std::string& where);
const char* ArgKindName(ArgKind kind);

}  // namespace dovra
