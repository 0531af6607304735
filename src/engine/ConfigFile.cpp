/*
 * Keeps the program's settings in one XML document, driven by a table whose rows tie an attribute
 * name to a default, a target variable, a read group and flags. Load gets the document, or a new
 * one, and points the global wpConfigNode at its root; Read copies attributes into the targets,
 * and Save copies the targets back and replaces the file. The free functions that set or delete
 * entries work through wpConfigNode and change memory only, so they need a Load before them and a
 * Save after them to reach the disk.
 */
#include "engine/ConfigFile.h"

#include "ui/language.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>
#include <QFileInfo>
#include <QLoggingCategory>
#include <atomic>
#include <cstring>

Q_LOGGING_CATEGORY(lcConfig, "veltrano.config")

namespace {

const char *const kRootName = "config";
const char *const kInterfacesName = "interfaces";

QString txt(const char *s) { return QString::fromUtf8(s); }

// The table: every attribute of "config" in the order the save writes them; the rows after
// "tcTimeline" are written by single-attribute writers only.
std::vector<TConfigAttribute> buildTable(TConfigSettings &s) {
  // The rows hold addresses, some inside s and some of global variables, so s must live for as
  // long as the targets are used.
  const unsigned S = cfSave;
  const QString anyIP = txt("0.0.0.0");
  // A row gives name, default, use of the default, target, read group and flags. If gridsize is
  // missing from the document, reading cgMainOptions sets PadGridSize to 8; if lstGroups is
  // missing, cdKept leaves its variable as it is. The type of the default also decides how the
  // text is converted, so it has to suit the target: 0 for an integer, false for a boolean,
  // QString() for a text.
  return {
      {"showsuperledpanel", true, cdValue, &s.ShowSuperLEDPanel, cgMainOptions, S},
      {"windowplaybackvisible", false, cdValue, &s.PlaybackVisible, cgWindows, S},
      {"windowtimelinevisible", false, cdValue, &s.TimelineVisible, cgWindows, S},
      {"windowscenelistvisible", false, cdValue, &s.SceneListVisible, cgWindows, S},
      {"windowCuesvisible", false, cdValue, &s.CuesVisible, cgWindows, S},
      {"windowCloudRemotevisible", false, cdValue, &s.CloudRemoteVisible, cgWindows, S},
      {"windowdmxsignalvisible", false, cdValue, &s.DMXSignalVisible, cgWindows, S},
      {"windowsubdimmersvisible", false, cdValue, &s.SubDimmersVisible, cgWindows, S},
      {"window3dvisible", false, cdValue, &s.Window3DVisible, cgWindows, S | cfSaveIf3DWindow},
      {"tcpudpserveractive", false, cdValue, &wpTCPUDPServerActive, cgMainOptions, S},
      {"tcpudpserverlocalIP", anyIP, cdValue, &wpTCPUDPServerLocalIP, cgMainOptions, S},
      {"tonwellserveractive", true, cdValue, &wpTonwellServerActive, cgMainOptions, S},
      {"tonwellserverlocalIP", anyIP, cdValue, &wpTonwellServerLocalIP, cgMainOptions, S},
      {"os2lserveractive", false, cdValue, &wpOS2LServerActive, cgMainOptions, S},
      {"os2lserverlocalIP", anyIP, cdValue, &wpOS2LServerLocalIP, cgMainOptions, S},
      {"webremoteserveractive", true, cdValue, &wpWebRemoteServerActive, cgMainOptions, S},
      {"webremoteserverlocalIP", anyIP, cdValue, &wpWebRemoteServerLocalIP, cgMainOptions, S},
      {"cirrovaclientactive", false, cdValue, &wpCirrovaClientActive, cgMainOptions, S},
      // The web fixture library's base address, kept without its trailing slash.
      {"webserver", txt("https://www.veltrano.net"), cdValue, &wpWebServer, cgMainOptions, S},
      {"joysticksensibility", 0, cdValue, &wpJoystickSensibility, cgMainOptions, S},
      {"showpercent", false, cdValue, &wpShowDMXasPercent, cgMainOptions, S},
      {"showPADs", false, cdValue, &wpShowPADs, cgMainOptions, S},
      {"startMinimized", false, cdValue, &wpStartMinimized, cgMainOptions, S},
      {"gridsize", 8, cdValue, &s.PadGridSize, cgMainOptions, S},
      {"drawgrid", true, cdValue, &s.PadDrawGrid, cgMainOptions, S},
      {"stagepanel", false, cdValue, &s.ShowMenuScenePages, cgMainOptions, S},
      {"lockdevices", false, cdValue, &s.LockDevices, cgMainOptions, S},
      {"showfixturename", true, cdValue, &s.ShowFixtureName, cgMainOptions, S},
      {"locksplit", false, cdValue, &s.LockSplitters, cgMainOptions, S},
      {"refresh3d", 80, cdValue, &wp3DRefreshInterval, cg3DTimer, S | cfGuarded3D},
      {"external3DSimpleBeam", true, cdValue, &wp3DExternalSimpleBeam, cg3DTimer, S},
      {"destinationIP3d", txt("127.0.0.1"), cdValue, &wp3DDestinationIP, cg3DAddresses,
       S | cfGuarded3D | cfPresetDefault},
      {"localIP3d", anyIP, cdValue, &wp3DLocalIP, cg3DAddresses, S | cfGuarded3D | cfPresetDefault},
      {"preview3d", false, cdValue, &wp3DOpenPreview, cgHints, S},
      {"skinname", txt("dark"), cdValue, &s.SkinName, cgHints, S},
      {"rightclickformenu", true, cdValue, &wpRightClickForMenu, cgStartOptions, S},
      {"active3d", false, cdValue, &wp3DActive, cgStartOptions, S},
      {"blinkselected", false, cdValue, &s.BlinkSelected, cgStartOptions, S},
      {"touchLevel1Active", false, cdValue, &s.touchLevel1Active, cgStartOptions, S},
      {"touchListFontSize", 12, cdValue, &s.touchListFontSize, cgStartOptions, S},
      {"advancedIcons", true, cdValue, &wpDeviceButtonsAdvancedIcons, cgStartOptions, S},
      {"extrafunctionsonlyonmainform", false, cdValue, &wpExtraFunctionKeysOnlyOnMainForm,
       cgStartOptions, S},
      {"showmodelwindowonnewshow", true, cdValue, &wpShowModelWindowOnNewShow, cgStartOptions, S},
      {"externalMayCloseProgram", false, cdValue, &s.ExternalMayCloseProgram, cgStartOptions, S},
      {"externalMaySwitchOff", false, cdValue, &s.ExternalMaySwitchOff, cgStartOptions, S},
      {"cuesshowpagelist", true, cdValue, &s.CuesShowPageList, cgCues, S},
      {"usecontrollerakaiapcmini", false, cdValue, &s.UseAkaiAPCMini, cgControllers,
       S | cfSaveIfControllers},
      {"usecontrollerbehringercmdlc1", false, cdValue, &s.UseBehringerCMDLC1, cgControllers,
       S | cfSaveIfControllers | cfMainPositionAfter},
      {"showhint", true, cdValue, &s.ShowHints, cgHints, S},
      {"MIDIInput", 0, cdValue, &wpMIDIInput1, cgMIDI, S | cfPortsPair1},
      {"MIDIOutput", 0, cdValue, &wpMIDIOutput1, cgMIDI, S | cfPortsPair1},
      {"MIDIThru", true, cdValue, &wpMIDIThru1, cgMIDI, S},
      {"MIDISendNoteOn", false, cdValue, &wpMIDISendNoteOn1, cgMIDI, S},
      {"MIDIFeedback", false, cdValue, &wpMIDIFeedback1, cgMIDI, S},
      {"MIDIExecOnStart", QString(), cdValue, &wpMIDIExecOnStart1, cgMIDI, S},
      {"MIDINoteOnWithZero1", false, cdValue, &wpMIDINoteOnWithZero1, cgMIDI, S},
      {"MIDIInput2", 0, cdValue, &wpMIDIInput2, cgMIDI, S | cfPortsPair2},
      {"MIDIOutput2", 0, cdValue, &wpMIDIOutput2, cgMIDI, S | cfPortsPair2},
      {"MIDIThru2", true, cdValue, &wpMIDIThru2, cgMIDI, S},
      {"MIDISendNoteOn2", false, cdValue, &wpMIDISendNoteOn2, cgMIDI, S},
      {"MIDIFeedback2", false, cdValue, &wpMIDIFeedback2, cgMIDI, S},
      {"MIDIExecOnStart2", QString(), cdValue, &wpMIDIExecOnStart2, cgMIDI, S},
      {"MIDINoteOnWithZero2", false, cdValue, &wpMIDINoteOnWithZero2, cgMIDI, S},
      {"MIDIInputMTC", 0, cdKept, &wpMIDIInputMTC, cgMIDI,
       S | cfPortsPair1 | cfWindowPositionsAfter},
      {"pnlRight", 20, cdMainWidth, &s.pnlRight, cgPanels, S},
      {"pnlPad", 30, cdMainHeight, &s.pnlPad, cgPanels, S},
      {"fSuperLED", 20, cdMainHeight, &s.fSuperLED, cgPanels, S},
      {"lstLEDList", 100, cdValue, &s.lstLEDList, cgPanels, S},
      {"lstGroups", 0, cdKept, &s.lstGroups, cgPanels, S},
      {"cloud1", QString(), cdKept, &s.CloudID, cgCloud, S},
      {"pw1", QString(), cdKept, &s.CloudPasswordMD5, cgCloud, S},
      {"tcMain", false, cdValue, &s.TimecodeMain, cgShowOpen, S},
      {"tcSceneList", false, cdValue, &s.TimecodeSceneList, cgTimecodeWindows, S | cfSaveIfSceneList},
      {"tcTimeline", false, cdValue, &s.TimecodeTimeline, cgTimecodeWindows, S | cfSaveIfTimeline},
      // Written by single-attribute writers only (or by nothing).
      {"midiAPCFixMode", 65, cdKept, &s.midiAPCFixMode, cgStartOptions, 0},
      {"preview", false, cdKept, &s.Preview, cgShowOpen, 0},
      {"showhintwarning", true, cdValue, &s.ShowHintWarning, cgHints, 0},
      {"language", QString(), cdKept, &s.Language, cgLanguage, 0},
      {"reloadshow", false, cdValue, &s.ReloadShow, cgLastShow, 0},
      {"lastshowfile", QString(), cdValue, &s.LastShowFile, cgLastShow, 0},
      // No built-in relay address: the options write it (alone), the save keeps it as written.
      {"cirrovahost", QString(), cdKept, &s.CirrovaHost, cgCloud, 0},
  };
}

// The document's own conversion: booleans "true"/"false" in any letter case, decimal (or "$"
// hexadecimal) integers, text as it stands. A missing attribute does not convert.
bool tryRead(TXMLAttribute a, const TConfigAttribute &row, TConfigValue &value) {
  // False means that value was not set; the callers then choose between the default and the
  // present setting.
  if (!a)
    return false;
  const QString text = QString::fromUtf8(a.value());
  // The index is that of the default's type: 0 boolean, 1 integer, 2 text.
  switch (row.def.index()) {
  case 0: {
    // Just the two words count: "1" or "yes" does not convert and is handled like a missing
    // attribute.
    const QString t = TrimText(text).toUpper();
    if (t == QLatin1String("TRUE"))
      value = true;
    else if (t == QLatin1String("FALSE"))
      value = false;
    else
      return false;
    return true;
  }
  case 1: {
    int32_t v = 0;
    if (!TryStrToInt(TrimText(text), v))
      return false;
    value = v;
    return true;
  }
  // Text is neither trimmed nor checked, so an empty attribute converts to an empty text.
  default:
    value = text;
    return true;
  }
}

// The attribute names in table order, for placing new attributes.
const std::vector<const char *> &tableOrder() {
  // Built once from a table bound to a local TConfigSettings. Only the names are taken out, so the
  // pointers into that local are not followed after it is gone.
  static const std::vector<const char *> order = [] {
    TConfigSettings unused;
    std::vector<const char *> names;
    for (const TConfigAttribute &row : buildTable(unused))
      names.push_back(row.name);
    return names;
  }();
  return order;
}

// The table's names, for finding the root's attributes in one pass.
const TXMLAttributeNames &configAttributeNames() {
  // Made once and kept, since each Read builds its attribute set from these names.
  static const TXMLAttributeNames names([] {
    std::vector<std::string> list;
    for (const char *name : tableOrder())
      list.emplace_back(name);
    return list;
  }());
  return names;
}

// An attribute that is not there yet goes to its place in table order among those present
// (after the nearest earlier one, else before the nearest later one), so that a new file holds
// the table's order whichever writer came first; attributes already present keep their place.
void placeAttribute(TXMLNode node, const char *name) {
  if (!node || node.attribute(name))
    return;
  const auto &order = tableOrder();
  // Stays -1 for a name that is not in the table; such an attribute goes to the end.
  int index = -1;
  for (int i = 0; i < static_cast<int>(order.size()); ++i)
    if (std::strcmp(order[i], name) == 0)
      index = i;
  if (index >= 0) {
    // With just gridsize and skinname present, drawgrid finds gridsize before it and goes right
    // after that; showpercent finds nothing earlier and goes right before gridsize.
    for (int i = index - 1; i >= 0; --i)
      if (const pugi::xml_attribute before = node.attribute(order[i])) {
        node.insert_attribute_after(name, before);
        return;
      }
    for (int i = index + 1; i < static_cast<int>(order.size()); ++i)
      if (const pugi::xml_attribute after = node.attribute(order[i])) {
        node.insert_attribute_before(name, after);
        return;
      }
  }
  // Reached for a name outside the table, or when the root holds none of the table's other
  // attributes.
  node.append_attribute(name);
}

// The type held by the value picks the written form. The attribute is placed first, so that a new
// one already stands in table order when its value is set.
void writeValue(TXMLNode node, const char *name, const TConfigValue &value) {
  placeAttribute(node, name);
  if (auto b = std::get_if<bool>(&value))
    setAttributeBoolLower(node, name, *b);
  else if (auto i = std::get_if<int32_t>(&value))
    setAttributeInteger(node, name, *i);
  else
    setAttributeString(node, name, std::get<QString>(value));
}

// For the two size kinds the table's number is a percentage of the main window's size: pnlRight
// has 20, so a width of 1920 gives 384. Their default must be an integer, since std::get throws
// for another type.
TConfigValue defaultFor(const TConfigAttribute &row, const TConfigReadContext &context) {
  switch (row.defKind) {
  case cdMainWidth:
    return static_cast<int32_t>(Trunc(context.mainWidth * (std::get<int32_t>(row.def) / 100.0)));
  case cdMainHeight:
    return static_cast<int32_t>(Trunc(context.mainHeight * (std::get<int32_t>(row.def) / 100.0)));
  default:
    return row.def;
  }
}

// Returns the first element with exactly this name, passing over comments and declarations at the
// top level. The null node returned otherwise is what Load tests to tell that the file is no
// configuration.
TXMLNode findConfigElement(const TXMLDocument &doc) {
  for (TXMLNode n : doc->children())
    if (n.type() == pugi::node_element && std::strcmp(n.name(), kRootName) == 0)
      return n;
  return TXMLNode();
}

// Configurations written before the panels' places had their own names ("frmFreeForm",
// "frmFreeForm2" .. "frmFreeForm8") keep them: each is taken under the panel's name when that is
// not stored yet, and dropped either way, so the next save writes the panels' names only.
void renameOldFreeFormPlaces(TXMLNode root) {
  // The old names count from 1, with no digit for the first, and the new ones from 0:
  // Form_frmFreeForm becomes Form_freeForm0 and Form_frmFreeForm2 becomes Form_freeForm1.
  for (int i = 0; i < 8; ++i) {
    const QByteArray old = (i == 0 ? QStringLiteral("Form_frmFreeForm") : QStringLiteral("Form_frmFreeForm%1").arg(i + 1))
                               .toUtf8();
    TXMLNode stored = FindNode(root, old.constData());
    if (!stored)
      continue;
    const QByteArray name = (QStringLiteral("Form_") + ConfigFreeFormWindowName(i)).toUtf8();
    if (FindNode(root, name.constData()))
      root.remove_child(stored);
    else
      stored.set_name(name.constData());
  }
}

} // namespace

