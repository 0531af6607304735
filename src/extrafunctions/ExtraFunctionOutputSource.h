#pragma once
// How the output cycle runs an extra-function controller: as one of its sources (the main
// window's functions, the cues, the cloud remote), merging the started functions into the master
// buffer, and how their action texts reach the main window's action queue.

#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunctionController.h"

class TExtraFunctionOutputSource final : public IOutputSource {
public:
  explicit TExtraFunctionOutputSource(TExtraFunctionController &controller) : FController(controller) {}
  bool HasSolo() const override { return FController.HasSolo(); }
  void ExecuteLive() override { FController.ExecuteLive(); }
  void Render(TSourceContext &ctx) override {
    FController.Execute(*ctx.master, 0, ctx.audio, ctx.blackoutOn, ctx.blackoutOff, true, ctx.blackout);
  }

private:
  TExtraFunctionController &FController;
};

// Appends the action texts to wpActionBuffer (without lock or allocation); a full queue drops
// the text and counts it.
class TActionBufferEvent final : public IExtraFunctionActionEvent {
public:
  void OnActionEvent(const QString &text, uint8_t value) override;
};
