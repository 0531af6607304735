// Desk-level cases of the patch window's Matrix, order and frame-rate tabs: the real program
// opens the window from "SHow", the operator clicks the tabs, and the output cycle, the
// parameter panel and the saved show follow.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QMouseEvent>

#include <atomic>
#include <thread>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "engine/ParametersUtils.h"
#include "engine/ShowDefinition.h"
#include "ledfx/engine/LedEditPattern.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/XYChannelList.h"
#include "ledfx/panel/classLedEdit.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "setup/frLedEffectsSize.h"
#include "setup/frShowSetUp.h"
#include "ui/language.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"

namespace {

void clickSetUpTabsShowButton(TDeskHarness &desk) {
  auto *button = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(button, nullptr);
  button->click();
}

// Clicks the line of a list that shows this text.
void clickSetUpTabsLine(QListWidget *list, const QString &text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  list->scrollToItem(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  ASSERT_EQ(list->currentItem(), found.front());
}

std::vector<int> setUpTabsFaderTypes(TfrmMain &main) {
  std::vector<int> types;
  for (TParameterFader *f : main.parameterFaderBySequence)
    if (f)
      types.push_back(f->ChannelType());
  return types;
}

} // namespace

// "40 FPS = 25 ms" and "DMX input" moved to the bottom: after closing, the harness's ticks
// lie 25 ms apart in the cycle (no timer thread is started beside them); the show saves both and a
// show read back has them again.
TEST(DeskShowSetUpTabs, FrameRateAndProcessingOrderReachTheCycleAndTheShow) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"));
  ASSERT_EQ(CLOCK_TIME.load(), 40);
  const int32_t inputSlot = wpSequenceInputDMX.load();
  const int32_t cloudSlot = wpSequenceCloudRemote.load();
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    ClickPatchTab(*w, w->tsClockTime);
    EXPECT_TRUE(w->ckClockTime40->isChecked());
    ClickPatchButton(w->ckClockTime25);
    ClickPatchTab(*w, w->tsProcessing);
    clickSetUpTabsLine(w->lstPSequence, lInputDMX);
    while (w->btPDown->isEnabled())
      ClickPatchButton(w->btPDown);
    // Applied when the window closes, not before.
    EXPECT_EQ(CLOCK_TIME.load(), 40);
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  ASSERT_TRUE(shown);
  EXPECT_EQ(CLOCK_TIME.load(), 25);
  EXPECT_FALSE(desk.Main().OutputCycle->TimerRunning()) << "a timer thread ticks beside the case's own ticks";
  desk.Tick();
  const int64_t before = desk.Main().OutputCycle->lastBaseTime.load();
  desk.Tick();
  EXPECT_EQ(desk.Main().OutputCycle->lastBaseTime.load() - before, 25);
  EXPECT_EQ(wpSequenceInputDMX.load(), 15);
  // The sources below it moved up by one.
  EXPECT_EQ(wpSequenceCloudRemote.load(), cloudSlot > inputSlot ? cloudSlot - 1 : cloudSlot);

