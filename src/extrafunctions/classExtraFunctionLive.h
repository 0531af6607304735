#pragma once
// The live kind (TExtraFunctionLive): while its function runs, it sets three program-wide inputs
// of the effect wizards instead of writing levels: the base position of every pan/tilt
// parameter, the eight live colours, and the fixtures of one of the eight live selections. The
// output cycle resets those inputs at the start of every cycle and then lets the running live
// functions set them again (the live pass), before any wizard runs.
//
// Threads: Execute runs on the output cycle during the live pass; everything else on the
// user-interface thread. The settings the tick reads are atomics; the resolved selection is
// published whole (ExtraFunctionResolvedList.h); the position name is an immutable text made on
// the user-interface thread, so the live pass neither allocates nor frees.

#include "platform/AtomicShared.h"
#include "extrafunctions/ExtraFunctionResolvedList.h"
#include "model/XMLUtil.h"
#include "wizards/classLiveDeviceList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TDeviceGroups;
class TDevices;

// The resolved selection: one flag per fixture of the patch it was resolved for.
struct TLiveResolvedSelection {
  std::vector<uint8_t> Devices;
};

class TExtraFunctionLive {
public:
  TExtraFunctionLive(TDevices *devices, TDeviceGroups *groups, TLiveDeviceListController *live);
  TExtraFunctionLive(const TExtraFunctionLive &) = delete;
  TExtraFunctionLive &operator=(const TExtraFunctionLive &) = delete;

  bool FActiveWhilePressed = false;

  void Reset();
  void Assign(const TExtraFunctionLive &from);
  // Keeps the older name of the copy operation working.
  void AssignLive(const TExtraFunctionLive &from) { Assign(from); }
  // The live pass of one output cycle.
  void Execute();
  // Resolves the selection against the patch and publishes it.
  void Reload();

  QString GetSelectedFixturesCommaList() const;
  void SetSelectedFixturesCommaList(const QString &text);
  const QStringList &SelectedDevices() const { return FSelectedDevices; }
  void SetActiveWhilePressed(bool v) { FActiveWhilePressed = v; }
  // Anything but wizard groups, fixtures and device groups selects nothing.
  void SetExecuteFor(int32_t v) { FExecuteFor = v; }
  int32_t ExecuteFor() const { return FExecuteFor; }
  // n 1..8; -1 leaves that live colour alone.
  void SetLiveColor(int n, int32_t code);
  int32_t LiveColor(int n) const;
  void SetLiveColor1(int32_t v) { SetLiveColor(1, v); }
  void SetLiveColor2(int32_t v) { SetLiveColor(2, v); }
  void SetLiveColor3(int32_t v) { SetLiveColor(3, v); }
  void SetLiveColor4(int32_t v) { SetLiveColor(4, v); }
  void SetLiveColor5(int32_t v) { SetLiveColor(5, v); }
  void SetLiveColor6(int32_t v) { SetLiveColor(6, v); }
  void SetLiveColor7(int32_t v) { SetLiveColor(7, v); }
  void SetLiveColor8(int32_t v) { SetLiveColor(8, v); }
  void SetLiveColorActive(bool v) { FLiveColorActive = v; }
  bool LiveColorActive() const { return FLiveColorActive; }
  void SetLiveDeviceListActive(bool v) { FLiveDeviceListActive = v; }
  bool LiveDeviceListActive() const { return FLiveDeviceListActive; }
  // Kept within the eight live selections.
  void SetLiveIndex(int32_t v);
  int32_t LiveIndex() const { return FLiveIndex; }
  void SetLivePositionActive(bool v) { FLivePositionActive = v; }
  bool LivePositionActive() const { return FLivePositionActive; }
  void SetPositionName(const QString &name);
  QString PositionName() const;

  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

  // The resolved selection (user-interface thread; tests).
  const TLiveResolvedSelection *Resolved() const { return FResolved.Current(); }

private:
  TDevices *FDevices;
  TDeviceGroups *FDevicesGroups;
  TLiveDeviceListController *FLiveDeviceListController;
  QStringList FSelectedDevices;
  std::array<std::atomic<int32_t>, 9> FLiveColor;  // 1..8
  std::atomic<bool> FLiveColorActive{false};
  std::atomic<bool> FLivePositionActive{false};
  TAtomicShared<const QString> FPositionName;
  int32_t FExecuteFor = 0;
  std::atomic<int32_t> FLiveIndex{0};
  std::atomic<bool> FLiveDeviceListActive{false};
  TPublished<TLiveResolvedSelection> FResolved;
  std::vector<uint8_t> FExecuteDeviceListLastRun;  // the output cycle's own
};
