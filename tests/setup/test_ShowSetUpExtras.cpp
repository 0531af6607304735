// The patch window's fixture test, its Extras tab and the wizard groups and pairs it assigns: the
// test values each kind of fixture gets in the test buffer, the channel-type grid clicked where
// the operator clicks, "Clear SHOW" with its warning, and the group and pair rules.
#include "setup/frShowSetUp.h"

#include "PatchTestUtil.h"
#include "common/ModalDialogs.h"

#include "model/ChannelProcessing.h"
#include "engine/ParametersUtils.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "setup/FixtureTest.h"
#include "setup/ShowSetUpGroups.h"
#include "ui/frMessageDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "wizards/classWizardController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

// A moving head of eight channels: dimmer, strobe, pan, fine pan, tilt, fine tilt, colour, gobo.
TDevice *AddMovingHead(TDevices &devices, const QString &name, int32_t start) {
  TDevice *d = AddPatchTestFixture(devices, name, start, 8, ftMovingHead);
  const std::pair<int, int> roles[] = {{CHANNEL_DIMMER, 1}, {CHANNEL_STROBE, 2},   {CHANNEL_PAN, 3},
                                       {CHANNEL_PANFINE, 4}, {CHANNEL_TILT, 5},    {CHANNEL_TILTFINE, 6},
                                       {CHANNEL_COLOR1, 7},  {CHANNEL_GOBO1, 8}};
  for (auto [type, channel] : roles) {
    d->SetChannelAvailable(type, true);
    d->ChannelType[static_cast<size_t>(type)] = channel;
  }
  return d;
}

// Opens the box's list and clicks the item where the operator clicks it.
void Choose(QComboBox &box, int index) {
  box.showPopup();
  QAbstractItemView *view = box.view();
  ASSERT_TRUE(view->isVisible());
  // A release right after the list opened is taken as the end of the opening click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  const QModelIndex at = box.model()->index(index, 0);
  view->scrollTo(at);
  const QPoint centre = view->visualRect(at).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_FALSE(view->isVisible());
}

// The channels of the buffer other than -1.
std::map<int, int> Written(const TProcessOutputExt &buffer) {
  std::map<int, int> set;
  for (int n = 1; n <= CHANNEL_COUNT_EXT_CONST; ++n)
    if (buffer.channels[static_cast<size_t>(n)] != -1)
      set[n] = buffer.channels[static_cast<size_t>(n)];
  return set;
}

class ShowSetUpExtrasTest : public ::testing::Test {
protected:
  void SetUp() override {
    pSetEnglish();
    pSetEnglish1();
    ChannelDefinitionDefaults();
    ResetChannelCatColors();
    devices = PatchTestDevices();
    head = AddMovingHead(*devices, QStringLiteral("Head1"), 1);
    pack = AddPatchTestFixture(*devices, QStringLiteral("Pack1"), 101, 6);
    panel = AddPatchTestFixture(*devices, QStringLiteral("Panel1"), 1025, 3, ftLEDPanel);
    panel->LedFrameStartChannel = 1;
    panel->SetLedFrameCols(1);
    panel->SetLedFrameRows(1);
    panel->LedFrameColorMode = 2;
    frames.SyncronizeWithDevices(*devices);
    test = std::make_unique<TProcessOutputExt>();
    test->ResetChannelsFull();
    options.Devices = devices.get();
    options.ProcessOutputTest = test.get();
    options.TestFixtures = &flag;
    wpTestFixturesLEDFrame = nullptr;
  }
  void TearDown() override {
    window.reset();
    wpTestFixturesLEDFrame = nullptr;
    ChannelDefinitionDefaults();
    ResetChannelCatColors();
  }
  void load() {
    window = std::make_unique<TfrmShowSetUp>();
    window->resize(1200, 700);
    window->Load(options);
    window->UpdateSelectionState();
  }
  void select(const QStringList &names) { SelectPatchRows(*window, names); }
  // Shows the window and clicks the test box where the operator clicks it.
  void clickTestBox() {
    window->show();
    ASSERT_TRUE(window->ckTestFixtures->isEnabled());
    QTest::mouseClick(window->ckTestFixtures, Qt::LeftButton, {}, QPoint(8, window->ckTestFixtures->height() / 2));
  }

