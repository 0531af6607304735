/*
 * Stores the bindings of one input set, finds those that match a MIDI message or DMX channel, and
 * reads and writes them as XML. A set keeps two kinds: TActions map an input to action codes and
 * are run here through FOnExecuteAction, while TActionMIDIDMX entries map an input to a page and
 * index and are looked up here for the caller to run. Define reads into a fresh set and swaps it
 * in, dropping faulty elements with a reason in the report. ProcessMIDI settles what to fire
 * before it calls a handler, since a handler may change the lists being searched.
 */
#include "bindings/classAction.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

#include "bindings/BindingReadNumbers.h"
#include "model/DMXPublic.h"

Q_LOGGING_CATEGORY(lcBindings, "veltrano.bindings")

namespace {

constexpr int32_t kUInt16Max = 0xFFFF;

// One integer attribute of an element being read. A missing attribute takes `def` unless the
// attribute is required; a text that is not an integer, or a value outside lo..hi, fails with
// the reason in `why`.
bool readNumber(TXMLNode node, const char *name, int32_t lo, int32_t hi, bool required, int32_t def, int32_t &out,
                QString &why) {
  const TXMLAttribute a = node.attribute(name);
  if (!a) {
    if (required) {
      why = QStringLiteral("\"%1\" is missing").arg(QLatin1String(name));
      return false;
    }
    out = def;
    return true;
  }
  int32_t v = 0;
  if (!TryAttributeInteger(a, v)) {
    why = QStringLiteral("\"%1\" is not a number: \"%2\"").arg(QLatin1String(name), QString::fromUtf8(a.value()));
    return false;
  }
  if (v < lo || v > hi) {
    why = QStringLiteral("\"%1\" %2 is outside %3..%4").arg(QLatin1String(name)).arg(v).arg(lo).arg(hi);
    return false;
  }
  out = v;
  return true;
}

}  // namespace

// Reads the fields in order and stops at the first bad one, which gives a single report entry per
// element. Outputs before it have already been written by then, so callers read into locals and
// copy them to members after this returns true.
bool readNumbers(TXMLNode node, std::initializer_list<TNumberField> fields, const QString &what,
                 TBindingReadReport &report) {
  for (const TNumberField &f : fields) {
    QString why;
    if (!readNumber(node, f.name, f.lo, f.hi, f.required, f.def, *f.out, why)) {
      report.Drop(what + QStringLiteral(": ") + why);
      return false;
    }
  }
  return true;
}

namespace {

bool validTargetType(int32_t t) {
  return t >= amdSceneMainMIDI && t <= amdFreeFormDMX && t != amdUnUsed1 && t != amdUnUsed2;
}

// The number in characters 3-4 of a code; 0 when they are not a number.
int codeNumber(const QString &code) {
  bool ok = false;
  const int n = code.mid(2, 2).toInt(&ok);
  return ok ? n : 0;
}

const QString kChannelCopy = QStringLiteral("GC01");
const QString kShift = QStringLiteral("SS01");
const QString kToggleShift = QStringLiteral("SS02");

}  // namespace

// ---------------------------------------------------------------------------------------------
// TAction

bool TAction::Define(TXMLNode node, TBindingReadReport &report) {
  int32_t channel = 0, universe = 0, fixed = 0;
  const QString what = QStringLiteral("action \"%1\"").arg(getAttributeString(node, "action", QString()));
  if (!readNumbers(node,
                   {{"destinationChannel", 0, kUInt16Max, true, 0, &channel},
                    {"destinationUniverse", 0, kUInt16Max, false, 0, &universe},
                    {"fixedValue", 0, 255, false, 0, &fixed}},
                   what, report))
    return false;
  // Older files give the channel as a universe and a channel in it.
  const int64_t absolute = int64_t(universe) * 512 + channel;
  // The channel is kept in 16 bits. Universe 127 with channel 511 gives 127 * 512 + 511 = 65535
  // and just fits; universe 128 with channel 0 gives 65536, which the cast below would turn into
  // 0.
  if (absolute > kUInt16Max) {
    report.Drop(what + QStringLiteral(": universe %1 channel %2 is beyond the channels").arg(universe).arg(channel));
    return false;
  }
  destinationChannel = static_cast<uint16_t>(absolute);
  action = getAttributeString(node, "action", QString());
  inverse = getAttributeBoolean(node, "inverse", false);
  useFixedValue = getAttributeBoolean(node, "useFixedValue", false);
  fixedValue = static_cast<uint8_t>(fixed);
  useMaxValue = getAttributeBoolean(node, "useMaxValue", false);
  noFeedback = getAttributeBoolean(node, "noFeedback", false);
  return true;
}

