/*
 * Makes TransientBanner known to the type registry, with its two durations as named fields; its
 * fade state stays private.
 */
#include "engine/reflect/type_registry.h"
#include "game/level/level_topics.h"
#include "game/level/transient_banner.h"

namespace dovra {

// TransientBanner
void RegisterLevelBannerTypes(TypeRegistry& reg) {
  reg.Add<TransientBanner>("TransientBanner")
      .Field("showSeconds", &TransientBanner::showSeconds)
      .Field("fadeSeconds", &TransientBanner::fadeSeconds);
}

}  // namespace dovra
