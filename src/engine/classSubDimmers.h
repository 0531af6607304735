#pragma once
// The show's ten sub-dimmers: named percentage faders, each scaling the dimmable channels of a
// chosen set of fixtures or wizard groups after all sources have been merged; and the registry
// that keeps every control standing for one fader role (master, sub-dimmer, ...) at one level.
//
// Threads: Execute runs on the output tick; everything else on the user-interface thread. The
// channel mask is rewritten in place entry by entry (never through a cleared mask), so a tick
// that runs during a refresh sees each channel either governed or not.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/classSubDimmer.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"

class IEngineDevices;
class TProcessOutput;

inline constexpr int SUB_DIMMERS_COUNT = 10;

// The fader roles.
enum TSubDimmersTypes : int32_t {
  ssMasterDimmer = 0,
  ssMasterStrobe = 1,
  ssMasterColor = 2,
  ss1 = 3,
  ss2,
  ss3,
  ss4,
  ss5,
  ss6,
  ss7,
  ss8,
  ss9,
  ss10 = 12,
  ssWizardPanTiltSpeedOverride = 13,
  ssWizardPanTiltZoomOverride = 14,
  ssBPM = 15,
  ssInput = 16,
  ssPIXMIXSpeedDeck1 = 17,
  ssPIXMIXSpeedDeck2 = 18,
  ssPIXMIXMasterCrossfader = 19,
  ssPIXMIXMasterDimmer = 20,
  ssPIXMIXMasterStrobe = 21,
  ssPIXMIXR = 22,
  ssPIXMIXG = 23,
  ssPIXMIXB = 24,
  ssSceneListMasterDimmer = 25,
  ssSceneListCrossfader1 = 26,
};

class TSubDimmer {
public:
  explicit TSubDimmer(IEngineDevices *devices);

  void SetDevices(IEngineDevices *devices) { FDevices = devices; }
  // Stores the level, 100 at most.
  void SetLevel(uint8_t level);
  uint8_t Level() const { return FLevel.load(std::memory_order_relaxed); }
  void SetSubDimmerName(const QString &name) { FSubDimmerName = name; }
  const QString &SubDimmerName() const { return FSubDimmerName; }
  void ResetForNewShow();

  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;

  // Recomputes which channels this sub-dimmer governs from its fixtures or groups.
  void RefreshChannelArray();

  // Scales the governed channels of a buffer (channels 1..count) by the level.
  void Execute(TDMXArray &channels, int32_t count) const;

  bool Active() const { return FActive.load(std::memory_order_acquire); }
  bool ForFixtures() const { return FForFixtures; }
  void SetForFixtures(bool v) { FForFixtures = v; }
  QStringList &FixtureList() { return FFixtureList; }
  QStringList &GroupList() { return FGroupList; }
  const TDMXArray &ChannelMask() const { return *FChannels; }

private:
  IEngineDevices *FDevices;
  std::atomic<bool> FActive{false};
  std::atomic<uint8_t> FLevel{0};
  bool FForFixtures = false;
  QStringList FFixtureList;
  QStringList FGroupList;
  QString FSubDimmerName;
  std::unique_ptr<TDMXArray> FChannels;  // 1 = governed (the "Channels" mask)
  // Per block of eight channels (block k: 8k+1 .. 8k+8): bit i set when the mask governs channel
  // 8k+1+i. The cycle reads these 3 KB instead of the 96 KB mask, steps over the blocks a
  // sub-dimmer leaves alone and visits only the governed channels of the others; a block's byte
  // goes from its old to its new value in one store, so a tick in between sees either.
  static constexpr size_t kBlockCount = (CHANNEL_COUNT_CONST + 7) / 8;
  std::unique_ptr<std::array<uint8_t, kBlockCount>> FBlocks;
};

class TSubDimmers {
public:
  explicit TSubDimmers(IEngineDevices *devices);

  void SetDevices(IEngineDevices *devices);

  // Applies every active sub-dimmer, in list order, to channels 1..ChannelCount of the buffer.
  void Execute(TProcessOutput &buffer) const;
  void Execute(TDMXArray &channels) const;

  int32_t GetDimmer(int id) const;
  QString GetName(int id) const;
  void SetDimmer(int id, int32_t level);

  void RefreshChannelArray();
  void ResetForNewShow();

  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;

  int Count() const { return SUB_DIMMERS_COUNT; }
  TSubDimmer &operator[](int id) { return *FItems[static_cast<size_t>(id)]; }
  const TSubDimmer &operator[](int id) const { return *FItems[static_cast<size_t>(id)]; }

private:
  std::array<std::unique_ptr<TSubDimmer>, SUB_DIMMERS_COUNT> FItems;
};

// One control registered for a fader role.
struct TDimmersUI {
  bool HasOriginalValue = false;  // this control owns the role's value
  TSubDimmersTypes SubDimmersType = ssMasterDimmer;
  ISubDimmer *SubDimmer = nullptr;  // not owned
};

// The registry of fader controls (user-interface thread only): every control of one role
// follows the one that moves.
class TDimmersUIController {
public:
  // Registers a control once (an earlier registration of it is replaced). A control that does
  // not own its role's value adopts the owner's level.
  void AddControl(ISubDimmer *control, TSubDimmersTypes role, bool hasOriginalValue);
  // Removes the control's latest registration.
  void RemoveControl(ISubDimmer *control);
  // A control's change handler calls this: while the control is enabled, every other control
  // of its role moves to its level. Calls made while the others move are ignored, so controls
  // whose ranges round differently cannot bounce a level back and forth.
  void UpdateControl(ISubDimmer *control);
  bool GetOriginalPosition(ISubDimmer *control, int &position) const;
  bool GetOriginalPosition(TSubDimmersTypes role, int &position) const;

  // The last tempo of the tap tempo (for ssBPM); without a source there is none.
  void SetLastBPMSource(std::function<double()> source) { FLastBPM = std::move(source); }

  int Count() const { return static_cast<int>(FItems.size()); }
  const TDimmersUI &operator[](int i) const { return *FItems[static_cast<size_t>(i)]; }

private:
  bool BPMPosition(int &position) const;
  std::vector<std::unique_ptr<TDimmersUI>> FItems;
  std::function<double()> FLastBPM;
  bool FUpdating = false;
};
