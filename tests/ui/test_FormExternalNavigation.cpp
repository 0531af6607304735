#include "ui/FormExternalNavigation.h"

#include "model/DMXPublicGui.h"
#include "ui/DialogRoutines.h"
#include "ui/frMessageDialog.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <map>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace {

// A dialog registered and in front, the stack empty before and after.
class ExNavTest : public ::testing::Test {
protected:
  void SetUp() override { ExNavReset(); }
  void TearDown() override {
    ExNavReset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void bringToFront(QWidget *w) {
    w->show();
    QApplication::setActiveWindow(w);
    ExNavActivateForm(w);
  }
};

int exNavHighlights(QWidget *window) {
  return static_cast<int>(window->findChildren<THighlightShape *>().size());
}

} // namespace

TEST_F(ExNavTest, HighlightWalksTheTabOrderAndWraps) {
  QDialog d;
  auto *a = new TsEdit(&d);
  auto *b = new TsButton(&d);
  auto *c = new TsCheckBox(&d);
  auto *off = new TsEdit(&d);
  off->setEnabled(false); // not a tab stop while disabled
  bringToFront(&d);
  const QWidget *expected[] = {a, b, c, a};
  for (const QWidget *e : expected) {
    ExNavForm(true);
    EXPECT_EQ(ExNavTopControl(), e);
    EXPECT_TRUE(e->hasFocus());
    EXPECT_EQ(exNavHighlights(&d), 1);
  }
  ExNavForm(false);
  EXPECT_EQ(ExNavTopControl(), c);
  ExNavReset();
  ExNavActivateForm(&d);
  ExNavForm(false); // nothing highlighted: backward takes the last
  EXPECT_EQ(ExNavTopControl(), c);
}

TEST_F(ExNavTest, ValueStepsEachKindOnce) {
  QDialog d;
  auto *button = new TsButton(&d);
  auto *combo = new TsComboBox(&d);
  combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto *spin = new TsSpinEdit(&d);
  spin->setRange(10, 40);
  spin->setSingleStep(5);
  auto *check = new TsCheckBox(&d);
  auto *list = new TsListBox(&d);
  list->addItems({QStringLiteral("x"), QStringLiteral("y")});
  auto *view = new TsListView(&d);
  view->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("v0")}));
  view->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("v1")}));
  auto *pages = new TsPageControl(&d);
  pages->addTab(new QWidget, QStringLiteral("p0"));
  pages->addTab(new QWidget, QStringLiteral("p1"));
  pages->addTab(new QWidget, QStringLiteral("p2"));
  pages->setTabVisible(1, false);
  int presses = 0, comboChanges = 0, checks = 0, listClicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&presses] { ++presses; });
  QObject::connect(combo, &QComboBox::currentIndexChanged, [&comboChanges] { ++comboChanges; });
  QObject::connect(check, &QCheckBox::clicked, [&checks] { ++checks; });
  QObject::connect(list, &QListWidget::itemClicked, [&listClicks] { ++listClicks; });
  bringToFront(&d);

  ExNavForm(true); // button
  ExNavValue(false);
  EXPECT_EQ(presses, 0); // down does not press
  ExNavValue(true);
  EXPECT_EQ(presses, 1);

  ExNavForm(true); // combo box at its last item wraps to the first, one change
  combo->setCurrentIndex(2);
  comboChanges = 0;
  ExNavValue(true);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(comboChanges, 1);
  ExNavValue(false);
  EXPECT_EQ(combo->currentIndex(), 2);

  ExNavForm(true); // spin edit bounded at both ends
  spin->setValue(40);
  ExNavValue(true);
  EXPECT_EQ(spin->value(), 40);
  spin->setValue(11);
  ExNavValue(false);
  EXPECT_EQ(spin->value(), 10);
  ExNavValue(true);
  EXPECT_EQ(spin->value(), 15);

  ExNavForm(true); // check box: one toggle per code
  ASSERT_EQ(ExNavTopControl(), check) << (ExNavTopControl() ? ExNavTopControl()->metaObject()->className() : "none");
  ExNavValue(true);
  EXPECT_TRUE(check->isChecked());
  ExNavValue(false);
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(checks, 2);

  ExNavForm(true); // list box: nothing selected, up gives the first
  ExNavValue(true);
  EXPECT_EQ(list->currentRow(), 0);
  ExNavValue(false);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(listClicks, 2);

  ExNavForm(true); // list view: down with nothing selected gives the last
  ExNavValue(false);
  EXPECT_TRUE(view->topLevelItem(1)->isSelected());
  ExNavValue(true);
  EXPECT_TRUE(view->topLevelItem(0)->isSelected());
  EXPECT_FALSE(view->topLevelItem(1)->isSelected());

  ExNavForm(true); // pages: the hidden page is skipped, wrapping
  ExNavValue(true);
  EXPECT_EQ(pages->currentIndex(), 2);
  ExNavValue(true);
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(ExNavTest, SecondValueTogglesTheSelectedCheckItem) {
  QDialog d;
  auto *list = new TsCheckListBox(&d);
  list->AddItem(QStringLiteral("one"));
  list->AddItem(QStringLiteral("two"));
  int changes = 0;
  QObject::connect(list, &QListWidget::itemChanged, [&changes] { ++changes; });
  bringToFront(&d);
  ExNavForm(true);
  list->setCurrentRow(-1);
  list->clearSelection();
  ExNavSecondValue(true); // nothing selected: nothing happens
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  list->setCurrentRow(1);
  ExNavSecondValue(false);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  ExNavSecondValue(true);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(changes, 0); // no event runs
}