  std::unique_ptr<TDevices> devices;
  TDevice *head = nullptr, *pack = nullptr, *panel = nullptr;
  TLedFrames frames{20, 20};
  std::unique_ptr<TProcessOutputExt> test;
  std::atomic<bool> flag{false};
  TShowSetUpOptions options;
  std::unique_ptr<TfrmShowSetUp> window;
  TScopedMessageCapture messages;
};

} // namespace

// What each kind of fixture gets; every channel not named stays unset (its default goes out).
TEST_F(ShowSetUpExtrasTest, TestValuesByFixtureKind) {
  struct Case {
    const char *what;
    std::function<TDevice *(TDevices &)> make;
    std::map<int, int> expected;
  };
  const Case cases[] = {
      {"moving head: pan and tilt centred, dimmer and strobe open",
       [](TDevices &) { return nullptr; },
       {{1, 255}, {2, 255}, {3, 127}, {4, 127}, {5, 127}, {6, 127}}},
      {"six-channel dimmer pack: every channel at 128",
       [](TDevices &) { return nullptr; },
       {{101, 128}, {102, 128}, {103, 128}, {104, 128}, {105, 128}, {106, 128}}},
      {"RGB LED with a dimmer and colour mixing: all open",
       [](TDevices &list) {
         TDevice *d = AddPatchTestFixture(list, QStringLiteral("Rgb1"), 201, 4, ftLEDRGBRound);
         d->SetDimmerAvailable(true);
         d->SetDimmerChannel(1);
         d->SetChannelAvailable(CHANNEL_CYANRED, true);
         d->SetCChannel(2);
         d->SetMChannel(3);
         d->SetYChannel(4);
         return d;
       },
       {{201, 255}, {202, 255}, {203, 255}, {204, 255}}},
      {"moving panel: dimmer at 200, its pixels at 63",
       [](TDevices &list) {
         TDevice *d = AddPatchTestFixture(list, QStringLiteral("MPanel1"), 301, 5, ftMovingPanel);
         d->SetDimmerAvailable(true);
         d->SetDimmerChannel(1);
         d->LedFrameStartChannel = 3;
         return d;
       },
       {{301, 200}, {303, 63}, {304, 63}, {305, 63}}},
      {"a scan: its dimmer channels at 127",
       [](TDevices &list) {
         TDevice *d = AddPatchTestFixture(list, QStringLiteral("Scan1"), 401, 3, ftScan);
         d->DimmerChannels.Add(2);
         return d;
       },
       {{402, 127}}},
      {"a fog machine: every channel at 128, over the 127 of its dimmer channel",
       [](TDevices &list) {
         TDevice *d = AddPatchTestFixture(list, QStringLiteral("Fog1"), 451, 2, ftFog);
         d->DimmerChannels.Add(2);
         return d;
       },
       {{451, 128}, {452, 128}}},
      {"patched past the end of the space: only the channels up to 24,576",
       [](TDevices &list) { return AddPatchTestFixture(list, QStringLiteral("Last1"), 24574, 6); },
       {{24574, 128}, {24575, 128}, {24576, 128}}},
  };
  int k = 0;
  for (const Case &c : cases) {
    test->ResetChannelsFull();
    TDevice *d = c.make(*devices);
    if (!d)
      d = k == 0 ? head : pack;
    EXPECT_TRUE(HighlightDevice(*test, d)) << c.what;
    EXPECT_EQ(Written(*test), c.expected) << c.what;
    ++k;
  }
  // Nothing for the LED generator or no fixture.
  test->ResetChannelsFull();
  EXPECT_FALSE(HighlightDevice(*test, devices->Get(0)));
  EXPECT_FALSE(HighlightDevice(*test, nullptr));
  EXPECT_TRUE(Written(*test).empty());
}

