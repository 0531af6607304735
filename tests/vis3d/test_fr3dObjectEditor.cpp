// The 3D object editor offscreen (without a 3D view): parts added, named, sized and moved through
// its own controls, the clipboard, and files saved into the user library and read back.
#include "Library3dTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/ModalDialogs.h"
#include "model/XMLUtil.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "vis3d/Color3dText.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3DSaveDialog.h"
#include "vis3d/editor/fr3dGenerate.h"
#include "vis3d/editor/fr3dObjectEditor.h"

#include <QApplication>
#include "ui/sButton.h"
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives the object editor over a temporary program folder with the libraries "objects" and
// "user". Parts are added through the editor's own calls, and their values are changed through
// grid items, sliders and keys and then read back from wObject, the object being edited. Dialogs
// open within the call that starts them, so each test registers its whenShown handler first. The
// folder is declared before the editor and so outlives it.
struct ObjectEditor : ::testing::Test {
  void SetUp() override {
    savedLanguage = wpLanguage;
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    folder.WriteFile(QStringLiteral("3dlibrary/3dlibrary.xml"),
                     "<library><folders><folder name=\"objects\" en=\"Objects\"/>"
                     "<folder name=\"user\" en=\"User objects\"/></folders></library>");
    editor = std::make_unique<Tfrm3dObjectEditor>();
    // Empty library and file names start a new, unnamed object.
    editor->Prepare(QString(), QString());
    editor->show();
  }
  void TearDown() override {
    editor.reset();
    wpLanguage = savedLanguage;
  }
  // Selects the rows of these part names, as a click and Ctrl-clicks on them do.
  void SelectRows(std::initializer_list<const char *> names) {
    editor->objects->clearSelection();
    for (const char *name : names) {
      const auto found = editor->objects->findItems(QLatin1String(name), Qt::MatchExactly, 0);
      ASSERT_EQ(found.size(), 1) << name;
      found[0]->setSelected(true);
    }
  }
  // Joins the names with commas, so one comparison covers both which parts are selected and how
  // many. Nothing selected gives an empty string.
  QString Selected() const {
    QStringList names;
    for (QTreeWidgetItem *row : editor->objects->selectedItems())
      names << row->text(0);
    return names.join(u',');
  }
  // Types a value into a grid row and ends the edit.
  void TypeInRow(const char *item, const QString &text) {
    const int row = editor->PropRow(QLatin1String(item));
    ASSERT_GE(row, 0) << item;
    editor->prop->item(row, 1)->setText(text);
  }
  QString RowText(const char *item) const {
    const int row = editor->PropRow(QLatin1String(item));
    return row >= 0 ? editor->prop->item(row, 1)->text() : QStringLiteral("(no row)");
  }
  // Parts come in two kinds, primitives and placed library objects, and each needs its own cast to
  // reach its config. An unknown part or an unset item yields -999, which no test expects.
  float Real(const char *part, const char *item) const {
    const auto *o = editor->wObject->FindChild(QLatin1String(part), false);
    float v = -999;
    if (const auto *p = dynamic_cast<const TGLSceneObject *>(o))
      p->getConfig()->GetReal(QLatin1String(item), v);
    else if (o && o->Kind() == nk3dobject)
      static_cast<const Tgl3dobject *>(o)->getConfig()->GetReal(QLatin1String(item), v);
    return v;
  }
  void ClickTool(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); }

  TProgramFolder3d folder;
  QString savedLanguage;
  std::unique_ptr<Tfrm3dObjectEditor> editor;
};

