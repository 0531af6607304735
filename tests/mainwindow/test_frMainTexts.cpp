/*
 * Checks how the main window builds its texts and how it reacts when the device selection changes.
 * The title is tested first through a plain input struct, then through the program's global
 * settings. The language tests set the language name, load its texts with pConfigLanguage and only
 * then let pRefreshText put them on the controls. The selection tests wire the window to fakes and
 * callbacks that write into one shared call log, so the order of the calls is checked as well as
 * their effect. Fixtures put back the globals they change, because later tests in the same process
 * read them too.
 */
#include "mainwindow/frMain.h"

#include "MainTextsFakes.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "mainwindow/frHelpHintWarning.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/XMLUtil.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// Program settings the caption reads, restored after each test.
class MainCaption : public ::testing::Test {
protected:
  // The positions in both lists matter: TearDown restores by index, so a setting added here needs
  // the same place there. Switching all four servers off gives each test a title made of the
  // program name alone.
  void SetUp() override {
    saved = {wpProgram, wpFileName};
    flags = {wpTCPUDPServerActive, wpWebRemoteServerActive, wpTonwellServerActive, wpOS2LServerActive};
    wpProgram = "Veltrano";
    wpFileName.clear();
    wpTCPUDPServerActive = wpWebRemoteServerActive = wpTonwellServerActive = wpOS2LServerActive = false;
  }
  void TearDown() override {
    wpProgram = saved[0];
    wpFileName = saved[1];
    wpTCPUDPServerActive = flags[0];
    wpWebRemoteServerActive = flags[1];
    wpTonwellServerActive = flags[2];
    wpOS2LServerActive = flags[3];
  }
  QStringList saved;
  std::array<bool, 4> flags{};
};

} // namespace

TEST_F(MainCaption, BuildsTitleFromFileAndEndpoints) {
  struct Case {
    TCaptionInputs in;
    QString expected;
  };
  // The address depends on the computer running the test, so the expected titles are put together
  // from it instead of being written out.
  const QString me = GetIPAddress();
  std::vector<Case> cases;
  auto base = [] {
    TCaptionInputs i;
    i.Program = "Veltrano";
    return i;
  };
  cases.push_back({base(), "Veltrano"});
  {
    auto i = base();
    i.FileName = "/shows/club.show";
    cases.push_back({i, "Veltrano | /shows/club.show"});
  }
  {
    auto i = base();
    i.UDPActive = true;
    i.UDPIP = "192.168.1.5";
    cases.push_back({i, "Veltrano | UDP: 192.168.1.5"});
  }
  {
    auto i = base();
    i.WebRemoteActive = true;
    i.WebRemoteIP = "10.0.0.2";
    cases.push_back({i, "Veltrano | WebRemote: 10.0.0.2"});
  }
  {
    auto i = base();
    i.TonwellActive = true;
    i.TonwellIP = "ERROR";
    cases.push_back({i, "Veltrano | Tonwell: ERROR"});
  }
  {
    auto i = base();
    i.OS2LActive = true;
    i.OS2LIP = "0.0.0.0";
    cases.push_back({i, "Veltrano | OS2L: " + me});
  }
  {
    // An address held while its endpoint is off is not shown.
    auto i = base();
    i.UDPIP = "192.168.1.5";
    i.OS2LIP = "127.0.0.1";
    cases.push_back({i, "Veltrano"});
  }
  {
    auto i = base();
    i.FileName = "a.show";
    i.UDPActive = i.WebRemoteActive = i.TonwellActive = i.OS2LActive = true;
    i.UDPIP = "ERROR";
    i.WebRemoteIP = "0.0.0.0";
    i.TonwellIP = "127.0.0.1";
    i.OS2LIP = "127.0.0.2";
    cases.push_back({i, "Veltrano | a.show | UDP: ERROR | WebRemote: " + me +
                            " | Tonwell: 127.0.0.1 | OS2L: 127.0.0.2"});
  }
  for (const Case &c : cases)
    EXPECT_EQ(BuildMainCaption(c.in), c.expected);
  // An empty address would let the cases built with it pass while the title showed nothing after
  // the colon.
  EXPECT_FALSE(me.isEmpty());
  EXPECT_EQ(ConvertIP("0.0.0.0"), me);
  EXPECT_EQ(ConvertIP("ERROR"), "ERROR");
}

