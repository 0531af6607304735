// The 3D location editor without OpenGL (its views stand in, its scene needs none): the fixture
// models it builds from the patch, the lists, the layers, the objects it adds and removes, the
// keyboard's snapped steps and what they store, the labels and the tool buttons, the wheel and
// the mouse.
#include "Library3dTestUtil.h"
#include "LocationFileDialogs.h"
#include "LocationGridInput.h"
#include "StageReportTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sListView.h"
#include "platform/MessageHooks.h"
#include "ui/sCheckBox.h"
#include "ui/sPageControl.h"
#include "vis3d/class3dBrut.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dLedFrameZ.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dMovehead.h"
#include "vis3d/class3dScan.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/3dLocationFile.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/editor/fr3dLocationExportPDF.h"
#include "vis3d/glscene/GLCamera.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include "ui/sButton.h"
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

// Gives the file's bytes, or an empty array when it can't be opened, so a content check on a file
// that was not written fails as an ordinary expectation.
QByteArray LocationEditorFileText(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the patch, the locations and one editor for each test. The tests set the patch and the
// location up first and then call open(), because the fixture models and the lists are built while
// the editor opens. What they change in the global settings and channel defaults has to be put
// back, since these outlive the test.
class LocationEditor : public ::testing::Test {
protected:
  // The languages are loaded before any editor exists because the tests compare captions such as
  // "2 Structure [/]" in English. The label, rule and font settings are globals that an editor
  // changes and the next one reads, so each test starts them from the same values.
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    wp3DLocationEditorShowText = 0;
    wp3DLocationEditorRule = 0;
    wp3DFontSize = 10;
    location = locations.Add();
    location->SetNameAsIs(QStringLiteral("Club"));
  }
  // The editor goes first, while the devices and the location it was opened on still exist. Only
  // then are the channel defaults and the global settings put back.
  void TearDown() override {
    editor.reset();
    for (const auto &[channel, value] : savedDefaults)
      PODefaultChannelValues.channels[static_cast<size_t>(channel)] = value;
    wp3DLocationEditorShowText = 0;
    wp3DLocationEditorRule = 0;
    wp3DFontSize = 10;
  }
  // Without a start channel the devices stand ten channels apart: the first starts at 1, the
  // second at 11, the third at 21. This keeps the defaults set for one away from the next. The
  // model number is the count before adding, so the first device is M0. The collection takes
  // ownership, and the returned pointer is for setting the device up before open().
  TDevice *add(const QString &name, TFixtureType type, int32_t start = 0) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->FixType = type;
    d->Manufacturer = QStringLiteral("Maker");
    d->Model = QStringLiteral("M") + QString::number(devices.Count());
    d->StartChannel = start > 0 ? start : 1 + 10 * devices.Count();
    TDevice *p = d.get();
    devices.AddDevice(std::move(d));
    return p;
  }
  // Takes the absolute channel, which is used directly as the index, and notes the old value first
  // so that TearDown can restore it.
  void setDefault(int32_t channel, int32_t value) {
    savedDefaults.emplace_back(channel, PODefaultChannelValues.channels[static_cast<size_t>(channel)]);
    PODefaultChannelValues.channels[static_cast<size_t>(channel)] = value;
  }
  Tgl3dobject *addObject(const QString &name, int layer) { return AddLocationTestObject(*location, name, layer); }
  // The editor opened on the location, shown and active (so its views can take the focus).
  Tfrm3dLocationEditor &open() {
    // The new editor is built before the assignment destroys the old one. A test that opens twice
    // therefore calls EndEdit in between, which takes the location out of the old scene.
    editor = OpenLocationTestEditor(locations, *location, devices);
    return *editor;
  }
  // Looks only below the node that holds the fixture models, so an object of the same name in the
  // location is not found here. The result is null when there is no such fixture model.
  Tgl3dFixture *model(const QString &name) const {
    return dynamic_cast<Tgl3dFixture *>(editor->me->FindComponent(name));
  }
  // The start value -999 is one that no test places, so an item that was not read stands out in
  // the failure message.
  static float real(const T3dconfig &c, const char *name) {
    float v = -999;
    c.GetReal(QLatin1String(name), v);
    return v;
  }
  // Reads the placement stored in the location, not the model in the scene. Comparing it with the
  // model's own config shows whether a move was also stored. A fixture without a stored placement
  // gives -999.
  float placed(const QString &fixture, const char *item) const {
    const T3dconfig *c = location->fixturesConfig->getFixtureConfig(fixture);
    return c ? real(*c, item) : -999;
  }
  // Matches the whole text of the first column and gives null when no row has it, so callers can
  // assert on the result.
  static QTreeWidgetItem *row(TsListView *list, const QString &caption) {
    const auto found = list->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  static QStringList captions(TsListView *list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out << list->topLevelItem(i)->text(0);
    return out;
  }
  // Reads the icon number each row keeps under its own data role, in row order, so a test can
  // compare the whole list at once.
  static QList<int> icons(TsListView *list) {
    QList<int> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out << list->topLevelItem(i)->data(0, Tfrm3dLocationEditor::IconIndexRole).toInt();
    return out;
  }
  // Shows a view (which clears both lists, as every page change does), selects the named row of
  // the active list, focuses the view as a click into it does and presses a key there.
  void keyInView(int view, const QString &selected, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The page change has to come before the selection, as it would clear a selection made
    // earlier.
    editor->pgPerspective->setCurrentIndex(view);
    // The tab decides which list the key acts on: tab 0 is the fixtures, any other tab the
    // objects. A test that means the objects must switch the tab before calling this.
    TsListView *list = editor->page->currentIndex() == 0 ? editor->fixtures : editor->objects;
    ASSERT_TRUE(row(list, selected));
    row(list, selected)->setSelected(true);
    editor->View(view)->setFocus(Qt::MouseFocusReason);
    // The editor moves things only while a view has the focus. Without this check a lost focus
    // would look like a wrong step. A failed assertion leaves only this helper, and the calling
    // test goes on.
    ASSERT_TRUE(editor->View(view)->hasFocus());
    QTest::keyClick(editor->View(view), key, modifiers);
  }

  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  // Declared after the devices and the locations, so it is destroyed before them even if TearDown
  // did not reset it.
  std::unique_ptr<Tfrm3dLocationEditor> editor;
  std::vector<std::pair<int32_t, int32_t>> savedDefaults;
};

