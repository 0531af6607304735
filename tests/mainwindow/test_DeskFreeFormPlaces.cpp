// The free-form panels' places in the configuration: stored under the panels' own names
// ("freeForm0" .. "freeForm7"); a configuration written under the earlier names is taken once
// and written back under the panels' names.

#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/frMain.h"

namespace {

struct TPlaceCase {
  const char *what;
  QString stored;  // the place elements of the configuration
  size_t panel;    // index of the panel they place
};

TEST(DeskFreeFormPlaces, APanelComesBackWhereItsStoredPlaceSaysAndIsWrittenUnderItsName) {
  const TPlaceCase cases[] = {
      {"the panel's own name", QStringLiteral("<Form_freeForm3 top=\"120\" left=\"150\" width=\"300\" height=\"200\"/>"), 3},
      {"the earlier name of panel 1",
       QStringLiteral("<Form_frmFreeForm top=\"120\" left=\"150\" width=\"300\" height=\"200\"/>"), 0},
      {"the earlier name of panel 8",
       QStringLiteral("<Form_frmFreeForm8 top=\"120\" left=\"150\" width=\"300\" height=\"200\"/>"), 7},
      {"both names: the panel's own wins",
       QStringLiteral("<Form_frmFreeForm2 top=\"10\" left=\"20\" width=\"400\" height=\"100\"/>"
                      "<Form_freeForm1 top=\"120\" left=\"150\" width=\"300\" height=\"200\"/>"),
       1},
  };
  for (const TPlaceCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeskHarness desk(TDeskOptions{QuietDeskConfig({}, c.stored), {}, {}});
    TfrmMain &m = desk.Main();
    ASSERT_EQ(m.freeForms.size(), 8u);
    for (size_t i = 0; i < m.freeForms.size(); ++i)
      EXPECT_EQ(m.freeForms[i]->objectName(), QStringLiteral("freeForm%1").arg(i));
    EXPECT_EQ(m.freeForms[c.panel]->pos(), QPoint(150, 120));
    EXPECT_EQ(m.freeForms[c.panel]->size(), QSize(300, 200));

    desk.Close();
    const QString config = ReadTextFile(desk.Path(QStringLiteral("config_show.xml")));
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(config.count(QStringLiteral("<Form_freeForm%1 ").arg(i)), 1) << config.toStdString();
    EXPECT_FALSE(config.contains(QStringLiteral("frmFreeForm"))) << config.toStdString();
    EXPECT_TRUE(config.contains(QStringLiteral("<Form_freeForm%1 top=\"120\" left=\"150\" width=\"300\" height=\"200\"")
                                    .arg(c.panel)))
        << config.toStdString();
  }
}

} // namespace
