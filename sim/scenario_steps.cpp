/*
 * Carries out scenario steps against a live Runtime. Run picks the handler by the key a step
 * contains and refuses any key that handler does not know; the handlers then drive frames, input,
 * ads, device state, scenes and component fields. Components are reached through ComponentOf,
 * which resolves "Type" or "Path:Type" with the runtime's type registry, and values come back
 * through ReadValue, which Expect compares with Matches. Errors in the scenario throw BadScenario
 * and end the run, whereas a failed expectation is traced and counted in failures_. ApplyDevice,
 * ApplyScreen and ApplyStatics also set up the run before its first scene.
 */
#include "sim/scenario_steps.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/io/json_input.h"

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "sdk/ads/local_ad_views.h"
#include "sdk/service_hub.h"
#include "sim/scenario_runner.h"
#include "sim/scenario_values.h"
#include "sim/sim_platform.h"

namespace dovra {

namespace fs = std::filesystem;

namespace {

// References, templates and clips read as their paths in dumps and expectations.
Json Flatten(const Json& v) {
  if (v.is_object()) {
    // {"ref": "Canvas/Play"} becomes "Canvas/Play". An object with a second key, or with a value
    // that is not text, is kept as an object and flattened member by member.
    if (v.size() == 1) {
      for (const char* k : {"ref", "template", "clip"})
        if (v.contains(k) && v[k].is_string()) return v[k];
    }
    Json o = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = Flatten(it.value());
    return o;
  }
  if (v.is_array()) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Flatten(e));
    return a;
  }
  return v;
}

// Compares an expectation with a value that ReadValue has already flattened. The expected side is
// not flattened, so a reference has to be written as its plain path.
bool Matches(const Json& expected, const Json& actual, double tolerance = 1e-4) {
  // Integers and reals compare as doubles with an absolute tolerance: 1 matches 1.00005 at the
  // default 1e-4, but not 1.001.
  if (expected.is_number() && actual.is_number())
    return std::abs(expected.get<double>() - actual.get<double>()) <= tolerance;
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!Matches(expected[i], actual[i], tolerance)) return false;
    return true;
  }
  if (expected.is_object() && actual.is_object()) {
    for (auto it = expected.begin(); it != expected.end(); ++it)
      if (!actual.contains(it.key()) || !Matches(it.value(), actual[it.key()], tolerance)) return false;
    // The loop shows that every expected key is present; equal sizes then rule out extra keys in
    // the actual object.
    return expected.size() == actual.size();
  }
  // Texts, booleans and null must be equal. A pair of different kinds, such as true and 1, does
  // not match.
  return expected == actual;
}

// Stops a misspelt option from being ignored, and two steps from being written in one object:
// {"run": 1, "click": "A"} fails on "click".
void OnlyKeys(const Json& step, std::initializer_list<const char*> keys) {
  for (auto it = step.begin(); it != step.end(); ++it) {
    bool ok = false;
    for (const char* k : keys) ok = ok || it.key() == k;
    if (!ok) throw BadScenario("unknown key \"" + it.key() + "\"");
  }
}

// Returns a reference into `j`, not a copy, so the JSON value has to outlive its use.
const std::string& Str(const Json& j, const char* what) {
  if (!j.is_string()) throw BadScenario(std::string(what) + " expects a text");
  return j.get_ref<const std::string&>();
}

// Walks every live object depth-first in creation order.
void Walk(GameObject* g, const std::function<bool(GameObject*)>& f) {
  // A false result skips this object's children but not its siblings, so a search that has
  // finished must keep answering false.
  if (!f(g)) return;
  for (Transform* c : g->transform().children()) Walk(&c->gameObject(), f);
}

// Returns the first match in Walk's order over the roots, or null. With `activeOnly`, inactive
// objects are passed over.
Component* FirstOfType(Runtime& rt, const TypeInfo* type, bool activeOnly) {
  Component* found = nullptr;
  for (GameObject* r : rt.Roots()) {
    Walk(r, [&](GameObject* g) {
      // Walk goes on to the remaining siblings after a hit; this keeps them from replacing the
      // first match.
      if (found) return false;
      // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
      // skipped.
      if (activeOnly && !g->activeInHierarchy()) return false;
      for (auto& c : g->components())
        if (type->isA(c.get())) {
          found = c.get();
          return false;
        }
      return true;
    });
    if (found) break;
  }
  return found;
}

}  // namespace

