// The patch window's Matrix tab and its order and frame-rate tabs, on a small patch of their own.
#include "setup/frShowSetUp.h"

#include "PatchTestUtil.h"

#include "engine/ParametersUtils.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutputExt.h"
#include "interfaces/DMXUniverses.h"
#include "ledfx/engine/LedEditPattern.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "setup/ShowSetUpMatrix.h"
#include "setup/ShowSetUpOrders.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "setup/frLedEffectsSize.h"
#include "ledfx/panel/classLedEdit.h"
#include "common/ModalDialogs.h"
#include "wizards/classWizard.h"
#include "wizards/WizardsUtils.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

namespace {

// A direct-mapped LED panel (fill mode 5) whose pixels end at channel `lastMapped` (none: 0).
TDevice *addDirectMapPanel(TDevices &devices, const QString &name, int colorMode, int lastMapped) {
  TDevice *d = AddPatchTestFixture(devices, name, 1, 3, ftLEDPanel);
  d->LedFrameColorMode = colorMode;
  d->SetLedFrameFillMode(5);
  d->SetLedFrameCols(4);
  d->SetLedFrameRows(1);
  if (lastMapped > 0) {
    d->LedFrameXYChannelList->AddXYChannel(0, 0, 1);
    d->LedFrameXYChannelList->AddXYChannel(1, 0, lastMapped);
  }
  return d;
}

class ShowSetUpTabsTest : public ::testing::Test {
public:
  void SetUp() override {
    pSetEnglish();
    pSetEnglish1();
    devices = PatchTestDevices();
    frames = std::make_unique<TLedFrames>(32, 16);
    options.Devices = devices.get();
    options.LedFramesGlobal = frames.get();
    options.ParameterDescriptionOrder = &descriptionOrder;
    savedClock = CLOCK_TIME.load();
    savedWidth = LEDMaxWidth;
    savedHeight = LEDMaxHeight;
    LEDMaxWidth = 32;
    LEDMaxHeight = 16;
    SetDefaultWizardOrder();
    SetDefaultParameterOrder();
  }
  void TearDown() override {
    window.reset();
    frames->Clear();
    CLOCK_TIME.store(savedClock);
    LEDMaxWidth = savedWidth;
    LEDMaxHeight = savedHeight;
  }
  // A new, empty patch: the window and the frames let go of the old fixtures first.
  void newPatch() {
    window.reset();
    frames->Clear();
    devices = PatchTestDevices();
    options.Devices = devices.get();
  }
  void load() {
    window.reset();
    frames->SyncronizeWithDevices(*devices);
    window = std::make_unique<TfrmShowSetUp>();
    window->Load(options);
  }
  static QStringList lines(const QListWidget *list) {
    QStringList l;
    for (int i = 0; i < list->count(); ++i)
      l << list->item(i)->text();
    return l;
  }

  std::unique_ptr<TDevices> devices;
  std::unique_ptr<TLedFrames> frames;
  QStringList descriptionOrder;
  TShowSetUpOptions options;
  std::unique_ptr<TfrmShowSetUp> window;
  TScopedMessageCapture messages;
  int32_t savedClock = 40, savedWidth = 0, savedHeight = 0;
  // The 16 processing slots as the tests found them.
  std::vector<int32_t> savedSlots = slotValues();

public:
  static std::vector<int32_t> slotValues() {
    std::vector<int32_t> v;
    for (const TProcessingSource &s : ProcessingSources({}))
      v.push_back(s.Slot->load());
    return v;
  }
  ~ShowSetUpTabsTest() override {
    const std::vector<TProcessingSource> sources = ProcessingSources({});
    for (size_t i = 0; i < sources.size(); ++i)
      sources[i].Slot->store(savedSlots[i]);
  }
};

} // namespace

