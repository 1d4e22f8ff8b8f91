/*
 * Recognises software rasterisers by name, caps their thread count and pins the loaded driver
 * libraries in memory. The last two belong on either side of context creation: the limit must be
 * in the environment before the driver reads it, and pinning finds only libraries that are already
 * loaded.
 */
#include "app/graphics_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace dovra::app {

namespace {

bool IsDriverLibrary(const std::string& path) {
  for (const char* part : {"/dri/", "libEGL", "libGLX", "libGL.so", "libGLdispatch", "libglapi", "libgallium", "libLLVM",
                           "libdrm", "libgbm"})
    if (path.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

bool IsSoftwareRasteriser(std::string_view renderer) {
  std::string lower(renderer);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer", "gdi generic"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

int LimitSoftwareRasteriserThreads() {
  if (const char* chosen = std::getenv("LP_NUM_THREADS"); chosen && *chosen) return 0;
  // hardware_concurrency() may return 0 when the count is unknown, which is taken as 1. With 16
  // processors the limit is 4, with 2 it is 2.
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::min(kSoftwareRasteriserThreads, processors);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
  return threads;
}

int KeepGraphicsDriverLoaded() {
  std::vector<std::string> names;
  // Names are gathered during the walk and opened after it, so the loader's list is not changed
  // while it is being read.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name && IsDriverLibrary(info->dlpi_name))
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  int kept = 0;
  for (const std::string& name : names) {
    // RTLD_NOLOAD finds the loaded copy; RTLD_NODELETE then keeps it until exit.
    if (dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) ++kept;
  }
  return kept;
}

}  // namespace dovra::app