// The test as the operator runs it: the box, the selection, the tab and the window's close.
TEST_F(ShowSetUpExtrasTest, TestFollowsBoxSelectionTabAndClose) {
  load();
  select({"Head1"});
  EXPECT_FALSE(flag.load()); // nothing before the box is checked
  clickTestBox();
  EXPECT_TRUE(window->ckTestFixtures->isChecked());
  EXPECT_TRUE(window->lst->selectedItems().isEmpty()); // the box clears the selection

  // With no row selected nothing is lit; a running test stays on the (empty) test buffer.
  EXPECT_FALSE(flag.load());
  select({"Head1"});
  EXPECT_TRUE(flag.load());
  EXPECT_EQ(test->channels[3], 127);
  select({});
  EXPECT_TRUE(flag.load());
  EXPECT_TRUE(Written(*test).empty());

  // The LED panel's frame lights once the panel is selected, together with other fixtures, and
  // stays lit while testing goes on, also once another fixture is selected alone.
  ASSERT_NE(panel->LedFrame, nullptr);
  select({"Panel1"});
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), panel->LedFrame);
  select({"Panel1", "Pack1"});
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), panel->LedFrame);
  EXPECT_EQ(test->channels[101], 128);
  select({"Pack1"});
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), panel->LedFrame);
  EXPECT_EQ(test->channels[101], 128);

  // Another tab ends the test; back on the Fixtures tab with the box checked it runs again.
  window->pcMain->setCurrentWidget(window->tsChannelDef);
  EXPECT_FALSE(flag.load());
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
  window->pcMain->setCurrentWidget(window->tsFixtures);
  EXPECT_TRUE(flag.load());

  // Closing hands the output back to the show, however the window closes.
  select({"Panel1"});
  window->reject();
  EXPECT_FALSE(flag.load());
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
  EXPECT_FALSE(window->ckTestFixtures->isChecked());

  // A window that goes without closing (destroyed while testing) does the same.
  load();
  clickTestBox();
  select({"Panel1"});
  ASSERT_TRUE(flag.load());
  window.reset();
  EXPECT_FALSE(flag.load());
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
}

TEST_F(ShowSetUpExtrasTest, NoTestBufferLeavesTheBoxDisabled) {
  options.ProcessOutputTest = nullptr;
  load();
  EXPECT_FALSE(window->ckTestFixtures->isEnabled());
}

