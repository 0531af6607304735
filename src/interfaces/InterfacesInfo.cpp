/*
 * Turns stored interface settings into connected network interfaces and feeds them the DMX output.
 * Settings arrive from XML, from another list or through the Add methods. Connecting builds the
 * matching runtime object inside an entry and copies the settings into it. The output cycle then
 * either broadcasts through the simple-mode interface or hands the array to the entries' runtime
 * objects. Loading or copying a list leaves it disconnected, so a connect must follow before
 * anything is sent.
 */
#include "interfaces/InterfacesInfo.h"

#include "interfaces/ArtNetInput.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfaceArtNetNode.h"
#include "interfaces/InterfaceArtNetServer.h"
#include "interfaces/InterfaceKiNETServer.h"
#include "ui/language1.h"
#include "platform/Rtl.h"

namespace {
// "At least three digits": 7 is 007.
QString Pad3(int32_t v) {
  // Widened to 64 bits first, because the absolute value of the lowest int32_t does not fit in 32
  // bits. The sign goes on after padding, so -7 becomes -007.
  const QString digits = QString::number(std::abs(static_cast<int64_t>(v))).rightJustified(3, u'0');
  return v < 0 ? QStringLiteral("-") + digits : digits;
}

// An integer attribute read as the document converts it: missing gives the default, a present
// text that is not a number throws EConvertError.
int32_t ReadInteger(TXMLNode node, const char *name, int32_t def) {
  // The test is on presence, not content: an attribute that is there but empty still goes to the
  // conversion.
  if (!hasAttribute(node, name))
    return def;
  return StrToInt(TrimText(getAttributeString(node, name, QString())));
}

const QString kCRLF = QStringLiteral("\r\n");
}  // namespace

// ---------------------------------------------------------------------------------------------
// TInterfaceInfo

TInterfaceInfo::TInterfaceInfo(IUDPFactory &pool) : FUDPFactory(pool) {}

TInterfaceInfo::~TInterfaceInfo() { FreeExternalInterface(); }

// Can be called repeatedly: without a runtime interface it does nothing. Disconnect comes before
// the reset, while the object is still whole.
void TInterfaceInfo::FreeExternalInterface() {
  if (!ExternalInterface)
    return;
  ExternalInterface->Disconnect();
  ExternalInterface.reset();
}

// The old interface goes first, so a type text that matches none of the three leaves
// ExternalInterface null, which GetError reports as an error.
void TInterfaceInfo::CreateExternalInterface() {
  FreeExternalInterface();
  if (FInterfaceType == INTERFACE_TYPE_ART_NET_NODE)
    ExternalInterface = std::make_unique<TInterfaceArtNetNode>(FUDPFactory, FPort);
  else if (FInterfaceType == INTERFACE_TYPE_ART_NET_SERVER)
    ExternalInterface = std::make_unique<TInterfaceArtNetServer>(FUDPFactory, FPort, FDestination);
  else if (FInterfaceType == INTERFACE_TYPE_KINET_SERVER)
    ExternalInterface = std::make_unique<TInterfaceKiNETServer>(FUDPFactory, FPort, FDestination);
}

void TInterfaceInfo::Connect() {
  // An existing object is reused and keeps the kind it was created with; CreateExternalInterface
  // is what replaces it by one of another type.
  if (!ExternalInterface)
    CreateExternalInterface();
  if (!ExternalInterface)
    return;
  TInterfaceBase &i = *ExternalInterface;
  // Disconnected before its fields change, so that the connect below starts from the new settings
  // and not from a mix of old and new.
  i.Disconnect();
  i.Universe = FUniverse;
  i.ChannelCount = FChannelCount;
  // Keeps the low 16 bits: 65536 becomes 0 and -1 becomes 65535.
  i.UniverseArtNet = static_cast<uint16_t>(FUniverseArtNet & 0xFFFF);
  i.Port = FPort;
  i.Destination = FDestination;
  i.Connect();
}

// False for an entry without a known type, such as one read from an element that is not
// "interface".
bool TInterfaceInfo::GetCanChangeUniverse() const {
  return FInterfaceType == INTERFACE_TYPE_ART_NET_NODE || FInterfaceType == INTERFACE_TYPE_ART_NET_SERVER ||
         FInterfaceType == INTERFACE_TYPE_KINET_SERVER;
}

// An entry that was never connected, or was freed, counts as being in error.
bool TInterfaceInfo::GetError() const { return ExternalInterface ? ExternalInterface->Error.load() : true; }

