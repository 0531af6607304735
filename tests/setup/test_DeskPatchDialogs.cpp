// Desk-level cases of the patch editing dialogs in the real program: the one-fixture address
// dialog opened with Ctrl + right click on the fixture map, "Change DMX start channel" and
// "Copy properties..." of the patch window, each seen on the wire, and the group organiser of
// the group menu; the wizard group names and the category colours.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "model/classDevices.h"
#include "model/classDeviceGroups.h"
#include "setup/frFixtureUniverseChannel.h"
#include "setup/frListOrganizeGroups.h"
#include "setup/frShowSetUpGroupNames.h"
#include "setup/frShowSetUpParameterColors.h"
#include "model/ChannelDefinition.h"
#include "ui/frColorDialog.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "setup/frShowSetUp.h"
#include "setup/frShowSetUpCopyProperties.h"
#include "setup/frShowSetupChangeChannel.h"
#include "ui/sButton.h"
#include "ui/frInputDialog.h"
#include "ui/sCheckListBox.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"

namespace {

// Ctrl + right click on the fixture's cell of the map, where the operator sees it.
void ctrlRightClickFixture(TDeskHarness &desk, const QString &name) {
  // The click point is the centre of the fixture's cell, built from the same origin, cell size and
  // grid position the map's model holds: with a cell size of 20 and gridx 1 it lies 20 + 10 pixels
  // right of InitX. A fixture used here therefore needs a sensible gridx and gridy in the show.
  TDeviceSelector &selector = *desk.Main().DeviceSelector;
  const TDevice *d = desk.Main().Devices->GetDevice(name);
  ASSERT_NE(d, nullptr);
  const TDeviceSelectorModel &model = selector.Model();
  const int s = model.CellSize();
  const QPoint at(model.InitX() + d->gridx * s + s / 2, model.InitY() + d->gridy * s + s / 2);
  // A cell scrolled or laid out beyond the widget would make the click meaningless, so the point
  // is checked first and printed on failure. A failed ASSERT leaves this helper but not the test
  // that called it.
  ASSERT_TRUE(selector.rect().contains(at)) << at.x() << "," << at.y();
  QTest::mouseClick(&selector, Qt::RightButton, Qt::ControlModifier, at);
}

// "SHow" with the patch window's work done by act; OK closes it.
void inDeskPatchWindow(TDeskHarness &desk, std::function<void(TfrmShowSetUp *)> act) {
  // The handler is armed before the button is clicked, because the patch window is worked and
  // closed while that click is still running. Once the click returns, shown tells whether the
  // window came up; without it a window that never opened would skip act and its checks unnoticed.
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    shown = true;
    act(window);
    ClickPatchButton(window->btOk);
  });
  ClickPatchButton(desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow")));
  EXPECT_TRUE(shown);
}

// Appended after the devices node, this gives Dim_1 an upper limit of 100. A level of 255 on its
// dimmer channel must leave the desk as 100, which lets the tests see on the wire where Dim_1 is
// addressed.
const char *const DESK_DIALOGS_LIMIT =
    "<minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList><maxDeviceKeyValueList><values>"
    "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"100\"/></values></maxDeviceKeyValueList>"
    "</minmaxtable>";

} // namespace

