/*
 * Checks what the UI controls add to the Qt widgets: the selection frame of a button, the check
 * list's menu, forced Ctrl and Shift, glyph scaling, tab order and the grid's editor veto. Each
 * test builds its own widgets and drives them through setters or simulated clicks, then reads back
 * geometry, states or texts. The tests share one piece of state, the screen resolution override,
 * which `PpiScope` sets for a block and removes at its end.
 */
#include "ui/ScreenDPI.h"
#include "ui/StringGridHack.h"
#include "ui/hackForm.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckListBox.h"
#include "ui/sEdit.h"
#include "ui/sGroupBox.h"
#include "ui/sListView.h"
#include "ui/sPanel.h"
#include "ui/sSpeedButton.h"

#include <QFrame>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(TsBitBtn, SelectionFrame) {
  QWidget parent;
  auto *button = new TsBitBtn(&parent);
  button->setGeometry(20, 30, 100, 40);
  parent.show(); // windows deliver moves of shown controls
  // The frame does not exist until the button is first selected.
  EXPECT_EQ(button->Shape(), nullptr);
  button->SetVisibleButtonAndSelection(false);
  button->SetSelected(true);
  ASSERT_NE(button->Shape(), nullptr);
  EXPECT_TRUE(button->Shape()->isHidden()); // made, but hidden with the button
  button->SetVisibleButtonAndSelection(true);
  EXPECT_FALSE(button->isHidden());
  EXPECT_FALSE(button->Shape()->isHidden());
  // The frame reaches 3 pixels beyond the button on each side: 20 - 3 = 17, 30 - 3 = 27, 100 + 6 =
  // 106 and 40 + 6 = 46.
  EXPECT_EQ(button->Shape()->geometry(), QRect(17, 27, 106, 46));
  EXPECT_EQ(button->Shape()->palette().color(QPalette::Window), QColor(0x00FF00));

  button->move(50, 60); // moving moves the frame
  EXPECT_EQ(button->Shape()->geometry(), QRect(47, 57, 106, 46));
  button->resize(10, 10); // resizing alone does not
  EXPECT_EQ(button->Shape()->geometry(), QRect(47, 57, 106, 46));

  // The frame needs both a visible and a selected button, so showing the button again does not
  // bring it back.
  button->SetSelected(false);
  button->SetVisibleButtonAndSelection(false);
  button->SetVisibleButtonAndSelection(true);
  EXPECT_TRUE(button->Shape()->isHidden());
}

TEST(TsCheckListBox, Prefixes) {
  // The prefix ends before the first digit, but the first character is kept even when it is a
  // digit: "123" gives "1". A text without digits is returned whole.
  const std::pair<const char *, const char *> cases[] = {
      {"Par 12", "Par "}, {"Spot", "Spot"}, {"123", "1"}, {"7", "7"}, {"", ""}};
  for (const auto &[in, out] : cases)
    EXPECT_EQ(GetPrefixInString(in), out) << in;
}

TEST(TsCheckListBox, CheckMenu) {
  TsCheckListBox list;
  for (const char *t : {"Par 1", "Par 2", "Par 10", "Spot 1", "Greyed", "Off"})
    list.AddItem(t);
  // Items 4 and 5 are the special cases, one half checked and one disabled. The commands below
  // treat them differently.
  list.item(4)->setCheckState(Qt::PartiallyChecked);
  list.item(5)->setFlags(list.item(5)->flags() & ~Qt::ItemIsEnabled);
  int clickChecks = 0, clicks = 0;
  QObject::connect(&list, &TsCheckListBox::ClickCheck, [&] { ++clickChecks; });
  QObject::connect(&list, &TsCheckListBox::Click, [&] { ++clicks; });
  auto states = [&] {
    std::vector<int> s;
    for (int i = 0; i < list.count(); ++i)
      s.push_back(int(list.item(i)->checkState()));
    return s;
  };
  const int C = Qt::Checked, U = Qt::Unchecked, P = Qt::PartiallyChecked;

  ASSERT_EQ(list.CustomPopupMenu()->actions().size(), 6);
  EXPECT_EQ(list.CustomPopupMenu()->actions()[0]->text(), "All");
  EXPECT_EQ(list.CustomPopupMenu()->actions()[1]->text(), "None");

  list.CustomOnPopup(); // nothing selected: no sixth item
  EXPECT_FALSE(list.CustomItemText()->isVisible());
  // The number counts the fully checked items: none here, and 4 further down, where the greyed
  // item is left out.
  EXPECT_EQ(list.CustomItemInvert()->text(), "Inverse (0 item(s))");

  list.setCurrentRow(1);
  list.CustomOnPopup();
  EXPECT_TRUE(list.CustomItemText()->isVisible());
  EXPECT_EQ(list.StartWithText(), "Par ");
  EXPECT_EQ(list.CustomItemText()->text(), "Select all starting with \"Par \"");
  list.MenuSelectText();
  EXPECT_EQ(states(), (std::vector<int>{C, C, C, U, P, U}));

  list.MenuSelectAll(); // greyed and disabled items keep their state
  EXPECT_EQ(states(), (std::vector<int>{C, C, C, C, P, U}));
  list.CustomOnPopup();
  EXPECT_EQ(list.CustomItemInvert()->text(), "Inverse (4 item(s))");
  list.MenuInvertSelection(); // every item, the greyed one counts as not checked
  // Inverting also reaches the disabled item, which the other commands leave alone. That is why it
  // is still checked after "None".
  EXPECT_EQ(states(), (std::vector<int>{U, U, U, U, C, C}));
  list.MenuUnSelectAll();
  EXPECT_EQ(states(), (std::vector<int>{U, U, U, U, U, C}));
  // Four commands ran, and each signals once, however many items it changed.
  EXPECT_EQ(clickChecks, 4);
  EXPECT_EQ(clicks, 4);
}

