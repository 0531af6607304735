/*
 * Owns the fixtures in list order and derives lookup data from them: texts per channel, group
 * names, channel ranges and each fixture's own index. Most edits of the list end in changed(),
 * which rebuilds that data at once or, inside BeginUpdate/EndUpdate, leaves it to the closing
 * EndUpdate. Sequences refer to fixtures by raw pointer and pairs refer to them by name, so taking
 * a fixture out has to repair both. Channel types and the completeness of sequences are not
 * covered by changed() and have their own refresh calls. The wizard queries read the list directly
 * and share IsFixtureFilter as their capability test.
 */
#include "model/classDevices.h"

#include "platform/Rtl.h"

#include <QSet>
#include <algorithm>

namespace {
// One slot more than there are channels, so a channel number counted from 1 indexes the tables
// directly.
constexpr size_t TABLE_SIZE = CHANNEL_COUNT_CONST + 1;

// These types count as colour fixtures in IsFixtureFilter whatever channels they have.
bool isColorPanelType(TFixtureType t) {
  return t == ftLEDPanel || t == ftMovingPanel || t == ftRibalta || t == ftMovingPanelRound;
}

QString prefixOf(const QString &name, int32_t &offset) { return GetPrefixInString(name, true, offset); }
} // namespace

TDevices::TDevices()
    : FDeviceDescription(TABLE_SIZE), FChannelDescription(TABLE_SIZE), FFullChannelDescription(TABLE_SIZE) {}

TDevices::~TDevices() {
  // Fixtures from the last to the first, as the list frees them.
  FDevicesSequences.Clear();
  // std::vector does not promise an order when it destroys its elements, so the loop is what makes
  // the last fixture go first.
  while (!FItems.empty())
    FItems.pop_back();
}

// The pointers are borrowed: the list is a snapshot, and an entry is valid only while its fixture
// lives.
TDeviceRefList TDevices::Items() const {
  TDeviceRefList list;
  list.reserve(FItems.size());
  for (const auto &d : FItems)
    list.push_back(d.get());
  return list;
}

// Does nothing while a bulk update is open, so until EndUpdate the tables and indexes may still
// describe the earlier list.
void TDevices::changed() {
  if (FUpdateCount > 0)
    return;
  RefreshChannelNames();
  RefreshDevicesIndexes();
}

void TDevices::EndUpdate() {
  // Updates nest: only the outermost EndUpdate rebuilds, and one without a matching BeginUpdate is
  // ignored rather than driving the count below zero. The count must reach zero before the call,
  // because changed() tests it again.
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    changed();
}

void TDevices::Clear() {
  // Sequences reference the fixtures: they go first.
  FDevicesSequences.Clear();
  while (!FItems.empty())
    FItems.pop_back();
  changed();
}

void TDevices::ClearAddDevice(std::unique_ptr<TDevice> Device) {
  // Clear refreshes while the list is empty, so the tables stay blank and the new fixture has no
  // index from this list until the caller refreshes. A null Device just leaves the list empty.
  Clear();
  if (Device)
    FItems.push_back(std::move(Device));
}

TDevice *TDevices::AddDevice(std::unique_ptr<TDevice> Device) {
  if (!Device)
    return nullptr;
  // The pointer is taken before the move empties Device. It stays valid when the vector grows,
  // since only the owning pointers are relocated.
  TDevice *d = Device.get();
  FItems.push_back(std::move(Device));
  changed();
  return d;
}

TDevice *TDevices::AddDeviceAtPosition(std::unique_ptr<TDevice> Device, int Pos) {
  if (!Device)
    return nullptr;
  TDevice *d = Device.get();
  // Count() itself is allowed and means append: with 3 fixtures, Pos 9 becomes 3 and Pos -1
  // becomes 0.
  Pos = std::clamp(Pos, 0, Count());
  FItems.insert(FItems.begin() + Pos, std::move(Device));
  changed();
  return d;
}