// The fixture moves with its limit; a start past the end of the address space is refused with a
// message and the dialog stays open.
TEST(DeskPatchDialogs, CtrlRightClickOnTheMapReaddressesOneFixture) {
  // Dim_1 takes channels 1 to 16 and Dim_2 channel 40, so channel 20 is free at first. The sixteen
  // channels matter for the refused address below, and the grid positions for the clicks on the
  // map.
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"16\" "
                                  "FixtureType=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" gridx=\"1\" "
                                  "gridy=\"1\"/><device name=\"Dim_2\" StartChannel=\"40\" ChannelCount=\"1\" "
                                  "FixtureType=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" gridx=\"2\" "
                                  "gridy=\"1\"/></devices>") +
                   QLatin1String(DESK_DIALOGS_LIMIT));
  TfrmMain &main = desk.Main();
  main.DeviceSelector->ResetSelectionGrid();
  // Channels 1 and 20 both get full level. Before the move only channel 1 is held at 100; after it
  // the two readings must swap, which shows that the limit left the old address as well as
  // reaching the new one.
  desk.SetLevel(1, 255);
  desk.SetLevel(20, 255);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 100);
  ASSERT_EQ(desk.Channel(0, 20), 255);
  bool refusedStaysOpen = false;
  whenShown<TfrmFixtureUniverseChannel>([&](TfrmFixtureUniverseChannel *dialog) {
    // The dialog splits the address into a universe counted from 0 and a channel counted from 1,
    // so start channel 1 reads 0 and 1. The highest universe is 47, and 48 universes of 512
    // channels make 24576.
    EXPECT_EQ(dialog->edStartUniverse->value(), 0);
    EXPECT_EQ(dialog->edStartChannel->value(), 1);
    EXPECT_EQ(dialog->edStartUniverse->maximum(), 47);
    // Universe 47, channel 500 is address 47 * 512 + 500 = 24564. That start still lies inside
    // 24576, but the sixteenth channel would be 24579, so the fixture as a whole does not fit.
    dialog->edStartUniverse->setValue(47);
    dialog->edStartChannel->setValue(500);
    ClickPatchButton(dialog->btOk);
    // Read straight after the first OK, while the dialog is still in hand: it must be visible and
    // exactly one error must have been recorded. The flag starts false, so it also fails the test
    // if the dialog never opened.
    refusedStaysOpen = dialog->isVisible() && desk.Messages.errors.size() == 1;
    dialog->edStartUniverse->setValue(0);
    dialog->edStartChannel->setValue(20);
    ClickPatchButton(dialog->btOk);
  });
  ctrlRightClickFixture(desk, QStringLiteral("Dim_1"));
  EXPECT_TRUE(refusedStaysOpen);
  // The count is still one, so the second OK with address 20 added no message. It has to be an
  // ASSERT because the next line takes the first entry of the list.
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_TRUE(desk.Messages.errors.front().contains(QStringLiteral("24576"))) << desk.Messages.errors.front().toStdString();
  // Dim_1 is found at index 1, not 0, although it comes first in the show.
  EXPECT_EQ(main.Devices->Get(1)->StartChannel, 20);
  EXPECT_TRUE(main.ShowFile->Modified);
  desk.Tick(2);
  // Dim_1 now covers channels 20 to 35. Channel 1 belongs to no fixture and passes its 255
  // through, while the unchanged 255 on channel 20 is cut to 100.
  EXPECT_EQ(desk.Channel(0, 1), 255);
  EXPECT_EQ(desk.Channel(0, 20), 100);

  // With two fixtures selected the click asks nothing.
  main.DeviceSelector->SetSelectedAsCommaText(QStringLiteral("Dim_1,Dim_2"));
  // Makes sure both names were really taken into the selection; with one fixture selected the next
  // check would be testing the case above again.
  ASSERT_EQ(main.DeviceSelector->SelectedCount(), 2);
  EXPECT_FALSE(StepShowsWindow<TfrmFixtureUniverseChannel>([&] { ctrlRightClickFixture(desk, QStringLiteral("Dim_1")); }));
  // The address is read again because a click that opens no dialog must also leave the fixture
  // where the first part put it.
  EXPECT_EQ(main.Devices->Get(1)->StartChannel, 20);
}

// "Change DMX start channel" on two selected dimmers through the patch window: both move, the
// limit of the first follows it on the wire; "Copy properties..." makes the second a copy of a
// 2-channel type, keeping its address.
TEST(DeskPatchDialogs, PatchWindowChangesStartChannelsAndCopiesProperties) {
  TDeskHarness desk;
  // The three fixtures differ in what the copy must carry over or leave alone: Twin has model D2,
  // two channels and start 50, Dim_2 has model D1, one channel and start 2. The limit belongs to
  // Dim_1 alone.
  desk.OpenShowXml(QStringLiteral("<devices>"
                                  "<device name=\"Dim_1\" manufacturer=\"M\" model=\"D1\" StartChannel=\"1\" "
                                  "ChannelCount=\"1\" FixtureType=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
                                  "<device name=\"Dim_2\" manufacturer=\"M\" model=\"D1\" StartChannel=\"2\" "
                                  "ChannelCount=\"1\" FixtureType=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
                                  "<device name=\"Twin\" manufacturer=\"M\" model=\"D2\" StartChannel=\"50\" "
                                  "ChannelCount=\"2\" FixtureType=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"2\"/>"
                                  "</devices>") +
                   QLatin1String(DESK_DIALOGS_LIMIT));
  TfrmMain &main = desk.Main();
  QStringList preview;
  inDeskPatchWindow(desk, [&](TfrmShowSetUp *window) {
    // The selected rows decide what the window's buttons work on, so the selection comes before
    // each click and is changed to Twin between the two dialogs.
    SelectPatchRows(*window, {QStringLiteral("Dim_1"), QStringLiteral("Dim_2")});
    whenShown<TfrmShowSetupChangeChannel>([&](TfrmShowSetupChangeChannel *dialog) {
      // The list is read after the new start is entered and before OK, so it shows the planned
      // addresses. Dim_1 gets 100 and, being one channel wide, puts Dim_2 at 101.
      dialog->edChannel->setValue(100);
      for (int i = 0; i < dialog->lst->topLevelItemCount(); ++i)
        preview << dialog->lst->topLevelItem(i)->text(5);
      ClickPatchButton(dialog->btOk);
    });
    ClickPatchButton(window->btGroupChangeChannel);
    SelectPatchRows(*window, {QStringLiteral("Twin")});
    // Twin is the source here and the ticked entries are the targets. Every entry is set
    // explicitly, so the result does not depend on what the dialog ticks by itself.
    whenShown<TfrmShowSetUpCopyProperties>([&](TfrmShowSetUpCopyProperties *dialog) {
      for (int i = 0; i < dialog->lst->count(); ++i)
        dialog->lst->item(i)->setCheckState(dialog->lst->item(i)->text() == QStringLiteral("Dim_2") ? Qt::Checked
                                                                                                       : Qt::Unchecked);
      ClickPatchButton(dialog->btOK);
    });
    ClickPatchButton(window->btCopyProperties);
  });
  EXPECT_EQ(preview, (QStringList{"100", "101"}));
  // Looked up by name after the copy, which also shows that Dim_2 kept its own name and did not
  // become a second Twin.
  const TDevice *dim2 = main.Devices->GetDevice(QStringLiteral("Dim_2"));
  ASSERT_NE(dim2, nullptr);
  EXPECT_EQ(main.Devices->GetDevice(QStringLiteral("Dim_1"))->StartChannel, 100);
  // 101 comes from the first dialog; neither the old start 2 nor Twin's 50 may return with the
  // copied properties. Channel count and model, by contrast, must now be Twin's.
  EXPECT_EQ(dim2->StartChannel, 101);
  EXPECT_EQ(dim2->ChannelCount, 2);
  EXPECT_EQ(dim2->Model, QStringLiteral("D2"));
  desk.SetLevel(1, 255);
  desk.SetLevel(100, 255);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 255);
  // The two hundreds are different things: the first is the DMX channel Dim_1 moved to, the second
  // is the limit that cuts its 255.
  EXPECT_EQ(desk.Channel(0, 100), 100);
}

