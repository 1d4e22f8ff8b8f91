/*
 * Checks how StorePageUrl appends the package identifier as the id parameter: after "?" when the
 * base address has no query, after "&" when it has one, with reserved characters percent-encoded.
 */
#include "game/menu/store_page.h"

#include <gtest/gtest.h>

namespace dovra {
namespace {

TEST(StorePage, AddsThePackageIdentifierAsTheIdQueryKey) {
  EXPECT_EQ(StorePageUrl("market://details", "com.dovra.dronestrike"), "market://details?id=com.dovra.dronestrike");
  EXPECT_EQ(StorePageUrl("https://store.example/apps/details?hl=en", "com.dovra.x"),
            "https://store.example/apps/details?hl=en&id=com.dovra.x");
}

TEST(StorePage, PercentEncodesAnIdentifierThatCouldChangeTheAddress) {
  EXPECT_EQ(StorePageUrl("market://details", "a&b=c d/#"), "market://details?id=a%26b%3Dc%20d%2F%23");
}

}  // namespace
}  // namespace dovra