TEST_F(ObjectEditor, ANewObjectSavesThroughSaveAsIntoTheUserLibraryAndReadsBackByteForByte) {
  // Save needs a file to write to, and a new object has none yet. It becomes available after the
  // first save.
  EXPECT_FALSE(editor->mnuSave->isEnabled());
  EXPECT_EQ(editor->windowTitle(), l3Dobjecteditor);
  editor->addPrimitive(0);
  editor->addPrimitive(1);
  SelectRows({"cyl1"});
  TypeInRow("scale.x", QStringLiteral("0.05"));
  // The layer list starts at layer 2, so index 1 is layer 3, the number expected in the file.
  editor->cbLayer->setCurrentIndex(1); // Objects
  bool asked = false;
  whenShown<Tfrm3DSaveDialog>([&asked](Tfrm3DSaveDialog *d) {
    asked = true;
    d->edFilename->setText(QStringLiteral("x"));
    QTest::mouseClick(d->btOk, Qt::LeftButton, Qt::NoModifier, d->btOk->rect().center());
  });
  // The object has no file name, so the save button leads to the Save As dialog handled above.
  ClickTool(editor->tbSave);
  ASSERT_TRUE(asked);
  const QString path = folder.Path("3dlibrary/user/x.3dobject");
  const QByteArray saved = folder.ReadFile("3dlibrary/user/x.3dobject");
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_TRUE(saved.contains("<singleobject><gl3dobject layer=\"3\">") || saved.contains("<singleobject>\n"));
  EXPECT_EQ(editor->wLibrary, QStringLiteral("user"));
  EXPECT_TRUE(editor->mnuSave->isEnabled());
  EXPECT_EQ(editor->windowTitle(), l3Dobjecteditor + QStringLiteral(" [user/x]"));

  // Read back into a second editor: the same parts, and saved again the same bytes.
  Tfrm3dObjectEditor again;
  again.Prepare(QStringLiteral("user"), QStringLiteral("x"));
  ASSERT_EQ(again.wObject->Count(), 2);
  EXPECT_EQ(again.cbLayer->currentIndex(), 1);
  EXPECT_EQ(again.objects->topLevelItem(1)->text(0), QStringLiteral("cyl1"));
  // The old file is removed first, so the bytes compared below can only come from the second save.
  QFile::remove(path);
  ASSERT_TRUE(again.pSave());
  EXPECT_EQ(folder.ReadFile("3dlibrary/user/x.3dobject"), saved);

  // The checks above run in every build. From here on another program is started, which the thread
  // sanitizer build leaves out.
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // Without xmllint on the machine this check is passed over and the test still succeeds. With it,
  // exit code 0 means that the file is well-formed XML.
  if (!xmllint.isEmpty()) {
    EXPECT_EQ(RunToEnd(xmllint, {QStringLiteral("--noout"), path}), 0);
  }
}

TEST_F(ObjectEditor, AddedPartsTakeTheNextFreeNameAndAreSelected) {
  EXPECT_FALSE(editor->tbRemove->isEnabled());
  // Kind 0 is the cube, 1 the cylinder, 2 the cone, 3 the sphere and 4 the frustum, and each kind
  // has its own name prefix and count.
  editor->addPrimitive(0);
  EXPECT_EQ(Selected(), QStringLiteral("cub1"));
  EXPECT_TRUE(editor->tbRemove->isEnabled());
  EXPECT_FALSE(editor->mnuEditObject->isEnabled()); // a primitive has no file to edit
  editor->addPrimitive(0);
  EXPECT_EQ(Selected(), QStringLiteral("cub2"));
  EXPECT_EQ(editor->objects->topLevelItem(1)->text(1), l3DmnuCube);
  const char *expected[] = {"cyl1", "con1", "sph1", "fru1"};
  for (int kind = 1; kind <= 4; ++kind) {
    editor->addPrimitive(kind);
    EXPECT_EQ(Selected(), QLatin1String(expected[kind - 1]));
  }
  // The grid shows the first selected part's items, in their order.
  QStringList keys;
  for (int i = 0; i < editor->prop->rowCount(); ++i)
    keys << editor->prop->item(i, 0)->text();
  // A primitive has no library and filename rows. Those appear for a placed library object, which
  // shifts the rows after the name.
  EXPECT_EQ(keys, (QStringList{"name", "color", "scale.x", "scale.y", "scale.z", "pos.x", "pos.y", "pos.z",
                               "pitchangle", "turnangle", "rollangle"}));
  EXPECT_EQ(editor->wPropertyType.value(1), QStringLiteral("T3dconfigItemColor"));
}

