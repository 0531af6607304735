#pragma once
// A free-form panel's extra-function controller as one of the output cycle's ordered sources:
// it runs only while its panel is active (the flag the panel sets on the user-interface thread).

#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunctionController.h"

#include <atomic>

class TFreeFormOutputSource final : public IOutputSource {
public:
  TFreeFormOutputSource(TExtraFunctionController &controller, const std::atomic<bool> &active)
      : FController(controller), FActive(active) {}
  bool IsActive() const override { return FActive.load(std::memory_order_relaxed); }
  bool HasSolo() const override { return FController.HasSolo(); }
  void ExecuteLive() override { FController.ExecuteLive(); }
  void Render(TSourceContext &ctx) override {
    FController.Execute(*ctx.master, 0, ctx.audio, ctx.blackoutOn, ctx.blackoutOff, true, ctx.blackout);
  }

private:
  TExtraFunctionController &FController;
  const std::atomic<bool> &FActive;
};
