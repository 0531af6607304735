#pragma once
// The LED effect slot of a wizard parameter in matrix mode: an effect container of the LED
// engine behind the wizards' narrow interface, its picture readable as a QImage over the effect's
// own pixels (no copy). What the wizard containers share of the program (the global colour
// changer, the LED scripts, the engine pause and the LED panel's master picture) is set once by
// the main window in WizardMatrixLinks.
//
// Threads: the container is a job of the LED render threads (LedRenderPool.h): the cycle hands
// out its renders and maps Image(). Image() allocates nothing: the container wraps the picture
// again whenever it makes the effect anew (a new effect id, size, reset or parameters), and the
// copy of the last finished picture is made once at the effect's size. Every change waits until
// the render threads are done with the container.

#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/WizardMatrix.h"
#include "platform/Random.h"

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
};
// AwaitRender, when set.
void AwaitLEDRender();
// AwaitExtBuffer, when set.
void AwaitLEDExtBuffer();
TWizardMatrixLinks &WizardMatrixLinks();

class TWizardEffectContainer final : public IWizardEffectContainer, private TLedRenderJob {
public:
  TWizardEffectContainer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger, TScripts *scripts);
  ~TWizardEffectContainer() override;

  bool HasEffect() const override { return FContainer.Effect() != nullptr; }
  // One render on the calling thread (after the render threads are done with this container).
  void Render(bool audioOn) override;
  // The cycle's renders on the LED render threads; Image() then shows the picture to map: the
  // one they rendered, or, when they are not done by the cycle's deadline, the last finished.
  void RenderSteps(int32_t steps, bool audioOn) override;
  const QImage &Image() const override { return FShowKept ? FKeptView : FContainer.View(); }
  void Resize(int32_t width, int32_t height) override;
  void SetEffectId(int32_t id) override;
  void Reset() override;
  QString GetParametersAsString(const QString &prefix) const override {
    return FContainer.GetParametersAsString(prefix);
  }
  void SetParametersAsString(const QString &prefix, const QString &text) override;

  void SetHolderName(std::function<QString()> name, QString key) override {
    FContainer.SetHolderName(std::move(name), std::move(key));
  }

  // The container, once the render threads are done with it (its changes go through here).
  TSuperFastEffectContainer &Container();

  // A drawing surface and a kept picture, 4 bytes a pixel each.
  static constexpr int32_t RENDER_COPY_BYTES_PER_PIXEL = 8;

private:
  QString Describe() const override;
  void KeepLastPicture() override;
  void RunJob() override;

  TSuperFastEffectContainer FContainer;
  // What the render threads run: the steps and audio flag of the hand-out, with a generator
  // seeded by the cycle when it handed them out (so the pictures do not depend on the timing).
  int32_t FSteps = 0;
  bool FAudio = false;
  TRandomGenerator FRandom;
  // The last finished picture, copied aside before a render that the cycle may not wait for.
  QImage FKept;
  QImage FKeptView;
  bool FShowKept = false;
};

// The wizards' maker of matrix containers: a container of the given size with the links' colour
// changer and scripts.
std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height);
