// The library open dialog's preview, drawn: the program's own cube object sits at the centre of
// the preview in its grey.
#include "vis3d/Library3dTestUtil.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3dObjectEditor.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/gl/GLSceneViewer.h"
#include "vis3d/glscene/GLCamera.h"

#include <QApplication>
#include <QListWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

TEST(Library3dPreview, TheOpenDialogShowsTheCubeAtThePreviewsCentre) {
  TGLOffscreenRenderer gl;
  if (!gl.Valid())
    GTEST_SKIP() << "no OpenGL context here: " << gl.Error().toStdString();
  TProgramFolder3d folder;
  folder.CopySourceLibrary();
  QFile::copy(SourceLibrary3dDir() + QStringLiteral("3dlibrary.xml"), folder.Path("3dlibrary/3dlibrary.xml"));
  // The language is chosen before the texts are loaded, and both come before the dialog is built.
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  language3D::pConfigLanguage();

  Tfrm3DOpenDialog dialog;
  QString error;
  ASSERT_TRUE(dialog.pLoadLibraries(error)) << error.toStdString();
  // The position in the path list serves as the row in the library list, so the two must keep the
  // same order. A missing folder gives -1, which the assertion stops before it is used as a row.
  const int objects = static_cast<int>(dialog.lstRealLibraryPath.indexOf(QStringLiteral("objects")));
  ASSERT_GE(objects, 0);
  dialog.lstLibrary->setCurrentRow(objects);
  const auto cube = dialog.lstFile->findItems(QStringLiteral("Objects_cube"), Qt::MatchExactly);
  ASSERT_EQ(cube.size(), 1);
  // Making the item current is what loads the object; the count below proves that before anything
  // is drawn.
  dialog.lstFile->setCurrentItem(cube[0]);
  ASSERT_EQ(dialog.w3dObject->Count(), 1);
  dialog.show();
  // The viewer may be null. The picture is still made, because the offscreen renderer needs only
  // the dialog's scene and camera.
  if (dialog.glviewer) {
    EXPECT_TRUE(dialog.glviewer->isVisible());
  }
  // Called directly, so the case does not wait for the timer to fire.
  dialog.tmr3DTimer(); // turned a little, as it shows

  constexpr TColor background = 0x302010;
  const QImage picture = gl.Render(dialog.glScene->Objects(), *dialog.camera1, 210, 180, background, false);
  ASSERT_FALSE(picture.isNull());
  const QColor centre = picture.pixelColor(105, 90);
  EXPECT_NE(centre, ColorToQColor(background));
  // The background's red is only 16, so a centre above 40 cannot be the background.
  EXPECT_GT(centre.red(), 40);
  // Grey: the three channels alike.
  EXPECT_NEAR(centre.red(), centre.green(), 24);
  EXPECT_NEAR(centre.green(), centre.blue(), 24);
  EXPECT_EQ(picture.pixelColor(2, 2), ColorToQColor(background));
}

// The editor's view: one wheel notch away from the operator moves the camera 10 % further from
// its target, one notch towards brings it back.
TEST(Library3dPreview, TheEditorsWheelZoomsTheViewByATenthPerNotch) {
  Tfrm3dObjectEditor editor;
  if (!editor.glviewer)
    GTEST_SKIP() << "this platform shows no OpenGL view";
  editor.Prepare(QString(), QString());
  editor.show();
  editor.addPrimitive(0);
  const float before = editor.camera1->DistanceToTarget();
  // From a distance of zero, a tenth more would still be zero and the checks below would prove
  // nothing.
  ASSERT_GT(before, 0);
  // A delta of 120 is one notch in Qt's units. sendEvent delivers at once, so the distance can be
  // read as soon as this returns.
  const auto wheel = [&](int delta) {
    const QPointF at(editor.glviewer->width() / 2.0, editor.glviewer->height() / 2.0);
    QWheelEvent e(at, editor.glviewer->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.glviewer, &e);
    return e.isAccepted();
  };
  EXPECT_TRUE(wheel(120));
  EXPECT_NEAR(editor.camera1->DistanceToTarget(), before * 1.1f, before * 1e-4);
  EXPECT_TRUE(wheel(-120));
  // The way back must undo the step exactly: 10 goes to 11 and back to 10. Taking a tenth off 11
  // would give 9.9 and fail.
  EXPECT_NEAR(editor.camera1->DistanceToTarget(), before, before * 1e-4);
}

} // namespace