// Choosing a direct-mapped panel and advancing after an assignment: where the pixel editors
// stand (universe / channel).
TEST_F(ShowSetUpTabsTest, PixelAddressesAdvanceAndWrap) {
  struct TPixelCase {
    const char *what;
    int colorMode;      // of the panel chosen
    int lastMapped;     // its highest mapped channel (0: nothing mapped)
    int universe = -1;  // typed into the editors before the advance (-1: the advance is not run)
    int channel = 0;
    int expectUniverse, expectChannel;
  } cases[] = {
      {"3 channels per pixel after 510 start at 513", 2, 510, -1, 0, 1, 1},
      {"nothing mapped starts at 1", 3, 0, -1, 0, 0, 1},
      {"0/512 with 4 per pixel gives 516", 3, 0, 0, 512, 1, 4},
      {"511/511 with 3 per pixel wraps past 262,144", 2, 0, 511, 511, 0, 1},
      {"511/509 with 3 per pixel reaches the last channel", 2, 0, 511, 509, 511, 512},
  };
  for (const TPixelCase &c : cases) {
    SCOPED_TRACE(c.what);
    newPatch();
    addDirectMapPanel(*devices, QStringLiteral("Panel"), c.colorMode, c.lastMapped);
    load();
    ASSERT_EQ(window->lstDirectMap->count(), 2);
    window->lstDirectMap->setCurrentRow(1);
    EXPECT_TRUE(window->edPixelUniverse->isEnabled());
    if (c.universe >= 0) {
      window->edPixelUniverse->setValue(c.universe);
      window->edPixelChannel->setValue(c.channel);
      EXPECT_EQ(window->FPixelEditChannel, c.universe * 512 + c.channel);
      window->OnIncrementChannelNumer();
    }
    EXPECT_EQ(window->edPixelUniverse->value(), c.expectUniverse);
    EXPECT_EQ(window->edPixelChannel->value(), c.expectChannel);
    EXPECT_EQ(window->FPixelEditChannel, c.expectUniverse * 512 + c.expectChannel);
  }
  // A channel off the pixel range shows as its nearest end.
  EXPECT_EQ(PixelAddressOf(0), (TPixelAddress{0, 1}));
  EXPECT_EQ(PixelAddressOf(300000), (TPixelAddress{511, 512}));
}

// The direct-map list carries frame indexes, so an ordinary LED frame listed before a
// direct-mapped one does not shift the choice; line 0 leaves direct editing.
TEST_F(ShowSetUpTabsTest, DirectMapLinesEditTheirOwnPanels) {
  addDirectMapPanel(*devices, QStringLiteral("PanelA"), 2, 0);
  TDevice *ordinary = AddPatchTestFixture(*devices, QStringLiteral("Ordinary"), 40, 3, ftLEDPanel);
  ordinary->SetLedFrameCols(1);
  ordinary->SetLedFrameRows(1);
  ordinary->LedFrameColorMode = 2;
  TDevice *only3d = addDirectMapPanel(*devices, QStringLiteral("Panel3D"), 2, 0);
  only3d->OnlyFor3D = true;
  addDirectMapPanel(*devices, QStringLiteral("PanelB"), 3, 20);
  load();
  EXPECT_EQ(lines(window->lstDirectMap), (QStringList{lShowSetupNoDirectMap, "PanelA", "PanelB"}));
  window->lstDirectMap->setCurrentRow(2);
  const TLedFrame *edited = frames->LedFrames[static_cast<size_t>(window->FEditDirectMapIndex)].get();
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->Device()->DeviceName, "PanelB");
  EXPECT_EQ(window->LedFramesDMXChannelPerPixel, 4);
  EXPECT_EQ(window->lbPixelChannelInfo->text(), lShowSetupPixelChannelCount + "4");
  EXPECT_EQ(window->edPixelChannel->value(), 24);

  window->lstDirectMap->setCurrentRow(0);
  EXPECT_EQ(window->FEditDirectMapIndex, -1);
  EXPECT_EQ(window->LedFramesDMXChannelPerPixel, -1);
  EXPECT_FALSE(window->edPixelUniverse->isEnabled());
  EXPECT_TRUE(window->lbPixelChannelInfo->text().isEmpty());
}