// The channel is written as one absolute number without a universe, so reading it back takes the
// default universe 0 and yields the same value.
void TAction::getXML(TXMLNode node) const {
  addAttributeInteger(node, "destinationChannel", destinationChannel);
  addAttributeString(node, "action", action);
  addAttributeBoolLower(node, "inverse", inverse);
  addAttributeBoolLower(node, "useFixedValue", useFixedValue);
  addAttributeInteger(node, "fixedValue", fixedValue);
  addAttributeBoolLower(node, "useMaxValue", useMaxValue);
  addAttributeBoolLower(node, "noFeedback", noFeedback);
}

// ---------------------------------------------------------------------------------------------
// TActions

bool TActions::Define(TXMLNode node, TBindingReadReport &report) {
  int32_t ch = 0, d1 = 0, d2 = 0, status = 0;
  const QString what = QStringLiteral("input binding");
  if (!readNumbers(node,
                   {{"channel", 0, CHANNEL_COUNT_INPUT_CONST, true, 0, &ch},
                    {"data1", 0, kUInt16Max, true, 0, &d1},
                    {"data2", 0, kUInt16Max, false, 0, &d2},
                    {"midimessage", 0, kUInt16Max, true, 0, &status}},
                   what, report))
    return false;
  channel = static_cast<uint16_t>(ch);
  data1 = static_cast<uint16_t>(d1);
  data2 = static_cast<uint16_t>(d2);
  MIDIMessage = static_cast<uint16_t>(status);
  Shift = getAttributeBoolean(node, "shift", false);
  UseData2 = getAttributeBoolean(node, "usedata2", false);
  // Child elements are taken whatever their name; text and comments are skipped. An action that
  // fails to read is left out by itself, and the binding and its other actions stay.
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    auto a = std::make_unique<TAction>();
    if (a->Define(child, report))
      actions.push_back(std::move(a));
  }
  return true;
}

void TActions::getXML(TXMLNode node) const {
  addAttributeInteger(node, "channel", channel);
  addAttributeInteger(node, "data1", data1);
  addAttributeInteger(node, "data2", data2);
  addAttributeInteger(node, "midimessage", MIDIMessage);
  addAttributeBoolLower(node, "shift", Shift);
  addAttributeBoolLower(node, "usedata2", UseData2);
  for (const auto &a : actions)
    a->getXML(AddChild(node, "action"));
}

// The path for DMX input. The 3 stands where ProcessMIDI passes the message kind, and equals the
// kind of a control change: (0xB0 - 128) / 16 = 3. The value is cut to its low byte, so 256
// arrives as 0.
void TActions::doAction(int32_t value, bool flag, const TExecuteActionEvent &handler, int32_t senderId) const {
  (void)flag;
  if (!handler)
    return;
  // A handler may edit the bindings: it is fired from a copy of what to fire.
  std::vector<std::pair<QString, int32_t>> fire;
  fire.reserve(actions.size());
  for (const auto &a : actions)
    fire.emplace_back(a->action, a->destinationChannel);
  for (const auto &[code, channel] : fire)
    handler(code, value & 0xFF, channel, 3, senderId);
}

bool TActions::HasAction(const TAction &a) const {
  return std::any_of(actions.begin(), actions.end(), [&a](const auto &x) {
    return x->action == a.action && x->destinationChannel == a.destinationChannel;
  });
}

bool TActions::HasActionCode(const QString &code) const {
  return std::any_of(actions.begin(), actions.end(), [&code](const auto &x) { return x->action == code; });
}

// Removes each occurrence of the code and may leave the binding without actions; the TActionsList
// method that calls this erases such empty bindings afterwards.
void TActions::RemoveActionCode(const QString &code) {
  std::erase_if(actions, [&code](const auto &x) { return x->action == code; });
}

void TActions::RemoveActionsExceptChannelCopy() {
  std::erase_if(actions, [](const auto &x) { return x->action != kChannelCopy; });
}

// Appends without looking for a duplicate. The reference stays valid when the vector grows,
// because the vector holds pointers to the actions.
TAction &TActions::AddAction(const QString &code) {
  actions.push_back(std::make_unique<TAction>());
  actions.back()->action = code;
  return *actions.back();
}

// ---------------------------------------------------------------------------------------------
// Target bindings

