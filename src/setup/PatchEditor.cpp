/*
 * Does the patch's address arithmetic and makes the edits that add, redefine, rename, reorder and
 * remove fixtures in the device list. Imports build their copies outside the list, name them
 * through TCopyNames, check them with checkPlaceable and hand them to addPlaced, which addresses
 * them with TFixturePlacement and appends them. Replace and CopyProperties first try a definition
 * on a scratch fixture, then share redefine, which puts back what belongs to the fixture in this
 * show. Changes to the list or to listed fixtures run through paused; adding, removing or
 * redefining ends with StructureChanged while the pause still holds, and a re-address calls
 * Readdressed.
 */
#include "setup/PatchEditor.h"

#include "setup/LEDLocator.h"

#include "fixtures/DeviceLite.h"
#include "model/DMXPublic.h"
#include "model/DeviceImport.h"
#include "model/XMLUtil.h"
#include "model/classDevices.h"
#include "platform/CodePage.h"
#include "platform/Rtl.h"
#include "ui/language.h"

#include <QFile>
#include <QSet>
#include <algorithm>

int32_t AddressSpaceEnd(const TDevice &device) {
  return device.FixType == ftLEDPanel ? CHANNEL_COUNT_EXT_CONST : CHANNEL_COUNT_CONST;
}

// Pulls back a late end but does not raise a start below 1. Ten channels at 24,570 would end on
// 24,579, past 24,576, so the start becomes 24,567. The sum is 64-bit so that a start near the
// int32 limit cannot wrap and pass the test.
int32_t ClampToAddressSpace(int32_t startChannel, int32_t channelCount, int32_t spaceEnd) {
  if (int64_t(startChannel) + channelCount - 1 > spaceEnd)
    return spaceEnd + 1 - channelCount;
  return startChannel;
}

// Looks for the highest channel in use, not for gaps: fixtures on 1..10 and 101..105 give 106,
// although 11..100 are free.
int32_t NextFreeStartChannel(const TDevices &devices) {
  int32_t last = 0;
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    if (d.IsForSuperColor || d.FixType == ftLEDPanel)
      continue;
    // A fixture with no channels still counts as taking its start channel.
    last = std::max(last, d.StartChannel + std::max(1, d.ChannelCount) - 1);
  }
  return last >= CHANNEL_COUNT_CONST ? 1 : last + 1;
}

int32_t MaxEditorChannel(const TDevice &device) {
  if (device.FixType == ftLEDPanel)
    return UNIVERSE_SIZE;
  // A 16-channel fixture may start on 497 at the latest, since 497 + 16 - 1 = 512. With more than
  // 512 channels the subtraction drops below 1, hence the lower bound.
  return std::max(1, UNIVERSE_SIZE + 1 - device.ChannelCount);
}

TUniverseChannel ProposeAddressAfter(const TDevice &hovered, int32_t movingChannelCount) {
  // The channel may lie past 512 here: a hovered fixture on 505 with 8 channels gives 513. Both
  // branches below bring it back into 1..512 where needed.
  TUniverseChannel p{UniverseOf(hovered.StartChannel), ChannelOf(hovered.StartChannel) + hovered.ChannelCount};
  if (hovered.FixType == ftLEDPanel) {
    // Going through the global address carries the overflow into the universe: universe 0, channel
    // 513 becomes universe 1, channel 1.
    const int32_t v = StartChannelOf(p.Universe, p.Channel);
    p = {UniverseOf(v), ChannelOf(v)};
  } else if ((p.Channel - 1) + movingChannelCount > UNIVERSE_SIZE) {
    // The fits rule, on a channel of u that may already lie past 512.
    p = {p.Universe + 1, 1};
  }
  return p;
}