TDevice *TDevices::AddDeviceVerifyName(std::unique_ptr<TDevice> Device) {
  if (!Device)
    return nullptr;
  // The name is chosen before the fixture joins the list, so its own name cannot count as a clash.
  Device->DeviceName = NewFixtureName(Device->DeviceName, 1);
  return AddDevice(std::move(Device));
}

std::unique_ptr<TDevice> TDevices::DeleteByIndex(int Index) {
  if (Index < 0 || Index >= Count())
    return nullptr;
  // Moved out before the erase, so that erase drops an empty slot and the fixture lives on for the
  // comparisons below and for the caller.
  std::unique_ptr<TDevice> d = std::move(FItems[static_cast<size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  // A sequence step must not keep a reference to a fixture that left the list.
  for (auto &sequence : FDevicesSequences.Items) {
    for (auto &step : sequence->Items)
      std::erase(step->Items, d.get());
    // A step left without fixtures goes too, so the sequence does not keep a blank step.
    std::erase_if(sequence->Items, [](const auto &step) { return step->Count() == 0; });
  }
  // Has to follow the erase: a pair name is cleared only once GetDevice no longer finds a fixture
  // of that name.
  VerifyPairs();
  changed();
  return d;
}

bool TDevices::Move(int index, int newIndex) {
  if (index < 0 || index >= Count())
    return false;
  newIndex = std::clamp(newIndex, 0, Count() - 1);
  // Already in place counts as success and skips the rebuild.
  if (newIndex == index)
    return true;
  auto it = FItems.begin();
  // A rotation shifts the fixtures between the two positions by one and keeps their order. With A
  // B C D, Move(3, 1) gives A D B C, and Move(0, 2) gives B C A D.
  if (newIndex < index)
    std::rotate(it + newIndex, it + index, it + index + 1);
  else
    std::rotate(it + index, it + index + 1, it + newIndex + 1);
  changed();
  return true;
}

TDeviceNameIndex::TDeviceNameIndex(const TDevices &devices) {
  FByName.reserve(devices.Count());
  // The contains test keeps the first fixture of a repeated name; QHash::insert alone would
  // replace it with the last.
  for (int i = 0; i < devices.Count(); ++i)
    if (!FByName.contains(devices.Get(i)->DeviceName))
      FByName.insert(devices.Get(i)->DeviceName, devices.Get(i));
}

// Walks the list on each call, so for many lookups in a row TDeviceNameIndex is cheaper.
TDevice *TDevices::GetDevice(const QString &pDeviceName) const {
  for (const auto &d : FItems)
    if (d->DeviceName == pDeviceName)
      return d.get();
  return nullptr;
}

QString TDevices::GetDeviceDescription(int channel) const {
  // Slot 0 exists in the table but is no channel, so it is refused along with numbers past the
  // end.
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return {};
  return FDeviceDescription[static_cast<size_t>(channel)];
}

QString TDevices::GetChannelDescription(uint16_t channel) const {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return {};
  return FChannelDescription[channel];
}

QString TDevices::GetFullChannelDescription(int channel) const {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST)
    return {};
  return FFullChannelDescription[static_cast<size_t>(channel)];
}

bool TDevices::InChannelTables(const TDevice &device) {
  return !device.OnlyFor3D && !device.IsForSuperColor &&
         !(device.FixType == ftLEDPanel && device.GetLedFrameFillMode() == 5);
}

void TDevices::RefreshChannelNames() {
  FGroupNames.clear();
  FFastDeviceArray.clear();
  // Emptied in place rather than reallocated; channels that no fixture covers any more must not
  // keep their old text.
  for (size_t c = 1; c < TABLE_SIZE; ++c) {
    FDeviceDescription[c].clear();
    FChannelDescription[c].clear();
    FFullChannelDescription[c].clear();
  }
  QSet<QString> seen;       // group names folded, for the case-blind test
  QSet<QString> seenAsIs;   // texts already tested: fixtures of one type repeat their names
  for (const auto &dp : FItems) {
    const TDevice &d = *dp;
    if (!InChannelTables(d))
      continue;
    // The range is recorded before any clipping to the output space: start 100 with 3 channels
    // gives 100 to 102.
    FFastDeviceArray.push_back({d.StartChannel, d.StartChannel + d.ChannelCount - 1, d.DeviceName});
    for (int k = 1; k <= d.ChannelCount; ++k) {
      // Computed in 64 bits so that a very large start channel cannot overflow before the range
      // test.
      const int64_t c = int64_t(d.StartChannel) + k - 1;
      if (c < 1 || c > CHANNEL_COUNT_CONST)
        continue;
      const size_t ci = static_cast<size_t>(c);
      // Where fixtures overlap, the one later in the list gives the channel its device name.
      FDeviceDescription[ci] = d.DeviceName;
      FFullChannelDescription[ci] = d.DeviceName;
      if (d.ChannelDesc.size() >= k) {
        const QString &text = d.ChannelDesc[k - 1];
        FChannelDescription[ci] = text;
        // Not blank: something is left once blanks and control characters are trimmed.
        if (std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() > u' '; })) {
          FFullChannelDescription[ci] = d.DeviceName + QStringLiteral(" - ") + text;
          // The exact text is tested first to save folding it again. The first spelling met is the
          // one listed: "Dimmer" followed by "DIMMER" yields only "Dimmer".
          if (!seenAsIs.contains(text)) {
            seenAsIs.insert(text);
            const QString folded = text.toCaseFolded();
            if (!seen.contains(folded)) {
              seen.insert(folded);
              FGroupNames << text;
            }
          }
        }
      }
    }
  }
}

