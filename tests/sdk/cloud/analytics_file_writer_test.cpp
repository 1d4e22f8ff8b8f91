/*
 * Writes analytics events through AnalyticsFileWriter to a temporary file and reads them back as
 * one JSON object per line. Writers are opened one after the other on the same path to show that
 * the second adds to the first's lines.
 */
#include "sdk/cloud/analytics_file_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace dovra::cloud {
namespace {

using nlohmann::json;

// The line breaks are stripped, and a file that can't be opened gives an empty list.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AnalyticsFileWriter, AppendsOneJsonLinePerEvent) {
  // The process id keeps simultaneous runs apart; a leftover file is removed because the writer
  // would append to it.
  const auto path = std::filesystem::temp_directory_path() /
                    ("dovra_analytics_" + std::to_string(::getpid()) + ".jsonl");
  std::filesystem::remove(path);
  {
    AnalyticsFileWriter writer(path);
    writer("Start_Mode_1Level_No_1", nullptr);
    const std::vector<Parameter> params = {
        {"ad_source", std::string("Net \"A\"")}, {"value", 0.5}, {"count", int64_t{2}}};
    writer("ad_impression", &params);
    EXPECT_TRUE(writer.Good());
  }
  {
    // A second writer on the same file appends; text that is not UTF-8 does not throw.
    AnalyticsFileWriter writer(path);
    writer("bad\xff", nullptr);
    EXPECT_TRUE(writer.Good());
  }
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 3u);
  // An event passed without parameters has no "params" key at all.
  EXPECT_EQ(json::parse(lines[0]), json({{"name", "Start_Mode_1Level_No_1"}}));
  EXPECT_EQ(json::parse(lines[1]),
            json({{"name", "ad_impression"},
                  {"params", {{"ad_source", "Net \"A\""}, {"value", 0.5}, {"count", 2}}}}));
  // How the invalid byte is written is left open; the line only has to parse and hold a text name.
  EXPECT_TRUE(json::parse(lines[2])["name"].is_string());
  std::filesystem::remove(path);
}

TEST(AnalyticsFileWriter, UnopenablePathThrowsNamingIt) {
  const std::filesystem::path path = "/nonexistent-dovra-dir/analytics.jsonl";
  try {
    AnalyticsFileWriter writer(path);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
  }
}

}  // namespace
}  // namespace dovra::cloud