TEST_F(ExNavTest, ConfirmPressesOkByNameOrRole) {
  {
    QDialog d;
    auto *first = new QPushButton(QStringLiteral("Other"), &d);
    auto *ok = new TsButton(&d);
    ok->setObjectName(QStringLiteral("btOk"));
    int firstPresses = 0, okPresses = 0;
    QObject::connect(first, &QPushButton::clicked, [&firstPresses] { ++firstPresses; });
    QObject::connect(ok, &QPushButton::clicked, [&okPresses] { ++okPresses; });
    bringToFront(&d);
    ExNavConfirmWindow();
    EXPECT_EQ(firstPresses, 0);
    EXPECT_EQ(okPresses, 1);
  }
  ExNavReset();
  {
    QDialog d;
    auto *box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, &d);
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    bringToFront(&d);
    ExNavConfirmWindow();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  ExNavReset();
  {
    QDialog d; // no OK button: left alone
    new QPushButton(QStringLiteral("Close"), &d);
    bringToFront(&d);
    ExNavConfirmWindow();
    EXPECT_TRUE(d.isVisible());
  }
}

TEST_F(ExNavTest, QuestionWindowIsAnsweredOnlyByLocalOrigins) {
  struct {
    TExNavOrigin origin;
    int buttons;
    bool pressed;
  } cases[] = {
      {exoBinding, 2, true},  {exoKeyboard, 2, true},     {exoUDPPort, 2, false},   {exoOS2L, 2, false},
      {exoWebRemote, 2, false}, {exoCloudRelay, 2, false}, {exoUDPPort, 1, true},    {exoOS2L, 1, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << " buttons " << c.buttons);
    ExNavReset();
    TfrmMessageDialog d;
    d.ButtonCount = c.buttons;
    d.PromptText = QStringLiteral("Clear SHOW?");
    int presses = 0;
    QObject::connect(d.btOk, &QPushButton::clicked, [&presses] { ++presses; });
    bringToFront(&d);
    ExNavConfirmWindow(c.origin);
    EXPECT_EQ(presses, c.pressed ? 1 : 0);
  }
}

TEST_F(ExNavTest, ForeignWindowInFrontBlocks) {
  QDialog d;
  auto *ok = new TsButton(&d);
  ok->setObjectName(QStringLiteral("btOk"));
  auto *edit = new TsEdit(&d);
  int presses = 0;
  QObject::connect(ok, &QPushButton::clicked, [&presses] { ++presses; });
  bringToFront(&d);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    QMessageBox *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ran = box != nullptr;
    ExNavForm(true);
    ExNavConfirmWindow();
    EXPECT_EQ(ExNavTopControl(), nullptr);
    if (box)
      box->reject();
  });
  QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("Sure?"), QMessageBox::Ok | QMessageBox::Cancel);
  box.exec();
  EXPECT_TRUE(ran);
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(edit->hasFocus() && ExNavTopControl() == edit);
  // Nothing registered, or the main window alone: nothing happens either.
  ExNavReset();
  ExNavForm(true);
  ExNavValue(true);
  ExNavSecondValue(true);
  ExNavConfirmWindow();
  EXPECT_EQ(ExNavPosition(), 0);
}

