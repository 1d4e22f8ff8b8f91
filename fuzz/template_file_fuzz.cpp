// A template file: placed in an empty scene as a spawn does, then a few frames are played.
#include "engine/reflect/type_info.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto rt = dovra::fuzz::QuietGameRuntime();
  const auto path = dovra::fuzz::ScratchFile("template.json", dovra::fuzz::Text(data, size));
  dovra::TemplateRef t;
  try {
    t = rt->assets().TemplateAnyPath(path.string());
  } catch (const std::runtime_error&) {
    return 0;  // not JSON, or not readable: refused with its reason
  }
  if (rt->Instantiate(t, dovra::Vec3(0.0f), dovra::Quat(1, 0, 0, 0)))
    for (int i = 0; i < 3; ++i) rt->Frame(1.0 / 60.0);
  return 0;
}