// Fourteen devices are patched, and eleven of them have a type with a 3D model. The dimmer, the
// laser and the fog machine must get neither a model nor a row in the list.
TEST_F(LocationEditor, EveryFixtureTypeGetsItsModelAndStandsAsItsDefaultsPutIt) {
  TDevice *scan = add(QStringLiteral("Scan"), ftScan);
  scan->SetPanAvailable(true);
  scan->SetPanChannel(1);
  scan->SetTiltAvailable(true);
  scan->SetTiltChannel(2);
  // With a range of 180 the pan value 128 gives 180 / 256 * 128 = 90. The tilt value 0 gives 0
  // plus half of what is left of a full turn, (360 - 180) / 2 = 90.
  scan->Angle3DPan = 180;
  scan->Angle3DTilt = 180;
  setDefault(scan->StartChannel, 128); // P = 90
  setDefault(scan->StartChannel + 1, 0); // T = 90
  // One range lies below a full turn and one above it, because only the smaller one gets an
  // offset: (360 - 270) / 2 = 45.
  const int ranges[] = {270, 540};
  for (int range : ranges) {
    TDevice *head = add(QStringLiteral("Head%1").arg(range), ftMovingHead);
    head->SetTiltAvailable(true);
    head->SetTiltChannel(2);
    head->Angle3DTilt = range;
    // Tilt is the device's second channel, so it lies one above the start channel: a head starting
    // at 11 has its tilt on 12.
    setDefault(head->StartChannel + 1, 128);
  }
  TDevice *flat = add(QStringLiteral("Flat"), ftLEDPanel);
  // Rows and columns differ from each other and from 2, so the cell count checked below can't come
  // from these numbers by accident.
  flat->SetLedFrameRows(5);
  flat->SetLedFrameCols(7);
  TDevice *deep = add(QStringLiteral("Deep"), ftLEDPanel);
  deep->LedFrameUseZ = true;
  deep->SetLedFrameCols(4);
  deep->SetLedFrameRows(3);
  deep->PixelSize3d = 100;
  TDevice *brut = add(QStringLiteral("Brut"), ftMiniBrut);
  brut->Row3d = 2;
  brut->Col3d = 3;
  add(QStringLiteral("Round"), ftLEDRGBRound);
  add(QStringLiteral("Strobe"), ftStrobe);
  add(QStringLiteral("Panel"), ftMovingPanel);
  add(QStringLiteral("PanelRound"), ftMovingPanelRound);
  add(QStringLiteral("Batten"), ftRibalta);
  add(QStringLiteral("Dimmer"), ftDimmer);
  add(QStringLiteral("Laser"), ftLaser);
  add(QStringLiteral("Fog"), ftFog);
  // One placement is stored, the others are missing.
  auto stored = std::make_unique<T3dconfig>();
  // Only one item is stored, and it must reach the model instead of being replaced by a default
  // placement.
  stored->AddReal(QStringLiteral("pos.x"), 2.5f);
  location->fixturesConfig->addFixtureConfig(QStringLiteral("Brut"), std::move(stored));

  open();
  const struct {
    const char *name, *className;
  } models[] = {{"Scan", "Tgl3dscan"},         {"Head270", "Tgl3dmovehead"},
                {"Head540", "Tgl3dmovehead"},  {"Flat", "Tgl3dledframe"},
                {"Deep", "Tgl3dLedFrameZ"},    {"Brut", "Tgl3dBrut"},
                {"Round", "Tgl3dledRGBround"}, {"Strobe", "Tgl3dledRGBrect"},
                {"Panel", "Tgl3dmoveheadpanel"}, {"PanelRound", "Tgl3dmoveheadpanelRound"},
                {"Batten", "Tgl3dRibalta"}};
  // Stops here on a wrong count, since the checks below cast and use the models without testing
  // each pointer again.
  ASSERT_EQ(editor->me->Count(), 11);
  for (const auto &m : models) {
    SCOPED_TRACE(m.name);
    const Tgl3dFixture *fixture = model(QLatin1String(m.name));
    ASSERT_TRUE(fixture);
    EXPECT_STREQ(fixture->ClassName(), m.className);
    // Every placement is in the location once the editor is open.
    EXPECT_NE(location->fixturesConfig->getFixtureConfig(QLatin1String(m.name)), nullptr);
  }
  // Opening added ten placements for the fixtures that had none and kept the stored one, without a
  // second entry for it.
  EXPECT_EQ(location->fixturesConfig->configs.size(), 11u);
  EXPECT_FLOAT_EQ(model(QStringLiteral("Brut"))->Position().x(), 2.5f);
  QStringList listed = captions(editor->fixtures);
  EXPECT_FALSE(listed.contains(QStringLiteral("Dimmer")) || listed.contains(QStringLiteral("Laser")) ||
               listed.contains(QStringLiteral("Fog")));
  EXPECT_EQ(listed.size(), 11);
  // Round was the seventh device added and the model numbers count from 0, which gives M6.
  EXPECT_EQ(row(editor->fixtures, QStringLiteral("Round"))->text(1), QStringLiteral("Maker/M6"));
  // The flat frame is drawn as 2 x 2 cells whatever its size; the deep one has its own.
  EXPECT_EQ(static_cast<Tgl3dledframe *>(model(QStringLiteral("Flat")))->Planes()->PixelCount(), 4);
  EXPECT_EQ(static_cast<Tgl3dLedFrameZ *>(model(QStringLiteral("Deep")))->Cubes()->PixelCount(), 12);
  // Scan: pan P - 180/2 = 0, tilt T - 225; heads: T - 180 for either range.
  const auto *scanModel = static_cast<Tgl3dscan *>(model(QStringLiteral("Scan")));
  EXPECT_FLOAT_EQ(scanModel->Mirror()->PitchAngle(), 0.0f);
  EXPECT_FLOAT_EQ(scanModel->DummyMirror()->RollAngle(), 90.0f - 225.0f);
  // Value 128 is half of the range: 135 + 45 - 180 = 0 for the 270 degree head, and 270 - 180 = 90
  // for the 540 degree one.
  EXPECT_FLOAT_EQ(static_cast<Tgl3dmovehead *>(model(QStringLiteral("Head270")))->Head()->PitchAngle(),
                  270.0f / 256 * 128 + 45 - 180);
  EXPECT_FLOAT_EQ(static_cast<Tgl3dmovehead *>(model(QStringLiteral("Head540")))->Head()->PitchAngle(),
                  540.0f / 256 * 128 - 180);
}

