#pragma once
// A script library's show section ("dmxscripts" for the extra functions' scripts): read without
// merging when a show opens, written in list order, emptied by a new show. The extra functions'
// section also owns the script variables' reset of a new show (an opened show starts as a new
// one first).
//
// User-interface thread; the output cycle never touches a library.

#include "engine/ShowFile.h"

class TScripts;

class TScriptsShowSection : public TShowSectionOwner {
public:
  TScriptsShowSection(const char *name, TScripts &scripts, bool resetsVariables)
      : FName(name), FScripts(scripts), FResetsVariables(resetsVariables) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;
  const char *Name() const { return FName; }

private:
  const char *FName;
  TScripts &FScripts;
  bool FResetsVariables;
};