// "Without group" is offered only while a fixture that can be in a group is in none.
TEST_F(ShowSetUpTabsTest, WithoutGroupLineOnlyForUngroupedFixtures) {
  struct TGroupCase {
    const char *what;
    TFixtureType type;
    int group;
    bool only3d;
    bool listed;
  } cases[] = {
      {"an LED panel without group", ftLEDPanel, -1, false, false},
      {"a dimmer in group 1", ftDimmer, 0, false, false},
      {"a dimmer without group", ftDimmer, -1, false, true},
      {"a 3D-only dimmer without group", ftDimmer, -1, true, false},
  };
  for (const TGroupCase &c : cases) {
    SCOPED_TRACE(c.what);
    newPatch();
    TDevice *d = AddPatchTestFixture(*devices, QStringLiteral("F"), 1, 3, c.type);
    d->WizardGroup = c.group;
    d->OnlyFor3D = c.only3d;
    load();
    EXPECT_EQ(lines(window->lstWizGroup).contains(lNoWizardGroup), c.listed);
    if (c.listed) {
      window->lstWizGroup->item(window->lstWizGroup->count() - 1)->setCheckState(Qt::Checked);
      EXPECT_TRUE(window->FWizardActive[0]);
    }
  }
}

// The six pattern boxes: the picture the LED frames take while "RGB" is checked, read back
// through an RGB panel of three pixels in a row (vertical lines) or a column (horizontal lines).
TEST_F(ShowSetUpTabsTest, RgbPatternReachesTheFramesInput) {
  struct TPatternCase {
    const char *what;
    std::vector<TsCheckBox *TfrmShowSetUp::*> clicks;
    bool column;  // the panel stands as a column of three pixels
    std::vector<int> channels;  // channels 1..9 of the frame's buffer
  } cases[] = {
      {"RGB on: red, green, blue columns", {&TfrmShowSetUp::ckRGB}, false, {255, 0, 0, 0, 255, 0, 0, 0, 255}},
      {"G unchecked: black where green was", {&TfrmShowSetUp::ckRGB, &TfrmShowSetUp::ckG}, false,
       {255, 0, 0, 0, 0, 0, 0, 0, 255}},
      {"H: the lines run across rows", {&TfrmShowSetUp::ckRGB, &TfrmShowSetUp::ckH}, true,
       {255, 0, 0, 0, 255, 0, 0, 0, 255}},
      {"H on a row of pixels: all red", {&TfrmShowSetUp::ckRGB, &TfrmShowSetUp::ckH}, false,
       {255, 0, 0, 255, 0, 0, 255, 0, 0}},
      {"RGB off: black", {}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TPatternCase &c : cases) {
    SCOPED_TRACE(c.what);
    newPatch();
    TDevice *panel = AddPatchTestFixture(*devices, QStringLiteral("Panel"), 1, 9, ftLEDPanel);
    panel->LedFrameColorMode = 2;
    panel->LedFrameStartChannel = 1;
    panel->SetLedFrameCols(c.column ? 1 : 3);
    panel->SetLedFrameRows(c.column ? 3 : 1);
    load();
    TLedFrame *frame = frames->GetFrame(QStringLiteral("Panel"));
    ASSERT_NE(frame, nullptr);
    frame->PosX = 0;
    frame->PosY = 0;
    for (TsCheckBox *TfrmShowSetUp::*box : c.clicks)
      (window.get()->*box)->click();
    EXPECT_EQ(window->ckV->isChecked(), !window->ckH->isChecked());
    TLedEditPattern *pattern = LedEditPosition.load();
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->DrawPattern(), window->ckRGB->isChecked());
    TProcessOutputExt ext;
    ext.ResetChannelsFull();
    pattern->Process(*frames, ext, nullptr);
    std::vector<int> got;
    for (int ch = 1; ch <= 9; ++ch)
      got.push_back(ext.channels[static_cast<size_t>(ch)]);
    EXPECT_EQ(got, c.channels);
  }
  // The window publishes its pattern only while it is open.
  window->Finish();
  EXPECT_EQ(LedEditPosition.load(), nullptr);
}