TEST_F(MainCaption, RefreshCaptionReadsSettingsAndEndpoints) {
  TfrmMain w;
  w.RefreshCaption();
  EXPECT_EQ(w.windowTitle(), "Veltrano");

  wpFileName = "show1.show";
  wpTCPUDPServerActive = true;
  // The UDP address is a field of the window, while the Tonwell and OS2L addresses are asked for
  // through callbacks on refresh.
  w.FRealUDPIP = "127.0.0.1";
  wpTonwellServerActive = true;
  w.TonwellLocalIP = [] { return QStringLiteral("ERROR"); };
  w.RefreshCaption();
  EXPECT_EQ(w.windowTitle(), "Veltrano | show1.show | UDP: 127.0.0.1 | Tonwell: ERROR");

  // The web remote turned off drops its part; the OS2L server bound to all adapters shows this
  // computer's address.
  wpTCPUDPServerActive = false;
  wpOS2LServerActive = true;
  w.OS2LLocalIP = [] { return QStringLiteral("0.0.0.0"); };
  w.RefreshCaption();
  EXPECT_EQ(w.windowTitle(), "Veltrano | show1.show | Tonwell: ERROR | OS2L: " + GetIPAddress());
}

TEST(MainFileFilters, ConvertToQtFilters) {
  // The input alternates description and pattern, separated by bars. A description that already
  // shows its pattern does not get it a second time, and *.* becomes * because in Qt *.* would
  // leave out names without a dot.
  EXPECT_EQ(FileFilterToQt("Veltrano (*.show)|*.show|All files (*.*)|*.*"),
            QStringList({"Veltrano (*.show)", "All files (*)"}));
  // This description has no pattern of its own, so one is added in brackets, with the semicolons
  // turned into the spaces Qt expects.
  EXPECT_EQ(FileFilterToQt("Pictures|*.png;*.jpg"), QStringList({"Pictures (*.png *.jpg)"}));
  // A text without its pattern keeps nothing half: an unpaired last text is dropped.
  EXPECT_EQ(FileFilterToQt("Veltrano (*.show)|*.show|Broken"), QStringList({"Veltrano (*.show)"}));
  EXPECT_TRUE(FileFilterToQt("").isEmpty());
}

namespace {

// Actions, buttons, labels and menus keep their visible text under different properties. Any other
// object, and a null pointer, gives an empty text, so callers can use it on controls that have
// only a hint.
QString captionOf(QObject *o) {
  if (auto *a = qobject_cast<QAction *>(o))
    return a->text();
  if (auto *b = qobject_cast<QAbstractButton *>(o))
    return b->text();
  if (auto *l = qobject_cast<QLabel *>(o))
    return l->text();
  if (auto *m = qobject_cast<QMenu *>(o))
    return m->title();
  return {};
}

// An action is not a widget, so it has to be tried first. Anything else must be an existing
// widget, since the result of the second cast is used without a check.
QString hintOf(QObject *o) {
  if (auto *a = qobject_cast<QAction *>(o))
    return a->toolTip();
  return qobject_cast<QWidget *>(o)->toolTip();
}

// Needs an entry whose Hint is set. Broken hints go through fBreakHint, whose carriage returns are
// compared as line feeds, the form in which the tooltip holds them.
QString expectedHint(const TMainTextInfo &e) {
  if (!e.Broken)
    return *e.Hint;
  return fBreakHint(*e.Hint).replace('\r', '\n');
}

class MainTexts : public ::testing::Test {
protected:
  // The language is global. Setting its name is not enough: pConfigLanguage has to run for the
  // texts to follow.
  void TearDown() override {
    wpLanguage = "en";
    pConfigLanguage();
  }
};

} // namespace