bool TActionMIDIDMX::IsDMXKind() const {
  // The kind decides how Data is read: a DMX input channel for these four, a MIDI status for the
  // MIDI kinds.
  return ActionType == amdSceneMainDMX || ActionType == amdExtraFunctionCueDMX ||
         ActionType == amdScenePlaybackDMX || ActionType == amdFreeFormDMX;
}

bool TActionMIDIDMX::Define(TXMLNode node, TBindingReadReport &report) {
  int32_t d = 0, d1 = 0, d2 = 0, page = 0, index = 0, type = 0;
  const QString what = QStringLiteral("target binding");
  if (!readNumbers(node,
                   {{"data", 0, kUInt16Max, false, 0, &d},
                    {"data1", 0, kUInt16Max, false, 0, &d1},
                    {"data2", 0, kUInt16Max, false, 0, &d2},
                    {"page", 0, INT32_MAX, false, 0, &page},
                    {"index", 0, INT32_MAX, false, 0, &index},
                    {"type", 0, 255, false, 0, &type}},
                   what, report))
    return false;
  // The 0..255 range above lets through numbers that are no target kind, so the type is tested
  // again before the cast to the enum.
  if (!validTargetType(type)) {
    report.Drop(what + QStringLiteral(": \"type\" %1 is not a target kind").arg(type));
    return false;
  }
  Data = static_cast<uint16_t>(d);
  Data1 = static_cast<uint16_t>(d1);
  Data2 = static_cast<uint16_t>(d2);
  Page = static_cast<uint32_t>(page);
  Index = static_cast<uint32_t>(index);
  ActionType = static_cast<TActionMIDIDMXType>(type);
  Shift = getAttributeBoolean(node, "shift", false);
  UseData2 = getAttributeBoolean(node, "usedata2", false);
  // Done after ActionType is set, because IsDMXKind reads it. The limit is for channels alone, as
  // a MIDI entry keeps a status in Data. A refused entry is already filled in by now, and the
  // list's Define discards it.
  if (IsDMXKind() && Data > CHANNEL_COUNT_INPUT_CONST) {
    report.Drop(what + QStringLiteral(": DMX input channel %1 is beyond %2").arg(Data).arg(CHANNEL_COUNT_INPUT_CONST));
    return false;
  }
  return true;
}

void TActionMIDIDMX::getXML(TXMLNode node) const {
  addAttributeInteger(node, "data", Data);
  addAttributeInteger(node, "data1", Data1);
  addAttributeInteger(node, "data2", Data2);
  addAttributeInteger(node, "page", static_cast<int32_t>(Page));
  addAttributeInteger(node, "index", static_cast<int32_t>(Index));
  addAttributeInteger(node, "type", ActionType);
  addAttributeBoolLower(node, "shift", Shift);
  addAttributeBoolLower(node, "usedata2", UseData2);
}

// Page, index, type and shift together identify an entry. The input data is not part of the key,
// so one control may drive several targets. AddWithTest and EditAction both look here before
// adding, which keeps the key unique.
const TActionMIDIDMX *TActionMIDIDMXList::find(uint32_t page, uint32_t index, bool shift,
                                               TActionMIDIDMXType type) const {
  for (const auto &e : FItems)
    if (e->Page == page && e->Index == index && e->ActionType == type && e->Shift == shift)
      return e.get();
  return nullptr;
}

// Takes ownership by moving out of entry on success. When the key is taken, entry stays with the
// caller; a null pointer is refused.
bool TActionMIDIDMXList::AddWithTest(std::unique_ptr<TActionMIDIDMX> &entry) {
  if (!entry || find(entry->Page, entry->Index, entry->Shift, entry->ActionType))
    return false;
  FItems.push_back(std::move(entry));
  return true;
}

void TActionMIDIDMXList::EditAction(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type, uint16_t data,
                                    uint16_t data1, uint16_t data2, bool useData2) {
  // Casting away const is allowed since the list owns the entries as non-const objects. An entry
  // that exists is changed in place and keeps its position; otherwise one is added with the key
  // filled in.
  auto *e = const_cast<TActionMIDIDMX *>(find(page, index, shift, type));
  if (!e) {
    FItems.push_back(std::make_unique<TActionMIDIDMX>());
    e = FItems.back().get();
    e->Page = page;
    e->Index = index;
    e->Shift = shift;
    e->ActionType = type;
  }
  e->Data = data;
  e->Data1 = data1;
  e->Data2 = data2;
  e->UseData2 = useData2;
}

bool TActionMIDIDMXList::GetActionByPageIndex(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type,
                                              uint16_t &data, uint16_t &data1) const {
  const TActionMIDIDMX *e = find(page, index, shift, type);
  if (!e)
    return false;
  data = e->Data;
  data1 = e->Data1;
  return true;
}

