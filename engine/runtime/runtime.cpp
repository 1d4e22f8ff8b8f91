/*
 * Drives one running game: it owns the clock, the object list, the update lists, delayed calls and
 * scenes, and advances them through Frame in a fixed order. New objects enter through Adopt, which
 * gives them a slot in objects_ and activates them; their components then pass through
 * pendingStarts_ into lists_. Destruction runs the other way: requests are queued during the
 * frame, ProcessDestruction runs the closing steps, and CompactObjects releases the memory. Since
 * game code can run in nearly every step, the loops here work on moved-out batches, fixed counts
 * or nulled slots instead of erasing from a list being walked.
 */
#include "engine/runtime/runtime.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/io/scene_builder.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/runtime/engine_types.h"

namespace dovra {

// A variable that is set but empty counts as unset, so the built-in folder is used then.
std::string DefaultContentDir() {
  if (const char* env = std::getenv("DOVRA_CONTENT"); env && *env) return env;
  return DOVRA_CONTENT_DIR;
}

// The coroutine scheduler takes time_ and log_, which are declared before it and so are already
// constructed.
Runtime::Runtime(RuntimeDef def)
    : random_(def.seed),
      prefs_(def.prefs ? std::move(def.prefs) : std::make_unique<MemoryPrefStore>()),
      assets_(def.contentDir.empty() ? DefaultContentDir() : def.contentDir),
      coroutines_(time_, log_),
      utcStartMs_(def.utcStartMs) {
  RegisterEngineTypes(registry_);
  if (def.registerTypes) def.registerTypes(registry_);
}

Runtime::~Runtime() {
  // Orderly shutdown: every object is disabled and destroyed before the modules go.
  // Roots go from the last created to the first, each with its tree; a destruction step that
  // creates objects only brings another round.
  while (ObjectCount() > 0) {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
      if (o) {
        // Marked before any closing step runs, so lookups made from OnDisable or OnDestroy skip
        // these objects.
        o->destroyPending_ = true;
        if (!o->transform().parent()) roots.push_back(o.get());
      }
    if (roots.empty()) roots.push_back(objects_.back().get());  // never without a root, but never stuck
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyTree(*it);
    CompactObjects();
  }
  // Calls and hooks may capture pointers to components or modules, so they go before the modules
  // do. The modules are then popped one by one from the back, because a plain clear() promises no
  // order.
  delayedCalls_.clear();
  hooks_.clear();
  while (!modules_.empty()) modules_.pop_back();
}

// A null store is ignored, since prefs() dereferences the pointer without a check.
void Runtime::SetPrefs(std::unique_ptr<PrefStore> prefs) {
  if (prefs) prefs_ = std::move(prefs);
}

// Ids count up from 1 and are not reused. Hooks of one phase run in the order they were added.
int Runtime::AddFrameHook(FramePhase phase, std::function<void()> fn) {
  hooks_.push_back({nextHook_, phase, std::move(fn)});
  return nextHook_++;
}

void Runtime::RemoveFrameHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

// The size is read again on each turn, so a hook added to the running phase by another hook still
// runs in this pass.
void Runtime::RunHooks(FramePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase) {
      auto fn = hooks_[i].fn;  // a hook may add or remove hooks
      fn();
    }
}

// ---------------------------------------------------------------- frame