  const QString file = desk.Path(QStringLiteral("shows/orders.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(CLOCK_TIME.load(), 40);
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_EQ(CLOCK_TIME.load(), 25);
  EXPECT_EQ(wpSequenceInputDMX.load(), 15);
}

// The same change while the output timer runs, as in the program: the timer runs on at the new
// period once the window closed, and ticks at it.
TEST(DeskShowSetUpTabs, TheNewFrameRateReachesTheRunningOutputTimer) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"));
  ASSERT_EQ(CLOCK_TIME.load(), 40);
  TOutputCycle &cycle = *desk.Main().OutputCycle;
  ASSERT_TRUE(cycle.TimerRunning());
  ASSERT_EQ(cycle.LastClockTimeSet.load(), 40u);
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    ClickPatchTab(*w, w->tsClockTime);
    ClickPatchButton(w->ckClockTime25);
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  EXPECT_EQ(CLOCK_TIME.load(), 25);
  EXPECT_TRUE(cycle.TimerRunning());
  EXPECT_EQ(cycle.LastClockTimeSet.load(), 25u);
  const uint64_t ticks = cycle.TicksAccepted.load();
  desk.Tick(3);
  EXPECT_GE(cycle.TicksAccepted.load(), ticks + 3);
}

// A show whose parameter order has pan before the dimmer: moving the dimmer above pan in
// "Parameter order" puts the dimmer fader first in the parameter panel as soon as the window
// closes, and the show saves the new order.
TEST(DeskShowSetUpTabs, ParameterOrderReordersTheFadersAtOnce) {
  std::vector<int32_t> order = DefaultParameterOrder();
  const auto pan = std::find(order.begin(), order.end(), CHANNEL_PAN);
  const auto dimmer = std::find(order.begin(), order.end(), CHANNEL_DIMMER);
  ASSERT_TRUE(pan != order.end() && dimmer != order.end());
  std::iter_swap(pan, dimmer);
  QStringList text;
  for (int32_t t : order)
    text << QString::number(t);
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices><device name=\"Head\" StartChannel=\"1\" ChannelCount=\"4\" "
                                              "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" "
                                              "TiltChannel=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"3\"/>"
                                              "</devices>"),
                               QStringLiteral("parameterOrder=\"%1\"").arg(text.join(u','))));
  TfrmMain &main = desk.Main();
  const auto showHead = [&main] {
    main.DeviceSelector->ClearSelection();
    ASSERT_TRUE(main.DeviceSelector->Select(QStringLiteral("Head")));
    main.ProcessList(0, 9999);
  };
  showHead();
  ASSERT_EQ(setUpTabsFaderTypes(main).front(), CHANNEL_PAN);

  const QString dimmerName = GetChannelParameterDescription(CHANNEL_DIMMER, wpLanguage);
  const QString panName = GetChannelParameterDescription(CHANNEL_PAN, wpLanguage);
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    ClickPatchTab(*w, w->tsParamOrder);
    clickSetUpTabsLine(w->lstParameter, dimmerName);
    while (w->lstParameter->row(w->lstParameter->findItems(panName, Qt::MatchExactly).front()) <
           w->lstParameter->currentRow())
      ClickPatchButton(w->btParameterUp);
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  showHead();
  const std::vector<int> types = setUpTabsFaderTypes(main);
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), CHANNEL_DIMMER);

  ASSERT_TRUE(desk.Save());
  const QString saved = QString::fromUtf8(DeskReadFile(main.ShowFile->FileName));
  // The dimmer moved up line by line until it stood just above pan.
  order.erase(std::find(order.begin(), order.end(), CHANNEL_DIMMER));
  order.insert(std::find(order.begin(), order.end(), CHANNEL_PAN), CHANNEL_DIMMER);
  QStringList expected;
  for (int32_t t : order)
    expected << QString::number(t);
  EXPECT_TRUE(saved.contains(QStringLiteral("parameterOrder=\"%1\"").arg(expected.join(u','))));
}

// The Matrix tab's RGB test pattern is on the wire while "RGB" is checked, follows the colour
// boxes, and the show's own output returns when the window closes.
TEST(DeskShowSetUpTabs, RgbTestPatternIsSentToThePixelFixture) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Panel\" StartChannel=\"1\" ChannelCount=\"9\" "
                                  "FixtureType=\"8\" LedFrameCols=\"3\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                                  "LedFrameStartChannel=\"1\"/></devices>"));
  TfrmMain &main = desk.Main();
  TLedFrame *frame = main.LedFramesGlobal->GetFrame(QStringLiteral("Panel"));
  ASSERT_NE(frame, nullptr);
  frame->PosX = 0;
  frame->PosY = 0;
  desk.Tick(2);
  const std::vector<int> dark(9, 0);
  ASSERT_EQ(desk.Channels(0, 9), dark);
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    ClickPatchTab(*w, w->tsMatrix);
    ClickPatchButton(w->ckRGB);
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 9), (std::vector<int>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    ClickPatchButton(w->ckG);
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 9), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0, 255}));
    ClickPatchButton(w->ckH);
    EXPECT_FALSE(w->ckV->isChecked());
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 9), (std::vector<int>{255, 0, 0, 255, 0, 0, 255, 0, 0}));
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  ASSERT_TRUE(shown);
  EXPECT_EQ(LedEditPosition.load(), nullptr);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 9), dark);
}