TEST_F(MainTexts, EveryTextFollowsTheLanguage) {
  TfrmMain w;
  w.CreateControls();
  // The table is fetched once, before the language changes. Its entries point to the texts, so
  // reading through them later gives the wording of the language then loaded.
  const auto table = MainTextTable();
  // With an empty or badly shortened table the loops below would pass while checking next to
  // nothing.
  ASSERT_GT(table.size(), 200u);

  wpLanguage = "en";
  pConfigLanguage();
  w.pRefreshText();
  // Holds one entry per table row in table order, so the same index serves both lists. The \x01
  // keeps caption and hint apart: without it "AB" with "C" would equal "A" with "BC".
  QStringList english;
  for (const TMainTextInfo &e : table) {
    QObject *o = w.findChild<QObject *>(e.Control);
    ASSERT_TRUE(o) << e.Control.toStdString();
    english << captionOf(o) + "\x01" + hintOf(o);
  }

  for (const char *language : {"br", "sp"}) {
    wpLanguage = language;
    pConfigLanguage();
    w.pRefreshText();
    // The bound at the end of the loop uses whole numbers: for 201 rows it is 201 * 9 / 10 = 180,
    // so at least 181 rows must differ from English.
    int changed = 0;
    for (size_t i = 0; i < table.size(); ++i) {
      const TMainTextInfo &e = table[i];
      QObject *o = w.findChild<QObject *>(e.Control);
      SCOPED_TRACE(e.Control.toStdString() + " " + language);
      // A row may have only a caption or only a hint; the missing one is a null pointer and is not
      // compared.
      if (e.Caption) {
        EXPECT_EQ(captionOf(o), *e.Caption + e.CaptionSuffix);
      }
      if (e.Hint) {
        const QString hint = hintOf(o);
        EXPECT_EQ(hint, expectedHint(e));
        if (e.Broken) {
          for (const QString &line : hint.split('\n'))
            EXPECT_LE(line.size(), 50) << line.toStdString();
        }
      }
      if (captionOf(o) + "\x01" + hintOf(o) != english[int(i)])
        ++changed;
    }
    // A few texts read the same in every language ("DMX", "OK"); nearly all must change.
    EXPECT_GT(changed, int(table.size()) * 9 / 10) << language;
  }
}

TEST_F(MainTexts, FileDialogFiltersKeepTheProductName) {
  TfrmMain w;
  w.CreateControls();
  // Spanish comes first so that the return to English below shows the filters being rebuilt, not
  // added to: the lists must again hold exactly two entries.
  wpLanguage = "sp";
  pConfigLanguage();
  w.pRefreshText();
  ASSERT_EQ(w.OpenDialogFilter.size(), 2);
  EXPECT_EQ(w.OpenDialogFilter[0], "Veltrano (*.show)");
  EXPECT_EQ(w.OpenDialogFilter[1], "Todos los archivos (*)");
  EXPECT_EQ(w.SaveDialogFilter, w.OpenDialogFilter);

  wpLanguage = "en";
  pConfigLanguage();
  w.pRefreshText();
  EXPECT_EQ(w.SaveDialogFilter, QStringList({"Veltrano (*.show)", "All files (*)"}));
}

// Each callback looks at the controls at the moment it is called: texts set by earlier steps must
// be there, those of later steps must still be empty. This works only on a new window whose texts
// have not been refreshed before.
TEST_F(MainTexts, InterleavedStepsRunInOrder) {
  wpLanguage = "en";
  pConfigLanguage();
  TfrmMain w;
  w.CreateControls();
  TCallLog log;
  auto text = [&w](const char *name) { return captionOf(w.findChild<QObject *>(name)); };
  auto hint = [&w](const char *name) { return hintOf(w.findChild<QObject *>(name)); };
  auto &k = w.TextsLinks;
  k.RefreshFreeFormMenu = [&] {
    log.add("freeform");
    EXPECT_FALSE(text("mnuFreeFormEditor").isEmpty());
    EXPECT_TRUE(text("mnuAddToCues").isEmpty());
  };
  k.ParameterButtonsResize = [&] {
    log.add("parameters");
    EXPECT_FALSE(hint("btScheduler").isEmpty());
    EXPECT_TRUE(hint("btZoomOut").isEmpty());
  };
  // Registered in any order, the tool windows refresh in theirs.
  k.ToolWindowTexts[twSimpleWizardPanel] = [&] { log.add("simplewizard"); };
  k.ToolWindowTexts[twFreeForm1 + 2] = [&] { log.add("freeform3"); };
  k.ToolWindowTexts[twDMXSignal] = [&] { log.add("dmxsignal"); };
  // The scene list's turn comes after the page buttons' hints and the file filters, but before the
  // hints of the scene execution buttons.
  k.ToolWindowTexts[twSceneList] = [&] {
    log.add("scenelist");
    EXPECT_FALSE(hint("btPgPrior").isEmpty());
    EXPECT_FALSE(w.OpenDialogFilter.isEmpty());
    EXPECT_TRUE(hint("btEFExecScene").isEmpty());
  };
  k.ScenesExecuteTexts = [&] {
    log.add("scenesexecute");
    EXPECT_FALSE(hint("btEFExecScene").isEmpty());
  };
  k.UpdateWindowsCaptions = [&] { log.add("captions"); };
  w.pRefreshText();
  // The whole list is compared, so a step that is left out, repeated or moved fails the test.
  EXPECT_EQ(log.calls, QStringList({"freeform", "parameters", "scenelist", "dmxsignal", "freeform3", "simplewizard",
                                      "scenesexecute", "captions"}));
}

