#pragma once
// Art-Net controller, "Art-Net Controller (OUTPUT)": once per output cycle it sends the 512
// channels of one universe of the final extended output as one ArtDmx to its destination.

#include <array>
#include <memory>

#include "interfaces/ArtNet.h"
#include "interfaces/InterfaceBase.h"

class TInterfaceArtNetServer : public TInterfaceBase {
public:
  // CreateArtNetServer
  TInterfaceArtNetServer(IUDPFactory &pool, const QString &bindAddress, const QString &destination);

  QString getFileName() const override { return QStringLiteral("LOG_") + Port; }
  void Process(const TDMXArrayExt &output) override;
  void Disconnect() override;
  void Connect() override;

  std::unique_ptr<TArtNet> ArtNet;
  std::array<uint8_t, 2048> channels{};
};
