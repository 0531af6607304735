/*
 * Implements the small extra-function kinds, which mostly read their settings from a named child
 * of the function node and write them back to it. Those with an Execute here act in different
 * ways: manual values go into the output buffer, a scene change is posted as a message, and a
 * timeline command is handed back as text. Kept parts instead hold copies of whole XML children
 * and return those on saving. A missing child generally leaves the settings held, so Define on a
 * used object is not a full reset, except for masters/subs.
 */
#include "extrafunctions/classExtraFunctionParts.h"

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"

#include <algorithm>
#include <cstring>

namespace {

bool partsIsInteger(TXMLAttribute a) {
  int32_t v = 0;
  return TryAttributeInteger(a, v);
}

} // namespace

// ---- manual values

void TExtraFunctionManualValues::Execute(TProcessOutput &buffer, bool &finished) const {
  // Each item is a small block of its own, which the LED render pushed out of the caches since
  // the last tick: the walk stalls on every item unless it asks for the items a stretch ahead
  // (the list of pointers itself is read in order, which the processor foresees).
  constexpr size_t kItemsAhead = 16;
  const auto &items = FChannelValues.MacroItems;
  const size_t n = items.size();
  // Asks for the first 16 items; the main loop then asks for one more per step. With 40 items this
  // loop covers 0 to 15, and steps 0 to 23 below cover 16 to 39.
  for (size_t k = 0; k < std::min(kItemsAhead, n); ++k)
    __builtin_prefetch(items[k].get());
  for (size_t k = 0; k < n; ++k) {
    if (k + kItemsAhead < n)
      __builtin_prefetch(items[k + kItemsAhead].get());
    const TMacroItem &item = *items[k];
    const int ch = item.Channel;
    // An item outside the channel range is skipped and the rest still count. If two items name the
    // same channel, the later one wins.
    if (ch >= 1 && ch <= CHANNEL_COUNT_CONST) {
      buffer.channels[static_cast<size_t>(ch)] = item.Value;
      buffer.MarkChannel(ch);
    }
  }
  // Manual values have no end of their own, so they do not report themselves finished.
  finished = false;
}

void TExtraFunctionManualValues::Define(TXMLNode function) {
  const TXMLNode part = FindNode(function, "extraFunctionManualValue");
  if (!part)
    return;
  if (const TXMLNode macro = FindNode(part, "macro"))
    FChannelValues.Define(macro);
}

void TExtraFunctionManualValues::getXML(TXMLNode function) const {
  FChannelValues.getXML(AddChild(function, "extraFunctionManualValue"));
}

QString TExtraFunctionManualValues::Check(TXMLNode function) {
  // When no items node is found the loop has nothing to walk, and the empty answer means readable.
  const TXMLNode items = FindNode(FindNode(FindNode(function, "extraFunctionManualValue"), "macro"), "items");
  int n = 0;
  for (TXMLNode item = items.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element)
      continue;
    // Counts elements from 1, passing over other nodes such as XML comments, so the number in the
    // message matches the element's place. The first bad one ends the check.
    ++n;
    if (!partsIsInteger(item.attribute("channel")) || !partsIsInteger(item.attribute("value")))
      return QStringLiteral("\"item\" %1 of \"extraFunctionManualValue\" lacks a number in \"channel\" or \"value\"")
          .arg(n);
  }
  return {};
}

// ---- action

void TExtraFunctionAction::Define(TXMLNode function) {
  const TXMLNode part = FindNode(function, "extraExternalAction");
  if (!part)
    return;
  // The current value serves as the default, so an absent attribute changes nothing.
  FAction = getAttributeString(part, "action", FAction);
  // Keeps the low eight bits rather than clamping: 300 becomes 44 and -1 becomes 255.
  FValue = static_cast<uint8_t>(getAttributeInteger(part, "value", FValue) & 0xFF);
}

void TExtraFunctionAction::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraExternalAction");
  addAttributeString(part, "action", FAction);
  addAttributeInteger(part, "value", FValue);
}

// ---- main-window button

void TExtraFunctionMainWindowButton::Define(TXMLNode function) {
  // Shows of the time when only blackout and freeze existed carry the older child.
  if (const TXMLNode old = FindNode(function, "extraFunctionBlackout")) {
    FActiveWhilePressed = getAttributeBoolean(old, "activeWhilePressed", FActiveWhilePressed);
    // Only the presence of the attribute counts; its value is not read.
    if (old.attribute("freeze"))
      FMainWindowButtonType = efmbtFreeze;
  }
  // Read after the older child, so its attributes win where a node carries both.
  if (const TXMLNode part = FindNode(function, "extraFunctionMainWindowButton")) {
    FActiveWhilePressed = getAttributeBoolean(part, "activeWhilePressed", FActiveWhilePressed);
    if (part.attribute("type")) {
      const int32_t t = getAttributeInteger(part, "type", FMainWindowButtonType);
      // A type this program does not know keeps the one held.
      if (t >= efmbtBlackout && t <= efmbtTimecode)
        FMainWindowButtonType = static_cast<TExtraFunctionMainWindowButtonType>(t);
    }
  }
}

void TExtraFunctionMainWindowButton::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionMainWindowButton");
  addAttributeBoolLower(part, "activeWhilePressed", FActiveWhilePressed);
  addAttributeInteger(part, "type", FMainWindowButtonType);
}

// ---- kept parts

void TExtraFunctionKeptPart::Assign(const TExtraFunctionKeptPart &from) {
  // Needed because the next step drops the held copy, which on self-assignment would be the source
  // as well.
  if (&from == this)
    return;
  FKept.reset();
  if (from.FKept) {
    FKept = std::make_unique<pugi::xml_document>();
    // Copies the whole tree, so the two parts share no nodes and either can be changed or
    // destroyed alone.
    FKept->reset(*from.FKept);
  }
}

