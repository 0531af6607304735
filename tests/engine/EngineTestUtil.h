#pragma once
// Shared pieces of the engine tests: a device list of plain records and a scope that puts the
// program-wide output state (channel counts, types, buffers) into a known state.
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "model/ChannelProcessing.h"
#include "engine/EngineDevices.h"
#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublic.h"

struct TTestFixture {
  QString name;
  int32_t group = 0;
  int32_t start = 0;
  std::vector<int> types;  // channel types of fixture channels 1..n
  bool onlyFor3D = false;
  bool superColor = false;
  bool selected = false;
  bool virtualDimmer = false;
  bool cmy = false;
  std::vector<int> extraDimmers;  // absolute channels
};

inline TTestFixture Fx(const QString &name, int32_t group, int32_t start, std::vector<int> types,
                       bool superColor = false) {
  TTestFixture f;
  f.name = name;
  f.group = group;
  f.start = start;
  f.types = std::move(types);
  f.superColor = superColor;
  return f;
}

class TTestDevices : public IEngineDevices {
public:
  std::vector<TTestFixture> fixtures;
  QStringList log;  // setter calls

  int DeviceCount() const override { return int(fixtures.size()); }
  QString DeviceName(int i) const override { return fixtures[size_t(i)].name; }
  int32_t WizardGroup(int i) const override { return fixtures[size_t(i)].group; }
  int32_t StartChannel(int i) const override { return fixtures[size_t(i)].start; }
  int32_t ChannelCount(int i) const override { return int32_t(fixtures[size_t(i)].types.size()); }
  bool OnlyFor3D(int i) const override { return fixtures[size_t(i)].onlyFor3D; }
  bool IsForSuperColor(int i) const override { return fixtures[size_t(i)].superColor; }
  bool HasAnyPanTilt(int i) const override {
    for (int t : fixtures[size_t(i)].types)
      if (t >= CHANNEL_PAN && t <= CHANNEL_TILTFINE)
        return true;
    return false;
  }
  bool IsSelected(int i) const override { return fixtures[size_t(i)].selected; }
  bool UseVirtualDimmer(int i) const override { return fixtures[size_t(i)].virtualDimmer; }
  bool UseColorAsCMY(int i) const override { return fixtures[size_t(i)].cmy; }
  int32_t ChannelOfType(int i, int type) const override {
    const auto &f = fixtures[size_t(i)];
    for (size_t c = 0; c < f.types.size(); ++c)
      if (f.types[c] == type)
        return f.start + int32_t(c);
    return 0;
  }
  void SetRGBFromWizardColor(int i, TProcessOutput &, int32_t slot) override {
    log << QStringLiteral("%1 wizard colour %2").arg(fixtures[size_t(i)].name).arg(slot);
  }
  void SetRGB(int i, TProcessOutput &po, int32_t r, int32_t g, int32_t b) override {
    log << QStringLiteral("%1 rgb %2,%3,%4").arg(fixtures[size_t(i)].name).arg(r).arg(g).arg(b);
    const int32_t rgb[] = {r, g, b};
    for (int k = 0; k < 3; ++k)
      if (int32_t c = ChannelOfType(i, CHANNEL_CYANRED + k))
        po.channels[size_t(c)] = rgb[k];
  }
  void SetDimmersValue(int i, TProcessOutput &po, int32_t value) override {
    for (int c : fixtures[size_t(i)].extraDimmers)
      po.channels[size_t(c)] = value;
  }

  // Writes the fixtures' channel types into wpChannelType (a later fixture decides).
  void Patch() const {
    for (const auto &f : fixtures)
      for (size_t c = 0; c < f.types.size(); ++c)
        if (f.start >= 1)
          wpChannelType[size_t(f.start) + c] = f.types[c];
  }
};

// Known program-wide state for one test: 2 universes of ordinary channels, 4 extended, the
// default channel types, every buffer cleared; all restored when the scope ends.
class TEngineStateScope {
public:
  TEngineStateScope() {
    savedCount = ChannelCount;
    savedCountExt = ChannelCountExt;
    savedClock = CLOCK_TIME;
    ChannelCount = 1024;
    ChannelCountExt = 2048;
    CLOCK_TIME = 40;
    ChannelDefinitionDefaults();
    ShowDefinitionDefaultSequence();
    wpChannelType.fill(CHANNEL_OTHER);
    ResetAllPOs();
    for (TProcessOutput *po : {&POEditDMXManual, &POEditDMX, &POPanTilt, &POEditDMXCopyForFade,
                               &PODefaultChannelValues})
      po->ResetChannelsFull();
  }
  ~TEngineStateScope() {
    ChannelCount = savedCount;
    ChannelCountExt = savedCountExt;
    CLOCK_TIME = savedClock;
    ChannelDefinitionDefaults();
    ShowDefinitionDefaultSequence();
    wpChannelType.fill(CHANNEL_OTHER);
    ResetAllPOs();
    for (TProcessOutput *po : {&POEditDMXManual, &POEditDMX, &POPanTilt, &POEditDMXCopyForFade,
                               &PODefaultChannelValues})
      po->ResetChannelsFull();
  }

private:
  int32_t savedCount, savedCountExt, savedClock;
};

// A show of the test data, and a file's whole content ("<unreadable>" when it cannot be read, so
// that two unreadable files never compare equal to a written one).
inline QString EngineDataShow(const char *name) { return QStringLiteral(VELTRANO_TEST_DATA "/shows/") + name; }
inline QByteArray EngineReadFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray("<unreadable>");
  return f.readAll();
}