TEST(TsListView, ForcedModifiersMultiSelect) {
  TsListView view;
  view.setColumnCount(1);
  for (const char *t : {"a", "b", "c", "d"})
    new QTreeWidgetItem(&view, QStringList{t});
  view.resize(200, 200);
  // Shown first, so that the items are laid out and their rectangles can be clicked.
  view.show();
  auto click = [&](int row) {
    const QRect r = view.visualItemRect(view.topLevelItem(row));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  };
  auto selected = [&] {
    QString s;
    for (int i = 0; i < 4; ++i)
      s += view.topLevelItem(i)->isSelected() ? '1' : '0';
    return s;
  };
  click(0);
  click(2);
  EXPECT_EQ(selected(), "0010"); // plain clicks replace the selection
  view.SetForceKeyCtrl(true);
  click(0);
  EXPECT_EQ(selected(), "1010"); // a tap toggles
  click(2);
  EXPECT_EQ(selected(), "1000");
  // Ctrl is still forced at this point, so this also tests which of the two has priority.
  view.SetForceKeyShift(true); // Shift wins: a tap extends the selection
  click(3);
  // The last click was on item 2, so the range is items 2 and 3. The first two items are left out
  // of the comparison.
  EXPECT_EQ(selected().mid(2), "11"); // from the last clicked item to the tapped one
}

namespace {
QPixmap glyph(int w, int h) {
  QPixmap p(w, h);
  p.fill(Qt::red);
  return p;
}
struct PpiScope {
  explicit PpiScope(int ppi) { SetScreenPixelsPerInchOverride(ppi); }
  // Goes back to no override, not to an earlier value, so scopes must not be nested.
  ~PpiScope() { SetScreenPixelsPerInchOverride(0); }
};
} // namespace

TEST(ScreenDPI, MulDivRoundsToNearest) {
  // Exact halves go away from zero: 7.5 becomes 8 and -7.5 becomes -8.
  EXPECT_EQ(MulDiv(6, 120, 96), 8);   // 7.5
  EXPECT_EQ(MulDiv(5, 144, 96), 8);   // 7.5
  EXPECT_EQ(MulDiv(5, 120, 96), 6);   // 6.25
  EXPECT_EQ(MulDiv(16, 168, 96), 28);
  EXPECT_EQ(MulDiv(-6, 120, 96), -8);
}

