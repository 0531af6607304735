#include "platform/GraphicsDrivers.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

bool isDRIDriver(const std::string &name) {
  static const std::string suffix = "_dri.so";
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int KeepGraphicsDriversLoaded() {
  // The names first: the loader's list is not to be changed while it is walked.
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) -> int {
        if (info->dlpi_name && isDRIDriver(info->dlpi_name))
          static_cast<std::vector<std::string> *>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &drivers);
  int pinned = 0;
  // Opened again as never to be unloaded; the handle is kept open on purpose.
  for (const std::string &driver : drivers)
    pinned += dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) ? 1 : 0;
  return pinned;
}