bool TActionMIDIDMXList::HasAction(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type) const {
  return find(page, index, shift, type) != nullptr;
}

void TActionMIDIDMXList::RemoveAction(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type) {
  const TActionMIDIDMX *e = find(page, index, shift, type);
  if (e)
    std::erase_if(FItems, [e](const auto &x) { return x.get() == e; });
}

// Appends to list without clearing it. The kind must be tested along with the number: DMX channel
// 144 and the Note On status 0x90 are the same value in Data.
void TActionMIDIDMXList::GetDMXActions(int32_t channel, std::vector<const TActionMIDIDMX *> &list) const {
  for (const auto &e : FItems)
    if (e->Data == channel && e->IsDMXKind())
      list.push_back(e.get());
}

bool TActionMIDIDMXList::HasDMXAction(int32_t channel) const {
  return std::any_of(FItems.begin(), FItems.end(), [channel](const auto &e) { return e->Data == channel && e->IsDMXKind(); });
}

// Appends the matches and does not clear list, so callers empty it first. The pointers belong to
// this object and last until the entry is removed. The two tests cannot both add one entry: the
// first needs Data equal to status, the second a Note On in Data and a Note Off as status.
void TActionMIDIDMXList::GetMIDIActionsWithNoteTest(int status, int data1, int data2, bool shift,
                                                    std::vector<const TActionMIDIDMX *> &list) const {
  const bool noteOff = status >= 0x80 && status <= 0x8F;
  for (const auto &e : FItems) {
    const bool data2Matches = !e->UseData2 || e->Data2 == data2;
    const TActionMIDIDMXType t = e->ActionType;
    if (e->Data == status && e->Data1 == data1 && data2Matches && e->Shift == shift &&
        (t == amdSceneMainMIDI || t == amdExtraFunctionCueMIDI || t == amdScenePlaybackMIDI || t == amdFreeFormMIDI))
      list.push_back(e.get());
    // A key learned on its Note On is released by the Note Off of that note on any channel.
    if (e->Shift == shift && e->Data1 == data1 && data2Matches &&
        (t == amdExtraFunctionCueMIDI || t == amdFreeFormMIDI) && e->Data >= 0x90 && e->Data <= 0x9F && noteOff)
      list.push_back(e.get());
  }
}

void TActionMIDIDMXList::Define(TXMLNode node, TBindingReadReport &report) {
  // The list is emptied first, so a missing element gives an empty list: a null node has no
  // children.
  Clear();
  for (TXMLNode item = node.child("item"); item; item = item.next_sibling("item")) {
    auto e = std::make_unique<TActionMIDIDMX>();
    if (!e->Define(item, report))
      continue;
    // AddWithTest empties e when it succeeds, so the numbers for the message are copied
    // beforehand.
    const uint32_t page = e->Page, index = e->Index;
    const int type = e->ActionType;
    if (!AddWithTest(e))
      report.Drop(QStringLiteral("target binding: page %1 index %2 type %3 is bound twice, the first is kept")
                      .arg(page)
                      .arg(index)
                      .arg(type));
  }
}

void TActionMIDIDMXList::getXML(TXMLNode node) const {
  for (const auto &e : FItems)
    e->getXML(AddChild(node, "item"));
}

// ---------------------------------------------------------------------------------------------
// Feedback entries

bool TActionFeedback::Define(TXMLNode node, TBindingReadReport &report) {
  int32_t d = 0, d1 = 0, off = 0, on = 0, table = 0;
  const QString what = QStringLiteral("feedback entry \"%1\"").arg(getAttributeString(node, "actionCode", QString()));
  // Without the colour mode, older files say whether the colour table is used.
  const int32_t defaultTable = node.attribute("usecolortable") ? 1 : 0;
  if (!readNumbers(node,
                   {{"data", 0, kUInt16Max, false, 0, &d},
                    {"data1", 0, kUInt16Max, false, 0, &d1},
                    {"data2off", 0, kUInt16Max, false, 0, &off},
                    {"data2on", 0, kUInt16Max, false, 0, &on},
                    {"colortable", 0, INT32_MAX, false, defaultTable, &table}},
                   what, report))
    return false;
  ActionCode = getAttributeString(node, "actionCode", QString());
  Data = static_cast<uint16_t>(d);
  Data1 = static_cast<uint16_t>(d1);
  Data2Off = static_cast<uint16_t>(off);
  Data2On = static_cast<uint16_t>(on);
  Shift = getAttributeBoolean(node, "shift", false);
  ColorTable = static_cast<uint32_t>(table);
  return true;
}

