#include "vis3d/class3dobject.h"

#include "ui/language.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "vis3d/GLKorvObjects.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>

Q_LOGGING_CATEGORY(lc3dObjects, "veltrano.vis3d.objects", QtWarningMsg)

namespace {

const QString kObjectExtension = QStringLiteral(".3dobject");

thread_local T3dLibraryReadCache *gReadCache = nullptr;

// The library files being read on this thread, outermost first, and the files already reported
// as a loop during the outermost read (each is reported once).
struct TLoadPath {
  std::vector<QString> files;
  QSet<QString> reported;
};
thread_local TLoadPath gLoadPath;

// The read in progress on this thread: the level of the user object being read below the
// topmost one, how many reads are open (the outermost sets the level from where its object
// lies in the tree) and whether the too-deep warning was given during it.
struct TReadDepth {
  int level = 0;
  int reads = 0;
  bool warned = false;
};
thread_local TReadDepth gReadDepth;

// The levels of user objects above an object.
int userObjectDepth(const TGLBaseSceneObject &object) {
  int depth = 0;
  for (const TGLBaseSceneObject *p = object.Parent(); p && dynamic_cast<const Tgl3dobject *>(p); p = p->Parent())
    ++depth;
  return depth;
}

// One read into an object (an element, a library file, a clipboard text).
class TReadScope {
public:
  explicit TReadScope(const TGLBaseSceneObject &object) {
    if (gReadDepth.reads++ == 0) {
      gReadDepth.level = userObjectDepth(object);
      gReadDepth.warned = false;
    }
  }
  ~TReadScope() { --gReadDepth.reads; }
  TReadScope(const TReadScope &) = delete;
  TReadScope &operator=(const TReadScope &) = delete;
};

class TReadDeeper {
public:
  TReadDeeper() { ++gReadDepth.level; }
  ~TReadDeeper() { --gReadDepth.level; }
  TReadDeeper(const TReadDeeper &) = delete;
  TReadDeeper &operator=(const TReadDeeper &) = delete;
};

// Files reported as refused (too large, not XML): once per program run, not once per reference.
QSet<QString> &refusedReported() {
  static QSet<QString> reported;
  return reported;
}

// `why` goes to the log; the operator reads `told` when the desk words the reason itself.
void reportRefused(const QString &path, const QString &why, const QString &told = QString()) {
  qCWarning(lc3dObjects).noquote() << path << why;
  if (!refusedReported().contains(path)) {
    refusedReported().insert(path);
    pErr(lErr3dObjectFileNotRead.arg(path, told.isEmpty() ? why : told));
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Library paths

QString Library3dDir() { return wpBaseDir + QStringLiteral("3dlibrary/"); }

bool Is3dLibraryPlainName(const QString &name) {
  if (name.isEmpty() || name.contains(u'\\') || name.contains(QChar(0)) || name.contains(QStringLiteral("..")))
    return false;
  // An object kept in a sub-folder of its library is named by its path inside the library: one
  // level of sub-folder, never an empty or "." part (nor an absolute path).
  const QStringList parts = name.split(u'/');
  if (parts.size() > 2)
    return false;
  for (const QString &part : parts)
    if (part.isEmpty() || part == u".")
      return false;
  return true;
}

QString Library3dObjectPath(const QString &library, const QString &filename) {
  // A library is a folder right below the library root.
  if (!Is3dLibraryPlainName(library) || library.contains(u'/') || !Is3dLibraryPlainName(filename))
    return {};
  QString file = filename;
  if (!file.endsWith(kObjectExtension))
    file += kObjectExtension;
  return Library3dDir() + library + u'/' + file;
}

QString Find3dObjectFile(const QString &library, const QString &filename) {
  const QString key = library + u'/' + filename;
  if (gReadCache) {
    auto it = gReadCache->Found.find(key);
    if (it != gReadCache->Found.end())
      return it->second;
  }
  QString found;
  QString path = Library3dObjectPath(library, filename);
  if (path.isEmpty()) {
    if (!filename.isEmpty())
      qCWarning(lc3dObjects).noquote() << "library" << library << "file" << filename
                                       << "refused: not a plain name inside the 3D library";
  } else {
    QFileInfo info(path);
    if (!info.exists()) {
      // A show made where letter case does not matter may name "Bar" for "bar.3dobject".
      const QDir dir(info.absolutePath());
      const QString wanted = info.fileName();
      path.clear();
      for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
          path = dir.filePath(entry);
          break;
        }
    }
    if (!path.isEmpty()) {
      // A link may lead out of the library: only files that really lie inside it are read.
      const QString root = QFileInfo(Library3dDir()).canonicalFilePath();
      const QFileInfo real(path);
      const QString canonical = real.canonicalFilePath();
      if (!root.isEmpty() && real.isFile() && canonical.startsWith(root + u'/'))
        found = canonical;
      else
        qCWarning(lc3dObjects).noquote() << path << "refused: it lies outside the 3D library";
    }
  }
  if (gReadCache)
    gReadCache->Found.emplace(key, found);
  return found;
}

T3dLibraryReadCache::T3dLibraryReadCache() : FOuter(gReadCache) { gReadCache = this; }

T3dLibraryReadCache::~T3dLibraryReadCache() { gReadCache = FOuter; }

T3dLibraryReadCache *T3dLibraryReadCache::Active() { return gReadCache; }

// ---------------------------------------------------------------------------------------------
// Tgl3dobject

Tgl3dobject::Tgl3dobject(TGLComponent *AOwner, TGLNodeKind kind) : Tgl3dbase(AOwner, kind) {}

namespace {

template <typename T> T *addPrimitive(Tgl3dobject &owner, const QString &name) {
  auto primitive = std::make_unique<T>(&owner);
  if (!name.isEmpty())
    primitive->SetName(name);
  primitive->MoveTo(&owner);
  return primitive.release();
}

} // namespace

TGLSceneObject *Tgl3dobject::AddCube(const QString &name) { return addPrimitive<TGLCube>(*this, name); }
TGLSceneObject *Tgl3dobject::AddCylinder(const QString &name) { return addPrimitive<TGLKorvCylinder>(*this, name); }
TGLSceneObject *Tgl3dobject::AddCone(const QString &name) { return addPrimitive<TGLKorvCone>(*this, name); }
TGLSceneObject *Tgl3dobject::AddSphere(const QString &name) { return addPrimitive<TGLSphere>(*this, name); }
TGLSceneObject *Tgl3dobject::AddFrustrum(const QString &name) { return addPrimitive<TGLFrustrum>(*this, name); }

Tgl3dobject *Tgl3dobject::Addgl3dobject(const QString &name, const QString &library, const QString &filename) {
  Tgl3dobject *object = addPrimitive<Tgl3dobject>(*this, name);
  if (!filename.isEmpty())
    object->loadObject(library, filename);
  return object;
}

QString Tgl3dobject::NewObjectName(const QString &pBaseName) const {
  for (int i = 1;; ++i) {
    QString name = pBaseName + QString::number(i);
    if (!FindComponent(name))
      return name;
  }
}

std::unique_ptr<T3dconfig> Tgl3dobject::getConfig() const {
  auto config = std::make_unique<T3dconfig>();
  if (!Name().isEmpty())
    config->AddString(QStringLiteral("name"), Name());
  if (!wLibrary.isEmpty())
    config->AddString(QStringLiteral("library"), wLibrary);
  if (!wFilename.isEmpty())
    config->AddFilename(QStringLiteral("filename"), wFilename);
  Add3dPlacementItems(*this, *config, aoTurnPitchRoll);
  return config;
}

void Tgl3dobject::setConfigReal(const QString &name, float value) {
  const bool visible = Visible();
  Apply3dRealItem(*this, name, value);
  SetVisible(visible);
}

void Tgl3dobject::setConfigString(const QString &name, const QString &value) {
  if (name == u"name")
    SetName(value);
  else if (name == u"library")
    wLibrary = value;
}

void Tgl3dobject::setConfigFilename(const QString &name, const QString &value) {
  if (name == u"filename")
    loadObject(wLibrary, value);
}

void Tgl3dobject::SetSelected(bool value) { Tgl3dbase::SetSelected(value); }

void Tgl3dobject::applyConfigItems(TXMLNode config, bool canDefineName) {
  struct TApply final : T3dconfigItemVisitor {
    TApply(Tgl3dobject &o, bool canName) : o(o), canName(canName) {}
    void Real(const QString &n, float v) override { o.setConfigReal(n, v); }
    void Color(const QString &n, TColor v) override { o.setConfigColor(n, v); }
    void String(const QString &n, const QString &v) override {
      if (n != u"name") {
        o.setConfigString(n, v);
        return;
      }
      if (!canName)
        return;
      try {
        o.SetName(v);
      } catch (const EGLNameError &e) {
        // A stored name the scene refuses (taken twice in a hand-made file): the object keeps
        // it as stored, so nothing of the file is lost and it is written back as it was.
        qCWarning(lc3dObjects).noquote() << e.what() << "- kept as stored";
        o.SetNameAsIs(v);
      }
    }
    void Filename(const QString &n, const QString &v) override { o.setConfigFilename(n, v); }
    Tgl3dobject &o;
    bool canName;
  } apply(*this, canDefineName);
  Read3dconfigItems(config, apply);
}

Tgl3dobject *Tgl3dobject::readChildObject(TXMLNode element, bool canDefineName, bool loadLayer,
                                          const QString &name) {
  if (gReadDepth.level >= MAX_3DOBJECT_NESTING) {
    // Deeper than any stage set goes, and each level costs stack in every walk of the tree: the
    // element and what it holds are left out, the rest of the document is read.
    if (!gReadDepth.warned) {
      gReadDepth.warned = true;
      qCWarning(lc3dObjects).noquote()
          << "3D objects nested deeper than" << MAX_3DOBJECT_NESTING << "levels are left out, below"
          << (Name().isEmpty() ? QStringLiteral("an unnamed object") : Name());
    }
    return nullptr;
  }
  auto *object = new Tgl3dobject(this);
  if (!name.isEmpty())
    object->SetNameAsIs(name);
  object->MoveTo(this);
  const TReadDeeper deeper;
  object->Define(element, canDefineName, loadLayer);
  return object;
}

void Tgl3dobject::Define(TXMLNode node, bool pCanDefinename, bool pLoadLayer) {
  const TReadScope scope(*this);
  DeleteChildren();
  if (TXMLNode config = ::FindNode(node, "config"))
    applyConfigItems(config, pCanDefinename);
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (std::strcmp(child.name(), "object") == 0) {
      if (TGLSceneObject *primitive =
              CreatePrimitiveByClassName(getAttributeString(child, "className", QString()), this)) {
        primitive->MoveTo(this);
        primitive->Define(child, true);
      }
    } else if (std::strcmp(child.name(), "gl3dobject") == 0) {
      readChildObject(child, true, pLoadLayer);
    }
  }
  if (pLoadLayer)
    wLayer = getAttributeInteger(node, "layer", LAYER3D_NONE);
  // A pasted copy lands beside the object it was copied from, not on it.
  if (!pCanDefinename && !wIsLocation)
    SetPosition(Position() + QVector3D(0, 0, 1.0f));
}

QString Tgl3dobject::DefineFromClipboard(TXMLNode node, const QString &pName) {
  const TReadScope scope(*this);
  QString name;
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    name = NewObjectName(pName);
    if (std::strcmp(child.name(), "object") == 0) {
      if (TGLSceneObject *primitive =
              CreatePrimitiveByClassName(getAttributeString(child, "className", QString()), this)) {
        // Free among this object's components by construction.
        primitive->SetNameAsIs(name);
        primitive->MoveTo(this);
        primitive->Define(child, false);
        primitive->SetSelected(true);
      }
    } else if (std::strcmp(child.name(), "gl3dobject") == 0) {
      if (Tgl3dobject *object = readChildObject(child, false, true, name))
        object->SetSelected(true);
    }
  }
  return name;
}

