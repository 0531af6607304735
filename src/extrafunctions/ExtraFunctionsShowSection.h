#pragma once
// A show file section holding one extra-function controller ("extraFunctionsMainWindow",
// "extraFunctionsCues", "extraFunctionsCloudRemote"). A show without the section, and a new
// show, give the controller's new-show grid with every cell Off.

#include "engine/ShowFile.h"

class TExtraFunctionController;

class TExtraFunctionsShowSection : public TShowSectionOwner {
public:
  // rows x columns: the controller's grid in a new show.
  TExtraFunctionsShowSection(TExtraFunctionController &controller, const char *name, int rows, int columns)
      : FController(controller), FName(name), FRows(rows), FColumns(columns) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TExtraFunctionController &FController;
  const char *FName;
  int FRows, FColumns;
};