TEST(ScreenDPI, GlyphsFollowScreensAbove150Percent) {
  QWidget window;
  auto *direct = new TsSpeedButton(&window);
  // The 32x16 picture holds two cells of 16x16 side by side.
  direct->SetNumGlyphs(2);
  direct->SetGlyph(glyph(32, 16));
  auto *kept = new TsBitBtn(&window);
  kept->SetTag(HDPI_KEEP_GLYPH_TAG);
  kept->SetGlyph(glyph(16, 16));
  auto *panel = new TsPanel(&window);
  auto *group = new TsGroupBox(panel);
  auto *nested = new TsBitBtn(group);
  nested->SetGlyph(glyph(16, 16));
  auto *empty = new TsBitBtn(&window);

  // 144 is 150 percent of 96, and at that limit the glyphs still keep their size.
  for (int ppi : {96, 120, 144}) {
    PpiScope scope(ppi);
    HDPIResizeButtons(&window);
    EXPECT_EQ(direct->Glyph().size(), QSize(32, 16)) << ppi;
    EXPECT_EQ(nested->Glyph().size(), QSize(16, 16)) << ppi;
  }
  {
    PpiScope scope(168);
    HDPIResizeButtons(&window);
    // 168 / 96 = 1.75, so 32x16 becomes 56x28. The button inside the panel and group is scaled as
    // well, so the search goes through nested containers.
    EXPECT_EQ(direct->Glyph().size(), QSize(56, 28));
    EXPECT_EQ(nested->Glyph().size(), QSize(28, 28));
  }
  {
    PpiScope scope(192);
    // Set afresh, so that the expected 64x32 is twice the original and does not build on the 56x28
    // left by the block above.
    direct->SetGlyph(glyph(32, 16));
    HDPIResizeButtons(&window);
    EXPECT_EQ(direct->Glyph().size(), QSize(64, 32));
    EXPECT_EQ(kept->Glyph().size(), QSize(16, 16));
    EXPECT_TRUE(empty->Glyph().isNull());
    EXPECT_EQ(direct->iconSize(), QSize(32, 32)); // the first cell shows
  }
}

TEST(HackForm, NextControlInTabOrder) {
  // Tab order follows the order of creation, so the controls come as a, b, c.
  QWidget container;
  auto *a = new TsEdit(&container);
  auto *b = new TsButton(&container);
  auto *c = new TsEdit(&container);
  auto *label = new QWidget(&container); // takes no focus
  b->setEnabled(false);
  EXPECT_EQ(THackForm::NextControl(&container, a), c);
  EXPECT_EQ(THackForm::NextControl(&container, c), a); // wraps around
  EXPECT_EQ(THackForm::NextControl(&container, label), a);
  c->setEnabled(false);
  EXPECT_EQ(THackForm::NextControl(&container, a), a); // the only tab stop: itself
  a->setEnabled(false);
  EXPECT_EQ(THackForm::NextControl(&container, a), nullptr);
}

TEST(HackForm, InitialPositionIsAStripAtTheRightEdge) {
  QWidget window;
  THackForm::InitialPosition(&window);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  // `QRect::right()` is the last pixel inside, hence the + 1: on a screen 1920 wide starting at 0,
  // the strip begins at 1919 + 1 - 250 = 1670.
  EXPECT_EQ(window.geometry(), QRect(screen.right() + 1 - 250, screen.top(), 250, screen.height()));
}

TEST(StringGridHack, OwnerVetoesTheEditorAndMovesRows) {
  TStringGridHack grid;
  grid.setRowCount(3);
  grid.setColumnCount(2);
  // Each text is the row digit and then the column digit, so it still tells where a cell came from
  // after the moves.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c)
      grid.setItem(r, c, new QTableWidgetItem(QString("%1%2").arg(r).arg(c)));
  grid.setCurrentCell(1, 1);
  EXPECT_TRUE(grid.CanEditShow()); // no handler: the grid's own rule
  int seenCol = -1, seenRow = -1;
  grid.SetOnCanEdit([&](QObject *, int col, int row, bool &canEdit) {
    seenCol = col;
    seenRow = row;
    // The handler starts from the grid's own answer and may overrule it; here it refuses row 1.
    canEdit = row != 1;
  });
  EXPECT_FALSE(grid.CanEditShow());
  EXPECT_EQ(seenCol, 1);
  EXPECT_EQ(seenRow, 1);
  grid.show();
  // An open cell editor is a line edit inside the viewport, so counting those shows whether one
  // was opened.
  auto editors = [&] { return grid.viewport()->findChildren<QLineEdit *>().size(); };
  grid.editItem(grid.item(1, 1));
  EXPECT_EQ(editors(), 0); // no editor for that cell
  grid.editItem(grid.item(2, 0));
  EXPECT_EQ(editors(), 1);
  grid.closePersistentEditor(grid.item(2, 0));

  grid.MoveRow(0, 2);
  // Row 0 went to the end and the others moved up: the order is now 1, 2, 0. Moving column 1 to
  // the front then swaps the two texts in each row.
  EXPECT_EQ(grid.item(0, 0)->text(), "10");
  EXPECT_EQ(grid.item(2, 1)->text(), "01");
  grid.MoveColumn(1, 0);
  EXPECT_EQ(grid.item(2, 0)->text(), "01");
  EXPECT_EQ(grid.item(2, 1)->text(), "00");
}