// The cases run on the second part in turn, so a refused entry must bring back the name left by
// the case before it. cub1 stays in the object as the name already taken.
TEST_F(ObjectEditor, TypedNamesAreLowerCasedAndRefusedNamesComeBack) {
  editor->addPrimitive(0);
  editor->addPrimitive(0); // cub2, selected
  struct {
    const char *typed, *name;
    // A leading space is refused and not trimmed, and "CUB1" is refused because it becomes "cub1".
    // A blank entry asks for a generated name: the part itself is called obj1 by then, so it gets
    // obj2.
    bool refused;
  } cases[] = {{"Post", "post", false}, {"", "obj1", false},     {"a b", "obj1", true},
               {" lead", "obj1", true}, {"cub1", "obj1", true},  {"CUB1", "obj1", true},
               {"   ", "obj2", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    TScopedMessageCapture messages;
    TypeInRow("name", QLatin1String(c.typed));
    EXPECT_EQ(RowText("name"), QLatin1String(c.name));
    EXPECT_EQ(editor->objects->topLevelItem(1)->text(0), QLatin1String(c.name));
    EXPECT_TRUE(editor->wObject->FindChild(QLatin1String(c.name), false));
    EXPECT_EQ(messages.errors, c.refused ? QStringList{lErrInvalidObjectName} : QStringList());
  }
}

TEST_F(ObjectEditor, RealsAndColoursAreTypedInEitherForm) {
  editor->addPrimitive(0);
  // The grid writes four decimals with the decimal sign of the locale, so the expected texts are
  // built with it: "1,5" shows as 1.5000 or 1,5000.
  const QString sep = QLocale().decimalPoint();
  struct {
    const char *item, *typed;
    QString shown;
    float value;
  } cases[] = {{"scale.x", "1,5", "1" + sep + "5000", 1.5f},
               {"scale.y", "2.25", "2" + sep + "2500", 2.25f},
               {"pos.x", "-3", "-3" + sep + "0000", -3.0f},
               {"pos.y", "letters", "0" + sep + "0000", 0.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInRow(c.item, QLatin1String(c.typed));
    EXPECT_EQ(RowText(c.item), c.shown);
    EXPECT_FLOAT_EQ(Real("cub1", c.item), c.value);
  }
  // A typed value also moves the slider, which counts in hundredths: 1.5 * 100 = 150.
  EXPECT_EQ(editor->vlScaleX->value(), 150);
  TypeInRow("color", QStringLiteral("clRed"));
  const auto *cube = dynamic_cast<const TGLSceneObject *>(editor->wObject->FindChild(QStringLiteral("cub1"), false));
  ASSERT_TRUE(cube);
  EXPECT_EQ(static_cast<T3dconfigItemColor *>(cube->getConfig()->Find(QStringLiteral("color")))->value, clRed);
  TypeInRow("color", QStringLiteral("$00123456"));
  EXPECT_EQ(static_cast<T3dconfigItemColor *>(cube->getConfig()->Find(QStringLiteral("color")))->value, 0x123456);
  // A colour that cannot be read leaves the old one in place, whereas an unreadable number becomes
  // 0.
  TypeInRow("color", QStringLiteral("not a colour"));
  EXPECT_EQ(static_cast<T3dconfigItemColor *>(cube->getConfig()->Find(QStringLiteral("color")))->value, 0x123456);
}

TEST_F(ObjectEditor, SlidersAndAngleButtonsSetTheSelectedPart) {
  editor->addPrimitive(0);
  // One change of the slider has to reach three places: the part's config, the label beside the
  // slider and the grid row.
  editor->vlScaleX->setValue(150);
  EXPECT_FLOAT_EQ(Real("cub1", "scale.x"), 1.5f);
  EXPECT_EQ(editor->lbvalScaleX->text(), formatFloatTo3D(1.5) + u'm');
  EXPECT_EQ(RowText("scale.x"), formatFloatTo3D(1.5));
  editor->vlAngleZ->setValue(45);
  EXPECT_FLOAT_EQ(Real("cub1", "rollangle"), 45);
  auto *button = editor->findChild<QPushButton *>(QStringLiteral("btaY90"));
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  EXPECT_FLOAT_EQ(Real("cub1", "turnangle"), 90);
  EXPECT_EQ(editor->vlAngleY->value(), 90);
  EXPECT_EQ(RowText("turnangle"), formatFloatTo3D(90));
  // With nothing selected the sliders rest at 0.
  editor->objects->clearSelection();
  EXPECT_EQ(editor->vlScaleX->value(), 0);
  EXPECT_EQ(editor->lbvalScaleX->text(), formatFloatTo3D(0) + u'm');
}

// Plain Ctrl with Up or Down moves along z, and adding Shift makes it y. The six cases cancel out
// pairwise, so both rounds start from about the same place.
TEST_F(ObjectEditor, CtrlArrowsMoveEverySelectedPartWhereverTheFocusIs) {
  editor->addPrimitive(0);
  editor->addPrimitive(1);
  editor->addPrimitive(3);
  SelectRows({"cub1", "cyl1"});
  struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *item;
    float step;
  } cases[] = {{Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, "pos.y", 0.1f},
               {Qt::Key_Up, Qt::ControlModifier, "pos.z", 0.1f},
               {Qt::Key_Down, Qt::ControlModifier, "pos.z", -0.1f},
               {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "pos.y", -0.1f},
               {Qt::Key_Right, Qt::ControlModifier, "pos.x", 0.1f},
               {Qt::Key_Left, Qt::ControlModifier, "pos.x", -0.1f}};
  // The same keys go once to the list and once to the grid, because the arrows must work from
  // either.
  for (QWidget *target : {static_cast<QWidget *>(editor->objects), static_cast<QWidget *>(editor->prop)})
    for (const auto &c : cases) {
      SCOPED_TRACE(c.item);
      // The start value of cub1 also serves for cyl1. That holds because both begin at the same
      // place and take every step together. The sphere is not selected and must stay exactly where
      // it was.
      const float before = Real("cub1", c.item), other = Real("sph1", c.item);
      QTest::keyClick(target, c.key, c.modifiers);
      EXPECT_NEAR(Real("cub1", c.item) - before, c.step, 1e-6);
      EXPECT_NEAR(Real("cyl1", c.item) - before, c.step, 1e-6);
      EXPECT_EQ(Real("sph1", c.item), other);
    }
  // Delete in the list removes the selected parts.
  QTest::keyClick(editor->objects, Qt::Key_Delete);
  // Two of the three parts were selected, so only the sphere is left, and no new selection is
  // made.
  EXPECT_EQ(editor->wObject->Count(), 1);
  EXPECT_EQ(editor->objects->topLevelItemCount(), 1);
  EXPECT_EQ(Selected(), QString());
}

TEST_F(ObjectEditor, ALibraryObjectAddedThreeTimesGivesThreeNamesAndSelectsTheLast) {
  folder.WriteObject("objects", "Table", Primitive3dXml("TGLCube") + Primitive3dXml("TGLSphere"));
  editor->addPrimitive(0);
  // Takes obj2 out of the free names. The three copies must therefore be obj1, obj3 and obj4, with
  // the last one selected.
  TypeInRow("name", QStringLiteral("obj2"));
  bool chose = false;
  whenShown<Tfrm3DOpenDialog>([&chose](Tfrm3DOpenDialog *d) {
    // Records whether the quantity field is offered and the library lists its one file. It is
    // checked after the dialog has closed, since the dialog runs within the click handler.
    chose = d->edQtd->isVisible() && d->lstFile->count() == 1;
    d->edQtd->setValue(3);
    QTest::mouseClick(d->btOk, Qt::LeftButton, Qt::NoModifier, d->btOk->rect().center());
  });
  editor->mnuGL3dobjectClick();
  ASSERT_TRUE(chose);
  ASSERT_EQ(editor->wObject->Count(), 4);
  EXPECT_EQ(Selected(), QStringLiteral("obj4"));
  for (const char *name : {"obj1", "obj3", "obj4"}) {
    const auto *o = editor->wObject->FindChild(QLatin1String(name), false);
    ASSERT_TRUE(o && o->Kind() == nk3dobject) << name;
    // Each copy carries both parts of the file, the cube and the sphere, but counts as a single
    // part of the edited object.
    EXPECT_EQ(o->Count(), 2);
  }
  EXPECT_EQ(editor->objects->topLevelItem(3)->text(1), l3DmnuObject + QStringLiteral(" [objects/Table]"));
  EXPECT_TRUE(editor->mnuEditObject->isEnabled());
  // A placed object's grid: name, library, file name, then the placement.
  EXPECT_EQ(editor->prop->item(1, 0)->text(), QStringLiteral("library"));
  EXPECT_EQ(editor->wPropertyType.value(2), QStringLiteral("T3dconfigItemFilename"));
}

TEST_F(ObjectEditor, TheFileRowsEllipsisPicksAnotherLibraryObject) {
  folder.WriteObject("objects", "Table", Primitive3dXml("TGLCube"));
  folder.WriteObject("user", "Bench", Primitive3dXml("TGLCube") + Primitive3dXml("TGLSphere") + Primitive3dXml("TGLCone"));
  // Placed directly in the object, without the editor's menu, so the list has to be refreshed by
  // hand. Naming obj1 there selects it and fills the grid.
  editor->wObject->Addgl3dobject(QStringLiteral("obj1"), QStringLiteral("objects"), QStringLiteral("Table"));
  editor->RefreshObjectList(QStringLiteral("obj1"));
  const int row = editor->PropRow(QStringLiteral("filename"));
  ASSERT_GE(row, 0);
  // In this editor the button has a column of its own, next to the value, and is there without
  // opening the cell.
  auto *ellipsis = qobject_cast<QToolButton *>(editor->prop->cellWidget(row, 2));
  ASSERT_TRUE(ellipsis);
  whenShown<Tfrm3DOpenDialog>([](Tfrm3DOpenDialog *d) {
    // The visible library list runs parallel to the list of real folder names, so the index of
    // "user" is also its row. No file is picked, because Bench is the only one there and is taken
    // as it stands.
    d->lstLibrary->setCurrentRow(static_cast<int>(d->lstRealLibraryPath.indexOf(QStringLiteral("user"))));
    QTest::mouseClick(d->btOk, Qt::LeftButton, Qt::NoModifier, d->btOk->rect().center());
  });
  QTest::mouseClick(ellipsis, Qt::LeftButton, Qt::NoModifier, ellipsis->rect().center());
  const auto *placed = static_cast<const Tgl3dobject *>(editor->wObject->FindChild(QStringLiteral("obj1"), false));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->wLibrary, QStringLiteral("user"));
  EXPECT_EQ(placed->wFilename, QStringLiteral("Bench"));
  // The three files' worth of parts tells them apart: Bench has three and Table one.
  EXPECT_EQ(placed->Count(), 3);
  EXPECT_EQ(RowText("library"), QStringLiteral("user"));
  EXPECT_EQ(editor->objects->topLevelItem(0)->text(1), l3DmnuObject + QStringLiteral(" [user/Bench]"));
}

