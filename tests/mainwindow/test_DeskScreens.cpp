// Every window the desk opens fits the screen it opens on: on the smallest screen the program
// claims and on the common desk screens, the main window, the windows of its Window menu, the
// dialogs of its menus and the show set-up open with every visible button inside the screen's
// work area, OK and close included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <functional>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "setup/frShowSetUp.h"
#include "ui/ScreenGeometry.h"

namespace {

// One monitor of the given size whose work area leaves a task bar of 40 pixels at the top, for
// the lifetime of the object.
class TScreenOfSize final : public IScreenGeometry {
public:
  explicit TScreenOfSize(QSize size) : FSize(size) {}
  QRect MonitorOf(const QWidget *) const override { return QRect(QPoint(0, 0), FSize); }
  QList<QRect> WorkAreas() const override { return {Area()}; }
  QRect Area() const { return QRect(0, 40, FSize.width(), FSize.height() - 40); }

private:
  QSize FSize;
};

struct TScopedScreen {
  explicit TScopedScreen(QSize size) {
    auto screen = std::make_unique<TScreenOfSize>(size);
    Area = screen->Area();
    FPrevious = SetScreenGeometry(std::move(screen));
  }
  ~TScopedScreen() { SetScreenGeometry(std::move(FPrevious)); }
  QRect Area;

private:
  std::unique_ptr<IScreenGeometry> FPrevious;
};

constexpr QSize kFitScreens[] = {{1024, 600}, {1280, 800}, {1600, 1000}, {1920, 1080}};
// The Window menu's items whose windows open beside the main window.
constexpr const char *kFitToolWindowItems[] = {"mnuDMXOutputInputWindow", "mnuPlaybackVisible", "mnuCUEs",
                                        "mnuTimeline",             "mnuSceneList",       "mnuSubDimmers"};
// Menu items whose windows are modal.
constexpr const char *kFitModalItems[] = {"mnuActionDMX", "mnuActionMIDI", "mnuTimecode", "mnuFreeFormEditor",
                                       "mnuLanguage", "mnuInterfacesSetup", "mnuGeneralOptions", "mnuAbout"};

// Every visible button of the window that lies outside the area, and the window's frame when it
// does.
void checkInside(QWidget *window, const QRect &area, const QString &where, QStringList &faults) {
  const QString name = window->objectName().isEmpty() ? QLatin1String(window->metaObject()->className())
                                                      : window->objectName();
  if (!area.contains(window->frameGeometry()))
    faults << QStringLiteral("%1 %2: the window (%3,%4 %5x%6) leaves the screen")
                  .arg(where, name)
                  .arg(window->frameGeometry().x())
                  .arg(window->frameGeometry().y())
                  .arg(window->frameGeometry().width())
                  .arg(window->frameGeometry().height());
  for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
    if (b->window() != window || !b->isVisibleTo(window) || b->width() <= 0 || b->height() <= 0)
      continue;
    // What the window shows of the button: clipped by the panels it lies in.
    QRect shown = b->rect();
    for (QWidget *w = b; w != window; w = w->parentWidget())
      shown = shown.intersected(w->rect()).translated(w->pos());
    const QRect onScreen = QRect(window->mapToGlobal(shown.topLeft()), shown.size());
    if (shown.isEmpty() || !area.contains(onScreen))
      faults << QStringLiteral("%1 %2.%3 \"%4\": off the screen")
                    .arg(where, name, b->objectName(), b->text());
  }
}

}  // namespace

TEST(DeskScreens, EveryWindowOpensInsideTheScreenWithItsButtonsReachable) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
  TfrmMain &main = desk.Main();
  QStringList faults;
  for (const QSize &size : kFitScreens) {
    const TScopedScreen screen(size);
    const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // Each window opens anew on this screen.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible())
        w->hide();
    main.resize(1900, 1060);  // a place stored on a larger screen
    main.show();
    main.PlaceMainWindow();  // as the start places the main window
    for (const char *item : kFitToolWindowItems)
      if (QAction *a = main.findChild<QAction *>(QLatin1String(item)); a && a->isEnabled())
        a->trigger();
    desk.ProcessEvents(20);
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
        checkInside(window, screen.Area, where, faults);
    for (const char *item : kFitModalItems) {
      QAction *a = main.findChild<QAction *>(QLatin1String(item));
      if (!a || !a->isEnabled())
        continue;
      bool seen = false;
      whenShown<QWidget>([&](QWidget *window) {
        seen = true;
        desk.ProcessEvents(10);
        checkInside(window, screen.Area, where, faults);
        window->close();
      });
      a->trigger();
      EXPECT_TRUE(seen) << item << " opened no window";
    }
    // The show set-up ("SHow") fills the screen: its bottom row with OK stays on it.
    bool setUp = false;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
      setUp = true;
      desk.ProcessEvents(10);
      checkInside(window, screen.Area, where, faults);
      window->close();
    });
    auto *show = main.findChild<QAbstractButton *>(QStringLiteral("btShow"));
    ASSERT_TRUE(show);
    show->click();
    EXPECT_TRUE(setUp) << where.toStdString();
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}