void TActionFeedback::getXML(TXMLNode node) const {
  addAttributeInteger(node, "data", Data);
  addAttributeInteger(node, "data1", Data1);
  addAttributeInteger(node, "data2off", Data2Off);
  addAttributeInteger(node, "data2on", Data2On);
  addAttributeString(node, "actionCode", ActionCode);
  addAttributeBoolLower(node, "shift", Shift);
  addAttributeInteger(node, "colortable", static_cast<int32_t>(ColorTable));
}

TActionFeedback *TActionFeedbackList::FindByActionCode(const QString &code, bool shift) const {
  for (const auto &e : FItems)
    if (e->ActionCode == code && e->Shift == shift)
      return e.get();
  return nullptr;
}

// Changes the entry of this code and shift or appends one, so learning a code again does not pile
// up entries.
void TActionFeedbackList::SetByActionCode(const QString &code, uint16_t data, uint16_t data1, uint16_t data2Off,
                                          uint16_t data2On, bool shift, uint32_t colorTable) {
  TActionFeedback *e = FindByActionCode(code, shift);
  if (!e) {
    FItems.push_back(std::make_unique<TActionFeedback>());
    e = FItems.back().get();
    e->ActionCode = code;
  }
  e->Data = data;
  e->Data1 = data1;
  e->Data2Off = data2Off;
  e->Data2On = data2On;
  e->Shift = shift;
  e->ColorTable = colorTable;
}

void TActionFeedbackList::RemoveByActionCode(const QString &code, bool shift) {
  const TActionFeedback *e = FindByActionCode(code, shift);
  if (e)
    std::erase_if(FItems, [e](const auto &x) { return x.get() == e; });
}

void TActionFeedbackList::Define(TXMLNode node, TBindingReadReport &report) {
  Clear();
  for (TXMLNode item = node.child("item"); item; item = item.next_sibling("item")) {
    auto e = std::make_unique<TActionFeedback>();
    if (e->Define(item, report))
      FItems.push_back(std::move(e));
  }
}

void TActionFeedbackList::getXML(TXMLNode node) const {
  for (const auto &e : FItems)
    e->getXML(AddChild(node, "item"));
}

// ---------------------------------------------------------------------------------------------
// TActionsList

TActionsList::TActionsList() = default;
TActionsList::~TActionsList() = default;

// A value outside 5..200 becomes the default 10 and is not clamped: 201 gives 10, not 200.
void TActionsList::SetMIDIFeedbackRefreshAfterCommand(int32_t v) {
  FMIDIFeedbackRefreshAfterCommand = (v >= 5 && v <= 200) ? v : 10;
}

void TActionsList::SetMIDIEditEncoderCount(int32_t v) { FMIDIEditEncoderCount = (v >= 1 && v <= 4) ? v : 3; }

void TActionsList::SetMIDIFeedbackInactiveColorPercent(int32_t v) {
  FMIDIFeedbackInactiveColorPercent = (v >= 0 && v <= 100) ? v : 20;
}

void TActionsList::Clear() {
  FActionMIDIDMXList.Clear();
  FActionFeedbackList.Clear();
  FMIDIEncoders.Clear();
  FMIDIFeedbackColorTable1.Clear();
  FMIDIFeedbackColorTable2.Clear();
  ClearActionsList();
}

// Exchanges what a binding file describes. The handler, the sender id, the shift flag and the
// FShiftSet pointer stay with each object, so a reload keeps the wiring and the current shift. A
// new stored field has to be added here as well as in readInto and getXML, or a load would read it
// and then lose it.
void TActionsList::swapContent(TActionsList &other) {
  std::swap(name, other.name);
  actionslist.swap(other.actionslist);
  std::swap(FActionMIDIDMXList, other.FActionMIDIDMXList);
  std::swap(FActionFeedbackList, other.FActionFeedbackList);
  FMIDIEncoders.Swap(other.FMIDIEncoders);
  std::swap(FMIDIFeedbackColorTable1, other.FMIDIFeedbackColorTable1);
  std::swap(FMIDIFeedbackColorTable2, other.FMIDIFeedbackColorTable2);
  std::swap(FMIDIFeedbackRefreshAfterCommand, other.FMIDIFeedbackRefreshAfterCommand);
  std::swap(FMIDIEditEncoderCount, other.FMIDIEditEncoderCount);
  std::swap(FMIDIFeedbackInactiveColorPercent, other.FMIDIFeedbackInactiveColorPercent);
}