// The target's type chooses the branch. A value that holds another type changes nothing, and no
// error is reported. An integer of 300 given to a one-byte target is stored as 44.
void SetConfigTargetValue(const TConfigTarget &target, const TConfigValue &value) {
  std::visit(
      [&value](auto *p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          if (auto v = std::get_if<bool>(&value))
            *p = *v;
        } else if constexpr (std::is_same_v<T, QString>) {
          if (auto v = std::get_if<QString>(&value))
            *p = *v;
        } else {
          // One-byte settings keep the low byte, as a byte variable assigned an integer does.
          if (auto v = std::get_if<int32_t>(&value))
            *p = static_cast<T>(*v);
        }
      },
      target);
}

// The reverse of SetConfigTargetValue. One-byte and 32-bit targets both come back as int32_t, so
// writeValue has three types to deal with.
TConfigValue ConfigTargetValue(const TConfigTarget &target) {
  return std::visit(
      [](auto *p) -> TConfigValue {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>)
          return *p;
        else if constexpr (std::is_same_v<T, QString>)
          return *p;
        else
          return static_cast<int32_t>(*p);
      },
      target);
}

// The rows point into this object's own Settings and hold good only while it lives. The new
// document gives FRoot an element to write to before any Load; wpConfigNode is not set here.
TConfigFile::TConfigFile() : FAttributes(buildTable(Settings)) { newDocument(); }

