/*
 * Checks the window helpers: accelerator letters spread over a form's captions, windows brought
 * back or fitted into monitor areas, list view and menu routines, and the drawing of colour items.
 * The larger tests are tables of named cases that run one routine per row and compare the
 * resulting captions or geometry, with SCOPED_TRACE naming the failing row. Work areas are either
 * passed in as rectangles or set up through a TFixedScreens object that lives as long as the check
 * needs it.
 */
#include "FixedScreenGeometry.h"

#include "ui/ColorItemDelegate.h"
#include "ui/DMXUtilsForms.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sSpeedButton.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <map>

namespace {

// One form to run PutAccelInForm on. expected[i] is the caption controls[i] has afterwards, so
// both lists need the same length. The order of controls matters, since among controls of equal
// rank the earlier one chooses its letter first.
struct TAccelCase {
  const char *name;
  // Controls in creation order: kind and caption.
  std::vector<std::pair<char, const char *>> controls;
  std::vector<const char *> expected;
};

// b: TsBitBtn, r: TsRadioButton, c: TsCheckBox, p: plain TsButton, s: speed button, l: label.
QWidget *accelNewControl(char kind, QWidget *parent, const char *caption) {
  const QString text = QString::fromUtf8(caption);
  switch (kind) {
  case 'b': {
    auto *w = new TsBitBtn(parent);
    w->setText(text);
    return w;
  }
  case 'r': {
    auto *w = new TsRadioButton(parent);
    w->setText(text);
    return w;
  }
  case 'c': {
    auto *w = new TsCheckBox(parent);
    w->setText(text);
    return w;
  }
  case 'p': {
    auto *w = new TsButton(parent);
    w->setText(text);
    return w;
  }
  case 's': {
    auto *w = new TsSpeedButton(parent);
    w->setText(text);
    return w;
  }
  // Any kind letter without a case of its own makes a label. Each control is a child of the given
  // window, which deletes it, so the pointers are good only while that window lives.
  default: {
    auto *w = new TsLabel(parent);
    w->setText(text);
    return w;
  }
  }
}

// The cast to TsLabel has no check of its own. It holds only while each kind accelNewControl makes
// is either a QAbstractButton or a TsLabel.
QString accelCaptionOf(QWidget *w) {
  if (auto *b = qobject_cast<QAbstractButton *>(w))
    return b->text();
  return static_cast<TsLabel *>(w)->text();
}

} // namespace