// The layout editor's zoom keeps the view: the wheel, the keys "+" and "-" and the two buttons
// change the zoom by one and move both scroll positions by (new - old) x new; at the end of the
// zoom's range nothing moves.
TEST_F(ShowSetUpTabsTest, ZoomMovesBothScrollPositionsByTheStepTimesTheNewZoom) {
  LEDMaxWidth = 200;
  LEDMaxHeight = 120;
  frames->Resize(200, 120);
  load();
  window->show();
  window->resize(900, 600);
  ClickPatchTab(*window, window->tsMatrix);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TLedEdit &edit = *window->LedEditControl;
  QScrollBar &h = *window->sbLed->horizontalScrollBar();
  QScrollBar &v = *window->sbLed->verticalScrollBar();
  const auto wheel = [&](int delta) {
    const QPoint at = edit.mapFrom(window->sbLed->viewport(), window->sbLed->viewport()->rect().center());
    QWheelEvent e(at, edit.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&edit, &e);
  };
  const auto key = [&](QWidget *focus, Qt::Key k) {
    focus->setFocus();
    QTest::keyClick(focus, k);
  };
  struct TZoomStep {
    const char *what;
    std::function<void()> act;
    int delta;
  } steps[] = {
      {"the wheel up one notch", [&] { wheel(120); }, 1},
      {"\"+\" on the editor", [&] { key(&edit, Qt::Key_Plus); }, 1},
      {"\"-\" on the group list", [&] { key(window->lstWizGroup, Qt::Key_Minus); }, -1},
      {"the zoom-in button", [&] { ClickPatchButton(window->btZoomIn); }, 1},
      {"the zoom-out button", [&] { ClickPatchButton(window->btZoomOut); }, -1},
      {"the wheel down one notch", [&] { wheel(-120); }, -1},
  };
  edit.SetZoom(8);
  QCoreApplication::processEvents();
  h.setValue(160);
  v.setValue(120);
  for (const TZoomStep &step : steps) {
    SCOPED_TRACE(step.what);
    const int zoom = edit.Zoom(), x = h.value(), y = v.value();
    step.act();
    const int now = edit.Zoom();
    EXPECT_EQ(now, zoom + step.delta);
    EXPECT_EQ(h.value(), x + (now - zoom) * now);
    EXPECT_EQ(v.value(), y + (now - zoom) * now);
  }
  edit.SetZoom(TLedEdit::MAX_ZOOM);
  QCoreApplication::processEvents();
  const int x = h.value(), y = v.value();
  wheel(120);
  EXPECT_EQ(edit.Zoom(), TLedEdit::MAX_ZOOM);
  EXPECT_EQ(h.value(), x);
  EXPECT_EQ(v.value(), y);
}

// Whose fixtures the Matrix tab's test lights and whose editor a double click opens: only
// frames still in the frame list, owned by fixtures still in the show; the editor only for an
// LED panel.
TEST_F(ShowSetUpTabsTest, PickedFramesLeadOnlyToFixturesStillInTheShow) {
  TDevice *panel = AddPatchTestFixture(*devices, QStringLiteral("Panel"), 1, 9, ftLEDPanel);
  TDevice *mover = AddPatchTestFixture(*devices, QStringLiteral("Mover"), 20, 9, ftMovingPanel);
  frames->SyncronizeWithDevices(*devices);
  TLedFrame *panelFrame = frames->GetFrame(QStringLiteral("Panel"));
  TLedFrame *moverFrame = frames->GetFrame(QStringLiteral("Mover"));
  ASSERT_TRUE(panelFrame && moverFrame);
  // A default panel (no fixture), a frame that left the list, and a frame whose fixture left
  // the show.
  frames->LedFrames.push_back(std::make_unique<TLedFrame>(nullptr, 32, 16));
  TLedFrame *defaultPanel = frames->LedFrames.back().get();
  TLedFrame gone(panel, 32, 16);
  TDevice stranger;
  stranger.FixType = ftLEDPanel;
  frames->LedFrames.push_back(std::make_unique<TLedFrame>(&stranger, 32, 16));
  TLedFrame *orphan = frames->LedFrames.back().get();

  struct TFrameCase {
    const char *what;
    TLedFrame *frame;
    TDevice *lit;     // what the test lights for it
    TDevice *edited;  // whose editor a double click opens
  } cases[] = {
      {"an LED panel's frame", panelFrame, panel, panel},
      {"a moving panel's frame", moverFrame, mover, nullptr},
      {"a default panel", defaultPanel, nullptr, nullptr},
      {"a frame no longer in the list", &gone, nullptr, nullptr},
      {"a frame whose fixture left the show", orphan, nullptr, nullptr},
      {"no frame", nullptr, nullptr, nullptr},
  };
  std::vector<TLedFrame *> all;
  std::vector<TDevice *> allLit;
  for (const TFrameCase &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PickedFrameOwners({c.frame}, frames.get(), *devices), c.lit ? std::vector<TDevice *>{c.lit}
                                                                           : std::vector<TDevice *>{});
    EXPECT_EQ(LedFrameSetupFixture(c.frame, frames.get(), *devices), c.edited);
    all.push_back(c.frame);
    if (c.lit)
      allLit.push_back(c.lit);
  }
  // Together, in pick order, each fixture once.
  all.push_back(panelFrame);
  EXPECT_EQ(PickedFrameOwners(all, frames.get(), *devices), allLit);
  frames->LedFrames.pop_back();
}