void Tgl3dobject::getXML(TXMLNode node) const {
  TXMLNode element = ::AddChild(node, "gl3dobject");
  addAttributeInteger(element, "layer", wLayer);
  if (wIsBaseObject)
    for (int i = 0; i < Count(); ++i) {
      const TGLBaseSceneObject *child = Child(i);
      if (child->Kind() == nk3dobject)
        static_cast<const Tgl3dobject *>(child)->getXML(element);
      else if (const auto *primitive = dynamic_cast<const TGLSceneObject *>(child))
        primitive->getXML(element);
    }
  if (!wIsBaseObject || wIsLocation)
    getConfig()->getXML(element);
}

TXMLDocument Read3dObjectDocument(const QString &path) {
  if (gReadCache) {
    auto it = gReadCache->Documents.find(path);
    if (it != gReadCache->Documents.end())
      return it->second;
  }
  TXMLDocument doc;
  if (QFileInfo(path).size() > MAX_3DOBJECT_FILE_SIZE) {
    const QString limit = QString::number(MAX_3DOBJECT_FILE_SIZE / (1024 * 1024));
    reportRefused(path, FillPlaceholders(EnglishText(lErrFileLargerThan), limit),
                  FillPlaceholders(lErrFileLargerThan, limit));
  } else {
    try {
      TXMLDocument read = GetNewXMLDocument();
      ReadKorvaneXMLFile(read, path);
      doc = std::move(read);
    } catch (const EXMLError &e) {
      reportRefused(path, QString::fromUtf8(e.what()));
    }
  }
  if (gReadCache)
    gReadCache->Documents.emplace(path, doc);
  return doc;
}