QString TInterfaceInfo::GetStatus() const {
  return ExternalInterface ? ExternalInterface->Status : QStringLiteral("ERROR");
}

void TInterfaceInfo::Define(TXMLNode node) {
  if (NodeName(node) != QLatin1String("interface"))
    return;
  // Read everything first, so that a conversion error changes nothing.
  const QString port = getAttributeString(node, "port", QString());
  const QString destination = getAttributeString(node, "destination", QString());
  // A missing type means an Art-Net controller, so such an entry loads as an output.
  const QString type = getAttributeString(node, "interfacetype", INTERFACE_TYPE_ART_NET_SERVER);
  const int32_t universe = ReadInteger(node, "universe", 0);
  const int32_t universeArtNet = ReadInteger(node, "universeartnet", 0);
  // A missing attribute means full speed, while an entry made in code starts at half speed.
  const bool halfSpeed = getAttributeBoolean(node, "halfspeed", false);
  const QString notes = getAttributeString(node, "notes", QString());
  FPort = port;
  FDestination = destination;
  FInterfaceType = type;
  FUniverse = universe;
  FUniverseArtNet = universeArtNet;
  FHalfSpeed = halfSpeed;
  FNotes = notes;
  // The channel count is not stored by getXML, so loading puts it back to a full universe.
  FChannelCount = 512;
}

void TInterfaceInfo::getXML(TXMLNode parent) const {
  TXMLNode node = AddChild(parent, "interface");
  setAttributeString(node, "port", FPort);
  setAttributeString(node, "destination", FDestination);
  setAttributeString(node, "interfacetype", FInterfaceType);
  setAttributeInteger(node, "universe", FUniverse);
  setAttributeInteger(node, "universeartnet", FUniverseArtNet);
  setAttributeBoolean(node, "halfspeed", FHalfSpeed);
  setAttributeString(node, "notes", FNotes);
}

// Compares what the user configures: half speed counts, while notes and channel count do not.
// SameRuntime draws the line differently.
bool TInterfaceInfo::EqualAsInterfaceInfo(const TInterfaceInfo &o) const {
  return FUniverse == o.FUniverse && FUniverseArtNet == o.FUniverseArtNet && FPort == o.FPort &&
         FDestination == o.FDestination && FHalfSpeed == o.FHalfSpeed && FInterfaceType == o.FInterfaceType;
}

// A runtime interface this entry already has stays in place and runs on its earlier settings until
// the next Connect.
void TInterfaceInfo::CopySettingsFrom(const TInterfaceInfo &o) {
  FUniverse = o.FUniverse;
  FUniverseArtNet = o.FUniverseArtNet;
  FChannelCount = o.FChannelCount;
  FPort = o.FPort;
  FInterfaceType = o.FInterfaceType;
  FDestination = o.FDestination;
  FHalfSpeed = o.FHalfSpeed;
  FNotes = o.FNotes;
}

// Half speed is left out because the output cycle reads it from the entry, so changing it needs no
// new connection. Notes never reach the runtime interface.
bool TInterfaceInfo::SameRuntime(const TInterfaceInfo &o) const {
  return FInterfaceType == o.FInterfaceType && FPort == o.FPort && FDestination == o.FDestination &&
         FUniverse == o.FUniverse && FUniverseArtNet == o.FUniverseArtNet && FChannelCount == o.FChannelCount;
}

QString TInterfaceInfo::AsText() const {
  QString s = FInterfaceType + u' ' + FPort + u'>' + FDestination + QStringLiteral(" - U:") +
              QString::number(FUniverse) + QStringLiteral(" AN:") + QString::number(FUniverseArtNet);
  // Shortens the type text: "Art-Net Controller (OUTPUT)" is shown as "Controller (OUTPUT)".
  s.remove(QStringLiteral("Art-Net "));
  return s;
}

QString TInterfaceInfo::AsTextForEdit() const {
  // A node only receives, so its line has no destination field. Universe 7 with Art-Net universe
  // 12 reads "007 012".
  if (FInterfaceType == INTERFACE_TYPE_ART_NET_NODE)
    return QStringLiteral("N ") + FPort + u' ' + Pad3(FUniverse) + u' ' + Pad3(FUniverseArtNet) + u' ' + FNotes;
  QString kind;
  if (FInterfaceType == INTERFACE_TYPE_ART_NET_SERVER)
    kind = QStringLiteral("C");
  else if (FInterfaceType == INTERFACE_TYPE_KINET_SERVER)
    kind = QStringLiteral("K");
  else
    return QString();
  return kind + u' ' + FPort + u' ' + FDestination + u' ' + Pad3(FUniverse) + u' ' + Pad3(FUniverseArtNet) + u' ' +
         FNotes;
}

