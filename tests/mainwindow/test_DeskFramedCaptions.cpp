// The desk on a small display (1024 x 600) under a window manager, as an operator's screen shows
// it: the main window framed inside the work area, with the wizard panel open in each interface
// language, shows every caption whole inside its control by the font's metrics, against the
// geometry the window really got (its frame's title bar takes height an offscreen window keeps);
// F1..F12 and the scene keys A..M show whole; and the image-area and template dialogs show their
// whole titles as the window manager draws them (the program's name after the title, the frame's
// picture and buttons beside it).
//
// FramedCaptions runs under a virtual X server with openbox (DeskFramedCaptionsOnXServer starts
// it there, one server for every language); offscreen it is skipped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <initializer_list>

#include "ReadableChecks.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "common/ScreenPointer.h"
#include "common/WaitUntil.h"
#include "common/XServerRun.h"
#include "extrafunctions/frGenerateTemplateScenes.h"
#include "mainwindow/frMain.h"
#include "setup/PatchTestUtil.h"
#include "setup/frLedEffectsSize.h"
#include "setup/frShowSetUp.h"
#include "ui/classButtonContainer.h"
#include "ui/language.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

using namespace std::chrono_literals;
using namespace readable;

namespace {

constexpr const char *kFramedLanguages[] = {"en", "br", "sp"};
const QSize kSmallScreen(1024, 600);

// Whether the window manager has framed the window and its frame stands inside the work area.
bool FramedInWorkArea(const QWidget &window) {
  const QWindow *handle = window.windowHandle();
  const QScreen *screen = window.screen();
  return handle && screen && !handle->frameMargins().isNull() && window.isVisible() &&
         screen->availableGeometry().contains(handle->frameGeometry());
}

QString PlaceText(const QRect &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every key caption of a grid ("A".."M", "F1".."F12") that its button does not show whole: the
// button's tile (inside the grid's padding) lies within the grid, and the caption's width in the
// grid's bold font fits the tile.
void CheckKeyCaptions(const TButtonContainer &grid, const QString &where, QStringList &faults) {
  QFont bold = grid.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const TButtonGridGeometry g = grid.Geometry();
  for (int y = 0; y < grid.Rows(); ++y)
    for (int x = 0; x < grid.Cols(); ++x) {
      const TButtonContainerDefinition *b = grid.GetButtons(x, y);
      if (!b || !b->FVisible || b->FKeyCaption.isEmpty())
        continue;
      const QRect cell = g.CellRect(x, y);
      const int tile = cell.width() - 2;  // the grid's padding at either side
      const int needs = metrics.horizontalAdvance(b->FKeyCaption);
      if (!grid.rect().contains(cell))
        faults << QStringLiteral("%1 %2 key %3: button %4 reaches past the grid %5x%6")
                      .arg(where, grid.objectName(), b->FKeyCaption, PlaceText(cell))
                      .arg(grid.width())
                      .arg(grid.height());
      else if (needs > tile)
        faults << QStringLiteral("%1 %2 key %3: needs %4 px, the button shows %5")
                      .arg(where, grid.objectName(), b->FKeyCaption)
                      .arg(needs)
                      .arg(tile);
    }
}

// A dialog's title as the title bar shows it: whole, once the window manager has framed it.
void CheckFramedTitle(QDialog &dialog, const QString &where, QStringList &faults) {
  const bool framed = WaitUntil([&dialog] { return FramedInWorkArea(dialog); }, 30s,
                                "the window manager to frame the dialog inside the work area", TWaitBy::RunningEvents);
  if (!framed) {
    faults << where + QStringLiteral(" ") + dialog.windowTitle() + QStringLiteral(": not framed inside the work area");
    return;
  }
  if (const int needs = TitleBarNeeds(dialog), has = TitleBarHas(dialog); has < needs)
    faults << QStringLiteral("%1 \"%2\": the title needs %3 px, the title bar has %4 (frame %5)")
                  .arg(where, dialog.windowTitle())
                  .arg(needs)
                  .arg(has)
                  .arg(PlaceText(dialog.windowHandle()->frameGeometry()));
}

}  // namespace

// In each language: the main window framed on the small screen with the wizard panel open (by
// group and by parameter), every caption, list row and tab whole; the scene keys and F1..F12
// whole; the template dialog and the image-area dialog of the show set-up with their titles whole.
TEST(FramedCaptions, TheWizardPanelAndItsDialogsShowEveryCaptionWholeInEveryLanguage) {
  if (!OnXServer())
    GTEST_SKIP() << "runs under an X server with a window manager (DeskFramedCaptionsOnXServer starts it)";
  const QString shots = ScreenshotFolder();
  QStringList faults;
  for (const char *language : kFramedLanguages) {
    SCOPED_TRACE(language);
    TDeskOptions options;
    options.Config = ConfigInLanguage(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(WizardPanelShow());
    TfrmMain &main = desk.Main();
    ASSERT_TRUE(WaitUntil([&main] { return FramedInWorkArea(main); }, 30s,
                          "the window manager to frame the main window inside the work area", TWaitBy::RunningEvents));
    SettleWindow(desk, main);
    QScreen &screen = *main.screen();
    ASSERT_EQ(screen.geometry().size(), kSmallScreen);
    const QString where = QStringLiteral("%1 framed %2x%3, inside %4")
                              .arg(QLatin1String(language))
                              .arg(kSmallScreen.width())
                              .arg(kSmallScreen.height())
                              .arg(PlaceText(main.geometry()));
    const std::set<QString> texts = TableTexts();

    // The wizard panel, opened by its button where it shows, in both views.
    auto *wizard = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
    ASSERT_TRUE(wizard && wizard->isVisible());
    ClickAtScreen(wizard->mapToGlobal(wizard->rect().center()));
    ASSERT_TRUE(main.WizardViewShown());
    TfrmWizardMain &panel = *main.WizardArea->Panel();
    for (QAbstractButton *view : std::initializer_list<QAbstractButton *>{panel.btWGroups, panel.btWParameters}) {
      ClickAtScreen(view->mapToGlobal(view->rect().center()));
      ASSERT_TRUE(view->isChecked());
      SettleWindow(desk, main);
      const QString at = where + QStringLiteral(" wizard ") + view->objectName();
      CheckWindow(&main, at, texts, faults);
      CheckItemTexts(&main, at, faults);
      CheckKeyCaptions(*main.wButtonContainerScenes, at, faults);
      CheckKeyCaptions(*main.wButtonContainerExtraFunction, at, faults);
      if (!shots.isEmpty())
        screen.grabWindow(0).save(
            QStringLiteral("%1/%2-framed-1024x600-%3.png").arg(shots, QLatin1String(language), view->objectName()));
    }

    // A dialog: its title whole in the title bar, its captions whole; then it is closed.
    const auto checkDialog = [&](QDialog &d, const char *what) {
      const QString at = where + u' ' + QLatin1String(what);
      CheckFramedTitle(d, at, faults);
      CheckWindow(&d, at, texts, faults);
      if (!shots.isEmpty()) {
        // The picture shows the dialog drawn, not what stood under it.
        SettleWindow(desk, d);
        screen.grabWindow(0).save(
            QStringLiteral("%1/%2-framed-1024x600-%3.png").arg(shots, QLatin1String(language), QLatin1String(what)));
      }
      d.reject();
    };

    // The template dialog from its menu item.
    bool templates = false;
    whenShown<TfrmGenerateTemplateScenes>([&](TfrmGenerateTemplateScenes *d) {
      templates = true;
      checkDialog(*d, "templates");
    });
    main.findChild<QAction *>(QStringLiteral("mnuGenerateTemplateScenes"))->trigger();
    EXPECT_TRUE(templates) << "the template dialog did not open";

    // The image-area dialog of the show set-up's matrix tab.
    bool area = false;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
      ClickPatchTab(*w, w->tsMatrix);
      whenShown<TfrmLedEffectsSize>([&](TfrmLedEffectsSize *d) {
        area = true;
        checkDialog(*d, "image-area");
      });
      ClickPatchButton(w->btLEDChangeSize);
      ClickPatchButton(w->btOk);
    });
    auto *setUp = main.findChild<QAbstractButton *>(QStringLiteral("btShow"));
    ASSERT_TRUE(setUp && setUp->isVisible());
    ClickAtScreen(setUp->mapToGlobal(setUp->rect().center()));
    EXPECT_TRUE(area) << "the image-area dialog did not open";
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// Runs FramedCaptions under Xvfb with openbox on a screen of 1024 x 600. Skips, with the reason,
// where either cannot be started.
TEST(DeskFramedCaptionsOnXServer, RunsOnASmallScreenUnderAWindowManager) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (OnXServer())
    GTEST_SKIP() << "this run is the one under the X server";
  ExpectCasesPassUnderWindowManager(QStringLiteral("FramedCaptions.*"), kSmallScreen);
}
