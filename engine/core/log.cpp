/*
 * Sends each line to spdlog while the console is on, and then to the sinks in the order they were
 * added, whatever the console setting.
 */
#include "engine/core/log.h"

#include <spdlog/spdlog.h>

namespace dovra {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Logger::Write(LogLevel level, std::string_view text) {
  std::string line(text);
  if (consoleEnabled_) {
    switch (level) {
      case LogLevel::Info: spdlog::info("{}", line); break;
      case LogLevel::Warning: spdlog::warn("{}", line); break;
      case LogLevel::Error: spdlog::error("{}", line); break;
    }
  }
  for (auto& [id, sink] : sinks_) sink(level, line);
}

int Logger::AddSink(Sink sink) {
  // Ids count up and are not handed out again, so removing an id twice does nothing.
  sinks_.emplace_back(nextSink_, std::move(sink));
  return nextSink_++;
}

void Logger::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

}  // namespace dovra
