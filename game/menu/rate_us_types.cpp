/*
 * Registers the rating prompt's scene references, store settings and two button handlers by name.
 * The timed sequences are private and are reached only through those handlers.
 */
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "game/menu/menu_topics.h"
#include "game/menu/rate_us.h"

namespace dovra {

// Rate_Us
void RegisterRateUsTypes(TypeRegistry& reg) {
  reg.Add<Rate_Us>("Rate_Us")
      .Field("ratePanel", &Rate_Us::ratePanel)
      .Field("thanksPanel", &Rate_Us::thanksPanel)
      .Field("laterButton", &Rate_Us::laterButton)
      .Field("starButtons", &Rate_Us::starButtons)
      .Field("StoreDetailsUrl", &Rate_Us::StoreDetailsUrl)
      .Field("PackageId", &Rate_Us::PackageId)
      .Op("OnStarClicked", &Rate_Us::OnStarClicked)
      .Op("OnLaterClicked", &Rate_Us::OnLaterClicked);
}

}  // namespace dovra
