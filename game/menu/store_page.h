#pragma once
// The address of this app's page in the store: the store's app-details address with the query
// key `id` set to the app's package identifier (percent-encoded), as the main menu's "RateUs"
// button and the rate-us prompt open it.
#include <string>

namespace dovra {

std::string StorePageUrl(const std::string& detailsUrl, const std::string& packageId);

}  // namespace dovra