namespace {

// The stack's windows as the letters of their names, bottom to top.
QString exNavStackLetters() {
  QString letters;
  for (QWidget *w : ExNavStackForms())
    letters += w ? w->objectName() : QStringLiteral("?");
  return letters;
}

} // namespace

// Windows a, b and c, shown; each step activates (+), exits (-), hides (h) or destroys (x) one.
TEST_F(ExNavTest, StackKeepsOnlyWindowsThatCanBeInFront) {
  const struct {
    const char *steps;
    const char *stack;
  } cases[] = {
      {"+a +a", "a"},             // the top again: nothing pushed
      {"+a +b +a", "aba"},        // activated again under another: pushed once more
      {"+a +b +a -a", "b"},       // the top A exits: every entry of A goes, B is on top
      {"+a +b -a", "b"},          // a window exits below the top
      {"+a +b +c -b", "ac"},
      {"+a +b -a -b", ""},        // two windows closed in one turn: none stays
      {"+a +b -b -a", ""},
      {"ha +a", ""},              // activated after it hid (a late activation): ignored
      {"+a hb +b", "a"},
      {"+a +b xa -b", ""},        // destroyed below the top: dropped
      {"+a +b xb", "a"},          // destroyed on top: dropped
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.steps);
    ExNavReset();
    std::map<QChar, std::unique_ptr<QWidget>> windows;
    for (const char name : {'a', 'b', 'c'}) {
      auto w = std::make_unique<QWidget>();
      w->setObjectName(QString(QChar::fromLatin1(name)));
      w->show();
      windows[QChar::fromLatin1(name)] = std::move(w);
    }
    for (const QString &step : QString::fromLatin1(c.steps).split(u' ')) {
      QWidget *w = windows[step[1]].get();
      switch (step[0].toLatin1()) {
      case '+':
        ExNavActivateForm(w);
        break;
      case '-':
        ExNavExitForm(w);
        break;
      case 'h':
        if (w)
          w->hide();
        break;
      case 'x':
        windows[step[1]].reset();
        break;
      }
    }
    EXPECT_EQ(exNavStackLetters(), QString::fromLatin1(c.stack));
    EXPECT_EQ(ExNavPosition(), static_cast<int>(std::strlen(c.stack)));
  }

  // The stack is full at 98 windows: the next one is not recorded.
  ExNavReset();
  std::vector<std::unique_ptr<QWidget>> many;
  for (int i = 0; i < 120; ++i) {
    many.push_back(std::make_unique<QWidget>());
    many.back()->show();
    ExNavActivateForm(many.back().get());
  }
  EXPECT_EQ(ExNavPosition(), EXNAV_MAX_FORMS - 2);
  EXPECT_EQ(ExNavTopForm(), many[EXNAV_MAX_FORMS - 3].get());
}

// A window under a modal one is not in front: its activation is ignored, while a window the
// modal one opened takes part.
TEST_F(ExNavTest, ActivationUnderAModalWindowIsIgnored) {
  QWidget below;
  below.show();
  QDialog modal;
  modal.setModal(true);
  modal.show();
  QDialog opened(&modal);
  opened.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  ExNavActivateForm(&modal);
  ExNavActivateForm(&below);
  ExNavActivateForm(&opened);
  EXPECT_EQ(ExNavStackForms(), (QList<QWidget *>{&modal, &opened}));
  ExNavExitForm(&opened);
  modal.hide();
  ExNavExitForm(&modal);
  ExNavActivateForm(&below);
  EXPECT_EQ(ExNavStackForms(), QList<QWidget *>{&below});
}