// With universe 0, channel 500, interval 0 and two 10-channel fixtures, the first takes 500..509.
// The second would run from 510 to 519, so it starts on 513, which is universe 1, channel 1. The
// result has one entry per fixture, in the same order, so callers can match them by index.
std::vector<TChannelChangeAddress> RecalcChannels(const std::vector<TChannelChangeFixture> &fixtures,
                                                  int32_t universe, int32_t channel, int32_t interval) {
  std::vector<TChannelChangeAddress> addresses;
  addresses.reserve(fixtures.size());
  // The counter is 64-bit and global, so a long list or a large interval can run past the address
  // space and be marked invalid instead of wrapping.
  int64_t j = int64_t(universe) * UNIVERSE_SIZE + channel;
  for (const TChannelChangeFixture &f : fixtures) {
    TChannelChangeAddress a;
    int64_t u = (j - 1) / UNIVERSE_SIZE;
    int64_t spaceEnd = CHANNEL_COUNT_EXT_CONST;
    int64_t lastUniverse = CHANNEL_COUNT_EXT_CONST / UNIVERSE_SIZE - 1;
    if (!f.LEDPanel) {
      spaceEnd = CHANNEL_COUNT_CONST;
      lastUniverse = CHANNEL_COUNT_CONST / UNIVERSE_SIZE - 1;
      // A fixture that ends exactly on channel 512 fits; one that would pass it moves on.
      if ((j - 1) % UNIVERSE_SIZE + f.ChannelCount > UNIVERSE_SIZE) {
        ++u;
        j = u * UNIVERSE_SIZE + 1;
      }
    }
    // An invalid entry keeps its default address, which must not be applied. The counter still
    // moves on, so a later fixture with a larger address space, an LED panel, may yet be valid.
    a.Valid = u <= lastUniverse && j >= 1 && j + f.ChannelCount - 1 <= spaceEnd;
    if (a.Valid) {
      a.StartChannel = static_cast<int32_t>(j);
      a.Universe = UniverseOf(a.StartChannel);
      a.Channel = ChannelOf(a.StartChannel);
    }
    addresses.push_back(a);
    // Counts from the start actually used, so a jump to the next universe shifts the fixtures that
    // follow as well.
    j += interval > 0 ? interval : f.ChannelCount;
  }
  return addresses;
}

std::vector<TGridPoint> ArrangeOverMatrix(const std::vector<TGridPoint> &cells, int32_t maxWidth, int32_t maxHeight) {
  // The extremes start reversed so that the first cell replaces them; this holds for coordinates
  // from -10000 to 10000.
  int32_t minX = 10000, maxX = -10000, minY = 10000, maxY = -10000;
  for (const TGridPoint &c : cells) {
    minX = std::min(minX, c.X);
    maxX = std::max(maxX, c.X);
    minY = std::min(minY, c.Y);
    maxY = std::max(maxY, c.Y);
  }
  // The lowest cell lands on 0 and the highest on the last pixel: columns 2..6 over a width of 101
  // give a scale of 100 / 4 = 25, so column 3 goes to 25 and column 6 to 100. The test for equal
  // extremes avoids dividing by zero.
  const double scaleX = maxX == minX ? 0.0 : double(maxWidth - 1) / (maxX - minX);
  const double scaleY = maxY == minY ? 0.0 : double(maxHeight - 1) / (maxY - minY);
  std::vector<TGridPoint> positions;
  positions.reserve(cells.size());
  for (const TGridPoint &c : cells)
    positions.push_back({static_cast<int32_t>(Trunc((c.X - minX) * scaleX)),
                         static_cast<int32_t>(Trunc((c.Y - minY) * scaleY))});
  return positions;
}

bool ArrangeableOverMatrix(const TDevice &device) {
  switch (device.FixType) {
  case ftNone:
  case ftLEDPanel:
  case ftFog:
  case ftMovingPanel:
  case ftRibalta:
  case ftMovingPanelRound:
    return false;
  default:
    // A freshly imported fixture has group -1 from resetImported, so it is not listed until it
    // joins a wizard group.
    return !device.IsForSuperColor && !device.OnlyFor3D && device.WizardGroup >= 0;
  }
}

QString ValidFixturePrefix(const QString &prefix) {
  const QString name = validateComponentName(prefix);
  return name.isEmpty() ? QStringLiteral("NONAME") : name;
}

