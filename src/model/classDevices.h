#pragma once
// The show's device list: every patched fixture in order, plus what is looked up by absolute
// channel while painting (the fixture patched there, its channel text, both joined), the channel
// group names, the compact channel ranges of the fixtures and the show's device sequences.
//
// Threads: changed on the user-interface thread only; the output cycle reads the fixtures
// without a lock, so structural changes happen inside an engine pause (the caller's duty).

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevicesSequences.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// One fixture's channel range for the bar graphs: both bounds as they stand, even outside the
// output space.
struct TRecDevice {
  int32_t ChStart = 0;
  int32_t ChEnd = 0;
  QString DisplayName;
};

using TDeviceRefList = std::vector<TDevice *>;

class TDevices {
public:
  TDevices();
  ~TDevices();
  TDevices(const TDevices &) = delete;
  TDevices &operator=(const TDevices &) = delete;

  // --- The list (owns its fixtures).
  int Count() const { return static_cast<int>(FItems.size()); }
  TDevice *Get(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  TDevice *operator[](int index) const { return Get(index); }
  // The fixtures in list order, as references (for sequences and wizard lists).
  TDeviceRefList Items() const;

  // Frees every fixture and sequence, then refreshes the tables and indexes.
  void Clear();
  // Clear, then appends the fixture; no refresh.
  void ClearAddDevice(std::unique_ptr<TDevice> Device);
  TDevice *AddDevice(std::unique_ptr<TDevice> Device);
  TDevice *AddDeviceAtPosition(std::unique_ptr<TDevice> Device, int Pos);
  // Renames the fixture to a free name first (NewFixtureName with startAt 1).
  TDevice *AddDeviceVerifyName(std::unique_ptr<TDevice> Device);
  // Takes the fixture out without freeing it: the caller receives it. nullptr when out of range.
  std::unique_ptr<TDevice> DeleteByIndex(int Index);
  // Moves the fixture at index to newIndex (both clamped into the list), keeping it in every
  // sequence and pair; false when index is not a fixture.
  bool Move(int index, int newIndex);

  // Bulk loading: between BeginUpdate and the matching EndUpdate, adding and deleting do not
  // rebuild the channel tables; EndUpdate rebuilds them once. A show of a thousand fixtures
  // would otherwise rebuild 3 x 24,576 texts a thousand times.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // First fixture whose name equals pDeviceName exactly (case counts), or nullptr.
  TDevice *GetDevice(const QString &pDeviceName) const;

  // --- Per-channel texts (channels 1..24,576; empty outside).
  QString GetDeviceDescription(int channel) const;
  QString GetChannelDescription(uint16_t channel) const;
  QString GetFullChannelDescription(int channel) const;
  const QStringList &GroupNames() const { return FGroupNames; }
  const std::vector<TRecDevice> &FastDeviceArray() const { return FFastDeviceArray; }
  TDevicesSequences &DevicesSequences() { return FDevicesSequences; }
  const TDevicesSequences &DevicesSequences() const { return FDevicesSequences; }

  void RefreshChannelNames();
  // Rebuilds the channel type of every output channel (wpChannelType) from the fixtures.
  void RefreshChannelTypes() const;
  void RefreshDevicesIndexes();
  void RefreshSequences();
  void VerifyPairs();
  // After a show's fixtures are read: a pair name that names no other fixture goes, and pairs
  // are made symmetric. Names claimed from one side only are settled in list order: the named
  // fixture, when it is not paired yet, takes the claimant as its partner; otherwise the claim
  // goes.
  void VerifyPairsSymmetric();
  void ChangePairName(const QString &OldName, const QString &NewName);

  // A name not yet in the list, built from pName's prefix and a number from startAt + the
  // name's own number - 1. lastPosition: one past the last fixture with the same prefix
  // (count - 1 when none).
  QString NewFixtureName(const QString &pName, int startAt, int &lastPosition) const;
  QString NewFixtureName(const QString &pName, int startAt = 1) const;

  // The pixels of an LED locator strip of that many channels: one per pixel's channels in the
  // colour mode, at least one.
  static int LedPanelPixels(int channelCount, int colorMode);
  // One LED strip of the LED locator; nullptr when prefix1..prefix1000 are all taken.
  TDevice *AddNewLedPanel(const QString &pDevicePrefix, int pUniverse, int pChannel, int pChannelCount,
                          int pColorMode, int pDir, bool pInvert);

  // --- Wizard groups and filters.
  static bool IsFixtureFilter(const TDevice &device, TFixtureResourceFilter filter);
  void GetFixturesFromWizardGroup(int id, TFixtureResourceFilter filter, TDeviceRefList &list,
                                  bool clearListBeforeAdd) const;
  void GetFixturesFromWizardGroupAddSubList(int id, TFixtureResourceFilter filter,
                                            std::vector<std::unique_ptr<TDeviceRefList>> &list,
                                            bool clearListBeforeAdd, const QString &DevicesSequenceName,
                                            bool GroupAsFixture) const;
  int GetFixturesCountFromWizardGroup(int id, TFixtureResourceFilter filter) const;
  int GetFixturesTotalCountFromWizardGroup(TFixtureResourceFilter filter) const;
  int GetFixturesCountFromWizardGroupByFixtureType(int id, TFixtureTypes types) const;
  void ResetWizardColors(bool all);
  // One at every channel whose channel text equals GroupName exactly, 0 elsewhere; entry 0 is
  // channel 1.
  void FillChannelGroupArray(std::array<int32_t, CHANNEL_COUNT_CONST> &channels, const QString &GroupName) const;
  void FillListWithDeviceMacros(QStringList &sl) const;

  // --- The show file's "devices" section.
  // Appends one fixture per child "device" element, in order (one table rebuild for all). A
  // PIXMIX element does not add a second LED generator: its grid position and wizard group
  // go onto device 0 when that is the generator. A fixture that cannot be read throws
  // EConvertError; the fixtures read before it stay in the list.
  void DefineDevices(TXMLNode devicesNode);
  // The channels the fixtures claim together (TDevice::ChannelClaim), as the show reader counts
  // them from the saved list.
  int64_t ChannelClaim() const;
  // Refuses (EConvertError, with the reader's text) a list that the show reader would refuse for
  // the size of its fixtures: one of more channels than the extended output space, or more than
  // CHANNEL_CLAIM_LIMIT claimed together.
  void CheckChannelClaim() const;
  // Appends one "device" element per fixture, in list order.
  void getXMLDevices(TXMLNode devicesNode) const;
  void getXMLDevices(TXMLElementWriter &out) const;

  // Whether a fixture takes part in the channel tables.
  static bool InChannelTables(const TDevice &device);

private:
  void changed(); // refresh tables and indexes unless in a bulk update

  std::vector<std::unique_ptr<TDevice>> FItems;
  std::vector<QString> FDeviceDescription;      // index = channel, 0 unused
  std::vector<QString> FChannelDescription;
  std::vector<QString> FFullChannelDescription;
  QStringList FGroupNames;
  std::vector<TRecDevice> FFastDeviceArray;
  TDevicesSequences FDevicesSequences;
  int FUpdateCount = 0;
};

// The fixtures by name at one moment, for a reader that looks up many names in a row (a show's
// sequences, default levels and limits): the first fixture of each name, as GetDevice finds
// it, without walking the list for every name. Valid while the list and its names stay as
// they were.
class TDeviceNameIndex {
public:
  explicit TDeviceNameIndex(const TDevices &devices);
  TDevice *Get(const QString &name) const { return FByName.value(name, nullptr); }

private:
  QHash<QString, TDevice *> FByName;
};