// Follows visibility in three places that have to agree: the layer button, the icon in the list
// and the node in the scene.
TEST_F(LocationEditor, LayersHideObjectsAndClosingShowsEverythingAgain) {
  add(QStringLiteral("Head"), ftMovingHead);
  Tgl3dobject *truss = addObject(QStringLiteral("truss"), LAYER3D_STRUCTURE);
  Tgl3dobject *stray1 = addObject(QStringLiteral("stray1"), 1);
  Tgl3dobject *stray7 = addObject(QStringLiteral("stray7"), 7);
  open();
  // Objects outside 2..5 go to layer 3.
  EXPECT_EQ(stray1->wLayer, LAYER3D_OBJECT);
  EXPECT_EQ(stray7->wLayer, LAYER3D_OBJECT);
  EXPECT_EQ(row(editor->objects, QStringLiteral("truss"))->text(1), QStringLiteral("2 Structure [/]"));
  // While the editor is open the location hangs in the editor's scene. EndEdit has to take it out
  // again, because the location belongs to the collection and outlives the window.
  EXPECT_EQ(location->Parent(), editor->staticObjects);

  // Ctrl+3 hides layer 3 and leaves its button up; again shows it.
  QTest::keyClick(editor->objects, Qt::Key_3, Qt::ControlModifier);
  // The buttons count from 0 and the keys from 1, so Ctrl+3 belongs to button 2.
  EXPECT_FALSE(editor->btLayer[2]->isChecked());
  EXPECT_FALSE(stray1->Visible());
  EXPECT_TRUE(truss->Visible());
  // The rows stand in the order of adding: the truss on layer 2 stays visible, and the two strays
  // moved to layer 3 are hidden together.
  EXPECT_EQ(icons(editor->objects), (QList<int>{Tfrm3dLocationEditor::OBJ_VISIBLE, Tfrm3dLocationEditor::OBJ_HIDEN,
                                                Tfrm3dLocationEditor::OBJ_HIDEN}));
  QTest::keyClick(editor->objects, Qt::Key_3, Qt::ControlModifier);
  EXPECT_TRUE(editor->btLayer[2]->isChecked());
  EXPECT_TRUE(stray1->Visible());

  // Every button up: every icon shows hidden, nothing is visible.
  for (QToolButton *b : editor->btLayer)
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
  for (TsListView *list : {editor->fixtures, editor->objects})
    for (int icon : icons(list))
      EXPECT_EQ(icon, Tfrm3dLocationEditor::OBJ_HIDEN);
  // The first button covers the fixtures, which are hidden through their common parent and not one
  // by one.
  EXPECT_FALSE(editor->me->Visible());
  EXPECT_FALSE(truss->Visible() || stray1->Visible() || stray7->Visible());

  // Hidden layers belong to the editor and not to the location, so ending the edit must leave
  // every node visible for whoever shows the location next.
  editor->EndEdit();
  for (QToolButton *b : editor->btLayer)
    EXPECT_TRUE(b->isChecked());
  EXPECT_TRUE(editor->me->Visible() && truss->Visible() && stray1->Visible() && stray7->Visible());
  EXPECT_EQ(location->Parent(), nullptr);
}

