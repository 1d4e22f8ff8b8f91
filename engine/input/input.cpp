/*
 * Turns raw pointer, key and mouse events into the input state that a frame reads. The Push
 * methods check an event and queue it; Latch, hooked to BeginFrame, empties the queue and rebuilds
 * keys, touches, pointer events and mouse movement. Keys, buttons and touches are then read from
 * that snapshot, so they do not change until the next Latch. Pointer 0 also acts as the mouse and
 * its first button. Axes set through HoldAxis bypass the queue and take effect at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"

namespace dovra {

namespace {

struct VirtualButton {
  const char* name;
  std::vector<KeyCode> keys;
};

// Built on the first call. The keys of a button are alternatives, so Horizontal read as a button
// does not tell left from right.
const std::vector<VirtualButton>& VirtualButtons() {
  static const std::vector<VirtualButton> buttons = {
      {"Horizontal", {KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow}},
      {"Vertical", {KeyCode::W, KeyCode::S, KeyCode::UpArrow, KeyCode::DownArrow}},
      {"Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}},
      {"Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}},
      {"Fire3", {KeyCode::LeftShift, KeyCode::Mouse2}},
      {"Jump", {KeyCode::Space}},
      {"Submit", {KeyCode::Return}},
      {"Cancel", {KeyCode::Escape}},
  };
  return buttons;
}

constexpr float kMouseAxisScale = 0.1f;   // axis units per pixel
constexpr float kScrollAxisScale = 0.1f;  // axis units per notch

}  // namespace

Input::Input(Runtime& rt) : rt_(rt) {
  hook_ = rt_.AddFrameHook(FramePhase::BeginFrame, [this] { Latch(); });
  // GetKeyDown reads what Latch has set, so this hook must run after it in the frame.
  backHook_ = rt_.AddFrameHook(FramePhase::Input, [this] {
    if (GetKeyDown(KeyCode::Escape)) onBackButton.Raise(nullptr);
  });
}

// Both hooks capture this, so they must be gone before the object is; the Runtime has to outlive
// it.
Input::~Input() {
  rt_.RemoveFrameHook(hook_);
  rt_.RemoveFrameHook(backHook_);
}

// ---------------------------------------------------------------- raw events

void Input::PushPointer(int id, PointerPhase phase, float x, float y) {
  // A NaN or infinite position would spread into the deltas worked out from it later.
  if (id < 0 || !std::isfinite(x) || !std::isfinite(y)) {
    rt_.log().Warning("Input: refused pointer event (id " + std::to_string(id) + ", position " + std::to_string(x) +
                      ", " + std::to_string(y) + ")");
    return;
  }
  Raw r{Raw::Pointer};
  r.id = id;
  r.phase = phase;
  r.value = {x, y};
  queue_.push_back(r);
}

bool Input::PushKey(std::string_view keyName, bool down) {
  auto key = KeyCodeFromName(keyName);
  if (!key || *key == KeyCode::None) {
    rt_.log().Warning("Input: unknown key \"" + std::string(keyName) + "\"");
    return false;
  }
  PushKey(*key, down);
  return true;
}

void Input::PushKey(KeyCode key, bool down) {
  if (key == KeyCode::None || key == KeyCode::Count) return;
  Raw r{Raw::Key};
  r.key = key;
  r.down = down;
  queue_.push_back(r);
}

void Input::PushMouseButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  // Relies on the three mouse buttons following one another in KeyCode.
  PushKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}

void Input::PushMouseMove(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  Raw r{Raw::MouseMove};
  r.value = {x, y};
  queue_.push_back(r);
}

void Input::PushMouseDelta(float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  Raw r{Raw::MouseDelta};
  // Unlike a MouseMove, this adds to the frame's movement without changing the stored mouse
  // position.
  r.value = {dx, dy};
  queue_.push_back(r);
}

void Input::PushScroll(float dy) {
  if (!std::isfinite(dy)) return;
  Raw r{Raw::Scroll};
  r.value = {0.0f, dy};
  queue_.push_back(r);
}

// ---------------------------------------------------------------- latching

void Input::Latch() {
  // Copy before the queue is applied: GetButtonDown has to know what was held when the frame
  // began.
  heldBefore_ = held_;
  pressed_.reset();
  released_.reset();
  mouseDelta_ = Vec2(0.0f);
  scroll_ = 0.0f;
  events_.clear();

  // An ended touch stays listed for one frame and is dropped here.
  std::erase_if(touchStates_, [](const TouchState& t) { return t.touch.phase == TouchPhase::Ended; });
  for (TouchState& t : touchStates_) {
    t.frameStart = t.touch.position;
    // This touch began and ended within the previous batch. It was shown as Began then, and its
    // end is reported now at the stored position.
    if (t.endNext) {
      t.endNext = false;
      t.touch.phase = TouchPhase::Ended;
      t.touch.position = t.endPosition;
    } else {
      t.touch.phase = TouchPhase::Stationary;
    }
  }

  // Events pushed by handlers while the frame runs wait for the next frame.
  std::vector<Raw> queue = std::exchange(queue_, {});
  for (const Raw& e : queue) {
    switch (e.kind) {
      case Raw::Pointer:
        ApplyPointer(e);
        break;
      case Raw::Key:
        ApplyKey(e.key, e.down);
        break;
      case Raw::MouseMove:
        MoveMouse(e.value);
        break;
      case Raw::MouseDelta:
        mouseDelta_ += e.value;
        break;
      case Raw::Scroll:
        scroll_ += e.value.y;
        break;
    }
  }

  touches_.clear();
  for (TouchState& t : touchStates_) {
    if (t.touch.phase == TouchPhase::Began) {
      t.touch.deltaPosition = Vec2(0.0f);
    } else {
      // Measured from the start of the frame, so several drags add up: 10 to 14 to 20 gives 10.
      // Only a Stationary touch turns into Moved, so Ended is kept.
      t.touch.deltaPosition = t.touch.position - t.frameStart;
      if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != Vec2(0.0f))
        t.touch.phase = TouchPhase::Moved;
    }
    touches_.push_back(t.touch);
  }
}

void Input::ApplyKey(KeyCode key, bool down) {
  // Only changes count, so repeated downs from a held key are ignored. A press and release in one
  // batch leave the key up but set both pressed_ and released_, so a quick tap is not lost.
  const size_t i = Index(key);
  if (down && !held_[i]) {
    held_[i] = true;
    pressed_[i] = true;
  } else if (!down && held_[i]) {
    held_[i] = false;
    released_[i] = true;
  }
}

void Input::MoveMouse(Vec2 p) {
  mouseDelta_ += p - mouse_;
  mouse_ = p;
}

// The pointer leads into touchStates_ and is good only until that vector grows or shrinks.
Input::TouchState* Input::FindTouch(int id) {
  for (TouchState& t : touchStates_)
    if (t.touch.fingerId == id) return &t;
  return nullptr;
}

void Input::ApplyPointer(const Raw& e) {
  const Vec2 p = e.value;
  PointerState& s = pointers_[e.id];
  switch (e.phase) {
    case PointerPhase::Down: {
      // A second Down without an Up between them first closes the old press at its last position,
      // so Down and Up events stay paired.
      if (s.down) events_.push_back({e.id, PointerPhase::Up, s.last, Vec2(0.0f), s.press});
      s.down = true;
      s.press = p;
      s.last = p;
      events_.push_back({e.id, PointerPhase::Down, p, Vec2(0.0f), p});
      // Reusing the finger's entry keeps an id from being listed twice.
      TouchState* t = FindTouch(e.id);
      if (!t) {
        touchStates_.push_back({});
        t = &touchStates_.back();
      }
      t->touch = Touch{e.id, p, Vec2(0.0f), p, TouchPhase::Began};
      t->frameStart = p;
      t->endNext = false;
      if (e.id == 0) {
        MoveMouse(p);
        ApplyKey(KeyCode::Mouse0, true);
      }
      break;
    }
    case PointerPhase::Drag: {
      if (!s.down) {
        // Pointer 0 moving while not pressed is hovering: the mouse follows, but no event or touch
        // comes of it.
        if (e.id == 0) MoveMouse(p);
        break;
      }
      events_.push_back({e.id, PointerPhase::Drag, p, p - s.last, s.press});
      s.last = p;
      if (TouchState* t = FindTouch(e.id)) t->touch.position = p;
      if (e.id == 0) MoveMouse(p);
      break;
    }
    case PointerPhase::Up: {
      // An Up with no Down before it is dropped, which also covers a repeated Up.
      if (!s.down) break;
      events_.push_back({e.id, PointerPhase::Up, p, p - s.last, s.press});
      s.down = false;
      s.last = p;
      if (TouchState* t = FindTouch(e.id)) {
        // The touch began in this same batch. Ending it now would hide Began from anyone reading
        // touches, so the end waits for the next Latch. The Up event and the release of Mouse0 are
        // not delayed.
        if (t->touch.phase == TouchPhase::Began) {
          t->endNext = true;
          t->endPosition = p;
        } else {
          t->touch.phase = TouchPhase::Ended;
          t->touch.position = p;
        }
      }
      if (e.id == 0) {
        MoveMouse(p);
        ApplyKey(KeyCode::Mouse0, false);
      }
      break;
    }
  }
}

// ---------------------------------------------------------------- reading

void Input::ReportUnknown(const char* what, std::string_view name) const {
  std::string key = std::string(what) + ":" + std::string(name);
  // insert tells whether the entry is new, so a name asked for every frame is logged once.
  if (reported_.insert(key).second)
    rt_.log().Error("Input: " + std::string(what) + " \"" + std::string(name) + "\" is not set up");
}

bool Input::GetKey(std::string_view key) const {
  auto k = KeyCodeFromName(key);
  if (!k) ReportUnknown("key", key);
  return k && GetKey(*k);
}
bool Input::GetKeyDown(std::string_view key) const {
  auto k = KeyCodeFromName(key);
  if (!k) ReportUnknown("key", key);
  return k && GetKeyDown(*k);
}
bool Input::GetKeyUp(std::string_view key) const {
  auto k = KeyCodeFromName(key);
  if (!k) ReportUnknown("key", key);
  return k && GetKeyUp(*k);
}

// Points into the static table, so the result stays valid; null means the name was unknown and has
// been reported.
const std::vector<KeyCode>* Input::ButtonKeys(std::string_view name) const {
  for (const VirtualButton& b : VirtualButtons())
    if (name == b.name) return &b.keys;
  ReportUnknown("button", name);
  return nullptr;
}

bool Input::GetButton(std::string_view name) const {
  const auto* keys = ButtonKeys(name);
  if (!keys) return false;
  return std::any_of(keys->begin(), keys->end(), [&](KeyCode k) { return held_[Index(k)]; });
}

bool Input::GetButtonDown(std::string_view name) const {
  const auto* keys = ButtonKeys(name);
  if (!keys) return false;
  // The button acts as one switch over all its keys: with A already held, pressing D is not a new
  // press of Horizontal.
  const bool went = std::any_of(keys->begin(), keys->end(), [&](KeyCode k) { return pressed_[Index(k)]; });
  const bool before = std::any_of(keys->begin(), keys->end(), [&](KeyCode k) { return heldBefore_[Index(k)]; });
  return went && !before;
}

bool Input::GetButtonUp(std::string_view name) const {
  const auto* keys = ButtonKeys(name);
  if (!keys) return false;
  const bool went = std::any_of(keys->begin(), keys->end(), [&](KeyCode k) { return released_[Index(k)]; });
  // Likewise the button is up only when its last key is: letting go of A while D is held gives no
  // release.
  const bool now = std::any_of(keys->begin(), keys->end(), [&](KeyCode k) { return held_[Index(k)]; });
  return went && !now;
}

namespace {
// These must stay the same names that GetAxis answers, or an axis could be read but not held.
bool IsAxisName(std::string_view n) {
  return n == "Horizontal" || n == "Vertical" || n == "Mouse X" || n == "Mouse Y" || n == "Mouse ScrollWheel";
}
}  // namespace

bool Input::HoldAxis(std::string_view name, float value) {
  if (!IsAxisName(name) || !std::isfinite(value)) {
    rt_.log().Warning("Input: cannot hold axis \"" + std::string(name) + "\" at " + std::to_string(value));
    return false;
  }
  // The value is stored as given, without a clamp, and lasts until ReleaseAxis.
  auto it = heldAxes_.find(name);
  if (it == heldAxes_.end())
    heldAxes_.emplace(std::string(name), value);
  else
    it->second = value;
  return true;
}

void Input::ReleaseAxis(std::string_view name) {
  auto it = heldAxes_.find(name);
  if (it != heldAxes_.end()) heldAxes_.erase(it);
}

float Input::GetAxis(std::string_view name) const {
  // A held value wins over keys and mouse.
  if (!heldAxes_.empty())
    if (auto it = heldAxes_.find(name); it != heldAxes_.end()) return it->second;
  // Either key of a pair gives 1 and both together still give 1; opposite directions cancel to 0.
  auto held = [&](KeyCode a, KeyCode b) { return held_[Index(a)] || held_[Index(b)] ? 1.0f : 0.0f; };
  if (name == "Horizontal") return held(KeyCode::D, KeyCode::RightArrow) - held(KeyCode::A, KeyCode::LeftArrow);
  if (name == "Vertical") return held(KeyCode::W, KeyCode::UpArrow) - held(KeyCode::S, KeyCode::DownArrow);
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
  if (name == "Mouse ScrollWheel") return scroll_ * kScrollAxisScale;
  ReportUnknown("axis", name);
  return 0.0f;
}

bool Input::GetMouseButton(int button) const {
  return button >= 0 && button <= 2 && GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button <= 2 && GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button <= 2 && GetKeyUp(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}

const Touch& Input::GetTouch(int index) const {
  // An index out of range gets this shared default touch, so the returned reference is valid in
  // either case. One into touches_ lasts only until the next Latch rebuilds the list.
  static const Touch kNone{};
  return index >= 0 && index < touchCount() ? touches_[static_cast<size_t>(index)] : kNone;
}

bool Input::IsPointerDown(int id) const {
  // Uses find, so asking about an unknown id adds no entry.
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.down;
}

}  // namespace dovra