void Runtime::Frame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  time_.realtimeSinceStartup += realDelta;
  time_.unscaledTime += realDelta;
  // Only scaled time is capped. With a real delta of 2 s, a maximum of 0.25 and a time scale of
  // 0.5, game time moves 0.125 s while the real-time clocks move the full 2 s.
  const double scaled = std::min<double>(realDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;

  RunHooks(FramePhase::BeginFrame);
  mainThread_.Advance(realDelta);
  RunPendingStarts();

  // Fixed steps of scaled time.
  fixedAccumulator_ += scaled;
  const double fdt = time_.fixedDeltaTime;
  // A step length of zero or less would never drain the accumulator, and the loop would not end.
  if (time_.timeScale > 0 && fdt > 0) {
    // Whole steps are taken and the rest is kept for later frames: 0.05 s gathered with a step of
    // 0.02 gives two steps and leaves 0.01. The small tolerance stops rounding errors from
    // delaying a step by a frame.
    while (fixedAccumulator_ >= fdt - 1e-9) {
      fixedAccumulator_ -= fdt;
      time_.fixedTime += fdt;
      time_.inFixedStep = true;
      // During a fixed step deltaTime holds the step length, so code shared with Update reads the
      // right value; the frame's own value is put back afterwards.
      const float saved = time_.deltaTime;
      time_.deltaTime = static_cast<float>(fdt);
      RunList(0, &Component::FixedUpdate);
      coroutines_.ResumeFixed();
      RunHooks(FramePhase::FixedStep);
      RunHooks(FramePhase::AfterFixedStep);
      time_.deltaTime = saved;
      time_.inFixedStep = false;
    }
  }

  RunHooks(FramePhase::Input);
  RunPendingStarts();
  RunList(1, &Component::Update);
  coroutines_.ResumeFrame();
  RunDelayedCalls();
  RunHooks(FramePhase::Tweens);
  RunList(2, &Component::LateUpdate);
  RunHooks(FramePhase::AfterUpdate);
  RunHooks(FramePhase::Gui);
  RunList(3, &Component::OnGUI);

  // End of frame.
  for (auto& [obj, due] : delayedDestroys_)
    if (obj && time_.time >= due - 1e-9) Destroy(obj.get());
  // Also drops entries whose object was destroyed or queued by another route before its time came.
  std::erase_if(delayedDestroys_, [&](auto& d) { return !d.first || d.first->destroyPending_; });
  ProcessDestruction();
  CompleteSceneLoads();
  prefs_->Poll();
  RunHooks(FramePhase::EndFrame);
}

// The count is taken first, so components added during the pass wait for the next one. A component
// removed during the pass leaves a null slot, which is skipped.
void Runtime::RunList(int list, void (Component::*step)()) {
  auto& l = lists_[list];
  const size_t n = l.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = l[i]) (c->*step)();
  // Holes are closed only after the walk, because moving entries during it would skip some. Each
  // listIndex_ must follow its entry: in [A, null, C], C moves from index 2 to 1.
  if (listHoles_[list]) {
    size_t w = 0;
    for (size_t r = 0; r < l.size(); ++r) {
      if (!l[r]) continue;
      l[r]->listIndex_[list] = static_cast<int>(w);
      l[w++] = l[r];
    }
    l.resize(w);
    listHoles_[list] = false;
  }
}

// List k belongs to bit k of the mask: fixed update, update, late update, GUI. An index of 0 or
// more means the component is already listed, so adding it twice does no harm.
void Runtime::AddToUpdateLists(Component& c) {
  for (int k = 0; k < 4; ++k) {
    if (!(c.updateMask_ & (1u << k)) || c.listIndex_[k] >= 0) continue;
    c.listIndex_[k] = static_cast<int>(lists_[k].size());
    lists_[k].push_back(&c);
  }
}

// The slot is nulled, not erased, because RunList may be walking this list. The lists hold raw
// pointers, so a component must leave them before it is freed.
void Runtime::RemoveFromUpdateLists(Component& c) {
  for (int k = 0; k < 4; ++k) {
    if (c.listIndex_[k] < 0) continue;
    lists_[k][c.listIndex_[k]] = nullptr;
    c.listIndex_[k] = -1;
    listHoles_[k] = true;
  }
}

void Runtime::QueueStart(Component& c) {
  if (c.pendingStart_) return;
  c.pendingStart_ = true;
  pendingStarts_.emplace_back(&c);
}

// Repeats until the queue is empty, so components queued from within a Start get theirs in the
// same call.
void Runtime::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared before the checks, so a component skipped here because it is disabled or inactive
      // can be queued again when it is enabled later.
      c->pendingStart_ = false;
      if (c->started_ || !c->enabledCalled_ || c->destroying_ || !c->object_->activeInHierarchy()) continue;
      // Set before Start runs: if Start disables and re-enables the component, SetEnabled then
      // puts it in the update lists instead of queueing a second Start.
      c->started_ = true;
      c->Start();
      if (c->enabledCalled_ && c->object_->activeInHierarchy()) AddToUpdateLists(*c);
    }
  }
}

// ---------------------------------------------------------------- delayed calls

void Runtime::AddDelayedCall(Component* owner, const MemberKey& key, std::function<void()> fn, double delay,
                             double interval, bool realtime) {
  auto d = std::make_unique<DelayedCall>();
  // Lets CancelDelayedCalls return at once for components that never scheduled a call, without
  // searching the list.
  owner->scheduledCalls_ = true;
  d->owner = owner;
  d->life = owner->weak_from_this();
  d->key = key;
  d->fn = std::move(fn);
  d->due = (realtime ? time_.realtimeSinceStartup : time_.time) + std::max(0.0, delay);
  d->interval = interval;
  d->realtime = realtime;
  delayedCalls_.push_back(std::move(d));
}