// "Image area size": the sizes are raised to what the frames need and the frames, the
// pattern and the label follow; the main window is told.
TEST_F(ShowSetUpTabsTest, ImageAreaSizeIsRaisedToTheFramesAndApplied) {
  TDevice *panel = AddPatchTestFixture(*devices, QStringLiteral("Panel"), 1, 30, ftLEDPanel);
  panel->LedFrameColorMode = 0;
  panel->SetLedFrameCols(10);
  panel->SetLedFrameRows(3);
  load();
  ASSERT_NE(frames->GetFrame(QStringLiteral("Panel")), nullptr);
  int told = 0;
  window->FOnResizeLedFrames = [&] { ++told; };
  EXPECT_EQ(window->lbLEDSize->text(), "32 x 16 pixels");
  whenShown<TfrmLedEffectsSize>([](TfrmLedEffectsSize *dialog) {
    EXPECT_EQ(dialog->edledWidth->value(), 32);
    dialog->edledWidth->setValue(5);
    dialog->edLedHeight->setValue(2);
    dialog->btOk->click();
  });
  window->btLEDChangeSize->click();
  // The panel's 10 columns, and the frames' least height of 6.
  EXPECT_EQ(LEDMaxWidth, 10);
  EXPECT_EQ(LEDMaxHeight, 6);
  EXPECT_EQ(frames->MaxWidth(), 10);
  EXPECT_EQ(frames->MaxHeight(), 6);
  EXPECT_EQ(LedEditPosition.load()->Image().Width(), 10);
  EXPECT_EQ(LedEditPosition.load()->Image().Height(), 6);
  EXPECT_EQ(window->lbLEDSize->text(), "10 x 6 pixels");
  EXPECT_EQ(told, 1);
}