// ---------------------------------------------------------------------------------------------
// TInterfacesInfo

TInterfacesInfo::TInterfacesInfo(IUDPFactory &pool)
    : FUDPFactory(pool), FInterfaceSimple(std::make_unique<TInterfaceSimple>()) {}

TInterfacesInfo::~TInterfacesInfo() { RemoveAll(); }

void TInterfacesInfo::Define(TXMLNode node) {
  std::vector<std::unique_ptr<TInterfaceInfo>> entries;
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    // Skips comments and text between the elements, which would otherwise add empty entries.
    if (child.type() != pugi::node_element)
      continue;
    auto entry = std::make_unique<TInterfaceInfo>(FUDPFactory);
    entry->Define(child);  // may throw: the list is still untouched
    entries.push_back(std::move(entry));
  }
  // Reached only when every child has converted; from here the old entries are disconnected and
  // freed.
  RemoveAll();
  FSimpleMode = getAttributeBoolean(node, "simple", false);
  FSimpleIP = getAttributeString(node, "simpleIP", QString());
  Interfaces = std::move(entries);
}

void TInterfacesInfo::getXML(TXMLNode node) const {
  if (!node)
    return;
  // The caller may hand over an element found in an older document: its entries are replaced.
  while (TXMLNode old = node.child("interface"))
    node.remove_child(old);
  setAttributeBoolean(node, "simple", FSimpleMode);
  setAttributeString(node, "simpleIP", FSimpleIP);
  for (const auto &entry : Interfaces)
    entry->getXML(node);
}

void TInterfacesInfo::CopySettingsFrom(const TInterfacesInfo &other) {
  // Without this check, copying a list onto itself would empty it before it is read.
  if (&other == this)
    return;
  RemoveAll();
  FSimpleMode = other.FSimpleMode;
  FSimpleIP = other.FSimpleIP;
  FInterfaceSimple->CopySettingsFrom(*other.FInterfaceSimple);
  for (const auto &e : other.Interfaces) {
    // The copy uses this list's socket factory, not the one of the other list.
    auto entry = std::make_unique<TInterfaceInfo>(FUDPFactory);
    entry->CopySettingsFrom(*e);
    Interfaces.push_back(std::move(entry));
  }
}

bool TInterfacesInfo::HasRunningInput() const {
  // Simple mode connects no entries of the list, so none of them can be a running input.
  if (FSimpleMode)
    return false;
  for (const auto &e : Interfaces)
    if (e->GetCanBeInput() && e->ExternalInterface && !e->GetError())
      return true;
  return false;
}

void TInterfacesInfo::ProcessExternalInterfaces(const TDMXArrayExt &output) {
  // Flips on each call, in simple mode too. It starts false, so half-speed entries are sent on the
  // first call, skipped on the second, and so on.
  FlipFlop = !FlipFlop;
  if (FSimpleMode) {
    // Universes not in use are skipped, which keeps the number of broadcasts per cycle down.
    for (int u = 0; u < DMX_UNIVERSE_COUNT; ++u)
      if (DMXUniversesInUse[u].load(std::memory_order_relaxed))
        FInterfaceSimple->Process(u, output);
    return;
  }
  // Inputs get the Process call as well as outputs; entries not connected yet are passed over.
  for (const auto &entry : Interfaces) {
    if (!entry->ExternalInterface)
      continue;
    if (!entry->HalfSpeed() || FlipFlop)
      entry->ExternalInterface->Process(output);
  }
}

void TInterfacesInfo::ConnectAllInterfaces() {
  if (FSimpleMode) {
    FInterfaceSimple->Connect(FSimpleIP);
    return;
  }
  // Inputs first: a socket shared by an input and outputs must be created by the input, on the
  // Art-Net port.
  for (const auto &entry : Interfaces)
    if (entry->GetCanBeInput())
      entry->Connect();
  for (const auto &entry : Interfaces)
    if (!entry->GetCanBeInput())
      entry->Connect();
}

// The entries and their settings stay in the list, so ConnectAllInterfaces can build the runtime
// interfaces again.
void TInterfacesInfo::DisconnectAllInterfaces() {
  FInterfaceSimple->Disconnect();
  ResetInputArtNetUniverses();
  for (auto it = Interfaces.rbegin(); it != Interfaces.rend(); ++it)
    (*it)->FreeExternalInterface();
}