// A node does not keep its document alive, so the global one is cleared here. The comparison
// leaves it alone when it belongs to the document of another TConfigFile.
TConfigFile::~TConfigFile() {
  if (FDocument && wpConfigNode && wpConfigNode.root() == *FDocument)
    wpConfigNode = TXMLNode();
}

// FRoot is a handle into FDocument, so the two are replaced together; a root kept from before
// belongs to the former document.
void TConfigFile::newDocument() {
  FDocument = GetNewXMLDocument();
  FRoot = FDocument->append_child(kRootName);
}

// Fills the document only: the settings keep their values until Read. Whatever happens to the
// file, FRoot is a "config" element afterwards, either the file's own or a new, empty one.
void TConfigFile::Load(const QString &fileName) {
  FFileName = fileName;
  FBrokenKeptAs.clear();
  FProtectFile = false;
  FDocument = GetNewXMLDocument();
  // Cleared before the attempt, so that an exception from the read leaves it null and the fallback
  // below takes over.
  FRoot = TXMLNode();
  if (QFileInfo::exists(fileName)) {
    QString reason;
    try {
      ReadKorvaneXMLFile(FDocument, fileName);
      FRoot = findConfigElement(FDocument);
      if (!FRoot)
        reason = QStringLiteral("it has no \"config\" element");
    } catch (const EXMLError &e) {
      reason = QString::fromUtf8(e.what());
    }
    // A file that does not exist skips this whole block: a first start gives an empty document
    // without a message.
    if (!reason.isEmpty())
      setBrokenAside(reason);
  }
  if (!FRoot)
    newDocument();
  else
    renameOldFreeFormPlaces(FRoot);
  // Set last, when FRoot has its final value, because the free functions write wherever this
  // points.
  wpConfigNode = FRoot;
}

