#pragma once
// A pads configuration: the settings of every pad of a pad list (not the point sets, not the
// play state), one entry per pad, as a scene stores it in its "padsConfig" element.
// User-interface thread only; applying one to the show's list runs inside the list's guard.

#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TPad;
class TPads;

class TPadConfig {
public:
  bool FTrajectory = false;
  bool FEnabled = false;
  int32_t FInterval = 0;
  int32_t FPadKind = 0;
  int32_t FActivePointsIndex = 0;
  int32_t FPrecision = 0;
  int32_t FBuffer = 0;
  QString FSelectedDevices;
  uint8_t FBasePoint = 0;
  uint8_t FAmplitude = 0;
  QString FSelectedChannelsX;
  QString FSelectedChannelsY;
  QString FSelectedChannels;
  bool FLoop = false;
  bool FAudio = false;
  bool FAudio2x = false;
  bool FRandom = false;
  bool FUseWhiteChannel = false;
  bool FUseAmbarChannel = false;
  bool FUseUVChannel = false;
  int32_t FHeight = 0;
  int32_t FLens = 0;

  void SetTrajectory(bool b) { FTrajectory = b; }
  void SetEnabled(bool b) { FEnabled = b; }
  void SetInterval(int32_t n) { FInterval = n; }
  void SetPadKind(int32_t n) { FPadKind = n; }
  void SetActivePointsIndex(int32_t n) { FActivePointsIndex = n; }
  void SetPrecision(int32_t n) { FPrecision = n; }
  void SetBuffer(int32_t n) { FBuffer = n; }
  void SetSelectedDevices(const QString &s) { FSelectedDevices = s; }
  void SetBasePoint(uint8_t v) { FBasePoint = v; }
  void SetAmplitude(uint8_t v) { FAmplitude = v; }
  void SetSelectedChannelsX(const QString &s) { FSelectedChannelsX = s; }
  void SetSelectedChannelsY(const QString &s) { FSelectedChannelsY = s; }
  void SetSelectedChannels(const QString &s) { FSelectedChannels = s; }
  void SetLoop(bool b) { FLoop = b; }
  void SetRandom(bool b) { FRandom = b; }
  void SetUseWhiteChannel(bool b) { FUseWhiteChannel = b; }
  void SetUseAmbarChannel(bool b) { FUseAmbarChannel = b; }
  void SetUseUVChannel(bool b) { FUseUVChannel = b; }
  void SetHeight(int32_t n) { FHeight = n; }
  void SetLens(int32_t n) { FLens = n; }

  void GetPad(TPad &pad);
  // Applies the settings; a piece of a channel text that is not an integer is skipped.
  void SetPad(TPad &pad) const;
  void Reset();
  // Reset, then the attributes of a "padConfig" element; one that does not convert raises
  // EConvertError. A piece of a channel list that is not an integer is left out of the list and
  // said in problems (when given); the other pieces keep their text.
  void Define(TXMLNode node);
  void Define(TXMLNode node, QList<TBadValue> *problems);
  void getXML(TXMLNode parent) const;
  void RenameDevice(const QString &oldName, const QString &newName);
};

class TPadsConfig {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TPadConfig &operator[](int i) { return *FItems[static_cast<size_t>(i)]; }
  const TPadConfig &operator[](int i) const { return *FItems[static_cast<size_t>(i)]; }

  void GetConfig(TPads &pads);
  // Every pad reset, then entry i to pad i; no entry on a ten-pad list: the default kinds.
  void SetConfig(TPads &pads) const;
  // Reads the child "padsConfig" of a scene's element (none: empty). What it left out is in
  // ReadProblems until the next read.
  void Define(TXMLNode node);
  const QList<TLeftOutValue> &ReadProblems() const { return FReadProblems; }
  void getXML(TXMLNode node) const;
  void RenameDevice(const QString &oldName, const QString &newName);
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TPadConfig>> FItems;
  QList<TLeftOutValue> FReadProblems;
};
