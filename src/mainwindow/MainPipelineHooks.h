#pragma once
// The main window's one object behind each of the output cycle's extension points: the pipeline
// hooks (live parts, LED generator, preview, LED frames) and the parts the edit-DMX source runs
// (wizards, pads, scene extra functions). Each subsystem adds its calls here when it lands; until
// then a step does what the engine's default does: nothing. Keeping one object per interface means
// a subsystem never has to find out which of several hooks objects the pipeline holds.

#include "engine/EditDMXSource.h"
#include "engine/OutputPipeline.h"

class TfrmMain;

class TMainPipelineHooks final : public IPipelineHooks {
public:
  explicit TMainPipelineHooks(TfrmMain &main) : FMain(main) {}

  // Every tick: the live colours back to "Off" and the live selections emptied, so that the live
  // extra functions fill them afresh; then every selection that differs from the last tick's
  // gets a new change identifier. (The base-position override's reset goes between them.)
  void BeginLive() override;
  void EndLive() override;

private:
  TfrmMain &FMain;
};

class TMainEditDMXParts final : public IEditDMXParts {
public:
  explicit TMainEditDMXParts(TfrmMain &main) : FMain(main) {}
  // The show's pad list, when it has an active pad (MainPads.cpp).
  void ExecutePads(bool audio) override;

private:
  TfrmMain &FMain;
};