// Every fixture supplies a record, without the InChannelTables test. changed() does not call this,
// so an edit that affects channel types needs a separate call.
void TDevices::RefreshChannelTypes() const {
  std::vector<TChannelTypeDevice> records;
  records.reserve(FItems.size());
  for (const auto &d : FItems)
    records.push_back(d->GetChannelTypeDevice());
  RefreshChannelTypesAndDefinitions(records);
}

void TDevices::RefreshDevicesIndexes() {
  for (int i = 0; i < Count(); ++i)
    Get(i)->SetDeviceIndex(i);
}

// Brings each sequence in line with the list: missing fixtures are appended in list order, each in
// a step of its own, and references to fixtures no longer listed are dropped.
void TDevices::RefreshSequences() {
  // Membership rather than entry totals decides whether a sequence needs work: a sequence
  // that still names a removed fixture while its total happens to match is cleaned too.
  QSet<const TDevice *> inList;
  for (const auto &dp : FItems)
    inList.insert(dp.get());
  for (auto &sequence : FDevicesSequences.Items) {
    // A set, so a fixture used in several steps counts once.
    QSet<const TDevice *> inSequence;
    bool stale = false;
    for (const auto &step : sequence->Items)
      for (const TDevice *d : step->Items) {
        // Only the pointer value is used here, so a reference to a fixture already freed can be
        // tested without touching it.
        inSequence.insert(d);
        stale = stale || !inList.contains(d);
      }
    // Without stale entries the sequence is a subset of the list, so equal sizes mean equal sets.
    if (!stale && inSequence.size() == inList.size())
      continue;
    for (const auto &dp : FItems)
      if (!inSequence.contains(dp.get()))
        sequence->AddNew()->Add(dp.get());
    // Both loops run backwards so that a deletion does not shift the entries still to be visited.
    for (int s = sequence->Count() - 1; s >= 0; --s) {
      TDevicesSequenceGroup *step = sequence->Get(s);
      for (int e = step->Count() - 1; e >= 0; --e)
        if (!inList.contains(step->Get(e)))
          step->Delete(e);
      if (step->Count() == 0)
        sequence->Delete(s);
    }
  }
}

