/*
 * Keeps the show's 3D locations: loads and saves them as XML, carries fixture renames into them
 * and lists the records of a full send. T3dLocations owns the locations as components and also
 * holds their pointers; a location erases its own pointer when destroyed, so it can be deleted
 * directly. Loading restores embedded library files and builds locations in document order, and
 * saving writes the files first to suit that. Rename and restore failures are logged and skipped,
 * so one bad entry does not end the whole operation.
 */
#include "vis3d/class3dLocation.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lc3dLocations, "veltrano.vis3d.locations", QtWarningMsg)

namespace {

// The camera attributes: "c", the camera, then pitch, turn, roll, x, y, z.
struct TCameraAttribute {
  const char *names[3];
  float TcamPosition::*field;
  float missing; // what a location without the attribute reads
};
// Define and getXML both walk this table, so a row added here is read and written alike. A missing
// z reads 4, whereas ResetCameraPosition gives a new location 10.
const TCameraAttribute kCameraAttributes[] = {
    {{"c0p", "c1p", "c2p"}, &TcamPosition::pitchAngle, 0},
    {{"c0t", "c1t", "c2t"}, &TcamPosition::turnAngle, 0},
    {{"c0r", "c1r", "c2r"}, &TcamPosition::rollAngle, 0},
    {{"c0x", "c1x", "c2x"}, &TcamPosition::x, 0},
    {{"c0y", "c1y", "c2y"}, &TcamPosition::y, -2},
    {{"c0z", "c1z", "c2z"}, &TcamPosition::z, 4},
};

const QString kUserLibrary = QStringLiteral("user");

// Renames a node and everything below it named oldName (letter case ignored). A node whose
// siblings already use the new name keeps its old one.
void renameBelow(TGLBaseSceneObject &node, const QString &oldName, const QString &newName) {
  for (int i = 0; i < node.Count(); ++i) {
    TGLBaseSceneObject &child = *node.Child(i);
    if (SameText(child.Name(), oldName)) {
      // A name clash is caught here for the single child, so its siblings and the objects below it
      // are still visited.
      try {
        child.SetName(newName);
      } catch (const EGLNameError &e) {
        qCWarning(lc3dLocations).noquote() << "3D object" << child.Name() << "not renamed:" << e.what();
      }
    }
    renameBelow(child, oldName, newName);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// T3dLocation

T3dLocation::T3dLocation(TGLComponent *AOwner)
    : Tgl3dobject(AOwner, nk3dLocation), LocationCreator(std::make_unique<T3dLocationCreator>(this)),
      fixturesConfig(std::make_unique<T3dFixturesConfig>()) {
  wIsBaseObject = true;
  wIsLocation = true;
  for (TcamPosition &camera : cameras)
    ResetCameraPosition(camera);
}

T3dLocation::~T3dLocation() {
  // A location freed by whoever holds it leaves the list it belongs to.
  if (auto *list = dynamic_cast<T3dLocations *>(Owner()))
    std::erase(list->Locations, this);
  fixturesConfig.reset();
  LocationCreator.reset();
}

void T3dLocation::ResetCameraPosition(TcamPosition &camera) {
  camera = TcamPosition();
  camera.y = -2;
  camera.z = 10;
}

// Camera fields are overwritten on each call, present in the XML or not. An absent "gl3dobject" or
// "fixturesConfig" element leaves that part as it was.
void T3dLocation::Define(TXMLNode node, bool pCanDefineName, const TDevices *Devices) {
  if (TXMLNode object = ::FindNode(node, "gl3dobject"))
    Tgl3dobject::Define(object, pCanDefineName, true);
  if (TXMLNode fixtures = ::FindNode(node, "fixturesConfig")) {
    fixturesConfig->Define(fixtures);
    if (Devices)
      fixturesConfig->RemoveUnusedConfig(*Devices);
  }
  for (size_t c = 0; c < cameras.size(); ++c)
    for (const TCameraAttribute &a : kCameraAttributes) {
      const TXMLAttribute attribute = node.attribute(a.names[c]);
      cameras[c].*a.field =
          attribute ? static_cast<float>(XmlToFloat(getAttributeString(attribute, QString()))) : a.missing;
    }
  LocationCreator->Define(node);
}

void T3dLocation::getXML(TXMLNode node) const {
  TXMLNode element = ::AddChild(node, "location");
  for (size_t c = 0; c < cameras.size(); ++c)
    for (const TCameraAttribute &a : kCameraAttributes)
      addAttributeFloat(element, a.names[c], cameras[c].*a.field);
  Tgl3dobject::getXML(element);
  fixturesConfig->getXML(element);
  LocationCreator->getXML(element);
}

// The placement entry is renamed first and does not depend on the objects: a clash on the
// location's own name is logged, and the walk below it still runs.
void T3dLocation::RenameDeviceName(const QString &OldName, const QString &NewName) {
  fixturesConfig->RenameDeviceName(OldName, NewName);
  if (SameText(Name(), OldName)) {
    try {
      SetName(NewName);
    } catch (const EGLNameError &e) {
      qCWarning(lc3dLocations).noquote() << "location" << Name() << "not renamed:" << e.what();
    }
  }
  renameBelow(*this, OldName, NewName);
}

// ---------------------------------------------------------------------------------------------
// T3dLocations

T3dLocations::~T3dLocations() { Clear(); }

// The loop ends because ~T3dLocation erases its pointer from Locations. That relies on a
// dynamic_cast of the owner, which still succeeds when ~T3dLocations calls this but would fail
// once the base class destructor is running.
void T3dLocations::Clear() {
  while (!Locations.empty())
    delete Locations.back(); // leaves the list itself
}

T3dLocation *T3dLocations::Add() {
  auto *location = new T3dLocation(this);
  Locations.push_back(location);
  return location;
}

void T3dLocations::restoreUserObject(TXMLNode embedded) {
  const QString filename = getAttributeString(embedded, "filename", QString());
  if (filename.isEmpty())
    return;
  const QString path = Library3dObjectPath(kUserLibrary, filename);
  if (path.isEmpty()) {
    qCWarning(lc3dLocations).noquote() << "embedded 3D object" << filename
                                       << "not restored: its name is not a plain file name";
    return;
  }
  // exists() follows links, so a link whose target is gone looks absent. isSymLink() catches that
  // case and keeps the write from going through the link.
  const QFileInfo target(path);
  // An object the library has (under any letter case) stays as it is.
  if (target.exists() || target.isSymLink() || !Find3dObjectFile(kUserLibrary, filename).isEmpty())
    return;
  // The folder has to be created before the check below, since canonicalFilePath() returns an
  // empty string for a path that does not exist.
  const QString folder = Library3dDir() + kUserLibrary;
  if (!QDir().mkpath(folder)) {
    qCWarning(lc3dLocations).noquote() << "embedded 3D object" << filename << "not restored: cannot create" << folder;
    return;
  }
  // The user folder must itself lie inside the library (not a link that leads out of it).
  const QString libraryRoot = QFileInfo(Library3dDir()).canonicalFilePath();
  // Canonical paths have their links resolved, so comparing them shows where the folder really is.
  // The target's parent must equal the user folder too, which rules out a file in a subfolder.
  const QString userFolder = QFileInfo(folder).canonicalFilePath();
  if (libraryRoot.isEmpty() || userFolder != libraryRoot + u'/' + kUserLibrary ||
      QFileInfo(target.absolutePath()).canonicalFilePath() != userFolder) {
    qCWarning(lc3dLocations).noquote() << "embedded 3D object" << filename
                                       << "not restored: the user folder lies outside the 3D library";
    return;
  }
  // The root is named "singleobject" because getXML embeds a library file again only under that
  // root name.
  try {
    TXMLDocument doc = GetNewXMLDocument();
    TXMLNode root = doc->append_child("singleobject");
    CloneKorvaneXMLNode(embedded, root);
    WriteKorvaneXMLFile(doc, path);
  } catch (const std::exception &e) {
    qCWarning(lc3dLocations).noquote() << "embedded 3D object" << filename << "not restored:" << e.what();
  }
}

void T3dLocations::Define(TXMLNode node, const TDevices *Devices) {
  Clear();
  // Document order matters: a location can use a restored file only if "userobjects" comes before
  // it, as getXML writes it. Text and comment nodes have an empty name and match neither branch.
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (std::strcmp(child.name(), "userobjects") == 0) {
      for (TXMLNode embedded = child.first_child(); embedded; embedded = embedded.next_sibling())
        if (embedded.type() == pugi::node_element)
          restoreUserObject(embedded);
    } else if (std::strcmp(child.name(), "location") == 0) {
      Add()->Define(child, true, Devices);
    }
  }
}

void T3dLocations::getXML(TXMLNode node) const {
  std::vector<const Tgl3dobject *> used;
  FillListWithUserObjects(used);
  if (!used.empty()) {
    TXMLNode userobjects = ::AddChild(node, "userobjects");
    for (const Tgl3dobject *object : used) {
      const QString path = Find3dObjectFile(kUserLibrary, object->wFilename);
      if (path.isEmpty())
        continue;
      const TXMLDocument doc = Read3dObjectDocument(path);
      // An unreadable file gives a null node, whose name is an empty string, so the comparison
      // below skips it too.
      const TXMLNode root = doc ? DocumentElement(doc) : TXMLNode();
      if (std::strcmp(root.name(), "singleobject") != 0)
        continue;
      TXMLNode copy = ::AddChild(userobjects, "singleobject");
      CloneKorvaneXMLNode(root, copy);
      // Set after the cloning, so the name the objects use is the one stored; restoreUserObject
      // reads it back and ignores an entry without it.
      setAttributeString(copy, "filename", object->wFilename);
    }
  }
  for (const T3dLocation *location : Locations)
    location->getXML(node);
}

T3dLocation *T3dLocations::getByName(const QString &aName) const {
  for (T3dLocation *location : Locations)
    if (location->Name() == aName)
      return location;
  return nullptr;
}

void T3dLocations::FillListWithUserObjects(std::vector<const Tgl3dobject *> &list) const {
  for (const T3dLocation *location : Locations)
    location->FillListWithUserObjects(list);
}

void T3dLocations::RenameDeviceName(const QString &OldName, const QString &NewName) {
  for (T3dLocation *location : Locations)
    location->RenameDeviceName(OldName, NewName);
}

void T3dLocation::GetFull3D(TVis3DRecordList &list, const TDevices &Devices) {
  int32_t idIncrement = 0;
  Tgl3dobject::GetFull3D(list, idIncrement);
  for (int d = 0; d < Devices.Count(); ++d) {
    TDevice *dev = Devices[d];
    dev->Get3DFixtureType();
    if (!dev->Has3DSupport() || dev->IsForSuperColor)
      continue;
    // Get3DCreateCommand reports in extra how many additional records follow. A device with extra
    // 3 adds four records to the list: its create record, then numbers 0 to 2.
    int32_t extra = 0;
    dev->Get3DCreateCommand(d, extra);
    // The placement must be filled in before Datagram() is taken below, or the record would go out
    // without it. A fixture with no entry keeps what its create command set.
    if (fixturesConfig)
      if (const T3dconfig *config = fixturesConfig->getFixtureConfig(dev->DeviceName))
        config->CompleteBasic3DInfo(dev->wKVis3aCreateObj);
    list.push_back(dev->wKVis3aCreateObj.Datagram());
    for (int32_t i = 0; i < extra; ++i)
      list.push_back(dev->Get3DCreateCommandAdditionalData(i).Datagram());
  }
}
