/*
 * Checks that ServiceHub::Configure splits one JSON object into settings for the individual
 * services and refuses bad ones with LoadError. The hub comes from a Runtime, whose log the
 * fixture captures, so a test can also assert that accepted settings raised no warning.
 */
#include "sdk/service_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/type_info.h"

namespace dovra {
namespace {

struct ServiceHubTest : ::testing::Test {
  ServiceHubTest() : rt(RuntimeDef{}) {
    // Keeps log output off the test console; the sink below still receives the lines.
    rt.log().SetConsoleEnabled(false);
    rt.log().AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Warning) warnings.push_back(line);
    });
  }
  Runtime rt;
  std::vector<std::string> warnings;
};

TEST_F(ServiceHubTest, EveryServicesSettingsApplyTogether) {
  rt.Get<ServiceHub>().Configure({{"insight", {{"init", "never"}}},
                                  {"cloud", {{"values", {{"Rate_Us_Show", 9}}}}},
                                  {"mediation", {{"init", "never"}, {"rewarded", {{"fill", false}}}}},
                                  {"direct", {{"init_delay", 1.5}}}});
  EXPECT_TRUE(warnings.empty());
  EXPECT_DOUBLE_EQ(rt.Get<ServiceHub>().localDirectAds().Config().initDelay, 1.5);
  // The fallback 0 differs from the configured 9, so a lost value would fail the comparison.
  EXPECT_EQ(rt.Get<ServiceHub>().localCloud().Config().values.value("Rate_Us_Show", 0), 9);
  EXPECT_TRUE(rt.Get<ServiceHub>().localMediationAds().Config().initNever);
  EXPECT_FALSE(rt.Get<ServiceHub>().localMediationAds().Config().Format("rewarded").fill);
}

TEST_F(ServiceHubTest, AnUnknownServiceOrABadAdSettingIsRefused) {
  EXPECT_THROW(rt.Get<ServiceHub>().Configure({{"ads", {{"fill", false}}}}), LoadError);
  // The fill setting must be a JSON boolean; the number 1 isn't converted to true.
  EXPECT_THROW(rt.Get<ServiceHub>().Configure({{"direct", {{"banner", {{"fill", 1}}}}}}), LoadError);
}

TEST_F(ServiceHubTest, ABadCloudSettingIsRefusedWithItsKey) {
  try {
    // The refusal arrives as LoadError, the type Configure also throws for bad ad settings, with
    // the path of the cloud section in its text.
    rt.Get<ServiceHub>().Configure({{"cloud", {{"fetch_status", 7}}}});
    FAIL() << "a fetch status of 7 was accepted";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("services.cloud"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace dovra
