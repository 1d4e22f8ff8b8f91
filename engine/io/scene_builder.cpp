/*
 * Turns JSON definitions into a tree of GameObjects with their components. Build takes a scene's
 * list and BuildTemplate a single definition; both go through BuildEntry, which picks BuildObject
 * or, for an entry with a "template" key, BuildPlaced. These two call BuildEntry again for
 * children and for the template's own definition. New objects collect in out_, which is moved to
 * the caller at the end. Errors go to ctx.Fail under the key last given to SetKey, and the code
 * after a check relies on Fail not returning.
 */
#include "engine/io/scene_builder.h"

#include "engine/io/json_input.h"
#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
// Refuses an unknown key instead of ignoring it, so a new key must also be added to the caller's
// list. Once this returns, def is known to be an object.
void CheckKeys(const Json& def, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  // Only the kind of value: a whole file that is not an object (a template file holding a
  // text) must not end up in the log.
  if (!def.is_object()) ctx.Fail(std::string("expects an object entry, got ") + JsonKindName(def));
  for (auto it = def.begin(); it != def.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) ctx.Fail("unknown key \"" + it.key() + "\"");
  }
}
}  // namespace

std::vector<std::shared_ptr<GameObject>> SceneBuilder::Build(const Json& defs, LoadContext& ctx) {
  if (!defs.is_array()) ctx.Fail("\"objects\" must be a list");
  out_.clear();
  std::vector<GameObject*> roots;
  for (size_t i = 0; i < defs.size(); ++i) roots.push_back(BuildEntry(defs[i], nullptr, ctx, "objects[" + std::to_string(i) + "]"));
  // Set before RunDeferred, so that deferred work finds the finished roots. These are plain
  // pointers; the shared pointers in the returned list own the objects.
  ctx.roots = roots;
  ctx.RunDeferred();
  return std::move(out_);
}

std::vector<std::shared_ptr<GameObject>> SceneBuilder::BuildTemplate(const Json& def, LoadContext& ctx) {
  out_.clear();
  GameObject* root = BuildEntry(def, nullptr, ctx, "");
  ctx.templateRoot = root;
  ctx.RunDeferred();
  return std::move(out_);
}

GameObject* SceneBuilder::BuildEntry(const Json& def, Transform* parent, LoadContext& ctx, const std::string& where) {
  // A template that has itself as a child adds two levels per round, one for the placing entry and
  // one for the template's root, so this count ends the recursion.
  if (++depth_ > 64) ctx.Fail("objects nest more than 64 deep (a template that places itself?)");
  ctx.SetKey(where);
  GameObject* g = def.is_object() && def.contains("template") ? BuildPlaced(def, parent, ctx, where)
                                                               : BuildObject(def, parent, ctx, where);
  --depth_;
  return g;
}

// Runs on a new object and, for a placed template, again on its finished root. An absent key keeps
// the present value: a template scaled by 2 and placed with only a position stays at 2.
void SceneBuilder::ApplyPose(GameObject& obj, const Json& def, LoadContext& ctx) {
  const std::string key = ctx.key();
  auto vec = [&](const char* k, Vec3& v) {
    if (!def.contains(k)) return;
    ctx.SetKey(key + "." + k);
    Codec<Vec3>::Read(v, def[k], ctx);
  };
  Vec3 position = obj.transform().localPosition();
  vec("position", position);
  obj.transform().SetLocalPosition(position);
  // The angles start at 0, so writing them without this test would reset a placed root's rotation.
  if (def.contains("rotation")) {
    Vec3 e(0.0f);
    vec("rotation", e);
    obj.transform().SetLocalRotation(EulerToQuat(e));
  }
  Vec3 scale = obj.transform().localScale();
  vec("scale", scale);
  obj.transform().SetLocalScale(scale);
  if (def.contains("active")) {
    ctx.SetKey(key + ".active");
    bool a = true;
    Codec<bool>::Read(a, def["active"], ctx);
    obj.activeSelf_ = a;
  }
  if (def.contains("tag")) {
    ctx.SetKey(key + ".tag");
    Codec<std::string>::Read(obj.tag, def["tag"], ctx);
  }
  if (def.contains("layer")) {
    ctx.SetKey(key + ".layer");
    Codec<int>::Read(obj.layer, def["layer"], ctx);
    if (obj.layer < 0 || obj.layer > 31) ctx.Fail("a layer is 0..31");
  }
  ctx.SetKey(key);
}

