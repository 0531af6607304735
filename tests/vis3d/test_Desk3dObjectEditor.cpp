// Desk-level cases of the 3D object editor: the location editor's Objects > Edit object opens it, an object saved there is
// offered by the library's open dialog, and a show whose location places it carries it.
#include "Library3dTestUtil.h"
#include "common/DeskHarness.h"
#include "DeskLocationList.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3DSaveDialog.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/editor/fr3dObjectEditor.h"
#include "remote/RemoteTestUtil.h"
#include "ui/DialogRoutines.h"
#include "ui/FormExternalNavigation.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QMenu>
#include "ui/sButton.h"
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(Desk3dObjectEditor, TheMenuOpensTheEditorAndASavedObjectTravelsWithTheShow) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QDir().mkpath(desk.Path("3dlibrary/user"));
  QFile::copy(SourceLibrary3dDir() + QStringLiteral("3dlibrary.xml"), desk.Path("3dlibrary/3dlibrary.xml"));

  // The 3D editor's list opens the location; its Objects > Edit object opens the object editor.
  bool opened = false;
  whenShown<Tfrm3dLocationEditor>([&opened](Tfrm3dLocationEditor *location) {
    location->page->setCurrentIndex(1);
    if (location->objects->topLevelItemCount() > 0)
      location->objects->topLevelItem(0)->setSelected(true);
    whenShown<Tfrm3dObjectEditor>([&opened](Tfrm3dObjectEditor *editor) {
      // A new object: add a cube where the operator clicks, then save it as "riser".
      QTest::mouseClick(editor->tbNew, Qt::LeftButton, Qt::NoModifier, editor->tbNew->rect().center());
      opened = editor->wObject && editor->wObject->Count() == 0 && !editor->mnuSave->isEnabled();
      QTest::mouseClick(editor->tbAdd, Qt::LeftButton, Qt::NoModifier, editor->tbAdd->rect().center());
      QAction *cube = editor->findChild<QAction *>(QStringLiteral("mnuObjectCube"));
      if (cube)
        cube->trigger();
      editor->findChild<QMenu *>(QStringLiteral("pmAdd"))->hide();
      whenShown<Tfrm3DSaveDialog>([](Tfrm3DSaveDialog *d) {
        d->edFilename->setText(QStringLiteral("riser"));
        QTest::mouseClick(d->btOk, Qt::LeftButton, Qt::NoModifier, d->btOk->rect().center());
      });
      QTest::mouseClick(editor->tbSave, Qt::LeftButton, Qt::NoModifier, editor->tbSave->rect().center());
      editor->close();
    });
    location->mnuEditObject->trigger();
    location->close();
  });
  WhenLocationListShownEditActive();
  ASSERT_TRUE(DeskChoose3DEditor(main));
  ASSERT_TRUE(opened);
  const QByteArray saved = DeskReadFile(desk.Path("3dlibrary/user/riser.3dobject"));
  ASSERT_TRUE(saved.contains("className=\"TGLCube\"")) << saved.toStdString();

  // The open dialog offers it at once in the user folder.
  {
    Tfrm3DOpenDialog dialog(&main);
    QString error;
    ASSERT_TRUE(dialog.pLoadLibraries(error)) << error.toStdString();
    const int user = static_cast<int>(dialog.lstRealLibraryPath.indexOf(QStringLiteral("user")));
    ASSERT_GE(user, 0);
    dialog.lstLibrary->setCurrentRow(user);
    EXPECT_EQ(dialog.lstFile->findItems(QStringLiteral("riser"), Qt::MatchExactly).size(), 1);
  }

  // A show whose location places it embeds it when saved.
  const QString show = DeskShowXml(
      QStringLiteral("<locations><location><gl3dobject layer=\"0\">"
                     "<gl3dobject layer=\"3\"><config><item type=\"string\" name=\"name\" value=\"riser1\"/>"
                     "<item type=\"string\" name=\"library\" value=\"user\"/>"
                     "<item type=\"filename\" name=\"filename\" value=\"riser\"/></config></gl3dobject>"
                     "<config><item type=\"string\" name=\"name\" value=\"Stage\"/></config></gl3dobject>"
                     "</location></locations>"),
      QStringLiteral("activeLocation=\"Stage\""));
  const QString file = desk.OpenShowXml(show, QStringLiteral("riser.show"));
  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(file), "locations");
  EXPECT_TRUE(section.contains("<userobjects>") && section.contains("<singleobject filename=\"riser\">")) << section.toStdString();
  EXPECT_TRUE(section.contains("className=\"TGLCube\""));
}