// Adding starts from a library object written into a temporary program folder, which has to hold
// the library list and the object before the picker opens.
TEST_F(LocationEditor, ObjectsAreAddedByCountAndRemovedOnlyOnTheirTab) {
  TProgramFolder3d folder;
  folder.WriteFile(QStringLiteral("3dlibrary/3dlibrary.xml"),
                   "<library><folders><folder name=\"objects\" en=\"Objects\"/></folders></library>");
  folder.WriteObject("objects", "Table", Primitive3dXml("TGLCube"));
  add(QStringLiteral("Head"), ftMovingHead);
  addObject(QStringLiteral("obj1"), LAYER3D_OBJECT);
  open();
  bool chose = false;
  // The answer is set up before the click, because the click returns only after the picker has
  // closed. The flag shows that the picker really appeared and was answered.
  WhenLibraryPickerShown(QStringLiteral("objects"), 3, chose);
  QTest::mouseClick(editor->tbAdd, Qt::LeftButton, Qt::NoModifier, editor->tbAdd->rect().center());
  ASSERT_TRUE(chose);
  // Three copies were asked for, and obj1 was taken, so the numbering goes on with obj2 to obj4.
  EXPECT_EQ(captions(editor->objects), (QStringList{"obj1", "obj2", "obj3", "obj4"}));
  ASSERT_EQ(editor->objects->selectedItems().size(), 1);
  EXPECT_EQ(editor->objects->selectedItems().first()->text(0), QStringLiteral("obj4"));
  // The camera follows the last object added, which matters below, when this same object is
  // removed.
  EXPECT_EQ(editor->camera3D->TargetObject(), location->FindComponent(QStringLiteral("obj4")));

  // On the Fixtures tab Remove does nothing, also with a fixture selected.
  editor->page->setCurrentIndex(0);
  row(editor->fixtures, QStringLiteral("Head"))->setSelected(true);
  EXPECT_FALSE(editor->mnuRemove->isEnabled());
  EXPECT_FALSE(editor->tbRemove->isEnabled());
  // Calls the handler directly, past the disabled menu item, to show that it checks the tab
  // itself.
  editor->mnuRemoveClick();
  EXPECT_EQ(editor->me->Count(), 1);
  EXPECT_EQ(location->Count(), 4);
  // On the Objects tab it frees the selected objects.
  editor->page->setCurrentIndex(1);
  row(editor->objects, QStringLiteral("obj2"))->setSelected(true);
  row(editor->objects, QStringLiteral("obj4"))->setSelected(true);
  EXPECT_TRUE(editor->mnuRemove->isEnabled());
  QTest::keyClick(editor->objects, Qt::Key_Delete);
  EXPECT_EQ(captions(editor->objects), (QStringList{"obj1", "obj3"}));
  EXPECT_EQ(location->FindComponent(QStringLiteral("obj4")), nullptr);
  // The camera was aimed at obj4, which is now freed. It must turn back to the fixtures' node and
  // not keep a pointer to the removed object.
  EXPECT_EQ(editor->camera3D->TargetObject(), editor->me);
}

// Each case puts the head at a start value, presses one key in one view and compares both the
// model and the stored placement with the expected value.
TEST_F(LocationEditor, ArrowsMoveTheSelectionBySnappedStepsAndStoreFixturePlacements) {
  add(QStringLiteral("Head"), ftMovingHead);
  // A stored placement without "pos.x": a move adds it, so the save keeps the move.
  auto stored = std::make_unique<T3dconfig>();
  stored->AddReal(QStringLiteral("pos.y"), 4);
  location->fixturesConfig->addFixtureConfig(QStringLiteral("Head"), std::move(stored));
  open();
  Tgl3dFixture *head = model(QStringLiteral("Head"));
  ASSERT_TRUE(head);
  // The stored placement has no x, so the model stands at 0 there.
  EXPECT_FLOAT_EQ(head->Position().x(), 0.0f);
  // Without a rule an arrow moves by 0.1. With one, the position is cut to a whole number of steps
  // towards zero and then moved by one step. With rule 2, 3 counts as one step, so Right gives 4
  // and Left gives 0. With rule 0.5, -1.2 counts as -2 steps, so Right gives -0.5. Up raises y in
  // view 2 but lowers z in view 1. In view 0 it raises z, or y while Shift is held.
  const struct Case {
    double rule;
    int view;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *item;
    float from, to;
  } cases[] = {
      {0, 2, Qt::Key_Right, Qt::NoModifier, "pos.x", 0.3f, 0.3f + 0.1f},
      {0, 2, Qt::Key_Up, Qt::NoModifier, "pos.y", 4, 4 + 0.1f},
      {2, 2, Qt::Key_Right, Qt::NoModifier, "pos.x", 3, 4},
      {2, 2, Qt::Key_Left, Qt::NoModifier, "pos.x", 3, 0},
      {0.5, 1, Qt::Key_Right, Qt::NoModifier, "pos.x", 1.2f, 1.5f},
      {0.5, 1, Qt::Key_Left, Qt::NoModifier, "pos.x", 1.2f, 0.5f},
      {0.5, 1, Qt::Key_Right, Qt::NoModifier, "pos.x", -1.2f, -0.5f},
      {1, 1, Qt::Key_Up, Qt::NoModifier, "pos.z", 2, 1},
      {1, 1, Qt::Key_Down, Qt::NoModifier, "pos.z", 2, 3},
      {1, 0, Qt::Key_Up, Qt::NoModifier, "pos.z", 2, 3},
      {1, 0, Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, "pos.y", 2, 3},
      {1, 0, Qt::Key_Down, Qt::ShiftModifier, "pos.y", 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " view " << c.view << " " << c.item << " from " << c.from);
    wp3DLocationEditorRule = c.rule;
    // The start value is given to the model itself, so every case is independent of where the one
    // before it ended.
    head->setConfigReal(QLatin1String(c.item), c.from);
    // Kept to show that a move along y or z leaves x alone. For the cases that move x itself the
    // comparison is skipped.
    const float otherBefore = head->Position().x();
    keyInView(c.view, QStringLiteral("Head"), c.key, c.modifiers);
    const std::unique_ptr<T3dconfig> now = head->getConfig();
    EXPECT_FLOAT_EQ(real(*now, c.item), c.to);
    EXPECT_FLOAT_EQ(placed(QStringLiteral("Head"), c.item), c.to);
    if (QLatin1String(c.item) != QLatin1String("pos.x")) {
      EXPECT_FLOAT_EQ(head->Position().x(), otherBefore);
    }
  }
  // The placement began with y alone. The moves along x and z leave one item for each axis, and
  // repeated moves overwrite them instead of adding more.
  EXPECT_EQ(location->fixturesConfig->getFixtureConfig(QStringLiteral("Head"))->Count(), 3);

  // Arrows while no view has the focus stay with the focused control.
  wp3DLocationEditorRule = 0;
  const float x = head->Position().x();
  editor->fixtures->setFocus();
  QTest::keyClick(editor->fixtures, Qt::Key_Right);
  // The right arrow would have moved the head by 0.1 had the editor taken the key from the list.
  EXPECT_FLOAT_EQ(head->Position().x(), x);
}

