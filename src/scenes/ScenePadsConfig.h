#pragma once
// A scene's pads configuration as a scene part: the pads' own TPadsConfig, read from and written
// into the scene's element (its "padsConfig" child).

#include "pads/classPadConfig.h"
#include "scenes/SceneParts.h"

class TScenePadsConfig final : public IScenePart {
public:
  TPadsConfig Config;

  void Define(TXMLNode scene) override;
  void getXML(TXMLNode scene) const override;
  void Clear() override;
  void RenameDevice(const QString &oldName, const QString &newName) override;
  QList<TLeftOutValue> ReadProblems() const override { return Config.ReadProblems(); }
};
