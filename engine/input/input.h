#pragma once
// Keyboard, mouse and touch input. A runtime module: rt.Get<Input>().
//
// The front end queues raw events at any time (the desktop app from its window, the scenario
// runner from its `pointer` and `key` steps). At the start of each frame (FramePhase::
// BeginFrame) the queue is latched, in order, into the state that the frame reads: keys held,
// pressed this frame and released this frame, axes, mouse, touches and the frame's pointer
// events. The interface receives those pointer events in FramePhase::Input (engine/ui).
// The state stays the same for the whole frame, fixed steps included.
//
// Pointers: every pointer held down is a touch with fingerId = pointer id. Pointer 0 is also
// the mouse: its events move the mouse position and press and release mouse button 0. A drag
// of pointer 0 while it is up only moves the mouse (hovering).
//
// Virtual buttons: "Horizontal" (A, D, LeftArrow, RightArrow), "Vertical" (W, S, UpArrow,
// DownArrow), "Fire1" (LeftControl, Mouse0), "Fire2" (LeftAlt, Mouse1), "Fire3" (LeftShift,
// Mouse2), "Jump" (Space), "Submit" (Return), "Cancel" (Escape).
// Axes, all immediate (no smoothing): "Horizontal" = right (D or RightArrow) minus left (A or
// LeftArrow), "Vertical" = up (W or UpArrow) minus down (S or DownArrow), each -1, 0 or 1;
// "Mouse X", "Mouse Y" = the mouse's movement this frame in pixels x 0.1; "Mouse ScrollWheel"
// = the scroll this frame in notches x 0.1. A held axis (HoldAxis) reads its held value. An unknown button or axis reads false or 0 and
// writes one error line per name.
//
// Back button: the phone's back button is Escape here (the desktop app maps SDL's AC_BACK key
// to Escape too). In FramePhase::Input of every frame in which Escape went down, `onBackButton`
// is raised once (sender null); holding the key raises nothing more. What back means is the
// scene's to say: the level controller pauses or resumes, a menu goes back a panel.
#include <bitset>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/input/pointer_event.h"
#include "engine/input/touch.h"

namespace dovra {

class Runtime;

enum class CursorLockMode { None, Locked, Confined };

class Input {
 public:
  explicit Input(Runtime& rt);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- front end: raw events, queued until the next frame begins ---
  // Pixels, origin bottom-left. A negative id or a position that is not finite is refused with
  // a warning. A down for a pointer that is already down ends the earlier press first (an up
  // at its last position); drags and ups of a pointer that is not down are ignored.
  void PushPointer(int id, PointerPhase phase, float x, float y);
  // Returns false, with a warning, for an unknown key name (see KeyCodeFromName). A down for a
  // key already held is a repeat and changes nothing.
  bool PushKey(std::string_view keyName, bool down);
  void PushKey(KeyCode key, bool down);
  // Mouse buttons 0 (left), 1 (right), 2 (middle); button 0 also follows pointer 0.
  void PushMouseButton(int button, bool down);
  // The mouse moved to (x, y) without a press (pixels, origin bottom-left).
  void PushMouseMove(float x, float y);
  // Relative mouse motion (pixels) while the cursor is locked and the position stands still.
  void PushMouseDelta(float dx, float dy);
  // Scroll wheel notches; positive away from the user ("up").
  void PushScroll(float dy);
  // Holds a named axis at `value` from now until it is held at another value or released
  // (a gamepad stick, the scenario runner's `axis` step). A held axis reads its value instead
  // of the keys or the mouse. Returns false, with a warning, for an unknown axis name or a
  // value that is not finite.
  bool HoldAxis(std::string_view name, float value);
  void ReleaseAxis(std::string_view name);
  bool IsAxisHeld(std::string_view name) const { return heldAxes_.find(name) != heldAxes_.end(); }

  // --- keys ---
  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return pressed_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return released_[Index(key)]; }
  // By name; an unknown name reads false.
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;
  bool anyKey() const { return held_.any(); }
  bool anyKeyDown() const { return pressed_.any(); }

  // --- virtual buttons and axes (see above) ---
  bool GetButton(std::string_view name) const;
  // Some key of the button went down this frame and none of them was held before.
  bool GetButtonDown(std::string_view name) const;
  // Some key of the button went up this frame and none of them is held now.
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const { return GetAxis(name); }

  // --- mouse ---
  Vec2 mousePosition() const { return mouse_; }  // pixels, origin bottom-left
  Vec2 mouseDelta() const { return mouseDelta_; }  // pixels moved this frame
  Vec2 mouseScrollDelta() const { return {0.0f, scroll_}; }  // notches this frame
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  // --- touches, in the order they began ---
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // An index out of range gives a touch with fingerId -1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // --- this frame's pointer events, in the order they came ---
  const std::vector<PointerEvent>& pointerEvents() const { return events_; }
  // Whether a pointer is down now.
  bool IsPointerDown(int id) const;

  // --- the back button (see above) ---
  Notification<> onBackButton;

  // --- cursor (the desktop app applies these to its window) ---
  CursorLockMode cursorLockState() const { return lockState_; }
  void SetCursorLockState(CursorLockMode mode) { lockState_ = mode; }
  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

 private:
  struct Raw {
    enum Kind { Pointer, Key, MouseMove, MouseDelta, Scroll } kind;
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    KeyCode key = KeyCode::None;
    bool down = false;
    Vec2 value{0.0f};
  };
  struct PointerState {
    bool down = false;
    Vec2 last{0.0f};
    Vec2 press{0.0f};
  };
  struct TouchState {
    Touch touch;
    Vec2 frameStart{0.0f};
    bool endNext = false;  // went down and up in one frame: ends next frame
    Vec2 endPosition{0.0f};
  };
  using Keys = std::bitset<kKeyCodeCount>;

  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  void Latch();
  void ApplyKey(KeyCode key, bool down);
  void ApplyPointer(const Raw& e);
  void MoveMouse(Vec2 p);
  TouchState* FindTouch(int id);
  // The keys of a virtual button; null (and one error line) for an unknown name.
  const std::vector<KeyCode>* ButtonKeys(std::string_view name) const;
  void ReportUnknown(const char* what, std::string_view name) const;

  Runtime& rt_;
  int hook_ = 0;
  int backHook_ = 0;
  std::vector<Raw> queue_;

  Keys held_, pressed_, released_, heldBefore_;
  Vec2 mouse_{0.0f};
  Vec2 mouseDelta_{0.0f};
  float scroll_ = 0.0f;
  std::map<int, PointerState> pointers_;
  std::vector<TouchState> touchStates_;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> events_;
  CursorLockMode lockState_ = CursorLockMode::None;
  bool cursorVisible_ = true;
  mutable std::set<std::string, std::less<>> reported_;
  std::map<std::string, float, std::less<>> heldAxes_;
};

}  // namespace dovra
