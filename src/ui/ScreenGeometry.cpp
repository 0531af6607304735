#include "ui/ScreenGeometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

class TPlatformScreenGeometry final : public IScreenGeometry {
public:
  QRect MonitorOf(const QWidget *window) const override {
    QScreen *screen = nullptr;
    if (window)
      screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen && window)
      screen = window->screen();
    if (!screen)
      screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
  }
  QList<QRect> WorkAreas() const override {
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
      areas << screen->availableGeometry();
    return areas;
  }
};

std::unique_ptr<IScreenGeometry> &installedScreenGeometry() {
  static std::unique_ptr<IScreenGeometry> provider;
  return provider;
}

} // namespace

const IScreenGeometry &ScreenGeometry() {
  static const TPlatformScreenGeometry platform;
  const auto &installed = installedScreenGeometry();
  return installed ? *installed : static_cast<const IScreenGeometry &>(platform);
}

std::unique_ptr<IScreenGeometry> SetScreenGeometry(std::unique_ptr<IScreenGeometry> provider) {
  std::swap(installedScreenGeometry(), provider);
  return provider;
}

QWidget *ProgramMainWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmMain"))
      return w;
  return nullptr;
}