// The order tabs, each case on a fresh window: what the lists show and what closing applies.
TEST_F(ShowSetUpTabsTest, OrderTabsShowAndApplyTheOrders) {
  const auto clickLine = [](QListWidget *list, const QString &text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
  };
  struct TOrderCase {
    const char *what;
    std::function<void(ShowSetUpTabsTest &)> before;  // before the window opens
    std::function<void(TfrmShowSetUp &)> act;         // with the window open
    std::function<void(ShowSetUpTabsTest &)> after;   // after it closed
  } cases[] = {
      {"the description order merged with the patch",
       [](ShowSetUpTabsTest &t) {
         TDevice *d = AddPatchTestFixture(*t.devices, QStringLiteral("Spot"), 1, 3);
         d->ChannelDesc = QStringList{"Red", "Dimmer", "Pan"};
         t.descriptionOrder = {"Stale", "dimmer", "DIMMER", "red"};
       },
       [](TfrmShowSetUp &w) {
         w.pcMain->setCurrentWidget(w.tsParamOrder);
         EXPECT_EQ(lines(w.lstDescription), (QStringList{"Dimmer", "Red", "Pan"}));
         w.lstDescription->setCurrentRow(2);
         w.btDescriptionUp->click();
       },
       [](ShowSetUpTabsTest &t) { EXPECT_EQ(t.descriptionOrder, (QStringList{"Dimmer", "Pan", "Red"})); }},
      {"every wizard kind removed: the default order on close", {},
       [](TfrmShowSetUp &w) {
         w.pcMain->setCurrentWidget(w.tsWizardParameters);
         EXPECT_EQ(w.lstWizard->count(), TOTAL_WIZARD_TYPES);
         EXPECT_EQ(w.lstWizardNotInUse->count(), 0);
         for (int i = 0; i < TOTAL_WIZARD_TYPES; ++i) {
           w.lstWizard->setCurrentRow(0);
           ASSERT_TRUE(w.btWizardRemove->isEnabled());
           w.btWizardRemove->click();
         }
         EXPECT_EQ(w.lstWizard->count(), 0);
         EXPECT_EQ(w.lstWizardNotInUse->count(), TOTAL_WIZARD_TYPES);
         EXPECT_FALSE(w.btWizardRemove->isEnabled());
       },
       [](ShowSetUpTabsTest &) { EXPECT_EQ(aWizardOrder, aWizardOrderDefault); }},
      {"a stored wizard order with repeats shows each kind once; a kind added goes last",
       [](ShowSetUpTabsTest &) { LoadWizardOrder(QStringLiteral("6,3,6,99,3,0")); },
       [&clickLine](TfrmShowSetUp &w) {
         w.pcMain->setCurrentWidget(w.tsWizardParameters);
         EXPECT_EQ(w.lstWizard->count(), 2);
         EXPECT_EQ(w.lstWizardNotInUse->count(), TOTAL_WIZARD_TYPES - 2);
         clickLine(w.lstWizardNotInUse, TWizard::GetWizardUIParamName(frfPanTilt));
         w.btWizardAdd->click();
         w.lstWizard->setCurrentRow(2);
         w.btWIzardUp->click();
       },
       [](ShowSetUpTabsTest &) { EXPECT_EQ(GetWizardInUseOrder().left(6), "6,2,3,"); }},
      {"a stored parameter order with a repeat lists the type once",
       [](ShowSetUpTabsTest &) {
         aParametersOrder[1] = aParametersOrder[0];
       },
       [](TfrmShowSetUp &w) {
         w.pcMain->setCurrentWidget(w.tsParamOrder);
         EXPECT_EQ(w.lstParameter->count(), static_cast<int>(aParametersOrder.size()) - 1);
         w.btParameterOrderDefault->click();
         EXPECT_EQ(w.lstParameter->count(), static_cast<int>(aParametersOrder.size()));
         EXPECT_EQ(aParametersOrder, DefaultParameterOrder());
       },
       {}},
      {"DMX input moved to the bottom of the processing order",
       [](ShowSetUpTabsTest &) {
         const std::vector<TProcessingSource> sources = ProcessingSources({});
         for (size_t i = 0; i < sources.size(); ++i)
           sources[i].Slot->store(static_cast<int32_t>(i));
       },
       [&clickLine](TfrmShowSetUp &w) {
         w.pcMain->setCurrentWidget(w.tsProcessing);
         ASSERT_EQ(w.lstPSequence->count(), PROCESSING_SLOT_COUNT);
         clickLine(w.lstPSequence, lInputDMX);
         while (w.btPDown->isEnabled())
           w.btPDown->click();
         EXPECT_EQ(w.lstPSequence->item(15)->text(), lInputDMX);
         // Nothing is applied before the window closes.
         EXPECT_EQ(wpSequenceInputDMX.load(), 6);
       },
       [](ShowSetUpTabsTest &) {
         const std::vector<int32_t> expected{0, 1, 2, 3, 4, 5, 15, 6, 7, 8, 9, 10, 11, 12, 13, 14};
         EXPECT_EQ(slotValues(), expected);
       }},
      {"a slot off 0..15 and a shared slot: every source listed once, slots distinct on close",
       [](ShowSetUpTabsTest &) {
         const std::vector<TProcessingSource> sources = ProcessingSources({});
         for (size_t i = 0; i < sources.size(); ++i)
           sources[i].Slot->store(static_cast<int32_t>(i));
         wpSequencePlayback.store(0);
         wpSequenceCloudRemote.store(77);
       },
       [](TfrmShowSetUp &w) {
         EXPECT_EQ(w.lstPSequence->count(), PROCESSING_SLOT_COUNT);
         EXPECT_EQ(w.lstPSequence->item(0)->text(), lEditDMX);
         EXPECT_EQ(w.lstPSequence->item(1)->text(), lPlayback);
         EXPECT_EQ(w.lstPSequence->item(15)->text(), lCloudRemote);
       },
       [](ShowSetUpTabsTest &) {
         std::vector<int32_t> sortedSlots = slotValues();
         std::sort(sortedSlots.begin(), sortedSlots.end());
         for (int i = 0; i < PROCESSING_SLOT_COUNT; ++i)
           EXPECT_EQ(sortedSlots[static_cast<size_t>(i)], i);
       }},
      {"a 33 ms show opens with 30 FPS and keeps 33", [](ShowSetUpTabsTest &) { CLOCK_TIME.store(33); },
       [](TfrmShowSetUp &w) {
         EXPECT_TRUE(w.ckClockTime33->isChecked());
         EXPECT_FALSE(w.ckClockTime40->isChecked());
       },
       [](ShowSetUpTabsTest &) { EXPECT_EQ(CLOCK_TIME.load(), 33); }},
      {"an odd period opens as 25 FPS and closes as 40 ms", [](ShowSetUpTabsTest &) { CLOCK_TIME.store(20); },
       [](TfrmShowSetUp &w) { EXPECT_TRUE(w.ckClockTime40->isChecked()); },
       [](ShowSetUpTabsTest &) { EXPECT_EQ(CLOCK_TIME.load(), 40); }},
      {"no fixtures: one universe of each kind", {},
       [](TfrmShowSetUp &w) {
         w.pcMain->setCurrentWidget(w.tsProcessing);
         EXPECT_EQ(w.lbUniversesInUse->text(), FillPlaceholders(QString(llbUniversesInUse).replace(u'\r', u'\n'),
                                                                QStringLiteral("1"), QStringLiteral("1")));
       },
       {}},
  };
  for (const TOrderCase &c : cases) {
    SCOPED_TRACE(c.what);
    newPatch();
    descriptionOrder.clear();
    SetDefaultWizardOrder();
    SetDefaultParameterOrder();
    if (c.before)
      c.before(*this);
    load();
    c.act(*window);
    window->Finish();
    if (c.after)
      c.after(*this);
  }
}

