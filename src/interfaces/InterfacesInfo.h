#pragma once
// The DMX network interfaces the desk drives: simple mode (one Art-Net adapter, every universe
// in use broadcast) or a list of configured interfaces, each an Art-Net controller, an Art-Net
// node or a KiNET v2 server. Persists as the "interfaces" element of the configuration and of
// the show file; creates, connects and feeds the runtime interfaces.

#include <atomic>
#include <memory>
#include <vector>
#include <QString>

#include "interfaces/InterfaceBase.h"
#include "interfaces/InterfaceSimple.h"
#include "model/XMLUtil.h"
#include "platform/classUDPFactory.h"

// Type texts, stored in files and compared exactly.
inline const QString INTERFACE_TYPE_ART_NET_NODE = QStringLiteral("Art-Net Node (INPUT)");
inline const QString INTERFACE_TYPE_ART_NET_SERVER = QStringLiteral("Art-Net Controller (OUTPUT)");
inline const QString INTERFACE_TYPE_KINET_SERVER = QStringLiteral("KiNET v2 (OUTPUT)");

class TInterfaceInfo {
public:
  explicit TInterfaceInfo(IUDPFactory &pool);  // CreateWithParameters
  ~TInterfaceInfo();
  TInterfaceInfo(const TInterfaceInfo &) = delete;
  TInterfaceInfo &operator=(const TInterfaceInfo &) = delete;

  // Frees the runtime interface (disconnecting it) and creates the one the type names.
  void CreateExternalInterface();
  // Creates the runtime interface when needed, copies the settings into it and connects it.
  void Connect();
  // Disconnects and frees the runtime interface.
  void FreeExternalInterface();

  bool GetCanBeInput() const { return FInterfaceType == INTERFACE_TYPE_ART_NET_NODE; }
  bool GetCanChangeUniverse() const;
  bool GetCanChangeUniverseArtNet() const { return GetCanChangeUniverse(); }
  bool GetError() const;
  QString GetStatus() const;

  // Reads an "interface" element; any other element changes nothing. A present attribute that
  // is not a number throws EConvertError.
  void Define(TXMLNode node);
  void getXML(TXMLNode parent) const;
  bool EqualAsInterfaceInfo(const TInterfaceInfo &other) const;
  // The settings of another entry; the runtime interface is not copied.
  void CopySettingsFrom(const TInterfaceInfo &other);
  // Whether a runtime interface connected for `other` is the one this entry needs: everything a
  // connect copies into it is the same.
  bool SameRuntime(const TInterfaceInfo &other) const;
  QString AsText() const;
  QString AsTextForEdit() const;

  int32_t Universe() const { return FUniverse; }
  void SetUniverse(int32_t v) { FUniverse = v; }
  int32_t UniverseArtNet() const { return FUniverseArtNet; }
  void SetUniverseArtNet(int32_t v) { FUniverseArtNet = v; }
  int32_t ChannelCount() const { return FChannelCount; }
  void SetChannelCount(int32_t v) { FChannelCount = v; }
  QString Port() const { return FPort; }
  void SetPort(const QString &v) { FPort = v; }
  QString InterfaceType() const { return FInterfaceType; }
  void SetInterfaceType(const QString &v) { FInterfaceType = v; }
  QString Destination() const { return FDestination; }
  void SetDestination(const QString &v) { FDestination = v; }
  bool HalfSpeed() const { return FHalfSpeed; }
  void SetHalfSpeed(bool v) { FHalfSpeed = v; }
  QString Notes() const { return FNotes; }
  void SetNotes(const QString &v) { FNotes = v; }

  // The runtime interface; null until the first connect and after a disconnect of all.
  std::unique_ptr<TInterfaceBase> ExternalInterface;

private:
  IUDPFactory &FUDPFactory;
  int32_t FUniverse = 0;
  int32_t FUniverseArtNet = 0;
  int32_t FChannelCount = 512;
  QString FPort;
  QString FInterfaceType;
  QString FDestination;
  bool FHalfSpeed = true;
  QString FNotes;
};

