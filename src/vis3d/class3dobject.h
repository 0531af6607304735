#pragma once
// User 3D objects: pieces of stage set built from primitives and from other user objects, kept
// one per file in the 3D library below the program folder ("3dlibrary/<library>/<file>.3dobject")
// and placed into locations by reference (library and file) with their own placement.
//
// An object is either a base object (its children are its content: the object being edited,
// and a location) or a reference (a placed copy of a library file: its children come from the
// file, only its own configuration is stored).
//
// Library paths are built from data (show files, library files, the clipboard): a library or a
// file name is taken only as a plain name, and the file found must lie inside the library
// folder. User objects nest at most MAX_3DOBJECT_NESTING deep, however they are read (a show's
// location, an object file, the clipboard, and the references these follow, all counted
// together from the topmost user object); a deeper element is skipped with one warning, a
// deeper reference stays empty. A file that is already being loaded further up is never loaded
// again (a file that refers to itself stays an empty reference).

#include "vis3d/class3dbase.h"
#include "model/korvaneVisualizerTypes.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

constexpr int32_t LAYER3D_NONE = 0;
constexpr int32_t LAYER3D_FIX = 1;
constexpr int32_t LAYER3D_STRUCTURE = 2;
constexpr int32_t LAYER3D_OBJECT = 3;
constexpr int32_t LAYER3D_ACTORS = 4;
constexpr int32_t LAYER3D_LOCATION = 5;

// How many levels of user objects may lie below the topmost one: nesting inside one document
// and the library references it follows add up. Every walk of the tree (writing, the
// visualiser's records, selection, drawing) recurses per level, so this also bounds the stack.
constexpr int MAX_3DOBJECT_NESTING = 64;
// Larger object files are refused (no object of stage set comes near it).
constexpr qint64 MAX_3DOBJECT_FILE_SIZE = 16 * 1024 * 1024;

// The 3D library folder: wpBaseDir + "3dlibrary/".
QString Library3dDir();
// Whether a text may name a library folder or a library file: not empty, no "\", ".." and no
// NUL, and at most one "/" between two non-empty parts other than "." (a file kept in a
// sub-folder of its library is named "sub/name"; a library folder itself never holds "/").
bool Is3dLibraryPlainName(const QString &name);
// The path of an object file inside the library: the library folder, then the file name with
// ".3dobject" added unless it ends so. Empty when either name is not plain. The file need not
// exist.
QString Library3dObjectPath(const QString &library, const QString &filename);
// The existing object file for library and file: the exact name, else the one name in the
// library folder that equals it letter case ignored (shows made on a system that ignores case).
// Empty when there is none, when a name is not plain, or when the file found lies outside the
// library folder (a link that leads out).
QString Find3dObjectFile(const QString &library, const QString &filename);

// The parsed object file at path (through the read cache when one is active); nullptr when it is
// refused: larger than MAX_3DOBJECT_FILE_SIZE or not XML (reported once per file).
TXMLDocument Read3dObjectDocument(const QString &path);

// While one exists, object files read on this thread are parsed once and shared: a venue build
// loads the same few files thousands of times. Files must not change meanwhile.
class T3dLibraryReadCache {
public:
  T3dLibraryReadCache();
  ~T3dLibraryReadCache();
  T3dLibraryReadCache(const T3dLibraryReadCache &) = delete;
  T3dLibraryReadCache &operator=(const T3dLibraryReadCache &) = delete;
  // The innermost cache of this thread, nullptr when none.
  static T3dLibraryReadCache *Active();

  std::map<QString, TXMLDocument> Documents; // path -> parsed file (null: refused)
  std::map<QString, QString> Found;          // library + "/" + file -> existing path

private:
  T3dLibraryReadCache *FOuter;
};

class Tgl3dobject : public Tgl3dbase {
public:
  explicit Tgl3dobject(TGLComponent *AOwner) : Tgl3dobject(AOwner, nk3dobject) {}

  bool wIsBaseObject = false;
  bool wIsLocation = false;
  QString wLibrary;  // library folder ("user" for the user's own objects)
  QString wFilename; // file name without folder and extension
  int32_t wHDObjectId = 0;
  int32_t wLayer = LAYER3D_NONE;
  TKVis3aCreateObj wKVis3aCreateObjStart;
  TKVis3aCreateObj wKVis3aCreateObjEnd;

  // Appends this object's visualiser records: an object of the visualiser's own library
  // (wHDObjectId > 0) as one "X" record that uses no id; any other as "D" (the next id), the
  // records of its children in order, and "E" with the same id and placement.
  void GetFull3D(TVis3DRecordList &list, int32_t &idIncrement);

