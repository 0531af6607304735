// Desk-level cases of the show's default channel levels and channel limits: a moving head that
// nothing moves points at the middle on the wire in a new show, follows its fixture when the
// patch window moves it, takes the saved "* All center" position when the show asks for it, and
// a limit set in the min/max editor reaches the wire and the saved show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTabBar>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "setup/frMinMax.h"
#include "setup/frShowSetUp.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sButton.h"
#include "ui/sSpinEdit.h"

namespace {

// A moving head of six channels: dimmer, pan, fine pan, tilt, fine tilt, colour.
const char *const DESK_DEFAULTS_HEAD_ROLES =
    "ChannelCount=\"6\" FixtureType=\"3\" DimmerAvailable=\"True\" DimmerChannel=\"1\" PanAvailable=\"True\" "
    "PanChannel=\"2\" FinePanAvailable=\"True\" FinePanChannel=\"3\" TiltAvailable=\"True\" TiltChannel=\"4\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"5\" ColorIAvailable=\"True\" ColorIChannel=\"6\"";

QByteArray deskDefaultsHeadFile() {
  return QByteArrayLiteral("<?xml version=\"1.0\"?>\n<devices>\n  <device name=\"Head\" manufacturer=\"Maker\" "
                           "model=\"Head\" StartChannel=\"1\" ") +
         QByteArray(DESK_DEFAULTS_HEAD_ROLES) + QByteArrayLiteral("/>\n</devices>\n");
}

class TDeskDefaultsImport : public IFixtureImportDialog {
public:
  explicit TDeskDefaultsImport(TFixtureImportChoice choice) : FChoice(std::move(choice)) {}
  bool Import(TFixtureImportChoice &choice) override {
    choice = FChoice;
    return true;
  }

private:
  TFixtureImportChoice FChoice;
};

// "SHow" on the tool bar, with the patch window's work done by `act` while it is open; the case
// fails when the window never showed.
void deskDefaultsInPatchWindow(TDeskHarness &desk, std::function<void(TfrmShowSetUp *)> act) {
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    shown = true;
    act(window);
    if (window->isVisible())
      ClickPatchButton(window->btOk);
  });
  ClickPatchButton(desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow")));
  EXPECT_TRUE(shown);
}

} // namespace

// A new show (the automatic default table on, as a new show has it) with one moving head patched
// and no scene values: pan, fine pan, tilt and fine tilt go out at 127, the others at 0. Moved
// by the patch window, the head's new channels carry the middle and the old ones are dark.
TEST(DeskDefaultChannelValues, NewShowsMovingHeadPointsToTheMiddleAndFollowsItsAddress) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(wpAutoDefaultChannelValues);
  const QString file = desk.Path(QStringLiteral("head.fixture"));
  WritePatchTestFile(file, deskDefaultsHeadFile());
  TFixtureImportChoice choice;
  choice.FileName = file;
  choice.Channel = 1;
  desk.Main().PatchSeams().ImportDialog = [choice](QWidget *) { return std::make_unique<TDeskDefaultsImport>(choice); };
  deskDefaultsInPatchWindow(desk, [](TfrmShowSetUp *window) { ClickPatchButton(window->btImportFixture); });
  ASSERT_EQ(desk.Main().Devices->Count(), 2);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 7), (std::vector<int>{0, 127, 127, 127, 127, 0, 0}));

  deskDefaultsInPatchWindow(desk, [](TfrmShowSetUp *window) {
    SelectPatchRows(*window, {QStringLiteral("NONAME1")});
    window->edChannel->setValue(101);
  });
  ASSERT_EQ(desk.Main().Devices->Get(1)->StartChannel, 101);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 7), (std::vector<int>(7, 0)));
  const std::vector<int> moved = desk.Channels(0, 106);
  EXPECT_EQ(std::vector<int>(moved.begin() + 100, moved.end()), (std::vector<int>{0, 127, 127, 127, 127, 0}));
}

// An opened show builds its default table once every section is read: the head stands at the
// middle, or at its "* All center" position when the show asks for it (40000 = 156 and 64; the
// tilt 16448 = 64 and 64); with the automatic table off the stored defaults stand.
TEST(DeskDefaultChannelValues, OpenedShowTakesTheCentrePositionWhenItAsksForIt) {
  struct TCase {
    const char *root;
    std::vector<int> head;  // channels 1..6
  } cases[] = {
      {"", {0, 156, 64, 64, 64, 0}},
      {"autodefaultchannelvaluesusewizardcenter=\"False\"", {0, 127, 127, 127, 127, 0}},
      {"autodefaultchannelvalues=\"False\"", {0, 0, 0, 0, 0, 30}},
  };
  TDeskHarness desk;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.root);
    desk.OpenShowXml(DeskShowXml(
        QStringLiteral("<devices><device name=\"Head\" StartChannel=\"1\" %1/></devices>"
                       "<defaultchannelvalues><values><item deviceName=\"Head\" paramId=\"%2\" active=\"1\" "
                       "value=\"30\"/></values></defaultchannelvalues>"
                       "<wizardpositions><positions name=\"* All center\"><position fixtureName=\"Head\" "
                       "x=\"40000\" y=\"16448\"/></positions></wizardpositions>")
            .arg(QLatin1String(DESK_DEFAULTS_HEAD_ROLES))
            .arg(CHANNEL_COLOR1),
        QString::fromLatin1(c.root)));
    desk.Tick(2);
    EXPECT_EQ(desk.Channels(0, 6), c.head);
  }
}

// A limit typed in the min/max editor of the patch window's Extras tab scales the wire value at
// once, and stands in the saved show read back.
TEST(DeskDefaultChannelValues, MinMaxEditorLimitReachesTheWireAndTheSavedShow) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" manufacturer=\"Maker\" model=\"Dimmer\" StartChannel=\"10\" "
      "ChannelCount=\"1\" FixtureType=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"));
  desk.SetLevel(10, 255);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 10), 255);
  bool edited = false;
  deskDefaultsInPatchWindow(desk, [&](TfrmShowSetUp *window) {
    QTabBar *tabs = window->pcMain->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcMain->indexOf(window->tsChannelDef)).center());
    ASSERT_EQ(window->pcMain->currentWidget(), window->tsChannelDef);
    whenShown<TfrmMinMax>([&](TfrmMinMax *editor) {
      const auto found = editor->lstFixtures->findItems(QStringLiteral("Dim_1"), Qt::MatchExactly);
      if (found.size() == 1) {
        QTest::mouseClick(editor->lstFixtures->viewport(), Qt::LeftButton, {},
                          editor->lstFixtures->visualItemRect(found.front()).center());
        QTreeWidgetItem *row = editor->lstMinmax->topLevelItem(0);
        QTest::mouseClick(editor->lstMinmax->viewport(), Qt::LeftButton, {},
                          editor->lstMinmax->visualItemRect(row).center());
        editor->edMax->setFocus();
        editor->edMax->selectAll();
        QTest::keyClicks(editor->edMax, QStringLiteral("100"));
        desk.Tick();
        edited = desk.Channel(0, 10) == 100;
      }
      ClickPatchButton(editor->btOk);
    });
    ClickPatchButton(window->btMinMax);
  });
  EXPECT_TRUE(edited);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 10), 100);
  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  desk.SetLevel(10, 255);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 10), 100);
}
