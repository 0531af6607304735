#pragma once
// The show file's "states" section (the scenes) and the playback pool as the output pipeline's
// playback source.

#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"

class TStates;
class TPlaybackController;

class TStatesShowSection : public TShowSectionOwner {
public:
  explicit TStatesShowSection(TStates &states) : FStates(states) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TStates &FStates;
};

// The playback slot of the output cycle: the pool, merging into the master buffer; its solo
// holds the other sources back.
class TPlaybackPoolSource final : public IOutputSource {
public:
  explicit TPlaybackPoolSource(TPlaybackController &pool) : FPool(pool) {}
  bool HasSolo() const override;
  void Render(TSourceContext &ctx) override;

private:
  TPlaybackController &FPool;
};
