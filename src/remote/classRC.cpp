/*
 * Keeps the desk's cloud ID and password hash and drives the relay client with them. Both are held
 * here as text and copied as bytes into the client: SetPasswordMD5 copies at once, while
 * SetIDAsString only stores, so ValidateID or GenerateNewID has to run before the client gets the
 * ID. Those two also close the link, and the caller opens it again. Status changes of the client
 * reach the listener through FireStatus, and panel changes go out through the command router to
 * the listed remotes.
 */
#include "remote/classRC.h"

#include <QLoggingCategory>
#include <QSysInfo>

#include "platform/Random.h"
#include "remote/RCCommandRouterUnit.h"
#include "ui/language.h"

Q_LOGGING_CATEGORY(lcRC, "veltrano.remote.cloud")

namespace {
constexpr int RC_LETTERS = 25;  // "a".."y"

// The modulo folds a byte onto 25 letters: 0 gives "a", 24 gives "y", 25 gives "a" again and 255
// gives "f".
QChar Letter(uint32_t value) { return QChar(static_cast<char16_t>(u'a' + value % RC_LETTERS)); }

// Takes the running hash as input, so that calls can be chained over several texts.
uint32_t Fnv1a(uint32_t hash, QByteArrayView bytes) {
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}
}  // namespace

TRC::TRC(const TRCOptions &options)
    : FRCProxyClientUnit(std::make_unique<TRCProxyClientUnit>(options.Client)),
      FRCRemoteList(std::make_unique<TRCRemoteList>(options.RemoteClock)),
      FRCCommandRouterUnit(std::make_unique<TRCCommandRouterUnit>(FRCProxyClientUnit.get(), FRCRemoteList.get())),
      FRandom(options.Random ? options.Random : &GlobalRandom()) {
  // The router is built with a pointer to the client, so the link back can only be set once both
  // exist.
  FRCProxyClientUnit->SetCommandRouterUnit(FRCCommandRouterUnit.get());
  FRCProxyClientUnit->SetOnChangeStatus([this] { FireStatus(); });
  if (options.MachineFingerprint)
    FFingerprint = *options.MachineFingerprint;
  else if (const auto fingerprint = ReadMachineFingerprint())
    FFingerprint = *fingerprint;
  else
    FFingerprint = static_cast<uint32_t>(FRandom->Random(0x7FFFFFFF));
  SetPasswordMD5(options.DefaultPassword);
  // Taken after SetPasswordMD5 has brought the text to full length, so that UsesDefaultPassword
  // compares two texts of the same form.
  FDefaultPasswordMD5 = FPasswordMD5;
}

// Closes without firing the status event: whoever listens may be going away as well.
TRC::~TRC() {
  FOpen = false;
  FOnChangeStatus = nullptr;
  FRCProxyClientUnit->SetOnChangeStatus(nullptr);
  // Closed while the router still exists: members are destroyed in reverse order of declaration,
  // so the router goes before the client that was given a pointer to it.
  FRCProxyClientUnit->Close();
}

std::optional<uint32_t> TRC::ReadMachineFingerprint() {
  QByteArray machineId = QSysInfo::machineUniqueId();
  // A system without a machine ID (some containers) still has a stable host name.
  if (machineId.isEmpty())
    machineId = QSysInfo::machineHostName().toUtf8();
  if (machineId.isEmpty())
    return std::nullopt;
  uint32_t hash = Fnv1a(2166136261u, machineId);
  // The user name, so that two accounts of one computer are two desks, as they are two
  // configurations.
  QByteArray user = qgetenv("USER");
  if (user.isEmpty())
    user = qgetenv("LOGNAME");
  // With neither variable set the text is empty, and the hash of the machine alone is returned.
  return Fnv1a(hash, user);
}

void TRC::SetIDAsString(const QString &text) {
  if (text.size() != RC_ID_LENGTH)
    return;
  for (QChar c : text)
    if (c < u'a' || c > u'z') {
      FID.clear();
      return;
    }
  // Only the form has been tested here; the prefix and the check letter are left to ValidateID.
  FID = text;
}

QString TRC::GetIdAsString() const { return FID; }

QString TRC::GetIdAsStringUI() const {
  if (FID.isEmpty())
    return {};
  QString ui;
  for (int i = 0; i < RC_ID_LENGTH; i += 2) {
    if (i > 0)
      ui += u' ';
    ui += FID.mid(i, 2);
  }
  return ui;
}

void TRC::SetPasswordMD5(const QString &text) {
  QString hash = text.left(RC_PASSWORD_LENGTH);
  // The copy below indexes all 32 places, so the text must have exactly that length: 4 characters
  // get 28 zeros, and of 40 the last 8 are cut off.
  while (hash.size() < RC_PASSWORD_LENGTH)
    hash += u'0';
  FPasswordMD5 = hash;
  for (int i = 0; i < RC_PASSWORD_LENGTH; ++i)
    FRCProxyClientUnit->Password[static_cast<size_t>(i)] = static_cast<uint8_t>(hash[i].unicode() & 0xFF);
}

void TRC::HandIDToClient() {
  auto &id = FRCProxyClientUnit->ID;
  // Zeroing first means that places beyond the copied letters keep nothing of an earlier ID.
  id.fill(0);
  for (int i = 0; i < RC_ID_LENGTH && i < FID.size(); ++i)
    id[static_cast<size_t>(i)] = static_cast<uint8_t>(FID[i].unicode() & 0xFF);
}