// The grid lists every category's coarse types in their order, clicks toggle the flag of the
// column under the pointer, and the fine types take the coarse flags when the window closes.
TEST_F(ShowSetUpExtrasTest, ChannelTypeGridRowsClicksAndDefault) {
  load();
  window->show();
  window->pcMain->setCurrentWidget(window->tsChannelDef);
  QCoreApplication::processEvents();
  TsListView &grid = *window->lvChannels;
  const int catOrder[] = {ccDimmer, ccColor, ccPT, ccGobo, ccBeamFX, ccControl, ccUnlisted};
  std::vector<int> types;
  std::pair<int, int> last{-1, 0};
  for (int i = 0; i < grid.topLevelItemCount(); ++i) {
    const int t = grid.topLevelItem(i)->data(0, Qt::UserRole).toInt();
    types.push_back(t);
    const TChannelDefinition &d = GlobalChannelDefinition[static_cast<size_t>(t)];
    EXPECT_EQ(IsFineFrom(t), -1) << "fine type listed: " << t;
    EXPECT_NE(d.Cat, ccMacros) << t;
    const int cat = int(std::find(std::begin(catOrder), std::end(catOrder), d.Cat) - std::begin(catOrder));
    const std::pair<int, int> at{cat, d.Sequence};
    EXPECT_LT(last, at) << "out of order at row " << i;
    last = at;
    EXPECT_EQ(grid.topLevelItem(i)->text(0), GetChannelParameterDescription(t, wpLanguage));
  }
  const auto has = [&](int t) { return std::find(types.begin(), types.end(), t) != types.end(); };
  EXPECT_TRUE(has(CHANNEL_PAN));
  EXPECT_FALSE(has(CHANNEL_PANFINE));
  EXPECT_TRUE(has(CHANNEL_LEDPANEL)); // the unlisted category comes last
  EXPECT_EQ(types.front(), CategoryChannelTypes(ccDimmer).front());
  EXPECT_EQ(types.back(), CategoryChannelTypes(ccUnlisted).back());

  const auto rowOf = [&](int type) {
    for (int i = 0; i < grid.topLevelItemCount(); ++i)
      if (grid.topLevelItem(i)->data(0, Qt::UserRole).toInt() == type)
        return grid.topLevelItem(i);
    return static_cast<QTreeWidgetItem *>(nullptr);
  };
  // Clicks where the operator clicks: the cell of the row and column.
  const auto click = [&](int type, int column) {
    QTreeWidgetItem *item = rowOf(type);
    ASSERT_NE(item, nullptr);
    grid.scrollTo(grid.model()->index(grid.indexOfTopLevelItem(item), column));
    const QRect r = grid.visualItemRect(item);
    const int x = grid.header()->sectionViewportPosition(column) + grid.columnWidth(column) / 2;
    int pressed = -1;
    const auto seen = QObject::connect(&grid, &QTreeWidget::itemPressed, [&](QTreeWidgetItem *, int c) { pressed = c; });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    QObject::disconnect(seen);
    EXPECT_EQ(pressed, column) << "x " << x << " row " << r.y() << " viewport " << grid.viewport()->width();
  };
  QTreeWidgetItem *pan = rowOf(CHANNEL_PAN);
  ASSERT_NE(pan, nullptr);
  const auto panPriority = GlobalChannelFadePriority.Priority[CHANNEL_PAN];
  const QString before = pan->text(2);
  EXPECT_EQ(before, panPriority == cpLTP ? lLTP : lHTP);
  click(CHANNEL_PAN, 2);
  EXPECT_NE(GlobalChannelFadePriority.Priority[CHANNEL_PAN], panPriority);
  EXPECT_NE(pan->text(2), before);
  EXPECT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_PANFINE], panPriority); // not before the close
  // The name column does nothing; each other column toggles its own flag.
  const bool fade = GlobalChannelFadePriority.Fade[CHANNEL_DIMMER];
  const bool blackout = GlobalChannelFadePriority.Blackout[CHANNEL_DIMMER];
  const bool master = GlobalChannelDefinition[CHANNEL_DIMMER].MasterDimmer;
  click(CHANNEL_DIMMER, 0);
  click(CHANNEL_DIMMER, 1);
  click(CHANNEL_DIMMER, 3);
  click(CHANNEL_DIMMER, 4);
  EXPECT_NE(GlobalChannelFadePriority.Fade[CHANNEL_DIMMER], fade);
  EXPECT_NE(GlobalChannelFadePriority.Blackout[CHANNEL_DIMMER], blackout);
  EXPECT_NE(GlobalChannelDefinition[CHANNEL_DIMMER].MasterDimmer, master);
  EXPECT_EQ(rowOf(CHANNEL_DIMMER)->text(4), master ? QString() : lYes);

  // "Default" puts every flag back, the master-dimmer column too.
  QTest::mouseClick(window->btDefault, Qt::LeftButton);
  EXPECT_EQ(GlobalChannelFadePriority.Fade[CHANNEL_DIMMER], fade);
  EXPECT_EQ(GlobalChannelFadePriority.Blackout[CHANNEL_DIMMER], blackout);
  EXPECT_EQ(GlobalChannelDefinition[CHANNEL_DIMMER].MasterDimmer, master);
  EXPECT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_PAN], panPriority);
  EXPECT_EQ(pan->text(2), before);

  // The fine pan follows the pan when the window closes.
  click(CHANNEL_PAN, 2);
  window->Finish();
  EXPECT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_PANFINE], GlobalChannelFadePriority.Priority[CHANNEL_PAN]);
  EXPECT_NE(GlobalChannelFadePriority.Priority[CHANNEL_PANFINE], panPriority);
}