// Only marks the calls, since this may run from inside a delayed call; RunDelayedCalls erases them
// after its loop. A null key matches every call of the owner.
void Runtime::CancelDelayedCalls(const Component* owner, const MemberKey* key) {
  if (owner && !owner->scheduledCalls_) return;
  for (auto& d : delayedCalls_)
    if (d->owner == owner && (!key || d->key == *key)) d->cancelled = true;
}

// A one-time call is marked cancelled before it runs, so from inside itself it no longer counts as
// scheduled unless it is scheduled again.
bool Runtime::HasDelayedCall(const Component* owner, const MemberKey* key) const {
  return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const auto& d) {
    return !d->cancelled && d->owner == owner && (!key || d->key == *key) && !d->life.expired();
  });
}

void Runtime::RunDelayedCalls() {
  // Calls added by a running call lie beyond this count and wait for the next frame, even with a
  // zero delay.
  const size_t n = delayedCalls_.size();
  for (size_t i = 0; i < n; ++i) {
    DelayedCall* d = delayedCalls_[i].get();
    if (d->cancelled || d->life.expired()) {
      d->cancelled = true;
      continue;
    }
    const double now = d->realtime ? time_.realtimeSinceStartup : time_.time;
    if (now < d->due - 1e-9) continue;
    // The next due time is counted from the previous one, so late frames cause no drift. With due
    // 1.0 and interval 0.5, a frame at 1.7 runs the call once and sets 1.5, which is due again
    // next frame. A negative interval means once.
    if (d->interval >= 0)
      d->due += std::max(d->interval, 1e-4);
    else
      d->cancelled = true;
    auto fn = d->fn;
    fn();
  }
  std::erase_if(delayedCalls_, [](const auto& d) { return d->cancelled; });
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::CreateObject(const std::string& name, Transform* parent) {
  std::vector<std::shared_ptr<GameObject>> built{std::make_shared<GameObject>(*this, name)};
  GameObject* raw = built[0].get();
  Adopt(built, parent, sceneId_);
  return raw;
}

std::vector<std::shared_ptr<GameObject>> Runtime::BuildObjects(const Json& defs, LoadContext& ctx) {
  return SceneBuilder(*this).Build(defs, ctx);
}

// Only roots carry the scene id, as Find and ReplaceScene check it on roots alone. All slots are
// set before the first activation, because activation can run game code that creates or destroys
// objects.
void Runtime::Adopt(std::vector<std::shared_ptr<GameObject>>& built, Transform* parent, int sceneId) {
  std::vector<GameObject*> roots;
  for (auto& o : built) {
    if (!o->transform().parent()) {
      roots.push_back(o.get());
      o->sceneId_ = sceneId;
    }
    o->slot_ = objects_.size();
    objects_.push_back(o);
  }
  // Every object goes live before any is activated, so an Awake can already find the others of its
  // batch by type.
  for (auto& o : built) o->live_ = true;
  for (GameObject* r : roots) {
    if (parent) r->transform_.Link(parent);
    r->RefreshActive(true);
  }
}

GameObject* Runtime::Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
  if (!tmpl) {
    log_.Error("Instantiate: the template is empty");
    return nullptr;
  }
  LoadContext ctx(*this, tmpl.path);
  std::vector<std::shared_ptr<GameObject>> built;
  // Nothing has joined the scene yet, so a failed build leaves it unchanged.
  try {
    built = SceneBuilder(*this).BuildTemplate(*tmpl.def, ctx);
  } catch (const LoadError& e) {
    log_.Error(e.what());
    return nullptr;
  }
  GameObject* root = built.front().get();
  root->transform().SetLocalPosition(position);
  root->transform().SetLocalRotation(rotation);
  if (parent) {
    // The pose is a world pose.
    Adopt(built, parent, sceneId_);
    // A world pose can be turned into a local one only once the parent is linked, hence after
    // Adopt.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
  } else {
    Adopt(built, nullptr, sceneId_);
  }
  return root;
}

std::vector<GameObject*> Runtime::InstantiateDefs(const Json& defs, const std::string& file) {
  LoadContext ctx(*this, file);
  ctx.searchRuntime = true;
  auto built = BuildObjects(defs, ctx);
  // Roots are gathered before Adopt, since activation may run game code that changes parents. A
  // LoadError from the build is not caught here and reaches the caller.
  std::vector<GameObject*> roots;
  for (auto& o : built)
    if (!o->transform().parent()) roots.push_back(o.get());
  Adopt(built, nullptr, sceneId_);
  return roots;
}

