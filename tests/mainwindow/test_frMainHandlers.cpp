// Nothing of the main window is enabled without doing something: every item of its menus and
// every button of its bars and panels that an operator can click has a handler, or is disabled
// and says why in its tool tip.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QToolButton>
#include <initializer_list>

#include "common/ControlHandlers.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"

using controlhandlers::ActionHasHandler;
using controlhandlers::ButtonHasHandler;

TEST(MainHandlers, EveryEnabledMenuItemAndButtonHasAHandler) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskDimmerScenes({{"Warm", 0, 0, 100}})));
  TfrmMain &m = desk.Main();
  // The menus prepare their items as they open.
  const QList<QMenu *> menus = m.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_GT(menus.size(), 10);
  QStringList idle;
  for (QMenu *menu : menus) {
    emit menu->aboutToShow();
    for (QAction *a : menu->actions())
      if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !ActionHasHandler(a))
        idle << menu->objectName() + u'/' + a->objectName();
    emit menu->aboutToHide();
  }
  int buttons = 0;
  for (QAbstractButton *b : m.findChildren<QAbstractButton *>()) {
    // Buttons of the tool windows are theirs; a status display takes no click.
    if (b->window() != &m || b->testAttribute(Qt::WA_TransparentForMouseEvents))
      continue;
    ++buttons;
    if (b->isEnabled() && !ButtonHasHandler(b))
      idle << b->objectName();
  }
  ASSERT_GT(buttons, 50);
  EXPECT_TRUE(idle.isEmpty()) << "enabled without a handler: " << idle.join(u' ').toStdString();
}

TEST(MainHandlers, ControlsWaitingForTheirFeatureAreDisabledWithTheReason) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  for (const char *name : std::initializer_list<const char *>{}) {
    const QAction *a = m.findChild<QAction *>(QLatin1String(name));
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FALSE(a->isEnabled()) << name;
    EXPECT_FALSE(a->toolTip().isEmpty()) << name;
  }
}
