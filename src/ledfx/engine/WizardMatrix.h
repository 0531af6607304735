#pragma once
// What the wizard parameter kinds use of the LED-matrix engine in matrix mode: an effect
// container that renders one LED effect into an image, and the LED frames that write an image
// onto the channels of pixel fixtures. The LED engine provides them; until it does, a parameter
// has no container (its "MatrixEffect" text is kept and written back unchanged) and no frames
// (matrix mode writes nothing).

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/classDevice.h"

class TProcessOutput;
class TProcessOutputExt;
class TWizardDeviceChannel;

// Where a container's effect stands: it exists (or its id makes none), a batch makes it beside the
// screen's thread, or it waits for room in the LED budget.
enum TWizardMatrixState { wmsReady, wmsMaking, wmsWaiting };

class IWizardEffectContainer {
public:
  virtual ~IWizardEffectContainer() = default;
  virtual bool HasEffect() const = 0;
  virtual void Render(bool audioOn) = 0;
  virtual const QImage &Image() const = 0;
  virtual void Resize(int32_t width, int32_t height) = 0;
  virtual void SetEffectId(int32_t id) = 0;
  virtual void Reset() = 0;
  virtual QString GetParametersAsString(const QString &prefix) const = 0;
  virtual void SetParametersAsString(const QString &prefix, const QString &text) = 0;
  // Who holds the container, as the operator reads it (the notice of effects left out), and the
  // same in no language (to tell whether a notice names the same holders as the last).
  virtual void SetHolderName(std::function<QString()> name, QString key) {
    (void)name;
    (void)key;
  }
  // One output cycle's renders (MatrixCycleSteps of the accumulator), after which Image() is the
  // picture to map. The LED engine's container hands them to its render threads and maps the
  // last finished picture when they are late; this one renders them here.
  virtual void RenderSteps(int32_t steps, bool audioOn) {
    for (int32_t i = 0; i < steps; ++i)
      Render(audioOn);
  }
  virtual TWizardMatrixState MatrixState() const { return wmsReady; }
  // Gives the effect's room back keeping its look (its last finished picture mapped) until room
  // comes back for it. Inside an engine pause.
  virtual void HoldLook() {}
};

// One cycle of a container's render accumulator: a render for every whole unit it holds (and the
// accumulator at 4 on an audio-flagged cycle when the maximum speed on audio is on).
inline int32_t MatrixCycleSteps(double &count, double factor, bool maxSpeedOnAudio, bool audioOn) {
  count = maxSpeedOnAudio && audioOn ? 4.0 : count + factor;
  int32_t steps = 0;
  while (count > 1.0) {
    ++steps;
    count -= 1.0;
  }
  return steps;
}
inline void RenderMatrixCycle(IWizardEffectContainer &matrix, double &count, double factor, bool maxSpeedOnAudio,
                              bool audioOn) {
  matrix.RenderSteps(MatrixCycleSteps(count, factor, maxSpeedOnAudio, audioOn), audioOn);
}

class IWizardLedFrames {
public:
  virtual ~IWizardLedFrames() = default;
  // Writes the channel of the filter's type of every entry's fixture that has an LED frame from
  // the image: the pixel brightness, or with onOffValues the entry's off value for a black
  // pixel and its on value otherwise. Output thread; allocates nothing.
  virtual void ProcessForWizard(TProcessOutput &po, const QImage &image, TFixtureResourceFilter filter,
                                const std::vector<TWizardDeviceChannel *> &entries, bool onOffValues,
                                bool ledFrameBlackout) = 0;
};

// What the colour wizard uses of the LED engine: the colour of a pixel fixture (one pixel, or the
// whole fixture for pixel -1) and, in matrix mode, an effect image laid over the colour channels
// of the fixtures listed. Output thread; allocates nothing.
class IWizardColorLedFrames {
public:
  virtual ~IWizardColorLedFrames() = default;
  virtual void ProcessLEDFrameColorWizard(TProcessOutput &po, const TDevice &device, int32_t pixel, bool useRGB,
                                          bool useWhite, bool useAmbar, uint8_t red, uint8_t green, uint8_t blue,
                                          uint8_t white, uint8_t amber, uint8_t level) = 0;
  virtual void ProcessForWizard(TProcessOutputExt *poExt, TProcessOutput *poColors, TProcessOutput &po,
                                const QImage &image, const std::vector<TDevice *> &fixtures, bool useRGB,
                                bool useWhite, bool useAmbar, bool ledFrameBlackout) = 0;
};

// Creates the effect container of a parameter (width x height); null until the LED engine
// provides one.
using TWizardEffectContainerFactory = std::unique_ptr<IWizardEffectContainer> (*)(int32_t width, int32_t height);
