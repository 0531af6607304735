// Desk-level cases of the patch window's LED layout (the Matrix tab): the fixture test of the
// frames picked in the layout editor on the wire, the fixture editor opened by a double click on
// a panel's frame, and the tab's texts in every language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <map>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "fixtures/FixtureEditorLedPages.h"
#include "fixtures/frFixtureEditor.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/classLedEdit.h"
#include "mainwindow/frMain.h"
#include "model/ChannelProcessing.h"
#include "setup/frShowSetUp.h"
#include "ui/language.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"

namespace {

// Two 4 x 2 RGB panels and a 2 x 2 moving panel, each with its dimmer on its first channel and
// its pixels after it; the show holds every dimmer at 40.
const QString kLayoutShow = QStringLiteral(
    "<devices>"
    "<device name=\"Panel_A\" StartChannel=\"1\" ChannelCount=\"25\" FixtureType=\"8\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" LedFrameCols=\"4\" LedFrameRows=\"2\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"2\"/>"
    "<device name=\"Panel_B\" StartChannel=\"101\" ChannelCount=\"25\" FixtureType=\"8\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" LedFrameCols=\"4\" LedFrameRows=\"2\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"2\"/>"
    "<device name=\"Mover\" StartChannel=\"201\" ChannelCount=\"13\" FixtureType=\"12\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" LedFrameCols=\"2\" LedFrameRows=\"2\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"2\"/>"
    "</devices>");
constexpr int kShowDimmer = 40;

// The show opened with the frames side by side on the canvas's top row and every dimmer at the
// show's level.
void openLayoutShow(TDeskHarness &desk) {
  desk.OpenShowXml(kLayoutShow);
  TfrmMain &main = desk.Main();
  int x = 0;
  for (const char *name : {"Panel_A", "Panel_B", "Mover"}) {
    TLedFrame *frame = main.LedFramesGlobal->GetFrame(QLatin1String(name));
    ASSERT_NE(frame, nullptr) << name;
    frame->PosX = x;
    frame->PosY = 0;
    x += frame->Cols + 2;
  }
  for (int channel : {1, 101, 201})
    desk.SetLevel(channel, kShowDimmer);
}

void clickShowButton(TDeskHarness &desk) {
  auto *button = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// However a case's steps end (a failed assertion returns early), the patch window it opened goes.
auto closedAtTheEnd(TfrmShowSetUp *window) {
  return qScopeGuard([window] {
    if (window->isVisible())
      window->reject();
  });
}

// "SHow" from the tool bar, "Matrix", optionally "Test DMX fixtures" checked, the steps, then OK.
void onMatrixTab(TDeskHarness &desk, bool test, const std::function<void(TfrmShowSetUp &, TLedEdit &)> &steps) {
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    const auto close = closedAtTheEnd(w);
    ClickPatchTab(*w, w->tsMatrix);
    if (test) {
      ClickPatchButton(w->ckTestFixturesMatrix);
      EXPECT_TRUE(w->ckTestFixturesMatrix->isChecked());
    }
    steps(*w, *w->LedEditControl);
    ClickPatchButton(w->btOk);
  });
  clickShowButton(desk);
  EXPECT_TRUE(shown);
}

// Where the operator points at a frame in the layout editor: its middle cell.
QPoint frameCell(const TLedEdit &edit, const TLedFrame &frame) {
  const int z = edit.Zoom();
  return QPoint((frame.PosX + frame.Cols / 2) * z + z / 2, (frame.PosY + frame.Rows / 2) * z + z / 2);
}

// A double click as the mouse gives it: a press and a release, then the double click and its
// release.
void doubleClickCell(TLedEdit &edit, QPoint at) {
  QTest::mouseClick(&edit, Qt::LeftButton, {}, at);
  QTest::mouseDClick(&edit, Qt::LeftButton, {}, at);
}

TLedFrame *layoutFrame(TDeskHarness &desk, const QString &name) {
  return desk.Main().LedFramesGlobal->GetFrame(name);
}

// The levels universe 0 sends on the channels that `expected` names (channel: level).
std::map<int, int> onWire(TDeskHarness &desk, const std::map<int, int> &expected) {
  std::map<int, int> levels;
  for (const auto &entry : expected)
    levels[entry.first] = desk.Channel(0, entry.first);
  return levels;
}

} // namespace