// Checks only that the name exists. One-sided pairs and a fixture paired with itself pass here;
// VerifyPairsSymmetric settles those.
void TDevices::VerifyPairs() {
  for (const auto &d : FItems)
    if (!d->PairName.isEmpty() && !GetDevice(d->PairName))
      d->PairName.clear();
}

void TDevices::VerifyPairsSymmetric() {
  // The index stays valid throughout because only PairName is changed below, not DeviceName.
  const TDeviceNameIndex byName(*this);
  const auto partnerOf = [&byName](const TDevice &d) -> TDevice * {
    TDevice *p = d.PairName.isEmpty() ? nullptr : byName.Get(d.PairName);
    // A fixture that names itself counts as having no partner.
    return p == &d ? nullptr : p;
  };
  QSet<const TDevice *> paired;
  // Mutual pairs are marked before one-sided claims are settled, so an earlier claimant cannot
  // break them. With A naming B while B and C name each other, B and C stay paired and A loses its
  // pair name.
  for (const auto &d : FItems)
    if (const TDevice *p = partnerOf(*d); p && partnerOf(*p) == d.get())
      paired.insert(d.get());
  for (const auto &d : FItems) {
    if (paired.contains(d.get()))
      continue;
    TDevice *p = partnerOf(*d);
    if (p && !paired.contains(p)) {
      // The partner's own unreturned claim is overwritten. With A naming B, B naming C and C
      // naming nobody, A and B become the pair and C stays alone.
      p->PairName = d->DeviceName;
      paired.insert(p);
      paired.insert(d.get());
    } else {
      d->PairName.clear();
    }
  }
}

// OldName must not be empty, because unpaired fixtures hold an empty PairName and would match it.
void TDevices::ChangePairName(const QString &OldName, const QString &NewName) {
  for (const auto &d : FItems)
    if (SameText(d->PairName, OldName))
      d->PairName = NewName;
}

QString TDevices::NewFixtureName(const QString &pName, int startAt, int &lastPosition) const {
  int32_t offset = 0;
  const QString prefix = prefixOf(pName, offset);
  // One pass over the fixtures: the names (folded, as clashes ignore case) and the last
  // fixture with the same prefix; then candidates are tried against the set, not by walking
  // the list again for each one.
  QSet<QString> names;
  names.reserve(Count());
  // Stays at this value when no fixture shares the prefix. Otherwise it ends just behind the last
  // match, a position AddDeviceAtPosition can take: matches at indexes 0 and 2 give 3.
  lastPosition = Count() - 1;
  for (int i = 0; i < Count(); ++i) {
    const QString &name = Get(i)->DeviceName;
    names.insert(name.toCaseFolded());
    int32_t n = 0;
    if (SameText(prefixOf(name, n), prefix))
      lastPosition = i + 1;
  }
  // With startAt 1 and offset 2 the first number tried is 3; if 3 and 4 are taken, the result ends
  // in 5. The set holds at most Count() names, so a free number turns up within Count() + 1 tries.
  int j = startAt + offset;
  while (names.contains((prefix + QString::number(j)).toCaseFolded()))
    ++j;
  return prefix + QString::number(j);
}

QString TDevices::NewFixtureName(const QString &pName, int startAt) const {
  int lastPosition = 0;
  return NewFixtureName(pName, startAt, lastPosition);
}

int TDevices::LedPanelPixels(int channelCount, int colorMode) {
  // The inner max prevents division by zero. The division drops leftover channels: at 3 channels
  // per pixel, 170 channels give 56 pixels, and 2 channels give 0, raised to 1.
  return std::max(1, channelCount / std::max(1, TDevice::DMXChannelCountPerPixel(colorMode)));
}