// For steps that cannot go on without the object: a missing one ends the scenario instead of
// returning null.
GameObject* ScenarioSteps::Object(const std::string& path) const {
  GameObject* g = rt_.Find(path);
  if (!g) throw BadScenario("no object at \"" + path + "\"");
  return g;
}

// "Type" (the registered instance, else the first active component, else any) or "Path:Type".
Component* ScenarioSteps::ComponentOf(const std::string& target, const TypeInfo** typeOut) const {
  // Split at the last colon: "Canvas/Play:Button" gives the path "Canvas/Play" and the type
  // "Button".
  const size_t colon = target.rfind(':');
  const std::string typeName = colon == std::string::npos ? target : target.substr(colon + 1);
  const TypeInfo* type = rt_.registry().Find(typeName);
  if (!type) throw BadScenario("unknown type \"" + typeName + "\"");
  // Set before any component is looked for, so callers can check a member name and word their
  // error even when the result is null.
  if (typeOut) *typeOut = type;
  // With a path the answer is a component or an exception. Null is possible only for a bare type
  // name, and the caller decides what that means.
  if (colon != std::string::npos) {
    GameObject* g = Object(target.substr(0, colon));
    for (auto& c : g->components())
      if (type->isA(c.get())) return c.get();
    throw BadScenario("object \"" + target.substr(0, colon) + "\" has no " + typeName);
  }
  // A registered instance goes first, since it may differ from the first one in the hierarchy; if
  // it yields null, the search below takes over.
  if (type->instance)
    if (Component* c = type->instance(rt_)) return c;
  if (Component* c = FirstOfType(rt_, type, true)) return c;
  return FirstOfType(rt_, type, false);
}

void ScenarioSteps::Run(const Json& step) {
  if (!step.is_object() || step.empty()) throw BadScenario("a step is an object such as {\"run\": 1}");
  // Used only in the message for an unknown step. JSON keys are kept sorted, so {"call": ...,
  // "arg": ...} begins with "arg", and the branches below therefore test for their key by name.
  const std::string kind = step.begin().key();
  if (step.contains("run")) {
    OnlyKeys(step, {"run"});
    // The longest run is set in frames, so its length in seconds depends on the scenario's fps.
    // Checking it first also keeps the rounded count within a long.
    const double most = static_cast<double>(kMaxStepFrames) * dt_;
    if (!step["run"].is_number() || !(step["run"].get<double>() >= 0 && step["run"].get<double>() <= most))
      throw BadScenario("run expects seconds from 0 to " + NumberText(std::floor(most)) + ", got " + JsonExcerpt(step["run"]));
    // Rounds to the nearest whole frame: at 60 fps, 0.5 s is 30 frames, 0.01 s is 1 and 0.008 s is
    // none.
    Frames(std::lround(step["run"].get<double>() / dt_));
  } else if (step.contains("frames")) {
    OnlyKeys(step, {"frames"});
    if (!step["frames"].is_number_integer()) throw BadScenario("frames expects a count");
    Frames(static_cast<long>(WholeIn(step["frames"], "frames", 0, kMaxStepFrames)));
  } else if (step.contains("call")) {
    OnlyKeys(step, {"call", "arg"});
    Call(step["call"], MemberOrNull(step, "arg"));
  } else if (step.contains("click")) {
    OnlyKeys(step, {"click"});
    Click(Str(step["click"], "click"));
  } else if (step.contains("set")) {
    OnlyKeys(step, {"set"});
    Set(step["set"]);
  } else if (step.contains("pointer")) {
    OnlyKeys(step, {"pointer", "id", "x", "y"});
    Pointer(step);
  } else if (step.contains("key")) {
    OnlyKeys(step, {"key", "action"});
    Key(step);
  } else if (step.contains("ad")) {
    OnlyKeys(step, {"ad"});
    Ad(Str(step["ad"], "ad"));
  } else if (step.contains("app")) {
    OnlyKeys(step, {"app"});
    App(Str(step["app"], "app"));
  } else if (step.contains("device")) {
    OnlyKeys(step, {"device"});
    ApplyDevice(step["device"], "device");
  } else if (step.contains("utc")) {
    OnlyKeys(step, {"utc"});
    // ParseUtcMs reports bad text as std::invalid_argument, which is turned into the error type
    // the other steps use.
    try {
      rt_.SetUtcNowMs(ParseUtcMs(Str(step["utc"], "utc")));
    } catch (const std::invalid_argument& e) {
      throw BadScenario(e.what());
    }
  } else if (step.contains("spawn")) {
    OnlyKeys(step, {"spawn", "name", "position", "rotation"});
    Spawn(step);
  } else if (step.contains("load")) {
    OnlyKeys(step, {"load"});
    Load(Str(step["load"], "load"));
  } else if (step.contains("dump")) {
    OnlyKeys(step, {"dump"});
    Dump(Str(step["dump"], "dump"));
  } else if (step.contains("active")) {
    OnlyKeys(step, {"active"});
    const Json& list = step["active"];
    if (!list.is_object()) throw BadScenario("active takes {\"Path/To/Object\": true|false}");
    // Entries are applied one by one in key order, so those before a bad entry have already taken
    // effect when it throws.
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (!it.value().is_boolean()) throw BadScenario("active." + it.key() + ": expects true or false");
      GameObject* g = rt_.Find(it.key());
      if (!g) throw BadScenario("no object \"" + it.key() + "\"");
      g->SetActive(it.value().get<bool>());
    }
  } else if (step.contains("expect")) {
    OnlyKeys(step, {"expect", "tolerance"});
    // The tolerance is absolute and holds for every number in the step, including those inside
    // lists and objects.
    const double tolerance = step.contains("tolerance") ? NumberIn(step["tolerance"], "tolerance", 0.0, 1e9) : 1e-4;
    Expect(step["expect"], tolerance);
  } else if (step.contains("axis")) {
    OnlyKeys(step, {"axis"});
    Axis(step["axis"]);
  } else {
    throw BadScenario("unknown step \"" + kind + "\"");
  }
}

