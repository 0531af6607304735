#pragma once
// The LED effect slot of a wizard parameter in matrix mode: an effect container of the LED
// engine behind the wizards' narrow interface, its picture readable as a QImage over the effect's
// own pixels (no copy). What the wizard containers share of the program (the global colour
// changer, the LED scripts, the engine pause and the LED panel's master picture) is set once by
// the main window in WizardMatrixLinks.
//
// Threads: the container's renders are a job of the LED render threads (LedRenderPool.h): the
// cycle hands out its renders and maps Image(). Each hand-out renders the effect the slot shows
// at that moment, which it holds (shared) until the render ends: a change of the slot (a new
// effect, a new size, a reset, one it lets go) never waits for a render still out. The slot swaps
// the new effect in and the old one goes once its render has ended (LedHandBack.h); a slot that
// goes while its render is out hands its job back the same way.
//
// The look. The slot keeps showing its effect while a batch makes the one that replaces it
// (LedEffectBatch.h), and a new effect made beside the screen's thread has drawn its first
// picture before it shows. Where the budget has no room for the new effect beside the old, the
// slot keeps the old one's last finished picture (HoldLook) and gives its room to the new one:
// the group keeps the look it had until the new effect exists. The look is held in the pixels of
// the picture the slot keeps of its effect (counted with the pictures kept, LedEffectBudget.h),
// and it goes once the new effect shows, or once the operator is told that the new one is left
// out (LetLeftOutLooksGo): never a frozen picture. Image() allocates nothing: the pictures it
// returns are made where the effects are.
//
// A change of the effect in place (the effect parameters window) is made with the slot's renders
// held back (TLedRenderPool::THold, waited for before the pause).

#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedRenderPool.h"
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
  // Runs a change of an effect in place inside the engine pause, once the renders that may read
  // it have ended (unset: directly).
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
};
// AwaitRender, when set.
void AwaitLEDRender();
TWizardMatrixLinks &WizardMatrixLinks();

class TWizardEffectContainer final : public IWizardEffectContainer, private ILedLookHolder {
public:
  TWizardEffectContainer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger, TScripts *scripts);
  ~TWizardEffectContainer() override;

  // An effect to render, or the look of one held until the next exists.
  bool HasEffect() const override { return FContainer.ShownEffect() != nullptr || !FHeldLook.isNull(); }
  // One render on the calling thread (none while a render of the slot is out).
  void Render(bool audioOn) override;
  // The cycle's renders on the LED render threads; Image() then shows the picture to map: the
  // one they rendered, or, when they are not done by the cycle's deadline, the last finished.
  void RenderSteps(int32_t steps, bool audioOn) override;
  const QImage &Image() const override;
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
  TWizardMatrixState MatrixState() const override;
  void HoldLook() override;

  // The slot. Its effect is changed in place only with the slot's renders held back (RunPaused of
  // the links does that for the effect parameters window).
  TSuperFastEffectContainer &Container() { return FContainer; }
  const TSuperFastEffectContainer &Container() const { return FContainer; }
  // The slot's render job (for THold), and whether a render of it is out now.
  const TLedRenderJob &Job() const;
  bool RenderOut() const;

  // A drawing surface and a kept picture, 4 bytes a pixel each.
  static constexpr int32_t RENDER_COPY_BYTES_PER_PIXEL = 8;

  // Screen's thread: the looks held by slots whose next effect the budget left out (told to the
  // operator, not waiting quietly) go, inside runPaused (unset: at once), so that no group shows a
  // frozen picture of what it showed before while the notice says it draws nothing. The count.
  static int LetLeftOutLooksGo(const std::function<void(const std::function<void()> &)> &runPaused);

private:
  class TJob;
  bool HoldLook(const TSuperFastEffect &effect, const QImage &view) override;
  void DropLook() override;
  bool RenderingOut(const TSuperFastEffect &effect) const override;
  // The effect shown goes while its render is out: followed until it is freed (LedHandBack.h).
  void followLetGo();

  // The render job, apart from the slot: it may outlive it until its render ends.
  std::unique_ptr<TJob> FJob;
  TSuperFastEffectContainer FContainer;
  // The last finished picture of an effect the slot let go for room, mapped until the next one
  // shows, and what it holds of the budget.
  QImage FHeldLook;
  TLedEffectCharge FHeldLookCharge;
  // What Image() shows after the cycle's renders.
  enum TShown : uint8_t { shEffect, shKept, shHeldLook };
  TShown FShown = shEffect;
};

// The wizards' maker of matrix containers: a container of the given size with the links' colour
// changer and scripts.
std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height);