// Fixtures and objects may share a name, so the tab must decide which of the two a key moves, not
// the first match by name.
TEST_F(LocationEditor, AnObjectNamedLikeAFixtureMovesAloneOnTheObjectsTab) {
  add(QStringLiteral("Head"), ftMovingHead);
  Tgl3dobject *namesake = addObject(QStringLiteral("Head"), LAYER3D_OBJECT);
  open();
  // Taken after opening, when the fixture already has its stored placement, so any later
  // difference comes from the key.
  const float stored = placed(QStringLiteral("Head"), "pos.x");
  editor->page->setCurrentIndex(1);
  wp3DLocationEditorRule = 1;
  keyInView(2, QStringLiteral("Head"), Qt::Key_Right);
  // From 0 with rule 1 the step ends at 1. The two checks that follow show that the fixture's
  // stored and shown positions both stayed.
  EXPECT_FLOAT_EQ(namesake->Position().x(), 1.0f);
  EXPECT_FLOAT_EQ(placed(QStringLiteral("Head"), "pos.x"), stored);
  EXPECT_FLOAT_EQ(model(QStringLiteral("Head"))->Position().x(), stored);
}

TEST_F(LocationEditor, LabelsShowUniverseAndChannelAndTheButtonsKeepTheirSettings) {
  add(QStringLiteral("A"), ftMovingHead, 512);
  add(QStringLiteral("B"), ftMovingHead, 513);
  add(QStringLiteral("C"), ftMovingHead, 1);
  open();
  QTest::mouseClick(editor->tbTextChannel, Qt::LeftButton, Qt::NoModifier, editor->tbTextChannel->rect().center());
  EXPECT_EQ(wp3DLocationEditorShowText, 1);
  // A universe has 512 channels and is counted from 0, the channel in it from 1. Channel 512 is
  // the last of universe 0, and 513 gives (513 - 1) / 512 = 1 and remainder 0, so 1/1.
  const std::pair<const char *, const char *> labels[] = {{"A", "0/512"}, {"B", "1/1"}, {"C", "0/1"}};
  for (const auto &[name, text] : labels) {
    const TGLHUDText *label = model(QLatin1String(name))->InfoText();
    ASSERT_TRUE(label) << name;
    EXPECT_EQ(label->Text(), QLatin1String(text));
    EXPECT_TRUE(label->Visible());
  }
  QTest::mouseClick(editor->tbTextChannelName, Qt::LeftButton, Qt::NoModifier,
                    editor->tbTextChannelName->rect().center());
  // The name goes on a second line, separated by a carriage return, and the same label object is
  // given the new text.
  EXPECT_EQ(model(QStringLiteral("B"))->InfoText()->Text(), QStringLiteral("1/1\rB"));

  QList<int> sizes;
  // Seven clicks cover the whole cycle: from 10 it wraps to 5, climbs by one to 10 and wraps to 5
  // again.
  for (int i = 0; i < 7; ++i) {
    QTest::mouseClick(editor->tbTextFontSize, Qt::LeftButton, Qt::NoModifier, editor->tbTextFontSize->rect().center());
    sizes << wp3DFontSize;
  }
  EXPECT_EQ(sizes, (QList<int>{5, 6, 7, 8, 9, 10, 5}));
  EXPECT_EQ(model(QStringLiteral("A"))->InfoText()->FontSize(), 5);

  QTest::mouseClick(editor->tbRule05, Qt::LeftButton, Qt::NoModifier, editor->tbRule05->rect().center());
  EXPECT_EQ(wp3DLocationEditorRule, 0.05);
  editor->EndEdit();
  // Ending the edit hides the labels but does not clear the setting that asked for them, which the
  // second window relies on.
  EXPECT_FALSE(model(QStringLiteral("A"))->InfoText()->Visible());
  // The next window shows the settings kept from this one.
  open();
  EXPECT_TRUE(editor->tbRule05->isChecked());
  EXPECT_FALSE(editor->tbRule0->isChecked());
  EXPECT_TRUE(editor->tbTextChannelName->isChecked());
}

