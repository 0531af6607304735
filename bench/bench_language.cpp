// Applying a UI language (all three text tables) and loading the action catalogue: what a
// language change and the start-up cost.
#include <benchmark/benchmark.h>

#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

static void BM_ApplyLanguage(benchmark::State &state) {
  static const char *codes[] = {"en", "br", "sp"};
  const QString code = QString::fromLatin1(codes[state.range(0)]);
  for (auto _ : state) {
    wpLanguage = code;
    pConfigLanguage();
    language3D::pConfigLanguage();
    benchmark::DoNotOptimize(lOk.constData());
  }
}
BENCHMARK(BM_ApplyLanguage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

static void BM_ActionCatalogue(benchmark::State &state) {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  for (auto _ : state) {
    ActionInitializeTables();
    MidiInitializeFeedbackTable();
    benchmark::DoNotOptimize(ActionGetDescription(QStringLiteral("TB04")).size());
  }
}
BENCHMARK(BM_ActionCatalogue)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