// Each frame advances by the same fixed dt_, whatever time it really takes, so game time does not
// depend on the machine's speed.
void ScenarioSteps::Frames(long n) {
  for (long i = 0; i < n; ++i) rt_.Frame(dt_);
}

void ScenarioSteps::Call(const Json& call, const Json& arg) {
  const std::string& name = Str(call, "call");
  // Split at the last dot, so the object path may contain dots: "Canvas/Menu.v2:Panel.Open" gives
  // the target "Canvas/Menu.v2:Panel" and the operation "Open".
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) throw BadScenario("call expects \"Type.Method\" or \"Path:Type.Method\"");
  const TypeInfo* type = nullptr;
  Component* c = ComponentOf(name.substr(0, dot), &type);
  const OpInfo* op = type->FindOp(name.substr(dot + 1));
  // Checked before the component, so a misspelt operation is reported as such even when the scene
  // holds no object of that type.
  if (!op) throw BadScenario("unknown operation \"" + type->name + "." + name.substr(dot + 1) + "\"");
  if (!c) throw BadScenario("no " + type->name + " in the scene");
  try {
    // The argument is checked against the operation's declared kind before anything is called, so
    // a wrong one leaves the game untouched.
    CheckArg(op->arg, arg, name);
  } catch (const LoadError& e) {
    throw BadScenario(e.what());
  }
  // An operation without a result leaves no record of its own in the trace.
  if (std::optional<Json> result = op->call(*c, arg))
    trace_.Write({{"type", "result"}, {"call", name}, {"value", *result}});
}

// Presses the Button component directly, without a pointer position, so what is drawn over it
// plays no part. Pointer steps are the way to test that.
void ScenarioSteps::Click(const std::string& path) {
  GameObject* g = Object(path);
  auto* b = g->GetComponent<Button>();
  if (!b) throw BadScenario("object \"" + path + "\" has no Button");
  // A refused click is a warning and not an error: the run goes on, and the trace shows it through
  // the log sink.
  if (!b->Click()) rt_.log().Warning("click on \"" + path + "\" ignored: the button is inactive or not interactable");
}

