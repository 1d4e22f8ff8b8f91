#pragma once
// One running game: time, objects and scenes, timed sequences and delayed calls, statics, the
// preference store, content, logging and the engine modules (physics, input, interface, ...).
// Everything that the game calls "static" lives here, so a new runtime starts from zero.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/coroutine_scheduler.h"
#include "engine/scene/game_object.h"

namespace dovra {

// Phases in which engine modules hook into the frame (see the order in component.h).
enum class FramePhase {
  BeginFrame,     // before pending starts; input devices latch their state here
  FixedStep,      // after FixedUpdate and fixed-step sequences: the physics step
  AfterFixedStep, // after the physics step: trigger and contact calls
  Input,          // input events
  Tweens,         // after sequences and delayed calls
  AfterUpdate,    // after LateUpdate
  Gui,            // before OnGUI (the immediate-mode record is cleared)
  EndFrame,       // after destruction and scene-load completion
};

// An asynchronous scene load, polled once per frame.
struct AsyncOperation {
  std::string sceneName;
  bool isDone = false;
  bool failed = false;
  float progress = 0.0f;
};

namespace detail {
// A process-wide slot number per statics type: GetStatics is asked every step by projectiles
// and weapons, so it indexes a vector instead of searching the map.
inline std::atomic<size_t> nextStaticsSlot{0};
template <class S>
size_t StaticsSlot() {
  static const size_t slot = nextStaticsSlot.fetch_add(1);
  return slot;
}
}  // namespace detail

struct RuntimeDef {
  std::string contentDir;             // empty: $DOVRA_CONTENT, else the build's content folder
  uint32_t seed = 1;                  // random numbers
  std::unique_ptr<PrefStore> prefs;   // empty: an in-memory store
  int64_t utcStartMs = 1798761600000; // wall clock (UTC, ms since 1970) at start; 2027-01-01 by default
  // Registers the game's component types after the engine's own.
  std::function<void(TypeRegistry&)> registerTypes;
};

std::string DefaultContentDir();

class Runtime {
 public:
  explicit Runtime(RuntimeDef def = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Logger& log() { return log_; }
  Random& random() { return random_; }
  PrefStore& prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<PrefStore> prefs);
  TypeRegistry& registry() { return registry_; }
  AssetCache& assets() { return assets_; }
  CoroutineScheduler& coroutines() { return coroutines_; }
  // Continuations of outside services; run at the start of every frame.
  MainThreadDispatcher& mainThread() { return mainThread_; }

  // Runs one frame of `realDelta` seconds of real time.
  void Frame(double realDelta);

  // Engine modules (physics, input, interface, audio, device, ...), created on first use with
  // a Runtime& and destroyed in reverse order of creation with the runtime.
  template <class M>
  M& Get();
  template <class M>
  M* TryGet() const;

  int AddFrameHook(FramePhase phase, std::function<void()> fn);
  void RemoveFrameHook(int id);