// Drags in the layout editor from one cell to another with the left button, as the operator does.
void dragLedEditCells(TLedEdit &edit, QPoint from, QPoint to) {
  const int z = edit.Zoom();
  const QPoint a(from.x() * z + 2, from.y() * z + 2), b(to.x() * z + 2, to.y() * z + 2);
  QTest::mousePress(&edit, Qt::LeftButton, {}, a);
  QMouseEvent move(QEvent::MouseMove, b, edit.mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &move);
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, b);
}

// The layout editor in the Matrix tab: a panel dragged two cells right takes the test pattern's
// columns from its new place on the next tick, and the saved show keeps the place.
TEST(DeskShowSetUpTabs, LayoutEditorDragMovesThePanelOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Panel_B\" StartChannel=\"1\" ChannelCount=\"9\" "
                                  "FixtureType=\"8\" LedFrameCols=\"3\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                                  "LedFrameStartChannel=\"1\"/></devices>"));
  TfrmMain &main = desk.Main();
  TLedFrame *frame = main.LedFramesGlobal->GetFrame(QStringLiteral("Panel_B"));
  ASSERT_NE(frame, nullptr);
  frame->PosX = 0;
  frame->PosY = 0;
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    ClickPatchTab(*w, w->tsMatrix);
    ASSERT_NE(w->LedEditControl, nullptr);
    EXPECT_EQ(w->sbLed->widget(), w->LedEditControl);
    // The zoom buttons work on the editor.
    ASSERT_TRUE(w->btZoomIn->isEnabled());
    const int zoom = w->LedEditControl->Zoom();
    ClickPatchButton(w->btZoomIn);
    EXPECT_EQ(w->LedEditControl->Zoom(), zoom + 1);
    ClickPatchButton(w->btZoomOut);
    EXPECT_EQ(w->LedEditControl->Zoom(), zoom);
    ClickPatchButton(w->ckRGB); // vertical red, green and blue columns
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 9), (std::vector<int>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    dragLedEditCells(*w->LedEditControl, {0, 0}, {2, 0});
    EXPECT_EQ(frame->PosX, 2);
    desk.Tick(1);
    EXPECT_EQ(desk.Channels(0, 9), (std::vector<int>{0, 0, 255, 255, 0, 0, 0, 255, 0}));
    // Off, the LED engine's (black) picture is mapped again.
    ClickPatchButton(w->ckRGB);
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 9), std::vector<int>(9, 0));
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(desk.Save());
  const QString saved = QString::fromUtf8(DeskReadFile(main.ShowFile->FileName));
  EXPECT_TRUE(saved.contains(QStringLiteral("posX=\"2\" posY=\"0\""))) << saved.toStdString();
}

