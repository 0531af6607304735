#pragma once
// The 3D library's open dialog: the library folders the index "3dlibrary/3dlibrary.xml" offers,
// the objects of the chosen folder, a turning preview of the chosen object (or the picture of an
// object of the external visualiser's library) and a count. The folder and object lists are
// plain functions too, so they are tested without the window.

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>
#include "ui/sBitBtn.h"

class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QTimer;
class TsButton;
class TGLCamera;
class TGLDummyCube;
class TGLLightSource;
class TGLScene;
class TGLSceneViewer;
class Tgl3dobject;

struct T3dLibraryFolder {
  QString display; // in the language given, else English, else the folder's name
  QString name;    // the folder below "3dlibrary/"
};

// The folders the index offers that exist on disk, in index order. False, with the reason, when
// the index is missing, is not XML, or has no "library" / "folders" element.
bool Read3dLibraryFolders(const QString &language, std::vector<T3dLibraryFolder> &folders, QString &error);
// The objects of a library folder, depth first in the order the file system gives them: every
// file ending exactly in ".3dobject" (letter case counts), named by its path inside the folder
// without the extension, so an object of a sub-folder is "sub/name". Names the library would
// refuse (deeper folders) are left out.
QStringList List3dLibraryObjects(const QString &library);

// The light of an editor's or preview's scene: riding on the camera, shining along its view
// (specular black, no spot cone).
TGLLightSource *NewCameraLight3d(TGLScene &scene, TGLCamera *camera, const QColor &ambient, const QColor &diffuse);

// A view ("glviewer") of the scene through the camera, without screen texts; nullptr where this
// platform cannot show OpenGL (the window then goes without its 3D view).
TGLSceneViewer *NewSceneViewer3d(QWidget *parent, TGLScene &scene, TGLCamera *camera);

class Tfrm3DOpenDialog : public QDialog {
  Q_OBJECT

public:
  explicit Tfrm3DOpenDialog(QWidget *parent = nullptr);
  ~Tfrm3DOpenDialog() override;

  // Fills the folder list and shows the dialog; true when it closed with OK. A missing or broken
  // index is reported and the dialog does not open (false).
  bool Execute();
  void HideQtdField();
  // The count chosen (1..32).
  int Count() const;

  QString Lib;
  QString Filename;

  QListWidget *lstLibrary = nullptr;
  QStringList lstRealLibraryPath;
  QListWidget *lstFile = nullptr;
  TGLSceneViewer *glviewer = nullptr; // none where this platform cannot show OpenGL
  QLabel *imgPreview = nullptr;
  QLabel *lbAlert3DExternal = nullptr;
  QLabel *lbZoom = nullptr;
  QSlider *vlZoom = nullptr;
  QLabel *lbQtd = nullptr;
  QSpinBox *edQtd = nullptr;
  QTimer *tmr3D = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;

  // The preview scene: the object under the turning dummy cube `me`.
  std::unique_ptr<TGLScene> glScene;
  TGLDummyCube *me = nullptr;
  Tgl3dobject *w3dObject = nullptr;
  TGLCamera *camera1 = nullptr;
  TGLLightSource *lightSource = nullptr;

  // False (and the reason) when the index cannot be used.
  bool pLoadLibraries(QString &error);
  void lstLibraryClick();
  void lstFileClick();
  void tmr3DTimer();

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
};