bool Tgl3dobject::readLibraryRoot(const QString &path, TXMLNode root, bool loadLayer) {
  const TReadScope scope(*this);
  TLoadPath &load = gLoadPath;
  const bool loop = std::find(load.files.begin(), load.files.end(), path) != load.files.end();
  if (loop || gReadDepth.level >= MAX_3DOBJECT_NESTING) {
    if (!load.reported.contains(path)) {
      load.reported.insert(path);
      qCWarning(lc3dObjects).noquote() << path
                                       << (loop ? "refers to itself: the reference stays empty"
                                                : "is nested too deep: the reference stays empty");
    }
    return false;
  }
  struct TEnter {
    explicit TEnter(TLoadPath &l, const QString &p) : l(l) { l.files.push_back(p); }
    ~TEnter() {
      l.files.pop_back();
      if (l.files.empty())
        l.reported.clear();
    }
    TLoadPath &l;
  } enter(load, path);
  if (TXMLNode object = root.child("gl3dobject"))
    Define(object, true, loadLayer);
  return true;
}

namespace {

// The old library folders of shows and files, mapped to today's.
void mapLibrary(QString &library, QString &filename) {
  if (library == u"structures" && filename == u"default") {
    library = QStringLiteral("structuresq30");
    filename = QStringLiteral("Default_q30");
  }
  if (library == u"people" || library == u"misc")
    library = QStringLiteral("objects");
  if (library == u"structures")
    library = QStringLiteral("structuresq30");
}

TXMLNode singleObjectRoot(const TXMLDocument &doc) {
  TXMLNode root = doc ? DocumentElement(doc) : TXMLNode();
  return std::strcmp(root.name(), "singleobject") == 0 ? root : TXMLNode();
}

} // namespace