// "SHow", "Matrix", "Test DMX fixtures": the frames picked in the layout editor light their
// fixtures by the test rules (an LED panel's dimmer at 200 and its frame's pixels at full, a
// moving panel's dimmer at 200 and its pixels at 63), the other channels at their default. A
// click on no frame lights nothing and keeps the test on its (reset) buffer, the panel's frame
// lit last staying lit; the Fixtures tab with its box unchecked gives the show's values back.
// A pick outlives the release of the mouse only with Ctrl, so two panels are picked with Ctrl.
TEST(DeskLEDLayout, TheMatrixTestLightsThePickedFrames) {
  struct TPick {
    const char *frame;
    Qt::KeyboardModifiers modifiers;
  };
  struct TRow {
    const char *what;
    std::vector<TPick> picks;
    std::map<int, int> lit, afterEmptyClick;
  };
  const TRow rows[] = {
      {"one panel",
       {{"Panel_A", Qt::NoModifier}},
       {{1, 200}, {2, 255}, {25, 255}, {101, 0}, {102, 0}, {201, 0}, {202, 0}},
       {{1, 0}, {2, 255}, {25, 255}, {101, 0}, {102, 0}, {201, 0}, {202, 0}}},
      {"two panels",
       {{"Panel_A", Qt::ControlModifier}, {"Panel_B", Qt::ControlModifier}},
       {{1, 200}, {2, 0}, {101, 200}, {102, 255}, {125, 255}, {201, 0}, {202, 0}},
       {{1, 0}, {2, 0}, {101, 0}, {102, 255}, {125, 255}, {201, 0}, {202, 0}}},
      {"a moving panel",
       {{"Mover", Qt::NoModifier}},
       {{1, 0}, {2, 0}, {101, 0}, {102, 0}, {201, 200}, {202, 63}, {213, 63}},
       {{1, 0}, {2, 0}, {101, 0}, {102, 0}, {201, 0}, {202, 0}, {213, 0}}},
  };
  const std::map<int, int> show = {{1, kShowDimmer}, {2, 0},   {25, 0},  {101, kShowDimmer}, {102, 0},
                                   {125, 0},         {201, kShowDimmer}, {202, 0}, {213, 0}};
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.what);
    TDeskHarness desk;
    openLayoutShow(desk);
    desk.Tick(2);
    ASSERT_EQ(onWire(desk, show), show);
    onMatrixTab(desk, true, [&](TfrmShowSetUp &w, TLedEdit &edit) {
      for (const TPick &pick : row.picks) {
        const TLedFrame *frame = layoutFrame(desk, QLatin1String(pick.frame));
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(&edit, Qt::LeftButton, pick.modifiers, frameCell(edit, *frame));
      }
      desk.Tick(2);
      EXPECT_EQ(onWire(desk, row.lit), row.lit);

      // The canvas's bottom right cell lies outside every frame.
      QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 2, edit.height() - 2));
      EXPECT_TRUE(edit.SelectedLedFrameList().empty());
      desk.Tick(2);
      EXPECT_EQ(onWire(desk, row.afterEmptyClick), row.afterEmptyClick);

      ClickPatchTab(w, w.tsFixtures);
      EXPECT_FALSE(w.ckTestFixtures->isChecked());
      desk.Tick(2);
      EXPECT_EQ(onWire(desk, show), show);
    });
  }
}

// A panel removed from the show while the Matrix tab's test is on: its frame leaves the pick,
// nothing is lit for it, and the remaining panel still lights when picked.
TEST(DeskLEDLayout, APanelRemovedDuringTheTestLightsNothing) {
  TDeskHarness desk;
  openLayoutShow(desk);
  onMatrixTab(desk, true, [&](TfrmShowSetUp &w, TLedEdit &edit) {
    const QPoint atA = frameCell(edit, *layoutFrame(desk, QStringLiteral("Panel_A")));
    const QPoint atB = frameCell(edit, *layoutFrame(desk, QStringLiteral("Panel_B")));
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ControlModifier, atA);
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ControlModifier, atB);
    desk.Tick(2);
    const std::map<int, int> both = {{1, 200}, {101, 200}};
    EXPECT_EQ(onWire(desk, both), both);

    ClickPatchTab(w, w.tsFixtures);
    SelectPatchRows(w, {QStringLiteral("Panel_A")});
    desk.Messages.answer = true;
    ClickPatchButton(w.btRemoveFixture);
    ASSERT_EQ(desk.Main().Devices->GetDevice(QStringLiteral("Panel_A")), nullptr);
    ClickPatchTab(w, w.tsMatrix);
    EXPECT_TRUE(w.MatrixTestedDevices().empty());
    // Where Panel_A lay there is no frame any more. With nothing lit since the tab came back,
    // the output stays the show's.
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ControlModifier, atA);
    EXPECT_TRUE(edit.SelectedLedFrameList().empty());
    desk.Tick(2);
    const std::map<int, int> showValues = {{2, 0}, {25, 0}, {101, kShowDimmer}};
    EXPECT_EQ(onWire(desk, showValues), showValues);
    EXPECT_NE(desk.Channel(0, 1), 200);
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ControlModifier, atB);
    desk.Tick(2);
    const std::map<int, int> onlyB = {{1, 0}, {101, 200}, {102, 255}};
    EXPECT_EQ(onWire(desk, onlyB), onlyB);
  });
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 101), kShowDimmer);
}