// A file that exists but does not load would be replaced by the defaults at the next save and
// every stored setting (the interface set-up above all) lost without a word: set it aside and
// say so instead.
void TConfigFile::setBrokenAside(const QString &reason) {
  QString aside = FFileName + QStringLiteral(".broken");
  // Takes the first free name, .broken, then .broken2, .broken3, so that earlier copies survive.
  // The link test is needed because exists() follows links and reports a dangling one as absent.
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
    aside = FFileName + QStringLiteral(".broken") + QString::number(n);
  // Only a plain file is moved; anything else (a folder of that name) stays where it is.
  if (QFileInfo(FFileName).isFile() && QFile::rename(FFileName, aside)) {
    FBrokenKeptAs = aside;
    qCWarning(lcConfig).noquote() << "configuration" << FFileName << "unreadable:" << reason
                                  << "- kept as" << aside;
    pErr(lErrConfigUnreadableKept.arg(FFileName, reason, aside));
  } else {
    // While this is set, Save still updates the document but stops before writing, so what lies on
    // the disk stays untouched. The next Load clears it.
    FProtectFile = true;
    qCWarning(lcConfig).noquote() << "configuration" << FFileName << "unreadable:" << reason
                                  << "- could not be set aside";
    pErr(lErrConfigUnreadableProtected.arg(FFileName, reason));
  }
}

