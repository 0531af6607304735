/*
 * Runs the widget helpers on real Qt widgets: fitting widths and captions, framing controls,
 * suspending updates, choosing a folder and keeping form positions in XML. A QApplication must
 * exist before the tests run, as widgets need one. Child controls are made with new and belong to
 * their parent, so the form on the stack frees them. The moc include at the end supplies the code
 * behind Q_OBJECT and has to follow the classes it serves.
 */
#include "model/DMXPublicGui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace dmxtest {
// Test classes with the class names of the program's own check box and radio button.
class TsCheckBox : public QCheckBox {
  Q_OBJECT
public:
  using QCheckBox::QCheckBox;
};
class TsRadioButton : public QRadioButton {
  Q_OBJECT
public:
  using QRadioButton::QRadioButton;
};
class TsCheckBoxDerived : public TsCheckBox {
  Q_OBJECT
public:
  using TsCheckBox::TsCheckBox;
};
} // namespace dmxtest

using namespace dmxtest;

// Only the two named classes are resized, also inside a nested panel. A class derived from one of
// them and a plain QCheckBox keep the start width of 7, so the match is on the exact class. The
// new width is the caption's plus 25 pixels.
TEST(DMXPublicGui, AutoSizeCheckBoxSizesExactlyTheProgramsClasses) {
  QWidget form;
  QWidget panel(&form);
  auto *check = new TsCheckBox("A rather long caption", &panel);
  auto *radio = new TsRadioButton("Hi", &form);
  auto *derived = new TsCheckBoxDerived("Derived caption text", &form);
  auto *plain = new QCheckBox("Plain check box", &form);
  for (QWidget *w : std::initializer_list<QWidget *>{check, radio, derived, plain})
    w->resize(7, 20);

  AutoSizeCheckBox(&form);
  EXPECT_EQ(check->width(), QFontMetrics(check->font()).horizontalAdvance(check->text()) + 25);
  EXPECT_EQ(radio->width(), QFontMetrics(radio->font()).horizontalAdvance("Hi") + 25);
  EXPECT_EQ(check->height(), 20);
  EXPECT_EQ(derived->width(), 7);
  EXPECT_EQ(plain->width(), 7);
}

TEST(DMXPublicGui, SetNameWidthShortensToTheButton) {
  QPushButton button;
  const QFontMetrics metrics{QFont()};
  const QString caption = "Moving head number twelve";
  button.resize(metrics.horizontalAdvance("Moving") + 1, 20);
  SetNameWidth(&button, caption);
  EXPECT_TRUE(caption.startsWith(button.text()));
  EXPECT_LE(metrics.horizontalAdvance(button.text()), button.width());
  // Together with the check before it, this proves the longest start of the caption that fits: one
  // more character would be too wide.
  EXPECT_GT(metrics.horizontalAdvance(caption.left(button.text().size() + 1)), button.width());

  button.resize(10000, 20);
  SetNameWidth(&button, caption);
  EXPECT_EQ(button.text(), caption);

  button.resize(0, 20);
  SetNameWidth(&button, caption);
  EXPECT_EQ(button.text(), "");
}