TEST(PutAccelInForm, CaptionsGetLettersThatDoNotCollide) {
  // In the first row Save takes S, so Send moves on to its next free letter and becomes "S&end". A
  // letter set by hand is reserved before anyone chooses: the check box "&A" makes the button
  // Apply take p, although buttons otherwise go before check boxes. Once a and b are both gone, "a
  // b" stays unmarked, so a blank is no candidate either.
  const TAccelCase cases[] = {
      {"Save and Send", {{'b', "Save"}, {'b', "Send"}}, {"&Save", "S&end"}},
      {"OK after O", {{'b', "Open"}, {'b', "OK"}}, {"&Open", "O&K"}},
      {"blank caption stays", {{'b', "   "}, {'b', ""}}, {"   ", ""}},
      {"check box reserves its letter", {{'b', "Apply"}, {'c', "&A"}}, {"A&pply", "&A"}},
      {"letters compared without case", {{'b', "abc"}, {'b', "ABD"}}, {"&abc", "A&BD"}},
      {"buttons choose before check boxes", {{'c', "Mode"}, {'b', "Move"}}, {"M&ode", "&Move"}},
      {"radio after buttons", {{'r', "Red"}, {'b', "Run"}}, {"R&ed", "&Run"}},
      {"all letters used", {{'b', "ab"}, {'b', "ba"}}, {"&ab", "&ba"}},
      {"other controls untouched", {{'p', "Plain"}, {'s', "Speed"}, {'l', "Label"}, {'b', "Plain"}},
       {"Plain", "Speed", "Label", "&Plain"}},
      // Bad captions: shared letters, empty ones, shown ampersands, line breaks.
      {"every letter shared", {{'b', "ab"}, {'b', "BA"}, {'c', "ab"}, {'r', "a b"}, {'b', "ba"}},
       {"&ab", "&BA", "ab", "a b", "ba"}},
      {"empty and ampersands only", {{'b', ""}, {'b', "&&"}, {'c', "&&&&"}, {'b', "&"}}, {"", "&&", "&&&&", "&"}},
      {"a shown ampersand is no letter", {{'b', "A && B"}, {'b', "&&AB"}}, {"&A && B", "&&A&B"}},
      {"the hand-made letter after a shown ampersand is kept", {{'b', "x&&y &Zap"}, {'b', "Zoo"}},
       {"x&&y &Zap", "Z&oo"}},
      {"a lone ampersand at the end keeps the caption", {{'b', "Save &"}, {'b', "Save"}}, {"Save &", "&Save"}},
      {"no letter in front of a line break", {{'b', "ab"}, {'b', "ba"}, {'b', "a\nb\nc"}}, {"&ab", "&ba", "a\nb\n&c"}},
  };
  for (const TAccelCase &c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    std::vector<QWidget *> controls;
    for (const auto &[kind, caption] : c.controls)
      controls.push_back(accelNewControl(kind, &window, caption));
    PutAccelInForm(&window);
    // Stops the test when a row has lists of different length; the loop below would otherwise read
    // expected past its end.
    ASSERT_EQ(controls.size(), c.expected.size());
    std::map<QString, int> letters;
    for (size_t i = 0; i < controls.size(); ++i) {
      const QString caption = accelCaptionOf(controls[i]);
      EXPECT_EQ(caption, QString::fromUtf8(c.expected[i])) << i;
      // QKeySequence::mnemonic reads the letter as Qt does: "&&" is a shown ampersand and a
      // caption without a letter gives an empty sequence, which is not counted. "&ab" and "&Ab"
      // both give "Alt+A", so letters that differ only in case collide here.
      if (const QKeySequence alt = QKeySequence::mnemonic(caption); !alt.isEmpty())
        ++letters[alt.toString()];
    }
    // No two captions answer to one letter.
    for (const auto &[letter, count] : letters)
      EXPECT_EQ(count, 1) << letter.toStdString();
  }
}

TEST(PutAccelInForm, MenuItemsAndTabPagesAfterButtons) {
  QWidget window;
  auto *bar = new QMenuBar(&window);
  QMenu *file = bar->addMenu(QStringLiteral("File"));
  QAction *fixture = file->addAction(QStringLiteral("Fixture"));
  file->addSeparator();
  auto *pages = new TsPageControl(&window);
  pages->addTab(new QWidget, QStringLiteral("Fade"));
  pages->addTab(new QWidget, QStringLiteral("Effects"));
  auto *button = new TsBitBtn(&window);
  button->setText(QStringLiteral("Fix"));
  PutAccelInForm(&window);
  // The button and the pages choose first, in creation order: pages before the button; the menu
  // bar's items last.
  EXPECT_EQ(pages->tabText(0), QStringLiteral("&Fade"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("&Effects"));
  EXPECT_EQ(button->text(), QStringLiteral("F&ix"));
  // F went to the Fade page and i to the Fix button, so File is left with l; Fixture passes over
  // the same two and gets x.
  EXPECT_EQ(file->menuAction()->text(), QStringLiteral("Fi&le"));
  EXPECT_EQ(fixture->text(), QStringLiteral("Fi&xture"));
  // A second call changes nothing.
  PutAccelInForm(&window);
  EXPECT_EQ(button->text(), QStringLiteral("F&ix"));
}

TEST(IsFormInMonitor, EachAxisComesBackOnItsOwn) {
  // An axis that leaves too little of the window in view goes to 0, not to the nearest edge. At
  // 1910 only 10 of 1920 pixels remain and the left becomes 0; at 1900 exactly 20 remain and it
  // stays. The other axis keeps its value.
  struct {
    const char *name;
    QList<QRect> areas;
    QPoint at;
    QPoint expected;
  } cases[] = {
      {"right edge", {QRect(0, 0, 1920, 1040)}, {1910, 100}, {0, 100}},
      {"bottom edge", {QRect(0, 0, 1920, 1040)}, {100, 1030}, {100, 0}},
      {"inside", {QRect(0, 0, 1920, 1040)}, {100, 100}, {100, 100}},
      {"20 pixels before the edge", {QRect(0, 0, 1920, 1040)}, {1900, 1020}, {1900, 1020}},
      {"left of the area", {QRect(0, 0, 1920, 1040)}, {-5, 100}, {0, 100}},
      {"second monitor holds it", {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1000)}, {2500, 500}, {2500, 500}},
      // Left holds on the second monitor, top on the first: the axes are judged apart.
      {"axes on different monitors", {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 500)}, {2500, 900}, {2500, 900}},
      {"no monitor known", {}, {3000, 3000}, {3000, 3000}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TFixedScreens screens(QRect(0, 0, 1920, 1080), c.areas);
    QWidget window;
    window.move(c.at);
    IsFormInMonitor(&window);
    EXPECT_EQ(window.pos(), c.expected);
  }
}

