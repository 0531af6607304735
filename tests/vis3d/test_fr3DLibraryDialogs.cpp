// The library dialogs: folders from the index in the operator's language, object names as the
// file system holds them, a chosen sub-folder object that is the one loaded, the preview's timer,
// and the save dialog's cleaned name.
#include "Library3dTestUtil.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3DSaveDialog.h"
#include "vis3d/glscene/GLCamera.h"

#include "ui/sButton.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the library folder functions and the open and save dialogs against a program folder that
// each test fills itself. A test first writes the index and object files through folder, then
// reads them back as folder entries, object names, a loaded scene object or the contents of a
// dialog. The dialogs run without a modal loop: tests call handlers directly or change a widget
// and check what follows. The global wpLanguage is set before the texts are set up and put back
// afterwards.
struct LibraryDialogs : ::testing::Test {
  void SetUp() override {
    savedLanguage = wpLanguage;
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
  }
  void TearDown() override { wpLanguage = savedLanguage; }
  void WriteIndex(const QByteArray &folders) {
    folder.WriteFile(QStringLiteral("3dlibrary/3dlibrary.xml"), "<library><folders>" + folders + "</folders></library>");
  }
  TProgramFolder3d folder;
  QString savedLanguage;
};

TEST_F(LibraryDialogs, FoldersShowTheirNameInTheOperatorsLanguageAndOnlyWhenTheyExist) {
  // plain has no display name and falls back to its folder name, and missing has no directory.
  // ../outside does get a directory below, so it is its name that keeps it out. user is listed
  // although this test makes no directory for it.
  WriteIndex("<folder name=\"both\" br=\"Ambos\" en=\"Both\"/>"
             "<folder name=\"plain\"/>"
             "<folder name=\"missing\" en=\"Missing\"/>"
             "<folder name=\"../outside\" en=\"Outside\"/>"
             "<folder name=\"user\" en=\"User objects\"/>");
  QDir().mkpath(folder.Path("3dlibrary/both"));
  QDir().mkpath(folder.Path("3dlibrary/plain"));
  QDir().mkpath(folder.Path("outside"));
  // The index has no sp names, so that language shows the English ones: Both, not Ambos.
  struct {
    const char *language;
    QStringList shown;
  } cases[] = {{"br", {"Ambos", "plain", "User objects"}},
               {"sp", {"Both", "plain", "User objects"}},
               {"en", {"Both", "plain", "User objects"}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    std::vector<T3dLibraryFolder> folders;
    QString error;
    ASSERT_TRUE(Read3dLibraryFolders(QLatin1String(c.language), folders, error));
    QStringList shown, names;
    for (const T3dLibraryFolder &f : folders) {
      shown << f.display;
      names << f.name;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(names, (QStringList{"both", "plain", "user"}));
  }
}

TEST_F(LibraryDialogs, ABrokenIndexIsReportedAndTheDialogDoesNotOpen) {
  struct {
    const char *what;
    QByteArray index; // empty: no file
  } cases[] = {{"missing", {}},
               {"not XML", "<library><folders>"},
               {"no library", "<other><folders/></other>"},
               {"no folders", "<library><folder name=\"user\"/></library>"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without an index, so the empty one means a missing file and no case can
    // pass on the file of the one before.
    QFile::remove(folder.Path("3dlibrary/3dlibrary.xml"));
    if (!c.index.isEmpty())
      folder.WriteFile(QStringLiteral("3dlibrary/3dlibrary.xml"), c.index);
    TScopedMessageCapture messages;
    Tfrm3DOpenDialog dialog;
    // Execute returns at once without a modal loop: a dialog that opened would hang here.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST_F(LibraryDialogs, ObjectFilesAreListedByExactExtensionAndSubFolderObjectsLoadThemselves) {
  // Two of the files written here are listed. X.3DOBJECT fails on letter case, notes.txt on its
  // extension, and chairs/deeper/Stool lies two levels down.
  folder.WriteObject("objects", "Table", Primitive3dXml("TGLCube"));
  folder.WriteFile(QStringLiteral("3dlibrary/objects/X.3DOBJECT"), "<singleobject/>");
  folder.WriteFile(QStringLiteral("3dlibrary/objects/notes.txt"), "x");
  // The same bare name in a sub-folder holds another object: two spheres.
  folder.WriteObject("objects", "chairs/Table", Primitive3dXml("TGLSphere") + Primitive3dXml("TGLSphere"));
  folder.WriteObject("objects", "chairs/deeper/Stool", Primitive3dXml("TGLCube"));
  QStringList listed = List3dLibraryObjects(QStringLiteral("objects"));
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"Table", "chairs/Table"}));
  EXPECT_TRUE(List3dLibraryObjects(QStringLiteral("user")).isEmpty());
  EXPECT_TRUE(List3dLibraryObjects(QStringLiteral("..")).isEmpty());

  // The name of a sub-folder object loads that file, and a reference keeps it.
  TGLScene scene;
  auto *o = new Tgl3dobject(&scene);
  o->MoveTo(&scene.Objects());
  o->loadObject(QStringLiteral("objects"), QStringLiteral("chairs/Table"));
  // Two children prove that the sub-folder's two spheres were read; objects/Table holds a single
  // cube and would give 1.
  EXPECT_EQ(o->Count(), 2);
  EXPECT_EQ(o->wFilename, QStringLiteral("chairs/Table"));
  // One level of sub-folder, never a way out.
  struct {
    const char *name;
    bool plain;
  } names[] = {{"Table", true}, {"chairs/Table", true}, {"a/b/c", false}, {"/abs", false}, {"a/", false},
               {"./a", false},  {"../a", false},        {"a\\b", false}, {"", false}};
  for (const auto &n : names)
    EXPECT_EQ(Is3dLibraryPlainName(QLatin1String(n.name)), n.plain) << n.name;
  // The sub-folder belongs to the object name, not to the library name: the file exists, yet this
  // split gives an empty path.
  EXPECT_TRUE(Library3dObjectPath(QStringLiteral("objects/chairs"), QStringLiteral("Table")).isEmpty());
}

TEST_F(LibraryDialogs, TheOpenDialogListsChoosesAndPreviews) {
  WriteIndex("<folder name=\"objects\" en=\"Objects\"/><folder name=\"empty\" en=\"Empty\"/>");
  folder.WriteObject("objects", "Table", Primitive3dXml("TGLCube"));
  // The hdid leads to the picture: 42.jpg below is named after it.
  folder.WriteObject("objects", "Stagora", Primitive3dXml("TGLCube"), 3, " hdid=\"42\"");
  QDir().mkpath(folder.Path("3dlibrary/empty"));
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::green);
  picture.save(folder.Path("3dlibrary/objects/42.jpg"));

  Tfrm3DOpenDialog dialog;
  QString error;
  ASSERT_TRUE(dialog.pLoadLibraries(error));
  dialog.lstLibraryClick();
  ASSERT_EQ(dialog.lstLibrary->count(), 2);
  EXPECT_EQ(dialog.Lib, QStringLiteral("objects"));
  EXPECT_EQ(dialog.lstFile->count(), 2);
  EXPECT_EQ(dialog.edQtd->minimum(), 1);
  EXPECT_EQ(dialog.edQtd->maximum(), 32);
  EXPECT_EQ(dialog.edQtd->value(), 1);

  // ASSERT_EQ leaves only the lambda, so after a failed lookup the test goes on with the old
  // selection. Setting the current item is enough to make the dialog follow; no click is sent.
  const auto choose = [&](const char *name) {
    const auto found = dialog.lstFile->findItems(QLatin1String(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    dialog.lstFile->setCurrentItem(found[0]);
  };
  // Shown before the first isVisible check, because a Qt child widget reports false as long as its
  // window is hidden.
  dialog.show();
  choose("Table");
  EXPECT_EQ(dialog.Filename, QStringLiteral("Table"));
  EXPECT_TRUE(dialog.btOk->isEnabled());
  EXPECT_EQ(dialog.w3dObject->Count(), 1);
  EXPECT_TRUE(dialog.vlZoom->isVisible());
  EXPECT_FALSE(dialog.lbAlert3DExternal->isVisible());
  dialog.vlZoom->setValue(40);
  EXPECT_FLOAT_EQ(dialog.camera1->Position().z(), 40);

  choose("Stagora");
  EXPECT_FALSE(dialog.vlZoom->isVisible());
  EXPECT_TRUE(dialog.lbAlert3DExternal->isVisible());
  EXPECT_TRUE(dialog.imgPreview->isVisible());
  QFile::remove(folder.Path("3dlibrary/objects/42.jpg"));
  // Choosing Stagora while it is still current would change nothing in the list, so Table comes in
  // between to make the dialog look for the picture again. Without the file the notice stays and
  // only the image goes.
  choose("Table");
  choose("Stagora");
  EXPECT_TRUE(dialog.lbAlert3DExternal->isVisible());
  EXPECT_FALSE(dialog.imgPreview->isVisible());

  // An empty folder: no objects, OK stays disabled.
  dialog.lstLibrary->setCurrentRow(1);
  EXPECT_EQ(dialog.Lib, QStringLiteral("empty"));
  EXPECT_EQ(dialog.lstFile->count(), 0);
  EXPECT_FALSE(dialog.btOk->isEnabled());

  dialog.HideQtdField();
  EXPECT_FALSE(dialog.edQtd->isVisible());
}

TEST_F(LibraryDialogs, ThePreviewTurnsOnlyWhileTheDialogShows) {
  WriteIndex("<folder name=\"user\"/>");
  Tfrm3DOpenDialog dialog;
  EXPECT_FALSE(dialog.tmr3D->isActive());
  EXPECT_EQ(dialog.tmr3D->interval(), 50);
  dialog.show();
  EXPECT_TRUE(dialog.tmr3D->isActive());
  const float before = dialog.me->TurnAngle();
  // No events run between the two readings, so exactly one step of 2 degrees is measured. At 50 ms
  // a tick that is 40 degrees a second, a full turn in 9 seconds.
  dialog.tmr3DTimer();
  EXPECT_NEAR(dialog.me->TurnAngle() - before, 2, 1e-4);
  dialog.hide();
  EXPECT_FALSE(dialog.tmr3D->isActive());
}

TEST_F(LibraryDialogs, TheSaveDialogListsTheUserFolderAndCleansTheName) {
  folder.WriteObject("user", "Riser", Primitive3dXml("TGLCube"));
  folder.WriteObject("user", "Backdrop", Primitive3dXml("TGLCube"));
  Tfrm3DSaveDialog dialog;
  dialog.RefreshFileList();
  EXPECT_EQ(dialog.lstFile->count(), 2);
  EXPECT_FALSE(dialog.edFilename->text().isEmpty()); // the first entry's name
  // The #, the / and the accented letter each become one underscore; that letter is two bytes in
  // UTF-8 but one character in the QString. Spaces, digits and parentheses stay. A name of blanks
  // is left as typed but keeps OK disabled.
  struct {
    const char *typed, *shown;
    bool ok;
  } cases[] = {{"Stage #2/\xC3\xA1", "Stage _2__", true}, {"Riser (2)", "Riser (2)", true}, {"", "", false}, {"   ", "   ", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    dialog.edFilename->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(dialog.edFilename->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(dialog.Filename, QString::fromUtf8(c.shown));
    EXPECT_EQ(dialog.btOk->isEnabled(), c.ok);
  }
  dialog.lstFile->setCurrentRow(1);
  // Compared with the row's own text, so the check holds in whatever order the files are listed.
  EXPECT_EQ(dialog.Filename, dialog.lstFile->item(1)->text());
}

} // namespace