// A direct-mapped panel given three pixels by double clicks sends them on the channels given,
// and the saved show holds the map.
TEST(DeskShowSetUpTabs, LayoutEditorDoubleClicksGiveDirectMapPixels) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Pix\" StartChannel=\"1\" ChannelCount=\"9\" "
                                  "FixtureType=\"8\" LedFrameCols=\"3\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                                  "LedFrameFillMode=\"5\" LedFrameStartChannel=\"1\"/></devices>"));
  TfrmMain &main = desk.Main();
  TDevice *pix = nullptr;
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    ClickPatchTab(*w, w->tsMatrix);
    clickSetUpTabsLine(w->lstDirectMap, QStringLiteral("Pix"));
    ASSERT_GE(w->LedEditControl->EditDirectMapIndex(), 0);
    w->edPixelUniverse->setValue(0);
    w->edPixelChannel->setValue(1);
    TLedEdit &edit = *w->LedEditControl;
    const int z = edit.Zoom();
    for (int x = 0; x < 3; ++x)
      QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(x * z + 2, 2));
    pix = main.LedFramesGlobal->LedFrames[static_cast<size_t>(edit.EditDirectMapIndex())]->Device();
    ASSERT_EQ(pix->LedFrameXYChannelList->Count(), 3);
    ClickPatchButton(w->ckRGB);
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 9), (std::vector<int>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    ClickPatchButton(w->ckRGB);
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  ASSERT_TRUE(shown);
  ASSERT_NE(pix, nullptr);
  ASSERT_TRUE(desk.Save());
  const QString saved = QString::fromUtf8(DeskReadFile(main.ShowFile->FileName));
  QString map = QStringLiteral("0003");
  for (int i = 0; i < 3; ++i)
    map += QStringLiteral("%1%2%3")
               .arg(i, 4, 16, QLatin1Char('0'))
               .arg(0, 4, 16, QLatin1Char('0'))
               .arg(pix->LedFrameXYChannelList->Get(i)->Channel, 6, 16, QLatin1Char('0'))
               .toUpper();
  EXPECT_TRUE(saved.contains(QStringLiteral("LedDirectMap=\"") + map + u'"')) << saved.toStdString();
}

// "Image area size" on the Matrix tab: the LED canvas, the LED engine and the wizards take the
// new size at once, and the show saves it.
TEST(DeskShowSetUpTabs, ImageAreaSizeResizesTheLedHolders) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(QStringLiteral("<devices><device name=\"Panel\" StartChannel=\"1\" ChannelCount=\"9\" "
                                  "FixtureType=\"8\" LedFrameCols=\"3\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                                  "LedFrameStartChannel=\"1\"/></devices>"));
  TfrmMain &main = desk.Main();
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    ClickPatchTab(*w, w->tsMatrix);
    whenShown<TfrmLedEffectsSize>([&](TfrmLedEffectsSize *dialog) {
      shown = true;
      dialog->edledWidth->setValue(40);
      dialog->edLedHeight->setValue(24);
      ClickPatchButton(dialog->btOk);
    });
    ClickPatchButton(w->btLEDChangeSize);
    EXPECT_EQ(w->lbLEDSize->text(), "40 x 24 pixels");
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  ASSERT_TRUE(shown);
  EXPECT_EQ(LEDMaxWidth, 40);
  EXPECT_EQ(LEDMaxHeight, 24);
  EXPECT_EQ(main.LedFramesGlobal->MaxWidth(), 40);
  EXPECT_EQ(main.SuperFastEffectController->Width(), 40);
  EXPECT_EQ(main.SuperFastEffectController->Height(), 24);
  EXPECT_EQ(main.WizardController->MasterWizard->MatrixWidth(), 40);
  desk.Tick(2);
  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_EQ(LEDMaxWidth, 40);
  EXPECT_EQ(LEDMaxHeight, 24);
}

