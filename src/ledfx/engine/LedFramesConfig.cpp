/*
 * Carries the places of LED frames between the live frame list and the show file, matching the two
 * by frame name. Saving takes a snapshot of the frames and writes it as XML; opening parses the
 * XML into a list and applies that to the frames. The show section builds such a list afresh for
 * each read or write, so between the two the frames alone hold the places.
 */
#include "ledfx/engine/LedFramesConfig.h"

#include "engine/ShowDefinition.h"
#include "ledfx/engine/classLedFrame.h"
#include "platform/Rtl.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLedFramesConfig, "veltrano.ledframes.config", QtWarningMsg)

void TLedFramesConfig::Clear() {
  while (!LedFrameConfig.empty())
    LedFrameConfig.pop_back();
}

void TLedFramesConfig::GetConfig(const TLedFrames *fls) {
  if (!fls)
    return;
  Clear();
  for (const auto &f : fls->LedFrames) {
    if (!f)
      continue;
    // Active is not taken from the frame, so it stays false in a snapshot and is written as false.
    auto c = std::make_unique<TLedFrameConfig>();
    c->LedFrameName = f->LedFrameName;
    c->PosX = f->PosX;
    c->PosY = f->PosY;
    LedFrameConfig.push_back(std::move(c));
  }
}

void TLedFramesConfig::SetConfig(TLedFrames *fls) const {
  if (!fls)
    return;
  for (auto &f : fls->LedFrames) {
    if (!f)
      continue;
    // Matched by name, not by index: a changed frame order does no harm, but frames sharing a name
    // all get the first entry's place.
    const TLedFrameConfig *c = GetLedFrameConfigByName(f->LedFrameName);
    f->PosX = c ? c->PosX : 0;
    f->PosY = c ? c->PosY : 0;
  }
  fls->ValidatePositions();
}

// The list keeps ownership; the pointer dies with its entry, at the latest at the next Clear.
TLedFrameConfig *TLedFramesConfig::GetLedFrameConfigByName(const QString &s) const {
  for (const auto &c : LedFrameConfig)
    if (c->LedFrameName == s)
      return c.get();
  return nullptr;
}

void TLedFramesConfig::getXML(TXMLNode pXMLnode) const {
  TXMLNode section = AddChild(pXMLnode, "ledFramesConfig");
  for (const auto &c : LedFrameConfig) {
    TXMLNode e = AddChild(section, "ledFrameConfig");
    setAttributeInteger(e, "posX", c->PosX);
    setAttributeInteger(e, "posY", c->PosY);
    setAttributeBoolLower(e, "active", c->Active);
    setAttributeString(e, "ledFrameName", c->LedFrameName);
  }
}

void TLedFramesConfig::Define(TXMLNode pXMLNode) {
  Clear();
  if (pXMLNode)
    DefineSection(pXMLNode.child("ledFramesConfig"));
}

void TLedFramesConfig::DefineSection(TXMLNode section) {
  Clear();
  if (!section)
    return;
  for (TXMLNode e : section.children("ledFrameConfig")) {
    if (!hasAttribute(e, "ledFrameName")) {
      qCWarning(lcLedFramesConfig) << "an LED frame place without \"ledFrameName\" is skipped";
      continue;
    }
    auto c = std::make_unique<TLedFrameConfig>();
    c->LedFrameName = getAttributeString(e, "ledFrameName", QString());
    c->Active = getAttributeBoolean(e, "active", false);
    int32_t x = 0, y = 0;
    // Both numbers are parsed before either is stored, so posX "12" with posY "abc" gives (0, 0),
    // not (12, 0).
    if (TryStrToInt(getAttributeString(e, "posX", QString()), x) &&
        TryStrToInt(getAttributeString(e, "posY", QString()), y)) {
      c->PosX = x;
      c->PosY = y;
    } else {
      qCWarning(lcLedFramesConfig).noquote() << "the place of LED frame" << c->LedFrameName
                                             << "is not a pair of integers; it goes to (0, 0)";
    }
    LedFrameConfig.push_back(std::move(c));
  }
}

// ---------------------------------------------------------------------------------------------

TLedFramesShowSection::TLedFramesShowSection(TLedFrames &frames, const TDevices &devices, TRunPaused runPaused)
    : FFrames(frames), FDevices(devices), FRunPaused(std::move(runPaused)) {}

void TLedFramesShowSection::paused(const std::function<void()> &change) {
  if (FRunPaused)
    FRunPaused(change);
  else
    change();
}

void TLedFramesShowSection::Syncronize() {
  paused([this] { FFrames.SyncronizeWithDevices(FDevices); });
}

void TLedFramesShowSection::ReadSection(TXMLNode node) {
  FFrames.Resize(LEDMaxWidth, LEDMaxHeight);
  // SetConfig only reaches frames already in the list, so the list must match the devices before
  // the places are applied.
  Syncronize();
  TLedFramesConfig config;
  config.DefineSection(node);
  config.SetConfig(&FFrames);
  Syncronize();
}

void TLedFramesShowSection::WriteSection(TXMLNode root) {
  TLedFramesConfig config;
  config.GetConfig(&FFrames);
  config.getXML(root);
}

void TLedFramesShowSection::NewShow() {
  // Emptying and resizing share one pause, so no tick held off by it sees the step between.
  paused([this] {
    FFrames.Clear();
    FFrames.Resize(LEDMaxWidth, LEDMaxHeight);
  });
}
