// A scene file: loaded as the game loads one (a refusal is logged and the old scene stays),
// then a few frames are played on whatever was built.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto rt = dovra::fuzz::QuietGameRuntime();
  const auto path = dovra::fuzz::ScratchFile("scene.json", dovra::fuzz::Text(data, size));
  if (rt->LoadSceneFile(path.string()))
    for (int i = 0; i < 3; ++i) rt->Frame(1.0 / 60.0);
  return 0;
}
