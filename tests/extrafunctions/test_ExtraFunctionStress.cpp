// Presses, releases, pastes, reloads and resizes from this thread while a real timer thread runs
// the controller every millisecond, the changes of the cells inside a pause of the ticks as in
// the program (the guard also tells the controller that ticks run it: presses and releases reach
// the run state through the cycle): run under ThreadSanitizer (VELTRANO_TSAN) it must be clean.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/WaitUntil.h"
#include "ExtraFunctionTestUtil.h"
#include "platform/classMMTimer.h"

namespace {

struct TTickTarget {
  TExtraFunctionController *controller = nullptr;
  TProcessOutput target;
  std::atomic<int> ticks{0};
  TTestPause pause;
};

void Tick(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
  auto *t = reinterpret_cast<TTickTarget *>(user);
  t->pause.Tick([t] {
    t->target.ResetChannels();
    bool on = false, off = false;
    t->controller->ExecuteLive();
    (void)t->controller->HasSolo();
    t->controller->Execute(t->target, 0, false, on, off, true, t->ticks.load() % 7 == 0);
    t->ticks.fetch_add(1);
  });
}

TEST(ExtraFunctionStress, PressesAndResizesAgainstATimerThread) {
  TExtraFunctionState state;
  TMessageRecorder messages;
  TActionRecorder actions;  // only the timer thread appends
  TExtraFunctionContext context;
  TExtraFunctionController ctl(true, 2, 4, 4, context, &actions);
  TTickTarget tick;
  tick.controller = &ctl;
  // The tick walks the cells without a lock: whatever frees or replaces them runs in the pause.
  ctl.SetStructuralGuard(tick.pause.Guard());
  auto fill = [&] {
    ctl.Edit([&] {
    for (int k = 0; k < ctl.Count(); ++k) {
      TExtraFunction *f = ctl.Item(k);
      switch (k % 4) {
      case 0: MakeManualValues(*f, {{1, 200}, {2, k}}); f->SetFadeIn(2); f->SetFadeOut(3); break;
      case 1: f->SetFunctionType(tefMainWindowButton);
              f->FExtraFunctionMainWindowButton.SetMainWindowButtonType(efmbtFreeze); break;
      case 2: MakeManualValues(*f, {{1, 50}}); f->SetAutoOff(true); f->SetAutoOffValue(3); break;
      default: f->SetFunctionType(tefScript); break;
      }
    }
    });
  };
  fill();
  const uint32_t id = timeSetEvent(1, 0, &Tick, reinterpret_cast<uintptr_t>(&tick), TIME_PERIODIC);
  ASSERT_NE(id, 0u);

  const QString clip = [&] {
    TExtraFunction f(context);
    MakeManualValues(f, {{1, 9}});
    return f.getXMLAsString();
  }();
  TXMLDocument saved = GetNewXMLDocument();
  for (int round = 0; round < 300; ++round) {
    const int p = round % 2, i = round % 16;
    ctl.Activate(p, i);
    ctl.KeyboardIsPressed(p, (i + 1) % 16, round % 3 == 0);
    ctl.DeActivateWithTest(p, (i + 5) % 16);
    ctl.ActivateWithDimmer(p, (i + 7) % 16, round % 256);
    ctl.Toggle(p, (i + 3) % 16);
    ctl.ActivateByValue(p, (i + 9) % 16);
    ctl.DeActivateByValue(p, (i + 11) % 16);
    ctl.MidiIsPressed(p, (i + 13) % 16, round % 2 == 0);
    bool has = false, active = false;
    ctl.Status(p, i, has, active);
    QStringList status;
    ctl.GetPageStatus(p, status);
    if (round % 10 == 0)
      ctl.PasteText(p, i, clip);
    if (round % 25 == 0) {
      ctl.SetColCount(round % 50 == 0 ? 3 : 4);
      ctl.SetRowCount(round % 50 == 0 ? 3 : 4);
      ctl.UpdateSize();
      fill();
    }
    if (round % 40 == 0) {
      saved->reset();
      TXMLNode node = saved->append_child("extraFunctionsCues");
      ctl.getXML(node);
      ctl.Define(node);
    }
    if (round % 60 == 0)
      ctl.ReleaseAll();
    if (round % 45 == 0)
      ctl.ReleasePage(p);
    if (round % 90 == 0) {
      ctl.PageAdd(QStringLiteral("Extra"), true);
      ctl.PageDelete(2);
    }
  }
  // Order, not timing: the timer thread ran while the presses went on.
  WaitUntil([&] { return tick.ticks.load() >= 20; }, std::chrono::seconds(30), "twenty ticks of the timer thread");
  timeKillEvent(id);
  EXPECT_GT(tick.ticks.load(), 0);
  EXPECT_EQ(ctl.GetPageCount(), 2);
}

} // namespace