TEST(DMXPublicGui, HighlightFramesFollowAndGoWithTheirControl) {
  QWidget form;
  QWidget panel(&form);
  auto *a = new QPushButton("a", &panel);
  auto *b = new QPushButton("b", &form);
  a->setGeometry(10, 20, 30, 40);

  // QPointer turns null when its object is deleted, which lets the test see a frame go without
  // touching freed memory.
  QPointer<THighlightShape> shapeA = HighlightComponent(a, clRed);
  QPointer<THighlightShape> shapeB = HighlightComponent(b, clBlue);
  ASSERT_TRUE(shapeA && shapeB);
  EXPECT_EQ(shapeA->parentWidget(), &panel);
  // The frame starts 2 pixels left of and above the control and is 5 larger each way: 10, 20, 30,
  // 40 becomes 8, 18, 35, 45.
  EXPECT_EQ(shapeA->geometry(), QRect(8, 18, 35, 45));
  EXPECT_EQ(shapeA->Tag(), 999);
  EXPECT_EQ(panel.children().indexOf(shapeA), 0) << "sent to the back";
  EXPECT_EQ(HighlightComponent(&form, clRed), nullptr);

  // Shown before the move, because Qt holds back the move event of a hidden widget until it is
  // shown.
  form.show();
  a->move(50, 60);
  EXPECT_TRUE(shapeA->isVisible());
  EXPECT_EQ(shapeA->geometry().topLeft(), QPoint(48, 58));

  // Removing for the panel takes only the frames of controls inside it.
  RemoveHighlightComponents(&panel);
  EXPECT_TRUE(shapeA.isNull());
  EXPECT_FALSE(shapeB.isNull());

  shapeA = HighlightComponent(a, clRed);
  RemoveHighlightComponents(&form);
  EXPECT_TRUE(shapeA.isNull());
  EXPECT_TRUE(shapeB.isNull());

  shapeA = HighlightComponent(a, clRed);
  // The frame is a child of the panel, not of the button, so Qt's parent ownership alone would
  // leave it behind.
  delete a;
  EXPECT_TRUE(shapeA.isNull()) << "freed with its control";
}

TEST(DMXPublicGui, UpdateCanBeSuspendedAndResumed) {
  QWidget w;
  DisableUpdate(&w);
  EXPECT_FALSE(w.updatesEnabled());
  EnableUpdate(&w);
  EXPECT_TRUE(w.updatesEnabled());
}

TEST(DMXPublicGui, SelectDirCancelledGivesEmptyText) {
  // selectdir blocks until the dialog closes, so the rejection is queued first and runs inside the
  // dialog's own event loop.
  QTimer::singleShot(0, [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *dialog = qobject_cast<QFileDialog *>(w))
        dialog->reject();
  });
  EXPECT_EQ(selectdir("Choose", QDir::tempPath()), "");
}

TEST(DMXPublicGui, FormPositionsInTheConfigurationElement) {
  pugi::xml_document doc;
  pugi::xml_node config = doc.append_child("config");
  QWidget form;
  form.setObjectName("frmTest");

  EXPECT_FALSE(SetFormPosition(&form, config));

  form.move(30, 40);
  form.resize(300, 200);
  GetFormPosition(&form, config);
  pugi::xml_node stored = config.child("Form_frmTest");
  ASSERT_TRUE(stored);
  std::vector<std::string> order;
  for (pugi::xml_attribute a : stored.attributes())
    order.push_back(a.name());
  EXPECT_EQ(order, (std::vector<std::string>{"top", "width", "height", "left"}));
  EXPECT_EQ(stored.attribute("top").as_int(), 40);
  EXPECT_EQ(stored.attribute("left").as_int(), 30);

  // Storing again updates the same element.
  form.move(31, 41);
  GetFormPosition(&form, config);
  EXPECT_EQ(std::distance(config.children().begin(), config.children().end()), 1);
  EXPECT_EQ(stored.attribute("left").as_int(), 31);

  // The stored element is found by object name, so a second form of the same name takes over the
  // position.
  QWidget other;
  other.setObjectName("frmTest");
  EXPECT_TRUE(SetFormPosition(&other, config));
  EXPECT_EQ(other.pos(), QPoint(31, 41));
  EXPECT_EQ(other.size(), QSize(300, 200));

  // Only the attributes present are applied.
  stored.remove_attribute("width");
  stored.attribute("top").set_value(5);
  other.resize(111, 222);
  // With width gone the result is false, yet top, left and height are still applied; the width
  // stays 111.
  EXPECT_FALSE(SetFormPosition(&other, config));
  EXPECT_EQ(other.pos(), QPoint(31, 5));
  EXPECT_EQ(other.size(), QSize(111, 200));
}

#include "test_DMXPublicGui.moc"
