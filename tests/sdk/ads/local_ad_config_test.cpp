/*
 * Turns JSON settings into the configuration of the two local ad SDKs, mediation and direct, and
 * checks the result. Null settings give the defaults; otherwise each format's settings decide, by
 * load number, whether a load fills. The two parsers accept different formats and revenue keys,
 * and both throw AdConfigError for what they don't accept.
 */
#include "sdk/ads/local_ad_config.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dovra::ads {
namespace {

using nlohmann::json;

TEST(LocalAdConfig, DefaultsFillEveryFormatAfterHalfASecondAndPayTheStandardValue) {
  const LocalAdSdkConfig m = LocalMediationConfigFromJson(nullptr), d = LocalDirectConfigFromJson(nullptr);
  EXPECT_FALSE(m.initNever);
  EXPECT_DOUBLE_EQ(m.initDelay, 0.5);
  EXPECT_DOUBLE_EQ(d.initDelay, 0.3);
  // The format sets differ in one name: mediation has mrec where direct has big_banner.
  for (const char* f : {"interstitial", "rewarded", "app_open", "resume_interstitial", "banner", "mrec"})
    EXPECT_TRUE(m.formats.count(f)) << f;
  for (const char* f : {"interstitial", "resume_interstitial", "rewarded", "app_open", "banner", "big_banner"})
    EXPECT_TRUE(d.formats.count(f)) << f;
  const LocalFormatConfig& r = m.Format("rewarded");
  EXPECT_TRUE(r.Fills(0));
  EXPECT_DOUBLE_EQ(r.loadDelay, 0.5);
  EXPECT_EQ(r.error, "No fill");
  EXPECT_EQ(r.network, "StandInNetwork");
  EXPECT_DOUBLE_EQ(r.revenue, 0.002);
  // Direct counts revenue in millionths: 2000 / 1,000,000 is the same 0.002 that mediation holds
  // as a plain number.
  EXPECT_EQ(d.Format("interstitial").revenueMicros, 2000);
  EXPECT_EQ(d.Format("interstitial").currency, "USD");
}

// With fail_times 2, loads 0 and 1 fail and load 2 fills. In the second case the three outcomes
// settle loads 0 to 2, and loads 3 and 4 fill despite fail_times 5. Once outcomes run out, fill
// decides, as the third case shows.
TEST(LocalAdConfig, OutcomesComeFirstThenFailTimesThenFill) {
  struct Case {
    json settings;
    std::vector<bool> loads;
  } cases[] = {
      {{{"fail_times", 2}}, {false, false, true, true}},
      {{{"outcomes", {"fill", "fail", "fail"}}, {"fail_times", 5}}, {true, false, false, true, true}},
      {{{"outcomes", {"fail"}}, {"fill", false}}, {false, false, false}},
      {{{"fill", false}}, {false, false}},
  };
  for (const Case& c : cases) {
    const LocalFormatConfig f = LocalDirectConfigFromJson({{"interstitial", c.settings}}).Format("interstitial");
    // The load number is passed in and counts from 0; the configuration itself is const and keeps
    // no tally.
    for (size_t n = 0; n < c.loads.size(); ++n) EXPECT_EQ(f.Fills(static_cast<int>(n)), c.loads[n]) << c.settings << " load " << n;
  }
}

TEST(LocalAdConfig, BadSettingsAreRefusedWithTheirKey) {
  const std::pair<json, std::string> mediation[] = {
      {{{"init", "later"}}, "services.mediation.init"},
      {{{"init_delay", -1}}, "services.mediation.init_delay"},
      {{{"rewarded", {{"outcomes", {"fill", "maybe"}}}}}, "services.mediation.rewarded.outcomes"},
      {{{"rewarded", {{"revenue_micros", 10}}}}, "services.mediation.rewarded: unknown key \"revenue_micros\""},
      {{{"big_banner", json::object()}}, "services.mediation: unknown key \"big_banner\""},
      {{{"interstitial", {{"fail_times", -1}}}}, "services.mediation.interstitial.fail_times"},
  };
  for (const auto& [j, want] : mediation) {
    try {
      LocalMediationConfigFromJson(j);
      ADD_FAILURE() << j << " was accepted";
    } catch (const AdConfigError& e) {
      // Only part of the message is compared, but that part holds the full path of the setting at
      // fault.
      EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
    }
  }
  // Refused for its key, since direct takes revenue_micros; the next two fail on a mediation-only
  // format and on text where a boolean belongs.
  EXPECT_THROW(LocalDirectConfigFromJson({{"banner", {{"revenue", 0.1}}}}), AdConfigError);
  EXPECT_THROW(LocalDirectConfigFromJson({{"mrec", json::object()}}), AdConfigError);
  EXPECT_THROW(LocalDirectConfigFromJson({{"rewarded", {{"show_fails", "yes"}}}}), AdConfigError);
}

}  // namespace
}  // namespace dovra::ads
