// Closing the program around the key command window (opened by Escape in the main window): after
// the window was used, and while it is still open when the close is asked for from outside (as
// SIGTERM asks), the close is clean and the configuration is saved.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frKeyCommand.h"
#include "mainwindow/frMain.h"
#include "common/WaitUntil.h"

namespace {

struct TCloseCase {
  const char *what;
  bool closeWhileOpen;  // the close is asked for while the window is open, else after Escape
};

TEST(DeskKeyCommandClose, TheProgramClosesCleanlyAroundTheKeyCommandWindow) {
  for (const TCloseCase c : {TCloseCase{"after Escape closed the window", false},
                             TCloseCase{"while the window is open", true}}) {
    SCOPED_TRACE(c.what);
    TDeskHarness desk;
    desk.OpenShowXml(DeskDimmerScenes({{"One", 0, 0, 100}}));
    TfrmMain &m = desk.Main();
    m.show();
    desk.ProcessEvents();
    QFile::remove(desk.Path(QStringLiteral("config_show.xml")));
    bool shown = false;
    whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *window) {
      shown = true;
      if (c.closeWhileOpen)
        m.CloseVeltrano(false);  // what the program's SIGTERM handler calls
      else
        QTest::keyClick(window->edCommand, Qt::Key_Escape);
    });
    QTest::keyClick(&m, Qt::Key_Escape);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(m.frmKeyCommand && m.frmKeyCommand->isVisible());
    if (c.closeWhileOpen) {
      WaitUntil([&] { return m.Closed(); }, std::chrono::seconds(30), "the close after the window closed",
                TWaitBy::RunningEvents);
      EXPECT_TRUE(m.Closed()) << "the close did not follow once the window had closed";
    } else {
      // Keys after the window closed still reach the key map.
      desk.ProcessEvents();
      EXPECT_FALSE(m.Closing());
      desk.Close();
    }
    EXPECT_TRUE(QFile::exists(desk.Path(QStringLiteral("config_show.xml"))));
  }
}

} // namespace
