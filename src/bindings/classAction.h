#pragma once
// Binding sets: what the program does when a MIDI message or a DMX input channel arrives.
//
// A set (TActionsList) holds input bindings (TActions: one MIDI message or DMX input channel with
// an ordered list of action codes, TAction), target bindings (TActionMIDIDMX: one input bound to a
// scene, a playback scene, a cue button or a free-form control), the MIDI feedback entries of its
// device (TActionFeedback), its relative-encoder table, two feedback colour tables and three
// feedback settings. The program has three sets for its whole run (two MIDI devices and DMX input);
// opening a show refills them in place.
//
// Reading is careful: a set is read into a fresh set and replaces the current one only when the
// whole element was read. Entries whose numbers are missing, not numbers, or outside their range
// (a DMX channel above 8,192, a 16-bit field above 65,535, an unknown target kind) are dropped and
// counted with a message each (LastReadReport), as are repeated targets.
//
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bindings/classMIDIEncoders.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "model/XMLUtil.h"

// The action handler: (action code, value 0..255, destination channel, message kind, sender id).
// The message kind is (status - 128) div 16 for MIDI (0 Note Off, 1 Note On, 3 Control Change,
// ...), 3 for DMX input.
using TExecuteActionEvent = std::function<void(const QString &pCommand, int32_t pValue1, int32_t pValueChannel,
                                               int32_t controlChange, int32_t MIDISenderId)>;

enum TActionMIDIDMXType : uint8_t {
  amdSceneMainMIDI = 0,
  amdUnUsed1 = 1,
  amdExtraFunctionCueMIDI = 2,
  amdScenePlaybackMIDI = 3,
  amdSceneMainDMX = 4,
  amdUnUsed2 = 5,
  amdExtraFunctionCueDMX = 6,
  amdScenePlaybackDMX = 7,
  amdFreeFormMIDI = 8,
  amdFreeFormDMX = 9,
};

// What one read of a set dropped, and why.
struct TBindingReadReport {
  int Dropped = 0;
  QStringList Problems;
  void Drop(const QString &why) {
    ++Dropped;
    Problems.append(why);
  }
};

class TAction {
public:
  QString action;
  uint16_t destinationChannel = 0;
  bool inverse = false;  // kept with the set; changes nothing
  bool useFixedValue = false;
  uint8_t fixedValue = 0;
  bool useMaxValue = false;
  bool noFeedback = false;

  // False (and the report says why) when the element cannot be an action.
  bool Define(TXMLNode node, TBindingReadReport &report);
  void getXML(TXMLNode node) const;
};

class TActions {
public:
  std::vector<std::unique_ptr<TAction>> actions;
  uint16_t channel = 0;  // DMX input channel 1..8,192; 0 for MIDI
  uint16_t MIDIMessage = 0;
  uint16_t data1 = 0;
  uint16_t data2 = 0;
  bool Shift = false;
  bool UseData2 = false;

  bool Define(TXMLNode node, TBindingReadReport &report);
  void getXML(TXMLNode node) const;
  // Fires every action with the value, the destination channel and kind 3 (DMX input).
  void doAction(int32_t value, bool flag, const TExecuteActionEvent &handler, int32_t senderId) const;
  bool HasAction(const TAction &a) const;
  bool HasActionCode(const QString &code) const;
  void RemoveActionCode(const QString &code);
  void RemoveActionsExceptChannelCopy();
  void Clear() { actions.clear(); }
  TAction &AddAction(const QString &code);
};

class TActionMIDIDMX {
public:
  uint16_t Data = 0;  // MIDI status, or the DMX input channel for the DMX kinds
  uint16_t Data1 = 0;
  uint16_t Data2 = 0;
  uint32_t Page = 0;
  uint32_t Index = 0;
  bool Shift = false;
  bool UseData2 = false;
  TActionMIDIDMXType ActionType = amdSceneMainMIDI;

  bool Define(TXMLNode node, TBindingReadReport &report);
  void getXML(TXMLNode node) const;
  bool IsDMXKind() const;
};