// Empties the list from the end; the mode and the simple-mode address keep their values.
void TInterfacesInfo::RemoveAll() {
  FInterfaceSimple->Disconnect();
  while (!Interfaces.empty()) {
    Interfaces.back()->FreeExternalInterface();
    Interfaces.pop_back();
  }
}

// An index out of range changes nothing. Later entries move down by one index, but pointers to
// them stay valid, since the vector holds owning pointers and not the entries.
void TInterfacesInfo::Delete(int index) {
  if (index < 0 || index >= Count())
    return;
  FInterfaceSimple->Disconnect();
  Interfaces[index]->FreeExternalInterface();
  Interfaces.erase(Interfaces.begin() + index);
}

// The list owns the entry; the returned pointer stays valid until that entry is removed, even as
// the list grows. The entry starts unconnected, at universe 0 and half speed.
TInterfaceInfo *TInterfacesInfo::Add(const QString &type, const QString &bindIP, const QString &destination,
                                     const QString &notes) {
  auto entry = std::make_unique<TInterfaceInfo>(FUDPFactory);
  entry->SetInterfaceType(type);
  entry->SetPort(bindIP);
  entry->SetDestination(destination);
  entry->SetNotes(notes);
  Interfaces.push_back(std::move(entry));
  return Interfaces.back().get();
}