// The codes act on the latest entry of the window in front, also when an entry of another window
// stands above it; the highlighted control is the front window's own.
TEST_F(ExNavTest, CodesActOnTheWindowInFront) {
  QDialog front, other;
  auto *spin = new TsSpinEdit(&front);
  spin->setRange(0, 10);
  auto *otherEdit = new TsEdit(&other);
  front.show();
  other.show();
  ExNavActivateForm(&front);
  ExNavActivateForm(&other);
  ASSERT_EQ(ExNavTopForm(), &other);
  QApplication::setActiveWindow(&front); // front in front, its entry below the top
  ExNavForm(true);
  EXPECT_TRUE(spin->hasFocus());
  EXPECT_EQ(exNavHighlights(&front), 1);
  EXPECT_EQ(exNavHighlights(&other), 0);
  EXPECT_EQ(ExNavTopControl(), nullptr); // the top entry (other) was not touched
  ExNavValue(true);
  EXPECT_EQ(spin->value(), 1);
  QApplication::setActiveWindow(&other);
  ExNavForm(true);
  EXPECT_EQ(ExNavTopControl(), otherEdit);
  EXPECT_EQ(spin->value(), 1);
}

// The list view steps as the catalogue's case 3 says, at both ends of lists of 0, 1 and 10,000
// items: one selected item afterwards (the first of several selected ones counts).
TEST_F(ExNavTest, ListViewStepsAndWrapsAtBothEnds) {
  const struct {
    int count;
    std::vector<int> selected;
    bool up;
    int expected; // -1: nothing selected
  } cases[] = {
      {0, {}, true, -1},         {0, {}, false, -1},
      {1, {}, true, 0},          {1, {}, false, 0},         {1, {0}, true, 0},      {1, {0}, false, 0},
      {10000, {}, true, 0},      {10000, {}, false, 9999},  {10000, {9999}, true, 0}, {10000, {0}, false, 9999},
      {10000, {0}, true, 1},     {10000, {9999}, false, 9998}, {10000, {3, 7}, true, 4}, {10000, {3, 7}, false, 2},
  };
  std::map<int, std::unique_ptr<QDialog>> dialogs;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items, up " << c.up);
    std::unique_ptr<QDialog> &d = dialogs[c.count];
    if (!d) {
      d = std::make_unique<QDialog>();
      auto *view = new TsListView(d.get());
      QList<QTreeWidgetItem *> items;
      for (int i = 0; i < c.count; ++i)
        items << new QTreeWidgetItem({QString::number(i)});
      view->addTopLevelItems(items);
    }
    auto *view = d->findChild<TsListView *>();
    ExNavReset();
    bringToFront(d.get());
    ExNavForm(true);
    ASSERT_EQ(ExNavTopControl(), view);
    view->clearSelection();
    for (const int i : c.selected)
      view->topLevelItem(i)->setSelected(true);
    ExNavValue(c.up);
    std::vector<int> now;
    for (QTreeWidgetItem *item : view->selectedItems())
      now.push_back(view->indexOfTopLevelItem(item));
    EXPECT_EQ(now, c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected});
  }

  // A list destroyed while highlighted is never used again.
  ExNavReset();
  QDialog d;
  auto *view = new TsListView(&d);
  view->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("one")}));
  auto *after = new TsEdit(&d);
  bringToFront(&d);
  ExNavForm(true);
  ASSERT_EQ(ExNavTopControl(), view);
  delete view;
  EXPECT_EQ(ExNavTopControl(), nullptr);
  ExNavValue(true);
  ExNavValue(false);
  ExNavSecondValue(true);
  ExNavForm(true);
  EXPECT_EQ(ExNavTopControl(), after);
}

TEST_F(ExNavTest, RegisteredDialogJoinsOnActivationAndLeavesOnClose) {
  QDialog d;
  auto *ok = new TsButton(&d);
  ok->setText(QStringLiteral("Save"));
  ok->setObjectName(QStringLiteral("btOk"));
  RegisterDialogRoutines(&d);
  EXPECT_TRUE(HasDialogRoutines(&d));
  d.show();
  QApplication::setActiveWindow(&d);
  QCoreApplication::processEvents();
  EXPECT_EQ(ExNavTopForm(), &d);
  d.close();
  EXPECT_EQ(ExNavPosition(), 0);
}