class TInterfacesInfo {
public:
  explicit TInterfacesInfo(IUDPFactory &pool);  // CreateWithParameters
  ~TInterfacesInfo();
  TInterfacesInfo(const TInterfacesInfo &) = delete;
  TInterfacesInfo &operator=(const TInterfacesInfo &) = delete;

  // Replaces the list from an "interfaces" element. Every child element yields an entry (one
  // that is not "interface" an empty one). A conversion error (EConvertError) leaves the list
  // as it was.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;
  // Replaces mode, adapter and entries by a copy of another list's settings (a working copy for
  // the set-up window): nothing of this list stays connected, and nothing of the copy is.
  void CopySettingsFrom(const TInterfacesInfo &other);

  // Once per output cycle, on the timer thread.
  void ProcessExternalInterfaces(const TDMXArrayExt &output);
  void ConnectAllInterfaces();
  void DisconnectAllInterfaces();
  void RemoveAll();
  void Delete(int index);

  TInterfaceInfo *AddArtNetNode(const QString &bindIP, int32_t universe, const QString &notes);
  TInterfaceInfo *AddArtNetNodeWithUniverse(const QString &bindIP, int32_t universeArtNet, const QString &notes);
  TInterfaceInfo *AddArtNetNodeWithUniverseArtNetUniverse(const QString &bindIP, int32_t universeArtNet,
                                                          int32_t slot, const QString &notes);
  TInterfaceInfo *AddArtNetServer(const QString &bindIP, const QString &destination, bool halfSpeed,
                                  const QString &notes);
  TInterfaceInfo *AddArtNetServerWithUniverse(const QString &bindIP, const QString &destination, int32_t universe,
                                              bool halfSpeed, const QString &notes);
  TInterfaceInfo *AddArtNetServerWithArtNetUniverse(const QString &bindIP, const QString &destination,
                                                    int32_t universeArtNet, bool halfSpeed, const QString &notes);
  TInterfaceInfo *AddArtNetServerWithUniverseAndArtNetUniverse(const QString &bindIP, const QString &destination,
                                                               int32_t universeArtNet, int32_t universe,
                                                               bool halfSpeed, const QString &notes);
  TInterfaceInfo *AddKiNETServerWithUniverse(const QString &bindIP, const QString &destination, int32_t universe,
                                             bool halfSpeed, const QString &notes);
  TInterfaceInfo *AddKiNETServerWithUniverseAndArtNetUniverse(const QString &bindIP, const QString &destination,
                                                              int32_t universeArtNet, int32_t universe,
                                                              bool halfSpeed, const QString &notes);

  void ChangeSpeed(int index);
  bool EqualAsInterfaceInfo(const TInterfacesInfo &other) const;
  bool FindSimilar(const TInterfaceInfo &entry) const;
  bool HasHalfSpeedOutput() const;
  int32_t GetNextInput() const;
  bool HasControllerForDMXUniverse(int32_t universe) const;
  QString AsText() const;

  bool SimpleMode() const { return FSimpleMode; }
  void SetSimpleMode(bool v) { FSimpleMode = v; }
  QString SimpleIP() const { return FSimpleIP; }
  void SetSimpleIP(const QString &v) { FSimpleIP = v; }
  TInterfaceSimple &InterfaceSimple() { return *FInterfaceSimple; }
  IUDPFactory &UDPFactory() const { return FUDPFactory; }
  // An Art-Net input of the list connected without error: it holds the Art-Net port of its address.
  bool HasRunningInput() const;

  int Count() const { return static_cast<int>(Interfaces.size()); }
  TInterfaceInfo &operator[](int index) const { return *Interfaces[index]; }

  std::vector<std::unique_ptr<TInterfaceInfo>> Interfaces;

private:
  friend class TInterfacesChange;  // exchanges the lists' contents while the output is held off
  TInterfaceInfo *Add(const QString &type, const QString &bindIP, const QString &destination, const QString &notes);

  bool FlipFlop = false;  // touched by the output cycle only
  IUDPFactory &FUDPFactory;
  bool FSimpleMode = false;
  std::unique_ptr<TInterfaceSimple> FInterfaceSimple;
  QString FSimpleIP;
};
