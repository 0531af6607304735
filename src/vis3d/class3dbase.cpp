/*
 * Moves the placement, colour and name of 3D objects to and from named config items, marks objects
 * as selected and writes primitives out as visualiser records. Tgl3dbase and TGLSceneObject share
 * the placement helpers, so the names in Add3dPlacementItems and Apply3dRealItem must stay equal
 * for a saved object to come back in place. Selecting a Tgl3dbase passes down to its children,
 * where a primitive turns red and keeps its own colour in FColorSelect.
 */
#include "vis3d/class3dbase.h"

#include <QLoggingCategory>

#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "platform/RtlChecked.h"
#include "ui/language3D.h"

Q_DECLARE_LOGGING_CATEGORY(lc3dObjects)

void RebuildOrientation(TGLBaseSceneObject &node, float turn, float pitch, float roll) {
  // The angles go back to zero in the reverse order of setting and are then applied as turn,
  // pitch, roll, so the result does not hang on the order in which a config's items arrive.
  node.SetRollAngle(0);
  node.SetPitchAngle(0);
  node.SetTurnAngle(0);
  node.SetTurnAngle(turn);
  node.SetPitchAngle(pitch);
  node.SetRollAngle(roll);
}

// Takes one item and writes the whole placement back: pos.y = 2 on a node at (1, 0, 3) gives (1,
// 2, 3). An unknown name changes no value but still rebuilds the orientation from the present
// angles.
void Apply3dRealItem(TGLBaseSceneObject &node, const QString &name, float value) {
  float turn = node.TurnAngle(), pitch = node.PitchAngle(), roll = node.RollAngle();
  QVector3D scale = node.Scale(), pos = node.Position();
  if (name == u"scale.x")
    scale.setX(value);
  else if (name == u"scale.y")
    scale.setY(value);
  else if (name == u"scale.z")
    scale.setZ(value);
  else if (name == u"pos.x")
    pos.setX(value);
  else if (name == u"pos.y")
    pos.setY(value);
  else if (name == u"pos.z")
    pos.setZ(value);
  else if (name == u"turnangle")
    turn = value;
  else if (name == u"pitchangle")
    pitch = value;
  else if (name == u"rollangle")
    roll = value;
  node.SetScale(scale);
  node.SetPosition(pos);
  RebuildOrientation(node, turn, pitch, roll);
}

void Add3dPlacementItems(const TGLBaseSceneObject &node, T3dconfig &config, T3dAngleOrder order) {
  config.AddReal(QStringLiteral("scale.x"), node.Scale().x());
  config.AddReal(QStringLiteral("scale.y"), node.Scale().y());
  config.AddReal(QStringLiteral("scale.z"), node.Scale().z());
  config.AddReal(QStringLiteral("pos.x"), node.Position().x());
  config.AddReal(QStringLiteral("pos.y"), node.Position().y());
  config.AddReal(QStringLiteral("pos.z"), node.Position().z());
  // Only the sequence of the items differs between the two orders; roll comes last in both.
  if (order == aoTurnPitchRoll) {
    config.AddReal(QStringLiteral("turnangle"), node.TurnAngle());
    config.AddReal(QStringLiteral("pitchangle"), node.PitchAngle());
  } else {
    config.AddReal(QStringLiteral("pitchangle"), node.PitchAngle());
    config.AddReal(QStringLiteral("turnangle"), node.TurnAngle());
  }
  config.AddReal(QStringLiteral("rollangle"), node.RollAngle());
}

// ---------------------------------------------------------------------------------------------
// Tgl3dbase

std::unique_ptr<T3dconfig> Tgl3dbase::getConfig() const {
  auto config = std::make_unique<T3dconfig>();
  Add3dPlacementItems(*this, *config, aoTurnPitchRoll);
  return config;
}

