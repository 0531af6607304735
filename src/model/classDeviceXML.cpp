// The "device" element: how a fixture is written to and read from show files and ".fixture"
// files. One table lists the node's attributes in the order the writer puts them, each with
// its form and its default, so that the writer's order and the reader's defaults cannot drift
// apart. The reader walks the same table in its own order of steps (some fields depend on
// others: the pixel map on the fill mode and the matrix size, the default angles on the type).

#include "model/classDevice.h"

#include "model/DMXPublic.h"
#include "model/LedPanelCuts.h"
#include "model/XMLUtil.h"
#include "platform/Rtl.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <cstring>

Q_LOGGING_CATEGORY(lcDeviceXML, "veltrano.model.device.xml")

namespace {

// How an attribute's text is written and read. Strict forms stop the read with
// EConvertError on a text that does not convert; the lenient boolean gives its default.
enum class TAttrForm : uint8_t {
  Int,         // decimal integer
  Byte,        // integer of which the low 8 bits are kept
  BoolTitle,   // "True" / "False"
  BoolLower,   // "true" / "false"
  BoolLenient, // written "True" / "False"; any other text reads as the default
  Text,
};

struct TDeviceAttribute {
  const char *name;
  TAttrForm form;
  int32_t def;         // default of numbers and booleans
  const char *defText; // default of texts
  int32_t (*get)(const TDevice &);
  void (*set)(TDevice &, int32_t);
  QString (*getText)(const TDevice &);
  void (*setText)(TDevice &, const QString &);
  bool (*written)(const TDevice &); // nullptr: always written
};

#define VA_NUM(attr, form, def, field)                                                             \
  TDeviceAttribute {                                                                               \
    attr, TAttrForm::form, def, nullptr,                                                           \
        [](const TDevice &d) -> int32_t { return static_cast<int32_t>(d.field); },                 \
        [](TDevice &d, int32_t v) { d.field = static_cast<decltype(d.field)>(v); }, nullptr,       \
        nullptr, nullptr                                                                           \
  }
#define VA_PROP(attr, form, def, Prop, Type)                                                       \
  TDeviceAttribute {                                                                               \
    attr, TAttrForm::form, def, nullptr,                                                           \
        [](const TDevice &d) -> int32_t { return static_cast<int32_t>(d.Get##Prop()); },           \
        [](TDevice &d, int32_t v) { d.Set##Prop(static_cast<Type>(v)); }, nullptr, nullptr,        \
        nullptr                                                                                    \
  }
#define VA_BOOLPROP(attr, form, def, Prop)                                                         \
  TDeviceAttribute {                                                                               \
    attr, TAttrForm::form, def, nullptr, [](const TDevice &d) -> int32_t { return d.Get##Prop(); }, \
        [](TDevice &d, int32_t v) { d.Set##Prop(v != 0); }, nullptr, nullptr, nullptr              \
  }
#define VA_AVAIL(Role) VA_BOOLPROP(#Role "Available", BoolTitle, 0, Role##Available)
#define VA_CHAN(Role) VA_PROP(#Role "Channel", Int, 1, Role##Channel, int32_t)
#define VA_TEXT(attr, def, field)                                                                  \
  TDeviceAttribute {                                                                               \
    attr, TAttrForm::Text, 0, def, nullptr, nullptr, [](const TDevice &d) { return d.field; },     \
        [](TDevice &d, const QString &v) { d.field = v; }, nullptr                                 \
  }

// The attributes in the order the writer puts them. The "ct"/"ca" families and "IsCMY",
// "IsRGB" follow them (see writeFamilies).
const TDeviceAttribute kAttributes[] = {
    VA_TEXT("name", "", DeviceName),
    VA_TEXT("manufacturer", "", Manufacturer),
    VA_TEXT("model", "", Model),
    {"image", TAttrForm::Text, 0, "", nullptr, nullptr, [](const TDevice &d) { return d.GetImage(); },
     [](TDevice &d, const QString &v) { d.SetImage(v); }, nullptr},
    VA_NUM("gridx", Int, 1, gridx),
    VA_NUM("gridy", Int, 1, gridy),
    {"ChannelCount", TAttrForm::Int, 1, nullptr, [](const TDevice &d) { return d.ChannelCount; },
     // A fixture's channels lie in the extended output space: a larger count (a damaged or
     // hostile file) is refused rather than read, since the reader and the writer give every
     // channel a name.
     [](TDevice &d, int32_t v) {
       CheckFixtureChannelCount(d.DeviceName, v);
       d.ChannelCount = std::max(v, 0);
     },
     nullptr,
     nullptr, nullptr},
    VA_NUM("StartChannel", Int, 0, StartChannel),
    VA_AVAIL(Pan),
    VA_AVAIL(Tilt),
    VA_AVAIL(FinePan),
    VA_AVAIL(FineTilt),
    VA_AVAIL(Pan2),
    VA_AVAIL(Tilt2),
    VA_AVAIL(FinePan2),
    VA_AVAIL(FineTilt2),
    VA_BOOLPROP("Pan2Wizard", BoolTitle, 0, Pan2Wizard),
    VA_BOOLPROP("Tilt2Wizard", BoolTitle, 0, Tilt2Wizard),
    VA_AVAIL(ColorI),
    VA_AVAIL(ColorII),
    VA_AVAIL(GoboI),
    VA_AVAIL(GoboII),
    VA_AVAIL(Prisma),
    VA_CHAN(Pan),
    VA_CHAN(Tilt),
    VA_CHAN(FinePan),
    VA_CHAN(FineTilt),
    VA_CHAN(Pan2),
    VA_CHAN(Tilt2),
    VA_CHAN(FinePan2),
    VA_CHAN(FineTilt2),
    VA_CHAN(ColorI),
    VA_CHAN(ColorII),
    VA_CHAN(GoboI),
    VA_CHAN(GoboII),
    VA_CHAN(Prisma),
    VA_AVAIL(Dimmer), VA_CHAN(Dimmer),
    VA_AVAIL(Strobe), VA_CHAN(Strobe),
    VA_AVAIL(Frost), VA_CHAN(Frost),
    VA_AVAIL(White), VA_CHAN(White),
    VA_AVAIL(Ambar), VA_CHAN(Ambar),
    VA_AVAIL(UV), VA_CHAN(UV),
    VA_AVAIL(Lamp), VA_CHAN(Lamp),
    VA_AVAIL(Control), VA_CHAN(Control),
    VA_AVAIL(Focus), VA_CHAN(Focus),
    VA_AVAIL(Zoom), VA_CHAN(Zoom),
    VA_AVAIL(Special2), VA_CHAN(Special2),
    VA_AVAIL(GoboRot), VA_CHAN(GoboRot),
    VA_AVAIL(PrismaRot), VA_CHAN(PrismaRot),
    VA_AVAIL(Speed), VA_CHAN(Speed),
    VA_AVAIL(SpeedGoboChange), VA_CHAN(SpeedGoboChange),
    VA_AVAIL(Special), VA_CHAN(Special),
    VA_CHAN(C),
    VA_CHAN(M),
    VA_CHAN(Y),
    {"FixtureType", TAttrForm::Byte, ftNone, nullptr, [](const TDevice &d) -> int32_t { return d.FixType; },
     // A code the program does not know would index past the per-type tables.
     [](TDevice &d, int32_t v) {
       d.FixType = v >= 0 && v < FIXTURE_TYPE_COUNT ? static_cast<TFixtureType>(v) : ftNone;
     },
     nullptr, nullptr, nullptr},
    VA_NUM("InvertPan3d", BoolTitle, 0, InvertPan3d),
    VA_NUM("InvertTilt3d", BoolTitle, 0, InvertTilt3d),
    VA_NUM("Angle3dPan", Int, 0, Angle3DPan),
    VA_NUM("Angle3dTilt", Int, 0, Angle3DTilt),
    VA_NUM("Strobe3dCloseStart", Int, 0, Strobe3dCloseStart),
    VA_NUM("Strobe3dCloseEnd", Int, 0, Strobe3dCloseEnd),
    VA_NUM("Strobe3dStrobeStart", Int, 0, Strobe3dStrobeStart),
    VA_NUM("Strobe3dStrobeEnd", Int, 0, Strobe3dStrobeEnd),
    VA_NUM("Light3dIntensityLumens", Int, 5000, LightIntensityLumens),
    VA_NUM("Light3dDistance", Int, 30, LightDistance),
    {"color3d", TAttrForm::Int, clWhite, nullptr, [](const TDevice &d) -> int32_t { return d.Color3d; },
     // A stored black means "no colour set": the beam shows white.
     [](TDevice &d, int32_t v) { d.Color3d = v == 0 ? clWhite : v; }, nullptr, nullptr, nullptr},
    VA_TEXT("laserType", "G", LaserType),
    VA_PROP("LedFrameRows", Int, 1, LedFrameRows, int32_t),
    VA_PROP("LedFrameCols", Int, 1, LedFrameCols, int32_t),
    VA_NUM("LedFrameColorMode", Int, 0, LedFrameColorMode),
    VA_PROP("LedFrameFillMode", Int, 0, LedFrameFillMode, int32_t),
    VA_NUM("LedFrameStartChannel", Int, 1, LedFrameStartChannel),
    VA_NUM("LedFrameInvertHorizontal", BoolTitle, 0, LedFrameInvertHorizontal),
    VA_NUM("LedFrameInvertVertical", BoolTitle, 0, LedFrameInvertVertical),
    VA_NUM("LedFrameColorCorrection", BoolTitle, 0, LedFrameColorCorrection),
    VA_NUM("LedFrameColorCorrectionC", Byte, 200, LedFrameColorCorrectionC),
    VA_NUM("LedFrameColorCorrectionM", Byte, 200, LedFrameColorCorrectionM),
    VA_NUM("LedFrameColorCorrectionY", Byte, 200, LedFrameColorCorrectionY),
    VA_BOOLPROP("UseVirtualDimmer", BoolLenient, 0, UseVirtualDimmer),
    {"LedCustomMap4", TAttrForm::Text, 0, "",
     nullptr, nullptr, [](const TDevice &d) { return Int4ArrayToString(d.aCustomLEDMap); },
     [](TDevice &d, const QString &v) { StringToInt4Array(d.aCustomLEDMap, v); },
     [](const TDevice &d) { return d.GetLedFrameFillMode() == 4; }},
    {"LedDirectMap", TAttrForm::Text, 0, "",
     nullptr, nullptr, [](const TDevice &d) { return d.LedFrameXYChannelList->GetAsText(); },
     [](TDevice &d, const QString &v) { d.LedFrameXYChannelList->SetAsText(v); },
     [](const TDevice &d) { return d.GetLedFrameFillMode() == 5 && d.LedFrameXYChannelList->GetCount() > 0; }},
    VA_TEXT("PairName", "", PairName),
    VA_NUM("PTCorrPan", Byte, 127, PTCorrPan),
    VA_NUM("PTCorrFinePan", Byte, 127, PTCorrFinePan),
    VA_NUM("PTCorrTilt", Byte, 127, PTCorrTilt),
    VA_NUM("PTCorrFineTilt", Byte, 127, PTCorrFineTilt),
    VA_NUM("OnlyFor3d", BoolTitle, 0, OnlyFor3D),
    VA_NUM("Time3dPan", Int, 50, Time3dPan),
    VA_NUM("Time3dTilt", Int, 50, Time3dTilt),
    VA_NUM("SimulateWashLinear3D", BoolLower, 1, Wash3dLinear),
    VA_NUM("OpenAngle3dStart", Int, 10, OpenAngle3DStart),
    VA_NUM("OpenAngle3dEnd", Int, 15, OpenAngle3DEnd),
    VA_NUM("Row3d", Int, 2, Row3d),
    VA_NUM("Col3d", Int, 2, Col3d),
    VA_NUM("PixelSize3d", Int, 100, PixelSize3d),
    VA_NUM("LedFrameUseZ", BoolLower, 0, LedFrameUseZ),
    VA_NUM("LedFrameZ", Int, 1, LedFrameZ),
    VA_NUM("RingCount", Int, 2, RingCount),
    {"WizardGroup", TAttrForm::Int, -1, nullptr, [](const TDevice &d) { return d.WizardGroup; },
     [](TDevice &d, int32_t v) { d.WizardGroup = v < 0 || v >= 20 ? -1 : v; }, nullptr, nullptr, nullptr},
};

#undef VA_NUM
#undef VA_PROP
#undef VA_BOOLPROP
#undef VA_AVAIL
#undef VA_CHAN
#undef VA_TEXT

constexpr int kAttributeCount = static_cast<int>(std::size(kAttributes));

// The attribute's integer; a text that does not convert stops the read.
int32_t strictInteger(TXMLAttribute a) {
  int32_t v = 0;
  if (!TryAttributeInteger(a, v))
    ThrowBadAttributeValue(a, vkInteger);
  return v;
}

// "True"/"False" in any letter case, or a number (0 false, anything else true).
bool strictBoolean(TXMLAttribute a) {
  bool v = false;
  if (!TryAttributeBoolean(a, v))
    ThrowBadAttributeValue(a, vkBoolean);
  return v;
}

int32_t strictInteger(TXMLNode node, const char *name) { return strictInteger(node.attribute(name)); }

// Channel types whose fixture channel is stored in a "ct" attribute; "ca" adds 21..23.
constexpr int kFirstExtraType = CHANNEL_DIMMERFINE;
constexpr int kLastExtraType = CHANNEL_SPECIAL6;

QByteArray familyAttribute(const char *prefix, int type) {
  return QByteArray(prefix) + GlobalChannelDefinition[static_cast<size_t>(type)].KorvScript.toUtf8();
}

// The "ct"/"ca" attribute name of a type, built once.
const char *familyName(const char *prefix, int type) {
  static const auto names = [] {
    std::array<std::array<std::string, CHANNEL_TYPE_COUNT>, 2> n;
    for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t) {
      n[0][static_cast<size_t>(t)] = familyAttribute("ct", t).toStdString();
      n[1][static_cast<size_t>(t)] = familyAttribute("ca", t).toStdString();
    }
    return n;
  }();
  return names[prefix[1] == 't' ? 0 : 1][static_cast<size_t>(type)].c_str();
}

// Every attribute name the reader knows: the table's (same slots), the older names that are
// only read, the colour-mixing flags and the "ct"/"ca" families.
const TXMLAttributeNames &deviceAttributeNames() {
  static const TXMLAttributeNames names([] {
    std::vector<std::string> list;
    for (const TDeviceAttribute &a : kAttributes)
      list.emplace_back(a.name);
    // After the table, in the order the writer puts them: the families, the mixing flags, then
    // the names only older files hold.
    for (int t = kFirstExtraType; t <= kLastExtraType; ++t)
      list.emplace_back(familyName("ct", t));
    for (int t = kFirstExtraType; t <= kLastExtraType; ++t)
      list.emplace_back(familyName("ca", t));
    for (const char *name : {"IsCMY", "IsRGB", "x", "y", "Universe", "Model3dType", "UseColorAsCMY", "LedCustomMap",
                             "Light3dIntensity", "SimulateBeam3D"})
      list.emplace_back(name);
    return list;
  }());
  return names;
}

// The slot of a name of the table (the table's names come first in the reader's names).
int attributeIndex(const char *name) {
  const int index = deviceAttributeNames().IndexOf(name);
  if (index < 0 || index >= kAttributeCount)
    // A name missing from the table is a programming error of this file.
    throw std::logic_error(std::string("unknown device attribute ") + name);
  return index;
}

// Assigns the attribute's value, or its default when the node lacks it.
void readAttribute(TDevice &d, const TXMLAttributeSet &attrs, int index) {
  const TDeviceAttribute &a = kAttributes[index];
  const TXMLAttribute attr = attrs[index];
  switch (a.form) {
  case TAttrForm::Text:
    a.setText(d, attr ? getAttributeString(attr, QString()) : QString::fromUtf8(a.defText));
    return;
  case TAttrForm::Int:
    a.set(d, attr ? strictInteger(attr) : a.def);
    return;
  case TAttrForm::Byte:
    a.set(d, attr ? strictInteger(attr) & 0xFF : a.def);
    return;
  case TAttrForm::BoolTitle:
  case TAttrForm::BoolLower:
    a.set(d, attr ? strictBoolean(attr) : a.def != 0);
    return;
  case TAttrForm::BoolLenient:
    a.set(d, getAttributeBoolean(attr, a.def != 0));
    return;
  }
}

void readAttribute(TDevice &d, const TXMLAttributeSet &attrs, const char *name) {
  readAttribute(d, attrs, attributeIndex(name));
}

// Every attribute of the table from first to last, in table order.
void readAttributes(TDevice &d, const TXMLAttributeSet &attrs, const char *first, const char *last) {
  for (int i = attributeIndex(first), end = attributeIndex(last); i <= end; ++i)
    readAttribute(d, attrs, i);
}

// The element is written fresh: each attribute is appended in table order.
void writeAttribute(const TDevice &d, TXMLElementWriter &out, const TDeviceAttribute &a) {
  if (a.written && !a.written(d))
    return;
  switch (a.form) {
  case TAttrForm::Text:
    out.AttributeString(a.name, a.getText(d));
    return;
  case TAttrForm::Int:
  case TAttrForm::Byte:
    out.AttributeInteger(a.name, a.get(d));
    return;
  case TAttrForm::BoolTitle:
  case TAttrForm::BoolLenient:
    out.AttributeBoolean(a.name, a.get(d) != 0);
    return;
  case TAttrForm::BoolLower:
    out.AttributeBoolLower(a.name, a.get(d) != 0);
    return;
  }
}

// Element of a type's value list, built once per type.
const char *valueListElement(int type) {
  static const auto names = [] {
    std::array<std::string, CHANNEL_TYPE_COUNT> n;
    for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t) {
      switch (t) {
      case CHANNEL_COLOR1: n[static_cast<size_t>(t)] = "colori"; break;
      case CHANNEL_COLOR2: n[static_cast<size_t>(t)] = "colorii"; break;
      case CHANNEL_GOBO1: n[static_cast<size_t>(t)] = "goboi"; break;
      case CHANNEL_GOBO2: n[static_cast<size_t>(t)] = "goboii"; break;
      case CHANNEL_PRISMA: n[static_cast<size_t>(t)] = "prisma"; break;
      case CHANNEL_SPECIAL: n[static_cast<size_t>(t)] = "special"; break;
      default: n[static_cast<size_t>(t)] = familyAttribute("pv", t).toStdString();
      }
    }
    return n;
  }();
  return names[static_cast<size_t>(type)].c_str();
}

// The value-list element names, slot = channel type.
const TXMLAttributeNames &valueListElementNames() {
  static const TXMLAttributeNames names([] {
    std::vector<std::string> list;
    for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t)
      list.emplace_back(valueListElement(t));
    return list;
  }());
  return names;
}

bool mixesColour(const TDevice &d) { return d.GetChannelAvailable(CHANNEL_CYANRED); }

void setColourMixing(TDevice &d) {
  for (int t = CHANNEL_CYANRED; t <= CHANNEL_YELLOWBLUE; ++t)
    d.SetChannelAvailable(t, true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

void TDevice::getXML(TXMLNode parent) const {
  TXMLNodeWriter out(parent);
  getXML(out);
}

void TDevice::getXML(TXMLElementWriter &out) const {
  out.Begin("device");
  const size_t open = out.OpenCount();
  // A failure leaves the element as far as it was written; saving goes on with the others.
  try {
    for (const TDeviceAttribute &a : kAttributes)
      writeAttribute(*this, out, a);

    for (int t = kFirstExtraType; t <= kLastExtraType; ++t)
      if (GetChannelAvailable(t))
        out.AttributeInteger(familyName("ct", t), ChannelType[static_cast<size_t>(t)]);
    for (int t = 0; t <= LAST_CHANNEL; ++t)
      if (((t >= CHANNEL_CYANRED && t <= CHANNEL_YELLOWBLUE) || (t >= kFirstExtraType && t <= kLastExtraType)) &&
          GetChannelAvailable(t))
        out.AttributeBoolLower(familyName("ca", t), true);
    out.AttributeBoolLower("IsCMY", mixesColour(*this) && GetUseColorAsCMY());
    out.AttributeBoolLower("IsRGB", mixesColour(*this) && !GetUseColorAsCMY());

    for (int t = 0; t <= LAST_CHANNEL; ++t)
      if (const TDeviceParametersValues *list = ParametersValues[static_cast<size_t>(t)].get())
        list->getXML(out, valueListElement(t), ChannelTypeParam(t));

    out.Begin("ChannelDescription");
    for (int c = 1; c <= ChannelCount; ++c) {
      out.Begin("desc");
      const QString name = GetChannelName(c);
      if (!name.isEmpty())
        out.TextString(name);
      out.End();
    }
    out.End();

    if (DimmerChannels.Count() > 0) {
      out.Begin("DimmerChannels");
      for (int32_t ch : DimmerChannels.Items()) {
        out.Begin("ch");
        out.TextString(QString::number(ch));
        out.End();
      }
      out.End();
    }

    if (FixType == ftMovingPanelRound) {
      out.Begin("RingsChannels");
      for (int r = 0; r < static_cast<int>(RingChannels.size()); ++r) {
        const TIntList &ring = RingChannels[static_cast<size_t>(r)];
        if (ring.Count() == 0)
          continue;
        out.Begin("Ring");
        out.AttributeInteger("id", r);
        out.AttributeString("channels", ring.GetCommaText());
        out.End();
      }
      out.End();
    }

    Macros.getXML(out);

    if (std::any_of(WizardColors.begin(), WizardColors.end(), [](const auto &s) { return s.active; })) {
      out.Begin("wizardColors");
      for (int i = 0; i < WIZARD_COLOR_COUNT; ++i) {
        const TDeviceWizardColor &s = WizardColors[static_cast<size_t>(i)];
        if (!s.active)
          continue;
        out.Begin("color");
        out.AttributeInteger("index", i);
        const std::pair<const char *, uint8_t> bytes[] = {{"r", s.r}, {"g", s.g}, {"b", s.b},
                                                          {"a", s.a}, {"w", s.w}, {"u", s.u},
                                                          {"colorI", s.colorI}, {"colorIFine", s.colorIFine}};
        for (const auto &[name, value] : bytes)
          out.AttributeInteger(name, value);
        out.End();
      }
      out.End();
    }
  } catch (const std::exception &e) {
    qCWarning(lcDeviceXML) << "writing fixture" << DeviceName << "stopped:" << e.what();
  }
  // The device element, and whatever a failure left open inside it.
  while (out.OpenCount() >= open)
    out.End();
}

// ---------------------------------------------------------------------------------------------
// Reading

void TDevice::Define(const QString &pNewName, TXMLNode element, bool persistentParametersItems) {
  TXMLNode node = element;
  // Every attribute is visited once, in file order; the steps below take them from their slots.
  const TXMLAttributeSet attrs(deviceAttributeNames(), node);
  const auto has = [&attrs](const char *name) { return static_cast<bool>(attrs.Find(name)); };
  const auto integer = [&attrs](const char *name) { return strictInteger(attrs.Find(name)); };
  const auto boolean = [&attrs](const char *name) { return strictBoolean(attrs.Find(name)); };

  // What the node rebuilds from scratch.
  ChannelDesc.clear();
  DimmerChannels.Clear();
  LedFrameXYChannelList->Clear();
  for (TIntList &ring : RingChannels)
    ring.Clear();
  for (int i = 0; i <= 27; ++i)
    WizardColors[static_cast<size_t>(i)].active = false;
  ChannelAvalability.fill(false);
  ChannelType.fill(0);

  // Name and place in the fixture map.
  if (!pNewName.isEmpty()) {
    DeviceName = pNewName;
  } else {
    if (!has("name"))
      throw EMissingAttributeError(NodeName(node), QStringLiteral("name"));
    readAttribute(*this, attrs, "name");
    if (has("x"))
      gridx = integer("x") / 50;
    else
      readAttribute(*this, attrs, "gridx");
    if (has("y"))
      gridy = integer("y") / 50;
    else
      readAttribute(*this, attrs, "gridy");
  }
  DeviceName = validateComponentName(DeviceName);

  // Maker, model, picture and channel count.
  readAttribute(*this, attrs, "manufacturer");
  readAttribute(*this, attrs, "model");
  readAttribute(*this, attrs, "image");
  readAttribute(*this, attrs, "ChannelCount");

  // Start channel; older files give it inside a universe.
  const int32_t universe = has("Universe") ? integer("Universe") & 0xFF : 0;
  readAttribute(*this, attrs, "StartChannel");
  if (universe > 0) {
    const int64_t absolute = static_cast<int64_t>(universe) * 512 + StartChannel;
    StartChannel = absolute >= 1 && absolute <= CHANNEL_COUNT_EXT_CONST ? static_cast<int32_t>(absolute) : 1;
  }
  if (StartChannel > CHANNEL_COUNT_EXT_CONST)
    StartChannel = 1;

  // Roles.
  readAttributes(*this, attrs, "PanAvailable", "SpecialChannel");

  // Colour mixing.
  if (has("IsRGB") && boolean("IsRGB")) {
    setColourMixing(*this);
    SetUseColorAsCMY(has("UseColorAsCMY") ? boolean("UseColorAsCMY") : false);
  }
  if (has("IsCMY") && boolean("IsCMY")) {
    setColourMixing(*this);
    SetUseColorAsCMY(has("UseColorAsCMY") ? boolean("UseColorAsCMY") : true);
  }
  readAttributes(*this, attrs, "CChannel", "YChannel");

  // The 3D model an older file names.
  const QString model3dType = getAttributeString(attrs.Find("Model3dType"), QString());

  // LED frame: the columns before the rows, whose setter sizes the custom map.
  for (const char *name : {"LedFrameColorMode", "LedFrameFillMode", "LedFrameStartChannel",
                           "LedFrameInvertHorizontal", "LedFrameInvertVertical", "LedFrameCols", "LedFrameRows"})
    readAttribute(*this, attrs, name);
  if (GetLedFrameFillMode() == 4) {
    // Each map text fills the map only when the node has it, so that a file of the older form
    // keeps its map.
    if (has("LedCustomMap"))
      StringToIntArray(aCustomLEDMap, getAttributeString(attrs.Find("LedCustomMap"), QString()));
    if (has("LedCustomMap4"))
      readAttribute(*this, attrs, "LedCustomMap4");
  }
  if (GetLedFrameFillMode() == 5)
    readAttribute(*this, attrs, "LedDirectMap");
  readAttributes(*this, attrs, "LedFrameColorCorrection", "UseVirtualDimmer");
  readAttribute(*this, attrs, "PairName");

  // The matrix must fit the show's LED area (read before the fixtures); a panel that passes it
  // is noted for the operator.
  const int32_t writtenRows = GetLedFrameRows(), writtenCols = GetLedFrameCols();
  if (writtenRows < 1 || writtenRows > LEDMaxHeight)
    SetLedFrameRows(1);
  if (writtenCols < 1 || writtenCols > LEDMaxWidth)
    SetLedFrameCols(1);
  if (writtenRows > LEDMaxHeight || writtenCols > LEDMaxWidth)
    if (TLedPanelCutRecorder *recorder = TLedPanelCutRecorder::Current())
      recorder->Cuts.push_back({DeviceName, writtenCols, writtenRows, GetLedFrameCols(), GetLedFrameRows()});

  // Fixture type; older files name a 3D model instead.
  if (model3dType == QLatin1String("simple_scan"))
    FixType = ftScan;
  else if (model3dType == QLatin1String("simple_movehead"))
    FixType = ftMovingHead;
  else if (model3dType == QLatin1String("simple_movehead_panel"))
    FixType = ftMovingPanel;
  else
    FixType = ftNone;
  if (has("FixtureType"))
    readAttribute(*this, attrs, "FixtureType");

  // Types without a role attribute of their own.
  for (int t = kFirstExtraType; t <= kLastExtraType; ++t) {
    const char *ca = familyName("ca", t), *ct = familyName("ct", t);
    if (has(ca))
      SetChannelAvailable(t, boolean(ca));
    if (has(ct))
      ChannelType[static_cast<size_t>(t)] = integer(ct);
  }
  // A role on a channel outside the fixture's own reads as none: it would address another
  // fixture's channels, and every sum of the start and the role's channel stays in range.
  for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t) {
    const int32_t channel = ChannelType[static_cast<size_t>(t)];
    if (GetChannelAvailable(t) && (channel < 1 || channel > ChannelCount))
      SetChannelAvailable(t, false);
  }

  // 3D settings.
  readAttributes(*this, attrs, "InvertPan3d", "laserType");
  if (has("Light3dIntensity"))
    SetLightIntensityPercent(integer("Light3dIntensity"));
  readAttributes(*this, attrs, "PTCorrPan", "PTCorrFineTilt");
  readAttributes(*this, attrs, "Time3dPan", "RingCount");
  if (has("SimulateBeam3D") && boolean("SimulateBeam3D"))
    OpenAngle3DStart = 2;

  // The wizard group.
  readAttribute(*this, attrs, "WizardGroup");

  // Travel of fixtures stored before the angles existed.
  if (FixType == ftScan && Angle3DPan == 0) {
    Angle3DPan = 170;
    Angle3DTilt = 100;
  } else if (FixType == ftMovingHead && Angle3DPan == 0) {
    Angle3DPan = 540;
    Angle3DTilt = 270;
  }

  // Shown in 3D only.
  readAttribute(*this, attrs, "OnlyFor3d");

  // Channel names, extra dimmers, rings.
  for (TXMLNode child : FindNode(node, "ChannelDescription").children())
    if (child.type() == pugi::node_element)
      ChannelDesc.append(NodeText(child));
  while (ChannelDesc.size() < ChannelCount)
    ChannelDesc.append(QString());

  try {
    for (TXMLNode child : FindNode(node, "DimmerChannels").children())
      if (child.type() == pugi::node_element)
        DimmerChannels.Add(StrToInt(NodeText(child)));
  } catch (const EConvertError &e) {
    qCWarning(lcDeviceXML) << "fixture" << DeviceName << "extra dimmer channels skipped:" << e.what();
  }

  const TXMLNode rings = FindNode(node, "RingsChannels");
  for (int r = 0; r < static_cast<int>(RingChannels.size()); ++r)
    for (TXMLNode child : rings.children())
      if (child.type() == pugi::node_element && hasAttribute(child, "id") && strictInteger(child, "id") == r)
        RingChannels[static_cast<size_t>(r)].SetCommaText(getAttributeString(child, "channels", QString()));

  // Value lists (the first element of each type's name, found in one pass over the
  // children, read in type order) and macros.
  std::array<TXMLNode, CHANNEL_TYPE_COUNT> valueLists{};
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    const int t = child.type() == pugi::node_element ? valueListElementNames().IndexOf(child.name()) : -1;
    if (t >= 0 && !valueLists[static_cast<size_t>(t)])
      valueLists[static_cast<size_t>(t)] = child;
  }
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    TDeviceParametersValues *list = ParametersValues[static_cast<size_t>(t)].get();
    if (list && valueLists[static_cast<size_t>(t)])
      list->Define(valueLists[static_cast<size_t>(t)], ChannelTypeParam(t), ChannelTypeImageList(t),
                   t == CHANNEL_COLOR1, persistentParametersItems);
  }
  if (const TXMLNode macros = FindNode(node, "macros"))
    Macros.Define(macros);

  // Defaults a file left empty: channel names and the 3D strobe ranges.
  if (std::all_of(ChannelDesc.cbegin(), ChannelDesc.cend(), [](const QString &n) { return TrimText(n).isEmpty(); }))
    pAutoChannelName();
  if (Strobe3dCloseStart == 0 && Strobe3dCloseEnd == 0 && Strobe3dStrobeStart == 0 && Strobe3dStrobeEnd == 0) {
    Strobe3dCloseStart = 0;
    Strobe3dCloseEnd = 10;
    Strobe3dStrobeStart = 11;
    Strobe3dStrobeEnd = 200;
  }

  // Wizard colours; an index outside the 32 slots is ignored.
  for (TXMLNode child : FindNode(node, "wizardColors").children()) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "color") != 0 || !hasAttribute(child, "index"))
      continue;
    const int32_t index = strictInteger(child, "index");
    if (index < 0 || index >= WIZARD_COLOR_COUNT) {
      qCWarning(lcDeviceXML) << "fixture" << DeviceName << "wizard colour index" << index << "ignored";
      continue;
    }
    TDeviceWizardColor &slot = WizardColors[static_cast<size_t>(index)];
    slot.active = true;
    const std::pair<const char *, uint8_t *> bytes[] = {{"r", &slot.r}, {"g", &slot.g}, {"b", &slot.b},
                                                        {"a", &slot.a}, {"w", &slot.w}, {"u", &slot.u},
                                                        {"colorI", &slot.colorI}, {"colorIFine", &slot.colorIFine}};
    for (const auto &[name, field] : bytes)
      if (hasAttribute(child, name))
        *field = static_cast<uint8_t>(strictInteger(child, name) & 0xFF);
  }
  ResetWizardColors(false);
}