// A double click on an LED panel's frame opens the fixture editor on that panel with its LED
// frame page in front; on a moving panel's frame or on a default panel (a frame without a
// fixture) nothing opens.
TEST(DeskLEDLayout, ADoubleClickOnAPanelsFrameOpensItsLedPage) {
  TDeskHarness desk;
  openLayoutShow(desk);
  TLedFrames &frames = *desk.Main().LedFramesGlobal;
  // A default panel, as a show may place one, below the others.
  frames.LedFrames.push_back(std::make_unique<TLedFrame>(nullptr, frames.MaxWidth(), frames.MaxHeight()));
  TLedFrame *defaultPanel = frames.LedFrames.back().get();
  defaultPanel->LedFrameName = QStringLiteral("Default");
  defaultPanel->PosX = 0;
  defaultPanel->PosY = 4;
  defaultPanel->Cols = 3;
  defaultPanel->Rows = 2;
  QString editedName;
  bool ledPageInFront = false;
  onMatrixTab(desk, false, [&](TfrmShowSetUp &, TLedEdit &edit) {
    for (TLedFrame *frame : {defaultPanel, layoutFrame(desk, QStringLiteral("Mover"))}) {
      SCOPED_TRACE(frame->LedFrameName.toStdString());
      const bool opened =
          StepShowsWindow<TfrmFixtureEditor>([&] { doubleClickCell(edit, frameCell(edit, *frame)); });
      EXPECT_EQ(edit.LatestSelectedLedFrame(), frame);
      EXPECT_FALSE(opened);
    }
    whenShown<TfrmFixtureEditor>([&](TfrmFixtureEditor *editor) {
      editedName = editor->edName->text();
      ledPageInFront = editor->pg->currentWidget() == editor->LedFramePage->Page();
      editor->reject();
    });
    doubleClickCell(edit, frameCell(edit, *layoutFrame(desk, QStringLiteral("Panel_B"))));
  });
  EXPECT_EQ(editedName, QStringLiteral("Panel_B"));
  EXPECT_TRUE(ledPageInFront);
}

// In Portuguese and Spanish the Matrix tab's test box is enabled and captioned like the Fixtures
// tab's, and no control of the tab keeps an English tool tip.
TEST(DeskLEDLayout, TheMatrixTabSpeaksTheDesksLanguage) {
  struct TTabTexts {
    std::map<QString, QString> tips;  // object name: tool tip
    QString box, fixturesBox, table;  // the two boxes' captions, accelerators taken out; the text
    bool boxEnabled = false;
  };
  const auto tabTexts = [](const char *language) {
    QString config = QuietDeskConfig();
    config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
    TDeskOptions options;
    options.Config = config;
    TDeskHarness desk(options);
    openLayoutShow(desk);
    TTabTexts texts;
    onMatrixTab(desk, false, [&](TfrmShowSetUp &w, TLedEdit &) {
      for (const QWidget *c : w.tsMatrix->findChildren<QWidget *>())
        if (!c->toolTip().isEmpty())
          texts.tips[c->objectName()] = c->toolTip();
      // With VELTRANO_SCREENSHOT_DIR set, a picture of the tab as the operator sees it.
      if (const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR"); !shots.isEmpty())
        w.grab().save(QStringLiteral("%1/%2-frmShowSetUp-Matrix.png").arg(shots, QLatin1String(language)));
      // Each box carries an accelerator letter of its own.
      texts.box = QString(w.ckTestFixturesMatrix->text()).remove(u'&');
      texts.fixturesBox = QString(w.ckTestFixtures->text()).remove(u'&');
      texts.table = lTestFixtures;
      texts.boxEnabled = w.ckTestFixturesMatrix->isEnabled();
    });
    return texts;
  };
  const TTabTexts english = tabTexts("en");
  EXPECT_EQ(english.box, QStringLiteral("Test DMX fixtures"));
  for (const char *language : {"br", "sp"}) {
    SCOPED_TRACE(language);
    const TTabTexts texts = tabTexts(language);
    EXPECT_FALSE(texts.tips.empty());
    for (const auto &[control, tip] : texts.tips) {
      const auto en = english.tips.find(control);
      EXPECT_TRUE(en == english.tips.end() || en->second != tip) << control.toStdString() << ": " << tip.toStdString();
    }
    EXPECT_TRUE(texts.boxEnabled);
    EXPECT_EQ(texts.box, texts.table);
    EXPECT_EQ(texts.box, texts.fixturesBox);
    EXPECT_NE(texts.box, english.box);
  }
}