// The comparison is exact, letter case included; an unknown name gives null. The pointer leads
// into FAttributes and must not outlive this object.
const TConfigAttribute *TConfigFile::Attribute(const char *name) const {
  for (const TConfigAttribute &row : FAttributes)
    if (std::strcmp(row.name, name) == 0)
      return &row;
  return nullptr;
}

// Makes a row use another variable. Nothing is copied at this point: the new target gets its value
// at the next Read of its group and is what Save writes from then on. The pointer is kept, so the
// variable has to live as long as the row uses it.
void TConfigFile::BindTarget(const char *name, TConfigTarget target) {
  for (TConfigAttribute &row : FAttributes)
    if (std::strcmp(row.name, name) == 0) {
      // A target of another type would read and write the wrong form: refuse it.
      const bool sameKind = (row.def.index() == 0 && std::holds_alternative<bool *>(target)) ||
                            (row.def.index() == 1 && (std::holds_alternative<int32_t *>(target) ||
                                                      std::holds_alternative<uint8_t *>(target))) ||
                            (row.def.index() == 2 && std::holds_alternative<QString *>(target));
      if (sameKind)
        row.target = target;
      else
        qCWarning(lcConfig) << "target of another type refused for" << name;
      return;
    }
  qCWarning(lcConfig) << "no configuration attribute" << name;
}