namespace {
QString fixtureChannelCountText(const QString &fixture, int32_t channelCount) {
  return QStringLiteral("Fixture \"%1\": \"ChannelCount\" %2 is more than the %3 channels a rig can patch")
      .arg(fixture)
      .arg(channelCount)
      .arg(CHANNEL_COUNT_EXT_CONST);
}

QString channelClaimText(const QString &fixture, bool byPixels, int32_t cols, int32_t rows, int32_t perPixel) {
  QString text = QStringLiteral("The fixtures claim more than %1 channels together").arg(CHANNEL_CLAIM_LIMIT);
  if (byPixels)
    text += QStringLiteral(" (fixture \"%1\": %2 x %3 LED pixels of %4 channel%5 each)")
                .arg(fixture)
                .arg(cols)
                .arg(rows)
                .arg(perPixel)
                .arg(perPixel == 1 ? QString() : QStringLiteral("s"));
  return text;
}
}  // namespace

EFixtureChannelCountError::EFixtureChannelCountError(const QString &fixture, int32_t channelCount)
    : EConvertError(fixtureChannelCountText(fixture, channelCount).toStdString()), Fixture(fixture),
      ChannelCount(channelCount) {}

EChannelClaimError::EChannelClaimError(const QString &fixture, bool byPixels, int32_t cols, int32_t rows,
                                       int32_t perPixel)
    : EConvertError(channelClaimText(fixture, byPixels, cols, rows, perPixel).toStdString()), Fixture(fixture),
      ByPixels(byPixels), Cols(cols), Rows(rows), PerPixel(perPixel) {}