// Rows on a category colour: black text from a luminance of 128 up, white below; no colour keeps
// the list's own text colour.
TEST_F(ShowSetUpExtrasTest, GridTextColourByLuminance) {
  struct Case {
    TColor colour;
    QColor text;
  };
  const Case cases[] = {
      {0x8E8E8E, Qt::black}, // grey 142: 0.9 x 142 = 127.8, rounded 128
      {0x8D8D8D, Qt::white}, // grey 141: 126.9, rounded 127
      {0x00FFFF, Qt::black}, // yellow
      {0xFF0000, Qt::white}, // blue
  };
  for (const Case &c : cases) {
    GlobalChannelCatColors[ccPT] = c.colour;
    load();
    QTreeWidgetItem *pan = nullptr;
    for (int i = 0; i < window->lvChannels->topLevelItemCount() && !pan; ++i)
      if (window->lvChannels->topLevelItem(i)->data(0, Qt::UserRole).toInt() == CHANNEL_PAN)
        pan = window->lvChannels->topLevelItem(i);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->foreground(2).color(), c.text) << std::hex << c.colour;
    EXPECT_EQ(pan->background(0).color(), ColorToQColor(c.colour)) << std::hex << c.colour;
  }
  GlobalChannelCatColors[ccPT] = 0;
  load();
  for (int i = 0; i < window->lvChannels->topLevelItemCount(); ++i) {
    QTreeWidgetItem *r = window->lvChannels->topLevelItem(i);
    if (r->data(0, Qt::UserRole).toInt() == CHANNEL_PAN) {
      EXPECT_EQ(r->foreground(0).color(), window->lvChannels->palette().text().color());
    }
  }
}

// The Extras boxes write their settings at once and stand as left when the window closes.
TEST_F(ShowSetUpExtrasTest, ExtrasBoxesWriteTheirSettings) {
  wpShowMasterDimmer = false;
  wpAutoDefaultChannelValues = false;
  wpPTCorrActive = false;
  int corrections = 0;
  load();
  int installed = 0;
  window->FOnRefreshPTCorr = [&]() -> std::function<void()> {
    ++corrections;
    return [&] { ++installed; };
  };
  window->show();
  window->pcMain->setCurrentWidget(window->tsChannelDef);
  const auto click = [](TsCheckBox *box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  };
  click(window->ckShowMasterDimmer);
  EXPECT_TRUE(wpShowMasterDimmer);
  click(window->ckDefaultChannelValuesAuto);
  EXPECT_TRUE(wpAutoDefaultChannelValues);
  const int before = corrections;
  click(window->ckPTcorrEnabled);
  EXPECT_TRUE(wpPTCorrActive);
  EXPECT_GT(corrections, before);
  EXPECT_EQ(installed, corrections) << "what was built is installed";
  click(window->ckShowMasterDimmer);
  EXPECT_FALSE(wpShowMasterDimmer);
  window->Finish();
  EXPECT_TRUE(wpAutoDefaultChannelValues);
  EXPECT_TRUE(wpPTCorrActive);
  wpAutoDefaultChannelValues = false;
  wpPTCorrActive = false;
  // Without the wizards and their positions there is nothing to edit positions of.
  EXPECT_FALSE(window->btMovingPosition->isEnabled());
}

// "Clear SHOW" warns with the window's caption; only OK clears.
TEST_F(ShowSetUpExtrasTest, ClearShowAsksFirst) {
  load();
  EXPECT_FALSE(window->btCleanShow->isEnabled()); // without the main window's clearing
  int cleared = 0;
  window = std::make_unique<TfrmShowSetUp>();
  window->FOnCleanShow = [&] { ++cleared; };
  window->Load(options);
  window->show();
  ASSERT_TRUE(window->btCleanShow->isEnabled());
  for (const QString &answer : {lCancel, lOk}) {
    QString prompt, title;
    whenShown<TfrmMessageDialog>([&](TfrmMessageDialog *d) {
      prompt = d->lbPromptText->text();
      title = d->windowTitle();
      ClickMessageButton(*d, answer);
    });
    QTest::mouseClick(window->btCleanShow, Qt::LeftButton);
    EXPECT_EQ(title, window->windowTitle());
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("All scenes, subscenes, programs, PADs, extra functions, cues will be "
                                                 "deleted, are you sure?\n")))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("Caution: this cannot be undone."))) << prompt.toStdString();
    EXPECT_EQ(cleared, answer == lOk ? 1 : 0) << answer.toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// Wizard groups and pairs