// The layer list has no entry for 0 or 1, so such a file opens on its first entry, layer 2, and
// saving without any change writes layer 2 into the file.
TEST_F(ObjectEditor, AFileOnAFixtureLayerOpensAsStructureAndSavesAsStructure) {
  for (int layer : {0, 1}) {
    SCOPED_TRACE(layer);
    folder.WriteObject("user", "old", Primitive3dXml("TGLCube", 0, "post"), layer);
    Tfrm3dObjectEditor e;
    e.Prepare(QStringLiteral("user"), QStringLiteral("old"));
    EXPECT_EQ(e.cbLayer->currentIndex(), 0);
    EXPECT_EQ(e.cbLayer->currentText(), lLayer2);
    ASSERT_TRUE(e.pSave());
    EXPECT_TRUE(folder.ReadFile("3dlibrary/user/old.3dobject").contains("<gl3dobject layer=\"2\">"));
  }
}

TEST_F(ObjectEditor, AFileThatDoesNotParseLeavesTheObjectAsItWas) {
  editor->addPrimitive(0);
  // The three names stand for three failures: tags left open, well-formed XML with another root
  // element, and no file at all.
  folder.WriteFile(QStringLiteral("3dlibrary/user/broken.3dobject"), "<singleobject><gl3dobject>");
  folder.WriteFile(QStringLiteral("3dlibrary/user/other.3dobject"), "<library/>");
  for (const char *file : {"broken", "other", "missing"}) {
    SCOPED_TRACE(file);
    TScopedMessageCapture messages;
    whenShown<Tfrm3DOpenDialog>([file](Tfrm3DOpenDialog *d) {
      d->lstLibrary->setCurrentRow(static_cast<int>(d->lstRealLibraryPath.indexOf(QStringLiteral("user"))));
      const auto found = d->lstFile->findItems(QLatin1String(file), Qt::MatchExactly);
      if (found.size() == 1)
        d->lstFile->setCurrentItem(found[0]);
      else
        d->Filename = QLatin1String(file);
      // Accepts directly, without the OK button. The missing file is not in the list, so its name
      // was put into the dialog's result field above.
      d->accept();
    });
    editor->mnuOpenClick();
    EXPECT_FALSE(messages.errors.isEmpty());
    // The cube from before must still be there, and the editor must not take over the name of a
    // file it could not read.
    EXPECT_EQ(editor->wObject->Count(), 1);
    EXPECT_TRUE(editor->wFilename.isEmpty());
  }
}