// "Organize group list..." of the group menu: a group renamed in the organiser keeps the
// references of the scenes' and the F-keys' wizards to it, in the running show and in the saved
// one, and the group list shows the new name.
TEST(DeskPatchDialogs, OrganisedGroupRenamedKeepsItsScenesAndFunctionKeys) {
  // The same wizard is placed in a scene and on the main window's function keys, so the show holds
  // two separate references to the group Front by its name.
  const QString wizardOnFront = QStringLiteral(
      "<extraFunction functionType=\"4\" name=\"Wash\"><extraFunctionWizard><wizards><wizard executeFor=\"2\" "
      "selected=\"Front\"/></wizards></extraFunctionWizard></extraFunction>");
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(
      QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" FixtureType=\"1\" "
                     "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"
                     "<devicegroups><group groupname=\"Front\" devices=\"Dim_1\"/>"
                     "<group groupname=\"Back\" devices=\"Dim_1\"/></devicegroups>"
                     "<states><state name=\"Look\" stageIndex=\"0\" stateIndex=\"1\"><extraFunctions columnCount=\"12\" "
                     "rowCount=\"1\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>") +
      wizardOnFront +
      QStringLiteral("</extraFunctions></state></states>"
                     "<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages>") +
      wizardOnFront + QStringLiteral("</extraFunctionsMainWindow>"));
  TfrmMain &main = desk.Main();
  // A save before the rename sets the baseline: each section must already write its reference
  // once. Otherwise a count taken after the rename could not tell a followed reference from one
  // lost on loading.
  ASSERT_TRUE(desk.Save());
  const QByteArray before = DeskReadFile(file);
  ASSERT_EQ(DeskSection(before, "states").count("selected=\"Front\""), 1) << before.toStdString();
  ASSERT_EQ(DeskSection(before, "extraFunctionsMainWindow").count("selected=\"Front\""), 1);

  QAction *organize = main.findChild<QAction *>(QStringLiteral("mnuOrganizeGroups"));
  ASSERT_NE(organize, nullptr);
  // The action is triggered directly and not picked from the menu, so whether the operator could
  // choose it is checked on its own.
  ASSERT_TRUE(organize->isEnabled());
  QStringList listed;
  whenShown<TfrmListOrganizeGroups>([&](TfrmListOrganizeGroups *dialog) {
    for (int i = 0; i < dialog->lst->count(); ++i)
      listed << dialog->lst->item(i)->text();
    // The first entry is Front, which the comparison of the listed names confirms afterwards. The
    // rectangle of an item is in viewport coordinates, so the click goes to the viewport and not
    // to the list.
    QListWidgetItem *front = dialog->lst->item(0);
    QTest::mouseClick(dialog->lst->viewport(), Qt::LeftButton, {}, dialog->lst->visualItemRect(front).center());
    whenShown<TfrmInputDialog>([](TfrmInputDialog *input) {
      // With the old text selected the typed keys replace it. The keys are sent one by one so that
      // the field's own handling of input takes part: the star typed last does not appear in the
      // resulting name.
      input->edValueText->setFocus();
      input->edValueText->selectAll();
      QTest::keyClicks(input->edValueText, QStringLiteral("Stage*"));
      ClickPatchButton(input->btOk);
    });
    ClickPatchButton(dialog->btEdit);
    ClickPatchButton(dialog->btOk);
  });
  organize->trigger();
  EXPECT_EQ(listed, (QStringList{"Front", "Back"}));
  EXPECT_EQ(main.DeviceGroup->Names(), (QStringList{"Stage", "Back"}));
  QStringList shown;
  // The list may show other entries than the show's two groups, so the new name is only looked for
  // among them.
  for (int i = 0; i < main.lstGroups->count(); ++i)
    shown << main.lstGroups->item(i)->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("Stage"))) << shown.join(',').toStdString();
  EXPECT_TRUE(main.ShowFile->Modified);
  ASSERT_TRUE(desk.Save());
  const QByteArray after = DeskReadFile(file);
  EXPECT_EQ(DeskSection(after, "states").count("selected=\"Stage\""), 1) << after.toStdString();
  EXPECT_EQ(DeskSection(after, "extraFunctionsMainWindow").count("selected=\"Stage\""), 1);
  // Searched in the whole file with its quotes, so this covers the group's own entry as well as
  // the references to it.
  EXPECT_FALSE(after.contains("\"Front\""));
}