// Writes fields through the readers in the type registry, one entry at a time in key order. A
// LoadError from a reader is not converted here; the step loop in RunScenario catches it and adds
// the step number.
void ScenarioSteps::Set(const Json& values) {
  if (!values.is_object()) throw BadScenario("set expects {\"Type.Field\": value}");
  for (auto it = values.begin(); it != values.end(); ++it) {
    const std::string& key = it.key();
    const size_t dot = key.rfind('.');
    if (dot == std::string::npos) throw BadScenario("set expects \"Type.Field\" keys");
    const TypeInfo* type = nullptr;
    Component* c = ComponentOf(key.substr(0, dot), &type);
    const FieldInfo* f = type->FindField(key.substr(dot + 1));
    if (!f) throw BadScenario("unknown field \"" + key + "\"");
    if (!c) throw BadScenario("no " + type->name + " in the scene");
    // Each entry gets its own context, whose key names the entry in errors. RunDeferred then
    // completes whatever the reader put off, before the next entry is handled.
    LoadContext ctx(rt_, "scenario");
    ctx.searchRuntime = true;
    ctx.SetKey("set." + key);
    f->read(*c, it.value(), ctx);
    ctx.RunDeferred();
  }
}

// Called before the service objects and the first scene are created, so their code starts with
// these values. An absent object changes nothing.
void ScenarioSteps::ApplyStatics(const Json& statics) {
  if (statics.is_null()) return;
  if (!statics.is_object()) throw BadScenario("statics expects {\"Type.Field\": value}");
  for (auto it = statics.begin(); it != statics.end(); ++it) {
    const size_t dot = it.key().rfind('.');
    // A key without a dot, an unknown type and an unknown static all end up as a null `s` and
    // share one error.
    const TypeInfo* type = dot == std::string::npos ? nullptr : rt_.registry().Find(it.key().substr(0, dot));
    const StaticInfo* s = type ? type->FindStatic(it.key().substr(dot + 1)) : nullptr;
    if (!s) throw BadScenario("statics: unknown static \"" + it.key() + "\"");
    LoadContext ctx(rt_, "scenario");
    ctx.searchRuntime = true;
    ctx.SetKey("statics." + it.key());
    try {
      s->set(rt_, it.value(), ctx);
      ctx.RunDeferred();
    } catch (const LoadError& e) {
      throw BadScenario(e.what());
    }
  }
}

// Serves both the scenario's opening `device` object and the `device` step; `where` goes into the
// error texts. Keys that are left out keep their present state, so a step can change connectivity
// alone.
void ScenarioSteps::ApplyDevice(const Json& device, const std::string& where) {
  if (device.is_null()) return;
  if (!device.is_object()) throw BadScenario(where + " expects an object");
  for (auto it = device.begin(); it != device.end(); ++it) {
    if (it.key() == "ram_mb") {
      if (!it.value().is_number_integer()) throw BadScenario(where + ".ram_mb expects an integer");
      SimSetRam(rt_, static_cast<int>(WholeIn(it.value(), where + ".ram_mb", 0, 1 << 24)));
    } else if (it.key() == "online") {
      if (!it.value().is_boolean()) throw BadScenario(where + ".online expects true or false");
      SimSetOnline(rt_, it.value().get<bool>());
    } else if (it.key() == "permissions") {
      try {
        rt_.Get<ServiceHub>().localPermissions().Configure(it.value());
      } catch (const std::invalid_argument& e) {
        throw BadScenario(e.what());
      }
    } else {
      throw BadScenario(where + ": unknown key \"" + it.key() + "\"");
    }
  }
}

void ScenarioSteps::ApplyScreen(const Json& screen) {
  constexpr int64_t kMostPixels = 16384;
  int64_t w = 0, h = 0;
  // Real numbers such as 1080.0 fail this test and reach the final error, as does a list of any
  // other length.
  if (screen.is_array() && screen.size() == 2 && screen[0].is_number_integer() && screen[1].is_number_integer()) {
    w = WholeIn(screen[0], "screen width", 1, kMostPixels);
    h = WholeIn(screen[1], "screen height", 1, kMostPixels);
  } else if (screen.is_object() && screen.contains("width") && screen.contains("height")) {
    w = WholeIn(screen["width"], "screen.width", 1, kMostPixels);
    h = WholeIn(screen["height"], "screen.height", 1, kMostPixels);
  } else {
    throw BadScenario("screen expects [width, height] or {\"width\", \"height\"}");
  }
  // The narrowing is lossless because both sides were limited to 1 through 16384 above.
  SimSetScreen(rt_, static_cast<int>(w), static_cast<int>(h));
}

