#pragma once
// A single location in a file of its own (".3dlocation", root "single3dlocation" holding the
// location's "location" element), so that a stage layout can be reused in other shows; and the
// objects of a location copied and pasted through the system clipboard as a "clipboard3d"
// document.
//
// Files are written whole or not at all (QSaveFile): a failed save keeps the old file. Opening
// replaces the location's content in place only from a file that parses; the library
// references it holds pass the same path checks as a show's.

#include <QString>
#include <QStringList>

#include <vector>

class T3dLocation;
class TGLBaseSceneObject;

// Larger location files are refused (a venue with thousands of objects stays far below).
constexpr qint64 MAX_3DLOCATION_FILE_SIZE = 64 * 1024 * 1024;

// The folder of location files: wpBaseDir + "3dlocations".
QString Location3dDir();
// The file dialogs' filter: "3DLocations (*.3dlocation)|*.3dlocation" and all files.
QString Location3dFilter();
// The chosen name with ".3dlocation" appended unless it ends exactly so (letter case counts).
QString Location3dFileName(const QString &chosen);

enum T3dLocationOpenResult {
  lorOpened,     // the location was redefined from the file
  lorNoLocation, // the file parsed but holds no "single3dlocation" with a "location": content kept
  lorFailed,     // refused or not readable: nothing changed (error says why)
};
struct T3dLocationOpen {
  T3dLocationOpenResult result = lorFailed;
  QString error;
  // "library/file" of the library objects the file refers to that this computer lacks; they
  // open empty.
  QStringList missingObjects;
};
// Opens a ".3dlocation" into location: its objects, fixture placements and cameras, while it
// keeps its own name and the placements of fixtures the show lacks. The models are reloaded
// unless the file could not be read.
T3dLocationOpen Open3dLocationFile(T3dLocation &location, const QString &path);
// The one message for the objects an opened file lacks; empty when none is missing.
QString Missing3dObjectsMessage(const QStringList &missing);
// Writes the location as a ".3dlocation" file; false with the reason when it cannot (the old
// file is kept).
bool Save3dLocationFile(const T3dLocation &location, const QString &path, QString &error);

// Puts the named objects of the location (in the order given; names of no component are
// skipped) on the clipboard as a "clipboard3d" document, replacing what was there. False when
// none was found (the clipboard is left as it was).
bool Copy3dObjectsToClipboard(const T3dLocation &location, const QStringList &names);
// Pastes the clipboard's "clipboard3d" objects into the location, named "copy" with the next
// free numbers; the name of the last one, empty when nothing was pasted (plain text, another
// document, more than 16 MiB).
QString Paste3dObjectsFromClipboard(T3dLocation &location);
