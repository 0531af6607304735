// The location editor's property side, worked as an operator works it: rows of the lists
// clicked, grid cells edited with the keyboard, a layer picked from the cell's list, sliders
// moved by keys, the angle presets, the X buttons and Distribute clicked. What the grid shows,
// what the objects and fixture models take, and what the location stores for the fixtures.
#include "Library3dTestUtil.h"
#include "LocationGridInput.h"
#include "common/ModalDialogs.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sButton.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "vis3d/class3dFixture.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "common/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Fixture and tests that drive one location editor over a location holding heads and objects. Each
// test adds its heads and objects first, then calls open(), then selects rows and acts on the
// widgets. Results are read in three places that must agree: the grid text through cell(), the
// scene node through nodeReal(), and the location's saved fixture placement through stored().
// Model lookups go through the open editor, so they come after open().
class LocationEditorGrid : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    location = locations.Add();
    location->SetNameAsIs(QStringLiteral("Club"));
  }
  // The editor was opened on the devices, the locations and the location held below, so it is torn
  // down before them. The member order gives the same sequence, because the editor is declared
  // last.
  void TearDown() override { editor.reset(); }

  // Start channels are ten apart: Count() is read before the device is added, so the first head
  // gets channel 1, the second 11 and the twelfth 111.
  void addHead(const QString &name) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->FixType = ftMovingHead;
    d->StartChannel = 1 + 10 * devices.Count();
    devices.AddDevice(std::move(d));
  }
  // Library and file are set as plain fields, so nothing is loaded here. An object may therefore
  // name a file that does not exist, as the file ellipsis test does.
  Tgl3dobject *addObject(const QString &name, int layer, const QString &library = QString(),
                         const QString &file = QString()) {
    Tgl3dobject *o = AddLocationTestObject(*location, name, layer);
    o->wLibrary = library;
    o->wFilename = file;
    return o;
  }
  // Keeps the editor in the fixture so that the other helpers can reach it. The heads and objects
  // are added before this call in each test.
  Tfrm3dLocationEditor &open() {
    editor = OpenLocationTestEditor(locations, *location, devices);
    return *editor;
  }
  // Finds the head's model in the editor's scene. The cast gives null when the component of that
  // name is not a fixture, and the editor has to be open.
  Tgl3dFixture *model(const QString &name) const {
    return dynamic_cast<Tgl3dFixture *>(editor->me->FindComponent(name));
  }
  // The start value of -999 is a number no test expects, so a key that GetReal leaves unset shows
  // up as a failed comparison and not as a plausible 0.
  static float realOf(const T3dconfig &c, const QString &key) {
    float v = -999;
    c.GetReal(key, v);
    return v;
  }
  // Reads what the scene node holds now, before any question of saving. A null node or one that is
  // not a Tgl3dbase fails the cast and also yields -999.
  float nodeReal(const TGLBaseSceneObject *node, const QString &key) const {
    const auto *fixture = dynamic_cast<const Tgl3dbase *>(node);
    return fixture ? realOf(*fixture->getConfig(), key) : -999;
  }
  // Reads the placement the location keeps for a fixture, looked up by name and separate from the
  // model in the scene. A fixture without a stored config yields -999.
  float stored(const QString &fixture, const QString &key) const {
    const T3dconfig *c = location->fixturesConfig->getFixtureConfig(fixture);
    return c ? realOf(*c, key) : -999;
  }

  // Tab 0 is the fixtures list and tab 1 the objects list. A failed ASSERT leaves this helper but
  // not the calling test, which goes on with its next line.
  void selectRows(int tab, const QStringList &names) {
    ASSERT_TRUE(LocationGridSelectRows(*editor, tab, names)) << names.join(u',').toStdString();
  }
  // Gives -1 when the grid has no such row, which the tests use to prove that a row is absent.
  int gridRow(const QString &key) const { return editor->PropRow(key); }
  QString cell(const QString &key) const { return LocationGridCell(*editor, key); }
  QWidget *openCell(const QString &key) { return LocationGridOpenCell(*editor, key); }
  void typeInto(const QString &key, const QString &text) {
    ASSERT_TRUE(LocationGridType(*editor, key, text)) << key.toStdString();
  }
  static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); }
  // Moves a slider to a position with the keys an operator uses: Home, then Right.
  static void slideTo(QSlider *slider, int position) {
    slider->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(slider, Qt::Key_Home);
    for (int i = 0; i < position; ++i)
      QTest::keyClick(slider, Qt::Key_Right);
  }

  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  std::unique_ptr<Tfrm3dLocationEditor> editor;
};