void CheckFixtureChannelCount(const QString &name, int32_t channelCount) {
  if (channelCount > CHANNEL_COUNT_EXT_CONST)
    throw EFixtureChannelCountError(name, channelCount);
}

int64_t FixtureChannelClaim(int32_t channelCount, int32_t cols, int32_t rows, int colorMode) {
  // The reader makes a side below 1 one pixel; beyond the bound the product says enough.
  const auto side = [](int32_t v) { return int64_t(std::clamp(v, 1, CHANNEL_CLAIM_LIMIT + 1)); };
  // A colour mode without channels still has every cell visited by the pixel mapping.
  const int64_t perPixel = std::max(TDevice::DMXChannelCountPerPixel(colorMode), 1);
  const int64_t pixels = std::min(side(cols) * side(rows) * perPixel, int64_t(CHANNEL_CLAIM_LIMIT) + 1);
  return std::max<int64_t>(std::clamp(channelCount, 0, CHANNEL_COUNT_EXT_CONST + 1), pixels);
}

int64_t TDevice::ChannelClaim() const {
  return FixtureChannelClaim(ChannelCount, FLedFrameCols, FLedFrameRows, LedFrameColorMode);
}

void TChannelClaimTally::Add(const QString &name, int32_t channelCount, int32_t cols, int32_t rows, int colorMode) {
  const int64_t claim = FixtureChannelClaim(channelCount, cols, rows, colorMode);
  FClaimed += claim;
  if (FClaimed <= CHANNEL_CLAIM_LIMIT)
    return;
  const int perPixel = std::max(TDevice::DMXChannelCountPerPixel(colorMode), 1);
  throw EChannelClaimError(name, claim > std::max(channelCount, 0), cols, rows, perPixel);
}

