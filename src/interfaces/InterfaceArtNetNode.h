#pragma once
// Art-Net node, "Art-Net Node (INPUT)": registers its input slot for its Art-Net universe; the
// listener of the pool socket then copies every matching ArtDmx into that slot of wpInputDMX.

#include <memory>

#include "interfaces/ArtNet.h"
#include "interfaces/InterfaceBase.h"

class TInterfaceArtNetNode : public TInterfaceBase {
public:
  TInterfaceArtNetNode(IUDPFactory &pool, const QString &bindAddress);  // CreateArtNetNode

  QString getFileName() const override { return QStringLiteral("LOG_") + Port; }
  void Process(const TDMXArrayExt &) override {}
  void Disconnect() override;
  void Connect() override;

  std::unique_ptr<TArtNet> ArtNet;
  bool IsInput = true;
};
