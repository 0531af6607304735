#pragma once
// What the USB-drive exports keep in the show between exports: the scene programs of the scene
// export (TPrepareUSBDisk) and the choices of the timeline export (TPrepareUSBDiskTimeline), with
// their show-file sections "prepareusbdisk" and "prepareusbdisktimeline". Both objects are made
// once by the main window and live for the whole run; opening, saving and a new show read,
// write and clear them in place. User-interface thread only.

#include "engine/ShowFile.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One scene of a program: played for StopTime output cycles (one exported frame per cycle).
struct TPrepareUSBDiskScene {
  int32_t StopTime = 0;
  int32_t PageIndex = 0;
  int32_t SceneIndex = 0;
};

// One program: scenes in play order; one program is one file on the drive.
class TPrepareUSBDiskProgram {
public:
  TPrepareUSBDiskScene *AddScene(int32_t pageIndex, int32_t sceneIndex, int32_t stopTime);
  void Clear() { FScenes.clear(); }
  int Count() const { return static_cast<int>(FScenes.size()); }
  TPrepareUSBDiskScene *Items(int index) const { return FScenes[static_cast<size_t>(index)].get(); }
  void Delete(int index) { FScenes.erase(FScenes.begin() + index); }
  int64_t TotalTime() const;

private:
  std::vector<std::unique_ptr<TPrepareUSBDiskScene>> FScenes;
};

inline constexpr int PREPARE_USB_UNIVERSE_COUNT = 16;

class TPrepareUSBDisk {
public:
  TPrepareUSBDisk() = default;
  ~TPrepareUSBDisk() { Clear(); }
  TPrepareUSBDisk(const TPrepareUSBDisk &) = delete;
  TPrepareUSBDisk &operator=(const TPrepareUSBDisk &) = delete;

  // Frees every program; Universes and InterfaceId keep their values.
  void Clear();
  TPrepareUSBDiskProgram *Add();
  int Count() const { return static_cast<int>(FPrograms.size()); }
  TPrepareUSBDiskProgram *Items(int index) const { return FPrograms[static_cast<size_t>(index)].get(); }
  void Delete(int index) { FPrograms.erase(FPrograms.begin() + index); }
  void Move(int from, int to);

  // The sum of every scene's StopTime, in output cycles (64 bits: many long scenes add up).
  int64_t GetTotalTime() const;
  // A scene moved to another page or button: the stored programs follow it.
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);

  // "prepareusbdisk": Define clears first and keeps what the element does not carry.
  void Define(TXMLNode node);
  void getXML(TXMLNode root) const;

  std::array<int32_t, PREPARE_USB_UNIVERSE_COUNT> Universes{};
  int32_t InterfaceId = 0;

private:
  std::vector<std::unique_ptr<TPrepareUSBDiskProgram>> FPrograms;
};

// The target of the timeline export.
enum TPrepareTimelineType : int32_t { ptRaspberryPlayer = 0, ptQ7z = 1 };

class TPrepareUSBDiskTimeline {
public:
  TPrepareUSBDiskTimeline() { Clear(); }
  // The stopped scene (page and button) survives a clear.
  void Clear();
  void Define(TXMLNode node);
  void getXML(TXMLNode root) const;

  QString TimelineName;
  int32_t Loop = 0;
  int32_t StoppedScenePage = 0;
  int32_t StoppedSceneIndex = 0;
  int32_t Q7zUniverse0 = 0;
  int32_t Q7zUniverse1 = 1;
  int32_t Q7zUniverse2 = 2;
  int32_t Q7zUniverse3 = 3;
  int32_t StoppedSceneLoop = 1;
};

// The highest extended universe an export may read (the extended buffer holds 512).
inline constexpr int PREPARE_USB_MAX_UNIVERSE = CHANNEL_COUNT_EXT_CONST / 512 - 1;

// One universe of the final output buffer as the players take it: the extended channels
// u x 512 + 1 .. u x 512 + 512, unset (negative) as 0, else the low 8 bits. A universe outside
// the buffer reads as 512 zeros.
void ReadUniverseBlock(const TDMXArrayExt &output, int32_t universe, uint8_t *block);

// The section owners the show file calls.
class TPrepareUSBDiskShowSection final : public TShowSectionOwner {
public:
  explicit TPrepareUSBDiskShowSection(TPrepareUSBDisk &target) : FTarget(target) {}
  void ReadSection(TXMLNode node) override { FTarget.Define(node); }
  void WriteSection(TXMLNode root) override { FTarget.getXML(root); }
  void NewShow() override { FTarget.Clear(); }

private:
  TPrepareUSBDisk &FTarget;
};

class TPrepareUSBDiskTimelineShowSection final : public TShowSectionOwner {
public:
  explicit TPrepareUSBDiskTimelineShowSection(TPrepareUSBDiskTimeline &target) : FTarget(target) {}
  void ReadSection(TXMLNode node) override { FTarget.Define(node); }
  void WriteSection(TXMLNode root) override { FTarget.getXML(root); }
  void NewShow() override { FTarget.Clear(); }

private:
  TPrepareUSBDiskTimeline &FTarget;
};
