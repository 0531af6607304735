#pragma once
// One pad: a 16-bit position that plays stored point sets (gliding or jumping from point to
// point) or a one-axis wave (sine, ramps, step), written each step into an output buffer as
// pan/tilt, a colour picked from a picture, raw channel values, colour/gobo wheel values or a 3D
// aim point. A buffer of the last 500 positions lets each further target follow the same path
// some steps later.
//
// Threads: Execute runs on the output cycle. Everything else runs on the user-interface thread;
// the pad list (TPads) runs every operation that writes outputs or changes structure (point
// sets, target lists) inside an engine pause, so a pad never meets a half-done change. Execute
// allocates nothing: the step buffer is a fixed array and the targets are walked in place.

#include "model/XMLUtil.h"
#include "model/classIntList.h"
#include "pads/classPadPoint.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class TDevice;
class TDevices;
class TProcessOutput;
class TRandomGenerator;

enum TPadKind : int32_t {
  pkPanTilt = 0,
  pkLEDColor1,
  pkLEDColor2,
  pkPSine,
  pkPRamp1,
  pkPRamp2,
  pkPStep,
  pkXY,
  pkXYColorIGoboI,
  pkPanTiltPosition,
  PAD_KIND_COUNT
};

struct PadPointRecord {
  uint16_t x = 0;
  uint16_t y = 0;
};

// Highest index of the step buffer (500 entries).
inline constexpr int MAX_PAD_BUFFER = 499;

// Aiming moving heads at a point of the 3D stage's pad area.
class IMoveheadGotoPositionXYZList {
public:
  virtual ~IMoveheadGotoPositionXYZList() = default;
  virtual void SetPadPosition(const TDevice &device, TProcessOutput &output, uint16_t x, uint16_t y,
                              float heightMetres) = 0;
};

// What a pad writes into and reads from; none of it is owned.
struct TPadRefs {
  TProcessOutput *ProcessOutput = nullptr;
  TDevices *Devices = nullptr;
  IMoveheadGotoPositionXYZList *MoveheadGotoPositionXYZList = nullptr;
  const QImage *Image1 = nullptr;
  const QImage *Image2 = nullptr;
  // The generator of random jumps; null: the program's.
  TRandomGenerator *Random = nullptr;
};

class TPad {
public:
  explicit TPad(const TPadRefs &refs);
  ~TPad();
  TPad(const TPad &) = delete;
  TPad &operator=(const TPad &) = delete;

  // ---- Running
  void Execute(bool forceChange, bool onlyForBuffer, bool AudioLevelOn);
  void UpdateDMX();
  void Bufferize();
  void ResetArray();
  void GotoZero();
  void Reset();
  void ResetForPlayback();
  void StartUpdate() { FUpdating = true; }
  void EndUpdate() { FUpdating = false; }
  // Pushes a position into the step buffer (entry 0 the newest).
  void AddPoint(uint16_t px, uint16_t py);

  // ---- Settings
  void SetEnabled(bool b);
  void SetInterval(int32_t n);
  void SetPrecision(int32_t n);
  void SetTrajectory(bool b);
  void SetRandom(bool b);
  void SetBuffer(int32_t n);
  void SetLens(int32_t n);
  void SetPadKind(int32_t k) { FPadKind = k; }
  void SetLoop(bool b) { FLoop = b; }
  void SetTimeFactor(int32_t n) { FTimeFactor = n; }
  void SetAmplitude(uint8_t v) { FAmplitude = v; }
  void SetBasePoint(uint8_t v) { FBasePoint = v; }
  void SetOnlyEffects(bool b) { FOnlyEffects = b; }
  void SetUseWhiteChannel(bool b) { FUseWhiteChannel = b; }
  void SetUseAmbarChannel(bool b) { FUseAmbarChannel = b; }
  void SetUseUVChannel(bool b) { FUseUVChannel = b; }
  void SetImage1(const QImage *p) { FImage1 = p; }
  void SetImage2(const QImage *p) { FImage2 = p; }
  void SetHeight(int32_t n);
  void SetSelectedDevicesList(const QStringList &list);

  bool GetEnabled() const { return FEnabled; }
  int32_t GetInterval() const { return FInterval; }
  int32_t GetPrecision() const { return FPrecision; }
  bool GetTrajectory() const { return FTrajectory; }
  bool GetRandom() const { return FRandom; }
  int32_t GetBuffer() const { return FBuffer; }
  int32_t GetLens() const { return FLens; }
  int32_t GetPadKind() const { return FPadKind; }
  bool GetLoop() const { return FLoop; }
  int32_t GetTimeFactor() const { return FTimeFactor; }
  uint8_t GetAmplitude() const { return FAmplitude; }
  uint8_t GetBasePoint() const { return FBasePoint; }
  bool GetOnlyEffects() const { return FOnlyEffects; }
  bool GetUseWhiteChannel() const { return FUseWhiteChannel; }
  bool GetUseAmbarChannel() const { return FUseAmbarChannel; }
  bool GetUseUVChannel() const { return FUseUVChannel; }
  int32_t GetHeight() const { return FHeigth; }
  const QStringList &SelectedDevicesList() const { return FSelectedDevicesList; }
  bool Updating() const { return FUpdating; }

