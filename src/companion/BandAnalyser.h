#pragma once
// The 16 band levels of Tonwell's packet, from the latest 2,048 captured samples: a Hann window,
// a 2,048-point real FFT (FFTW3, single precision, planned once), magnitudes of bins 1..1023
// summed into 16 bands of growing width and turned into levels 0..255.
//
// Magnitude scale: |X(k)| x 2 / sum(window), so that a full-scale sine centred on bin k gives a
// magnitude of 1.0 there (a Hann window spreads it as 0.5 into each neighbour bin). The level
// formula takes magnitudes of that scale: a one-bin band reaches 255 at a summed magnitude of
// about 0.119 (a sine about 18.5 dB below full scale), silence gives 0, and full-scale tones
// saturate their band.

#include <array>
#include <cstdint>

struct fftwf_plan_s;

namespace tonwell {

constexpr int BAND_COUNT = 16;
constexpr int FFT_SIZE = 2048;
constexpr int SPECTRUM_SIZE = FFT_SIZE / 2;  // magnitudes of bins 0..1023; bin 0 (DC) is never read

using TBandLevels = std::array<int, BAND_COUNT>;

// The bins of one band, both ends included.
struct TBandBins {
  int first = 0;
  int last = 0;
  int Count() const { return last - first + 1; }
};

// The bins of every band, band 0 lowest. Fixed: the rule depends on nothing else.
const std::array<TBandBins, BAND_COUNT> &BandBins();

// The level 0..255 of a band of `binCount` bins whose magnitudes sum to `sum`. A sum that is
// not a number counts as silence.
int BandLevel(float sum, int binCount);

// Levels of all bands from a spectrum of SPECTRUM_SIZE magnitudes.
TBandLevels LevelsFromSpectrum(const float *magnitudes);

class TBandAnalyser {
public:
  TBandAnalyser();
  ~TBandAnalyser();
  TBandAnalyser(const TBandAnalyser &) = delete;
  TBandAnalyser &operator=(const TBandAnalyser &) = delete;

  // FFT_SIZE samples, oldest first, into SPECTRUM_SIZE magnitudes. Allocates nothing.
  void Spectrum(const float *samples, float *magnitudes);
  // Window, FFT and bands of FFT_SIZE samples. Allocates nothing.
  TBandLevels Compute(const float *samples);

private:
  fftwf_plan_s *FPlan = nullptr;
  float *FIn = nullptr;     // FFTW's aligned buffers
  float (*FOut)[2] = nullptr;
  std::array<float, FFT_SIZE> FWindow{};
  std::array<float, SPECTRUM_SIZE> FMagnitudes{};
  float FScale = 0;
};

}  // namespace tonwell