void Tgl3dobject::loadObject(const QString &library, const QString &filename) {
  QString lib = library, file = filename;
  mapLibrary(lib, file);
  const QString path = Find3dObjectFile(lib, file);
  const TXMLDocument doc = path.isEmpty() ? TXMLDocument() : Read3dObjectDocument(path);
  if (TXMLNode root = singleObjectRoot(doc)) {
    wHDObjectId = getAttributeInteger(root, "hdid", 0);
    readLibraryRoot(path, root, true);
    wFilename = file;
    wLibrary = lib;
    return;
  }
  // A file this computer lacks (or cannot read) leaves the object as it was, but the reference
  // keeps what it refers to, so that saving the show does not lose it.
  wLibrary = library;
  wFilename = filename;
}

void Tgl3dobject::LoadFromFile(const QString &library, const QString &filename, bool changeLayer) {
  const QString path = Find3dObjectFile(library, filename);
  if (path.isEmpty())
    return;
  DeleteChildren();
  wLibrary = library;
  wFilename = filename;
  const TXMLDocument doc = Read3dObjectDocument(path);
  if (TXMLNode root = singleObjectRoot(doc)) {
    wHDObjectId = getAttributeInteger(root, "hdid", 0);
    readLibraryRoot(path, root, changeLayer);
  }
}

