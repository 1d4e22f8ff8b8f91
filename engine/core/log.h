#pragma once
// The game's console logger. Lines go to the console (unless switched off) and to every
// attached sink (the scenario trace, the developer overlay).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dovra {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

class Logger {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // The global switch: false silences the console; sinks still receive every line.
  void SetConsoleEnabled(bool enabled) { consoleEnabled_ = enabled; }
  bool ConsoleEnabled() const { return consoleEnabled_; }

  // Adds a sink; returns its id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);

 private:
  bool consoleEnabled_ = true;
  int nextSink_ = 1;
  std::vector<std::pair<int, Sink>> sinks_;
};

}  // namespace dovra
