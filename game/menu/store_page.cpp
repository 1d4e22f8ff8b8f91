/*
 * Builds a store link by percent-encoding the package identifier and appending it as a query
 * value.
 */
#include "game/menu/store_page.h"

#include <cstdio>

namespace dovra {

std::string StorePageUrl(const std::string& detailsUrl, const std::string& packageId) {
  std::string id;
  // Unsigned bytes keep values from 128 up positive, so each prints as two hex digits; a space
  // becomes %20.
  for (unsigned char c : packageId) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-' || c == '~';
    if (plain) {
      id += static_cast<char>(c);
    } else {
      // Three characters and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      id += buf;
    }
  }
  const char sep = detailsUrl.find('?') == std::string::npos ? '?' : '&';
  return detailsUrl + sep + "id=" + id;
}

}  // namespace dovra
