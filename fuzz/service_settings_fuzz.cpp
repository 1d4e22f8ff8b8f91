// The services settings (a scenario's "services", the desktop game's --services file): taken,
// or refused with a LoadError; then the stand-ins run for a moment on what was taken.
#include "engine/io/json_input.h"
#include "fuzz/fuzz_support.h"
#include "sdk/service_hub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto settings = dovra::TryParseJson(dovra::fuzz::Text(data, size), error);
  if (!settings) return 0;
  auto rt = dovra::fuzz::QuietGameRuntime();
  try {
    rt->Get<dovra::ServiceHub>().Configure(*settings);
  } catch (const dovra::LoadError&) {
    return 0;
  }
  auto& cloud = rt->Get<dovra::ServiceHub>().cloud();
  cloud.FetchAsync(0.0, [&cloud](const dovra::cloud::FetchTask&) { cloud.ActivateAsync([](bool) {}); });
  for (int i = 0; i < 30; ++i) rt->Frame(0.1);
  for (const char* key : {"Carrier_Modes_Ammo_Control", "Rate_Us_Show", "Level_Value"}) {
    (void)cloud.GetString(key);
    (void)cloud.GetDouble(key);
    (void)cloud.GetBool(key);
  }
  return 0;
}