void Runtime::Destroy(GameObject* obj, double delaySeconds) {
  if (!obj || obj->destroyPending_) return;
  // A delayed object isn't marked yet: lookups still find it, and an earlier Destroy still takes
  // effect.
  if (delaySeconds > 0) {
    delayedDestroys_.emplace_back(obj, time_.time + delaySeconds);
    return;
  }
  obj->destroyPending_ = true;
  destroyQueue_.emplace_back(obj);
}

void Runtime::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  componentDestroyQueue_.emplace_back(c);
}

// Scene id 0 marks survivors, which ReplaceScene leaves alone. The id is set on the root, so the
// whole tree survives with it.
void Runtime::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  GameObject* r = &obj->transform().root()->gameObject();
  r->sceneId_ = 0;
}

// Closing steps may destroy more, so the queues are moved out and the loop repeats until both stay
// empty.
void Runtime::ProcessDestruction() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& c : comps)
      if (c) DestroyComponentNow(c.get());
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& o : objs)
      if (o) DestroyTree(o.get());
  }
  CompactObjects();
}

void Runtime::DestroyComponentNow(Component* c) {
  GameObject& o = *c->object_;
  if (c->enabledCalled_) {
    // Cleared before OnDisable, so the step can't run a second time from within itself.
    c->enabledCalled_ = false;
    RemoveFromUpdateLists(*c);
    c->OnDisable();
  }
  coroutines_.StopAll(c);
  if (c->awoken_) c->OnDestroy();
  RemoveFromUpdateLists(*c);
  CancelDelayedCalls(c, nullptr);
  // Drops the object's hold on the component; the pointer must not be used after this.
  std::erase_if(o.components_, [c](const auto& p) { return p.get() == c; });
}

void Runtime::DestroyNow(GameObject* obj) {
  DestroyTree(obj);
  CompactObjects();
}

// Runs the destruction steps of an object's subtree and marks it for CompactObjects, which
// takes a whole batch of destroyed objects out of the object list in one pass.
void Runtime::DestroyTree(GameObject* obj) {
  // An object may be reached twice, for instance when its parent was destroyed earlier in the same
  // batch.
  if (obj->erased_) return;
  std::vector<GameObject*> subtree;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    subtree.push_back(g);
    for (Transform* k : g->transform_.children_) collect(k->owner_);
  };
  collect(obj);
  // The whole subtree is marked before the first step runs, so no closing step can find a sibling
  // that is about to go.
  for (GameObject* g : subtree) g->destroyPending_ = true;
  obj->RefreshActive(true);  // disable steps and stopped sequences
  // Walked by index, since an OnDestroy may change the component list.
  for (GameObject* g : subtree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      c.destroying_ = true;
      coroutines_.StopAll(&c);
      if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
      }
      RemoveFromUpdateLists(c);
      CancelDelayedCalls(&c, nullptr);
    }
  obj->transform_.Link(nullptr);
  // Out of the object list at once (its slot becomes a hole); released with the batch.
  for (GameObject* g : subtree)
    if (!g->erased_) {
      g->erased_ = true;
      released_.push_back(std::move(objects_[g->slot_]));
      ++holes_;
    }
}

// Releases the objects destroyed since the last call (references to them read empty from here
// on) and closes the list's holes once they are a quarter of it, so that a frame's destructions
// cost what they destroy, not the size of the scene.
void Runtime::CompactObjects() {
  if (!released_.empty()) {
    std::vector<std::shared_ptr<GameObject>> gone;
    gone.swap(released_);
    // The child lists hold raw pointers into the same batch, so they are emptied before the first
    // object is freed.
    for (auto& g : gone) g->transform_.children_.clear();
    gone.clear();  // may run destructors that destroy more; they land in released_ again
  }
  // With 100 slots, 24 holes are left alone (96 < 100) and 25 are closed. Closing keeps the
  // creation order and rewrites each slot_, which DestroyTree uses as an index.
  if (holes_ == 0 || holes_ * 4 < objects_.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r)
    if (objects_[r]) {
      objects_[r]->slot_ = w;
      if (w != r) objects_[w] = std::move(objects_[r]);
      ++w;
    }
  objects_.resize(w);
  holes_ = 0;
}