namespace {

class GroupsTest : public ::testing::Test {
protected:
  void SetUp() override {
    pSetEnglish();
    pSetEnglish1();
    devices = PatchTestDevices();
  }
  TDevice *fixture(const QString &name, int group = -1, bool panTilt = false) {
    TDevice *d = AddPatchTestFixture(*devices, name, 1 + 16 * devices->Count(), 2);
    d->WizardGroup = group;
    if (panTilt) {
      d->SetPanAvailable(true);
      d->SetPanChannel(1);
      d->SetTiltAvailable(true);
      d->SetTiltChannel(2);
    }
    return d;
  }
  TAutoGroupHooks hooks(bool answer = false) {
    TAutoGroupHooks h;
    h.SetDisplayName = [this](int g, const QString &name) { names[g] = name; };
    h.Ask = [this, answer](const QString &q) {
      questions << q;
      return answer;
    };
    return h;
  }
  QString groups() const {
    QStringList list;
    for (int i = 1; i < devices->Count(); ++i)
      list << QStringLiteral("%1:%2").arg(devices->Get(i)->DeviceName).arg(devices->Get(i)->WizardGroup);
    return list.join(u' ');
  }
  QString pairs() const {
    QStringList list;
    for (int i = 1; i < devices->Count(); ++i)
      list << devices->Get(i)->DeviceName + u'>' + devices->Get(i)->PairName;
    return list.join(u' ');
  }

  std::unique_ptr<TDevices> devices;
  std::map<int, QString> names;
  QStringList questions;
};

} // namespace

TEST_F(GroupsTest, AutomaticGroupsByNamePrefix) {
  for (const char *name : {"Spot1", "Spot2", "Wash_1", "Wash_2"})
    fixture(QString::fromLatin1(name));
  EXPECT_TRUE(AutoWizardGroups(*devices, hooks()));
  EXPECT_EQ(groups(), "Spot1:0 Spot2:0 Wash_1:1 Wash_2:1");
  EXPECT_EQ(names, (std::map<int, QString>{{0, "Spot"}, {1, "Wash"}}));
  EXPECT_EQ(devices->Get(0)->WizardGroup, -1); // never the LED generator
  EXPECT_TRUE(questions.isEmpty());

  // A later fixture joins its prefix's group whatever the letter case.
  fixture(QStringLiteral("spot3"));
  names.clear();
  EXPECT_TRUE(AutoWizardGroups(*devices, hooks()));
  EXPECT_EQ(groups(), "Spot1:0 Spot2:0 Wash_1:1 Wash_2:1 spot3:0");
  EXPECT_TRUE(names.empty());

  // Every fixture grouped: the question; No leaves everything.
  EXPECT_FALSE(AutoWizardGroups(*devices, hooks(false)));
  ASSERT_EQ(questions, QStringList{lAutoWizardGroupsRemoveAllGroups});
  EXPECT_EQ(groups(), "Spot1:0 Spot2:0 Wash_1:1 Wash_2:1 spot3:0");
  EXPECT_TRUE(names.empty());
  // Yes clears every group and its name and groups anew.
  devices->Get(4)->WizardGroup = 7;
  EXPECT_TRUE(AutoWizardGroups(*devices, hooks(true)));
  EXPECT_EQ(groups(), "Spot1:0 Spot2:0 Wash_1:1 Wash_2:1 spot3:0");
  EXPECT_EQ(names.size(), size_t(WIZARD_GROUP_COUNT));
  EXPECT_EQ(names[0], "Spot");
  EXPECT_EQ(names[7], "");
}