void ScenarioSteps::Pointer(const Json& step) {
  const std::string& phase = Str(step["pointer"], "pointer");
  if (phase != "down" && phase != "drag" && phase != "up") throw BadScenario("pointer is down, drag or up");
  // A step without an id moves pointer 0; other ids let a scenario hold several pointers at once.
  const int id = step.contains("id") ? static_cast<int>(WholeIn(step["id"], "pointer id", 0, 255)) : 0;
  if (!step.contains("x") || !step.contains("y") || !step["x"].is_number() || !step["y"].is_number())
    throw BadScenario("pointer needs x and y in pixels");
  // The range is far wider than a screen, so a drag may leave it, while huge values are stopped
  // before the cast to float.
  const double x = NumberIn(step["x"], "pointer x", -1e6, 1e6), y = NumberIn(step["y"], "pointer y", -1e6, 1e6);
  SimPointer(rt_, id, phase, static_cast<float>(x), static_cast<float>(y));
}

void ScenarioSteps::Key(const Json& step) {
  const std::string& key = Str(step["key"], "key");
  // Press is the default, and a step passes on one action only: letting the key go takes a step
  // with "release".
  const std::string action = step.contains("action") ? TextOf(step["action"], "key action") : "press";
  if (action != "press" && action != "release") throw BadScenario("key action is press or release");
  if (!SimKey(rt_, key, action == "press")) throw BadScenario("unknown key '" + key + "'");
}

void ScenarioSteps::Ad(const std::string& action) {
  if (action != "close" && action != "reward" && action != "click" && action != "fail")
    throw BadScenario("ad is close, reward, click or fail");
  // A false result means there was no ad to act on. A reward is worded apart because it needs a
  // rewarded ad, not just any full-screen one.
  if (!SimAd(rt_, action))
    throw BadScenario(action == "reward" ? "no rewarded ad is on screen" : "no full-screen ad is on screen");
}

void ScenarioSteps::App(const std::string& state) {
  if (state != "background" && state != "foreground") throw BadScenario("app is background or foreground");
  SimAppPaused(rt_, state == "background");
}

void ScenarioSteps::Spawn(const Json& step) {
  const std::string& path = Str(step["spawn"], "spawn");
  TemplateRef t;
  try {
    // Any path, as for `load`: a fixture beside the tests as well as a content template.
    t = rt_.assets().TemplateAnyPath(path);
  } catch (const std::exception& e) {
    throw BadScenario(e.what());
  }
  LoadContext ctx(rt_, "scenario");
  // Position and rotation are each optional and default to zero. The rotation is given as Euler
  // angles and becomes a quaternion when the object is built.
  Vec3 pos(0.0f), rot(0.0f);
  try {
    if (step.contains("position")) Codec<Vec3>::Read(pos, step["position"], ctx);
    if (step.contains("rotation")) Codec<Vec3>::Read(rot, step["rotation"], ctx);
  } catch (const LoadError& e) {
    throw BadScenario(e.what());
  }
  GameObject* g = rt_.Instantiate(t, pos, EulerToQuat(rot));
  if (!g) throw BadScenario("template \"" + path + "\" failed to build");
  // The name is assigned once the object exists, so it is the later steps that can refer to it.
  if (step.contains("name")) g->name = Str(step["name"], "name");
}

void ScenarioSteps::Load(const std::string& path) {
  // A relative path is tried beside the scenario first, then as an asset, then under the content
  // directory if it is not a content path, and last against the working directory. A fixture next
  // to the scenario therefore wins over content of the same name.
  std::string full = path;
  if (!fs::path(path).is_absolute()) {
    const fs::path local = fs::path(baseDir_) / path;
    // Passing an error code makes an unreadable location count as absent instead of throwing.
    std::error_code ec;
    if (fs::exists(local, ec))
      full = fs::absolute(local).lexically_normal().string();
    else if (rt_.assets().Exists(path))
      full = path;
    else if (!AssetCache::IsContentPath(path) && fs::exists(fs::path(rt_.assets().contentDir()) / path, ec))
      full = fs::absolute(fs::path(rt_.assets().contentDir()) / path).lexically_normal().string();
    else
      full = fs::absolute(path).string();
  }
  if (!rt_.LoadSceneFile(full)) throw BadScenario("scene file \"" + path + "\" failed to load");
}

