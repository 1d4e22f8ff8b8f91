/*
 * Reads and writes the values that point outside themselves: scene objects, assets and action
 * lists. A Read checks the JSON's shape, then loads an asset at once or, for an object, queues the
 * lookup with Defer, so the path is resolved later than it is read. Action lists use both ways:
 * type, operation and argument are settled immediately, the target afterwards. Failed checks go
 * through LoadContext::Fail, and the lines after them count on it not returning.
 */
#include "engine/reflect/codec.h"

#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"

namespace dovra {

std::string ObjectPath(const GameObject* obj) { return obj ? obj->Path() : std::string(); }

// The result points into `j`, so a caller that needs the path later must copy it. The member is
// looked up after contains() because a const lookup needs an existing key. Extra members are
// refused: {"ref": "A", "x": 1} fails.
const std::string& RefPathOf(const Json& j, LoadContext& c) {
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
    c.Fail("expects {\"ref\": \"Path/To/Object\"} or null, got " + JsonExcerpt(j));
  return j["ref"].get_ref<const std::string&>();
}

void Codec<Ref<GameObject>>::Read(Ref<GameObject>& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  const std::string path = RefPathOf(j, c);
  // The closure copies the path but refers to the field and the context, so both must stay in
  // place until the deferred step runs.
  c.Defer([&v, path, &c] {
    GameObject* obj = c.Resolve(path);
    if (!obj) c.Fail("no object at \"" + path + "\"");
    v = obj;
  });
}

Json Codec<Ref<GameObject>>::Write(const Ref<GameObject>& v) {
  return v ? Json{{"ref", ObjectPath(v.get())}} : Json();
}

namespace {
const std::string& PathMember(const Json& j, const char* member, LoadContext& c) {
  if (!j.is_object() || j.size() != 1 || !j.contains(member) || !j[member].is_string())
    c.Fail(std::string("expects {\"") + member + "\": \"path\"} or null, got " + JsonExcerpt(j));
  return j[member].get_ref<const std::string&>();
}
// A LoadError passes through unchanged; another standard exception becomes a Fail carrying its
// text.
template <class F>
auto LoadAsset(LoadContext& c, F&& f) {
  try {
    return f();
  } catch (const LoadError&) {
    throw;
  } catch (const std::exception& e) {
    c.Fail(e.what());
  }
}
}  // namespace

void Codec<TemplateRef>::Read(TemplateRef& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v = {};
    return;
  }
  const std::string& path = PathMember(j, "template", c);
  v = LoadAsset(c, [&] { return c.rt().assets().Template(path); });
}

void Codec<AudioClipRef>::Read(AudioClipRef& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  const std::string& path = PathMember(j, "clip", c);
  v = LoadAsset(c, [&] { return c.rt().assets().Audio(path); });
}

void Codec<VideoClipRef>::Read(VideoClipRef& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  const std::string& path = PathMember(j, "clip", c);
  v = LoadAsset(c, [&] { return c.rt().assets().Video(path); });
}

void Codec<ActionList>::Read(ActionList& v, const Json& j, LoadContext& c) {
  if (!j.is_array()) c.Fail("expects a list of actions");
  v.actions.clear();
  // Sized before reading because the queued lookups refer to the elements' targets; a later
  // reallocation would leave them dangling.
  v.actions.resize(j.size());
  const std::string key = c.key();
  for (size_t i = 0; i < j.size(); ++i) {
    c.SetKey(key + "[" + std::to_string(i) + "]");
    const Json& a = j[i];
    if (!a.is_object()) c.Fail("expects {\"target\", \"call\", \"arg\"}");
    for (auto it = a.begin(); it != a.end(); ++it)
      if (it.key() != "target" && it.key() != "call" && it.key() != "arg") c.Fail("unknown key \"" + it.key() + "\"");
    if (!a.contains("call") || !a["call"].is_string()) c.Fail("an action needs \"call\": \"Type.Method\"");
    const std::string call = a["call"].get<std::string>();
    // Splits at the first dot: "Door.Open.Now" gives type "Door" and operation "Open.Now".
    const size_t dot = call.find('.');
    if (dot == std::string::npos) c.Fail("\"call\" must be \"Type.Method\", got \"" + call + "\"");
    const std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
    Action& act = v.actions[i];
    act.call = call;
    // The argument is checked before it is kept: only a plain value is ever copied.
    const Json& arg = MemberOrNull(a, "arg");
    // Type and operation stay null here, which ActionList::Invoke takes as SetActive.
    if (typeName == "GameObject") {
      if (opName != "SetActive") c.Fail("unknown operation \"" + call + "\"");
      if (!arg.is_boolean()) c.Fail("GameObject.SetActive expects a bool");
    } else {
      act.type = c.rt().registry().Find(typeName);
      if (!act.type) c.Fail("unknown type \"" + typeName + "\"");
      act.op = act.type->FindOp(opName);
      if (!act.op) c.Fail("unknown operation \"" + call + "\"");
      CheckArg(act.op->arg, arg, c.Where());
    }
    act.arg = arg;
    // The key must be present, but its value may be null; Invoke then skips the action.
    if (!a.contains("target")) c.Fail("an action needs a \"target\"");
    Codec<Ref<GameObject>>::Read(act.target, a["target"], c);
  }
  c.SetKey(key);
}

Json Codec<ActionList>::Write(const ActionList& v) {
  Json a = Json::array();
  for (auto& act : v.actions)
    a.push_back({{"target", Codec<Ref<GameObject>>::Write(act.target)}, {"call", act.call}, {"arg", act.arg}});
  return a;
}

}  // namespace dovra