TInterfaceInfo *TInterfacesInfo::AddArtNetNode(const QString &bindIP, int32_t universe, const QString &notes) {
  TInterfaceInfo *e = Add(INTERFACE_TYPE_ART_NET_NODE, bindIP, QString(), notes);
  e->SetUniverseArtNet(universe);
  // Input slots end at 15: universe 20 listens to Art-Net universe 20 but feeds slot 15.
  e->SetUniverse(universe < 16 ? universe : 15);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddArtNetNodeWithUniverse(const QString &bindIP, int32_t universeArtNet,
                                                           const QString &notes) {
  // One input per Art-Net universe, whatever its address; a duplicate yields null, so callers must
  // check the result.
  for (const auto &entry : Interfaces)
    if (entry->GetCanBeInput() && entry->UniverseArtNet() == universeArtNet)
      return nullptr;
  // Art-Net universes 0 to 15 take the slot of the same number, others the next one. This must run
  // before Add: the new node, still at universe 0, would otherwise be the last input and
  // GetNextInput would answer 1.
  const int32_t slot = (universeArtNet >= 0 && universeArtNet <= 15) ? universeArtNet : GetNextInput();
  TInterfaceInfo *e = Add(INTERFACE_TYPE_ART_NET_NODE, bindIP, QString(), notes);
  e->SetUniverseArtNet(universeArtNet);
  e->SetUniverse(slot);
  return e;
}

// Adds without looking for duplicates. Slots above 15 are capped, so 40 becomes 15.
TInterfaceInfo *TInterfacesInfo::AddArtNetNodeWithUniverseArtNetUniverse(const QString &bindIP,
                                                                         int32_t universeArtNet, int32_t slot,
                                                                         const QString &notes) {
  TInterfaceInfo *e = Add(INTERFACE_TYPE_ART_NET_NODE, bindIP, QString(), notes);
  e->SetUniverseArtNet(universeArtNet);
  e->SetUniverse(slot < 16 ? slot : 15);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddArtNetServer(const QString &bindIP, const QString &destination, bool halfSpeed,
                                                 const QString &notes) {
  TInterfaceInfo *e = Add(INTERFACE_TYPE_ART_NET_SERVER, bindIP, destination, notes);
  e->SetHalfSpeed(halfSpeed);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddArtNetServerWithUniverse(const QString &bindIP, const QString &destination,
                                                             int32_t universe, bool halfSpeed,
                                                             const QString &notes) {
  TInterfaceInfo *e = AddArtNetServer(bindIP, destination, halfSpeed, notes);
  e->SetUniverse(universe);
  // Only the Art-Net universe is capped: universe 300 keeps DMX universe 300 and gets Art-Net
  // universe 255.
  e->SetUniverseArtNet(universe < 256 ? universe : 255);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddArtNetServerWithArtNetUniverse(const QString &bindIP,
                                                                   const QString &destination,
                                                                   int32_t universeArtNet, bool halfSpeed,
                                                                   const QString &notes) {
  // The same address, destination and Art-Net universe make a duplicate and yield null; half speed
  // and notes do not count.
  for (const auto &entry : Interfaces)
    if (entry->InterfaceType() == INTERFACE_TYPE_ART_NET_SERVER && entry->Port() == bindIP &&
        entry->Destination() == destination && entry->UniverseArtNet() == universeArtNet)
      return nullptr;
  TInterfaceInfo *e = AddArtNetServer(bindIP, destination, halfSpeed, notes);
  e->SetUniverseArtNet(universeArtNet);
  // The Art-Net universe is kept as given, while a DMX universe past 511 falls back to 0: 600
  // gives Art-Net 600 and DMX 0.
  e->SetUniverse(universeArtNet > 511 ? 0 : universeArtNet);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddArtNetServerWithUniverseAndArtNetUniverse(
    const QString &bindIP, const QString &destination, int32_t universeArtNet, int32_t universe, bool halfSpeed,
    const QString &notes) {
  TInterfaceInfo *e = AddArtNetServer(bindIP, destination, halfSpeed, notes);
  e->SetUniverseArtNet(universeArtNet);
  // Falls back to 0 instead of capping: 511 stays, 512 becomes 0.
  e->SetUniverse(universe >= 512 ? 0 : universe);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddKiNETServerWithUniverse(const QString &bindIP, const QString &destination,
                                                            int32_t universe, bool halfSpeed,
                                                            const QString &notes) {
  TInterfaceInfo *e = AddArtNetServerWithUniverse(bindIP, destination, universe, halfSpeed, notes);
  // The type can still be switched here because the runtime interface is only created at connect.
  e->SetInterfaceType(INTERFACE_TYPE_KINET_SERVER);
  return e;
}

TInterfaceInfo *TInterfacesInfo::AddKiNETServerWithUniverseAndArtNetUniverse(
    const QString &bindIP, const QString &destination, int32_t universeArtNet, int32_t universe, bool halfSpeed,
    const QString &notes) {
  TInterfaceInfo *e =
      AddArtNetServerWithUniverseAndArtNetUniverse(bindIP, destination, universeArtNet, universe, halfSpeed, notes);
  e->SetInterfaceType(INTERFACE_TYPE_KINET_SERVER);
  return e;
}

// Takes effect at a following output cycle without a reconnect, since the flag is read from the
// entry there.
void TInterfacesInfo::ChangeSpeed(int index) {
  if (index >= 0 && index < Count())
    Interfaces[index]->SetHalfSpeed(!Interfaces[index]->HalfSpeed());
}

bool TInterfacesInfo::FindSimilar(const TInterfaceInfo &entry) const {
  for (const auto &e : Interfaces)
    if (e->EqualAsInterfaceInfo(entry))
      return true;
  return false;
}

bool TInterfacesInfo::EqualAsInterfaceInfo(const TInterfacesInfo &other) const {
  if (FSimpleMode != other.FSimpleMode || Count() != other.Count())
    return false;
  // The order of the entries does not matter; each one only needs a similar entry in the other
  // list.
  for (const auto &e : Interfaces)
    if (!other.FindSimilar(*e))
      return false;
  return true;
}

// Inputs are left out because nodes made by the Add methods keep the half-speed default and would
// otherwise count.
bool TInterfacesInfo::HasHalfSpeedOutput() const {
  for (const auto &e : Interfaces)
    if (!e->GetCanBeInput() && e->HalfSpeed())
      return true;
  return false;
}

// Continues from the last input in list order, not from the highest slot: inputs at 3 and then 1
// give 2. After slot 15, or without inputs, it gives 0.
int32_t TInterfacesInfo::GetNextInput() const {
  int32_t next = 0;
  for (const auto &e : Interfaces)
    if (e->GetCanBeInput())
      next = e->Universe() + 1;
  return (next >= 16 || next < 0) ? 0 : next;
}

// Looks at the configured DMX universe, not the Art-Net one, and whether the output is connected
// plays no part.
bool TInterfacesInfo::HasControllerForDMXUniverse(int32_t universe) const {
  for (const auto &e : Interfaces)
    if ((e->InterfaceType() == INTERFACE_TYPE_ART_NET_SERVER || e->InterfaceType() == INTERFACE_TYPE_KINET_SERVER) &&
        e->Universe() == universe)
      return true;
  return false;
}

// Every line ends with a line break, the last one too, and the entries are listed even in simple
// mode.
QString TInterfacesInfo::AsText() const {
  QString s = (FSimpleMode ? lHardwareConfigSimple : lHardwareConfigAdvanced) + kCRLF;
  for (const auto &e : Interfaces)
    s += e->AsText() + kCRLF;
  return s;
}
