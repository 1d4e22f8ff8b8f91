/*
 * Records immediate-mode draw calls as a list of commands and answers button clicks from this
 * frame's input. The drawing methods append a GuiCommand stamped with the current tint and sorting
 * order, so changing those fields affects later calls and leaves earlier ones alone. The
 * constructor registers Clear as a frame hook, which empties the list and restores the defaults.
 * Picture sizes are kept apart from the commands and survive the clear.
 */
#include "engine/ui/gui.h"

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image_size.h"

namespace dovra {

Gui::Gui(Runtime& rt) : rt_(rt), screen_(rt.Get<Screen>()), input_(rt.Get<Input>()) {
  hook_ = rt_.AddFrameHook(FramePhase::Gui, [this] { Clear(); });
}

// The hook captures this, so it must not outlive the object.
Gui::~Gui() { rt_.RemoveFrameHook(hook_); }

void Gui::Clear() {
  commands_.clear();
  labelFontSize = kDefaultFontSize;
  color = Vec4(1.0f);
  sortingOrder = kOverlaySortingOrder;
}

Vec2 Gui::ToGui(Vec2 p) const { return {p.x, static_cast<float>(screen_.height()) - p.y}; }

void Gui::Label(const GuiRect& r, const std::string& text) { Label(r, text, labelFontSize); }

void Gui::Label(const GuiRect& r, const std::string& text, int fontSize, Vec4 textColor) {
  GuiCommand c;
  c.kind = GuiCommand::Label;
  c.rect = r;
  c.text = text;
  // A size of zero or less falls back to labelFontSize.
  c.fontSize = fontSize > 0 ? fontSize : labelFontSize;
  c.color = textColor * color;
  c.sortingOrder = sortingOrder;
  commands_.push_back(std::move(c));
}

void Gui::Box(const GuiRect& r, const std::string& text) {
  GuiCommand c;
  c.kind = GuiCommand::Box;
  c.rect = r;
  c.text = text;
  c.fontSize = labelFontSize;
  c.color = color;
  c.sortingOrder = sortingOrder;
  commands_.push_back(std::move(c));
}

bool Gui::Button(const GuiRect& r, const std::string& text) {
  bool clicked = false;
  for (const PointerEvent& e : input_.pointerEvents())
    if (e.phase == PointerPhase::Up && r.Contains(ToGui(e.position)) && r.Contains(ToGui(e.pressPosition)))
      clicked = true;
  // The pressed look comes from the touches held now, while the click above comes from this
  // frame's events; an ended touch no longer counts as a hold.
  bool pressed = false;
  for (const Touch& t : input_.touches())
    if (t.phase != TouchPhase::Ended && r.Contains(ToGui(t.position)) && r.Contains(ToGui(t.pressPosition)))
      pressed = true;
  GuiCommand c;
  c.kind = GuiCommand::Button;
  c.rect = r;
  c.text = text;
  c.fontSize = labelFontSize;
  c.color = color;
  c.pressed = pressed;
  c.sortingOrder = sortingOrder;
  commands_.push_back(std::move(c));
  return clicked;
}

void Gui::DrawTexture(const GuiRect& r, const std::string& texture, Vec4 tint) {
  GuiCommand c;
  c.kind = GuiCommand::Texture;
  c.rect = r;
  c.texture = texture;
  c.color = tint * color;
  c.sortingOrder = sortingOrder;
  commands_.push_back(std::move(c));
}

glm::ivec2 Gui::TextureSize(const std::string& texture) {
  auto it = sizes_.find(texture);
  if (it != sizes_.end()) return it->second;
  glm::ivec2 size(0);
  if (texture.empty() || texture.find("..") != std::string::npos) {
    rt_.log().Error("Gui: bad picture path \"" + texture + "\"");
  } else if (auto s = ReadImageSize(rt_.assets().FullPath(texture))) {
    size = *s;
  } else {
    rt_.log().Error("Gui: cannot read the size of the picture \"" + texture + "\"");
  }
  // Failures are cached as (0, 0) too, so a bad path is logged once and its file is not opened
  // again on every call.
  sizes_.emplace(texture, size);
  return size;
}

}  // namespace dovra