TDevice *TDevices::AddNewLedPanel(const QString &pDevicePrefix, int pUniverse, int pChannel, int pChannelCount,
                                  int pColorMode, int pDir, bool pInvert) {
  QString name;
  // Takes the lowest free number, so gaps left by removed strips are filled again.
  for (int n = 1; n <= 1000 && name.isEmpty(); ++n) {
    const QString candidate = pDevicePrefix + QString::number(n);
    if (!GetDevice(candidate))
      name = candidate;
  }
  if (name.isEmpty())
    return nullptr;
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->ChannelCount = pChannelCount;
  // pUniverse counts from 0 here: universe 1 with channel 10 becomes absolute channel 522.
  d->StartChannel = pUniverse * 512 + pChannel;
  d->LedFrameColorMode = pColorMode;
  d->LedFrameStartChannel = 1;
  d->Manufacturer = QStringLiteral("LED");
  d->Model = QStringLiteral("LED");
  d->FixType = ftLEDPanel;
  const int pixels = LedPanelPixels(pChannelCount, pColorMode);
  // The strip is one pixel wide: direction 0 lays the pixels out in a single row, any other value
  // in a single column. pInvert applies only to the axis the pixels run along.
  if (pDir == 0) {
    d->SetLedFrameCols(pixels);
    d->SetLedFrameRows(1);
    d->LedFrameInvertHorizontal = pInvert;
  } else {
    d->SetLedFrameCols(1);
    d->SetLedFrameRows(pixels);
    d->LedFrameInvertVertical = pInvert;
  }
  TDevice *result = d.get();
  FItems.push_back(std::move(d));
  // Only the indexes are refreshed, even during a bulk update. The channel texts do not include
  // the strip until RefreshChannelNames next runs.
  RefreshDevicesIndexes();
  return result;
}

bool TDevices::IsFixtureFilter(const TDevice &d, TFixtureResourceFilter filter) {
  const bool colorPanel = isColorPanelType(d.FixType);
  const bool cmy = d.GetChannelAvailable(CHANNEL_CYANRED);
  switch (filter) {
  case frfNone:
    return false;
  // One capability from this list is enough; the fixture need not have them all.
  case frfAll:
    return d.GetDimmerAvailable() || d.GetPanAvailable() || d.GetTiltAvailable() || d.GetColorIAvailable() ||
           cmy || d.GetGoboIAvailable() || d.GetStrobeAvailable() || colorPanel || d.GetWhiteAvailable() ||
           d.GetAmbarAvailable() || d.GetUVAvailable() || d.DimmerChannels.Count() > 0 ||
           d.GetPrismaAvailable() || d.GetPrismaRotAvailable() || d.GetGoboRotAvailable() ||
           d.GetFocusAvailable() || d.GetZoomAvailable() || d.GetFrostAvailable() || d.GetSpecialAvailable() ||
           d.GetSpecial2Available() || d.Macros.Count() > 0;
  case frfPanTilt:
    return d.GetPanAvailable() || d.GetTiltAvailable();
  case frfDimmer:
    return d.GetDimmerAvailable();
  case frfColor:
    return d.GetWhiteAvailable() || d.GetAmbarAvailable() || d.GetUVAvailable() || d.GetColorIAvailable() ||
           cmy || colorPanel;
  case frfGobo:
    return d.GetGoboIAvailable();
  case frfStrobe:
    return d.GetStrobeAvailable();
  case frfDimmers:
    return d.DimmerChannels.Count() > 0;
  case frfPrisma:
    return d.GetPrismaAvailable();
  case frfPrismaRot:
    return d.GetPrismaRotAvailable();
  case frfGoboRot:
    return d.GetGoboRotAvailable();
  case frfFocus:
    return d.GetFocusAvailable();
  case frfZoom:
    return d.GetZoomAvailable();
  case frfWash:
    return d.GetFrostAvailable();
  case frfSpecial:
    return d.GetSpecialAvailable();
  case frfSpecial2:
    return d.GetSpecial2Available();
  case frfSpecial3:
    return d.GetChannelAvailable(CHANNEL_SPECIAL3);
  case frfSpecial4:
    return d.GetChannelAvailable(CHANNEL_SPECIAL4);
  case frfSpecial5:
    return d.GetChannelAvailable(CHANNEL_SPECIAL5);
  case frfSpecial6:
    return d.GetChannelAvailable(CHANNEL_SPECIAL6);
  case frfMacro:
    return d.Macros.Count() > 0;
  }
  // The switch has no default, so a value outside the named filters ends here and matches nothing.
  return false;
}