class TActionMIDIDMXList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TActionMIDIDMX &Item(int i) const { return *FItems[static_cast<size_t>(i)]; }

  // Appends when no entry has the same page, index, kind and layer; false otherwise (the entry
  // stays with the caller).
  bool AddWithTest(std::unique_ptr<TActionMIDIDMX> &entry);
  void EditAction(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type, uint16_t data, uint16_t data1,
                  uint16_t data2, bool useData2);
  bool GetActionByPageIndex(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type, uint16_t &data,
                            uint16_t &data1) const;
  bool HasAction(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type) const;
  void RemoveAction(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type);
  // Appends the entries of the DMX kinds bound to the channel.
  void GetDMXActions(int32_t channel, std::vector<const TActionMIDIDMX *> &list) const;
  bool HasDMXAction(int32_t channel) const;
  // The entries a MIDI message presses directly, and the cue and free-form entries learned on a
  // Note On that its Note Off (of any channel, same note) releases.
  void GetMIDIActionsWithNoteTest(int status, int data1, int data2, bool shift,
                                  std::vector<const TActionMIDIDMX *> &list) const;
  void Define(TXMLNode node, TBindingReadReport &report);
  void getXML(TXMLNode node) const;
  void Clear() { FItems.clear(); }
  // Removes and frees entry i.
  void Delete(int i) { FItems.erase(FItems.begin() + i); }

private:
  const TActionMIDIDMX *find(uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType type) const;
  std::vector<std::unique_ptr<TActionMIDIDMX>> FItems;
};

class TActionFeedback {
public:
  QString ActionCode;
  uint16_t Data = 0;
  uint16_t Data1 = 0;
  uint16_t Data2Off = 0;
  uint16_t Data2On = 0;
  bool Shift = false;
  uint32_t ColorTable = 0;  // 0: the on/off values; 1: the device's colour table; others: colour modes

  bool Define(TXMLNode node, TBindingReadReport &report);
  void getXML(TXMLNode node) const;
};

class TActionFeedbackList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TActionFeedback &Item(int i) const { return *FItems[static_cast<size_t>(i)]; }
  TActionFeedback *FindByActionCode(const QString &code, bool shift) const;
  void SetByActionCode(const QString &code, uint16_t data, uint16_t data1, uint16_t data2Off, uint16_t data2On,
                       bool shift, uint32_t colorTable);
  void RemoveByActionCode(const QString &code, bool shift);
  void Define(TXMLNode node, TBindingReadReport &report);
  void getXML(TXMLNode node) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TActionFeedback>> FItems;
};

class TActionsList {
public:
  TActionsList();
  ~TActionsList();
  TActionsList(const TActionsList &) = delete;
  TActionsList &operator=(const TActionsList &) = delete;

  QString name;
  std::vector<std::unique_ptr<TActions>> actionslist;

  TActionMIDIDMXList &ActionMIDIDMXList() { return FActionMIDIDMXList; }
  const TActionMIDIDMXList &ActionMIDIDMXList() const { return FActionMIDIDMXList; }
  TActionFeedbackList &ActionFeedbackList() { return FActionFeedbackList; }
  const TActionFeedbackList &ActionFeedbackList() const { return FActionFeedbackList; }
  TMIDIEncoders &MIDIEncoders() { return FMIDIEncoders; }
  TMIDIFeedbackColorTable &MIDIFeedbackColorTable1() { return FMIDIFeedbackColorTable1; }
  TMIDIFeedbackColorTable &MIDIFeedbackColorTable2() { return FMIDIFeedbackColorTable2; }

  const TExecuteActionEvent &OnExecuteAction() const { return FOnExecuteAction; }
  void SetOnExecuteAction(TExecuteActionEvent handler) { FOnExecuteAction = std::move(handler); }
  bool ShiftActive() const { return FShiftActive; }
  void SetShiftActive(bool flag) { FShiftActive = flag; }
  // The set whose shift flag the shift codes switch (the first MIDI set); null: this set.
  void SetShiftSet(TActionsList *set) { FShiftSet = set; }
  int32_t MIDISenderId() const { return FMIDISenderId; }

