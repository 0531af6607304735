#pragma once
// KiNET v2 server, "KiNET v2 (OUTPUT)": the KiNET twin of the Art-Net controller.

#include <array>
#include <memory>

#include "interfaces/InterfaceBase.h"
#include "interfaces/KiNET.h"

class TInterfaceKiNETServer : public TInterfaceBase {
public:
  // CreateKiNETServer
  TInterfaceKiNETServer(IUDPFactory &pool, const QString &bindAddress, const QString &destination);

  QString getFileName() const override { return QStringLiteral("LOG_") + Port; }
  void Process(const TDMXArrayExt &output) override;
  void Disconnect() override;
  void Connect() override;

  std::unique_ptr<TKiNET> KiNET;
  std::array<uint8_t, 2048> channels{};
};