// With several objects selected the grid mixes its sources: name and scale come from the first,
// the layer from the last. The three objects have different layers and the first two different
// widths, so a value from the wrong object is noticed.
TEST_F(LocationEditorGrid, ThreeObjectsShowTheFirstsRowsAndTheThirdsLayer) {
  Tgl3dobject *a = addObject(QStringLiteral("a"), LAYER3D_STRUCTURE);
  Tgl3dobject *b = addObject(QStringLiteral("b"), LAYER3D_OBJECT);
  Tgl3dobject *c = addObject(QStringLiteral("c"), LAYER3D_LOCATION);
  a->setConfigReal(QStringLiteral("scale.x"), 2.25f);
  b->setConfigReal(QStringLiteral("scale.x"), 7);
  addHead(QStringLiteral("Head"));
  open();
  // Nothing is selected yet, so the grid is empty.
  EXPECT_EQ(editor->prop->rowCount(), 0);
  EXPECT_FALSE(editor->mnuDistributeObjects->isEnabled());
  selectRows(1, {QStringLiteral("a"), QStringLiteral("b")});
  // Two items have nothing between them to space out, so Distribute needs a third.
  EXPECT_FALSE(editor->mnuDistributeObjects->isEnabled());
  selectRows(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  EXPECT_TRUE(editor->mnuDistributeObjects->isEnabled());
  EXPECT_TRUE(editor->tbDistribute->isEnabled());
  EXPECT_EQ(cell(QStringLiteral("name")), QStringLiteral("a"));
  // Expected texts go through formatFloatTo3D so that the test does not depend on how the number
  // is written. The value is a's 2.25 and not b's 7.
  EXPECT_EQ(cell(QStringLiteral("scale.x")), formatFloatTo3D(2.25));
  // This is the layer of c. The first object is on the structure layer, so taking the layer from
  // it would show another number.
  EXPECT_EQ(cell(QStringLiteral("layer")), QStringLiteral("5"));
  // The layer row closes the grid and has no recorded kind.
  EXPECT_EQ(gridRow(QStringLiteral("layer")), editor->prop->rowCount() - 1);
  // The kinds are indexed by grid row, which works only because the layer row comes last: the list
  // is one entry shorter than the grid, and every row before the layer keeps its own index.
  EXPECT_EQ(editor->wPropertyType.size(), editor->prop->rowCount() - 1);
  EXPECT_EQ(editor->wPropertyType.value(gridRow(QStringLiteral("name"))), QStringLiteral("T3dconfigItemString"));
  EXPECT_EQ(editor->wPropertyType.value(gridRow(QStringLiteral("scale.x"))), QStringLiteral("T3dconfigItemReal"));
  EXPECT_TRUE(a->Selected() && b->Selected() && c->Selected());
  // The camera turns to the first item of the selection, the same one whose values fill the grid.
  EXPECT_EQ(editor->camera3D->TargetObject(), a);
  // The key column is not edited.
  EXPECT_FALSE(editor->prop->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(editor->prop->item(0, 1)->flags() & Qt::ItemIsEditable);

  // A fixture shows its placement, without a layer row.
  selectRows(0, {QStringLiteral("Head")});
  EXPECT_EQ(gridRow(QStringLiteral("layer")), -1);
  EXPECT_EQ(gridRow(QStringLiteral("name")), -1);
  EXPECT_EQ(cell(QStringLiteral("pos.x")), formatFloatTo3D(nodeReal(model(QStringLiteral("Head")), "pos.x")));
  // Selecting in the fixtures list also drops the selection of the objects.
  EXPECT_FALSE(a->Selected());
}

TEST_F(LocationEditorGrid, PickingLayerFourMovesTheObjectAndRewritesItsRow) {
  addObject(QStringLiteral("riser"), LAYER3D_OBJECT, QStringLiteral("stage"), QStringLiteral("box"));
  // Looks the object up again by name, which shows that it is a component of the location under
  // that name before the editor opens.
  Tgl3dobject *o = static_cast<Tgl3dobject *>(location->FindComponent(QStringLiteral("riser")));
  open();
  selectRows(1, {QStringLiteral("riser")});
  auto *pick = qobject_cast<QComboBox *>(openCell(QStringLiteral("layer")));
  ASSERT_TRUE(pick);
  const QStringList choices = {QStringLiteral("2 Structure"), QStringLiteral("3 Objects"), QStringLiteral("4 Actors"),
                               QStringLiteral("5 Location")};
  QStringList offered;
  for (int i = 0; i < pick->count(); ++i)
    offered << pick->itemText(i);
  // Layer 1 is not offered, so an object cannot be put on it from this list. A choice's index is
  // its layer number minus 2.
  EXPECT_EQ(offered, choices);
  EXPECT_EQ(pick->currentText(), QStringLiteral("3 Objects"));
  // The list opens on a click and the operator clicks "4 Actors" in it.
  QTest::mouseClick(pick, Qt::LeftButton, Qt::NoModifier, pick->rect().center());
  QAbstractItemView *popup = pick->view();
  // The wait can run out without the list having opened, so the visibility is asserted once more
  // before the popup is used.
  WaitUntil([&] { return popup->isVisible(); }, std::chrono::seconds(30), "the list to open", TWaitBy::RunningEvents);
  ASSERT_TRUE(popup->isVisible());
  // A release right after the list opened is the opening click's own: the operator's pick comes later.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  // Index 2 is the third choice: the list starts at layer 2, so 4 - 2 = 2.
  const QModelIndex actors = popup->model()->index(2, 0);
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(actors).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(o->wLayer, LAYER3D_ACTORS);
  EXPECT_EQ(cell(QStringLiteral("layer")), QStringLiteral("4 Actors"));
  // The second column of the objects list joins the layer caption with the library and file in
  // brackets, so a layer change has to rewrite the whole text.
  EXPECT_EQ(editor->objects->topLevelItem(0)->text(1), QStringLiteral("4 Actors [stage/box]"));
  // The layers were applied: hiding layer 4 hides it.
  click(editor->btLayer[3]);
  EXPECT_FALSE(o->Visible());

  // Typed text picks by its first character; anything else is layer 3.
  const struct {
    const char *typed;
    int layer;
  } typed[] = {{"5", LAYER3D_LOCATION}, {"2 whatever", LAYER3D_STRUCTURE}, {"9", LAYER3D_OBJECT}, {"4", LAYER3D_ACTORS}};
  // The steps build on each other and each changes the layer, from 4 to 5, 2, 3 and back to 4, so
  // an entry that was ignored would fail. The text is put into the item and validated directly,
  // without a cell editor, and the row is looked up afresh each time.
  for (const auto &t : typed) {
    const int row = gridRow(QStringLiteral("layer"));
    editor->prop->item(row, 1)->setText(QLatin1String(t.typed));
    editor->propValidate(row);
    EXPECT_EQ(o->wLayer, t.layer) << t.typed;
  }
}

// The cases run on one object, one after the other, so each starts from the name the previous one
// left. A refused entry therefore has to bring back "mytruss".
TEST_F(LocationEditorGrid, NamesAreLowerCasedAndARefusedNameComesBack) {
  addObject(QStringLiteral("truss"), LAYER3D_STRUCTURE);
  addObject(QStringLiteral("other"), LAYER3D_OBJECT);
  addObject(QStringLiteral("obj1"), LAYER3D_OBJECT);
  open();
  const struct {
    const char *typed, *name;
    bool refused;
  } cases[] = {
      {"MyTruss", "mytruss", false},   {"my truss", "mytruss", true}, {"OTHER", "mytruss", true},
      {"", "obj2", false},             {"   ", "obj3", false},        {"Stage_Left2", "stage_left2", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    // The row is found by its present name, which changes with the cases.
    const QString before = editor->objects->topLevelItem(0)->text(0);
    selectRows(1, {before});
    // A new capture for each case, so that an error from an earlier name is not counted again.
    TScopedMessageCapture messages;
    typeInto(QStringLiteral("name"), QLatin1String(c.typed));
    // Taken by position, because the name is the thing under test.
    const TGLBaseSceneObject *o = location->Child(0);
    EXPECT_EQ(o->Name(), QLatin1String(c.name));
    EXPECT_EQ(cell(QStringLiteral("name")), QLatin1String(c.name));
    EXPECT_EQ(editor->objects->topLevelItem(0)->text(0), QLatin1String(c.name));
    EXPECT_EQ(messages.errors, c.refused ? QStringList{lErrInvalidObjectName} : QStringList());
  }
  // The other objects kept their names.
  EXPECT_EQ(location->Child(1)->Name(), QStringLiteral("other"));
}

// Each text is typed twice, into an object's pos.y and into a head's scale.z, because both take
// the number but only the head has a stored placement to compare. The last case leaves 3 in
// scale.z, which the Escape check further down relies on.
TEST_F(LocationEditorGrid, RealsAreReformattedAndFixturesStoreWhatTheModelTook) {
  addObject(QStringLiteral("riser"), LAYER3D_OBJECT);
  addHead(QStringLiteral("Head"));
  open();
  const struct {
    const char *typed;
    // Comma and point both work as decimal sign. Text that is no number, such as "1.2.3", becomes
    // 0, and 1e300, which does not fit a float, becomes the largest float.
    float value;
  } cases[] = {{"1,5", 1.5f}, {"1.5", 1.5f}, {"-2.25", -2.25f}, {"abc", 0},
               {"1.2.3", 0},  {"1e300", std::numeric_limits<float>::max()}, {"3", 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    TScopedMessageCapture messages;
    selectRows(1, {QStringLiteral("riser")});
    typeInto(QStringLiteral("pos.y"), QLatin1String(c.typed));
    // Skips the text check for the 1e300 case, where the largest float lies above the bound. The
    // value itself is still compared below.
    if (c.value < 1e6f) {
      EXPECT_EQ(cell(QStringLiteral("pos.y")), formatFloatTo3D(c.value));
    }
    EXPECT_FLOAT_EQ(location->Child(0)->Position().y(), c.value);

    selectRows(0, {QStringLiteral("Head")});
    typeInto(QStringLiteral("scale.z"), QLatin1String(c.typed));
    if (c.value < 1e6f) {
      EXPECT_EQ(cell(QStringLiteral("scale.z")), formatFloatTo3D(c.value));
    }
    EXPECT_FLOAT_EQ(nodeReal(model(QStringLiteral("Head")), QStringLiteral("scale.z")), c.value);
    // The stored placement is the model's value, never a second reading of the typed text.
    EXPECT_FLOAT_EQ(stored(QStringLiteral("Head"), QStringLiteral("scale.z")), c.value);
    // Unreadable numbers are turned into 0 silently, unlike refused names, which report an error.
    EXPECT_TRUE(messages.errors.isEmpty());
  }
  // Escape leaves the value as it was.
  QWidget *cellEditor = openCell(QStringLiteral("scale.z"));
  ASSERT_TRUE(cellEditor);
  QTest::keyClicks(cellEditor, QStringLiteral("42"));
  QTest::keyClick(cellEditor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(stored(QStringLiteral("Head"), QStringLiteral("scale.z")), 3);
  // Leaving a cell for another one applies what was typed.
  cellEditor = openCell(QStringLiteral("scale.z"));
  ASSERT_TRUE(cellEditor);
  // Selects the old text first, so that the keys replace it and do not add to it.
  QTest::keyClick(cellEditor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(cellEditor, QStringLiteral("4,25"));
  const QModelIndex other = editor->prop->model()->index(gridRow(QStringLiteral("pos.x")), 1);
  // A real click on another cell takes the focus from the open editor, with no Enter pressed. 4.25
  // must then be in both the stored placement and the grid.
  QTest::mouseClick(editor->prop->viewport(), Qt::LeftButton, Qt::NoModifier, editor->prop->visualRect(other).center());
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(stored(QStringLiteral("Head"), QStringLiteral("scale.z")), 4.25f);
  EXPECT_EQ(cell(QStringLiteral("scale.z")), formatFloatTo3D(4.25));
}

TEST_F(LocationEditorGrid, TheWidthSliderSetsEverySelectedItem) {
  addHead(QStringLiteral("A"));
  addHead(QStringLiteral("B"));
  addHead(QStringLiteral("C"));
  open();
  // Before any selection the labels already show 0 with their unit: metres for sizes, the degree
  // sign for angles.
  EXPECT_EQ(editor->lbvalScaleX->text(), formatFloatTo3D(0) + u'm');
  EXPECT_EQ(editor->lbvalAngleZ->text(), formatFloatTo3D(0) + QChar(0xBA));
  selectRows(0, {QStringLiteral("A"), QStringLiteral("C")});
  // The width slider counts in hundredths of a metre, so position 150 means 1.5. A and C are
  // selected and B lies between them in the list, which would reveal a change applied to the whole
  // range.
  slideTo(editor->vlScaleX, 150);
  EXPECT_EQ(editor->vlScaleX->value(), 150);
  EXPECT_EQ(editor->lbvalScaleX->text(), formatFloatTo3D(1.5) + u'm');
  EXPECT_EQ(cell(QStringLiteral("scale.x")), formatFloatTo3D(1.5));
  for (const char *name : {"A", "C"}) {
    EXPECT_FLOAT_EQ(nodeReal(model(QLatin1String(name)), QStringLiteral("scale.x")), 1.5f) << name;
    EXPECT_FLOAT_EQ(stored(QLatin1String(name), QStringLiteral("scale.x")), 1.5f) << name;
  }
  EXPECT_FLOAT_EQ(nodeReal(model(QStringLiteral("B")), QStringLiteral("scale.x")), 1.0f);
  // An angle slider in degrees.
  slideTo(editor->vlAngleY, 45);
  EXPECT_EQ(editor->lbvalAngleY->text(), formatFloatTo3D(45) + QChar(0xBA));
  EXPECT_FLOAT_EQ(stored(QStringLiteral("C"), QStringLiteral("turnangle")), 45);
  // A new selection leaves the sliders where they were.
  selectRows(0, {QStringLiteral("B")});
  EXPECT_EQ(editor->vlScaleX->value(), 150);
}

TEST_F(LocationEditorGrid, AnglePresetsAndTheXButtonsSetTheSelectionAndStoreOnlyFixtures) {
  addHead(QStringLiteral("A"));
  addHead(QStringLiteral("B"));
  // An object with the same name as a fixture. Stored placements are looked up by name, so a write
  // for this object could land in the fixture's entry.
  Tgl3dobject *namesake = addObject(QStringLiteral("A"), LAYER3D_OBJECT);
  open();
  // Different values with opposite signs, so that inverting can be told from copying the first
  // item's result to both.
  model(QStringLiteral("A"))->setConfigReal(QStringLiteral("pos.x"), 3);
  model(QStringLiteral("B"))->setConfigReal(QStringLiteral("pos.x"), -1.5f);
  selectRows(0, {QStringLiteral("A"), QStringLiteral("B")});
  // The first index is the axis and the second the quarter turn: [2][1] is Z at 90 degrees, and
  // [1][3] further down is Y at 270.
  click(editor->btaPreset[2][1]);
  EXPECT_EQ(editor->btaPreset[2][1]->objectName(), QStringLiteral("btaZ90"));
  EXPECT_EQ(editor->btaPreset[2][1]->text(), QStringLiteral("90"));
  for (const char *name : {"A", "B"}) {
    EXPECT_FLOAT_EQ(nodeReal(model(QLatin1String(name)), QStringLiteral("rollangle")), 90) << name;
    EXPECT_FLOAT_EQ(stored(QLatin1String(name), QStringLiteral("rollangle")), 90) << name;
  }
  // The sliders follow the first item after a preset.
  EXPECT_EQ(editor->vlAngleZ->value(), 90);
  EXPECT_EQ(editor->lbvalAngleZ->text(), formatFloatTo3D(90) + QChar(0xBA));
  EXPECT_EQ(cell(QStringLiteral("rollangle")), formatFloatTo3D(90));

  // Each item changes its own sign: A goes from 3 to -3 and B from -1.5 to 1.5. The models were
  // set directly above, so the stored values can only match if the click saved them.
  click(editor->btInvertX);
  EXPECT_FLOAT_EQ(model(QStringLiteral("A"))->Position().x(), -3);
  EXPECT_FLOAT_EQ(stored(QStringLiteral("A"), QStringLiteral("pos.x")), -3);
  EXPECT_FLOAT_EQ(stored(QStringLiteral("B"), QStringLiteral("pos.x")), 1.5f);
  EXPECT_EQ(cell(QStringLiteral("pos.x")), formatFloatTo3D(-3));
  click(editor->btX0);
  EXPECT_FLOAT_EQ(stored(QStringLiteral("A"), QStringLiteral("pos.x")), 0);
  EXPECT_FLOAT_EQ(model(QStringLiteral("B"))->Position().x(), 0);

  // An object named like a fixture turns and moves alone: the fixture's placement stays.
  namesake->setConfigReal(QStringLiteral("pos.x"), 2);
  // From here the object A is selected, not the fixture A. It gets 270 degrees, x from 2 to -2,
  // and a height of 20 / 100 = 0.2.
  selectRows(1, {QStringLiteral("A")});
  click(editor->btaPreset[1][3]);
  click(editor->btInvertX);
  slideTo(editor->vlScaleY, 20);
  EXPECT_FLOAT_EQ(namesake->TurnAngle(), 270);
  EXPECT_FLOAT_EQ(namesake->Position().x(), -2);
  EXPECT_FLOAT_EQ(realOf(*namesake->getConfig(), QStringLiteral("scale.y")), 0.2f);
  // The fixture keeps what the earlier steps left: no turn, x at 0 from the zero button, and a
  // height of 1.
  EXPECT_FLOAT_EQ(stored(QStringLiteral("A"), QStringLiteral("turnangle")), 0);
  EXPECT_FLOAT_EQ(stored(QStringLiteral("A"), QStringLiteral("pos.x")), 0);
  EXPECT_FLOAT_EQ(stored(QStringLiteral("A"), QStringLiteral("scale.y")), 1);
}

// The first and last selected items stay where they are, and those between are placed at equal
// steps on all three axes.
TEST_F(LocationEditorGrid, DistributeSpacesTheMiddleItemsEvenlyInListOrder) {
  for (const char *name : {"F1", "F2", "F3", "F4", "F5", "Other"})
    addHead(QLatin1String(name));
  Tgl3dobject *left = addObject(QStringLiteral("left"), LAYER3D_OBJECT);
  Tgl3dobject *middle = addObject(QStringLiteral("middle"), LAYER3D_OBJECT);
  Tgl3dobject *right = addObject(QStringLiteral("right"), LAYER3D_OBJECT);
  open();
  // Over four gaps the steps are (8 - 0) / 4 = 2 in x, (5 - 1) / 4 = 1 in y and (-2 - 2) / 4 = -1
  // in z, so F2 lands on (2, 2, 1).
  model(QStringLiteral("F1"))->SetPosition(0, 1, 2);
  model(QStringLiteral("F5"))->SetPosition(8, 5, -2);
  // Two selected: nothing to distribute.
  selectRows(0, {QStringLiteral("F1"), QStringLiteral("F5")});
  EXPECT_FALSE(editor->tbDistribute->isEnabled());
  // Calls the handler directly, since a disabled button takes no click. The handler has to refuse
  // two items by itself.
  editor->mnuDistributeObjectsClick();
  EXPECT_FLOAT_EQ(model(QStringLiteral("F3"))->Position().x(), 0);

  // Selected out of order: the list's order counts.
  selectRows(0, {QStringLiteral("F5"), QStringLiteral("F3"), QStringLiteral("F1"), QStringLiteral("F4"),
                 QStringLiteral("F2")});
  ASSERT_TRUE(editor->tbDistribute->isEnabled());
  click(editor->tbDistribute);
  const struct {
    const char *name;
    float x, y, z;
  } expected[] = {{"F1", 0, 1, 2}, {"F2", 2, 2, 1}, {"F3", 4, 3, 0}, {"F4", 6, 4, -1}, {"F5", 8, 5, -2}};
  for (const auto &e : expected) {
    SCOPED_TRACE(e.name);
    const QVector3D p = model(QLatin1String(e.name))->Position();
    EXPECT_FLOAT_EQ(p.x(), e.x);
    EXPECT_FLOAT_EQ(p.y(), e.y);
    EXPECT_FLOAT_EQ(p.z(), e.z);
    // The ends got their positions straight on the model and are not moved, so their stored values
    // are left out of the check. The three in the middle must be saved.
    if (QLatin1String(e.name) != QLatin1String("F1") && QLatin1String(e.name) != QLatin1String("F5")) {
      EXPECT_FLOAT_EQ(stored(QLatin1String(e.name), QStringLiteral("pos.x")), e.x);
      EXPECT_FLOAT_EQ(stored(QLatin1String(e.name), QStringLiteral("pos.z")), e.z);
    }
  }
  EXPECT_FLOAT_EQ(model(QStringLiteral("Other"))->Position().x(), 0);

  // Objects move the same way, through the menu.
  left->SetPosition(-4, 0, 0);
  right->SetPosition(4, 2, 0);
  selectRows(1, {QStringLiteral("left"), QStringLiteral("middle"), QStringLiteral("right")});
  // An action that is disabled ignores trigger(), so this also depends on three objects being
  // selected. Halfway between (-4, 0, 0) and (4, 2, 0) the middle one gets x 0 and y 1.
  editor->mnuDistributeObjects->trigger();
  EXPECT_FLOAT_EQ(middle->Position().x(), 0);
  EXPECT_FLOAT_EQ(middle->Position().y(), 1);
}

// Twelve heads make the order matter: sorted as text, Rig10 to Rig12 would come before Rig2 and
// Rig9 would be last. In list order Rig12 is the far end at 11, so eleven gaps of 1 put head i at
// i - 1.
TEST_F(LocationEditorGrid, AWholeRigSelectedIsSetAndDistributedInListOrder) {
  for (int i = 1; i <= 12; ++i)
    addHead(QStringLiteral("Rig%1").arg(i));
  open();
  model(QStringLiteral("Rig12"))->setConfigReal(QStringLiteral("pos.x"), 11);
  // Gives the list a current row first, so that Ctrl+A then extends the selection to all twelve.
  selectRows(0, {QStringLiteral("Rig1")});
  QTest::keyClick(editor->fixtures, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(editor->fixtures->selectedItems().size(), 12);
  click(editor->btaPreset[1][2]);
  click(editor->tbDistribute);
  for (int i = 1; i <= 12; ++i) {
    const QString name = QStringLiteral("Rig%1").arg(i);
    SCOPED_TRACE(name.toStdString());
    EXPECT_FLOAT_EQ(stored(name, QStringLiteral("turnangle")), 180);
    EXPECT_FLOAT_EQ(model(name)->Position().x(), static_cast<float>(i - 1));
  }
  EXPECT_EQ(editor->camera3D->TargetObject(), model(QStringLiteral("Rig1")));
}

TEST_F(LocationEditorGrid, TheFileEllipsisPicksALibraryObject) {
  TProgramFolder3d folder;
  folder.WriteFile(QStringLiteral("3dlibrary/3dlibrary.xml"),
                   "<library><folders><folder name=\"objects\" en=\"Objects\"/></folders></library>");
  folder.WriteObject(QStringLiteral("objects"), QStringLiteral("Table"), Primitive3dXml("TGLCube"));
  // The object starts on a library and file that were not written to the folder, so any part it
  // holds later comes from the pick.
  Tgl3dobject *o = addObject(QStringLiteral("thing"), LAYER3D_OBJECT, QStringLiteral("old"), QStringLiteral("gone"));
  open();
  selectRows(1, {QStringLiteral("thing")});
  ASSERT_EQ(editor->wPropertyType.value(gridRow(QStringLiteral("filename"))), QStringLiteral("T3dconfigItemFilename"));
  // Text rows have no button.
  QWidget *plain = openCell(QStringLiteral("library"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->findChild<QToolButton *>(QStringLiteral("propEllipsis")), nullptr);
  // Closes the plain editor without a change before another cell is opened.
  QTest::keyClick(plain, Qt::Key_Escape);
  QCoreApplication::processEvents();

  // Typed: the library, then the file, applied when the focus goes elsewhere.
  typeInto(QStringLiteral("library"), QStringLiteral("objects"));
  EXPECT_EQ(o->wLibrary, QStringLiteral("objects"));
  QWidget *typed = openCell(QStringLiteral("filename"));
  // The file cell holds a box around the text field and its button. Keys have to go to the field,
  // which the box names as its focus proxy.
  ASSERT_TRUE(typed && typed->focusProxy());
  QTest::keyClick(typed->focusProxy(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(typed->focusProxy(), QStringLiteral("Table"));
  editor->objects->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(o->wFilename, QStringLiteral("Table"));
  // Having parts proves that the file was loaded, not just that its name was set.
  EXPECT_GT(o->Count(), 0);
  EXPECT_EQ(editor->prop->indexWidget(editor->prop->model()->index(gridRow(QStringLiteral("filename")), 1)), nullptr);
  // Puts the object back on the missing file, so that the ellipsis below has something to change.
  o->loadObject(QStringLiteral("old"), QStringLiteral("gone"));

  QWidget *box = openCell(QStringLiteral("filename"));
  ASSERT_TRUE(box);
  auto *ellipsis = box->findChild<QToolButton *>(QStringLiteral("propEllipsis"));
  ASSERT_TRUE(ellipsis);
  bool chose = false;
  // Set up before the click, because the picker opens and closes within it. The flag is read
  // straight afterwards and tells whether the picker was really handled.
  WhenLibraryPickerShown(QStringLiteral("objects"), 1, chose);
  click(ellipsis);
  ASSERT_TRUE(chose);
  EXPECT_EQ(o->wLibrary, QStringLiteral("objects"));
  EXPECT_EQ(o->wFilename, QStringLiteral("Table"));
  EXPECT_GT(o->Count(), 0);
  EXPECT_EQ(cell(QStringLiteral("library")), QStringLiteral("objects"));
  EXPECT_EQ(cell(QStringLiteral("filename")), QStringLiteral("Table"));
  EXPECT_EQ(editor->objects->topLevelItem(0)->text(1), QStringLiteral("3 Objects [objects/Table]"));
}

} // namespace
