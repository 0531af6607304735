// Desk-level cases of the free-form panels: the real main window offscreen with a show of panels
// opened, their menu items, presses reaching the wire, pages, kiosk and the saved file.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/DeskHarness.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/frMain.h"

namespace {

// Panel i: two pages of one slot ("Red" sets channel 5, "Blue" channel 6), an extra-function
// button on the slot, page buttons and a text kept as read.
QString PanelSection(int i, bool active, const QString &name) {
  // The first arg puts the number in the opening and closing tag alike, since it replaces each %1.
  // The second call fills %2 to %5 in a single pass, so a percent sign inside a name or function
  // text is not taken for another marker.
  return QStringLiteral(
             "<freeForm%1 freeFormName=\"%2\" freeFormActive=\"%3\" freeFormShowPagePanel=\"true\" "
             "freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" top=\"10\" left=\"20\" width=\"600\" "
             "height=\"400\" eWidth=\"580\" eHeight=\"360\"><controls>"
             "<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"One\" onlyOne=\"false\"/>"
             "<page name=\"Two\" onlyOne=\"false\"/></pages>%4%5</extraFunctions>"
             "<control left=\"10\" top=\"10\" width=\"50\" height=\"50\" tag=\"0\" MIDIFeedbackData=\"0\" "
             "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
             "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonEF\" extraFunctionIndex=\"0\" "
             "executePage0=\"false\"/>"
             "<control class=\"TFreeFormLabel\" left=\"0\" top=\"80\" width=\"90\" height=\"20\" caption=\"Hi\"/>"
             "<control left=\"70\" top=\"10\" width=\"50\" height=\"50\" tag=\"1\" MIDIFeedbackData=\"0\" "
             "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
             "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonPage\" image=\"\" imageOff=\"\" caption=\"Next\" "
             "color=\"255\" gotoPage=\"-2\"/>"
             "</controls></freeForm%1>")
      .arg(i)
      .arg(name, active ? QStringLiteral("true") : QStringLiteral("false"),
           DeskManualValuesFunction(QStringLiteral("Red"), 5, 77), DeskManualValuesFunction(QStringLiteral("Blue"), 6, 99));
}

// Three sections cover three states: panel 0 is active and stored as visible, panel 3 is active,
// unnamed and stored as hidden, and panel 5 is inactive with no visibility entry. Only two of them
// are active.
QString TwoPanelShow() {
  return DeskShowXml(PanelSection(0, true, QStringLiteral("Stage")) + PanelSection(3, true, QString()) +
                         PanelSection(5, false, QStringLiteral("Spare")),
                     QStringLiteral("windowfreeformvisible0=\"true\" windowfreeformvisible3=\"false\""));
}

// Menu numbers start at 1 while panel numbers start at 0, so panel 3 is reached with 4. A number
// without an item gives null, which the callers dereference unchecked.
QAction *deskMenuItem(TDeskHarness &desk, int number) {
  return desk.Main().findChild<QAction *>(QStringLiteral("mnuFreeForm%1").arg(number));
}

// Gives the first match in component order, or null when the panel holds none. The panel keeps
// ownership, so the pointer must not be used once its controls have been replaced.
TFreeFormButtonEF *functionButton(TfrmFreeForm &p) {
  for (QWidget *w : p.Components())
    if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w))
      return b;
  return nullptr;
}

}  // namespace

TEST(FreeFormDesk, ActivePanelsOpenFromTheirMenuItems) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoPanelShow());
  // Being active is not enough to open a panel: panel 3 is active too, but its stored flag is
  // false.
  EXPECT_TRUE(DeskFreeForm(desk, 0).isVisible());
  EXPECT_FALSE(DeskFreeForm(desk, 3).isVisible());
  EXPECT_FALSE(DeskFreeForm(desk, 5).isVisible());
  EXPECT_EQ(deskMenuItem(desk, 1)->text(), QStringLiteral("Stage"));
  EXPECT_TRUE(deskMenuItem(desk, 1)->isVisible());
  EXPECT_TRUE(deskMenuItem(desk, 4)->isVisible());
  // Panel 3 has an empty name, so its item falls back to a text that ends in the menu number, 4.
  EXPECT_TRUE(deskMenuItem(desk, 4)->text().endsWith(QLatin1String(" 4")));
  // Two ways to have no item: panel 5 is in the show but inactive, and panel 1, item 2, does not
  // appear in the show at all.
  EXPECT_FALSE(deskMenuItem(desk, 6)->isVisible());
  EXPECT_FALSE(deskMenuItem(desk, 2)->isVisible());
  // The same trigger works both ways: it opens the hidden panel 3 and closes the visible panel 0.
  deskMenuItem(desk, 4)->trigger();
  EXPECT_TRUE(DeskFreeForm(desk, 3).isVisible());
  deskMenuItem(desk, 1)->trigger();
  EXPECT_FALSE(DeskFreeForm(desk, 0).isVisible());
}

