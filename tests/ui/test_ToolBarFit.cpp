// A tool bar row kept in reach: a group of controls that no longer fits the row when a panel in
// it shows (so that the bar puts it behind the extension arrow) comes back once a caption given up
// makes room, also when the caption given up is one of the group's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ui/ToolBarFit.h"

namespace {

QToolButton *CaptionedButton(QWidget *parent, const QString &name, const QString &caption) {
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  QPixmap picture(16, 16);
  picture.fill(Qt::darkCyan);
  b->setIcon(QIcon(picture));
  b->setText(caption);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return b;
}

} // namespace

TEST(ToolBarFit, AGroupThatGrewBehindTheExtensionArrowComesBackWhenACaptionMakesRoom) {
  // The captions of the bar's own button and of the group's button: the wider one is given up.
  const struct {
    const char *what;
    const char *own;
    const char *grouped;
    bool groupGivesUp;
  } cases[] = {
      {"the group's own caption given up", "New", "Interfaces and every output", true},
      {"the bar's caption given up", "Open a show file from the shows folder", "Interfaces", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QToolBar bar;
    bar.setObjectName(QStringLiteral("tbRow"));
    QToolButton *own = CaptionedButton(&bar, QStringLiteral("btOwn"), QLatin1String(c.own));
    bar.addWidget(own);
    auto *group = new QWidget(&bar);
    group->setObjectName(QStringLiteral("pnlGroup"));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton *grouped = CaptionedButton(group, QStringLiteral("btGrouped"), QLatin1String(c.grouped));
    auto *status = new QLabel(QStringLiteral("Scheduler"), group);
    row->addWidget(grouped);
    row->addWidget(status);
    status->hide();
    bar.addWidget(group);
    KeepToolBarInReach(&bar);
    // The row fits with every caption until the status shows.
    bar.resize(bar.sizeHint().width() + 4, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QWidget *arrow = bar.findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
    const auto inReach = [&] { return group->isVisible() && !(arrow && arrow->isVisible()); };
    ASSERT_TRUE(QTest::qWaitFor(inReach, 2000));
    ASSERT_TRUE(DroppedCaption(grouped).isEmpty());
    status->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !DroppedCaption(c.groupGivesUp ? grouped : own).isEmpty(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(inReach, 2000)) << "the group stays behind the extension arrow";
    EXPECT_EQ(DroppedCaption(grouped).isEmpty(), !c.groupGivesUp);
    EXPECT_EQ(DroppedCaption(own).isEmpty(), c.groupGivesUp);
  }
}
