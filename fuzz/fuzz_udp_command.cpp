// libFuzzer target: a datagram of the UDP command port as the main window takes it while one of
// the windows a remote may drive is active: one character per byte, trimmed, read into a code and
// its numbers, then run by the command dispatcher onto a target that checks what it is handed
// (faders moved only within their range, scene buttons and pages that exist).
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "mainwindow/MainCommands.h"
#include "platform/Rtl.h"
#include "fuzz_support.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

class TCheckingTarget : public IMainCommandTarget {
public:
  explicit TCheckingTarget(uint8_t answers) : FAnswers(answers) {}
  // The windows and settings the first byte's bits say; counts of 0..7.
  int32_t Query(TMainQuery query) override {
    if (query == mqTimelineCount || query == mqTimelineListCount)
      return FAnswers & 7;
    return (FAnswers >> (int(query) % 8)) & 1;
  }
  bool Fader(TMainFader fader, int32_t index, TMainFaderState &state) override {
    if (index < 0 || index > 15)
      return false;
    state.Min = fader == mfLEDMaster ? -127 : 0;
    state.Max = fader == mfLEDMaster ? 127 : 255;
    state.Vertical = (int(fader) + index) % 2 == 0;
    state.Position = state.Min;
    return true;
  }
  void MoveFader(TMainFader fader, int32_t index, int32_t position) override {
    TMainFaderState state;
    check(Fader(fader, index, state));
    check(position >= state.Min && position <= state.Max);
  }
  void Run(TMainAction action, int32_t a, int32_t) override {
    if (action == maClickStateId)
      check(a >= 0 && a <= 15);
    if (action == maBrowsePage)
      check(a >= -1 && a <= 100);
  }
  void HandOver(TMainHandOver, QStringView code, int32_t, int32_t) override { check(code.size() == 4); }

private:
  uint8_t FAnswers;
};

} // namespace

// What the command dispatcher logs about the inputs it refuses stays off: over millions of inputs that would be
// all the run does.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzQuietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The server drops longer datagrams before the main window sees them.
  if (size < 1 || size > 1025)
    return 0;
  TCheckingTarget target(data[0]);
  TMainCommands commands(target);
  const QString text = TrimText(QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
  QString code;
  int32_t value = 0, channel = 0;
  if (ParseUDPCommandText(text, code, value, channel))
    commands.Execute({code, value, channel, 0, 0});
  return 0;
}