TEST(FreeFormDesk, APressPlaysOnTheWireAndReleaseAllTakesItOff) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoPanelShow());
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  TFreeFormButtonEF *button = functionButton(p);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Caption(), QStringLiteral("Red"));
  button->ClickBUtton();
  // The press is read from the wire only after ticks have run, and the release below is read the
  // same way.
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  p.btReleaseAll->click();
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
}

TEST(FreeFormDesk, AnInactivePanelSendsNothing) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoPanelShow());
  // The inactive panel still has its controls, so the zero read below comes from its being
  // inactive and not from a missing button. On panel 0 the same press puts channel 5 at 77.
  TFreeFormButtonEF *button = functionButton(DeskFreeForm(desk, 5));
  ASSERT_NE(button, nullptr);
  button->ClickBUtton();
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
}

TEST(FreeFormDesk, PagesSwitchWithTheirCaptions) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoPanelShow());
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  TFreeFormButtonEF *button = functionButton(p);
  ASSERT_NE(button, nullptr);
  p.btNext->click();
  // The label counts pages from 1, while GotoPage and ShownPage count from 0: the second page is
  // "2" here and GotoPage(1) below.
  EXPECT_EQ(p.lbPage->text(), QStringLiteral("2"));
  EXPECT_EQ(button->Caption(), QStringLiteral("Blue"));
  // One widget serves both pages. On the second page its slot holds "Blue", so the press sets
  // channel 6 and not channel 5.
  button->ClickBUtton();
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 6), 99);
  p.btPrior->click();
  EXPECT_EQ(button->Caption(), QStringLiteral("Red"));
  p.GotoPage(1);
  EXPECT_EQ(button->Caption(), QStringLiteral("Blue"));
  // Page index 1 is shown at this point, so ending at 0 shows that a position far outside the list
  // still changes the page.
  p.PageListMouseDown(10000);
  EXPECT_EQ(p.ShownPage(), 0);
}

TEST(FreeFormDesk, TheSavedShowKeepsThePanelsUnchanged) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoPanelShow(), QStringLiteral("panels.show"));
  ASSERT_TRUE(desk.Save());
  const QByteArray first = DeskReadFile(desk.Path(QStringLiteral("shows/panels.show")));
  ASSERT_FALSE(first.isEmpty());
  const QByteArray section = DeskSection(first, "freeForm0");
  EXPECT_TRUE(section.contains("class=\"TFreeFormLabel\" left=\"0\" top=\"80\" width=\"90\" height=\"20\" "
                               "caption=\"Hi\""))
      << section.constData();
  EXPECT_TRUE(section.contains("freeFormName=\"Stage\" freeFormActive=\"true\""));
  EXPECT_TRUE(first.contains("windowfreeformvisible0=\"true\""));
  // The saved file, not the XML built above, is opened for the second round. Comparing two saved
  // files tests that saving is stable without asking the writer to repeat the layout of the input.
  EXPECT_TRUE(desk.OpenShow(desk.Path(QStringLiteral("shows/panels.show"))));
  ASSERT_TRUE(desk.Save());
  const QByteArray second = DeskReadFile(desk.Path(QStringLiteral("shows/panels.show")));
  EXPECT_TRUE(second == first) << first.constData() << "\n----\n" << second.constData();
}