// A value that converts is stored, otherwise the default is, except that a cdKept row leaves its
// setting alone. With showhint="yes" the text does not convert, and ShowHints becomes true from
// the table.
void TConfigFile::readRow(const TXMLAttributeSet &attrs, const TConfigAttribute &row,
                          const TConfigReadContext &context) {
  TConfigValue value;
  if (tryRead(attrs.Find(row.name), row, value))
    SetConfigTargetValue(row.target, value);
  else if (row.defKind != cdKept)
    SetConfigTargetValue(row.target, defaultFor(row, context));
}

// Works on a whole pair: first the defaults, then the stored values in table order up to the first
// that is missing or does not convert. With MIDIInput="3", no MIDIOutput and MIDIInputMTC="2", the
// input becomes 3, the output 0, and the MTC input keeps its present value because the loop has
// ended before its row.
void TConfigFile::readPorts(const TXMLAttributeSet &attrs, unsigned pairFlag) {
  for (const TConfigAttribute &row : FAttributes)
    if ((row.flags & pairFlag) && row.defKind != cdKept)
      SetConfigTargetValue(row.target, row.def);
  for (const TConfigAttribute &row : FAttributes) {
    if (!(row.flags & pairFlag))
      continue;
    TConfigValue value;
    if (!tryRead(attrs.Find(row.name), row, value))
      return;  // the rest of the pair keeps its values
    SetConfigTargetValue(row.target, value);
  }
}

void TConfigFile::readGuarded3D(const TXMLAttributeSet &attrs, const TConfigAttribute &row) {
  if (row.flags & cfPresetDefault)
    SetConfigTargetValue(row.target, row.def);
  const TXMLAttribute a = attrs.Find(row.name);
  if (a && a.value()[0] == '\0')
    return;  // present and empty: the setting stays as it is
  TConfigValue value;
  if (tryRead(a, row, value)) {
    SetConfigTargetValue(row.target, value);
  } else {
    // A missing or unreadable value is replaced in the document as well as in the setting:
    // refresh3d="abc" becomes 80 in both. Reading can therefore change the document.
    SetConfigTargetValue(row.target, row.def);
    writeValue(FRoot, row.name, row.def);
  }
}