// Kind decides the static_cast, so an item class must report its own kind. The colour, string and
// filename calls are qualified and run Tgl3dbase's version even when a derived class overrides
// them.
void Tgl3dbase::setConfig(const T3dconfig &config) {
  for (const auto &item : config.Items) {
    switch (item->Kind()) {
    case ckReal:
      setConfigReal(item->name, static_cast<const T3dconfigItemReal &>(*item).value);
      break;
    case ckColor:
      Tgl3dbase::setConfigColor(item->name, static_cast<const T3dconfigItemColor &>(*item).value);
      break;
    case ckString:
      Tgl3dbase::setConfigString(item->name, static_cast<const T3dconfigItemString &>(*item).value);
      break;
    case ckFilename:
      Tgl3dbase::setConfigFilename(item->name, static_cast<const T3dconfigItemFilename &>(*item).value);
      break;
    }
  }
}

void Tgl3dbase::setConfigReal(const QString &name, float value) {
  // Hidden while it moves, then shown: a placed object is always visible afterwards.
  SetVisible(false);
  Apply3dRealItem(*this, name, value);
  SetVisible(true);
}

// Kind picks the branch and the dynamic_cast guards it. A nested Tgl3dbase passes the value on to
// its own children; a child of an unlisted kind is skipped together with whatever hangs below it.
void Tgl3dbase::SetSelected(bool value) {
  FSelected = value;
  for (int i = 0; i < Count(); ++i) {
    TGLBaseSceneObject *child = Child(i);
    switch (child->Kind()) {
    case nk3dbase:
    case nk3dobject:
    case nk3dscan:
    case nk3dmovehead:
    case nk3dledRGBround:
    case nk3dledRGBrect:
    case nk3dledframe:
    case nk3dLedFrameZ:
    case nk3dmoveheadpanel:
    case nk3dmoveheadpanelRound:
    case nk3dRibalta:
    case nk3dBrut:
      if (auto *object = dynamic_cast<Tgl3dbase *>(child))
        object->SetSelected(value);
      break;
    case nkCube:
    case nkCylinder:
    case nkKorvCylinder:
    case nkSphere:
    case nkCone:
    case nkKorvCone:
    case nkFrustrum:
      if (auto *primitive = dynamic_cast<TGLSceneObject *>(child))
        primitive->SetSelected(value);
      break;
    default:
      break;
    }
  }
}

void Tgl3dbase::SetEditing(bool value) {
  // Stored before the branch, so the hooks already see the new state. Equal values are not
  // filtered out: setting true twice runs EnableEditing twice.
  FEditing = value;
  if (value)
    EnableEditing();
  else
    DisableEditing();
}

// ---------------------------------------------------------------------------------------------
// The primitives' program members

std::unique_ptr<T3dconfig> TGLSceneObject::getConfig() const {
  auto config = std::make_unique<T3dconfig>();
  config->AddString(QStringLiteral("name"), Name());
  // A selected object's material is red, so the remembered colour is saved instead of the
  // emission.
  config->AddColor(QStringLiteral("color"), FColorSelect);
  Add3dPlacementItems(*this, *config, aoPitchTurnRoll);
  return config;
}

void TGLSceneObject::setConfigReal(const QString &name, float value) {
  const bool visible = Visible();
  Apply3dRealItem(*this, name, value);
  SetVisible(visible);
}

void TGLSceneObject::setConfigColor(const QString &name, TColor value) {
  if (name != u"color")
    return;
  // A colour set during selection replaces the red at once, and deselecting then brings back this
  // colour, not the older one.
  FColorSelect = value;
  SetFrontEmission(value);
}

void TGLSceneObject::setConfigString(const QString &name, const QString &value) {
  if (name == u"name")
    SetName(value);
}

void TGLSceneObject::SetSelected(bool value) {
  // Protects the remembered colour: selecting a green object twice would otherwise store red as
  // its own colour, and deselecting would leave it red.
  if (value == FSelected)
    return;
  if (value) {
    FColorSelect = Material().FrontEmission;
    SetFrontEmission(clRed);
  } else {
    SetFrontEmission(FColorSelect);
  }
  FSelected = value;
}