TEST_F(ObjectEditor, CopyAndPasteGoThroughTheClipboardText) {
  editor->addPrimitive(0);
  editor->addPrimitive(1);
  // Copy and Paste depend on the list having the focus, and a widget gets that only in the active
  // window.
  QApplication::setActiveWindow(editor.get());
  editor->objects->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(editor->mnuCopy->isEnabled());
  ASSERT_TRUE(editor->mnuPaste->isEnabled());
  // Nothing selected: the clipboard keeps what it held.
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  editor->objects->clearSelection();
  editor->mnuCopy->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

  SelectRows({"cub1", "cyl1"});
  // The grid edits the first selected part alone, so cub1 goes to z 2 and cyl1 stays at 0.
  TypeInRow("pos.z", QStringLiteral("2"));
  editor->mnuCopy->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("<clipboard3d>")));
  editor->mnuPaste->trigger();
  ASSERT_EQ(editor->wObject->Count(), 4);
  // Both copies are added, but the selection ends on the last one.
  EXPECT_EQ(Selected(), QStringLiteral("copy2"));
  // Pasted parts are shifted by 1 in z so that they do not cover the originals: 2 + 1 = 3 for the
  // cube and 0 + 1 = 1 for the cylinder.
  EXPECT_FLOAT_EQ(Real("copy1", "pos.z"), 3);
  EXPECT_FLOAT_EQ(Real("copy2", "pos.z"), 1);

  // Text that is no clipboard document pastes nothing.
  const QString tooLarge = QStringLiteral("<clipboard3d>") + QString(int(MAX_3DOBJECT_FILE_SIZE), u' ') +
                           QString::fromLatin1(Primitive3dXml("TGLCube")) + QStringLiteral("</clipboard3d>");
  for (const QString &text : {QStringLiteral("not xml <"), QStringLiteral("<other><object className=\"TGLCube\"/></other>"),
                              tooLarge}) {
    QGuiApplication::clipboard()->setText(text);
    editor->mnuPaste->trigger();
    EXPECT_EQ(editor->wObject->Count(), 4);
  }
  // The list without the focus: the commands wait for it.
  editor->prop->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(editor->mnuCopy->isEnabled());
}