void Tgl3dobject::Reload3DModel() {
  SetShowAxes(false);
  if (!wFilename.isEmpty())
    LoadFromFile(wLibrary, wFilename, false);
  for (int i = 0; i < Count(); ++i) {
    TGLBaseSceneObject *child = Child(i);
    if (child->Kind() == nk3dobject)
      static_cast<Tgl3dobject *>(child)->Reload3DModel();
    else
      child->SetShowAxes(false);
  }
}

std::unique_ptr<T3dconfig> Tgl3dobject::GetChildConfigByName(const QString &name) const {
  std::unique_ptr<T3dconfig> result;
  if (wIsBaseObject)
    for (int i = 0; i < Count() && !result; ++i) {
      const TGLBaseSceneObject *child = Child(i);
      if (child->Kind() == nk3dobject)
        result = static_cast<const Tgl3dobject *>(child)->GetChildConfigByName(name);
      else if (child->Name() == name)
        if (const auto *primitive = dynamic_cast<const TGLSceneObject *>(child))
          result = primitive->getConfig();
    }
  if ((!wIsBaseObject || wIsLocation) && Name() == name)
    result = getConfig();
  return result;
}

void Tgl3dobject::FillListWithUserObjects(std::vector<const Tgl3dobject *> &list) const {
  ForEachUserObjectChild([&list](const Tgl3dobject &object) {
    if (object.wLibrary != u"user")
      return;
    if (std::any_of(list.begin(), list.end(),
                    [&object](const Tgl3dobject *o) { return o->wFilename == object.wFilename; }))
      return;
    list.push_back(&object);
    object.FillListWithUserObjects(list);
  });
}

// ---------------------------------------------------------------------------------------------
// Clipboard document

QString Clipboard3dText(const std::vector<const TGLBaseSceneObject *> &items) {
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("clipboard3d");
  for (const TGLBaseSceneObject *item : items) {
    if (item->Kind() == nk3dobject)
      static_cast<const Tgl3dobject *>(item)->getXML(root);
    else if (const auto *primitive = dynamic_cast<const TGLSceneObject *>(item))
      primitive->getXML(root);
  }
  return QString::fromUtf8(KorvaneXMLText(doc));
}

QString Paste3dClipboardText(Tgl3dobject &target, const QString &text, const QString &baseName) {
  // The clipboard is anyone's: a text larger than any object file is not parsed at all.
  const QByteArray utf8 = text.toUtf8();
  if (utf8.size() > MAX_3DOBJECT_FILE_SIZE)
    return {};
  TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadKorvaneXMLText(doc, utf8);
  } catch (const EXMLError &) {
    return {};
  }
  TXMLNode root = DocumentElement(doc);
  if (!root || std::strcmp(root.name(), "clipboard3d") != 0)
    return {};
  return target.DefineFromClipboard(root, baseName);
}

void Tgl3dobject::GetFull3D(TVis3DRecordList &list, int32_t &idIncrement) {
  TKVis3aCreateObj &start = wKVis3aCreateObjStart;
  Place3DCreateRecord(start, *this);
  start.SetColorR(0);
  start.SetColorG(0);
  start.SetColorB(0);
  if (wHDObjectId > 0) {
    start.SetMyId(0);
    start.SetObjectType('X');
    start.SetParam(1, static_cast<uint16_t>(wHDObjectId & 0xFFFF));
    list.push_back(start.Datagram());
    return;
  }
  ++idIncrement;
  start.SetMyId(static_cast<uint32_t>(idIncrement));
  start.SetObjectType('D');
  start.SetParam(1, 0);
  list.push_back(start.Datagram());
  for (int i = 0; i < Count(); ++i) {
    TGLBaseSceneObject *child = Child(i);
    if (child->Kind() == nk3dobject)
      static_cast<Tgl3dobject *>(child)->GetFull3D(list, idIncrement);
    else if (auto *primitive = dynamic_cast<TGLSceneObject *>(child))
      primitive->GetFull3D(list, idIncrement);
    // Lights, texts and the fixtures' own models are not objects of the visualiser.
  }
  TKVis3aCreateObj &end = wKVis3aCreateObjEnd;
  end = start;
  end.SetObjectType('E');
  list.push_back(end.Datagram());
}