// With canDefineName false the stored name is skipped and the object is moved by 1 in z. The move
// comes after the items because pos.z would overwrite it: a stored 2 ends as 3.
void TGLSceneObject::Define(TXMLNode node, bool canDefineName) {
  if (TXMLNode config = ::FindNode(node, "config")) {
    struct TApply final : T3dconfigItemVisitor {
      TApply(TGLSceneObject &o, bool canName) : o(o), canName(canName) {}
      void Real(const QString &n, float v) override { o.setConfigReal(n, v); }
      void Color(const QString &n, TColor v) override { o.setConfigColor(n, v); }
      void String(const QString &n, const QString &v) override {
        if (n == u"name" && !canName)
          return;
        try {
          o.setConfigString(n, v);
        } catch (const EGLNameError &e) {
          // The object is kept, unnamed; the rest of the file still loads.
          qCWarning(lc3dObjects).noquote() << e.what();
          pErr(lErrInvalidObjectName + QStringLiteral(": ") + v);
        }
      }
      TGLSceneObject &o;
      bool canName;
    } apply(*this, canDefineName);
    Read3dconfigItems(config, apply);
  }
  // A pasted copy lands beside the object it was copied from, not on it.
  if (!canDefineName)
    SetPosition(Position() + QVector3D(0, 0, 1.0f));
}

void TGLSceneObject::getXML(TXMLNode node) const {
  TXMLNode object = ::AddChild(node, "object");
  // The file gets the plain class name: TGLKorvCone is written as TGLCone.
  QString className = QString::fromLatin1(ClassName());
  className.remove(QStringLiteral("Korv")).remove(QStringLiteral("korv"));
  addAttributeString(object, "className", className);
  getConfig()->getXML(object);
}

void Place3DCreateRecord(TKVis3aCreateObj &rec, const TGLBaseSceneObject &object) {
  // Lengths in 1/10000, angles in 1/10 degree; a value from a file beyond a field's range goes
  // out as the field's limit.
  const auto length = [](float v) { return TruncTo<int32_t>(static_cast<double>(v) * 10000); };
  // 22.5 degrees go out as 225, and the 16-bit field reaches its upper limit at 3276.7 degrees.
  const auto angle = [](float v) { return TruncTo<int16_t>(static_cast<double>(v) * 10); };
  rec.SetScaleX(length(object.Scale().x()));
  rec.SetScaleY(length(object.Scale().y()));
  rec.SetScaleZ(length(object.Scale().z()));
  rec.SetPosX(length(object.Position().x()));
  rec.SetPosY(length(object.Position().y()));
  rec.SetPosZ(length(object.Position().z()));
  // The X, Y and Z angle fields take roll, pitch and turn, in that order.
  rec.SetAngleX(angle(object.RollAngle()));
  rec.SetAngleY(angle(object.PitchAngle()));
  rec.SetAngleZ(angle(object.TurnAngle()));
}

void TGLSceneObject::GetFull3D(TVis3DRecordList &list, int32_t &idIncrement) {
  // The record outlives this call and may still hold an earlier object's values, so the fields are
  // filled again before the datagram is taken.
  TKVis3aCreateObj &rec = wKVis3aCreateObj;
  // Raised before use: a counter of 0 gives id 1, and the caller gets back the last id taken.
  ++idIncrement;
  rec.SetMyId(static_cast<uint32_t>(idIncrement));
  // Cubes, and kinds not named in the switch, go out as 'U'.
  char kind = 'U';
  switch (Kind()) {
  case nkCylinder: case nkKorvCylinder: kind = 'Y'; break;
  case nkCone: case nkKorvCone: kind = 'O'; break;
  case nkSphere: kind = 'S'; break;
  case nkFrustrum: kind = 'F'; break;
  default: break;
  }
  rec.SetObjectType(static_cast<uint8_t>(kind));
  Place3DCreateRecord(rec, *this);
  const TColor c = Material().FrontEmission;
  // TColor holds red in its lowest byte: 0xFF8000 splits into R 0, G 128, B 255.
  rec.SetColorR(static_cast<uint8_t>(c & 0xFF));
  rec.SetColorG(static_cast<uint8_t>((c >> 8) & 0xFF));
  rec.SetColorB(static_cast<uint8_t>((c >> 16) & 0xFF));
  for (int n = 1; n <= 8; ++n)
    rec.SetParam(n, 0);
  list.push_back(rec.Datagram());
}