// Names without letters: digits only keep the whole name as prefix; underscores only give an
// empty prefix that still holds its own group. Past 20 prefixes fixtures stay ungrouped.
TEST_F(GroupsTest, PrefixesOfOddNamesAndTheTwentyGroupLimit) {
  const std::pair<const char *, const char *> prefixes[] = {
      {"Spot12", "Spot"}, {"Wash_1", "Wash"}, {" Par 3 ", "Par "}, {"123", "123"}, {"___", ""}, {"_7_", "7"}};
  for (auto [name, prefix] : prefixes)
    EXPECT_EQ(WizardGroupPrefix(QString::fromLatin1(name)), QString::fromLatin1(prefix)) << name;

  fixture(QStringLiteral("___"));
  fixture(QStringLiteral("Spot1"));
  fixture(QStringLiteral("__"));
  fixture(QStringLiteral("123"));
  fixture(QStringLiteral("124"));
  EXPECT_TRUE(AutoWizardGroups(*devices, hooks()));
  EXPECT_EQ(groups(), "___:0 Spot1:1 __:0 123:2 124:3");

  devices = PatchTestDevices();
  for (int i = 0; i < 22; ++i)
    fixture(QStringLiteral("Kind%1_%2").arg(QChar(u'A' + i)).arg(1));
  EXPECT_TRUE(AutoWizardGroups(*devices, hooks()));
  EXPECT_EQ(devices->Get(20)->WizardGroup, 19);
  EXPECT_EQ(devices->Get(21)->WizardGroup, -1);
  EXPECT_EQ(devices->Get(22)->WizardGroup, -1);
}

TEST_F(GroupsTest, AutomaticPairsFromBothEnds) {
  for (int i = 1; i <= 5; ++i)
    fixture(QStringLiteral("H%1").arg(i), 2, true);
  TDevice *lone = fixture(QStringLiteral("Lone"), 4, true);
  TDevice *other = fixture(QStringLiteral("Other"), -1, true);
  lone->PairName = QStringLiteral("Other");
  other->PairName = QStringLiteral("Lone");
  fixture(QStringLiteral("Dim"), 2); // no pan or tilt: never paired
  devices->Get(3)->PairName = QStringLiteral("Other"); // an old pairing inside the group goes
  AutoPairs(*devices);
  EXPECT_EQ(pairs(), "H1>H5 H2>H4 H3> H4>H2 H5>H1 Lone>Other Other>Lone Dim>");
}

// Choosing a partner keeps pairs symmetric: A-B paired, then C with B leaves A (and C's old
// partner D) without a pair.
TEST_F(GroupsTest, RepairingLeavesFormerPartnersAlone) {
  TDevice *a = fixture(QStringLiteral("A"), -1, true);
  TDevice *b = fixture(QStringLiteral("B"), -1, true);
  TDevice *c = fixture(QStringLiteral("C"), -1, true);
  TDevice *d = fixture(QStringLiteral("D"), -1, true);
  SetPair(*devices, *a, b);
  SetPair(*devices, *c, d);
  EXPECT_EQ(pairs(), "A>B B>A C>D D>C");
  SetPair(*devices, *c, b);
  EXPECT_EQ(pairs(), "A> B>C C>B D>");
  SetPair(*devices, *b, nullptr);
  EXPECT_EQ(pairs(), "A> B> C> D>");
}

