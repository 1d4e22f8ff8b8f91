#include "sdk/ads/local_ad_config.h"

#include <limits>

namespace dovra::ads {

namespace {

// Typed reads that check before they convert. With prefix "services.direct.banner", a "fill" of 1
// throws "services.direct.banner.fill: expected true or false, got 1".
struct Scope {
  std::string prefix;
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw AdConfigError(prefix + "." + key + ": " + what);
  }
  bool Bool(const nlohmann::json& v, const std::string& key) const {
    if (!v.is_boolean()) Fail(key, "expected true or false, got " + v.dump());
    return v.get<bool>();
  }
  double Seconds(const nlohmann::json& v, const std::string& key) const {
    if (!v.is_number() || v.get<double>() < 0.0) Fail(key, "expected seconds >= 0, got " + v.dump());
    return v.get<double>();
  }
  std::string Text(const nlohmann::json& v, const std::string& key) const {
    if (!v.is_string()) Fail(key, "expected a text, got " + v.dump());
    return v.get<std::string>();
  }
  int64_t Count(const nlohmann::json& v, const std::string& key, int64_t max) const {
    // The caller's max is checked here because the result may be narrowed afterwards, as
    // fail_times is to int.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > max)
      Fail(key, "expected a whole number from 0, got " + v.dump());
    return v.get<int64_t>();
  }
};

LocalFormatConfig FormatFromJson(const nlohmann::json& j, const Scope& s, bool mediation) {
  LocalFormatConfig f;
  if (j.is_null()) return f;
  if (!j.is_object()) throw AdConfigError(s.prefix + ": expected an object, got " + j.dump());
  for (const auto& [key, v] : j.items()) {
    if (key == "fill") {
      f.fill = s.Bool(v, key);
    } else if (key == "outcomes") {
      if (!v.is_array()) s.Fail(key, "expected a list of \"fill\" and \"fail\"");
      for (const auto& o : v) {
        if (o == "fill") f.outcomes.push_back(true);
        else if (o == "fail") f.outcomes.push_back(false);
        else s.Fail(key, "expected \"fill\" or \"fail\", got " + o.dump());
      }
    } else if (key == "load_delay") {
      f.loadDelay = s.Seconds(v, key);
    } else if (key == "fail_times") {
      f.failTimes = static_cast<int>(s.Count(v, key, std::numeric_limits<int>::max()));
    } else if (key == "error") {
      f.error = s.Text(v, key);
    } else if (key == "show_fails") {
      f.showFails = s.Bool(v, key);
    } else if (key == "network") {
      f.network = s.Text(v, key);
    } else if (key == "placement") {
      f.placement = s.Text(v, key);
    } else if (mediation && key == "revenue") {
      // Reached for mediation alone: under the direct SDK the key "revenue" falls through to the
      // unknown-key error, as "revenue_micros" and "currency" do under mediation.
      if (!v.is_number() || v.get<double>() < 0.0) s.Fail(key, "expected US dollars >= 0, got " + v.dump());
      f.revenue = v.get<double>();
    } else if (!mediation && key == "revenue_micros") {
      f.revenueMicros = s.Count(v, key, std::numeric_limits<int64_t>::max());
    } else if (!mediation && key == "currency") {
      f.currency = s.Text(v, key);
    } else {
      throw AdConfigError(s.prefix + ": unknown key \"" + key + "\"");
    }
  }
  return f;
}

LocalAdSdkConfig SdkFromJson(const nlohmann::json& j, const std::string& name, const std::vector<std::string>& formats,
                             double initDelay) {
  const Scope s{"services." + name};
  LocalAdSdkConfig c;
  c.initDelay = initDelay;
  const bool mediation = name == "mediation";
  // The entries must exist before the keys are read, since the loop below accepts a key as a
  // format only if it is already in this map.
  for (const std::string& f : formats) c.formats[f] = LocalFormatConfig{};
  if (j.is_null()) return c;
  if (!j.is_object()) throw AdConfigError(s.prefix + ": expected an object");
  for (const auto& [key, v] : j.items()) {
    if (key == "init") {
      // A value that is not a text is unequal to both words, so it is refused here too.
      if (v != "ok" && v != "never") s.Fail(key, "expected \"ok\" or \"never\", got " + v.dump());
      c.initNever = v == "never";
    } else if (key == "init_delay") {
      c.initDelay = s.Seconds(v, key);
    } else if (c.formats.count(key)) {
      c.formats[key] = FormatFromJson(v, Scope{s.prefix + "." + key}, mediation);
    } else {
      throw AdConfigError(s.prefix + ": unknown key \"" + key + "\"");
    }
  }
  return c;
}

}  // namespace

// With outcomes {fail, fill} and fill true, load 0 fails and load 1 and later ones fill. Without
// outcomes, failTimes 2 makes loads 0 and 1 fail, and from load 2 on the answer is fill.
bool LocalFormatConfig::Fills(int n) const {
  if (!outcomes.empty()) return n < static_cast<int>(outcomes.size()) ? outcomes[n] : fill;
  return n < failTimes ? false : fill;
}

const LocalFormatConfig& LocalAdSdkConfig::Format(const std::string& key) const {
  // Static, because the function returns a reference that must stay valid after the call when the
  // key is unknown.
  static const LocalFormatConfig defaults;
  auto it = formats.find(key);
  return it == formats.end() ? defaults : it->second;
}

LocalAdSdkConfig LocalMediationConfigFromJson(const nlohmann::json& j) {
  return SdkFromJson(j, "mediation", {"interstitial", "rewarded", "app_open", "resume_interstitial", "banner", "mrec"}, 0.5);
}

LocalAdSdkConfig LocalDirectConfigFromJson(const nlohmann::json& j) {
  return SdkFromJson(j, "direct", {"interstitial", "resume_interstitial", "rewarded", "app_open", "banner", "big_banner"}, 0.3);
}

}  // namespace dovra::ads