// Expects an empty set, since the action bindings are appended to what is there; Define passes a
// fresh one.
void TActionsList::readInto(TXMLNode node, bool loadWithName, TBindingReadReport &report) {
  if (loadWithName)
    name = getAttributeString(node, "name", QString());
  for (TXMLNode child = node.child("actions"); child; child = child.next_sibling("actions")) {
    auto binding = std::make_unique<TActions>();
    if (binding->Define(child, report))
      actionslist.push_back(std::move(binding));
  }
  FActionMIDIDMXList.Define(node.child("mididmxlist"), report);
  FActionFeedbackList.Define(node.child("feedbacklist"), report);
  FMIDIEncoders.Define(node.child("encoders"), report);
  FMIDIFeedbackColorTable1.Clear();
  FMIDIFeedbackColorTable2.Clear();
  // A single table fills both. The numbered attributes are read after it, so each of them
  // overrides its own table where present.
  if (const TXMLAttribute legacy = node.attribute("colortable")) {
    FMIDIFeedbackColorTable1.SetAsString(QString::fromUtf8(legacy.value()));
    FMIDIFeedbackColorTable2.SetAsString(QString::fromUtf8(legacy.value()));
  }
  if (const TXMLAttribute t1 = node.attribute("colortable1"))
    FMIDIFeedbackColorTable1.SetAsString(QString::fromUtf8(t1.value()));
  if (const TXMLAttribute t2 = node.attribute("colortable2"))
    FMIDIFeedbackColorTable2.SetAsString(QString::fromUtf8(t2.value()));
  // A missing attribute takes the default given here, and a value out of range is replaced by the
  // same default in the setter.
  SetMIDIFeedbackRefreshAfterCommand(getAttributeInteger(node, "refreshaftercommand", 10));
  SetMIDIFeedbackInactiveColorPercent(getAttributeInteger(node, "feedbackinactivecolorpercent", 20));
  SetMIDIEditEncoderCount(getAttributeInteger(node, "editencodercount", 3));
}

void TActionsList::Define(TXMLNode node, bool loadWithName) {
  // An exception while reading leaves the bindings of this set unchanged, because they are first
  // touched by the swap. After it, fresh holds the old content and destroys it on return, so
  // pointers to earlier bindings are no longer valid.
  TActionsList fresh;
  // Without the name the set keeps its own (binding files carry none).
  fresh.name = name;
  TBindingReadReport report;
  fresh.readInto(node, loadWithName, report);
  swapContent(fresh);
  FLastReadReport = std::move(report);
  for (const QString &problem : FLastReadReport.Problems)
    qCWarning(lcBindings).noquote() << "binding set" << name << "- dropped" << problem;
}

void TActionsList::getXML(TXMLNode node, bool exportWithName) const {
  if (exportWithName)
    addAttributeString(node, "name", name);
  for (const auto &binding : actionslist)
    binding->getXML(AddChild(node, "actions"));
  FActionMIDIDMXList.getXML(AddChild(node, "mididmxlist"));
  FActionFeedbackList.getXML(AddChild(node, "feedbacklist"));
  FMIDIEncoders.getXML(node);
  addAttributeString(node, "colortable1", FMIDIFeedbackColorTable1.GetAsString());
  addAttributeString(node, "colortable2", FMIDIFeedbackColorTable2.GetAsString());
  addAttributeInteger(node, "refreshaftercommand", FMIDIFeedbackRefreshAfterCommand);
  addAttributeInteger(node, "feedbackinactivecolorpercent", FMIDIFeedbackInactiveColorPercent);
  addAttributeInteger(node, "editencodercount", FMIDIEditEncoderCount);
}

void TActionsList::fire(const QString &code, int32_t value, int32_t channel, int32_t controlChange) const {
  FOnExecuteAction(code, value, channel, controlChange, FMIDISenderId);
}