void TDevices::GetFixturesFromWizardGroup(int id, TFixtureResourceFilter filter, TDeviceRefList &list,
                                          bool clearListBeforeAdd) const {
  if (clearListBeforeAdd)
    list.clear();
  // An id of -1 takes fixtures from every group. With clearListBeforeAdd false the matches are
  // appended without a check for duplicates.
  for (const auto &d : FItems)
    if (!d->OnlyFor3D && (id == -1 || d->WizardGroup == id) && IsFixtureFilter(*d, filter))
      list.push_back(d.get());
}

// Each sublist is one unit for the caller. The units come from the steps of a named sequence, or
// from the whole group as one, or from each fixture alone, tried in that order.
void TDevices::GetFixturesFromWizardGroupAddSubList(int id, TFixtureResourceFilter filter,
                                                    std::vector<std::unique_ptr<TDeviceRefList>> &list,
                                                    bool clearListBeforeAdd, const QString &DevicesSequenceName,
                                                    bool GroupAsFixture) const {
  auto qualifies = [&](const TDevice &d) {
    // Stricter than GetFixturesFromWizardGroup: IsForSuperColor fixtures are left out and -1 is no
    // wildcard.
    return !d.OnlyFor3D && !d.IsForSuperColor && d.WizardGroup == id && IsFixtureFilter(d, filter);
  };
  if (clearListBeforeAdd)
    while (!list.empty())
      list.pop_back();
  if (!DevicesSequenceName.isEmpty()) {
    // A sequence that is found decides the result even when GroupAsFixture is set; an unknown name
    // falls through to the other two ways.
    if (const TDevicesSequence *sequence = FDevicesSequences.FindByName(DevicesSequenceName)) {
      for (const auto &step : sequence->Items) {
        auto inner = std::make_unique<TDeviceRefList>();
        for (TDevice *d : step->Items)
          if (qualifies(*d))
            inner->push_back(d);
        // A step without a qualifying fixture adds no sublist, so there may be fewer sublists than
        // steps.
        if (!inner->empty())
          list.push_back(std::move(inner));
      }
      return;
    }
  }
  if (GroupAsFixture) {
    auto inner = std::make_unique<TDeviceRefList>();
    for (const auto &d : FItems)
      if (qualifies(*d))
        inner->push_back(d.get());
    if (!inner->empty())
      list.push_back(std::move(inner));
    return;
  }
  for (const auto &d : FItems)
    if (qualifies(*d))
      list.push_back(std::make_unique<TDeviceRefList>(TDeviceRefList{d.get()}));
}

int TDevices::GetFixturesCountFromWizardGroup(int id, TFixtureResourceFilter filter) const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [&](const auto &d) {
    // The id must match exactly here, so -1 counts the fixtures whose group is -1 rather than all
    // of them.
    return !d->OnlyFor3D && d->WizardGroup == id && IsFixtureFilter(*d, filter);
  }));
}

int TDevices::GetFixturesTotalCountFromWizardGroup(TFixtureResourceFilter filter) const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [&](const auto &d) {
    // Fixtures with a negative WizardGroup are left out of the total.
    return !d->OnlyFor3D && d->WizardGroup >= 0 && IsFixtureFilter(*d, filter);
  }));
}

int TDevices::GetFixturesCountFromWizardGroupByFixtureType(int id, TFixtureTypes types) const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [&](const auto &d) {
    return !d->OnlyFor3D && d->WizardGroup == id && types.contains(d->FixType);
  }));
}

void TDevices::ResetWizardColors(bool all) {
  for (const auto &d : FItems)
    d->ResetWizardColors(all);
}

