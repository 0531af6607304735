/*
 * Moves a location, or some of its objects, between the show and the outside: a file of its own or
 * the clipboard. Opening runs in stages, from checking the file through parsing and redefining the
 * location to reloading its models and listing the library files it lacks. The result value
 * records how far that got, and problems come back as text for the caller to show.
 */
#include "vis3d/3dLocationFile.h"

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "vis3d/class3dLocation.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstring>

Q_LOGGING_CATEGORY(lc3dLocationFiles, "veltrano.vis3d.locationfiles", QtWarningMsg)

namespace {

const QString LOCATION3D_EXTENSION = QStringLiteral(".3dlocation");

// The library references below a base object whose files this computer lacks (a reference's
// own children come from its file, so the walk does not enter it).
void collectMissing3dObjects(const TGLBaseSceneObject &node, QStringList &missing) {
  for (int i = 0; i < node.Count(); ++i) {
    const TGLBaseSceneObject &child = *node.Child(i);
    // This test makes the static_cast below valid. Children of other kinds are passed over
    // together with whatever hangs under them.
    if (child.Kind() != nk3dobject)
      continue;
    const auto &object = static_cast<const Tgl3dobject &>(child);
    if (object.wIsBaseObject) {
      collectMissing3dObjects(object, missing);
      continue;
    }
    // Objects without a file name or with a positive wHDObjectId are not looked up as library
    // files.
    if (object.wFilename.isEmpty() || object.wHDObjectId > 0)
      continue;
    const QString name = object.wLibrary + u'/' + object.wFilename;
    if (Find3dObjectFile(object.wLibrary, object.wFilename).isEmpty() && !missing.contains(name))
      missing << name;
  }
}

} // namespace

QString Location3dDir() { return wpBaseDir + QStringLiteral("3dlocations"); }

QString Location3dFilter() { return QStringLiteral("3DLocations (*.3dlocation)|*.3dlocation") + lAllFiles; }

QString Location3dFileName(const QString &chosen) {
  // "stage" becomes "stage.3dlocation", and "stage.3DLocation" becomes
  // "stage.3DLocation.3dlocation" because the case differs.
  return chosen.endsWith(LOCATION3D_EXTENSION, Qt::CaseSensitive) ? chosen : chosen + LOCATION3D_EXTENSION;
}

T3dLocationOpen Open3dLocationFile(T3dLocation &location, const QString &path) {
  // The result starts as lorFailed, so the early returns below only have to fill in error.
  T3dLocationOpen open;
  const QFileInfo info(path);
  if (!info.isFile()) {
    open.error = FillPlaceholders(TextOr(lErr3dLocationFileNotRead, "The file %1 cannot be read."), path);
    return open;
  }
  // Checked before parsing, so an oversized file is never read into a document. A file of exactly
  // 64 MiB still passes.
  if (info.size() > MAX_3DLOCATION_FILE_SIZE) {
    open.error = FillPlaceholders(TextOr(lErr3dLocationFileTooLarge, "The file %1 is larger than %2 MiB."), path,
                                  QString::number(MAX_3DLOCATION_FILE_SIZE / (1024 * 1024)));
    return open;
  }
  const TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadKorvaneXMLFile(doc, path);
  } catch (const EXMLError &e) {
    // A file that does not parse replaces nothing; the reader's reason goes to the log.
    qCWarning(lc3dLocationFiles).noquote() << path << e.what();
    open.error = FillPlaceholders(TextOr(lErr3dLocationFileNotRead, "The file %1 cannot be read."), path);
    return open;
  }
  // The file has parsed, so lorFailed no longer applies; only a completed Define raises the result
  // to lorOpened.
  open.result = lorNoLocation;
  const TXMLNode root = DocumentElement(doc);
  if (root && std::strcmp(root.name(), "single3dlocation") == 0) {
    if (const TXMLNode element = FindNode(root, "location")) {
      // The location keeps the name it has in the show, and the placements of fixtures that
      // this show lacks.
      location.Define(element, false, nullptr);
      open.result = lorOpened;
    }
  }
  // Also runs for lorNoLocation: the kept content is then reloaded, and missingObjects describes
  // that content.
  location.Reload3DModel();
  collectMissing3dObjects(location, open.missingObjects);
  if (!open.missingObjects.isEmpty())
    qCWarning(lc3dLocationFiles).noquote() << path << "refers to 3D objects this library lacks:"
                                           << open.missingObjects.join(QStringLiteral(", "));
  return open;
}

QString Missing3dObjectsMessage(const QStringList &missing) {
  if (missing.isEmpty())
    return {};
  return TextOr(lMissing3dObjects, "These 3D objects are not in the 3D library and stay empty:") + u'\r' +
         missing.join(u'\r');
}

// error is written only on failure; after a successful save it still holds what the caller passed
// in.
bool Save3dLocationFile(const T3dLocation &location, const QString &path, QString &error) {
  try {
    const TXMLDocument doc = GetNewXMLDocument();
    TXMLNode root = doc->append_child("single3dlocation");
    location.getXML(root);
    WriteKorvaneXMLFile(doc, path);
  } catch (const EXMLError &e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

// A name given twice puts its object in the list twice, as only names that are not found are
// dropped.
bool Copy3dObjectsToClipboard(const T3dLocation &location, const QStringList &names) {
  std::vector<const TGLBaseSceneObject *> items;
  for (const QString &name : names)
    if (const TGLBaseSceneObject *item = location.FindChild(name, true))
      items.push_back(item);
  if (items.empty())
    return false;
  QGuiApplication::clipboard()->setText(Clipboard3dText(items));
  return true;
}

QString Paste3dObjectsFromClipboard(T3dLocation &location) {
  return Paste3dClipboardText(location, QGuiApplication::clipboard()->text(), QStringLiteral("copy"));
}