// With the counter on 510, an 8-channel fixture would pass 512, so it starts on 513 and the
// counter goes on to 521.
void TFixturePlacement::Place(TDevice &device) {
  int32_t start = FCounter;
  // A fixture of more than 512 channels fits in no single universe, so moving it to the next one
  // would gain nothing; it starts right at the counter.
  if (device.ChannelCount <= UNIVERSE_SIZE && !FitsInUniverse(start, device.ChannelCount)) {
    start = (UniverseOf(start) + 1) * UNIVERSE_SIZE + 1;
    FCounter = start;
  }
  // The pull-back changes the fixture's start alone; the counter goes on from the address before
  // it.
  device.StartChannel = ClampToAddressSpace(start, device.ChannelCount, AddressSpaceEnd(device));
  FCounter += device.ChannelCount;
}

// ---------------------------------------------------------------------------------------------

void TPatchEditor::paused(const std::function<void()> &change) const {
  if (FRefs.RunPaused)
    FRefs.RunPaused(change);
  else
    change();
}

int32_t TPatchEditor::SetAddress(TDevice &device, int32_t universe, int32_t channel) {
  const int32_t start =
      ClampToAddressSpace(StartChannelOf(universe, channel), device.ChannelCount, AddressSpaceEnd(device));
  paused([&] {
    // The new address is stored before Readdressed runs, so whoever copies it there gets the new
    // value.
    device.StartChannel = start;
    if (FRefs.Readdressed)
      FRefs.Readdressed(device);
  });
  return start;
}

namespace {

// Clears what a definition carries over from the fixture it was written from: map place, pan/tilt
// corrections, wizard group and partner. It has to run after the definition is read, or the
// reading would bring these back.
void resetImported(TDevice &device) {
  device.gridx = 0;
  device.gridy = 0;
  device.PTCorrPan = device.PTCorrFinePan = device.PTCorrTilt = device.PTCorrFineTilt = 127;
  device.WizardGroup = -1;
  device.PairName.clear();
}

QString invalidFile(const QString &detail) {
  return detail.isEmpty() ? lErrInvalidFile : lErrInvalidFile + u'\r' + detail;
}

// What the placement needs of a read fixture; the rest the model has checked.
QString checkPlaceable(const TDevice &device) {
  // A count within 1..space end also keeps ClampToAddressSpace from pulling a start below 1: at
  // the largest DMX count it gives 24,576 + 1 - 24,576 = 1.
  if (device.ChannelCount < 1 || device.ChannelCount > AddressSpaceEnd(device))
    return QStringLiteral("\"ChannelCount\" %1 does not fit the address space").arg(device.ChannelCount);
  if (device.StartChannel < 0)
    return QStringLiteral("\"StartChannel\" %1 is not a channel").arg(device.StartChannel);
  return {};
}

// Compares pointers without following them, so a fixture that has already left the list simply
// gives -1.
int indexOf(const TDevices &list, const TDevice *d) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i) == d)
      return i;
  return -1;
}

// Names for copies that are not in the list yet: NewFixtureName's rule, with the names already
// given to the copies before counted as taken.
class TCopyNames {
public:
  // Takes the names in use once, at construction, so the list must not change until the copies
  // have been added. Names are case-folded because two that differ in letter case alone count as
  // the same.
  TCopyNames(const TDevices &list, const QString &prefix) {
    int32_t offset = 0;
    FPrefix = GetPrefixInString(prefix, true, offset);
    FNext = 1 + offset;
    for (int i = 0; i < list.Count(); ++i)
      FTaken.insert(list.Get(i)->DeviceName.toCaseFolded());
  }
  // With the prefix "Par", the next number 1 and "par1" and "PAR2" taken, this returns "Par3" and
  // goes on from 4. The name is recorded at once, as the copy that gets it is not in the list yet.
  QString Next() {
    QString name = FPrefix + QString::number(FNext);
    while (FTaken.contains(name.toCaseFolded()))
      name = FPrefix + QString::number(++FNext);
    FTaken.insert(name.toCaseFolded());
    ++FNext;
    return name;
  }

private:
  QString FPrefix;
  int FNext = 1;
  QSet<QString> FTaken;
};

} // namespace

