/*
 * Draws three developer windows with ImGui: the scene tree, the fields of the object picked in it,
 * and the latest log and analytics lines. Log lines arrive by themselves through a sink on the
 * runtime's log, analytics lines through AddAnalytics, and both collect even while the windows are
 * hidden. The tree and the inspector share selected_. Apart from the checkboxes that switch
 * objects on and off, the windows only read the scene.
 */
#include "app/dev_overlay.h"

#include <imgui.h>

#include "engine/runtime/runtime.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace dovra::app {

namespace {
void Keep(std::deque<std::string>& d, const std::string& line) {
  d.push_back(line);
  while (d.size() > DevOverlay::kKeptLines) d.pop_front();
}
}  // namespace

DevOverlay::DevOverlay(Runtime& rt) : rt_(rt) {
  // The sink holds this pointer, so the destructor has to remove it before the object goes away.
  logSink_ = rt_.log().AddSink([this](LogLevel level, const std::string& text) { AddLog(std::string(LogLevelName(level)) + ": " + text); });
}

DevOverlay::~DevOverlay() { rt_.log().RemoveSink(logSink_); }

void DevOverlay::AddLog(const std::string& line) { Keep(log_, line); }
void DevOverlay::AddAnalytics(const std::string& line) { Keep(analytics_, line); }

void DevOverlay::TreeNode(GameObject& obj) {
  // The object's address keeps the widgets apart, since every node uses the same "##active" and
  // "node" labels.
  ImGui::PushID(&obj);
  bool active = obj.activeSelf();
  if (ImGui::Checkbox("##active", &active)) obj.SetActive(active);
  ImGui::SameLine();
  const auto& kids = obj.transform().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (kids.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_ == &obj) flags |= ImGuiTreeNodeFlags_Selected;
  // Grey also marks an object that is active itself but sits under an inactive parent. The push
  // and the pop test the same state, so ImGui's style stack stays balanced.
  if (!obj.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1.0f));
  const bool open = ImGui::TreeNodeEx("node", flags, "%s", obj.name.c_str());
  if (!obj.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only opens or closes the node and leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &obj;
  if (open) {
    // Copy: the tree may change while a checkbox switches an object.
    const std::vector<Transform*> children = kids;
    for (Transform* t : children) TreeNode(t->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void DevOverlay::Inspector() {
  GameObject* obj = selected_.get();
  if (!obj) {
    ImGui::TextDisabled("Select an object in the scene tree.");
    return;
  }
  ImGui::Text("%s  (tag %s, layer %d)", obj->name.c_str(), obj->tag.c_str(), obj->layer);
  const Vec3 p = obj->transform().position();
  ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
  for (const auto& c : obj->components()) {
    // Falls back to looking up the component's dynamic type in the registry. If that finds
    // nothing, the header still appears, but without fields.
    const TypeInfo* t = c->type() ? c->type() : rt_.registry().Find(std::type_index(typeid(*c)));
    const std::string name = t ? t->name : "(unregistered)";
    ImGui::PushID(c.get());
    if (ImGui::CollapsingHeader((name + (c->enabled() ? "" : "  [disabled]")).c_str(), ImGuiTreeNodeFlags_DefaultOpen) && t) {
      for (const FieldInfo& f : t->fields) {
        std::string value;
        try {
          // Compact output, with invalid UTF-8 replaced instead of raising an error. Should
          // writing a field throw, the message takes the value's place and the other fields still
          // show.
          value = f.write(*c).dump(-1, ' ', false, Json::error_handler_t::replace);
        } catch (const std::exception& e) {
          value = std::string("<") + e.what() + ">";
        }
        // Keeps a line to 160 bytes: a value of 200 becomes its first 157 plus three dots.
        if (value.size() > 160) value = value.substr(0, 157) + "...";
        ImGui::TextWrapped("%s = %s", f.name.c_str(), value.c_str());
      }
    }
    ImGui::PopID();
  }
}

void DevOverlay::Draw() {
  if (!visible) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // Positions and sizes apply only on first use, so a window the user moved stays there.
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320, size.y * 0.6f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Scene")) {
    ImGui::Text("%s  frame %lld  %.0f fps", rt_.activeSceneName().c_str(), static_cast<long long>(rt_.time().frameCount),
                ImGui::GetIO().Framerate);
    ImGui::Separator();
    for (GameObject* root : rt_.Roots()) TreeNode(*root);
  }
  // End is needed even when Begin returned false for a collapsed window; EndTable below belongs
  // only to a table that opened.
  ImGui::End();
  ImGui::SetNextWindowPos(ImVec2(size.x - 388, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, size.y * 0.6f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) Inspector();
  ImGui::End();
  ImGui::SetNextWindowPos(ImVec2(8, size.y * 0.6f + 16), ImGuiCond_FirstUseEver);
  // On a display 720 high the upper windows end at 440, and this one runs from 448 to 712.
  ImGui::SetNextWindowSize(ImVec2(size.x - 16, size.y * 0.4f - 24), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Log and analytics")) {
    if (ImGui::BeginTable("lines", 2, ImGuiTableFlags_Resizable | ImGuiTableFlags_BordersInnerV)) {
      ImGui::TableNextColumn();
      ImGui::BeginChild("log");
      for (const std::string& l : log_) ImGui::TextUnformatted(l.c_str());
      // Follows new lines only when the view is already at the bottom, so scrolling up to read is
      // not disturbed.
      if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
      ImGui::EndChild();
      ImGui::TableNextColumn();
      ImGui::BeginChild("analytics");
      for (const std::string& l : analytics_) ImGui::TextUnformatted(l.c_str());
      if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
      ImGui::EndChild();
      ImGui::EndTable();
    }
  }
  ImGui::End();
}

}  // namespace dovra::app