TEST_F(ObjectEditor, APlacedObjectIsEditedInASecondEditorAndReloadedAfter) {
  folder.WriteObject("user", "desk", Primitive3dXml("TGLCube", 0, "top"));
  whenShown<Tfrm3DOpenDialog>([](Tfrm3DOpenDialog *d) {
    d->lstLibrary->setCurrentRow(static_cast<int>(d->lstRealLibraryPath.indexOf(QStringLiteral("user"))));
    QTest::mouseClick(d->btOk, Qt::LeftButton, Qt::NoModifier, d->btOk->rect().center());
  });
  editor->mnuGL3dobjectClick();
  ASSERT_EQ(editor->wObject->Count(), 1);
  // The pointer is used again after the edit, so the reload has to refill this same node and not
  // put another in its place.
  const TGLBaseSceneObject *placed = editor->wObject->Child(0);
  ASSERT_EQ(placed->Count(), 1);
  QString nestedFile;
  whenShown<Tfrm3dObjectEditor>([&nestedFile](Tfrm3dObjectEditor *nested) {
    nestedFile = nested->wLibrary + u'/' + nested->wFilename;
    nested->addPrimitive(3);
    // The second editor was opened on an existing file, so Save writes without asking. It has to
    // happen before close(), because the first editor reloads from the file.
    nested->mnuSave->trigger();
    nested->close();
  });
  editor->mnuEditObject->trigger();
  EXPECT_EQ(nestedFile, QStringLiteral("user/desk"));
  // The placed copy follows the file saved in the second editor.
  EXPECT_EQ(placed->Count(), 2);
  EXPECT_EQ(Selected(), QStringLiteral("obj1"));
}

