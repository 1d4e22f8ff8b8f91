/*
 * Lays out the interface trees, finds what a pointer hits, routes pointer events to handlers and
 * builds the list to draw. Walk is the core: it computes the rectangle and scale of the active
 * objects and visits them bottom to top, so RaycastAt keeps the last match while DrawList appends
 * in painting order. ScreenRect and ScaleAt repeat the same layout for one object by following its
 * parents, so a change to the layout rules must be made there too. The input hook feeds each
 * frame's events to Dispatch, which remembers in presses_ which object took each pointer.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace dovra {

namespace {

// The rectangle of `rt` inside `parent`, with offsets scaled by `scale` and the object's own
// scale applied about the pivot.
Rect Layout(const RectTransform& rt, const Rect& parent, Vec2 scale, Vec2 ownScale) {
  // In a parent running from 0 to 1280, anchors of 0.5, offsets -50 and 50 and scale 1 give 590 to
  // 690; an own scale of 2 about pivot 0.5 then widens that to 540 to 740.
  const Vec2 size = parent.size();
  Rect r{parent.min + rt.anchorMin * size + rt.offsetMin * scale, parent.min + rt.anchorMax * size + rt.offsetMax * scale};
  const Vec2 pivot = r.min + rt.pivot * r.size();
  r.min = pivot + (r.min - pivot) * ownScale;
  r.max = pivot + (r.max - pivot) * ownScale;
  // A negative own scale or crossed offsets swap the corners, and Rect::Contains would then reject
  // every point, so the corners are sorted again.
  return Rect{glm::min(r.min, r.max), glm::max(r.min, r.max)};
}

Vec2 OwnScale(const GameObject& obj) {
  const Vec3& s = obj.transform().localScale();
  return {s.x, s.y};
}

// The interface tree's top: a Canvas, or a RectTransform that is not under one.
bool StartsTree(const GameObject& obj) { return obj.GetComponent<Canvas>() || obj.GetComponent<RectTransform>(); }

bool IsRaycastTarget(const GameObject& obj) {
  for (Image* img : obj.GetComponents<Image>())
    if (img->raycastTarget && img->isActiveAndEnabled()) return true;
  if (Button* b = obj.GetComponent<Button>(); b && b->isActiveAndEnabled()) return true;
  if (Slider* s = obj.GetComponent<Slider>(); s && s->isActiveAndEnabled()) return true;
  return false;
}

bool HasHandler(const GameObject& obj) {
  for (Component* c : obj.GetComponents<Component>())
    if (dynamic_cast<PointerHandler*>(c) && c->isActiveAndEnabled()) return true;
  return false;
}

// Calls `method` on every enabled pointer handler of `obj`, checking each at the moment of its
// call, since an earlier handler may disable or destroy the others.
void Send(GameObject& obj, void (PointerHandler::*method)(const PointerEventData&), const PointerEventData& data) {
  // Gathered before the first call, so a handler that adds or removes components does not disturb
  // the loop.
  std::vector<Ref<Component>> handlers;
  for (Component* c : obj.GetComponents<Component>())
    if (dynamic_cast<PointerHandler*>(c)) handlers.emplace_back(c);
  for (auto& ref : handlers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    (dynamic_cast<PointerHandler*>(c)->*method)(data);
  }
}

}  // namespace

UiSystem::UiSystem(Runtime& rt) : rt_(rt), screen_(rt.Get<Screen>()), input_(rt.Get<Input>()) {
  hook_ = rt_.AddFrameHook(FramePhase::Input, [this] {
    const std::vector<PointerEvent> events = input_.pointerEvents();
    for (const PointerEvent& e : events) Dispatch(e);
  });
}

UiSystem::~UiSystem() { rt_.RemoveFrameHook(hook_); }

// The insets are left out of the interface area, so scale factors follow the reduced height: a
// 1280x720 screen with a top inset of 20 is laid out as 1280x700.
Rect UiSystem::FullScreen() const {
  return Rect{Vec2(0.0f, screen_.interfaceInsetBottom()),
              Vec2(static_cast<float>(screen_.width()), static_cast<float>(screen_.height()) - screen_.interfaceInsetTop())};
}

// Uses the same reference size and match as a default Canvas, for trees with no Canvas at the top;
// keep the two in step.
float UiSystem::DefaultScale() const {
  const Rect r = FullScreen();
  return Canvas::ScaleFactor({1280.0f, 720.0f}, 0.5f, r.width(), r.height());
}

// Works in three steps: find the tree tops, lay out each tree into a list of nodes, then sort the
// trees and visit their nodes. Nothing reaches fn until all layout is done, because a nested
// Canvas found late may belong underneath trees already handled.
template <class Fn>
void UiSystem::Walk(Fn&& fn) const {
  // Find the tops of the interface trees, in hierarchy order.
  std::vector<GameObject*> tops;
  // An explicit stack gives depth-first order; roots and children are pushed in reverse so that
  // the first one is popped first.
  std::vector<GameObject*> stack;
  const auto roots = rt_.Roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    if (StartsTree(*o)) {
      tops.push_back(o);
      continue;
    }
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  auto order = [](const GameObject* o) {
    const Canvas* c = o->GetComponent<Canvas>();
    return c ? c->sortingOrder : 0;
  };
  std::stable_sort(tops.begin(), tops.end(), [&](GameObject* a, GameObject* b) { return order(a) < order(b); });

  const Rect screen = FullScreen();
  const float defaultScale = DefaultScale();
  struct Item {
    GameObject* obj;
    Rect parentRect;
    Vec2 parentScale;
  };
  // One interface tree: a top-level one, or a nested Canvas that sorts by itself. Its nodes
  // are laid out first and visited once every tree is known, in sorting order.
  struct Tree {
    int order;
    bool hidden;
    GameObject* top;
    std::vector<Item> start;
    std::vector<Node> nodes;
  };
  std::vector<Tree> trees;
  trees.reserve(tops.size());
  for (GameObject* top : tops) {
    const Canvas* canvas = top->GetComponent<Canvas>();
    Tree t{order(top), canvas && !canvas->enabled(), top, {}, {}};
    if (canvas) {
      const float f = canvas->ScaleFactor(screen.width(), screen.height());
      // The canvas node is added here and only its children are queued, so a RectTransform on the
      // same object plays no part in the layout.
      t.nodes.push_back(Node{top, screen, Vec2(f), true, t.order, t.hidden});  // a canvas covers the screen
      const auto& kids = top->transform().children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) t.start.push_back({&(*it)->gameObject(), screen, Vec2(f)});
    } else {
      t.start.push_back({top, screen, Vec2(defaultScale)});
    }
    trees.push_back(std::move(t));
  }
  // Trees are reached by index because the body can push new ones, which may move the vector's
  // storage. The size is read again on each pass, so those added trees are laid out too.
  for (size_t ti = 0; ti < trees.size(); ++ti) {
    std::vector<Item> work = std::move(trees[ti].start);
    GameObject* const treeTop = trees[ti].top;
    const int treeOrder = trees[ti].order;
    const bool treeHidden = trees[ti].hidden;
    while (!work.empty()) {
      Item item = work.back();
      work.pop_back();
      GameObject* o = item.obj;
      if (!o->activeInHierarchy() || o->destroyed()) continue;
      // The top is exempt from this test; otherwise a split-off Canvas would split itself off
      // again without end.
      if (o != treeTop)
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->overrideSorting && c->isActiveAndEnabled()) {
          // The item carries the parent's rectangle and scale along, so the nested tree is laid
          // out where it sits in the hierarchy and only its place in the order changes.
          trees.push_back(Tree{c->sortingOrder, treeHidden, o, {item}, {}});
          continue;
        }
      // The parent's rectangle and scale are kept for the children when there is no RectTransform;
      // hasRect then stays false, which RaycastAt, ControlRects and DrawList test.
      Node node{o, item.parentRect, item.parentScale, false, treeOrder, treeHidden};
      if (const RectTransform* r = o->GetComponent<RectTransform>()) {
        const Vec2 own = OwnScale(*o);
        node.rect = Layout(*r, item.parentRect, item.parentScale, own);
        node.scale = item.parentScale * own;
        node.hasRect = true;
      }
      trees[ti].nodes.push_back(node);
      const auto& kids = o->transform().children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) work.push_back({&(*it)->gameObject(), node.rect, node.scale});
    }
  }
  // Sorting indexes avoids moving the trees and their node lists. Because the sort is stable, a
  // nested tree comes after the top-level trees of equal order.
  std::vector<size_t> sorted(trees.size());
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return trees[a].order < trees[b].order; });
  for (size_t i : sorted)
    for (const Node& n : trees[i].nodes) fn(n);
}

// Follows the parents up, then replays the layout downwards from the tree's top. It makes none of
// Walk's active checks, so an inactive object gets a rectangle too.
Rect UiSystem::ScreenRect(const GameObject& obj) const {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &obj.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  std::reverse(chain.begin(), chain.end());
  size_t i = 0;
  while (i < chain.size() && !StartsTree(*chain[i])) ++i;
  Rect rect = FullScreen();
  if (i == chain.size()) return rect;
  Vec2 scale(DefaultScale());
  if (const Canvas* canvas = chain[i]->GetComponent<Canvas>()) {
    scale = Vec2(canvas->ScaleFactor(rect.width(), rect.height()));
    ++i;
  }
  for (; i < chain.size(); ++i) {
    if (const RectTransform* r = chain[i]->GetComponent<RectTransform>()) {
      const Vec2 own = OwnScale(*chain[i]);
      rect = Layout(*r, rect, scale, own);
      scale *= own;
    }
  }
  return rect;
}

// Takes the same path as ScreenRect but keeps only the scale: a canvas factor of 2 and two
// RectTransforms scaled 1.5 and 0.5 give 1.5.
Vec2 UiSystem::ScaleAt(const GameObject& obj) const {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &obj.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  std::reverse(chain.begin(), chain.end());
  size_t i = 0;
  while (i < chain.size() && !StartsTree(*chain[i])) ++i;
  Vec2 scale(DefaultScale());
  if (i == chain.size()) return scale;
  if (const Canvas* canvas = chain[i]->GetComponent<Canvas>()) {
    const Rect r = FullScreen();
    scale = Vec2(canvas->ScaleFactor(r.width(), r.height()));
    ++i;
  }
  for (; i < chain.size(); ++i)
    if (chain[i]->GetComponent<RectTransform>()) scale *= OwnScale(*chain[i]);
  return scale;
}

std::vector<Rect> UiSystem::ControlRects() const {
  std::vector<Rect> out;
  Walk([&](const Node& n) {
    if (n.hasRect && HasHandler(*n.obj)) out.push_back(n.rect);
  });
  return out;
}

GameObject* UiSystem::RaycastAt(Vec2 position) const {
  GameObject* hit = nullptr;
  Walk([&](const Node& n) {
    if (n.hasRect && n.rect.Contains(position) && IsRaycastTarget(*n.obj)) hit = n.obj;
  });
  return hit;
}

GameObject* UiSystem::ReceiverAt(Vec2 position) const {
  GameObject* target = RaycastAt(position);
  for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent())
    if (HasHandler(t->gameObject())) return &t->gameObject();
  return nullptr;
}

GameObject* UiSystem::PressedBy(int pointerId) const {
  auto it = presses_.find(pointerId);
  // Null covers both a pointer with no entry and one whose press nobody took.
  return it == presses_.end() ? nullptr : it->second.get();
}

void UiSystem::Dispatch(const PointerEvent& e) {
  PointerEventData data{e.pointerId, e.position, e.delta, e.pressPosition, nullptr};
  switch (e.phase) {
    case PointerPhase::Down: {
      // A second down with no up in between ends the earlier press first, so its receiver is not
      // left held; no click is sent for it.
      if (GameObject* old = PressedBy(e.pointerId)) {
        data.pointerPress = old;
        Send(*old, &PointerHandler::OnPointerUp, data);
      }
      GameObject* receiver = ReceiverAt(e.position);
      // A null receiver is stored as well, replacing the old entry, so later drags and the up of
      // this pointer go nowhere. Writing it before Send means PressedBy is already current for the
      // handlers.
      presses_[e.pointerId] = receiver;
      if (receiver) {
        data.pointerPress = receiver;
        Send(*receiver, &PointerHandler::OnPointerDown, data);
      }
      break;
    }
    case PointerPhase::Drag: {
      if (GameObject* receiver = PressedBy(e.pointerId)) {
        data.pointerPress = receiver;
        Send(*receiver, &PointerHandler::OnDrag, data);
      }
      break;
    }
    case PointerPhase::Up: {
      GameObject* receiver = PressedBy(e.pointerId);
      // Erased before the handlers run, so PressedBy no longer reports the object during its up
      // and click.
      presses_.erase(e.pointerId);
      if (!receiver) break;
      // Where the up lands is decided before the up handlers run: they may change the tree.
      const bool landsOnReceiver = ReceiverAt(e.position) == receiver;
      data.pointerPress = receiver;
      // An up handler may destroy the receiver; testing keep afterwards stops the click from going
      // to a dead object.
      Ref<GameObject> keep(receiver);
      Send(*receiver, &PointerHandler::OnPointerUp, data);
      if (landsOnReceiver && keep) Send(*receiver, &PointerHandler::OnPointerClick, data);
      break;
    }
  }
}

std::vector<UiDrawItem> UiSystem::DrawList() const {
  std::vector<UiDrawItem> out;
  Walk([&](const Node& n) {
    if (!n.hasRect || n.hidden) return;
    const Button* button = n.obj->GetComponent<Button>();
    // Within one object the images come first, then the slider, then the texts, so a label is
    // painted over its own background.
    for (const Image* img : n.obj->GetComponents<Image>()) {
      if (!img->isActiveAndEnabled()) continue;
      UiDrawItem d;
      d.kind = UiDrawItem::Image;
      d.object = n.obj;
      d.sortingOrder = n.order;
      d.rect = n.rect;
      // A Button tints the images on its own object; images on child objects keep their colours.
      d.color = button && button->isActiveAndEnabled() ? img->color * button->tint() : img->color;
      d.sprite = img->sprite;
      d.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
      d.fillMethod = img->fillMethod;
      out.push_back(std::move(d));
    }
    if (const Slider* s = n.obj->GetComponent<Slider>(); s && s->isActiveAndEnabled()) {
      UiDrawItem d;
      d.kind = UiDrawItem::Slider;
      d.object = n.obj;
      d.sortingOrder = n.order;
      d.rect = n.rect;
      d.normalizedValue = s->normalizedValue();
      out.push_back(std::move(d));
    }
    for (const Text* t : n.obj->GetComponents<Text>()) {
      if (!t->isActiveAndEnabled()) continue;
      UiDrawItem d;
      d.kind = UiDrawItem::Text;
      d.object = n.obj;
      d.sortingOrder = n.order;
      d.rect = n.rect;
      d.color = t->color;
      d.text = t->text;
      // Text follows the vertical scale: font size 24 at a scale of 2 gives 48 screen pixels.
      d.fontSize = static_cast<float>(t->fontSize) * n.scale.y;
      d.alignment = t->alignment;
      out.push_back(std::move(d));
    }
  });
  return out;
}

}  // namespace dovra
