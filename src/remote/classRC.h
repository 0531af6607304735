#pragma once
// The cloud remote link: the desk's identity towards the Cirrova relay, a 10-letter cloud ID
// bound to this computer, and the password hash that remote clients must present.
//
// The ID: letter 1 is fixed, letters 2..4 come from a fingerprint of this computer, letters 5..9
// are random and letter 10 is a check letter over letters 1..9; generated letters are among "a"
// to "y". An ID "belongs to this computer" when its first four letters are the ones this
// computer gives and its check letter is right. The fingerprint is taken from the machine ID of
// the operating system (the host name where there is none) and the user name, which stay the
// same across reboots, network changes and updates; when neither can be read it falls back to a
// random number for the life of the object.
//
// The link owns the relay client, the command router and the list of remotes; it serves the
// cloud remote panel's frames (set by the panel's window) to the remotes. The relay's address
// comes from the configuration; without one the link stays closed. The password hash is never
// logged. The built-in default password is a published value: UsesDefaultPassword tells the
// window to say so.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "remote/RCFrame.h"
#include "remote/RCProxyClientUnit.h"

class TRandomGenerator;
class TRCCommandRouterUnit;
class TRCRemoteList;

constexpr int RC_ID_LENGTH = 10;
constexpr int RC_PASSWORD_LENGTH = 32;
constexpr char16_t RC_ID_FIRST_LETTER = u'v';

struct TRCOptions {
  // The computer's fingerprint; empty: read it from this computer (tests give one).
  std::optional<uint32_t> MachineFingerprint;
  // The generator of the random letters; null: the program-wide one.
  TRandomGenerator *Random = nullptr;
  // The password hash until one is set; the relay's documented default for a new desk.
  QString DefaultPassword = QStringLiteral("wexo");
  // The relay client's timings (tests scale them down).
  TRCProxyClientOptions Client;
  // The remote list's clock (monotonic milliseconds); unset: the program's clock.
  std::function<int64_t()> RemoteClock;
};

class TRC {
public:
  using TRCStatusEvent = std::function<void(TRC *sender)>;

  explicit TRC(const TRCOptions &options = {});
  ~TRC();
  TRC(const TRC &) = delete;
  TRC &operator=(const TRC &) = delete;

  void SetOnChangeStatus(TRCStatusEvent event) { FOnChangeStatus = std::move(event); }

  // Ignored unless `text` has exactly 10 characters; otherwise they become the ID, except that
  // any character outside "a".."z" clears the ID.
  void SetIDAsString(const QString &text);
  // The 10 letters; empty while no ID is set.
  QString GetIdAsString() const;
  // The display form: the letters in pairs, "ab cd ef gh ij"; empty while no ID is set.
  QString GetIdAsStringUI() const;

  // Keeps the first 32 characters of `text`, padded with "0" to 32.
  void SetPasswordMD5(const QString &text);
  QString GetPasswordMD5() const { return FPasswordMD5; }

  // True when the stored ID belongs to this computer; otherwise makes a new ID and gives false.
  // Either way the relay link is closed, to be opened again with the ID it now holds.
  bool ValidateID();
  // A new ID for this computer (random letters 5..9); closes the relay link.
  void GenerateNewID();
  // The check letter of letters 1..9 of `id` ("a".."y").
  static char16_t CalcDigit(const QString &id);
  // The first four letters an ID of this computer has.
  QString ExpectedPrefix() const;

  // The relay's "host:port" (the configuration's "cirrovahost"); empty keeps the link closed.
  void SetHost(const QString &hostAndPort);
  // Open and close the relay link.
  void Open();
  void Close();
  bool IsOpen() const { return FOpen; }
  // Whether the relay has accepted the desk's answer on the current connection.
  bool GetOnline() const;
  // What the link is doing (why it is offline), as one line in the UI language.
  QString LinkStateText() const;
  // True while the password hash is the built-in default's, which anyone can look up.
  bool UsesDefaultPassword() const { return FPasswordMD5 == FDefaultPasswordMD5; }

  // The panel's frames (button frames, then the status frame), owned by the panel's window.
  void SetFrames(TRCDataObjectList *frames);
  // Every frame of the panel to every listed remote (a button's function changed).
  void ChangeAll();
  // The status frame to every listed remote (the selection changed).
  void ChangeStatus();

  TRCProxyClientUnit &Client() { return *FRCProxyClientUnit; }
  TRCRemoteList &RemoteList() { return *FRCRemoteList; }

  // The fingerprint of this computer from its machine ID (else its host name) and the user name;
  // empty when neither can be read.
  static std::optional<uint32_t> ReadMachineFingerprint();

private:
  bool IDBelongsHere() const;
  void MakeID();
  void FireStatus();
  void HandIDToClient();

  QString FID;  // 10 letters, or empty
  QString FPasswordMD5, FDefaultPasswordMD5;
  std::unique_ptr<TRCProxyClientUnit> FRCProxyClientUnit;
  std::unique_ptr<TRCRemoteList> FRCRemoteList;
  std::unique_ptr<TRCCommandRouterUnit> FRCCommandRouterUnit;
  uint32_t FFingerprint = 0;
  TRandomGenerator *FRandom = nullptr;
  bool FOpen = false;
  TRCStatusEvent FOnChangeStatus;
};