void CheckDevicesChannelClaim(TXMLNode devices) {
  TChannelClaimTally tally;
  for (TXMLNode child = devices.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    // A value that does not convert is left to the fixture's own read, which refuses it; an absent
    // one takes the reader's default.
    const auto value = [child](const char *name, int32_t def) {
      int32_t v = 0;
      const TXMLAttribute a = child.attribute(name);
      return a && TryAttributeInteger(a, v) ? v : def;
    };
    tally.Add(getAttributeString(child, "name", QString()), value("ChannelCount", 0), value("LedFrameCols", 1),
              value("LedFrameRows", 1), value("LedFrameColorMode", 0));
  }
}

// ---------------------------------------------------------------------------------------------
// ".fixture" files

void TDevice::LoadFromFixtureFile(const QString &fileName, const QString &pNewName, bool persistentParametersItems) {
  const TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLFile(doc, fileName);
  const TXMLNode root = DocumentElement(doc);
  const TXMLNode device = NodeName(root) == QLatin1String("devices") ? FindNode(root, "device") : TXMLNode();
  if (!device)
    throw EXMLError(QStringLiteral("%1: not a fixture file (no \"devices\" with a \"device\")")
                        .arg(fileName)
                        .toStdString());
  CheckDevicesChannelClaim(root);
  Define(pNewName, device, persistentParametersItems);
}

void TDevice::SaveToFixtureFile(const QString &fileName) const {
  const TXMLDocument doc = GetNewXMLDocument();
  getXML(doc->append_child("devices"));
  WriteKorvaneXMLFile(doc, fileName);
}