QString TRC::ExpectedPrefix() const {
  QString prefix(QChar{RC_ID_FIRST_LETTER});
  // Uses the three low bytes, lowest first; the top byte plays no part. A fingerprint of
  // 0x00030201 gives the bytes 1, 2 and 3, and so the prefix "vbcd".
  for (int i = 0; i < 3; ++i)
    prefix += Letter((FFingerprint >> (8 * i)) & 0xFF);
  return prefix;
}

char16_t TRC::CalcDigit(const QString &id) {
  uint32_t sum = 0;
  // Letters count from 1 for "a" and are weighted 3, 5, 7 and so on up to 19 by position. For
  // "vaaaaaaaa" the sum is 3 * 22 + 96 = 162, and 162 modulo 25 is 12, the letter "m". Only nine
  // places are read, so a full ID and one still lacking its check letter give the same result.
  for (int i = 0; i < 9 && i < id.size(); ++i)
    sum += static_cast<uint32_t>(i * 2 + 3) * static_cast<uint32_t>(id[i].unicode() - u'a' + 1);
  return static_cast<char16_t>(u'a' + sum % RC_LETTERS);
}

bool TRC::IDBelongsHere() const {
  // The length test comes first, so that an empty FID never reaches the read of its tenth letter.
  return FID.size() == RC_ID_LENGTH && FID.left(4) == ExpectedPrefix() && FID[9] == QChar(CalcDigit(FID));
}

bool TRC::ValidateID() {
  const bool valid = IDBelongsHere();
  if (!valid)
    MakeID();
  // Handed over before Close, so that a listener called from there already finds the final ID in
  // the client.
  HandIDToClient();
  Close();
  return valid;
}

void TRC::GenerateNewID() {
  MakeID();
  HandIDToClient();
  Close();
}

void TRC::MakeID() {
  QString id = ExpectedPrefix();
  for (int i = 4; i < 9; ++i)
    id += Letter(static_cast<uint32_t>(FRandom->Random(RC_LETTERS)));
  id += QChar(CalcDigit(id));
  FID = id;
}

void TRC::SetHost(const QString &hostAndPort) { FRCProxyClientUnit->SetHost(hostAndPort); }

bool TRC::GetOnline() const { return FRCProxyClientUnit->GetOnline(); }

QString TRC::LinkStateText() const {
  const TRCProxyClientUnit &client = *FRCProxyClientUnit;
  // A host that contains a colon, as an IPv6 address does, goes in brackets to keep it apart from
  // the port.
  const QString relay = client.Host().contains(u':') ? QStringLiteral("[%1]:%2").arg(client.Host()).arg(client.Port())
                                                     : QStringLiteral("%1:%2").arg(client.Host()).arg(client.Port());
  // Tested before FOpen, so that a missing relay address is reported even while the link is
  // switched off.
  if (client.State() == TRCLinkState::NoAddress)
    return lCloudLinkNoAddress;
  if (!FOpen)
    return lCloudLinkSwitchedOff;
  switch (client.State()) {
  case TRCLinkState::NoAddress: return lCloudLinkNoAddress;
  case TRCLinkState::SwitchedOff: return lCloudLinkSwitchedOff;
  case TRCLinkState::Connecting: return lCloudLinkConnecting.arg(relay);
  case TRCLinkState::NotFound: return lCloudLinkNotFound.arg(relay, client.ErrorText());
  case TRCLinkState::Unreachable: return lCloudLinkUnreachable.arg(relay, client.ErrorText());
  case TRCLinkState::WaitingChallenge: return lCloudLinkWaiting.arg(relay);
  case TRCLinkState::Online: return lCloudLinkOnline.arg(relay);
  }
  return {};
}

void TRC::Open() {
  if (FOpen)
    return;
  // Set ahead of the client's Open, so that a status event fired during it already finds IsOpen
  // true.
  FOpen = true;
  if (UsesDefaultPassword())
    qCWarning(lcRC) << "the cloud link uses the built-in default password; set another in the options";
  FRCProxyClientUnit->Open();
  FireStatus();
}

void TRC::Close() {
  // The client's own events are silenced while it closes, so the listener hears of it once, after
  // FOpen has turned false. The client is closed even if FOpen was false already, but then no
  // event follows.
  FRCProxyClientUnit->SetOnChangeStatus(nullptr);
  FRCProxyClientUnit->Close();
  FRCProxyClientUnit->SetOnChangeStatus([this] { FireStatus(); });
  if (!FOpen)
    return;
  FOpen = false;
  FireStatus();
}

void TRC::SetFrames(TRCDataObjectList *frames) { FRCCommandRouterUnit->SetFrames(frames); }

void TRC::ChangeAll() {
  FRCRemoteList->DropSilent();
  // A copy: a send never changes the list, but the copy keeps the walk safe whatever it does.
  const std::vector<TRCRemote> remotes = FRCRemoteList->Items();
  // The first send that gives false ends the walk, so the remaining remotes get nothing in this
  // round.
  for (const TRCRemote &r : remotes)
    if (!FRCCommandRouterUnit->SendAllToRemote(r.RemoteId))
      break;
}

void TRC::ChangeStatus() {
  FRCRemoteList->DropSilent();
  const std::vector<TRCRemote> remotes = FRCRemoteList->Items();
  for (const TRCRemote &r : remotes)
    if (!FRCCommandRouterUnit->SendStatusToRemote(r.RemoteId))
      break;
}

// Calls the listener directly, in the middle of Open, Close or a client event, so it runs before
// those return.
void TRC::FireStatus() {
  if (FOnChangeStatus)
    FOnChangeStatus(this);
}