void TConfigFile::Read(TConfigGroup group, const TConfigReadContext &context) {
  // Built anew on each call, so values written into the document since the last Read are found.
  const TXMLAttributeSet attrs(configAttributeNames(), FRoot);
  bool pair1 = false, pair2 = false;
  for (const TConfigAttribute &row : FAttributes) {
    if (row.group != group)
      continue;
    // Port rows are just noted here. readPorts goes through the whole pair itself, and calling it
    // once after the loop avoids repeating that for each row.
    if (row.flags & cfPortsPair1)
      pair1 = true;
    else if (row.flags & cfPortsPair2)
      pair2 = true;
    else if (row.flags & cfGuarded3D)
      readGuarded3D(attrs, row);
    else
      readRow(attrs, row, context);
  }
  // Has to follow the loop, which has just given wpWebServer its stored or default value. All
  // trailing slashes go: "abc//" becomes "abc".
  if (group == cgMainOptions) {
    // Paths are joined to the address with one "/" of their own.
    wpWebServer = wpWebServer.trimmed();
    while (wpWebServer.endsWith(u'/'))
      wpWebServer.chop(1);
  }
  // Copies the two settings just read into the atomics behind ExternalShutdownRights. Changing the
  // fields in Settings alone does not reach those atomics.
  if (group == cgStartOptions)
    SetExternalShutdownRights({Settings.ExternalMayCloseProgram, Settings.ExternalMaySwitchOff});
  if (pair1)
    readPorts(attrs, cfPortsPair1);
  if (pair2)
    readPorts(attrs, cfPortsPair2);
}

namespace {
// Both start as false, so ExternalShutdownRights reports neither right until
// SetExternalShutdownRights has been called, by a read of cgStartOptions or directly.
std::atomic<bool> gExternalMayClose{false};
std::atomic<bool> gExternalMaySwitchOff{false};
} // namespace

TExternalShutdownRights ExternalShutdownRights() {
  // The flags are two separate atomics, so a call during a change may return one old and one new
  // value. Each is valid by itself, but they are not a snapshot of the pair.
  return {gExternalMayClose.load(std::memory_order_acquire), gExternalMaySwitchOff.load(std::memory_order_acquire)};
}

void SetExternalShutdownRights(TExternalShutdownRights rights) {
  gExternalMayClose.store(rights.CloseProgram, std::memory_order_release);
  gExternalMaySwitchOff.store(rights.SwitchOff, std::memory_order_release);
}

void TConfigFile::ReadAll(const TConfigReadContext &context) {
  // Runs through the numeric values of the enumeration, so a group added outside this range would
  // not be read here.
  for (int g = cgStartOptions; g <= cgLastShow; ++g)
    Read(static_cast<TConfigGroup>(g), context);
}

void TConfigFile::writeRow(const TConfigAttribute &row) { writeValue(FRoot, row.name, ConfigTargetValue(row.target)); }

// Copies one setting from its target into the document and ignores the save flags, so it also
// serves rows that Save passes over, such as language. An unknown name does nothing.
void TConfigFile::WriteAttribute(const char *name) {
  if (const TConfigAttribute *row = Attribute(name))
    writeRow(*row);
}

// Every condition flagged on the row must hold. A row that is not saved keeps what the document
// already has: without a 3D window, the window3dvisible loaded from the file is written back
// unchanged.
bool TConfigFile::savedNow(const TConfigAttribute &row) const {
  if (!(row.flags & cfSave))
    return false;
  if ((row.flags & cfSaveIf3DWindow) && !Settings.Has3DWindow)
    return false;
  if ((row.flags & cfSaveIfControllers) && !Settings.HasControllerDrivers)
    return false;
  if ((row.flags & cfSaveIfSceneList) && !Settings.HasSceneListWindow)
    return false;
  if ((row.flags & cfSaveIfTimeline) && !Settings.HasTimelineWindow)
    return false;
  return true;
}

