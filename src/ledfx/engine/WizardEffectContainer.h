#pragma once
// The LED effect slot of a wizard parameter in matrix mode: an effect container of the LED
// engine behind the wizards' narrow interface, its picture readable as a QImage over the effect's
// own pixels (no copy). What the wizard containers share of the program (the global colour
// changer, the LED scripts, the engine pause and the LED panel's master picture) is set once by
// the main window in WizardMatrixLinks.
//
// Threads: as TSuperFastEffectContainer. Image() runs on the output cycle and allocates nothing:
// the container wraps the picture again whenever it makes the effect anew (a new effect id, size,
// reset or parameters).

#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/WizardMatrix.h"

#include <QImage>
#include <functional>
#include <memory>

class ILedScriptLibrary;
class TScripts;
class TSuperFastColorChanger;
class TSuperFastImage;

struct TWizardMatrixLinks {
  TSuperFastColorChanger *ColorChanger = nullptr;
  TScripts *Scripts = nullptr;
  ILedScriptLibrary *LedScripts = nullptr;
  // Runs a change of an effect inside the engine pause (unset: directly).
  std::function<void(const std::function<void()> &)> RunPaused;
  // The LED panel's master picture as last mixed (null: none).
  std::function<const TSuperFastImage *()> GlobalImage;
  // The same picture as the wizards' matrix mode reads it in the output cycle: a view over the
  // master mixer's pixels (no copy), made again inside the engine pause whenever the mixer is
  // resized.
  QImage MasterPicture;
  // Waits until the LED generator's render of this cycle has ended (unset: it never runs beside
  // the cycle). The wizards wait before they read the master picture or render an effect of
  // their own (which shares the global colour and the scripts with the render).
  std::function<void()> AwaitRender;
  // Waits until the extended buffer is fresh for this cycle (the render's helper clears it before
  // it renders; unset: the cycle clears it itself). A wizard waits before it maps into it.
  std::function<void()> AwaitExtBuffer;
  // The work canvases the matrix effects render with (the LED engine's: they render once its
  // render has ended, on the output cycle's thread; null: each keeps its own).
  TLedWorkCanvases *Work = nullptr;
};
// AwaitRender, when set.
void AwaitLEDRender();
// AwaitExtBuffer, when set.
void AwaitLEDExtBuffer();
TWizardMatrixLinks &WizardMatrixLinks();

class TWizardEffectContainer final : public IWizardEffectContainer {
public:
  TWizardEffectContainer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger, TScripts *scripts);

  bool HasEffect() const override { return FContainer.Effect() != nullptr; }
  void Render(bool audioOn) override {
    AwaitLEDRender();
    TLedWorkScope work(WizardMatrixLinks().Work);
    FContainer.Render(audioOn);
  }
  const QImage &Image() const override { return FContainer.View(); }
  void Resize(int32_t width, int32_t height) override { FContainer.Resize(width, height); }
  void SetEffectId(int32_t id) override { FContainer.SetEffectId(id); }
  void Reset() override { FContainer.Reset(); }
  QString GetParametersAsString(const QString &prefix) const override {
    return FContainer.GetParametersAsString(prefix);
  }
  void SetParametersAsString(const QString &prefix, const QString &text) override {
    FContainer.SetParametersAsString(prefix, text);
  }

  void SetHolderName(std::function<QString()> name, QString key) override {
    FContainer.SetHolderName(std::move(name), std::move(key));
  }

  TSuperFastEffectContainer &Container() { return FContainer; }

private:
  TSuperFastEffectContainer FContainer;
};

// The wizards' maker of matrix containers: a container of the given size with the links' colour
// changer and scripts.
std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height);