TEST_F(ObjectEditor, TheStructureGeneratorAddsToTheObjectAndTheListShowsIt) {
  editor->addPrimitive(0);
  whenShown<Tfrm3dGenerate>([](Tfrm3dGenerate *g) {
    // The window opens on the curved double face.
    QTest::mouseClick(g->findChild<QPushButton *>(QStringLiteral("btOk")), Qt::LeftButton);
  });
  editor->mnuGenerate->trigger();
  // One cube, then 12 panels: a first face of 49 parts, a second of 36.
  EXPECT_EQ(editor->wObject->Count(), 1 + 49 + 36);
  // Generated parts must appear as rows too, 86 in all, though none of them is selected.
  EXPECT_EQ(editor->objects->topLevelItemCount(), editor->wObject->Count());
  EXPECT_EQ(Selected(), QString());
}

TEST_F(ObjectEditor, ColoursReadAndWriteAsNamesOrHexadecimal) {
  struct {
    TColor color;
    // A colour with a known name is written by that name, any other as a dollar sign and eight
    // hexadecimal digits. Reading the text back has to give the same number.
    const char *text;
  } cases[] = {{clRed, "clRed"}, {clSilver, "clSilver"}, {0x123456, "$00123456"}, {clBlack, "clBlack"}};
  for (const auto &c : cases) {
    EXPECT_EQ(ColorToString3d(c.color), QLatin1String(c.text));
    // Starts on a value that is none of the expected colours, so a conversion that returned true
    // without writing would be noticed.
    TColor back = -1;
    ASSERT_TRUE(StringToColor3d(QLatin1String(c.text), back)) << c.text;
    EXPECT_EQ(back, c.color);
  }
  TColor untouched = 7;
  // Names need their "cl" prefix and hexadecimal needs digits after the dollar sign, and ten
  // digits are too many. A refused text must leave the caller's colour as it was, here 7.
  for (const char *bad : {"", "red", "$", "$1234567890", "12x"})
    EXPECT_FALSE(StringToColor3d(QLatin1String(bad), untouched)) << bad;
  EXPECT_EQ(untouched, 7);
  TColor lower = 0;
  // Names are read without regard to upper and lower case.
  EXPECT_TRUE(StringToColor3d(QStringLiteral("clred"), lower));
  EXPECT_EQ(lower, clRed);
}

} // namespace