// A window's inside with the frame its window manager draws around it: a frame reaching past the
// work area (the inside as large as the screen, a negative top, past the right edge) is made to
// fit, frame included; one that fits stays exactly where and as large as it is.
TEST(InsideFittingArea, AFrameReachingPastTheAreaFitsAndOneThatFitsStays) {
  // QMargins takes left, top, right, bottom. This frame needs 2 pixels across and 25 down, so the
  // largest inside on the 1600 x 1000 screen is 1598 x 975.
  const QMargins openbox(1, 20, 1, 5);
  const QRect screen(0, 0, 1600, 1000);
  // A window that is small enough is moved and keeps its size: {901, 420, 800, 600} reaches 1702
  // and 1025 with its frame, so it goes to 1600 - 1 - 800 = 799 and 1000 - 5 - 600 = 395. One that
  // is too large is shrunk as well. Negative margins count as none, and a size is held at 1 or
  // more: a height of 10 - 25 becomes 1.
  const struct {
    const char *name;
    QRect inside;
    QMargins frame;
    QRect area;
    QRect expected;
  } cases[] = {
      {"inside as large as the screen", {1, 20, 1600, 1000}, openbox, screen, {1, 20, 1598, 975}},
      {"larger than the screen, frame off its corner", {0, 0, 1824, 1200}, openbox, screen, {1, 20, 1598, 975}},
      {"a negative top", {11, -10, 1000, 700}, openbox, screen, {11, 20, 1000, 700}},
      {"past the right and bottom edges", {901, 420, 800, 600}, openbox, screen, {799, 395, 800, 600}},
      {"fits", {31, 50, 800, 600}, openbox, screen, {31, 50, 800, 600}},
      {"fits exactly", {1, 20, 1598, 975}, openbox, screen, {1, 20, 1598, 975}},
      {"no frame yet", {0, 0, 1600, 1000}, QMargins(), screen, {0, 0, 1600, 1000}},
      {"a frame drawn inside the window", {0, 0, 1600, 1000}, QMargins(-5, -5, -5, -5), screen, {0, 0, 1600, 1000}},
      {"a task bar above the work area", {1, 20, 1280, 800}, openbox, {0, 24, 1280, 776}, {1, 44, 1278, 751}},
      {"a second monitor's area", {1601, 20, 1600, 1000}, openbox, {1600, 0, 1280, 800}, {1601, 20, 1278, 775}},
      {"an area smaller than the frame", {1, 20, 400, 300}, openbox, {0, 0, 10, 10}, {1, 20, 8, 1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QRect fitted = InsideFittingArea(c.inside, c.frame, c.area);
    EXPECT_EQ(fitted, c.expected);
    const QMargins m(std::max(0, c.frame.left()), std::max(0, c.frame.top()), std::max(0, c.frame.right()),
                     std::max(0, c.frame.bottom()));
    // Containment can be asked for only where the area has room for the frame; the 10 x 10 area is
    // lower than the 25 pixels the frame takes.
    if (c.area.width() > m.left() + m.right() && c.area.height() > m.top() + m.bottom()) {
      EXPECT_TRUE(c.area.contains(fitted.marginsAdded(m)));
    }
  }
}

TEST(ListViewRoutines, MoveSelectCaptionAndCenter) {
  TsListView view;
  view.setColumnCount(2);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < 50; ++i) {
    auto *item = new QTreeWidgetItem({QStringLiteral("row %1").arg(i), QStringLiteral("sub %1").arg(i)});
    item->setData(0, Qt::UserRole, i);
    view.addTopLevelItem(item);
  }
  // The two rows change places rather than one being inserted: row 1 ends at index 3, where an
  // insertion would have pushed it to 2. The sub texts and the user data travel with the row.
  MoveListViewItem(&view, 3, 1);
  EXPECT_EQ(view.topLevelItem(1)->text(0), QStringLiteral("row 3"));
  EXPECT_EQ(view.topLevelItem(1)->text(1), QStringLiteral("sub 3"));
  EXPECT_EQ(view.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 3);
  EXPECT_EQ(view.topLevelItem(3)->text(0), QStringLiteral("row 1"));
  EXPECT_EQ(view.topLevelItem(3)->text(1), QStringLiteral("sub 1"));
  EXPECT_EQ(view.topLevelItemCount(), 50);
  MoveListViewItem(&view, 0, 99); // outside: nothing
  EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("row 0"));

  EXPECT_EQ(GetListViewSelectedCaption(&view, 0), QString());
  // The index counts selected rows from the top of the list, not in the order they were selected:
  // row 40 is selected first, yet index 0 gives row 7. An index past the last selected row gives
  // an empty text.
  view.topLevelItem(40)->setSelected(true);
  view.topLevelItem(7)->setSelected(true);
  EXPECT_EQ(GetListViewSelectedCaption(&view, 0), QStringLiteral("row 7"));
  EXPECT_EQ(GetListViewSelectedCaption(&view, 1), QStringLiteral("row 40"));
  EXPECT_EQ(GetListViewSelectedCaption(&view, 2), QString());

  // The view needs a size and has to be shown for its scroll bar to get a range. 50 rows do not
  // fit into 200 pixels, so bringing row 40 into view must move the bar off 0.
  view.resize(300, 200);
  view.show();
  view.clearSelection();
  CenterListView(&view); // nothing selected: no scroll
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
  view.topLevelItem(40)->setSelected(true);
  CenterListView(&view);
  const QRect shown = view.visualItemRect(view.topLevelItem(40));
  EXPECT_TRUE(view.viewport()->rect().contains(shown.center()));
  EXPECT_GT(view.verticalScrollBar()->value(), 0);
}