// The window's boxes, keys and buttons over the same rules.
TEST_F(GroupsTest, WindowBoxesKeysAndAutoButtons) {
  TProcessOutput buffer;
  TWizardRefs refs;
  refs.ProcessOutput = &buffer;
  refs.Devices = devices.get();
  TWizardController wizards(refs);
  TDevice *a = fixture(QStringLiteral("Mover1"), -1, true);
  TDevice *b = fixture(QStringLiteral("Mover2"), -1, true);
  fixture(QStringLiteral("Par1"));
  TDevice *gone = fixture(QStringLiteral("Mover3"), -1, true);
  gone->PairName = QStringLiteral("Missing");
  TShowSetUpOptions options;
  options.Devices = devices.get();
  options.WizardController = &wizards;
  options.GroupNames = &wizards;
  int paused = 0;
  options.RunPaused = [&](const std::function<void()> &change) {
    ++paused;
    change();
  };
  TfrmShowSetUp window;
  window.resize(1200, 700);
  window.Load(options);
  window.show();
  const auto select = [&](const QStringList &rows) { SelectPatchRows(window, rows); };

  // No selection: both boxes off. One mover: 21 groups, no item shown, and the other movers.
  select({});
  EXPECT_FALSE(window.cbGroup->isEnabled());
  EXPECT_FALSE(window.cbPair->isEnabled());
  select({"Mover1"});
  EXPECT_TRUE(window.cbGroup->isEnabled());
  EXPECT_EQ(window.cbGroup->count(), 21);
  EXPECT_EQ(window.cbGroup->itemText(0), lWizardNoGroup);
  EXPECT_EQ(window.cbGroup->currentIndex(), -1);
  QStringList partners;
  for (int i = 0; i < window.cbPair->count(); ++i)
    partners << window.cbPair->itemText(i);
  EXPECT_EQ(partners, (QStringList{lWizardNoPair, "Mover2", "Mover3"}));
  EXPECT_EQ(window.cbPair->currentText(), lWizardNoPair);
  // A pair name that names no fixture shows "No pair".
  select({"Mover3"});
  EXPECT_EQ(window.cbPair->currentText(), lWizardNoPair);
  // A fixture without pan or tilt has no pair box.
  select({"Par1"});
  EXPECT_FALSE(window.cbPair->isEnabled());

  // Pressing 0 on three rows puts them in group 10; Space takes them out again.
  select({"Mover1", "Mover2", "Par1"});
  const int before = paused;
  QTest::keyClick(window.lst, Qt::Key_0);
  EXPECT_EQ(a->WizardGroup, 9);
  EXPECT_EQ(b->WizardGroup, 9);
  EXPECT_EQ(devices->GetDevice("Par1")->WizardGroup, 9);
  EXPECT_GT(paused, before); // the wizards rebuilt inside the pause
  EXPECT_EQ(PatchRow(window, "Par1")->text(5), wizards.GetDisplayName(9));
  EXPECT_EQ(window.cbGroup->currentIndex(), 10);
  QTest::keyClick(window.lst, Qt::Key_Space);
  EXPECT_EQ(a->WizardGroup, -1);
  EXPECT_EQ(window.cbGroup->currentIndex(), 0);
  QTest::keyClick(window.lst, Qt::Key_3);
  EXPECT_EQ(b->WizardGroup, 2);

  // The group box on a selection.
  select({"Mover1", "Mover2"});
  Choose(*window.cbGroup, 5);
  EXPECT_EQ(a->WizardGroup, 4);
  EXPECT_EQ(b->WizardGroup, 4);

  // The pair box of the focused row; the wizards take the pair inside the pause.
  select({"Mover1"});
  const int beforePair = paused;
  Choose(*window.cbPair, window.cbPair->findText("Mover2"));
  EXPECT_GT(paused, beforePair);
  EXPECT_EQ(a->PairName, "Mover2");
  EXPECT_EQ(b->PairName, "Mover1");
  EXPECT_EQ(PatchRow(window, "Mover2")->text(6), "Mover1");

  select({"Mover3"});
  QTest::keyClick(window.lst, Qt::Key_7);
  EXPECT_EQ(gone->WizardGroup, 6);

  // "Auto" for groups with every fixture grouped: the question, and No changes nothing.
  TScopedMessageCapture no(false);
  QTest::mouseClick(window.btGroupAuto, Qt::LeftButton);
  EXPECT_EQ(no.questions, QStringList{lAutoWizardGroupsRemoveAllGroups});
  EXPECT_EQ(a->WizardGroup, 4);
  // Yes: new groups named after the prefixes, shown in the list.
  TScopedMessageCapture yes(true);
  QTest::mouseClick(window.btGroupAuto, Qt::LeftButton);
  EXPECT_EQ(a->WizardGroup, 0);
  EXPECT_EQ(devices->GetDevice("Par1")->WizardGroup, 1);
  EXPECT_EQ(wizards.GetDisplayName(0), "1 - Mover");
  EXPECT_EQ(PatchRow(window, "Mover1")->text(5), "1 - Mover");
  // "Auto" for pairs: the three movers of group 1 from both ends.
  QTest::mouseClick(window.btPairAuto, Qt::LeftButton);
  EXPECT_EQ(a->PairName, "Mover3");
  EXPECT_EQ(gone->PairName, "Mover1");
  EXPECT_EQ(b->PairName, "");
  window.Finish();
}