TEST_F(LocationEditor, TheWheelZoomsTheActiveViewAndARightDragMovesNothing) {
  add(QStringLiteral("Head"), ftMovingHead);
  open();
  const float distance = editor->camera3D->DistanceToTarget();
  // The point is in the editor's own coordinates. It is reused after the page change, because the
  // wheel then goes to the view that is active.
  const QPoint over = editor->View(0)->mapTo(editor.get(), editor->View(0)->rect().center());
  ASSERT_TRUE(editor->FormMouseWheel(120, over));
  // One wheel notch multiplies the distance by 1.1 to the power 0.2, about 1.019. The zoom is
  // therefore relative in the perspective view, while the flat view below changes its bias by a
  // fixed 0.2.
  EXPECT_NEAR(editor->camera3D->DistanceToTarget(), distance * std::pow(1.1, 0.2), 1e-3);
  // Zooming the perspective view must also start the timer that updates the labels.
  EXPECT_TRUE(editor->tmrUpdateHUD->isActive());
  editor->pgPerspective->setCurrentIndex(1);
  ASSERT_TRUE(editor->FormMouseWheel(-120, over));
  EXPECT_NEAR(editor->camera2DXZ->NearPlaneBias(), 35 - 0.2, 1e-5);
  // Not over the views: the wheel is left alone.
  const QPoint list = editor->fixtures->mapTo(editor.get(), editor->fixtures->rect().center());
  // The false result tells the caller that the wheel was not used, so the list can scroll. The
  // bias checked next is still the one from the notch before.
  EXPECT_FALSE(editor->FormMouseWheel(120, list));
  EXPECT_NEAR(editor->camera2DXZ->NearPlaneBias(), 35 - 0.2, 1e-5);

  // A drag with the right button in any view changes no camera.
  for (int view = 0; view < 3; ++view) {
    editor->pgPerspective->setCurrentIndex(view);
    TGLCamera *camera = editor->ViewCamera(view);
    const QVector3D before = camera->Position();
    QWidget *w = editor->View(view);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    // The move event is built by hand so that it carries the held button. As in Qt's own moves,
    // the button that caused the event is none and the pressed one stands in the button state.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), w->mapToGlobal(QPointF(60, 70)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, QPoint(60, 70));
    EXPECT_EQ(camera->Position(), before) << view;
  }
  // A left drag in the front view pans it by bias / 600 a pixel.
  QWidget *front = editor->View(2);
  editor->pgPerspective->setCurrentIndex(2);
  const QVector3D before = editor->camera2DXY->Position();
  QTest::mousePress(front, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QMouseEvent drag(QEvent::MouseMove, QPointF(80, 50), front->mapToGlobal(QPointF(80, 50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(front, &drag);
  QTest::mouseRelease(front, Qt::LeftButton, Qt::NoModifier, QPoint(80, 50));
  // With a bias of 35 a pixel is worth about 0.058. The drag of 60 right and 30 down moves the
  // camera by -3.5 in x and +1.75 in y, so the scene follows the pointer.
  const float k = 35.0f / 600;
  EXPECT_NEAR(editor->camera2DXY->Position().x(), before.x() + (20 - 80) * k, 1e-4);
  EXPECT_NEAR(editor->camera2DXY->Position().y(), before.y() - (20 - 50) * k, 1e-4);
}

// The centre is the middle between the smallest and largest position, not the average of all
// positions.
TEST_F(LocationEditor, TheFocusCamerasCentreOnTheVisibleObjects) {
  Tgl3dobject *left = addObject(QStringLiteral("left"), LAYER3D_OBJECT);
  Tgl3dobject *right = addObject(QStringLiteral("right"), LAYER3D_OBJECT);
  Tgl3dobject *hidden = addObject(QStringLiteral("hidden"), LAYER3D_ACTORS);
  // A position counts for a visible node that has children.
  for (Tgl3dobject *o : {left, right, hidden})
    o->AddCube(QStringLiteral("c"));
  left->SetPosition(-4, 1, 2);
  right->SetPosition(6, 3, 8);
  // Far enough out to show at once if it were counted: the centre in x would then be (-4 + 100) /
  // 2 = 48 instead of 1.
  hidden->SetPosition(100, 100, 100);
  open();
  // The layer has to be hidden before the cameras are focused, since they take the visibility
  // found at that moment.
  editor->btLayer[3]->click();
  editor->FocusCameraXZ();
  editor->FocusCameraXY();
  // The middle of -4 and 6. The origin lies between them and changes nothing here, while in z it
  // is the lower end: (0 + 8) / 2 = 4.
  EXPECT_FLOAT_EQ(editor->camera2DXZ->Position().x(), 1);
  EXPECT_FLOAT_EQ(editor->camera2DXZ->Position().z(), 4);
  // The top view is not centred along the axis it looks down, so y keeps its distance of 50. The
  // same holds for z in the front view.
  EXPECT_FLOAT_EQ(editor->camera2DXZ->Position().y(), 50);
  EXPECT_FLOAT_EQ(editor->camera2DXY->Position().x(), 1);
  // The pivot and the location at the origin count too.
  EXPECT_FLOAT_EQ(editor->camera2DXY->Position().y(), 1.5f);
  EXPECT_FLOAT_EQ(editor->camera2DXY->Position().z(), 100);
}

TEST_F(LocationEditor, TheFileItemsAreOnAndCopyAndPasteFollowTheObjectsTab) {
  open();
  for (QAction *a : {editor->mnuOpen, editor->mnuSave, editor->mnuSaveAs, editor->mnuExport, editor->mnuCopy,
                     editor->mnuPaste, editor->mnuDistributeObjects})
    EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
  for (QAction *a : {editor->mnuOpen, editor->mnuSave, editor->mnuSaveAs, editor->mnuExport, editor->mnuExit})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(editor->tbOpen->isEnabled());
  EXPECT_TRUE(editor->tbSave->isEnabled());
  // Distributing waits for three selected items.
  EXPECT_FALSE(editor->mnuDistributeObjects->isEnabled());
  // The Fixtures tab comes twice, so the test also sees Copy and Paste being switched off again
  // after the Objects tab had enabled them.
  struct {
    int tab;
    bool clipboard;
  } const cases[] = {{0, false}, {1, true}, {0, false}};
  for (const auto &c : cases) {
    editor->page->setCurrentIndex(c.tab);
    EXPECT_EQ(editor->mnuCopy->isEnabled(), c.clipboard) << c.tab;
    EXPECT_EQ(editor->mnuPaste->isEnabled(), c.clipboard) << c.tab;
  }
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("3D local editor"));
}

// The name copy1 is taken before anything is pasted, which forces the numbering to look for the
// next free name.
TEST_F(LocationEditor, CopiedObjectsPasteAsTheNextCopiesWithTheLastSelected) {
  addObject(QStringLiteral("a"), 3);
  addObject(QStringLiteral("b"), 2);
  addObject(QStringLiteral("copy1"), 3);
  open();
  editor->page->setCurrentIndex(1);
  row(editor->objects, QStringLiteral("a"))->setSelected(true);
  row(editor->objects, QStringLiteral("b"))->setSelected(true);
  editor->mnuCopy->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("clipboard3d")));
  editor->mnuPaste->trigger();
  // Two objects were copied and copy1 exists, so a becomes copy2 and b becomes copy3, in the order
  // of the list.
  EXPECT_EQ(captions(editor->objects), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("copy1"),
                                                    QStringLiteral("copy2"), QStringLiteral("copy3")}));
  ASSERT_EQ(editor->objects->selectedItems().size(), 1);
  EXPECT_EQ(editor->objects->selectedItems().first()->text(0), QStringLiteral("copy3"));
  // The copies are the location's own objects, with their layers.
  const auto *copy3 = dynamic_cast<const Tgl3dobject *>(location->FindChild(QStringLiteral("copy3"), true));
  ASSERT_TRUE(copy3);
  // copy3 comes from b, so it has layer 2 and not the 3 of the other objects.
  EXPECT_EQ(copy3->wLayer, 2);

  // Plain text, or the Fixtures tab, pastes nothing.
  editor->mnuCopy->trigger();
  editor->page->setCurrentIndex(0);
  // Called directly because the menu item is disabled on this tab; the handler has to refuse by
  // itself.
  editor->mnuPasteClick();
  EXPECT_EQ(location->Count(), 5);
  editor->page->setCurrentIndex(1);
  QApplication::clipboard()->setText(QStringLiteral("just words"));
  editor->mnuPaste->trigger();
  EXPECT_EQ(location->Count(), 5);
  EXPECT_EQ(editor->objects->topLevelItemCount(), 5);
}