// Brings the whole document up to date before touching the disk. After a failure the document
// therefore already holds the new values, and a later Save starts from them.
bool TConfigFile::Save() {
  for (const TConfigAttribute &row : FAttributes) {
    if (savedNow(row))
      writeRow(row);
    // The hook is tied to the row's place in the table, not to its being saved: it runs after
    // usecontrollerbehringercmdlc1 even when savedNow has refused that row for want of controller
    // drivers.
    if ((row.flags & cfMainPositionAfter) && SaveHooks.mainWindowPosition)
      SaveHooks.mainWindowPosition(FRoot);
    if ((row.flags & cfWindowPositionsAfter) && SaveHooks.windowPositions)
      SaveHooks.windowPositions(FRoot);
  }
  // The old entries are removed first, so that an interface no longer in use does not stay behind.
  // Without a hook, the interfaces stay in the document as they were loaded.
  if (SaveHooks.interfaces) {
    TXMLNode interfaces = ChildNode(FRoot, kInterfacesName);
    while (TXMLNode child = interfaces.first_child())
      interfaces.remove_child(child);
    SaveHooks.interfaces(interfaces);
  }
  // Tested after the document has been filled, so only the writing is held back.
  if (FProtectFile) {
    pErr(lErrSettingsNotSaved.arg(FFileName));
    return false;
  }
  // The file holds the cloud relay's password digest: readable by its owner only, from the
  // moment its new content exists (the mode is set on the temporary file before it is written).
  const QByteArray text = KorvaneXMLText(FDocument);
  QSaveFile file(FFileName);
  // The steps run in this order and stop at the first failure: the mode needs the handle of an
  // open file and must be set before the text goes in. QSaveFile replaces the old file at commit,
  // so a failure before that leaves the old configuration whole.
  if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0 ||
      file.write(text) != text.size() || !file.commit()) {
    const QString reason = file.errorString();
    qCWarning(lcConfig).noquote() << "configuration not saved:" << reason;
    pErr(lErrSettingsSaveFailed.arg(FFileName, reason));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

TXMLNode FindConfigInterfacesNode() { return FindNode(wpConfigNode, kInterfacesName); }

TXMLNode ConfigInterfacesNode() { return ChildNode(wpConfigNode, kInterfacesName); }

// Writes into the document but not into the setting's variable. For a row with cfSave, the next
// Save puts the variable's value over it, so the caller must change the variable too.
void SetConfigAttribute(const char *name, bool value) { writeValue(wpConfigNode, name, value); }

void SetConfigAttribute(const char *name, int32_t value) { writeValue(wpConfigNode, name, value); }

// Callers must pass a real QString: a plain string literal would choose the bool overload, because
// a pointer converts to bool without a user-defined conversion.
void SetConfigAttribute(const char *name, const QString &value) {
  writeValue(wpConfigNode, name, value);
}

// Looks in the document and not in Settings, so it can be asked right after Load, before any Read.
// An empty result stands for reloading switched off or not stored, as well as for no file name
// stored.
QString ConfigLastShowToReload() {
  if (!hasAttribute(wpConfigNode, "reloadshow") ||
      !getAttributeBoolean(wpConfigNode, "reloadshow", false))
    return QString();
  return getAttributeString(wpConfigNode, "lastshowfile", QString());
}

// Takes the window's name without the prefix: "frmCues" removes the element Form_frmCues. A window
// with no stored place is left at that.
void DeleteConfigFormPosition(const QString &windowName) {
  const QByteArray name = (QStringLiteral("Form_") + windowName).toUtf8();
  if (TXMLNode child = FindNode(wpConfigNode, name.constData()))
    wpConfigNode.remove_child(child);
}

// The index counts from 0 and is not checked; the loops here use 0 to 7. The names are part of the
// stored element names, so changing them would leave places already saved unfound.
QString ConfigFreeFormWindowName(int index) {
  return QStringLiteral("freeForm%1").arg(index);
}

// Built on the first call and shared by later ones. The nine fixed names come first, then
// freeForm0 to freeForm7, which makes 17.
const QStringList &ConfigSavedWindowNames() {
  static const QStringList names = [] {
    QStringList list{"frm3d",       "frmPlayback",   "frmSceneList",
                     "frmCues",     "frmCloudRemote", "frmDMXSignal",
                     "frmTimeline", "frmSubDimmers", "frmWizardConfigPanTiltPositionHighlightOptions"};
    for (int i = 0; i < 8; ++i)
      list << ConfigFreeFormWindowName(i);
    return list;
  }();
  return names;
}