namespace {

class HintWarning : public ::testing::Test {
protected:
  // The warning reads its setting from the global configuration node, so the test points that at a
  // small document of its own. The fixture holds the document, and TearDown puts the old node back
  // before the document goes.
  void SetUp() override {
    wpLanguage = "en";
    pConfigLanguage();
    savedConfig = wpConfigNode;
    doc = GetNewXMLDocument();
    wpConfigNode = doc->append_child("config");
    setAttributeBoolLower(wpConfigNode, "showhintwarning", true);
  }
  void TearDown() override { wpConfigNode = savedConfig; }

  // Shows the warning and answers it with the check box ticked or not.
  QString answer(TfrmMain &w, bool tick) {
    QString seen;
    // The timer must be queued before the warning is shown: the dialog is modal and
    // pShowHintWarning does not return until it is answered, so the answer has to come from inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<TfrmHelpHintWarning *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      // The texts and the visibility are read before the click, which ends the dialog. If no such
      // dialog is found, the result stays empty and the comparison of the texts fails.
      seen = dialog->windowTitle() + "|" + dialog->lbMessage->text() + "|" + dialog->ckNoShowAgain->text() +
             "|" + dialog->btOk->text() + (dialog->ckNoShowAgain->isVisible() ? "|visible" : "|hidden");
      dialog->ckNoShowAgain->setChecked(tick);
      dialog->btOk->click();
    });
    w.pShowHintWarning();
    return seen;
  }

  TXMLDocument doc;
  TXMLNode savedConfig;
};

} // namespace

// The check box takes the first letter that "&OK" leaves it.
TEST_F(HintWarning, TickedBoxClearsTheSettingInMemory) {
  TfrmMain w;
  w.setWindowTitle("Veltrano | a.show");
  const QString seen = answer(w, true);
  EXPECT_EQ(seen, "Veltrano | a.show|The hints on the controls are ON, to turn this off go to the menu OPtions and "
                  "select the option Show hints|&Don't show this message/window again|&OK|visible");
  // The fallback is the opposite of the expected value, so a missing attribute cannot pass for a
  // cleared one.
  EXPECT_FALSE(getAttributeBoolean(wpConfigNode, "showhintwarning", true));
}

TEST_F(HintWarning, UntickedBoxKeepsTheSetting) {
  TfrmMain w;
  answer(w, false);
  // Here the fallback is false, so the attribute must still be present and true.
  EXPECT_TRUE(getAttributeBoolean(wpConfigNode, "showhintwarning", false));
}

namespace {

// Channel numbers inside the device count from 1, so the absolute channel is start + number - 1:
// with start 11, pan is 11, tilt 12, fine pan 13 and fine tilt 14. The fine channels get a number
// even when they are marked unavailable, so only the flag tells the two cases apart.
std::unique_ptr<TDevice> movingHead(const char *name, int start, bool finePan = true, bool fineTilt = true) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->FixType = ftMovingHead;
  d->StartChannel = start;
  d->ChannelCount = 4;
  d->SetPanAvailable(true);
  d->SetPanChannel(1);
  d->SetTiltAvailable(true);
  d->SetTiltChannel(2);
  d->SetFinePanAvailable(finePan);
  d->SetFinePanChannel(3);
  d->SetFineTiltAvailable(fineTilt);
  d->SetFineTiltChannel(4);
  return d;
}