// What closing applies to the output cycle's settings happens inside one engine pause: no tick
// sees half the processing slots written, or the new order with the old period.
TEST_F(ShowSetUpTabsTest, ProcessingOrderAndFrameRateAreWrittenInOnePause) {
  const std::vector<TProcessingSource> sources = ProcessingSources({});
  for (size_t i = 0; i < sources.size(); ++i)
    sources[i].Slot->store(static_cast<int32_t>(i));
  CLOCK_TIME.store(40);
  const std::vector<int32_t> before = slotValues();
  // Each pause as a tick would see the settings just before and just after it.
  struct TPauseView {
    int32_t clockIn, clockOut;
    std::vector<int32_t> slotsIn, slotsOut;
  };
  std::vector<TPauseView> pauses;
  options.RunPaused = [&](const std::function<void()> &change) {
    TPauseView v{CLOCK_TIME.load(), 0, slotValues(), {}};
    change();
    v.clockOut = CLOCK_TIME.load();
    v.slotsOut = slotValues();
    pauses.push_back(v);
  };
  load();
  window->ckClockTime25->setChecked(true);
  window->lstPSequence->setCurrentRow(0);
  window->btPDown->click();
  EXPECT_EQ(slotValues(), before);
  window->Finish();
  std::vector<int32_t> after = before;
  std::swap(after[0], after[1]);
  EXPECT_EQ(slotValues(), after);
  EXPECT_EQ(CLOCK_TIME.load(), 25);
  const auto changing = std::find_if(pauses.begin(), pauses.end(),
                                     [](const TPauseView &v) { return v.slotsIn != v.slotsOut || v.clockIn != v.clockOut; });
  ASSERT_NE(changing, pauses.end());
  EXPECT_EQ(changing->slotsIn, before);
  EXPECT_EQ(changing->clockIn, 40);
  EXPECT_EQ(changing->slotsOut, after);
  EXPECT_EQ(changing->clockOut, 25);
}