TEST_F(LocationEditor, SaveAsOpenAndSaveWriteTheLocationFile) {
  TProgramFolder3d folder;
  addObject(QStringLiteral("riser"), 2);
  open();
  // Save in a fresh editor asks for the name; the extension rule is case-sensitive.
  struct {
    const char *typed, *written;
  } const names[] = {{"stage", "stage.3dlocation"}, {"stage.3DLOCATION", "stage.3DLOCATION.3dlocation"}};
  for (const auto &n : names) {
    // An empty name is what makes Save ask. Without this the second round would write to the first
    // file again.
    editor->wFileName.clear();
    // The answer is prepared before the menu item is triggered, because the dialog blocks until it
    // is closed. The tests below that open a file do the same.
    AnswerLocationFileDialog<TsSaveDialog>(folder.Path(QString::fromLatin1(n.typed)));
    editor->mnuSave->trigger();
    // The upper-case ending does not count as the extension, so the proper one is added behind it.
    const QString written = folder.Path(QString::fromLatin1(n.written));
    EXPECT_TRUE(QFileInfo::exists(written)) << n.written;
    EXPECT_EQ(editor->wFileName, written);
  }
  // A cancelled dialog keeps the name.
  const QString kept = editor->wFileName;
  // An empty path stands for a cancelled dialog.
  AnswerLocationFileDialog<TsSaveDialog>(QString());
  editor->mnuSaveAs->trigger();
  EXPECT_EQ(editor->wFileName, kept);

  // A layout of another location, opened here: its objects and placements replace this one's,
  // the location keeps its name and the fixture models are built again.
  add(QStringLiteral("Head"), ftMovingHead);
  editor->page->setCurrentIndex(1);
  {
    // This location lives only inside the block and is gone before the file is opened, so
    // everything checked afterwards came through the file.
    T3dLocation hall(nullptr);
    hall.SetNameAsIs(QStringLiteral("Hall"));
    auto *o = new Tgl3dobject(&hall);
    o->MoveTo(&hall);
    o->SetNameAsIs(QStringLiteral("bar"));
    auto config = std::make_unique<T3dconfig>();
    config->AddReal(QStringLiteral("pos.x"), 3.5f);
    hall.fixturesConfig->addFixtureConfig(QStringLiteral("Head"), std::move(config));
    QString error;
    ASSERT_TRUE(Save3dLocationFile(hall, folder.Path(QStringLiteral("hall.3dlocation")), error));
  }
  AnswerLocationFileDialog<TsOpenDialog>(folder.Path(QStringLiteral("hall.3dlocation")));
  editor->mnuOpen->trigger();
  EXPECT_EQ(captions(editor->objects), QStringList{QStringLiteral("bar")});
  // The file was written from a location named Hall, but only its content is taken over.
  EXPECT_EQ(location->Name(), QStringLiteral("Club"));
  EXPECT_EQ(editor->wFileName, folder.Path(QStringLiteral("hall.3dlocation")));
  EXPECT_EQ(captions(editor->fixtures), QStringList{QStringLiteral("Head")});
  ASSERT_TRUE(model(QStringLiteral("Head")));
  EXPECT_FLOAT_EQ(model(QStringLiteral("Head"))->Position().x(), 3.5f);

  // Save after Open writes back to that file without asking.
  addObject(QStringLiteral("added"), 3);
  {
    // Counts the file dialogs shown while it exists, which is how the test knows that Save did not
    // ask.
    TLocationFileDialogWatch watch;
    editor->mnuSave->trigger();
    EXPECT_EQ(watch.Shown, 0);
  }
  const QByteArray back = LocationEditorFileText(folder.Path(QStringLiteral("hall.3dlocation")));
  EXPECT_TRUE(back.startsWith("<?xml") || back.contains("<single3dlocation>")) << back.toStdString();
  EXPECT_TRUE(back.contains("value=\"added\"")) << back.toStdString();
}