// A window wired to the fakes, with an edit-DMX buffer of 64 unset channels.
class Selection : public ::testing::Test {
protected:
  // DMX channels count from 1, so the buffer has 65 entries for 64 channels and index 0 stays
  // unused. The sequence editor is left unwired, because an open one takes the selection for
  // itself.
  Selection() : selector(log), pads(log), wizard(log), sequence(log), edit(65, -1) {
    auto &k = w.TextsLinks;
    k.Selector = &selector;
    k.Pads = &pads;
    k.EditWizard = &wizard;
    k.EditDMXChannels = edit.data();
    k.EditDMXChannelCount = 64;
    k.ParametersOutOfDate = [this] { log.add("ParametersOutOfDate"); };
    k.RefreshWizCSelection = [this] { log.add("RefreshWizC"); };
    k.CancelDeviceSequenceEditing = [this] { log.add("CancelSequence"); };
  }
  TfrmMain w;
  // Must stand before the fakes: members are built in the order they are declared, and the fakes
  // are constructed with this log.
  TCallLog log;
  TFakeSelector selector;
  TFakePads pads;
  TFakeWizard wizard;
  TFakeSequenceEditor sequence;
  std::vector<int32_t> edit;
};

} // namespace

TEST_F(Selection, PanTiltPickUpCases) {
  struct Case {
    const char *what;
    int pan, finePan, tilt, fineTilt;
    bool hasFinePan;
    int x, y; // the pad's position afterwards (it starts at 1000, 2000)
  };
  // The position is coarse * 256 + fine: 100 and 20 give 25620, 3 and 255 give 1023. An unset fine
  // level enters the sum as -1, so 100 gives 25599. In that same case tilt 0 with an unset fine
  // level comes to -1, and the pad is expected to stay at 2000. Without a fine pan channel the 99
  // is ignored and 255 gives 65280.
  const Case cases[] = {
      {"coarse and fine", 100, 20, 3, 255, true, 100 * 256 + 20, 3 * 256 + 255},
      {"coarse unset keeps the pad", -1, 40, 7, 0, true, 1000, 7 * 256},
      {"fine unset gives coarse*256-1", 100, -1, 0, -1, true, 100 * 256 - 1, 2000},
      {"no fine channel", 255, 99, 255, 255, false, 255 * 256, 255 * 256 + 255},
      {"both unset", -1, -1, -1, -1, true, 1000, 2000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto mh = movingHead("MH1", 11, c.hasFinePan);
    // The size does not change, so the vector keeps its memory and the pointer given to the window
    // in the constructor stays valid.
    edit.assign(65, -1);
    edit[11] = c.pan;
    edit[12] = c.tilt;
    edit[13] = c.finePan;
    edit[14] = c.fineTilt;
    pads.X = 1000;
    pads.Y = 2000;
    selector.Selected = {mh.get()};
    w.DeviceListOnStateChange();
    EXPECT_EQ(pads.X, c.x);
    EXPECT_EQ(pads.Y, c.y);
  }
}

TEST_F(Selection, PickUpOnlyForOneMovingFixtureOnAStoppedPanTiltPad) {
  auto mh = movingHead("MH1", 1);
  auto mh2 = movingHead("MH2", 5);
  edit[1] = 10;
  edit[2] = 20;
  // The fine levels are 0 and not unset, so that the picked-up positions are exactly 10 * 256 =
  // 2560 and 20 * 256 = 5120.
  edit[3] = edit[4] = 0;
  struct Case {
    const char *what;
    std::function<void()> setUp;
    bool picks;
  };
  const Case cases[] = {
      {"one moving head", [] {}, true},
      {"scanner", [&] { mh->FixType = ftScan; }, true},
      {"round moving panel", [&] { mh->FixType = ftMovingPanelRound; }, true},
      {"two moving heads", [&] { selector.Selected.push_back(mh2.get()); }, false},
      {"a dimmer", [&] { mh->FixType = ftDimmer; }, false},
      {"running pad", [&] { pads.Enabled = true; }, false},
      {"colour pad", [&] { pads.PanTilt = false; }, false},
      {"no active pad", [&] { pads.Active = false; }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the state in which the pick-up happens, and its setUp then changes at
    // most one condition.
    mh->FixType = ftMovingHead;
    pads.Enabled = false;
    pads.PanTilt = true;
    pads.Active = true;
    pads.X = 1000;
    pads.Y = 2000;
    selector.Selected = {mh.get()};
    c.setUp();
    // Cleared for each case, otherwise a RepaintPadView from an earlier one would count for this
    // one.
    log.calls.clear();
    w.DeviceListOnStateChange();
    EXPECT_EQ(pads.X, c.picks ? 10 * 256 : 1000);
    EXPECT_EQ(pads.Y, c.picks ? 20 * 256 : 2000);
    EXPECT_EQ(log.calls.contains("RepaintPadView"), c.picks);
  }
}

// By default the pick-up reads the edit levels the last output cycle published, not the edit
// buffer the tick is writing.
TEST_F(Selection, PickUpReadsTheEditLevelsTheOutputPublished) {
  auto mh = movingHead("MH1", 24571); // its fine tilt is the last channel of the space
  // This local array hides the fixture's buffer of the same name; it covers the whole channel
  // space and is kept off the stack.
  auto edit = std::make_unique<TDMXArray>();
  edit->fill(-1);
  const auto publish = [&edit] {
    PublishedOutput().Publish(*edit, POMasterOutput.channels, POMasterOutput3D.channels, CHANNEL_COUNT_CONST,
                              CHANNEL_COUNT_CONST);
  };
  (*edit)[24571] = 1;
  (*edit)[24572] = 2;
  (*edit)[24573] = 3;
  (*edit)[24574] = 4;
  publish();
  const TDMXArray saved = POEditDMX.channels;
  for (int c = 24571; c <= 24576; ++c)
    POEditDMX.channels[static_cast<size_t>(c)] = 99;  // half way through a cycle
  // With no edit buffer wired, the window falls back to the published levels.
  w.TextsLinks.EditDMXChannels = nullptr;
  selector.Selected = {mh.get()};
  w.DeviceListOnStateChange();
  // Pan 1 with fine 3 gives 259, tilt 2 with fine 4 gives 516. Reading the buffer being written
  // would give 99 * 256 + 99 = 25443 for both.
  EXPECT_EQ(pads.X, 1 * 256 + 3);
  EXPECT_EQ(pads.Y, 2 * 256 + 4);

  // A fine tilt channel beyond the space counts as unset.
  auto outside = movingHead("MH2", 24574); // pan 24574, tilt 24575, fine pan 24576, fine tilt 24577
  (*edit)[24575] = 5;
  (*edit)[24576] = 6;
  publish();
  // Channel 24574 still holds 4 from the first publication and is now the pan; with fine pan 6
  // that gives 1030. Tilt 5 without a fine level gives 5 * 256 - 1 = 1279.
  selector.Selected = {outside.get()};
  w.DeviceListOnStateChange();
  POEditDMX.channels = saved;
  EXPECT_EQ(pads.X, 4 * 256 + 6);
  EXPECT_EQ(pads.Y, 5 * 256 - 1);
}

TEST_F(Selection, TwoMovingHeadsReachPadsAndWizardInOrder) {
  auto mh1 = movingHead("MH1", 1);
  auto mh2 = movingHead("MH2", 5);
  selector.Selected = {mh1.get(), mh2.get()};
  w.DeviceListOnStateChange();
  EXPECT_EQ(log.calls, QStringList({"ParametersOutOfDate", "PadDevices(MH1,MH2)", "WizardApply(MH1,MH2)", "RefreshWizC"}));

  log.calls.clear();
  // While the pads are being edited, the selection reaches them by a different call; the steps
  // around it keep their places.
  pads.Editing = true;
  w.DeviceListOnStateChange();
  EXPECT_EQ(log.calls, QStringList({"ParametersOutOfDate", "PadsEditing(MH1,MH2)", "WizardApply(MH1,MH2)", "RefreshWizC"}));
}

// The flag holds back both the wizard and the RefreshWizC step, but the pads still get the
// devices. It lasts for one selection change, so the second call reaches the wizard again.
TEST_F(Selection, IgnoreFlagSparesTheWizardOnceAndIsCleared) {
  auto mh1 = movingHead("MH1", 1);
  auto mh2 = movingHead("MH2", 5);
  selector.Selected = {mh1.get(), mh2.get()};
  w.ignoreSelectionForFTempExtraFunctionEditDMXWizard = true;
  w.DeviceListOnStateChange();
  EXPECT_EQ(log.calls, QStringList({"ParametersOutOfDate", "PadDevices(MH1,MH2)"}));
  EXPECT_FALSE(w.ignoreSelectionForFTempExtraFunctionEditDMXWizard);
  log.calls.clear();
  w.DeviceListOnStateChange();
  EXPECT_TRUE(log.calls.contains("WizardApply(MH1,MH2)"));
}

TEST_F(Selection, OpenSequenceEditorTakesTheClicksAlone) {
  auto mh1 = movingHead("MH1", 1);
  w.TextsLinks.SequenceEditor = &sequence;
  selector.Selected = {mh1.get()};
  // A lone moving head with this level would normally move the pad to 10 * 256 - 1 = 2559. The pad
  // staying at 1000 shows that the open editor ends the handling early.
  edit[1] = 10;
  w.DeviceListOnStateChange();
  EXPECT_EQ(log.calls, QStringList({"SequenceAdd(MH1)", "ClearSelection"}));
  EXPECT_EQ(pads.X, 1000);
  EXPECT_TRUE(selector.Selected.empty());

  // A closed editor cancels the sequence editing and the selection goes on as usual.
  log.calls.clear();
  // The editor stays wired and only reports itself closed, so the window must check its state and
  // not just whether the link is set.
  sequence.Closed = true;
  selector.Selected = {mh1.get()};
  w.DeviceListOnStateChange();
  ASSERT_FALSE(log.calls.isEmpty());
  EXPECT_EQ(log.calls.front(), "CancelSequence");
  EXPECT_TRUE(log.calls.contains("WizardApply(MH1)"));
}

TEST_F(Selection, NothingWiredDoesNothing) {
  // A window with no selector, pads or wizard wired: the selection change still ends the one-shot
  // wizard exemption, and neither call reaches anything of the wired window.
  TfrmMain bare;
  bare.ignoreSelectionForFTempExtraFunctionEditDMXWizard = true;
  bare.DeviceListOnStateChange();
  bare.RefreshDeviceList();
  EXPECT_FALSE(bare.ignoreSelectionForFTempExtraFunctionEditDMXWizard);
  // A second change, now with the flag already down, must leave it down.
  bare.DeviceListOnStateChange();
  EXPECT_FALSE(bare.ignoreSelectionForFTempExtraFunctionEditDMXWizard);
  EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(' ').toStdString();
}

TEST_F(Selection, RefreshDeviceListOrder) {
  bool ledVisible = true;
  auto &k = w.TextsLinks;
  // The visibility is asked for on each refresh, so changing the variable below is enough to turn
  // the argument of SetShowDevice0 from 1 to 0.
  k.LedPanelVisible = [&] { return ledVisible; };
  k.RefreshDMXUniversesInUse = [this] { log.add("Universes"); };
  k.SyncronizeLedFrames = [this] { log.add("LedFrames"); };
  w.RefreshDeviceList();
  // The device 0 setting comes before the grid is rebuilt and repainted; the universes and the LED
  // frames follow once the list is up to date.
  EXPECT_EQ(log.calls, QStringList({"SetShowDevice0(1)", "UpdateGrid", "Repaint", "Universes", "LedFrames"}));
  log.calls.clear();
  ledVisible = false;
  w.RefreshDeviceList();
  EXPECT_EQ(log.calls.front(), "SetShowDevice0(0)");
}
