// The fixture map's menu on the desk, prepared each time it opens.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "bindings/classActionPopupMenu.h"
#include "common/DeskHarness.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/classMinMax.h"

namespace {

// Opens the fixture menu and closes it again; returns the number of items after its fixed ones.
int openFixtureMenu(TfrmMain &m) {
  auto *popup = m.findChild<QMenu *>(QStringLiteral("pmDevices"));
  popup->popup(QPoint(10, 10));
  const int extra = int(popup->actions().size()) - 23;
  popup->close();
  return extra;
}

bool fixtureMenuItemEnabled(TfrmMain &m, const char *name) { return m.findChild<QAction *>(QLatin1String(name))->isEnabled(); }

}  // namespace

// The fixture menu prepared as it opens: binding items appended anew, items from the whole
// selection.
TEST(FixtureMenuDesk, IsPreparedFromTheWholeSelectionEachTimeItOpens) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices>"
      "<device name=\"Spot_1\" StartChannel=\"1\" ChannelCount=\"3\" PanAvailable=\"True\" PanChannel=\"1\" "
      "TiltAvailable=\"True\" TiltChannel=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"3\"/>"
      "<device name=\"Spot_2\" StartChannel=\"11\" ChannelCount=\"3\" PanAvailable=\"True\" PanChannel=\"1\" "
      "TiltAvailable=\"True\" TiltChannel=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"3\"/>"
      "</devices>"));
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.TextsLinks.Selector && m.FActionPopupMenu);
  const auto selectionCodes = [&m] {
    int n = 0;
    for (int i = 0; i < m.FActionPopupMenu->Count(); ++i)
      n += m.FActionPopupMenu->Item(i).ActionCode.startsWith(QStringLiteral("MS"));
    return n;
  };

  // Opened twice: the binding items of the five selection codes once.
  const int once = openFixtureMenu(m);
  EXPECT_GT(once, 0);
  EXPECT_EQ(openFixtureMenu(m), once);
  EXPECT_EQ(selectionCodes(), 5);

  struct TFixtureMenuCase {
    const char *what;
    QStringList selected;
    bool invertSecondPan;
    bool locateClearGroup, panEnabled, panTicked;
  };
  const TFixtureMenuCase cases[] = {
      {"nothing selected", {}, false, false, false, false},
      {"two fixtures, only the second inverted on pan", {"Spot_1", "Spot_2"}, true, true, true, true},
      {"two fixtures, none inverted", {"Spot_1", "Spot_2"}, false, true, true, false},
  };
  for (const TFixtureMenuCase &c : cases) {
    SCOPED_TRACE(c.what);
    m.TextsLinks.Selector->ClearSelection();
    for (const QString &name : c.selected)
      m.TextsLinks.Selector->Select(name);
    channelMinTable.channels[11] = c.invertSecondPan ? 255 : 0;
    channelMaxTable.channels[11] = c.invertSecondPan ? 0 : 255;
    openFixtureMenu(m);
    for (const char *name : {"mnuLocateDeviceInOutWindow", "mnuClearDevices", "mnuAddToGroup"})
      EXPECT_EQ(fixtureMenuItemEnabled(m, name), c.locateClearGroup) << name;
    QAction *pan = m.findChild<QAction *>(QStringLiteral("mnuInvPanOutput"));
    EXPECT_EQ(pan->isEnabled(), c.panEnabled);
    EXPECT_EQ(pan->isChecked(), c.panTicked);
    EXPECT_FALSE(fixtureMenuItemEnabled(m, "mnuInvPanOutput2"));
    // The wizard colour correction: for a selection with a fixture that is not a pixel fixture.
    EXPECT_EQ(fixtureMenuItemEnabled(m, "mnuApplyWizardColorsCorrection"), c.locateClearGroup);
  }
  channelMinTable.channels[11] = 0;
  channelMaxTable.channels[11] = 255;
}