  // ---- Point sets
  int Count() const { return static_cast<int>(FSets.size()); }
  TPadPoints *Set(int i) { return FSets[static_cast<size_t>(i)].get(); }
  void Add();
  void Delete();
  void ClearPoints();
  void Next();
  void Prior();
  void changePoints(int i);
  void SetActivePoints(TPadPoints *set);
  void SetActivePointsIndex(int n);
  TPadPoints *GetActivePoints();
  int GetActivePointsIndex();
  void AddCurrentPoint();
  void GotoPoint(int i);
  // Empties target, then gives it a copy of every point set in order (the last copy active).
  void Duplicate(TPad *target) const;
  void Clear();

  // ---- Point files
  // Writes the active set; a name without extension gets ".points". Write failures raise
  // EXMLError to the caller.
  void SavePoints(const QString &fileName, bool autoload);
  // Appends the file's point set as a new, active set. The whole file is read first: a file
  // that cannot be read or interpreted is reported (lErrInvalidFile) and leaves the pad as it
  // was; a file that is not a point file changes nothing, silently. True when a set was added.
  bool LoadPoints(const QString &fileName);
  // Loads every ".points" file of folder + "points" whose "autoload" is true.
  void AutoLoad(const QString &folder);
  void LoadDefaults();

  // ---- Position nudges
  void AddPan();
  void DecPan();
  void AddFinePan();
  void DecFinePan();
  void AddTilt();
  void DecTilt();
  void AddFineTilt();
  void DecFineTilt();
  void SetPan(int i);
  void SetTilt(int i);
  void SetFinePan(int i);
  void SetFineTilt(int i);

  // ---- Persistence: "pad" holds the point sets only. A value that does not convert raises
  // EConvertError and leaves the point sets as they were.
  void getXML(TXMLNode parent) const;
  void Define(TXMLNode node);

  void RemoveDeviceFromAnyPad(const QString &name);

  // ---- Play state (plain values: the user-interface thread may set the position between ticks)
  uint16_t x = 32767;
  uint16_t y = 32767;
  int32_t Sequence = -1;
  bool CanChange = false;
  int32_t IntervalCount = 0;
  uint16_t EffectCount = 0;
  bool FAudio = false;
  bool FAudio2x = false;
  bool FLastAudioLevelOn = false;
  bool RedrawView = false;
  TPadPoint *LastPoint = nullptr;
  std::array<PadPointRecord, MAX_PAD_BUFFER + 1> PadBuffer{};
  TIntList SelectedChannelsX;
  TIntList SelectedChannelsY;
  TIntList SelectedChannels;

private:
  bool isPointKind() const;
  bool isOneAxisKind() const;
  int32_t clampedPrecision() const;
  int32_t effectiveInterval() const;
  int32_t lensOffset(int count, int i) const;
  void rebuild();
  void goNextPoint(bool onlyForBuffer);
  void stepOneAxis(bool onlyForBuffer);
  void writeOrPush(bool onlyForBuffer);
  void writeOutputs();
  void writeChannels(const TIntList &list, int &d, bool useX);
  void writeColor(const TDevice &device, const QImage *image, const PadPointRecord &at) const;
  void afterNudge(bool moved);
  TPadPoints *addSet();
  // Back to the start, then a copy of read as the new, active set.
  void appendSet(const TPadPoints &read);

  TPadRefs FRefs;
  std::vector<std::unique_ptr<TPadPoints>> FSets;
  TPadPoints *FActivePoints = nullptr;
  const QImage *FImage1 = nullptr;
  const QImage *FImage2 = nullptr;
  QStringList FSelectedDevicesList;
  int32_t FPrecision = 0;
  bool FTrajectory = true;
  bool FRandom = false;
  bool FEnabled = false;
  int32_t FInterval = 10;
  uint8_t FBasePoint = 127;
  uint8_t FAmplitude = 128;
  int32_t FPadKind = pkPanTilt;
  int32_t FBuffer = 0;
  bool FLoop = true;
  int32_t FTimeFactor = 0;
  bool FOnlyEffects = false;
  bool FUpdating = false;
  bool FUseWhiteChannel = true;
  bool FUseAmbarChannel = true;
  int32_t FLens = 0;
  bool FUseUVChannel = true;
  int32_t FHeigth = 10;
};