bool TPatchEditor::CheckImportChoice(const TFixtureImportChoice &choice, QString &error) {
  if (choice.Qtd < 1 || choice.Qtd > MAX_IMPORT_QUANTITY) {
    error = QStringLiteral("The quantity must be between 1 and %1.").arg(MAX_IMPORT_QUANTITY);
    return false;
  }
  // The kind of fixture is not known yet, so the larger LED panel space is the limit. A DMX
  // fixture given a start beyond 24,576 is pulled back later by the placement.
  if (choice.Channel < 1 || choice.Channel > CHANNEL_COUNT_EXT_CONST) {
    error = QStringLiteral("The start address %1 is not a channel.").arg(choice.Channel);
    return false;
  }
  return true;
}

QString ImportTextTooLarge() {
  return QStringLiteral("The file is larger than %1 MiB.").arg(MAX_IMPORT_TEXT_BYTES / (1024 * 1024));
}

bool TPatchEditor::ReadImportText(const QString &fileName, QString &text, QString &error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = invalidFile(file.errorString());
    return false;
  }
  // Refused before a byte is read: a console text is never that large.
  if (file.size() > MAX_IMPORT_TEXT_BYTES) {
    error = invalidFile(ImportTextTooLarge());
    return false;
  }
  // The read has its own limit, so a file that grows after the size check still cannot bring in
  // more than the maximum.
  text = FromCodePage1252(file.read(MAX_IMPORT_TEXT_BYTES));
  return true;
}