// Collects the children named in FNames, unchanged and in document order. The new copy replaces
// the held one only when at least one child matched; otherwise the earlier copy and settings both
// stay.
void TExtraFunctionKeptPart::Define(TXMLNode function) {
  std::unique_ptr<pugi::xml_document> kept;
  for (TXMLNode child = function.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    for (const char *name : FNames)
      if (std::strcmp(child.name(), name) == 0) {
        if (!kept)
          kept = std::make_unique<pugi::xml_document>();
        kept->append_copy(child);
        // Stops at the first matching name, so a child is copied once even if FNames lists its
        // name twice.
        break;
      }
  }
  if (!kept)
    return;
  FKept = std::move(kept);
  ReadSettings(function);
}

// Writes the copies as they were read, so attributes and inner nodes that this program does not
// interpret survive loading and saving.
void TExtraFunctionKeptPart::getXML(TXMLNode function) const {
  if (!FKept)
    return;
  for (TXMLNode child = FKept->first_child(); child; child = child.next_sibling())
    function.append_copy(child);
}

// ---- change scene

void TExtraFunctionEditDMXChangeScene::Execute(bool executing) const {
  // Packs both numbers into one parameter: page 2 and scene 5 give 131077. Page and scene can be
  // told apart again only while the scene lies between 0 and 65535. Widening before the
  // multiplication keeps a large page from overflowing.
  if (!executing)
    PostMainMessage(WM_USER_CHANGE_SCENE, 0, static_cast<int64_t>(FScene) + static_cast<int64_t>(FPage) * 65536);
}

void TExtraFunctionEditDMXChangeScene::Define(TXMLNode function) {
  const TXMLNode part = FindNode(function, "extraFunctionEditDMXChangeScene");
  if (!part)
    return;
  // If the child exists but lacks a number, that number becomes 0 instead of keeping its old
  // value.
  FPage = getAttributeInteger(part, "page", 0);
  FScene = getAttributeInteger(part, "scene", 0);
}

void TExtraFunctionEditDMXChangeScene::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionEditDMXChangeScene");
  addAttributeInteger(part, "page", FPage);
  addAttributeInteger(part, "scene", FScene);
}

// ---- masters/subs

void TExtraFunctionMastersSubs::Define(TXMLNode function) {
  // Unlike its neighbours, this kind resets first, so a node without the child does not keep the
  // earlier setting.
  Reset();
  const TXMLNode part = FindNode(function, "extraFunctionMastersSubs");
  if (part && part.attribute("masterSubs"))
    FMastersSubs = getAttributeInteger(part, "masterSubs", 0);
}

void TExtraFunctionMastersSubs::getXML(TXMLNode function) const {
  addAttributeInteger(AddChild(function, "extraFunctionMastersSubs"), "masterSubs", FMastersSubs);
}

// ---- timeline

void TExtraFunctionTimeline::Execute(bool executing, QString &actionText) const {
  // While executing is true nothing happens, and actionText keeps whatever the caller put in it.
  // The same holds for an empty name and for an unknown function id.
  if (executing)
    return;
  switch (FFunctionId) {
  case 0:
    actionText = QStringLiteral("TIMELINE_STOP");
    break;
  case 1:
    if (!FTimelineName.isEmpty())
      actionText = QStringLiteral("TIMELINE_START") + FTimelineName;
    break;
  case 2:
    if (!FTimelineListName.isEmpty())
      actionText = QStringLiteral("TIMELINE_LIST_START") + FTimelineListName;
    break;
  default:
    break;
  }
}

void TExtraFunctionTimeline::Define(TXMLNode function) {
  const TXMLNode part = FindNode(function, "extraFunctionTimeline");
  if (!part)
    return;
  // A child without functionId reads as 0, the stop command. Other numbers are kept unchecked, and
  // Execute ignores those it does not handle.
  FFunctionId = getAttributeInteger(part, "functionId", 0);
  FTimelineName = getAttributeString(part, "timelineName", QString());
  FTimelineListName = getAttributeString(part, "timelineListName", QString());
}

void TExtraFunctionTimeline::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionTimeline");
  addAttributeInteger(part, "functionId", FFunctionId);
  addAttributeString(part, "timelineName", FTimelineName);
  addAttributeString(part, "timelineListName", FTimelineListName);
}

// These names have to agree with the ones Define and getXML use, or a kind's child is not found.
// Callers must expect null, which stands for tefOff and for a value outside the listed kinds. The
// older children that some kinds still read, such as extraFunctionBlackout, are not returned.
const char *ExtraFunctionChildName(TExtraFunctionType kind) {
  switch (kind) {
  case tefOff:
    return nullptr;
  case tefManualValues:
    return "extraFunctionManualValue";
  case tefExecuteScene:
    return "extraFunctionExecuteScene";
  case tefApplyParameters:
    return "extraFunctionApplyParameters";
  case tefWizard:
    return "extraFunctionWizard";
  case tefAction:
    return "extraExternalAction";
  case tefFog:
    return "extraFunctionFog";
  case tefSuperLED:
    return "extraFunctionSuperLED";
  case tefMainWindowButton:
    return "extraFunctionMainWindowButton";
  case tefLive:
    return "extraFunctionLive";
  case tefEditDMXChangeScene:
    return "extraFunctionEditDMXChangeScene";
  case tefSceneList:
    return "extraFunctionSceneList";
  case tefScript:
    return "extraFunctionScript";
  case tefMastersSubs:
    return "extraFunctionMastersSubs";
  case tefTimeline:
    return "extraFunctionTimeline";
  }
  return nullptr;
}
