#pragma once
// The show file's "pads" section: the point sets of the show's pad list. A new show gets the
// ten default pads. User-interface thread; the list's guard keeps ticks out meanwhile.

#include "engine/ShowFile.h"

class TPads;

class TPadsShowSection : public TShowSectionOwner {
public:
  explicit TPadsShowSection(TPads &pads) : FPads(pads) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TPads &FPads;
};