// Records each registered field of the type named in the step, in the flattened form that
// expectations use, so a dumped value can be copied into an `expect`.
void ScenarioSteps::Dump(const std::string& what) {
  const TypeInfo* type = nullptr;
  Component* c = ComponentOf(what, &type);
  if (!c) throw BadScenario("no " + type->name + " in the scene");
  Json fields = Json::object();
  for (auto& f : type->fields) fields[f.name] = Flatten(f.write(*c));
  trace_.Write({{"type", "dump"}, {"of", what}, {"fields", fields}});
}

// Accepts an object path or a "Type.Field" that refers to an object, trying the path first. Null
// means the field is empty or its path finds nothing now; text that is neither a path nor a valid
// field throws.
GameObject* ScenarioSteps::ObjectOrRef(const std::string& x) const {
  if (GameObject* g = rt_.Find(x)) return g;
  const size_t dot = x.rfind('.');
  if (dot != std::string::npos) {
    const TypeInfo* type = nullptr;
    Component* c = ComponentOf(x.substr(0, dot), &type);
    const FieldInfo* f = type->FindField(x.substr(dot + 1));
    if (!f) throw BadScenario("unknown field \"" + x + "\"");
    if (!c) throw BadScenario("no " + type->name + " in the scene");
    const Json v = Flatten(f->write(*c));
    if (v.is_null()) return nullptr;
    if (!v.is_string()) throw BadScenario("\"" + x + "\" is not a reference field");
    return rt_.Find(v.get<std::string>());
  }
  throw BadScenario("no object at \"" + x + "\"");
}

// Turns an expectation key into its current value. The prefixes are tried first, then the fixed
// names, and anything left is read as "Type.Field". What is merely absent mostly reads null, so
// `null` can be expected, while a key that makes no sense throws.
Json ScenarioSteps::ReadValue(const std::string& key) const {
  auto starts = [&](const char* p) { return key.rfind(p, 0) == 0; };
  if (starts("prefs.")) {
    // Held in a local so that find, end and the iterator all refer to the same container.
    const auto all = rt_.prefs().All();
    auto it = all.find(key.substr(6));
    // A pref that was never written reads null, which sets it apart from one holding 0 or an empty
    // text.
    if (it == all.end()) return Json();
    Json v;
    std::visit([&](const auto& x) { v = x; }, it->second);
    return v;
  }
  if (starts("statics.")) {
    const std::string rest = key.substr(8);
    const size_t dot = rest.rfind('.');
    const TypeInfo* type = dot == std::string::npos ? nullptr : rt_.registry().Find(rest.substr(0, dot));
    const StaticInfo* s = type ? type->FindStatic(rest.substr(dot + 1)) : nullptr;
    if (!s) throw BadScenario("unknown static \"" + rest + "\"");
    return Flatten(s->get(rt_));
  }
  if (starts("active.")) {
    // An object path that finds nothing reads false: the object was never there or has been
    // removed, and either way it is not active. A Type.Field reference is checked as usual.
    const std::string x = key.substr(7);
    const size_t dot = x.rfind('.');
    // Decides whether the last dot starts a field name or belongs to an object's name. In
    // "Room/Door.v2/Knob" a slash follows the dot, so it is a path; "Canvas/Menu:Panel.icon" has a
    // colon before it, so it is a field. Otherwise the part before the dot has to be a registered
    // type.
    const bool typeField = dot != std::string::npos && x.find('/', dot) == std::string::npos &&
                           (x.find(':') < dot || rt_.registry().Find(x.substr(0, dot)) != nullptr);
    // Has to come before ObjectOrRef, which throws for a path that finds nothing.
    if (!typeField && !rt_.Find(x)) return Json(false);
    GameObject* g = ObjectOrRef(x);
    return g ? Json(g->activeInHierarchy()) : Json(false);
  }
  if (starts("text.")) {
    GameObject* g = ObjectOrRef(key.substr(5));
    // A reference field that points nowhere reads null here; an object that exists but has no Text
    // is a mistake in the scenario and throws.
    if (!g) return Json();
    auto* t = g->GetComponent<dovra::Text>();
    if (!t) throw BadScenario("\"" + key.substr(5) + "\" has no Text");
    return t->text;
  }
  if (starts("fill.")) {
    GameObject* g = ObjectOrRef(key.substr(5));
    if (!g) return Json();
    auto* im = g->GetComponent<Image>();
    if (!im) throw BadScenario("\"" + key.substr(5) + "\" has no Image");
    return im->fillAmount;
  }
  if (starts("position.") || starts("rotation.")) {
    // Both prefixes are nine characters long, so one offset serves the two of them.
    GameObject* g = ObjectOrRef(key.substr(9));
    if (!g) return Json();
    const Vec3 v = starts("position.") ? g->transform().position() : g->transform().eulerAngles();
    return Json::array({v.x, v.y, v.z});
  }
  if (starts("ad_view.")) {
    // A banner or medium rectangle of a stand-in: "none", "loading", "hidden" or "shown".
    const std::string rest = key.substr(8);
    const size_t dot = rest.find('.');
    // Without a dot the format stays empty, which matches no known view and leads to the error
    // below.
    const std::string sdk = rest.substr(0, dot), format = dot == std::string::npos ? "" : rest.substr(dot + 1);
    const bool known = (sdk == "mediation" && (format == "banner" || format == "mrec")) ||
                       (sdk == "direct" && (format == "banner" || format == "big_banner"));
    if (!known) throw BadScenario("unknown ad view \"" + rest + "\" (mediation.banner, mediation.mrec, direct.banner, direct.big_banner)");
    ServiceHub& hub = rt_.Get<ServiceHub>();
    return ads::AdViewState(ads::LocalAdViews(hub.localMediationAds(), hub.localDirectAds()), sdk, format);
  }
  if (key == "time_scale") return rt_.time().timeScale;
  if (key == "target_frame_rate") return rt_.Get<Device>().targetFrameRate();
  if (key == "vsync_count") return rt_.Get<Device>().vSyncCount();
  if (key == "scene") return rt_.activeSceneName();
  const size_t dot = key.rfind('.');
  if (dot == std::string::npos) throw BadScenario("unknown expectation key \"" + key + "\"");
  const TypeInfo* type = nullptr;
  Component* c = ComponentOf(key.substr(0, dot), &type);
  // The field name is checked before the component, so a typo throws even when null would be the
  // answer for a type missing from the scene.
  const FieldInfo* f = type->FindField(key.substr(dot + 1));
  if (!f) throw BadScenario("unknown field \"" + key + "\"");
  if (!c) return Json();
  return Flatten(f->write(*c));
}

