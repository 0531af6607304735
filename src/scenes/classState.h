#pragma once
// Scenes: what the operator stores on one of the 16 buttons of a page (manual levels by fixture
// name and channel role, group and master wizards, pads, an LED-engine configuration, extra
// functions), and the show's scene store, found by page and index.
//
// The store keeps its scenes in insertion order; every lookup is a scan that returns the first
// match, so two scenes of one page and index act through the first. No player owns a scene.
//
// Threads: the store changes (scenes added, removed, replaced, cleared, read) only on the
// user-interface thread, and each change runs through RunPaused (the main window's engine
// pause), so the output tick, which only looks scenes up, never meets a half-changed list or a
// freed scene. OnSceneFreed tells the players of a scene that it is about to go.

#include "model/XMLUtil.h"
#include "model/classDeviceKeyValueList.h"
#include "scenes/SceneParts.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TState {
public:
  explicit TState(const IScenePartsFactory &factory = DefaultScenePartsFactory());
  ~TState();
  TState(const TState &) = delete;
  TState &operator=(const TState &) = delete;

  bool FEmpty = true;
  bool FTriggered = false;
  int32_t FUIColor = 0;  // Windows colour (red in the low byte); 0: no colour
  QString StateName;
  QString Image;         // colour-code image text; empty: no picture
  int32_t pageIndex = 0;
  int32_t stateIndex = 0;
  TDeviceKeyValueList valuesManualDeviceKeyValueList;
  int32_t timerDelay = 0;
  QString SuperFastLedConfig;
  // -1 no LED configuration, 0 the whole engine, 1 the left deck, 2 the right deck, 3 the preset
  // list.
  int32_t SuperfastLEDMode = -1;

  IScenePart &PadsConfig() const { return *FPadsConfig; }
  IScenePart &Wizards() const { return *FWizards; }
  IScenePart &WizardMaster() const { return *FWizardMaster; }
  IScenePart &ExtraFunctions() const { return *FExtraFunctions; }

  void setEmpty(bool b) { FEmpty = b; }
  void SetTriggered(bool b) { FTriggered = b; }
  void SetUIColor(int32_t c) { FUIColor = c; }

  // Reads one scene element. An attribute that does not convert raises EConvertError naming it.
  void Define(TXMLNode node);
  // Appends one "state" element.
  void getXML(TXMLNode node) const;
  // The scene's extra functions follow a scene that moved; the scene itself stays where it is.
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);

private:
  std::unique_ptr<IScenePart> FPadsConfig;
  std::unique_ptr<IScenePart> FWizards;
  std::unique_ptr<IScenePart> FWizardMaster;
  std::unique_ptr<IScenePart> FExtraFunctions;
};

class TStates {
public:
  explicit TStates(const IScenePartsFactory &factory = DefaultScenePartsFactory());
  ~TStates();
  TStates(const TStates &) = delete;
  TStates &operator=(const TStates &) = delete;

  QString Name;
  // Structural changes run through it (unset: directly).
  TRunPaused RunPaused;
  // Called, inside the change, for every scene just before the store frees it.
  std::function<void(const TState *)> OnSceneFreed;
  // What the last Define left out of the scenes' stored parts, one note per value with the scene
  // that held it; emptied by the next Define and by Clear.
  struct TReadNote {
    QString Scene;  // its page, key and name, as the desk writes them
    TLeftOutValue Value;
  };
  QList<TReadNote> ReadNotes;

  const IScenePartsFactory &Factory() const { return FFactory; }
  int Count() const { return static_cast<int>(States.size()); }
  TState *Get(int i) const { return States[static_cast<size_t>(i)].get(); }

  TState *Locate(int32_t page, int32_t index) const;
  // Creates the scene when missing, inside RunPaused: user-interface thread only (a tick that
  // called it would wait on its own pause).
  TState *LocateCreate(int32_t page, int32_t index);
  bool Exist(int32_t page, int32_t index) const;
  bool HasSceneInPage(int32_t page) const;
  void AddState(std::unique_ptr<TState> state);
  void RemoveScene(int32_t page, int32_t index);
  void ReplaceScene(int32_t page, int32_t index, std::unique_ptr<TState> state);
  void Clear();
  bool FindUpperCase(const QString &name, int32_t &page, int32_t &index) const;
  QString GetPageWithScenesList() const;
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  // A fixture renamed: its pad and extra-function references and the manual levels stored under
  // its old name follow it.
  void RenameDevice(const QString &oldName, const QString &newName);
  void RenameGroup(const QString &oldName, const QString &newName);
  void RenamePIXMIXPresetName(const QString &oldName, const QString &newName);
  void ExtraFunctionsReloadAll();

  // The "states" section: every element child becomes a scene, in document order. A scene that
  // does not convert raises EConvertError; the scenes before it stay.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;

private:
  void paused(const std::function<void()> &change);
  void freeAt(size_t i);
  void clearAll();

  const IScenePartsFactory &FFactory;
  std::vector<std::unique_ptr<TState>> States;
};