TEST(ClearMenuChilds, FreesItemsAndSubMenus) {
  QMenu menu;
  // A QPointer turns null when its object is deleted, which tells freeing apart from mere removal
  // from the menu. No events run before the checks, so the deletion must be complete when
  // ClearMenuChilds returns.
  QPointer<QAction> plain = menu.addAction(QStringLiteral("one"));
  QPointer<QMenu> sub = menu.addMenu(QStringLiteral("sub"));
  QPointer<QAction> inner = sub->addAction(QStringLiteral("inner"));
  ClearMenuChilds(&menu);
  EXPECT_TRUE(menu.actions().isEmpty());
  EXPECT_TRUE(plain.isNull());
  EXPECT_TRUE(sub.isNull());
  EXPECT_TRUE(inner.isNull());
}

TEST(DrawColorItem, SwatchAndStrobeCaption) {
  // A star in front of the name is dropped and the strobe word is added in brackets at the end.
  EXPECT_EQ(ColorItemCaption(QStringLiteral("Red L")), QStringLiteral("Red L"));
  EXPECT_EQ(ColorItemCaption(QStringLiteral("*Red")), QStringLiteral("Red - [%1]").arg(TextOr(lStrobe, "strobe")));
  QImage image(200, 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter, so the drawing is finished before the image is read.
    QPainter painter(&image);
    DrawColorItem(painter, QRect(0, 0, 200, 20), QStringLiteral("Red L"), Qt::black);
  }
  EXPECT_EQ(image.pixelColor(8, 10), QColor(255, 83, 83)); // the swatch of "Red L"
}

TEST(IsFormInMonitor, OnEveryActivationOfAKeptWindow) {
  const TFixedScreens screens(QRect(0, 0, 1920, 1080), {QRect(0, 0, 1920, 1040)});
  QWidget window;
  KeepFormInMonitor(&window);
  // The window is moved away after KeepFormInMonitor, so only the handling of the activation can
  // bring it back. The window is never shown and would get no activation by itself; sendEvent
  // delivers this one before it returns.
  window.move(5000, 100);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  EXPECT_EQ(window.pos(), QPoint(0, 100));
}