// "Wizard group parameters" of the patch window names a group: the patch list, the main
// window's system group and the saved show carry the name; "Parameter colors" of the Extras tab
// repaints the channel-type grid with a chosen colour.
TEST(DeskPatchDialogs, PatchWindowNamesWizardGroupsAndColoursCategories) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" FixtureType=\"1\" "
      "DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"0\"/></devices>"));
  TfrmMain &main = desk.Main();
  QString groupCell;
  QColor dimmerRow;
  inDeskPatchWindow(desk, [&](TfrmShowSetUp *window) {
    whenShown<TfrmShowSetUpGroupNames>([](TfrmShowSetUpGroupNames *dialog) {
      dialog->edNames[0]->setFocus();
      dialog->edNames[0]->selectAll();
      QTest::keyClicks(dialog->edNames[0], QStringLiteral("Movers"));
      ClickPatchButton(dialog->btOk);
    });
    ClickPatchButton(window->btGroupNames);
    // The cell is read while the patch window is still open, so it shows that the list took the
    // new name without being reopened. If the row is missing the text stays empty and the check
    // below fails.
    if (QTreeWidgetItem *row = PatchRow(*window, QStringLiteral("Dim_1")))
      groupCell = row->text(5);
    // The colour button and the channel-type grid are on another page, which must be brought to
    // the front before they are used.
    window->pcMain->setCurrentWidget(window->tsChannelDef);
    // Three windows are nested here: the swatch opens the picker and the picker's OK returns to
    // the colours dialog. Each handler is armed before the click that needs it.
    whenShown<TfrmShowSetUpParameterColors>([](TfrmShowSetUpParameterColors *dialog) {
      whenShown<TfrmColorDialog>([](TfrmColorDialog *picker) {
        picker->FHexa->SetSelectedColor(QColor(10, 20, 30));
        ClickPatchButton(picker->btOk);
      });
      QFrame *swatch = dialog->shpColors[ccDimmer];
      QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
      ClickPatchButton(dialog->btOk);
    });
    ClickPatchButton(window->btParamColors);
    // The dimmer row is found by the channel type stored in its item data, not by its text.
    // Without a match the colour stays invalid and cannot equal the chosen one.
    for (int i = 0; i < window->lvChannels->topLevelItemCount(); ++i)
      if (window->lvChannels->topLevelItem(i)->data(0, Qt::UserRole).toInt() == CHANNEL_DIMMER)
        dimmerRow = window->lvChannels->topLevelItem(i)->background(0).color();
  });
  EXPECT_TRUE(groupCell.contains(QStringLiteral("Movers"))) << groupCell.toStdString();
  EXPECT_EQ(dimmerRow, QColor(10, 20, 30));
  // The fixture's WizardGroup 0, the first name field and group index 0 all mean the same group.
  // Its name in the main window starts with a star.
  EXPECT_TRUE(main.DeviceGroup->GetName(0).startsWith(u'*'));
  EXPECT_TRUE(main.DeviceGroup->GetName(0).contains(QStringLiteral("Movers"))) << main.DeviceGroup->GetName(0).toStdString();
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(DeskReadFile(file).contains("=\"Movers\""));
  // The category colours are not held by the desk of this test, so they are put back for the tests
  // that run after it in the same process.
  ResetChannelCatColors();
}
