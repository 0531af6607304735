#pragma once
// The saved places of the LED frames: the show section "ledFramesConfig" (one "ledFrameConfig"
// per frame with "posX", "posY", "active" and "ledFrameName"), and the show-file owner that
// brings the frame list in step with a show that is opened, saved or made new.
//
// User-interface thread only.

#include "engine/ShowFile.h"
#include "model/XMLUtil.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDevices;
class TLedFrames;

class TLedFrameConfig {
public:
  int32_t PosX = 0;
  int32_t PosY = 0;
  bool Active = false; // stored and read back; nothing uses it
  QString LedFrameName;
};

class TLedFramesConfig {
public:
  std::vector<std::unique_ptr<TLedFrameConfig>> LedFrameConfig;

  void Clear();
  // A snapshot of every frame's place, in frame-list order (null: nothing happens).
  void GetConfig(const TLedFrames *fls);
  // Every frame takes the place saved under its name, or (0, 0); then the frames are pulled
  // onto the canvas (null: nothing happens).
  void SetConfig(TLedFrames *fls) const;
  // The first entry of exactly that name, or null.
  TLedFrameConfig *GetLedFrameConfigByName(const QString &s) const;
  // Adds "ledFramesConfig" under pXMLnode.
  void getXML(TXMLNode pXMLnode) const;
  // Reads the "ledFramesConfig" child of pXMLNode (none: an empty list).
  void Define(TXMLNode pXMLNode);
  // Reads the section element itself. An entry without "ledFrameName" is skipped (logged); one
  // without "active" reads false; a position that is not an integer puts the entry at (0, 0).
  void DefineSection(TXMLNode section);
};

// The show-file owner of "ledFramesConfig". Opening resizes the frames to the show's canvas,
// synchronises them with the devices, applies the saved places and synchronises again; saving
// writes the frames' places; a new show empties the list. Changes of the frame list run through
// runPaused (the caller's engine pause).
class TLedFramesShowSection : public TShowSectionOwner {
public:
  using TRunPaused = std::function<void(const std::function<void()> &)>;
  TLedFramesShowSection(TLedFrames &frames, const TDevices &devices, TRunPaused runPaused = {});
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;
  // Synchronises the frames with the devices (inside the pause).
  void Syncronize();

private:
  void paused(const std::function<void()> &change);
  TLedFrames &FFrames;
  const TDevices &FDevices;
  TRunPaused FRunPaused;
};