std::vector<TDevice *> TPatchEditor::addPlaced(std::vector<std::unique_ptr<TDevice>> copies, int32_t startAddress) {
  std::vector<TDevice *> added;
  TFixturePlacement placement(startAddress);
  // Addresses are set before the pause: the copies are not in the list yet, so nothing else reads
  // them and the output waits less.
  for (auto &copy : copies)
    placement.Place(*copy);
  paused([&] {
    FRefs.Devices->BeginUpdate();
    for (auto &copy : copies)
      added.push_back(FRefs.Devices->AddDevice(std::move(copy)));
    FRefs.Devices->EndUpdate();
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
  return added;
}

std::vector<TDevice *> TPatchEditor::ImportFixtureFile(const TFixtureImportChoice &choice, QString &error) {
  error.clear();
  if (!CheckImportChoice(choice, error))
    return {};
  const TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadFixtureDocument(doc, choice.FileName);
  } catch (const std::exception &e) {
    error = invalidFile(QString::fromStdString(e.what()));
    return {};
  }
  const TXMLNode node = FixtureDeviceNode(doc);
  if (!node) {
    error = invalidFile(QStringLiteral("no \"device\" in \"devices\""));
    return {};
  }
  const QString prefix = ValidFixturePrefix(choice.Prefix);
  std::vector<std::unique_ptr<TDevice>> copies;
  TCopyNames names(*FRefs.Devices, prefix);
  // The copies stay in a local vector until every one has been read, so an early return discards
  // them and leaves the list untouched.
  for (int i = 0; i < choice.Qtd; ++i) {
    auto device = std::make_unique<TDevice>();
    try {
      device->Define(names.Next(), node, false);
    } catch (const std::exception &e) {
      error = invalidFile(QString::fromStdString(e.what()));
      return {};
    }
    if (const QString why = checkPlaceable(*device); !why.isEmpty()) {
      error = invalidFile(why);
      return {};
    }
    resetImported(*device);
    copies.push_back(std::move(device));
  }
  return addPlaced(std::move(copies), choice.Channel);
}

std::vector<TDevice *> TPatchEditor::ImportFixtureText(const TFixtureImportChoice &choice, const QString &text,
                                                       QString &error) {
  error.clear();
  if (!CheckImportChoice(choice, error))
    return {};
  // Any file type other than Regia is read as Avolites text.
  const auto kind = choice.FileType == fikRegia ? fikRegia : fikAvolites;
  const QString prefix = ValidFixturePrefix(choice.Prefix);
  std::vector<std::unique_ptr<TDevice>> copies;
  TCopyNames names(*FRefs.Devices, prefix);
  for (int i = 0; i < choice.Qtd; ++i) {
    QString message;
    std::unique_ptr<TDevice> device = ImportFixtureFromText(kind, text, message);
    if (device) {
      message = checkPlaceable(*device);
      // Dropping the fixture sends an unplaceable copy down the same failure path as one that
      // could not be read.
      if (!message.isEmpty())
        device.reset();
    }
    if (!device) {
      error = message.isEmpty() ? lErrInvalidFile : message;
      // Leaves the loop without returning, so the copies read before are still added. A caller can
      // therefore get fixtures and an error from the same call and has to look at both.
      break;
    }
    device->DeviceName = names.Next();
    resetImported(*device);
    copies.push_back(std::move(device));
  }
  return addPlaced(std::move(copies), choice.Channel);
}

TDevice *TPatchEditor::AddNew(std::unique_ptr<TDevice> device) {
  TDevice *added = nullptr;
  paused([&] {
    added = FRefs.Devices->AddDevice(std::move(device));
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
  return added;
}

std::vector<TDevice *> TPatchEditor::AddFromOtherShow(std::vector<std::unique_ptr<TDevice>> devices) {
  std::vector<TDevice *> added;
  if (devices.empty())
    return added;
  paused([&] {
    FRefs.Devices->BeginUpdate();
    for (auto &d : devices) {
      // A name still free is kept as it is; one in use (in any letter case) takes the rule's
      // next free name.
      bool taken = false;
      // Searches the list as it grows, so of two incoming fixtures with the same name the second
      // is renamed.
      for (int i = 0; i < FRefs.Devices->Count() && !taken; ++i)
        taken = SameText(FRefs.Devices->Get(i)->DeviceName, d->DeviceName);
      added.push_back(taken ? FRefs.Devices->AddDeviceVerifyName(std::move(d)) : FRefs.Devices->AddDevice(std::move(d)));
    }
    FRefs.Devices->EndUpdate();
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
  return added;
}

// Strips left out leave no gap in the result, so its indexes need not match those of panels.
std::vector<TDevice *> TPatchEditor::AddLedPanels(const std::vector<TLEDPanelSpec> &panels) {
  std::vector<TDevice *> added;
  if (panels.empty())
    return added;
  paused([&] {
    for (const TLEDPanelSpec &p : panels)
      if (TDevice *d = FRefs.Devices->AddNewLedPanel(p.Prefix, p.Universe, p.Channel, p.Count, p.ColorMode, p.Dir,
                                                     p.Invert))
        added.push_back(d);
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
  return added;
}

void TPatchEditor::Edited() {
  paused([&] {
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
}

// Define overwrites the whole fixture, so the fields that belong to this show are copied first and
// written back after. A new field of that sort has to be added to both halves. The callers try the
// definition with patchDefinitionReads beforehand, because a throw in this loop would leave some
// fixtures changed and others not.
void TPatchEditor::redefine(const std::vector<TDevice *> &devices, TXMLNode definition, bool keepLedFrameZ,
                            const std::function<void(TDevice &)> &after) {
  paused([&] {
    for (TDevice *d : devices) {
      if (!d || d->IsForSuperColor)
        continue;
      const QString name = d->DeviceName, pairName = d->PairName;
      const int32_t start = d->StartChannel, gridx = d->gridx, gridy = d->gridy, group = d->WizardGroup;
      const int32_t ledFrameZ = d->LedFrameZ;
      const uint8_t pan = d->PTCorrPan, finePan = d->PTCorrFinePan, tilt = d->PTCorrTilt, fineTilt = d->PTCorrFineTilt;
      d->Define(name, definition, false);
      d->StartChannel = start;
      d->gridx = gridx;
      d->gridy = gridy;
      d->PTCorrPan = pan;
      d->PTCorrFinePan = finePan;
      d->PTCorrTilt = tilt;
      d->PTCorrFineTilt = fineTilt;
      d->WizardGroup = group;
      d->PairName = pairName;
      // CopyProperties keeps the depth of the target's own LED frame; Replace takes the one in the
      // definition.
      if (keepLedFrameZ)
        d->LedFrameZ = ledFrameZ;
      // Runs after the old address is back, because Replace tests the new channel count against
      // it.
      if (after)
        after(*d);
    }
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
}

namespace {

// Reads the definition once into a scratch fixture: a definition that fails changes no fixture.
bool patchDefinitionReads(TXMLNode definition, QString &error) {
  TDevice scratch;
  try {
    scratch.Define(QStringLiteral("Scratch"), definition, false);
  } catch (const std::exception &e) {
    error = invalidFile(QString::fromStdString(e.what()));
    return false;
  }
  if (const QString why = checkPlaceable(scratch); !why.isEmpty()) {
    error = invalidFile(why);
    return false;
  }
  return true;
}

} // namespace

bool TPatchEditor::Replace(const std::vector<TDevice *> &devices, TXMLNode definition, QStringList &moved,
                           QString &error) {
  moved.clear();
  error.clear();
  if (!patchDefinitionReads(definition, error))
    return false;
  // A fixture on 505 that now has 8 channels ends on 512 and stays; with 9 it would end on 513 and
  // is moved. It goes to global channel 1, in universe 0, whatever universe it was in, and several
  // may land there together, so moved tells the caller which to readdress.
  redefine(devices, definition, false, [&moved](TDevice &d) {
    // A fixture that ends exactly on the universe's last channel still fits.
    if (d.FixType != ftLEDPanel &&
        (UniverseOf(d.StartChannel) + 1) * UNIVERSE_SIZE < int64_t(d.StartChannel) + d.ChannelCount - 1) {
      d.StartChannel = 1;
      moved << d.DeviceName;
    }
  });
  return true;
}

bool TPatchEditor::CopyProperties(const TDevice &origin, const std::vector<TDevice *> &targets, QString &error) {
  error.clear();
  const TXMLDocument doc = GetNewXMLDocument();
  // Origin is written to XML and read back, so the targets take its properties by the same route
  // as a definition from a file.
  origin.getXML(doc->append_child("devices"));
  const TXMLNode definition = FindNode(DocumentElement(doc), "device");
  if (!definition) {
    error = invalidFile(QStringLiteral("no \"device\" written"));
    return false;
  }
  if (!patchDefinitionReads(definition, error))
    return false;
  std::vector<TDevice *> others;
  for (TDevice *d : targets)
    if (d && d != &origin)
      others.push_back(d);
  redefine(others, definition, true, {});
  return true;
}

// Unlike SetAddress, this stores each start as given, without pulling it back, so callers pass
// addresses that already fit, such as the valid ones from RecalcChannels.
void TPatchEditor::SetStartChannels(const std::vector<std::pair<TDevice *, int32_t>> &addresses) {
  if (addresses.empty())
    return;
  paused([&] {
    for (auto [device, start] : addresses) {
      if (!device || device->IsForSuperColor)
        continue;
      device->StartChannel = start;
      if (FRefs.Readdressed)
        FRefs.Readdressed(*device);
    }
  });
}

TDevice *TPatchEditor::Duplicate(const TDevice &source) {
  if (source.IsForSuperColor)
    return nullptr;
  const TXMLDocument doc = GetNewXMLDocument();
  source.getXML(doc->append_child("devices"));
  int lastPosition = 0;
  const QString name = FRefs.Devices->NewFixtureName(source.DeviceName, 1, lastPosition);
  auto copy = std::make_unique<TDevice>();
  try {
    copy->Define(name, FindNode(DocumentElement(doc), "device"), false);
  } catch (const std::exception &) {
    return nullptr;
  }
  // resetImported clears the group, but a duplicate stays in its source's wizard group, so it is
  // put back afterwards. The partner stays cleared.
  const int32_t wizardGroup = source.WizardGroup;
  resetImported(*copy);
  copy->WizardGroup = wizardGroup;
  // A source on 700 lies in universe 1, so its copy starts on 513.
  copy->StartChannel = StartChannelOf(UniverseOf(source.StartChannel), 1);
  TDevice *added = nullptr;
  paused([&] {
    // Position 0 is the LED generator's, so the copy goes to 1 at the earliest.
    added = FRefs.Devices->AddDeviceAtPosition(std::move(copy), std::max(1, lastPosition));
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
  });
  return added;
}

int TPatchEditor::Remove(const std::vector<TDevice *> &devices) {
  int count = 0;
  paused([&] {
    TDevices &list = *FRefs.Devices;
    std::vector<std::unique_ptr<TDevice>> removed;
    list.BeginUpdate();
    for (TDevice *d : devices) {
      // The index is looked up anew for each fixture, since every deletion shifts those behind it.
      // A fixture named twice is still alive in removed the second time and is no longer found, so
      // it counts once.
      const int i = d && !d->IsForSuperColor ? indexOf(list, d) : -1;
      if (i >= 0)
        removed.push_back(list.DeleteByIndex(i));
    }
    list.EndUpdate();
    if (removed.empty())
      return;
    // Pairs and sequences are put right before StructureChanged, so that whoever rebuilds there
    // sees a consistent list.
    list.VerifyPairs();
    list.RefreshSequences();
    if (FRefs.StructureChanged)
      FRefs.StructureChanged();
    // Freed while the output still waits, once nothing it reads points at them.
    count = static_cast<int>(removed.size());
  });
  return count;
}

void TPatchEditor::RenameSelection(const std::vector<TDevice *> &devices, const QString &typedPrefix,
                                   const TRenameDeviceEvent &onRename) {
  const QString prefix = ValidFixturePrefix(typedPrefix);
  std::vector<TDevice *> targets;
  for (TDevice *d : devices)
    if (d && !d->IsForSuperColor)
      targets.push_back(d);
  if (targets.empty())
    return;
  paused([&] {
    // onRename hears two steps per fixture, old to temporary and temporary to final, so a listener
    // that tracks fixtures by name has to follow both in order.
    const auto rename = [&](TDevice *d, const QString &name) {
      const QString old = d->DeviceName;
      d->DeviceName = name;
      if (onRename)
        onRename(old, name);
    };
    // All targets leave their old names before any gets a final one. Otherwise, renaming "Par2"
    // and "Par1" in that order to "Par" would find "Par1" still in use by the second.
    for (TDevice *d : targets)
      rename(d, FRefs.Devices->NewFixtureName(QStringLiteral("__TEMPRENAME__") + prefix, 1));
    for (size_t i = 0; i < targets.size(); ++i)
      rename(targets[i], FRefs.Devices->NewFixtureName(prefix, static_cast<int>(i) + 1));
  });
}

void TPatchEditor::MoveUp(const std::vector<TDevice *> &devices) {
  paused([&] {
    // With neighbours at 3 and 4, the first goes to 2 and the second follows to 3; handled the
    // other way round, the second move would undo the first. This relies on the fixtures being
    // given in list order.
    for (TDevice *d : devices) {
      const int i = indexOf(*FRefs.Devices, d);
      // The index is tested first, so a null or unlisted fixture, which gives -1, is skipped
      // before it is followed.
      if (i >= 2 && !d->IsForSuperColor)
        FRefs.Devices->Move(i, i - 1);
    }
  });
}

void TPatchEditor::MoveDown(const std::vector<TDevice *> &devices) {
  paused([&] {
    // Runs backwards for the reason MoveUp runs forwards: the lower neighbour has to make room
    // first.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
      const int i = indexOf(*FRefs.Devices, *it);
      if (i >= 1 && i < FRefs.Devices->Count() - 1 && !(*it)->IsForSuperColor)
        FRefs.Devices->Move(i, i + 1);
    }
  });
}