// The file opens but its elements are not closed, so reading fails in the parser. The objects and
// the file name must survive that.
TEST_F(LocationEditor, AFileThatDoesNotParseIsReportedAndChangesNothing) {
  TProgramFolder3d folder;
  addObject(QStringLiteral("riser"), 2);
  open();
  folder.WriteFile(QStringLiteral("broken.3dlocation"), "<single3dlocation><location>");
  editor->wFileName = QStringLiteral("before.3dlocation");
  // Has to exist before the item is triggered, so that the error message is collected and counted.
  TScopedMessageCapture messages;
  AnswerLocationFileDialog<TsOpenDialog>(folder.Path(QStringLiteral("broken.3dlocation")));
  editor->mnuOpen->trigger();
  EXPECT_EQ(messages.errors.size(), 1);
  EXPECT_EQ(captions(editor->objects), QStringList{QStringLiteral("riser")});
  EXPECT_EQ(editor->wFileName, QStringLiteral("before.3dlocation"));
}

// The export changes the layers, lamp, labels and view for the report and gives each back, lamp
// on or off; the structure page shows the layers the dialog chose.
TEST_F(LocationEditor, TheExportGivesBackEverySettingItChanged) {
  TProgramFolder3d folder;
  add(QStringLiteral("Head"), ftMovingHead);
  folder.WriteObject(QStringLiteral("Truss"), QStringLiteral("box40"), QByteArray(), 2);
  Tgl3dobject *truss = addObject(QStringLiteral("truss"), 2);
  truss->wLibrary = QStringLiteral("Truss");
  truss->wFilename = QStringLiteral("box40");
  // Both lamp states are tried, because an export that simply left the lamp in one fixed state
  // would pass with the other.
  for (const bool lampOn : {true, false}) {
    open();
    editor->btLayer[1]->click(); // structure hidden in the editor
    (lampOn ? editor->btLampOn : editor->btLampOff)->click();
    editor->tbTextName->click();
    // A size other than the start value 10, so that a reset to the default would not pass for a
    // restored setting.
    wp3DFontSize = 7;
    editor->pgPerspective->setCurrentIndex(2);
    // The first name has no extension and gets .pdf added. The second has it in mixed case and is
    // kept as typed, so unlike the location file's this extension is compared without regard to
    // case.
    const QString chosen = folder.Path(lampOn ? QStringLiteral("on") : QStringLiteral("off.Pdf"));
    // The dialog is answered while the trigger below is still running. The file answer is prepared
    // inside, just before OK, because the save dialog opens from that click.
    whenShown<Tfrm3dLocationExportPDF>([chosen](Tfrm3dLocationExportPDF *d) {
      // Fixture and structure layers (the default), the two lists without the views.
      d->ckPage[0]->setChecked(false);
      d->ckPage[1]->setChecked(false);
      AnswerLocationFileDialog<TsSaveDialog>(chosen);
      d->btOK->click();
    });
    editor->mnuExport->trigger();
    const QString written = lampOn ? folder.Path(QStringLiteral("on.pdf")) : chosen;
    EXPECT_TRUE(LocationEditorFileText(written).startsWith("%PDF")) << written.toStdString();
    SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
    if (StageReportPeersPresent()) {
      // With both view pages switched off only the two lists are left, one page each.
      EXPECT_EQ(StageReportPdfInfo(written).pages, 2);
      // The structure layer the editor hid was shown for the report.
      EXPECT_TRUE(StageReportPdfText(written, 2).contains(QStringLiteral("Truss/box40")));
    }
    EXPECT_FALSE(editor->btLayer[1]->isChecked());
    EXPECT_TRUE(editor->btLayer[0]->isChecked() && editor->btLayer[2]->isChecked());
    // The report showed this layer, so the truss itself must be hidden again and not only its
    // button left up.
    EXPECT_FALSE(location->FindChild(QStringLiteral("truss"), true)->Visible());
    EXPECT_EQ(editor->btLampOn->isChecked(), lampOn);
    ASSERT_TRUE(model(QStringLiteral("Head")));
    // The lamp is checked on the model too, where lamp off means blacked out.
    EXPECT_EQ(model(QStringLiteral("Head"))->BlackOut(), !lampOn);
    EXPECT_EQ(wp3DLocationEditorShowText, 2);
    EXPECT_EQ(wp3DFontSize, 7);
    EXPECT_EQ(editor->ActiveView(), 2);
    // The location leaves this scene and shows everything again, and the window is destroyed,
    // before the next round opens a new one on the same location.
    editor->EndEdit();
    editor.reset();
  }
}

} // namespace