  int32_t MIDIFeedbackRefreshAfterCommand() const { return FMIDIFeedbackRefreshAfterCommand; }
  int32_t MIDIEditEncoderCount() const { return FMIDIEditEncoderCount; }
  int32_t MIDIFeedbackInactiveColorPercent() const { return FMIDIFeedbackInactiveColorPercent; }
  void SetMIDIFeedbackRefreshAfterCommand(int32_t v);
  void SetMIDIEditEncoderCount(int32_t v);
  void SetMIDIFeedbackInactiveColorPercent(int32_t v);

  // Empties bindings, targets, feedback entries and encoders and clears the colour tables; the
  // name, the handler, the shift flag and the three settings stay.
  void Clear();
  void ClearActionsList() { actionslist.clear(); }

  // Reads the set's element (with its "name" in show files). The set changes only when the
  // element could be read; what was dropped is in LastReadReport. Throws nothing but what the
  // memory allocator throws.
  void Define(TXMLNode node, bool loadWithName);
  void getXML(TXMLNode node, bool exportWithName) const;
  // The binding-file form, without the name.
  void exportXML(TXMLNode node) const { getXML(node, false); }
  void importXML(TXMLNode node) { Define(node, false); }
  const TBindingReadReport &LastReadReport() const { return FLastReadReport; }

  // One MIDI message through the input bindings (with this set's shift flag), then, for a Note
  // Off, the release pass over what its Note On carries. Clears canSendFeedback when a handled
  // action asks so. Failures are swallowed.
  void ProcessMIDI(int status, int data1, int data2, int controlChange, bool &canSendFeedback);
  // DMX input: the actions of the first binding of the channel, with kind 3.
  void doAction(uint16_t channel, int32_t value, bool cameFromUDP);
  TActions *GetActionsByChannel(uint16_t channel) const;
  TActions *GetMIDIActions(int status, int data1, int data2, bool shift) const;
  TActions *GetMIDIActionsNoteOn(int status, int data1, int data2, bool shift) const;
  bool HasActionCode(const QString &code, bool shift) const;
  void RemoveActionCode(const QString &code, bool shift);
  TActions *GetActionByActionCode(const QString &code, bool shift) const;
  void EditActionCode(const QString &code, int status, int data1, int data2, uint16_t channel, bool shift,
                      bool useData2);
  void AddToDMXChannel(uint16_t channel, const QString &code);
  void RemoveActionsExceptChannelCopy();
  void ProcessEncoders(int status, int data1, int &data2, bool shift) { FMIDIEncoders.ProcessEncoders(status, data1, data2, shift); }

private:
  void readInto(TXMLNode node, bool loadWithName, TBindingReadReport &report);
  void swapContent(TActionsList &other);
  void fire(const QString &code, int32_t value, int32_t channel, int32_t controlChange) const;

  TActionMIDIDMXList FActionMIDIDMXList;
  TActionFeedbackList FActionFeedbackList;
  TMIDIEncoders FMIDIEncoders;
  TMIDIFeedbackColorTable FMIDIFeedbackColorTable1, FMIDIFeedbackColorTable2;
  TExecuteActionEvent FOnExecuteAction;
  bool FShiftActive = false;
  TActionsList *FShiftSet = nullptr;
  int32_t FMIDISenderId = 0;
  int32_t FMIDIFeedbackRefreshAfterCommand = 10;
  int32_t FMIDIEditEncoderCount = 3;
  int32_t FMIDIFeedbackInactiveColorPercent = 20;
  TBindingReadReport FLastReadReport;
};

// Binding files: a document whose root element ("midiinputaction" or "dmxinputaction") holds one
// set without its name. Loading replaces the set only when the file is a binding file of that
// kind; otherwise `error` says why and the set stays as it was.
enum TBindingFileKind { bfkMIDI, bfkDMX };
const char *BindingFileRoot(TBindingFileKind kind);
bool SaveBindingFile(const TActionsList &set, TBindingFileKind kind, const QString &fileName, QString &error);
bool LoadBindingFile(TActionsList &set, TBindingFileKind kind, const QString &fileName, QString &error);