// "Canvas/Panel/Button" looks for a root "Canvas" and then "Panel/Button" below it. If that root
// lacks the rest of the path, the search goes on to other roots of the same name.
GameObject* Runtime::Find(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (int pass = 0; pass < 2; ++pass) {
    const int want = pass == 0 ? sceneId_ : 0;
    for (auto& o : objects_) {
      if (!o || o->transform().parent() || o->sceneId_ != want || o->name != first || o->destroyPending_) continue;
      if (slash == std::string::npos) return o.get();
      if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
  }
  return nullptr;
}

std::vector<GameObject*> Runtime::Roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->transform().parent() && !o->destroyPending_) out.push_back(o.get());
  return out;
}

// ---------------------------------------------------------------- scenes

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
      !assets_.Exists(path)) {
    log_.Error("Scene '" + name + "' couldn't be loaded: there is no scene file " + path);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  pendingLoads_.push_back(op);
  Trace({{"type", "scene"}, {"event", "load_start"}, {"name", name}});
  return op;
}

void Runtime::CompleteSceneLoads() {
  if (pendingLoads_.empty()) return;
  // Moved out first, so a load requested while the new scene wakes up waits for the end of the
  // next frame.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& op : loads) {
    const bool ok = ReplaceScene("scenes/" + op->sceneName + ".json", op->sceneName);
    op->failed = !ok;
    op->progress = 1.0f;
    // Set on failure too, so callers must also read failed.
    op->isDone = true;
  }
}

bool Runtime::LoadSceneFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).stem().string();
  Trace({{"type", "scene"}, {"event", "load_start"}, {"name", name}});
  return ReplaceScene(path, name);
}

// The new objects are built completely before the old scene is touched, which is why an error can
// return with the running scene intact.
bool Runtime::ReplaceScene(const std::string& path, const std::string& fallbackName) {
  LoadContext ctx(*this, path);
  std::vector<std::shared_ptr<GameObject>> built;
  std::string name = fallbackName;
  try {
    std::shared_ptr<const Json> doc;
    try {
      // An absolute path is a file a front end names (a scenario's fixture, --load); every
      // other scene path is a content path.
      doc = std::filesystem::path(path).is_absolute() ? assets_.JsonAnyPath(path) : assets_.Json(path);
    } catch (const std::exception& e) {
      throw LoadError(e.what());
    }
    if (!doc->is_object()) ctx.Fail("a scene file is {\"scene\": NAME, \"objects\": [...]}");
    for (auto it = doc->begin(); it != doc->end(); ++it)
      if (it.key() != "scene" && it.key() != "objects") {
        ctx.SetKey(it.key());
        ctx.Fail("unknown key");
      }
    if (doc->contains("scene")) {
      if (!(*doc)["scene"].is_string()) ctx.Fail("\"scene\" must be a text");
      name = (*doc)["scene"].get<std::string>();
    }
    static const Json kNoObjects = Json::array();
    const auto objects = doc->find("objects");
    built = BuildObjects(objects == doc->end() ? kNoObjects : *objects, ctx);
  } catch (const LoadError& e) {
    log_.Error(std::string("Scene load failed: ") + e.what());
    return false;
  }
  // Tear down the running scene (its objects, not the surviving ones).
  std::vector<GameObject*> old;
  for (auto& o : objects_)
    if (o && !o->transform().parent() && o->sceneId_ != 0) old.push_back(o.get());
  for (GameObject* o : old) DestroyTree(o);
  ProcessDestruction();
  // The new id is set before Adopt, so objects created by the first Awake steps belong to the new
  // scene.
  sceneId_ = nextSceneId_++;
  sceneName_ = name;
  Adopt(built, nullptr, sceneId_);
  Trace({{"type", "scene"}, {"event", "loaded"}, {"name", name}});
  return true;
}

// ---------------------------------------------------------------- wall clock

int64_t Runtime::UtcNowMs() const {
  return utcStartMs_ + utcOffsetMs_ + static_cast<int64_t>(time_.realtimeSinceStartup * 1000.0);
}

// Solves the sum in UtcNowMs for the offset: with a start of 1000 and 2.5 s elapsed, setting 10000
// stores 6500, and the clock runs on from there in real time.
void Runtime::SetUtcNowMs(int64_t ms) {
  utcOffsetMs_ = ms - utcStartMs_ - static_cast<int64_t>(time_.realtimeSinceStartup * 1000.0);
}

}  // namespace dovra
