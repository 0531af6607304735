#include "companion/BandAnalyser.h"

#include <cmath>
#include <fftw3.h>
#include <limits>

namespace tonwell {

namespace {

constexpr int LAST_BIN = SPECTRUM_SIZE - 1;

std::array<TBandBins, BAND_COUNT> MakeBandBins() {
  std::array<TBandBins, BAND_COUNT> bins{};
  int b0 = 0;
  for (int x = 0; x < BAND_COUNT; ++x) {
    // The end bin grows by 2^(2/3) per band; the truncation gives the low bands fewer bins than
    // one, so each band takes at least the bin after the previous band's end.
    int b1 = static_cast<int>(std::pow(2.0, x * 10.0 / 15.0));
    if (b1 > LAST_BIN)
      b1 = LAST_BIN;
    if (b1 <= b0)
      b1 = b0 + 1;
    bins[static_cast<size_t>(x)] = {b0 + 1, b1};
    b0 = b1;
  }
  return bins;
}

}  // namespace

const std::array<TBandBins, BAND_COUNT> &BandBins() {
  static const std::array<TBandBins, BAND_COUNT> bins = MakeBandBins();
  return bins;
}

int BandLevel(float sum, int binCount) {
  // The logarithm in single precision, the rest in double, as the level scale was set.
  const float divisor = std::log10(static_cast<float>(binCount + 10));
  const double level = std::sqrt(static_cast<double>(sum) / static_cast<double>(divisor)) * 765.0 - 4.0;
  // Compared before truncating, so that neither NaN nor a huge value is ever converted to int.
  if (!(level > 0.0))
    return 0;
  if (level >= 255.0)
    return 255;
  return static_cast<int>(level);
}

TBandLevels LevelsFromSpectrum(const float *magnitudes) {
  TBandLevels levels{};
  const auto &bins = BandBins();
  for (size_t x = 0; x < bins.size(); ++x) {
    float sum = 0;
    for (int k = bins[x].first; k <= bins[x].last; ++k)
      sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(magnitudes[k]));
    levels[x] = BandLevel(sum, bins[x].Count());
  }
  return levels;
}

TBandAnalyser::TBandAnalyser() {
  FIn = fftwf_alloc_real(FFT_SIZE);
  FOut = fftwf_alloc_complex(FFT_SIZE / 2 + 1);
  // Planned once; FFTW_ESTIMATE leaves the buffers alone and gives the same plan on every run.
  FPlan = fftwf_plan_dft_r2c_1d(FFT_SIZE, FIn, FOut, FFTW_ESTIMATE);
  double windowSum = 0;
  for (int n = 0; n < FFT_SIZE; ++n) {
    // Periodic Hann: its sum is exactly FFT_SIZE / 2.
    const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * n / FFT_SIZE);
    FWindow[static_cast<size_t>(n)] = static_cast<float>(w);
    windowSum += w;
  }
  FScale = static_cast<float>(2.0 / windowSum);
}

TBandAnalyser::~TBandAnalyser() {
  fftwf_destroy_plan(FPlan);
  fftwf_free(FIn);
  fftwf_free(FOut);
}

void TBandAnalyser::Spectrum(const float *samples, float *magnitudes) {
  for (int n = 0; n < FFT_SIZE; ++n)
    FIn[n] = samples[n] * FWindow[static_cast<size_t>(n)];
  fftwf_execute(FPlan);
  for (int k = 0; k < SPECTRUM_SIZE; ++k)
    magnitudes[k] = std::hypot(FOut[k][0], FOut[k][1]) * FScale;
}

TBandLevels TBandAnalyser::Compute(const float *samples) {
  Spectrum(samples, FMagnitudes.data());
  return LevelsFromSpectrum(FMagnitudes.data());
}

}  // namespace tonwell
