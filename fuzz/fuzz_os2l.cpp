// libFuzzer target: what a DJ program's TCP connection delivers, through the OS2L server's own
// path: the line cutter (in segments of the sizes the first byte picks), the ring of 64 lines,
// the line parser and the commands, onto a target that checks what it is handed.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "remote/OS2LCommands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TCheckingTarget : public IOS2LCommandTarget {
public:
  void Beat(double bpm) override { check(bpm == bpm); }
  void BlackOut(bool) override {}
  void Freeze(bool) override {}
  void PressRelease() override {}
  void ChangeScene(int32_t page, int32_t index) override { check(page >= 0 && page <= 99 && index >= 0 && index <= 15); }
  bool FindSceneUpperCase(const QString &name, int32_t &page, int32_t &index) override {
    check(name == name.toUpper());
    page = 1;
    index = 2;
    return name.size() == 5;
  }
  void ExtraFunctionActivate(int32_t index) override { check(index >= 0 && index < 12); }
  void ExtraFunctionDeActivateRC(int32_t index) override { check(index >= 0 && index < 12); }
  bool ExtraFunctionActivateByName(const QString &name) override { return name.size() == 4; }
  bool ExtraFunctionDeActivateRCByName(const QString &name) override { return name.size() == 4; }
  bool SceneListWindowExists() override { return true; }
  void SceneListShow() override {}
  void SceneListStart(const QString &, int32_t step) override { check(step >= 0); }
  void SceneListGoForward() override {}
  void SceneListGoBack() override {}
  void SceneListStopAll() override {}
  // Any text may arrive as the code: the dispatcher refuses what is not one of its codes.
  void RunActionCode(const QString &, int32_t, int32_t) override {}
  void FreeFormCommand(int32_t panel, const QString &, int32_t, bool) override { check(panel >= 0 && panel < 8); }

private:
  static void check(bool ok) {
    if (!ok)
      std::abort();
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const size_t segment = 1 + data[0] % 64;
  ++data;
  --size;
  TOS2LLineCutter cutter;
  TOS2LRing ring;
  TCheckingTarget target;
  const auto onLine = [&](const QByteArray &line) {
    const int index = ring.Store(line);
    if (index < 0 || index >= MAX_COMMAND_COUNT)
      std::abort();
    TOS2LEvent event;
    QString error;
    if (ParseOS2LLine(ring.Line(index), event, &error) == oprParsed)
      ProcessOS2LEvent(target, event);
  };
  for (size_t at = 0; at < size; at += segment) {
    const size_t n = std::min(segment, size - at);
    if (!cutter.Feed(reinterpret_cast<const char *>(data + at), qsizetype(n), onLine))
      break; // the server closes such a connection
  }
  return 0;
}
