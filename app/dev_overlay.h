#pragma once
// The developer overlay (F1): the scene tree with each object's active flag (click a box to
// switch it), the reflected fields of the selected object's components, and the last log and
// analytics lines. Drawn as ImGui windows over the game.
#include <deque>
#include <string>

#include "engine/scene/ref.h"

namespace dovra {
class Runtime;
class GameObject;
class Transform;
}  // namespace dovra

namespace dovra::app {

class DevOverlay {
 public:
  static constexpr size_t kKeptLines = 200;

  explicit DevOverlay(Runtime& rt);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  bool visible = false;
  void Toggle() { visible = !visible; }

  // Lines the overlay keeps (newest last), fed by the logger and the analytics observer.
  void AddLog(const std::string& line);
  void AddAnalytics(const std::string& line);
  const std::deque<std::string>& logLines() const { return log_; }
  const std::deque<std::string>& analyticsLines() const { return analytics_; }

  // Draws the windows (between ImGui::NewFrame and ImGui::Render) when visible.
  void Draw();

 private:
  void TreeNode(GameObject& obj);
  void Inspector();

  Runtime& rt_;
  int logSink_ = 0;
  Ref<GameObject> selected_;
  std::deque<std::string> log_, analytics_;
};

}  // namespace dovra::app