void TDevices::FillChannelGroupArray(std::array<int32_t, CHANNEL_COUNT_CONST> &channels,
                                     const QString &GroupName) const {
  channels.fill(0);
  for (const auto &d : FItems) {
    if (d->OnlyFor3D || d->IsForSuperColor)
      continue;
    // Runs over the texts, not ChannelCount. With StartChannel 10, the text at j = 2 belongs to
    // channel 12 and sets entry 11. Where fixtures overlap, one match is enough, as nothing sets
    // an entry back to 0.
    for (int j = 0; j < d->ChannelDesc.size(); ++j) {
      const int64_t c = int64_t(d->StartChannel) + j;
      if (c >= 1 && c <= CHANNEL_COUNT_CONST && d->ChannelDesc[j] == GroupName)
        channels[static_cast<size_t>(c - 1)] = 1;
    }
  }
}

void TDevices::DefineDevices(TXMLNode devicesNode) {
  // Closes the bulk update also when a fixture fails to read.
  struct Update {
    TDevices &list;
    explicit Update(TDevices &l) : list(l) { list.BeginUpdate(); }
    ~Update() { list.EndUpdate(); }
  } update(*this);
  // Comes before any fixture is built: if it throws, nothing has been added, and the destructor of
  // update still closes the bulk update.
  CheckDevicesChannelClaim(devicesNode);
  for (TXMLNode child = devicesNode.first_child(); child; child = child.next_sibling()) {
    // Comments and text between the elements are nodes too in pugixml and are passed over.
    if (child.type() != pugi::node_element)
      continue;
    auto device = std::make_unique<TDevice>();
    device->Define(QString(), child, false);
    // Count() must be tested before Get(0), which does no range check. If device 0 is not the
    // generator, the element is added below like any other fixture.
    if (device->DeviceName == PIXMIX_NAME && Count() > 0 && Get(0)->IsForSuperColor) {
      TDevice *generator = Get(0);
      generator->gridx = device->gridx;
      generator->gridy = device->gridy;
      generator->WizardGroup = device->WizardGroup;
      continue;
    }
    // With the bulk update open this only appends; indexes and channel texts follow when update is
    // destroyed.
    AddDevice(std::move(device));
  }
}

int64_t TDevices::ChannelClaim() const {
  // Summed in 64 bits so that many large fixtures cannot overflow the total.
  int64_t claim = 0;
  for (const auto &d : FItems)
    claim += d->ChannelClaim();
  return claim;
}

void TDevices::CheckChannelClaim() const {
  // The tally starts afresh on each call and grows fixture by fixture, so the combined limit is
  // judged on the running total.
  TChannelClaimTally tally;
  for (const auto &d : FItems) {
    CheckFixtureChannelCount(d->DeviceName, d->ChannelCount);
    tally.Add(d->DeviceName, d->ChannelCount, d->GetLedFrameCols(), d->GetLedFrameRows(), d->LedFrameColorMode);
  }
}

void TDevices::getXMLDevices(TXMLNode devicesNode) const {
  // Both overloads end in the same loop, so a node and a streaming writer receive the same
  // elements in the same order.
  TXMLNodeWriter out(devicesNode);
  getXMLDevices(out);
}

void TDevices::getXMLDevices(TXMLElementWriter &out) const {
  for (const auto &d : FItems)
    d->getXML(out);
}

void TDevices::FillListWithDeviceMacros(QStringList &sl) const {
  sl.clear();
  for (const auto &d : FItems) {
    if (d->OnlyFor3D || d->IsForSuperColor)
      continue;
    for (int i = 0; i < d->Macros.Count(); ++i) {
      const QString name = d->Macros.Macros[static_cast<size_t>(i)]->MacroName;
      // Case is ignored and the first spelling met is kept, so the names stand in order of first
      // appearance.
      if (!sl.contains(name, Qt::CaseInsensitive))
        sl << name;
    }
  }
}