GameObject* SceneBuilder::BuildObject(const Json& def, Transform* parent, LoadContext& ctx, const std::string& where) {
  CheckKeys(def, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"}, ctx);
  if (!def.contains("name") || !def["name"].is_string()) ctx.Fail("an object needs a \"name\" text");
  auto obj = std::make_shared<GameObject>(rt_, def["name"].get<std::string>());
  GameObject* raw = obj.get();
  // Stored before the children are built, so a parent precedes them in out_.
  out_.push_back(std::move(obj));
  if (parent) raw->transform().SetParent(parent, false);
  // Prefix for error keys: "objects[2]" and the name Car give "objects[2] (Car)". A template's
  // root has an empty where and gives the name alone.
  const std::string here = where.empty() ? raw->name : where + " (" + raw->name + ")";
  ctx.SetKey(here);
  ApplyPose(*raw, def, ctx);
  if (def.contains("components")) {
    if (!def["components"].is_array()) ctx.Fail("\"components\" must be a list");
    for (size_t i = 0; i < def["components"].size(); ++i)
      AddComponentFromDef(*raw, def["components"][i], ctx, here + ".components[" + std::to_string(i) + "]");
  }
  if (def.contains("children")) {
    if (!def["children"].is_array()) ctx.Fail("\"children\" must be a list");
    for (size_t i = 0; i < def["children"].size(); ++i)
      BuildEntry(def["children"][i], &raw->transform(), ctx, here + ".children[" + std::to_string(i) + "]");
  }
  return raw;
}

void SceneBuilder::AddComponentFromDef(GameObject& obj, const Json& def, LoadContext& ctx, const std::string& where) {
  ctx.SetKey(where);
  CheckKeys(def, {"type", "enabled", "fields"}, ctx);
  if (!def.contains("type") || !def["type"].is_string()) ctx.Fail("a component needs a \"type\" text");
  const std::string typeName = def["type"].get<std::string>();
  const TypeInfo* type = rt_.registry().Find(typeName);
  if (!type) ctx.Fail("unknown type \"" + typeName + "\"");
  if (!type->create) ctx.Fail("type \"" + typeName + "\" cannot be placed in a scene");
  std::shared_ptr<Component> c = type->create();
  Component* raw = c.get();
  // Attached before its fields are read, so the readers get a component that already belongs to
  // its object.
  obj.AddComponent(std::move(c), type, type->updateMask);
  if (def.contains("enabled")) {
    ctx.SetKey(where + ".enabled");
    bool e = true;
    Codec<bool>::Read(e, def["enabled"], ctx);
    raw->enabled_ = e;
  }
  if (def.contains("fields")) {
    const Json& fields = def["fields"];
    if (!fields.is_object()) ctx.Fail("\"fields\" must be an object");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      ctx.SetKey(obj.Path() + ": " + typeName + "." + it.key());
      const FieldInfo* f = type->FindField(it.key());
      if (!f) ctx.Fail("unknown field");
      f->read(*raw, it.value(), ctx);
    }
  }
}

// Builds the template in its own context, then lays the placing entry's keys over the result.
// "components" and "children" are not accepted here; "set" is the way to change component fields.
GameObject* SceneBuilder::BuildPlaced(const Json& def, Transform* parent, LoadContext& ctx, const std::string& where) {
  CheckKeys(def, {"template", "name", "tag", "layer", "position", "rotation", "scale", "active", "set"}, ctx);
  if (!def["template"].is_string()) ctx.Fail("\"template\" must be a path text");
  const std::string path = def["template"].get<std::string>();
  std::shared_ptr<const Json> tdef;
  try {
    tdef = rt_.assets().Json(path);
  } catch (const std::exception& e) {
    ctx.Fail(e.what());
  }
  // The template's own references resolve from its root, in its own context.
  LoadContext tctx(rt_, path);
  GameObject* root = BuildEntry(*tdef, parent, tctx, "");
  tctx.templateRoot = root;
  // Runs before "name" and "set" are applied, so the template's deferred work sees its root's
  // original name and cannot overwrite an override.
  tctx.RunDeferred();
  ctx.SetKey(where);
  if (def.contains("name")) {
    if (!def["name"].is_string()) ctx.Fail("\"name\" must be a text");
    root->name = def["name"].get<std::string>();
  }
  ApplyPose(*root, def, ctx);
  if (def.contains("set")) {
    const Json& set = def["set"];
    if (!set.is_object()) ctx.Fail("\"set\" must be an object of \"Type.Field\": value");
    for (auto it = set.begin(); it != set.end(); ++it) {
      ctx.SetKey(where + ".set." + it.key());
      // "Type.Field" on the root, or "Child/Path:Type.Field" below it.
      std::string key = it.key();
      // "Door:Light.range" splits at the first colon into the child path "Door" and "Light.range",
      // then at the first dot into type "Light" and field "range". The path is cut off first, so a
      // dot in a child's name does not disturb the second split.
      GameObject* target = root;
      if (auto colon = key.find(':'); colon != std::string::npos) {
        Transform* t = root->transform().Find(key.substr(0, colon));
        if (!t) ctx.Fail("no child \"" + key.substr(0, colon) + "\" in the template");
        target = &t->gameObject();
        key = key.substr(colon + 1);
      }
      const size_t dot = key.find('.');
      if (dot == std::string::npos) ctx.Fail("expects \"Type.Field\"");
      const TypeInfo* type = rt_.registry().Find(key.substr(0, dot));
      if (!type) ctx.Fail("unknown type \"" + key.substr(0, dot) + "\"");
      const FieldInfo* f = type->FindField(key.substr(dot + 1));
      if (!f) ctx.Fail("unknown field \"" + key.substr(dot + 1) + "\"");
      // Takes the first component that isA accepts; a later match on the same object cannot be
      // reached through "set".
      Component* comp = nullptr;
      for (auto& c : target->components())
        if (type->isA(c.get())) {
          comp = c.get();
          break;
        }
      if (!comp) ctx.Fail("the object has no " + type->name);
      // Reads with ctx, not tctx, so whatever this value defers belongs to the placing file's
      // context.
      f->read(*comp, it.value(), ctx);
    }
  }
  return root;
}

}  // namespace dovra