// The object editor reached the operator's way (3D editor list > location > Objects > Edit
// object) is worked from a controller: it is the navigation's window in front, NB02 walks its
// controls (past the tool row's buttons) and NB04 presses an angle button, which turns the new cube.
TEST(Desk3dObjectEditor, TheEditorOpenedFromTheMenuIsWorkedFromAController) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QDir().mkpath(desk.Path("3dlibrary/user"));
  QFile::copy(SourceLibrary3dDir() + QStringLiteral("3dlibrary.xml"), desk.Path("3dlibrary/3dlibrary.xml"));
  const auto code = [&main](const char *name) {
    const qsizetype before = main.ExternalCommandLog.size();
    main.OnActionEvent(QLatin1String(name), 255); // through the action queue, as a binding does
    EXPECT_TRUE(ProcessUntil([&] { return main.ExternalCommandLog.size() > before; })) << name;
    ProcessFor(20);
  };
  bool worked = false, shown = false;
  whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *location) {
    shown = true;
    location->page->setCurrentIndex(1);
    if (location->objects->topLevelItemCount() > 0)
      location->objects->topLevelItem(0)->setSelected(true);
    whenShown<Tfrm3dObjectEditor>([&](Tfrm3dObjectEditor *editor) {
      QTest::mouseClick(editor->tbNew, Qt::LeftButton, Qt::NoModifier, editor->tbNew->rect().center());
      QTest::mouseClick(editor->tbAdd, Qt::LeftButton, Qt::NoModifier, editor->tbAdd->rect().center());
      if (QAction *cube = editor->findChild<QAction *>(QStringLiteral("mnuObjectCube")))
        cube->trigger();
      editor->findChild<QMenu *>(QStringLiteral("pmAdd"))->hide();
      editor->activateWindow();
      QApplication::setActiveWindow(editor);
      EXPECT_TRUE(HasDialogRoutines(editor));
      // The codes act on the window in front: the first one waits until the editor is that
      // window (a loaded machine may hand its activation over late).
      ProcessUntil([&] { return GetTopWindow() == editor && ExNavTopForm() == editor; }, 10000);
      EXPECT_EQ(GetTopWindow(), editor);
      EXPECT_EQ(ExNavTopForm(), editor);
      auto *turn = editor->findChild<QPushButton *>(QStringLiteral("btaX90"));
      EXPECT_NE(turn, nullptr);
      if (GetTopWindow() == editor && ExNavTopForm() == editor && turn) {
        QWidget *first = nullptr;
        for (int i = 0; i < 80 && ExNavTopControl() != turn; ++i) {
          code("NB02");
          // On a loaded machine the highlight may follow the command a moment after it is logged.
          ProcessUntil([&] { QWidget *w = ExNavTopControl(); return w && editor->isAncestorOf(w); }, 5000);
          QWidget *now = ExNavTopControl();
          EXPECT_TRUE(now && editor->isAncestorOf(now));
          // The tool row's buttons take no focus of their own: the walk passes them by.
          EXPECT_EQ(qobject_cast<QToolButton *>(now), nullptr) << (now ? now->objectName().toStdString() : std::string());
          if (!first)
            first = now;
          else if (now == first)
            break; // a whole round without the button
        }
        EXPECT_EQ(ExNavTopControl(), turn);
        const int before = editor->vlAngleX->value();
        code("NB04");
        EXPECT_NE(editor->vlAngleX->value(), before);
        EXPECT_EQ(editor->vlAngleX->value(), 90);
        worked = true;
      }
      editor->close();
    });
    location->mnuEditObject->trigger();
    location->close();
  });
  WhenLocationListShownEditActive();
  ASSERT_TRUE(DeskChoose3DEditor(main));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(worked);
}

} // namespace