// Sets the named axes in the runtime's Input. A name that Input does not accept ends the scenario.
void ScenarioSteps::Axis(const Json& values) {
  if (!values.is_object()) throw BadScenario("axis expects {\"Vertical\": 1}");
  Input& in = rt_.Get<Input>();
  for (auto it = values.begin(); it != values.end(); ++it) {
    const double v = NumberIn(it.value(), "axis " + it.key(), -1e6, 1e6);
    if (!in.HoldAxis(it.key(), static_cast<float>(v))) throw BadScenario("unknown axis \"" + it.key() + "\"");
  }
}

// Goes through all the keys even after a mismatch, so one run reports each difference in the step.
// A mismatch leads to exit code 1, whereas a key that cannot be read throws and leads to 2.
void ScenarioSteps::Expect(const Json& values, double tolerance) {
  if (!values.is_object()) throw BadScenario("expect takes {key: value}");
  for (auto it = values.begin(); it != values.end(); ++it) {
    const Json actual = ReadValue(it.key());
    if (!Matches(it.value(), actual, tolerance)) {
      ++failures_;
      trace_.Write({{"type", "expect_failed"}, {"key", it.key()}, {"expected", it.value()}, {"actual", actual}});
    }
  }
}

// Sums up the state at the end of a run: all prefs, and the statics of every registered type under
// "Type.Static", whether or not the scenario touched them.
Json ScenarioSteps::EndRecord() {
  Json prefs = Json::object();
  for (const auto& entry : rt_.prefs().All()) std::visit([&](const auto& x) { prefs[entry.first] = x; }, entry.second);
  Json statics = Json::object();
  for (auto& t : rt_.registry().types())
    for (auto& s : t->statics) statics[t->name + "." + s.name] = Flatten(s.get(rt_));
  return {{"type", "end"}, {"prefs", prefs}, {"statics", statics}};
}

}  // namespace dovra