// A size the area cannot take is not made silently: 1 x 1 typed with a panel of 6 x 6 (the
// largest LED frame) makes the area 6 x 6 and says so; a size it takes says nothing.
TEST(DeskShowSetUpTabs, ImageAreaSaysTheSizeItMadeWhenItIsNotTheOneTyped) {
  struct TAreaCase {
    const char *what;
    int width, height;  // typed
    int madeWidth, madeHeight;
    bool told;
  } const cases[] = {
      {"smaller than the largest frame", 1, 1, 6, 6, true},
      {"narrower only", 2, 30, 6, 30, true},
      {"a size it takes", 20, 12, 20, 12, false},
  };
  for (const TAreaCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeskHarness desk;
    desk.OpenShowXml(QStringLiteral("<devices><device name=\"Panel\" StartChannel=\"1\" ChannelCount=\"108\" "
                                    "FixtureType=\"8\" LedFrameCols=\"6\" LedFrameRows=\"6\" LedFrameColorMode=\"2\" "
                                    "LedFrameStartChannel=\"1\"/></devices>"));
    bool shown = false;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
      ClickPatchTab(*w, w->tsMatrix);
      whenShown<TfrmLedEffectsSize>([&](TfrmLedEffectsSize *dialog) {
        shown = true;
        dialog->edledWidth->setValue(c.width);
        dialog->edLedHeight->setValue(c.height);
        ClickPatchButton(dialog->btOk);
      });
      ClickPatchButton(w->btLEDChangeSize);
      ClickPatchButton(w->btOk);
    });
    clickSetUpTabsShowButton(desk);
    ASSERT_TRUE(shown);
    EXPECT_EQ(LEDMaxWidth, c.madeWidth);
    EXPECT_EQ(LEDMaxHeight, c.madeHeight);
    const auto n = [](int v) { return QString::number(v); };
    const QString said = lLedAreaSizeMade.arg(n(c.madeWidth), n(c.madeHeight), n(c.width), n(c.height), n(6), n(6),
                                              n(LED_AREA_MAX_SIDE));
    EXPECT_EQ(desk.Messages.messages, c.told ? QStringList{said} : QStringList())
        << desk.Messages.messages.join(u'\n').toStdString();
  }
}

// The operator makes the image area large (800 x 800: its canvases take a good while to make)
// while an effect plays on the panel: the output thread ticks on throughout, and the effect keeps
// moving on the wire while the new canvases are made; only their exchange holds the engine, for a
// moment.
TEST(DeskShowSetUpTabs, AnEffectKeepsMovingOnTheWireWhileTheImageAreaChanges) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Panel\" StartChannel=\"1\" ChannelCount=\"9\" "
                                  "FixtureType=\"8\" LedFrameCols=\"3\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                                  "LedFrameStartChannel=\"1\"/></devices>"));
  TfrmMain &main = desk.Main();
  {
    TEnginePause pause(*main.OutputCycle);
    main.SuperFastEffectController->SetConfigFromScene(
        QStringLiteral("\"MLLEffectId=3\",\"MLMixerCrossfaderPosition=-127\",\"MMMixerCrossfaderPosition=-127\","));
  }
  const auto moves = [](const std::vector<std::vector<int>> &frames) {
    int changes = 0;
    for (size_t i = 1; i < frames.size(); ++i)
      changes += frames[i] != frames[i - 1] ? 1 : 0;
    return changes;
  };
  std::vector<std::vector<int>> before;
  for (int i = 0; i < 6; ++i) {
    desk.Tick(1);
    before.push_back(desk.Channels(0, 9));
  }
  ASSERT_GE(moves(before), 4) << "the plasma moves on every tick";

  // The output thread: ticks until the set-up window is closed, noting what each tick sent while
  // the new size was being taken.
  std::atomic<bool> resizing{false}, closed{false};
  std::vector<std::vector<int>> during;
  std::thread output([&] {
    while (!closed.load()) {
      const bool inside = resizing.load();
      desk.Pool().Clear();
      desk.TickOutput(1);
      if (inside && resizing.load())
        during.push_back(desk.Channels(0, 9));
    }
  });
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    ClickPatchTab(*w, w->tsMatrix);
    whenShown<TfrmLedEffectsSize>([&](TfrmLedEffectsSize *dialog) {
      dialog->edledWidth->setValue(800);
      dialog->edLedHeight->setValue(800);
      resizing = true;
      ClickPatchButton(dialog->btOk);
    });
    ClickPatchButton(w->btLEDChangeSize);
    resizing = false;
    ClickPatchButton(w->btOk);
  });
  clickSetUpTabsShowButton(desk);
  closed = true;
  output.join();
  EXPECT_EQ(main.SuperFastEffectController->Width(), 800);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().Height(), 800);
  EXPECT_GE(moves(during), 2) << during.size() << " ticks ran while the area changed";
  std::vector<std::vector<int>> after;
  for (int i = 0; i < 4; ++i) {
    desk.Tick(1);
    after.push_back(desk.Channels(0, 9));
  }
  EXPECT_GE(moves(after), 2);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