// Finds the binding for the message, collects its codes with their values and then fires them in
// order. controlChange is the message kind, 0 for a Note Off. canSendFeedback is cleared when an
// action met on the way has noFeedback and is otherwise left as it came. A shift code that takes
// effect ends the search: codes before it still fire, those after it do not.
void TActionsList::ProcessMIDI(int status, int data1, int data2, int controlChange, bool &canSendFeedback) {
  if (!FOnExecuteAction)
    return;
  struct TFire {
    QString code;
    int32_t value;
    int32_t channel;
    int32_t controlChange;
  };
  // What to fire is settled first: a handler may edit or reload the bindings while it runs.
  std::vector<TFire> toFire;
  try {
    TActionsList &shiftSet = FShiftSet ? *FShiftSet : *this;
    const TActions *acs = GetMIDIActions(status, data1, data2, FShiftActive);
    // Doubles the 7-bit value to the 0..255 range: 64 gives 128, and 127 gives 254, raised to 255
    // so that a full press reaches the top.
    int32_t base = (2 * data2) % 256;
    if (base == 254)
      base = 255;
    bool ended = false;
    if (acs) {
      toFire.reserve(acs->actions.size());
      for (const auto &a : acs->actions) {
        if (a->noFeedback)
          canSendFeedback = false;
        int32_t v = a->useMaxValue ? 255 : base;
        // The shift is on above 126, so data2 64 (value 128) sets it and 63 (value 126) clears it.
        // The test comes before useFixedValue is applied, so a fixed value has no effect on the
        // shift.
        if (a->action == kShift) {
          shiftSet.SetShiftActive(v > 126);
          ended = true;
          break;
        }
        // Needs the full 255, which comes from data2 127 or from useMaxValue. A controller that
        // sends 127 when pressed and 0 when released thus flips the shift on the press and not
        // again on the release.
        if (a->action == kToggleShift && v == 255) {
          shiftSet.SetShiftActive(!shiftSet.ShiftActive());
          ended = true;
          break;
        }
        if (a->useFixedValue)
          v = a->fixedValue;
        toFire.push_back({a->action, v, a->destinationChannel, controlChange});
      }
    }
    // A Note Off releases what its Note On pressed: cue buttons, audio and the main window's
    // extra-function keys; every other code reacts to the press only.
    if (!ended && controlChange == 0) {
      // The release is looked up under the Note On status: 0x83 searches for 0x93, on the same
      // channel. A shift code handled above has set ended, so this lookup does not run with a
      // shift that was just changed.
      if (const TActions *press = GetMIDIActionsNoteOn(status, data1, data2, FShiftActive)) {
        for (const auto &a : press->actions) {
          if (a->noFeedback)
            canSendFeedback = false;
          int32_t v = a->useMaxValue ? 255 : base;
          const QString letters = a->action.left(2);
          // The numeric limit applies to MQ codes alone: MQ12 fires on release, MQ13 does not.
          const bool release = letters == QLatin1String("CB") || letters == QLatin1String("MA") ||
                               (letters == QLatin1String("MQ") && codeNumber(a->action) <= 12);
          if (!release)
            continue;
          if (a->useFixedValue)
            v = a->fixedValue;
          toFire.push_back({a->action, v, a->destinationChannel, 0});
        }
      }
    }
    for (const TFire &f : toFire)
      fire(f.code, f.value, f.channel, f.controlChange);
  } catch (const std::exception &e) {
    // An exception ends the remaining codes of this message but does not leave this method. If it
    // did, drainPass would be left with its running flag set and would run no further messages of
    // that device.
    qCWarning(lcBindings) << "a MIDI binding failed:" << e.what();
  } catch (...) {
    qCWarning(lcBindings) << "a MIDI binding failed";
  }
}

void TActionsList::doAction(uint16_t channel, int32_t value, bool cameFromUDP) {
  if (!FOnExecuteAction)
    return;
  if (const TActions *binding = GetActionsByChannel(channel))
    binding->doAction(value, cameFromUDP, FOnExecuteAction, FMIDISenderId);
}

// Gives the first binding on the channel. Bindings that EditActionCode makes from a MIDI message
// carry channel 0, so 0 does not name a DMX channel there.
TActions *TActionsList::GetActionsByChannel(uint16_t channel) const {
  for (const auto &b : actionslist)
    if (b->channel == channel)
      return b.get();
  return nullptr;
}

// A binding that asks for this data2 wins over one that takes any value, wherever they stand in
// the list; a single pass would let an earlier general binding hide the specific one. With note 60
// bound in general and again at data2 127, a 127 finds the second and a 100 the first.
TActions *TActionsList::GetMIDIActions(int status, int data1, int data2, bool shift) const {
  for (const auto &b : actionslist)
    if (b->UseData2 && b->MIDIMessage == status && b->data1 == data1 && b->Shift == shift && b->data2 == data2)
      return b.get();
  for (const auto &b : actionslist)
    if (!b->UseData2 && b->MIDIMessage == status && b->data1 == data1 && b->Shift == shift)
      return b.get();
  return nullptr;
}

