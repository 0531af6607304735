#pragma once
// The show file's three binding-set sections: "dmxinputactions", "midiinputactions" and
// "midiinputactions2", each a set read and written with its name. A new show clears them.

#include "engine/ShowFile.h"

class TActionsList;

class TBindingSetShowSection final : public TShowSectionOwner {
public:
  TBindingSetShowSection(const char *name, TActionsList &set) : FName(name), FSet(set) {}
  const char *Name() const { return FName; }
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  const char *FName;
  TActionsList &FSet;
};