  // New primitives owned by and placed under this object; an empty name leaves them unnamed
  // (a refused name raises EGLNameError and creates nothing).
  TGLSceneObject *AddCube(const QString &name);
  TGLSceneObject *AddCylinder(const QString &name);
  TGLSceneObject *AddCone(const QString &name);
  TGLSceneObject *AddSphere(const QString &name);
  TGLSceneObject *AddFrustrum(const QString &name);
  // A child user object, named when a name is given and loaded from the library when a file is
  // given.
  Tgl3dobject *Addgl3dobject(const QString &name, const QString &library, const QString &filename);
  // The base followed by the smallest number from 1 that names no component of this object,
  // letter case ignored.
  QString NewObjectName(const QString &pBaseName) const;

  // "name" (when named), "library", "filename" (when set), then scale, position, turn, pitch,
  // roll.
  std::unique_ptr<T3dconfig> getConfig() const;
  // A real item; the visibility stays as it was.
  void setConfigReal(const QString &name, float value);
  // "name" renames the object (EGLNameError when refused), "library" sets the library.
  void setConfigString(const QString &name, const QString &value);
  // "filename" loads that file of the library set before.
  void setConfigFilename(const QString &name, const QString &value);
  void setConfigColor(const QString &, TColor) {}
  void SetSelected(bool value);

  // Reads a "gl3dobject" element: children deleted, then its "config", its primitives and user
  // objects, and its "layer" when pLoadLayer. A pasted object (pCanDefinename false) keeps its
  // name and, unless it is a location, lands 1.0 higher in Z. A user object that would lie
  // deeper than MAX_3DOBJECT_NESTING is skipped (one warning per read).
  void Define(TXMLNode node, bool pCanDefinename, bool pLoadLayer);
  // Pastes the items of a clipboard element, each named NewObjectName(pName), read as pasted and
  // selected. Returns the name computed for the last item.
  QString DefineFromClipboard(TXMLNode node, const QString &pName);
  // Appends "gl3dobject" with "layer"; the children when a base object; "config" when a
  // reference or a location.
  void getXML(TXMLNode node) const;
  // Makes this object a reference to a library file (old folder names mapped to today's). A
  // file that is missing or cannot be read changes nothing but the library and file referred
  // to, which are kept as given.
  void loadObject(const QString &library, const QString &filename);
  // Opens a library file into this object as it is (no mapping): its children, library, file
  // and identifier, and its layer when changeLayer. A missing file changes nothing.
  void LoadFromFile(const QString &library, const QString &filename, bool changeLayer);
  // Reloads the library files of this object and of every user object below it.
  void Reload3DModel();
  // The configuration of the first object below of that exact name (or of this object itself,
  // when it is a reference or a location of that name); nullptr when none.
  std::unique_ptr<T3dconfig> GetChildConfigByName(const QString &name) const;
  // Appends the user-library objects used below this object, one per file name.
  void FillListWithUserObjects(std::vector<const Tgl3dobject *> &list) const;

  // The user objects among the direct children (exact class), in order.
  template <typename F> void ForEachUserObjectChild(F &&f) const {
    for (int i = 0; i < Count(); ++i)
      if (Child(i)->Kind() == nk3dobject)
        f(*static_cast<Tgl3dobject *>(Child(i)));
  }

protected:
  Tgl3dobject(TGLComponent *AOwner, TGLNodeKind kind);

private:
  // Reads the "singleobject" root of a library file into this object (Define of its
  // "gl3dobject"), inside the nesting guard. False when the file was not entered (a loop, too
  // deep, refused).
  bool readLibraryRoot(const QString &path, TXMLNode root, bool loadLayer);
  // Creates (named when a name is given) and reads a child user object from a "gl3dobject"
  // element, one level deeper; nullptr (and the element skipped) when that level lies beyond
  // MAX_3DOBJECT_NESTING.
  Tgl3dobject *readChildObject(TXMLNode element, bool canDefineName, bool loadLayer, const QString &name = {});
  void applyConfigItems(TXMLNode config, bool canDefineName);
};

// The clipboard document of 3D objects ("clipboard3d"): the copied objects in order, a user
// object as "gl3dobject", any other as "object". Returns the document's text.
QString Clipboard3dText(const std::vector<const TGLBaseSceneObject *> &items);
// Pastes a clipboard text into target (DefineFromClipboard) and returns the last name; a text
// that is no clipboard document, or larger than MAX_3DOBJECT_FILE_SIZE, pastes nothing and gives
// the empty text.
QString Paste3dClipboardText(Tgl3dobject &target, const QString &text, const QString &baseName);
