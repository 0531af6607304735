#pragma once
// The part objects of an extra function: one per kind, each reading and writing its own child of
// the function's "extraFunction" node: manual values, action, main-window button, change scene,
// masters/subs and timeline here. The kinds that other subsystems complete (wizards, fog, LED
// generator, live, apply parameters, scripts) keep their child exactly as read and write it back,
// and hold the few settings the owning function itself needs (press behaviour).

#include "extrafunctions/classExtraFunctionTypes.h"
#include "model/XMLUtil.h"
#include "model/classControls.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TProcessOutput;

// Fixed levels for a list of absolute output channels.
class TExtraFunctionManualValues {
public:
  TMacro FChannelValues;  // Channel 1..24,576, Value 0..255

  // Writes every item into the function's buffer, in item order; finished := false.
  void Execute(TProcessOutput &buffer, bool &finished) const;
  void Reset() { FChannelValues.Clear(); }
  void Assign(const TExtraFunctionManualValues &from) { FChannelValues.Assign(from.FChannelValues); }
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
  // The problem that would stop Define, empty when the node reads cleanly.
  static QString Check(TXMLNode function);
};

// One action code with its value, handed to the controller on the first cycle of a run.
class TExtraFunctionAction {
public:
  uint8_t FValue = 255;
  QString FAction = QStringLiteral("DB03");

  void Execute(bool executing, QString &actionText, uint8_t &actionValue) const {
    if (!executing) {
      actionText = FAction;
      actionValue = FValue;
    }
  }
  void SetAction(const QString &text) { FAction = text; }
  void SetValue(uint8_t value) { FValue = value; }
  void Reset() {
    FAction = QStringLiteral("DB03");
    FValue = 255;
  }
  void Assign(const TExtraFunctionAction &from) {
    FAction = from.FAction;
    FValue = from.FValue;
  }
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
};

// One of the main window's blackout, freeze, scheduler and timecode buttons.
class TExtraFunctionMainWindowButton {
public:
  bool FActiveWhilePressed = false;
  bool FBlackout = false;
  bool FLastBlackout = false;
  bool FFreeze = false;
  TExtraFunctionMainWindowButtonType FMainWindowButtonType = efmbtBlackout;

  void Execute() {}
  void SetBlackout(bool v) { FBlackout = v; }
  void SetLastBlackout(bool v) { FLastBlackout = v; }
  void SetActiveWhilePressed(bool v) { FActiveWhilePressed = v; }
  void SetMainWindowButtonType(TExtraFunctionMainWindowButtonType t) { FMainWindowButtonType = t; }
  // Blackout, not active-while-pressed; the blackout state itself is left alone.
  void Reset() {
    FMainWindowButtonType = efmbtBlackout;
    FActiveWhilePressed = false;
  }
  void Assign(const TExtraFunctionMainWindowButton &from) { *this = from; }
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
};

// A kind completed by another subsystem: its child node (and an older name it was read under)
// is held as read and written back unchanged.
class TExtraFunctionKeptPart {
public:
  explicit TExtraFunctionKeptPart(std::initializer_list<const char *> childNames) : FNames(childNames) {}
  virtual ~TExtraFunctionKeptPart() = default;
  TExtraFunctionKeptPart(const TExtraFunctionKeptPart &) = delete;
  TExtraFunctionKeptPart &operator=(const TExtraFunctionKeptPart &) = delete;

  // The run starts or ends (the kinds' own work joins with their subsystems).
  virtual void TurnOff() { FTerminated = true; }
  void Started() { FTerminated = false; }
  bool Terminated() const { return FTerminated; }

  virtual void Reset() {
    FKept.reset();
    FTerminated = false;
  }
  void Assign(const TExtraFunctionKeptPart &from);
  // Takes the function node's children of this kind, when it has one; without it nothing changes.
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
  bool HasKept() const { return FKept != nullptr; }

protected:
  // The settings the owning function reads, taken from the kept child.
  virtual void ReadSettings(TXMLNode) {}
  const std::vector<const char *> &Names() const { return FNames; }

private:
  std::vector<const char *> FNames;
  std::unique_ptr<pugi::xml_document> FKept;  // holds the kept children in their order
  bool FTerminated = false;
};

// Makes the main window switch to a scene, as if the operator had clicked it.
class TExtraFunctionEditDMXChangeScene {
public:
  int32_t FPage = 0;
  int32_t FScene = 0;

  // Posts the scene change on the first cycle of a run (the output cycle never waits for it).
  void Execute(bool executing) const;
  void SetPage(int32_t n) { FPage = n; }
  void SetScene(int32_t n) { FScene = n; }
  void Reset() {
    FPage = 0;
    FScene = 0;
  }
  void Assign(const TExtraFunctionEditDMXChangeScene &from) {
    FPage = from.FPage;
    FScene = from.FScene;
  }
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
};

// Names one master or sub fader role for the free-form fader that shows the function.
class TExtraFunctionMastersSubs {
public:
  using TChangeEvent = std::function<void(TExtraFunctionMastersSubs *sender)>;
  explicit TExtraFunctionMastersSubs(TChangeEvent onChange = {}) : FOnChangeMastersSubs(std::move(onChange)) {}

  int32_t FMastersSubs = 0;  // the role's ordinal (TSubDimmersTypes)

  // Stores the role and tells the owner, so that the fader showing it follows.
  void SetMastersSubs(int32_t role) {
    FMastersSubs = role;
    if (FOnChangeMastersSubs)
      FOnChangeMastersSubs(this);
  }
  void Reset() { FMastersSubs = 0; }
  void Assign(const TExtraFunctionMastersSubs &from) { FMastersSubs = from.FMastersSubs; }
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

private:
  TChangeEvent FOnChangeMastersSubs;
};

// Stops the running timeline or starts a timeline or a timeline list by name, through the
// controller's action event.
class TExtraFunctionTimeline {
public:
  int32_t FFunctionId = 0;  // 0 stop, 1 start a timeline, 2 start a timeline list
  QString FTimelineName;
  QString FTimelineListName;

  // On the first cycle of a run: the action text, empty when there is nothing to start.
  void Execute(bool executing, QString &actionText) const;
  void SetFunctionId(int32_t n) { FFunctionId = n; }
  void SetTimelineName(const QString &v) { FTimelineName = v; }
  void SetTimelineListName(const QString &v) { FTimelineListName = v; }
  void Reset() {
    FFunctionId = 0;
    FTimelineName.clear();
    FTimelineListName.clear();
  }
  void Assign(const TExtraFunctionTimeline &from) {
    FFunctionId = from.FFunctionId;
    FTimelineName = from.FTimelineName;
    FTimelineListName = from.FTimelineListName;
  }
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
};

// The XML child name of each kind (null for Off).
const char *ExtraFunctionChildName(TExtraFunctionType kind);
