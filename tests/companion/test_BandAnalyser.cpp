/*
 * Checks the path from samples to band levels: the table that shares the spectrum's bins among the
 * bands, the function that turns a band's sum into a level of 0 to 255, and the analyser that
 * joins them behind a window and a spectrum. Exact values and sines that fit the FFT window come
 * first, then the whole path runs on files from sox, read through the WAV reader. The tests share
 * no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ChildProcesses.h"
#include "companion/BandAnalyser.h"
#include "companion/CompanionTestUtil.h"

using namespace tonwell;
using namespace tonwell::test;

namespace {

// Gives the lowest band on a tie, since max_element returns the first maximum. Levels stop at 255,
// so two saturated bands would hide which one is louder.
int Loudest(const TBandLevels &levels) {
  return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

// The bands run on without gap or overlap, so bins 1 to 1023 each belong to one band and the
// counts add up to 1023; bin 0, the constant part, belongs to none. Both ends are inclusive: 646
// to 1023 is 378 bins.
TEST(TonwellBands, BinTableHoldsForEveryBand) {
  const int expected[BAND_COUNT][2] = {{1, 1},     {2, 2},     {3, 3},     {4, 4},      {5, 6},     {7, 10},
                                       {11, 16},   {17, 25},   {26, 40},   {41, 64},    {65, 101},  {102, 161},
                                       {162, 256}, {257, 406}, {407, 645}, {646, 1023}};
  const int counts[BAND_COUNT] = {1, 1, 1, 1, 2, 4, 6, 9, 15, 24, 37, 60, 95, 150, 239, 378};
  const auto &bins = BandBins();
  for (int x = 0; x < BAND_COUNT; ++x) {
    EXPECT_EQ(bins[x].first, expected[x][0]) << "band " << x;
    EXPECT_EQ(bins[x].last, expected[x][1]) << "band " << x;
    EXPECT_EQ(bins[x].Count(), counts[x]) << "band " << x;
  }
}

// The expected levels follow 765 x sqrt(sum / log10(bins + 10)) - 4, truncated and kept within 0
// to 255. For one bin, 0.119 gives 258.6 - 4 = 254.6, so 254. The factors 1.001 and 0.99 keep the
// cases off the exact edge, where float rounding could decide.
TEST(TonwellBands, LevelFunction) {
  // The sum at which a band of n bins reaches 255: (259 / 765)^2 x log10(n + 10).
  const auto full = [](int n) { return static_cast<float>(std::pow(259.0 / 765.0, 2) * std::log10(n + 10.0)); };
  struct TCase {
    float sum;
    int bins;
    int level;
    const char *why;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const TCase cases[] = {
      {0.0f, 1, 0, "silence: the offset truncates and clamps to 0"},
      {0.0f, 378, 0, "silence in the widest band"},
      {0.119f, 1, 254, "just under the one-bin threshold of about 0.119"},
      {full(1) * 1.001f, 1, 255, "a one-bin band reaches 255 at about 0.1194"},
      {full(378) * 1.001f, 378, 255, "the widest band reaches 255 later"},
      {full(378) * 0.99f, 378, 253, "and stays below just under it"},
      {1e30f, 1, 255, "very loud stops at 255"},
      {inf, 24, 255, "an infinite sum stops at 255"},
      {std::numeric_limits<float>::quiet_NaN(), 24, 0, "not a number counts as silence"},
      {-1.0f, 1, 0, "a negative sum counts as silence"},
      {5.5f * 5.5f / (765.0f * 765.0f) * std::log10(11.0f), 1, 1, "5.5/765 of the scale gives 5.5 - 4, truncated to 1"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(BandLevel(c.sum, c.bins), c.level) << c.why;
}

TEST(TonwellBands, FullScaleSineCentredOnABinHasMagnitudeOne) {
  TBandAnalyser analyser;
  std::vector<float> magnitudes(SPECTRUM_SIZE);
  for (int bin : {3, 46, 500, 1000}) {
    const std::vector<float> sine = SineOnBin(bin);
    analyser.Spectrum(sine.data(), magnitudes.data());
    EXPECT_NEAR(magnitudes[bin], 1.0f, 1e-4f) << "bin " << bin;
    // The Hann window gives each neighbour half.
    EXPECT_NEAR(magnitudes[bin - 1], 0.5f, 1e-4f) << "bin " << bin;
    EXPECT_NEAR(magnitudes[bin + 1], 0.5f, 1e-4f) << "bin " << bin;
    // With a whole number of periods the window spreads a sine only to the bins right beside its
    // own, so three bins away nothing may be left.
    EXPECT_NEAR(magnitudes[bin + 3], 0.0f, 1e-4f) << "bin " << bin;
  }
}

TEST(TonwellBands, SilenceGivesZeroInEveryBand) {
  TBandAnalyser analyser;
  const std::vector<float> silence(FFT_SIZE, 0.0f);
  const TBandLevels zero{};
  EXPECT_EQ(analyser.Compute(silence.data()), zero);
}

TEST(TonwellBands, SineLandsInItsBand) {
  TBandAnalyser analyser;
  // A sine centred on the middle of each band, quiet enough to leave the neighbours far below.
  const auto &bins = BandBins();
  for (int x = 0; x < BAND_COUNT; ++x) {
    const int bin = (bins[x].first + bins[x].last) / 2;
    // At full scale a one-bin band and its neighbour could both stop at 255, and Loudest would
    // name the lower one.
    const std::vector<float> sine = SineOnBin(bin, 0.1);
    const TBandLevels levels = analyser.Compute(sine.data());
    EXPECT_EQ(Loudest(levels), x) << "bin " << bin;
    EXPECT_GT(levels[x], 0) << "bin " << bin;
  }
}

// Test files as sox makes them, 16-bit and float, at both common rates.
TEST(TonwellBands, SoxFilesGiveTheirBands) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TBandAnalyser analyser;
  std::vector<float> window(FFT_SIZE);
  for (int rate : {44100, 48000}) {
    for (bool isFloat : {false, true}) {
      const QString tag = QStringLiteral("%1-%2").arg(rate).arg(isFloat ? "float" : "int16");
      struct TTone {
        const char *freq;
        int band;
      };
      // A tone's bin is its frequency x FFT_SIZE / rate, so it sits about 8 percent lower at 48000
      // than at 44100; both tones stay in one band at either rate.
      for (const TTone &t : {TTone{"1000", 9}, TTone{"10000", 14}}) {
        const QString path = SoxWav(dir, tag + t.freq + ".wav", rate, isFloat, {"synth", "1", "sine", t.freq});
        ASSERT_FALSE(path.isEmpty());
        const auto data = LoadWav(path);
        ASSERT_EQ(data->sampleRate, rate);
        std::copy_n(data->mono.begin() + 4000, FFT_SIZE, window.begin());
        const TBandLevels levels = analyser.Compute(window.data());
        EXPECT_EQ(Loudest(levels), t.band) << tag.toStdString() << " " << t.freq << " Hz";
        EXPECT_EQ(levels[t.band], 255) << tag.toStdString() << " " << t.freq << " Hz: a full-scale tone saturates";
        // Level 0 still allows a trace of leakage: less than 5 on the scale of 765 truncates to 0
        // after the offset.
        EXPECT_EQ(levels[0], 0) << tag.toStdString() << " " << t.freq << " Hz";
      }

      const auto silence = LoadWav(SoxWav(dir, tag + "silence.wav", rate, isFloat, {"trim", "0", "1"}));
      // A failed sox run leaves the data empty; stopping here keeps Compute from reading FFT_SIZE
      // samples that are not there.
      ASSERT_GE(silence->mono.size(), size_t(FFT_SIZE));
      const TBandLevels zero{};
      EXPECT_EQ(analyser.Compute(silence->mono.data()), zero) << tag.toStdString();

      // White noise reaches every band.
      const auto noise = LoadWav(SoxWav(dir, tag + "noise.wav", rate, isFloat, {"synth", "1", "whitenoise"}));
      ASSERT_GE(noise->mono.size(), size_t(FFT_SIZE));
      const TBandLevels levels = analyser.Compute(noise->mono.data());
      for (int x = 0; x < BAND_COUNT; ++x)
        EXPECT_GT(levels[x], 0) << tag.toStdString() << " noise, band " << x;
    }
  }
}

}  // namespace
