#include "model/PublishedOutput.h"

#include <algorithm>

TOutputView::TOutputView() {
  EditDMX.fill(-1);
  Manual.fill(-1);
}

TPublishedOutput::TPublishedOutput() {
  for (auto &view : FViews)
    view = std::make_unique<TOutputView>();
}

void TPublishedOutput::Publish(const TDMXArray &editDMX, const TDMXArrayExt &output, const TDMXArrayExt &output3D,
                               int32_t count, int32_t countExt, const TDMXArray *masterWPT, bool extendedFilled,
                               const TDMXArray *manual) {
  count = std::clamp(count, 0, CHANNEL_COUNT_CONST);
  countExt = std::clamp(countExt, count, CHANNEL_COUNT_EXT_CONST);
  TOutputView &v = *FViews[FBack];
  // What this view held past the new counts (the show had more universes when it was last
  // filled) goes back to unset, as the windows would otherwise show levels of an older cycle.
  if (v.Count > count) {
    std::fill(v.EditDMX.begin() + count + 1, v.EditDMX.begin() + v.Count + 1, -1);
    std::fill(v.Output.channels.begin() + count + 1, v.Output.channels.begin() + v.Count + 1, -1);
    std::fill(v.MasterWPT.channels.begin() + count + 1, v.MasterWPT.channels.begin() + v.Count + 1, -1);
    std::fill(v.Manual.begin() + count + 1, v.Manual.begin() + v.Count + 1, -1);
  }
  if (v.CountExt > countExt)
    std::fill(v.Output3D.channels.begin() + countExt + 1, v.Output3D.channels.begin() + v.CountExt + 1, -1);
  std::copy_n(editDMX.begin() + 1, count, v.EditDMX.begin() + 1);
  std::copy_n(output.begin() + 1, count, v.Output.channels.begin() + 1);
  std::copy_n(output3D.begin() + 1, extendedFilled ? count : countExt, v.Output3D.channels.begin() + 1);
  if (masterWPT)
    std::copy_n(masterWPT->begin() + 1, count, v.MasterWPT.channels.begin() + 1);
  if (manual) {
    std::copy_n(manual->begin() + 1, count, v.Manual.begin() + 1);
    v.ManualMark = ManualLevelQueue().Mark();
  }
  v.Count = count;
  v.CountExt = countExt;
  v.Cycle = ++FCycle;
  // Released with its levels; the view that comes back is the one the reader gave up, or the one
  // this writer put in the middle before (which then never reached the reader).
  FBack = FMiddle.exchange(static_cast<uint8_t>(FBack | kFresh), std::memory_order_acq_rel) & kIndex;
  FPublished.store(FCycle, std::memory_order_relaxed);
}

TPublishedOutput &PublishedOutput() {
  // Made once, before the first cycle, and kept for the whole run.
  static TPublishedOutput published;
  return published;
}

const TOutputView &TOutputRead::take(TPublishedOutput &p) {
  if (p.FReading++ == 0 && (p.FMiddle.load(std::memory_order_relaxed) & TPublishedOutput::kFresh))
    p.FFront = p.FMiddle.exchange(p.FFront, std::memory_order_acq_rel) & TPublishedOutput::kIndex;
  return *p.FViews[p.FFront];
}

TOutputRead::TOutputRead(TPublishedOutput &published) : FPublished(published), FView(take(published)) {}

TOutputRead::~TOutputRead() { --FPublished.FReading; }
