#include "platform/GraphicsDrivers.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

namespace {

// Mesa's software driver where Debian and other systems install it; empty when there is none.
QString softwareDriver() {
  for (const char *dir : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib64/dri",
                          "/usr/lib/dri"}) {
    const QString path = QString::fromLatin1(dir) + QStringLiteral("/swrast_dri.so");
    if (QFileInfo::exists(path))
      return path;
  }
  return {};
}

bool loaded(const QByteArray &path) {
  void *handle = dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);  // the look did not keep it
  return handle != nullptr;
}

} // namespace

// A driver goes with its last close unless it was pinned; pinned, it stays for the process.
TEST(GraphicsDrivers, APinnedDriverOutlivesItsLastClose) {
  const QByteArray path = softwareDriver().toLocal8Bit();
  if (path.isEmpty())
    GTEST_SKIP() << "no Mesa software driver (swrast_dri.so) is installed";
  if (loaded(path))
    GTEST_SKIP() << "the driver is loaded already (pinned by an earlier run of this case in the process)";

  void *first = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(first, nullptr) << dlerror();
  dlclose(first);
  if (loaded(path))
    GTEST_SKIP() << "this driver is never unloaded: nothing to pin";

  void *second = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(second, nullptr) << dlerror();
  EXPECT_EQ(KeepGraphicsDriversLoaded(), 1);
  dlclose(second);
  EXPECT_TRUE(loaded(path));
}