TEST(FreeFormDesk, KioskPanelAndNewShow) {
  TDeskHarness desk;
  // The kiosk attribute carries the number of the panel, counted from 0, and not a yes or no
  // value.
  desk.OpenShowXml(DeskShowXml(PanelSection(0, true, QStringLiteral("K")), QStringLiteral("freeFormKiosk=\"0\"")));
  EXPECT_TRUE(DeskFreeForm(desk, 0).Kiosk());
  ASSERT_TRUE(desk.NewShow());
  // The panel can still be reached after a new show: it is emptied and made inactive, and its menu
  // item goes with it.
  EXPECT_FALSE(DeskFreeForm(desk, 0).FreeFormActive());
  EXPECT_TRUE(DeskFreeForm(desk, 0).Components().empty());
  EXPECT_FALSE(deskMenuItem(desk, 1)->isVisible());
}

// A fader of a panel on a function that puts channel 12 at full: pressed where its thumb stands
// for 100, the wire carries 100. The show saved with the function running and opened again
// starts the panel released: the fader reads what the wire carries, not the stored level.
TEST(FreeFormDesk, AReopenedPanelsFaderReadsWhatTheWireCarries) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(
      DeskShowXml(
          QStringLiteral(
              "<freeForm0 freeFormName=\"Faders\" freeFormActive=\"true\" freeFormShowPagePanel=\"true\" "
              "freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" top=\"10\" left=\"20\" width=\"600\" "
              "height=\"400\" eWidth=\"580\" eHeight=\"360\"><controls>"
              "<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"One\" onlyOne=\"false\"/>"
              "</pages>%1</extraFunctions>"
              "<control left=\"80\" top=\"10\" width=\"45\" height=\"200\" tag=\"0\" MIDIFeedbackData=\"0\" "
              "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
              "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormFaderEF\" extraFunctionIndex=\"0\" "
              "executePage0=\"false\"/>"
              "</controls></freeForm0>")
              .arg(DeskManualValuesFunction(QStringLiteral("Twelve"), 12, 255)),
          QStringLiteral("windowfreeformvisible0=\"true\"")),
      QStringLiteral("fader.show"));
  // Looks the fader up again at each call, so that a pointer from before the show is reopened is
  // not used afterwards.
  const auto fader = [&desk]() -> TFreeFormFaderEF * {
    for (QWidget *w : DeskFreeForm(desk, 0).Components())
      if (auto *f = dynamic_cast<TFreeFormFaderEF *>(w))
        return f;
    return nullptr;
  };
  TFreeFormFaderEF *before = fader();
  ASSERT_NE(before, nullptr);
  // The search below walks down the height of the fader, which fits only a vertical one.
  ASSERT_EQ(before->Orientation(), trVertical);
  // Stops at the first pixel whose value equals the one for level 100. A y still at -1 means that
  // no pixel matched.
  int y = -1;
  for (int at = 0; at < before->height() && y < 0; ++at)
    if (before->Model().ValueAtPointer(at) == before->Model().ValueForLevel(100))
      y = at;
  ASSERT_GE(y, 0) << "no point of the fader stands for 100";
  QTest::mousePress(before, Qt::LeftButton, {}, QPoint(before->width() / 2, y));
  QTest::mouseRelease(before, Qt::LeftButton, {}, QPoint(before->width() / 2, y));
  ASSERT_EQ(before->GetLevel(), 100);
  desk.Tick(3);
  // The function holds 255 for channel 12, so a fader at 100 scales it to 255 * 100 / 255 = 100.
  ASSERT_EQ(desk.Channel(0, 12), 100);

  ASSERT_TRUE(desk.Save());
  // Without the stored running function, the zero after reopening would prove nothing, so its
  // presence in the file is checked first.
  EXPECT_TRUE(DeskSection(DeskReadFile(path), "freeForm0").contains("<inUse>"))
      << "the running function is stored with the panel";
  ASSERT_TRUE(desk.OpenShow(path));
  desk.Tick(3);
  TFreeFormFaderEF *after = fader();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(desk.Channel(0, 12), 0);
  // Compares the fader with the channel itself, so the two must agree whatever the reopened show
  // puts out.
  EXPECT_EQ(after->GetLevel(), desk.Channel(0, 12));
}