  // --- objects ---
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Builds a template at a pose; the object joins the running scene (or `parent`'s).
  GameObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // Builds objects from file definitions (scene-file OBJECT entries) into the running scene.
  std::vector<GameObject*> InstantiateDefs(const Json& objects, const std::string& file);
  void Destroy(GameObject* obj, double delaySeconds = 0.0);
  void Destroy(Component* c);
  void DontDestroyOnLoad(GameObject* obj);
  // Path of names from a top-level object: "Canvas/Panel/Button". Looks in the running scene,
  // then among surviving objects; inactive objects are found too.
  GameObject* Find(const std::string& path) const;
  std::vector<GameObject*> Roots() const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  size_t ObjectCount() const { return objects_.size() - holes_; }

  // --- scenes ---
  // Starts loading content/scenes/NAME.json; it completes at the end of the frame. A name with
  // no file logs an error, loads nothing and returns null.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Replaces the running scene with a scene file now (between frames). Returns false, with
  // an error line, on a bad file; the running scene is kept then.
  bool LoadSceneFile(const std::string& path);
  const std::string& activeSceneName() const { return sceneName_; }
  int activeSceneId() const { return sceneId_; }

  // --- statics ---
  template <class S>
  S& GetStatics();

  // --- wall clock (UTC) ---
  int64_t UtcNowMs() const;
  void SetUtcNowMs(int64_t ms);

  // --- trace ---
  // Records for the scenario trace (analytics, ads, prefs, urls, ...). Empty in the game.
  std::function<void(const Json&)> traceSink;
  void Trace(const Json& record) {
    if (traceSink) traceSink(record);
  }

  // Used by Component and GameObject.
  void AddToUpdateLists(Component& c);
  void RemoveFromUpdateLists(Component& c);
  void QueueStart(Component& c);
  struct DelayedCall;
  void AddDelayedCall(Component* owner, const MemberKey& key, std::function<void()> fn, double delay,
                      double interval, bool realtime);
  void CancelDelayedCalls(const Component* owner, const MemberKey* key);
  bool HasDelayedCall(const Component* owner, const MemberKey* key) const;

 private:
  friend class GameObject;
  void RunPendingStarts();
  void RunList(int list, void (Component::*step)());
  void RunDelayedCalls();
  void ProcessDestruction();
  void CompleteSceneLoads();
  void RunHooks(FramePhase phase);
  std::vector<std::shared_ptr<GameObject>> BuildObjects(const Json& defs, LoadContext& ctx);
  void Adopt(std::vector<std::shared_ptr<GameObject>>& built, Transform* parent, int sceneId);
  void DestroyNow(GameObject* obj);
  void DestroyTree(GameObject* obj);
  void CompactObjects();
  void DestroyComponentNow(Component* c);
  bool ReplaceScene(const std::string& path, const std::string& fallbackName);

  Time time_;
  Logger log_;
  Random random_;
  std::unique_ptr<PrefStore> prefs_;
  TypeRegistry registry_;
  AssetCache assets_;
  CoroutineScheduler coroutines_;
  ManualDispatcher mainThread_;
  int64_t utcStartMs_;
  int64_t utcOffsetMs_ = 0;

  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> modules_;
  std::map<std::type_index, std::shared_ptr<void>> statics_;
  std::vector<void*> staticsBySlot_;  // the same objects by detail::StaticsSlot
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHook_ = 1;

  // Objects in order of creation; a destroyed object leaves a hole (null) until CompactObjects
  // closes them. Each object knows its slot.
  std::vector<std::shared_ptr<GameObject>> objects_;
  size_t holes_ = 0;
  std::vector<std::shared_ptr<GameObject>> released_;  // destroyed, released by CompactObjects
  std::vector<Component*> lists_[4];
  bool listHoles_[4] = {false, false, false, false};
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<std::unique_ptr<DelayedCall>> delayedCalls_;
  std::vector<std::pair<Ref<GameObject>, double>> delayedDestroys_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<std::shared_ptr<AsyncOperation>> pendingLoads_;
  std::string sceneName_;
  int sceneId_ = 1;
  int nextSceneId_ = 2;
  double fixedAccumulator_ = 0.0;
};

struct Runtime::DelayedCall {
  Component* owner;
  std::weak_ptr<const void> life;
  MemberKey key;
  std::function<void()> fn;
  double due;
  double interval;  // < 0: once
  bool realtime;
  bool cancelled = false;
};

template <class S>
S& StaticsOf(Runtime& rt) {
  return rt.GetStatics<S>();
}

template <class S>
S& Runtime::GetStatics() {
  const size_t slot = detail::StaticsSlot<S>();
  if (slot < staticsBySlot_.size() && staticsBySlot_[slot]) return *static_cast<S*>(staticsBySlot_[slot]);
  auto key = std::type_index(typeid(S));
  auto it = statics_.find(key);
  if (it == statics_.end()) it = statics_.emplace(key, std::make_shared<S>()).first;
  if (slot >= staticsBySlot_.size()) staticsBySlot_.resize(slot + 1, nullptr);
  staticsBySlot_[slot] = it->second.get();
  return *static_cast<S*>(it->second.get());
}

template <class M>
M& Runtime::Get() {
  if (M* m = TryGet<M>()) return *m;
  auto m = std::make_shared<M>(*this);
  M* raw = m.get();
  modules_.emplace_back(std::type_index(typeid(M)), std::move(m));
  return *raw;
}

template <class M>
M* Runtime::TryGet() const {
  const auto key = std::type_index(typeid(M));
  for (auto& [k, p] : modules_)
    if (k == key) return static_cast<M*>(p.get());
  return nullptr;
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
  for (auto& o : objects_) {
    if (!o || !o->live_ || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy())) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& o : objects_) {
    if (!o || !o->live_ || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy())) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace dovra