TActions *TActionsList::GetMIDIActionsNoteOn(int status, int data1, int data2, bool shift) const {
  return GetMIDIActions(status + 16, data1, data2, shift);
}

bool TActionsList::HasActionCode(const QString &code, bool shift) const {
  return std::any_of(actionslist.begin(), actionslist.end(),
                     [&](const auto &b) { return b->Shift == shift && b->HasActionCode(code); });
}

// Takes the code out of one shift layer, then erases bindings without actions in both layers, so a
// pointer to a binding obtained earlier may no longer be valid.
void TActionsList::RemoveActionCode(const QString &code, bool shift) {
  for (auto it = actionslist.rbegin(); it != actionslist.rend(); ++it)
    if ((*it)->Shift == shift)
      (*it)->RemoveActionCode(code);
  std::erase_if(actionslist, [](const auto &b) { return b->actions.empty(); });
}

TActions *TActionsList::GetActionByActionCode(const QString &code, bool shift) const {
  (void)shift;  // the first binding that carries the code, of either layer
  for (const auto &b : actionslist)
    if (b->HasActionCode(code))
      return b.get();
  return nullptr;
}

// Moves the code to a new input: within its shift layer it is first removed wherever it was.
// Channel 0 means a MIDI binding found by its message, another channel a DMX binding found by that
// channel. An existing binding gets the code beside those it already has.
void TActionsList::EditActionCode(const QString &code, int status, int data1, int data2, uint16_t channel, bool shift,
                                  bool useData2) {
  // This has to come before the lookup, because the removal can erase the very binding the lookup
  // would return.
  RemoveActionCode(code, shift);
  TActions *binding = channel != 0 ? GetActionsByChannel(channel) : GetMIDIActions(status, data1, data2, shift);
  if (!binding) {
    auto fresh = std::make_unique<TActions>();
    fresh->channel = channel;
    fresh->MIDIMessage = static_cast<uint16_t>(status);
    fresh->data1 = static_cast<uint16_t>(data1);
    fresh->data2 = static_cast<uint16_t>(data2);
    fresh->Shift = shift;
    fresh->UseData2 = useData2;
    binding = fresh.get();
    actionslist.push_back(std::move(fresh));
  }
  binding->AddAction(code);
}

// Unlike EditActionCode, this leaves the code where it is already bound, so one code can sit on
// several channels.
void TActionsList::AddToDMXChannel(uint16_t channel, const QString &code) {
  TActions *binding = GetActionsByChannel(channel);
  if (!binding) {
    actionslist.push_back(std::make_unique<TActions>());
    binding = actionslist.back().get();
    binding->channel = channel;
  }
  binding->AddAction(code);
}

// Keeps the GC01 actions and erases the bindings that held nothing else.
void TActionsList::RemoveActionsExceptChannelCopy() {
  for (auto &b : actionslist)
    b->RemoveActionsExceptChannelCopy();
  std::erase_if(actionslist, [](const auto &b) { return b->actions.empty(); });
}

// ---------------------------------------------------------------------------------------------
// Binding files

const char *BindingFileRoot(TBindingFileKind kind) { return kind == bfkDMX ? "dmxinputaction" : "midiinputaction"; }

// A standard exception while building or writing the document comes back as false with a text in
// error; error is untouched on success. The root element's name records the kind, which
// LoadBindingFile checks.
bool SaveBindingFile(const TActionsList &set, TBindingFileKind kind, const QString &fileName, QString &error) {
  try {
    TXMLDocument doc = GetNewXMLDocument();
    set.exportXML(doc->append_child(BindingFileRoot(kind)));
    WriteKorvaneXMLFile(doc, fileName);
  } catch (const std::exception &e) {
    error = QStringLiteral("The binding file \"%1\" cannot be written: %2").arg(fileName, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool LoadBindingFile(TActionsList &set, TBindingFileKind kind, const QString &fileName, QString &error) {
  try {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLFile(doc, fileName);
    const TXMLNode root = DocumentElement(doc);
    // The root is checked before importXML, so a file of the other kind leaves set as it was.
    if (!root || std::strcmp(root.name(), BindingFileRoot(kind)) != 0) {
      error = QStringLiteral("\"%1\" is not a %2 binding file (its root element is not \"%3\")")
                  .arg(fileName, kind == bfkDMX ? QStringLiteral("DMX input") : QStringLiteral("MIDI"),
                       QLatin1String(BindingFileRoot(kind)));
      return false;
    }
    set.importXML(root);
  } catch (const std::exception &e) {
    error = QStringLiteral("The binding file \"%1\" cannot be read: %2").arg(fileName, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}
