#pragma once
// The show file's "freeForm" + i section: panel i reads and writes itself there; a show without
// the section clears the panel.

#include "engine/ShowFile.h"

class TfrmFreeForm;

class TFreeFormShowSection final : public TShowSectionOwner {
public:
  TFreeFormShowSection(TfrmFreeForm &panel, int index);
  const char *Name() const { return FName.c_str(); }
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TfrmFreeForm &FPanel;
  std::string FName;
};
