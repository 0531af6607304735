#pragma once
// The base of every LED-matrix effect. An effect is itself a bitmap of the canvas size: its own
// pixels are its output picture. The base turns the master speed into drawn frames per output
// cycle, crossfades between frames, fades trails, mirrors, places the drawing into part of the
// canvas (position/resize), resolves the colour sources and keeps the parameter list with the
// default parameters every effect gets and the parameter text.
//
// Construction has two phases: the constructor builds the bitmaps, Initialize (called by Make
// right after it) lets the concrete effect declare its parameters and applies every default, so
// that the effect's own overrides run on a fully built object.
//
// Threads: Render, RenderEffectFrame and GetColor run on the output cycle. The plain settings
// (master speed, merge, mirrors, colour source, trail) are atomics that the user-interface
// thread may write while the tick renders. Whatever resizes a work bitmap or replaces parameter
// texts (position/resize, SetParameter, SetParametersAsString) runs on the user-interface thread
// inside an engine pause. Render allocates nothing: all work bitmaps are made when the effect is.
//
// Memory: an effect keeps its output, the frame it shows and the frame it fades to, and its own
// state (what it shares with effects of its kind is kept once, LedSharedState.h). The surface it
// draws on holds, between two renders, nothing the next picture (FNextBmp) does not: on a thread
// whose renders share a work set (LedWorkCanvases.h), or with a surface borrowed from the lent
// ones where the thread has no set (an LED render thread), the effect takes the surface for its
// render and gives a block back at the end, and keeps none of its own (ReleaseDrawingSurface,
// once it is made). The mirror works in place.

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectParameter.h"
#include "ledfx/engine/SuperFastEffectTypes.h"
#include "ledfx/engine/SuperFastImage.h"
#include "platform/WinColor.h"

#include <QString>
#include <atomic>
#include <memory>
#include <span>

// The five choices an effect makes in InitializeEffect about its default parameters.
struct TSuperFastEffectFlags {
  bool UseDefaultTrail = false;          // an effect that does not say gets no trail parameters
  bool UseDefaultColorParameters = true; // "Color source" and "Effect color"
  TColor DefaultFixedColor = clRed;      // Windows colour of "Effect color"
  bool RandomColorOption = false;        // "Random elements" offered and chosen
  bool TrailEnabled = true;              // "Show trail" on by default
};

// One row of an effect's parameter table: declared in this order with this default.
struct TSuperFastParameterDecl {
  const char *Name;
  TSuperFastEffectValueType Kind;
  const char *Range;
  const char *Default;
};

// The colour sources of "Color source" (any other value behaves as csEffectColor).
enum : int32_t {
  csEffectColor = 0,
  csChangeSlow = 1,
  csChangeFast = 2,
  csGlobalFixed = 3,
  csGlobalSlow = 4,
  csGlobalFast = 5,
  csLiveColor1 = 6,
  csLiveColor8 = 13,
  csRandomElements = 14,
};

class TSuperFastEffect : public TSuperFastImage {
public:
  TSuperFastEffect(int32_t width, int32_t height, TSuperFastColorChanger *globalColorChanger);
  virtual ~TSuperFastEffect();

  // An effect of class T, initialised and ready to render.
  template <class T>
  static std::unique_ptr<TSuperFastEffect> Make(int32_t width, int32_t height, TSuperFastColorChanger *global) {
    std::unique_ptr<TSuperFastEffect> e = std::make_unique<T>(width, height, global);
    e->Initialize();
    return e;
  }
  // The second phase of construction; runs once.
  void Initialize();

  // One output cycle of the effect.
  void Render(bool audioLevelOn);
  // Whether a render has drawn its pixels: before the first they are no picture (black).
  bool HasRendered() const { return FNextRendered; }
  // Right after the effect is made (outside the tick): the drawing surface's pixels go, as they
  // hold nothing yet but black; its renders lend a surface of the rendering thread's work set.
  // False (nothing changed) when the surface is not black or not of the canvas' size.
  bool ReleaseDrawingSurface();
  // Whether the drawing surface holds pixels of its own (false while they are lent).
  bool KeepsDrawingSurface() const { return !FSurfaceLent; }

  void SetMasterSpeed(int32_t value);
  int32_t MasterSpeed() const { return FMasterSpeed.load(std::memory_order_relaxed); }
  double SpeedFactor() const { return FSpeedFactor.load(std::memory_order_relaxed); }
  void SetMerge(bool value) { FMerge.store(value, std::memory_order_relaxed); }
  bool Merge() const { return FMerge.load(std::memory_order_relaxed); }
  void SetHorizontalMirror(bool value) { FHorizontalMirror.store(value, std::memory_order_relaxed); }
  bool HorizontalMirror() const { return FHorizontalMirror.load(std::memory_order_relaxed); }
  void SetVerticalMirror(bool value) { FVerticalMirror.store(value, std::memory_order_relaxed); }
  bool VerticalMirror() const { return FVerticalMirror.load(std::memory_order_relaxed); }
  void SetColorModeIndex(int32_t value) { FColorModeIndex.store(value, std::memory_order_relaxed); }
  int32_t ColorModeIndex() const { return FColorModeIndex.load(std::memory_order_relaxed); }
  void SetTrailLength(int32_t value) { FTrailLength.store(value, std::memory_order_relaxed); }
  int32_t TrailLength() const { return FTrailLength.load(std::memory_order_relaxed); }
  void SetShowTrail(bool value);
  bool ShowTrail() const { return FShowTrail.load(std::memory_order_relaxed); }

  // Position/resize, stored as given; applied clamped onto the canvas (see PlacedRect).
  void SetPosResEnabled(bool value);
  void SetPosResResize(bool value);
  void SetPosResWidth(int32_t value);
  void SetPosResHeight(int32_t value);
  void SetPosResPosX(int32_t value) { FPosResPosX = value; }
  void SetPosResPosY(int32_t value) { FPosResPosY = value; }
  bool PosResEnabled() const { return FPosResEnabled; }
  bool PosResResize() const { return FPosResResize; }
  int32_t PosResWidth() const { return FPosResWidth; }
  int32_t PosResHeight() const { return FPosResHeight; }
  int32_t PosResPosX() const { return FPosResPosX; }
  int32_t PosResPosY() const { return FPosResPosY; }
  // Where the drawing lands on the canvas with position/resize on: the size kept to 1..canvas
  // and the corner onto the canvas, so that no stored value gives an empty or negative area.
  QRect PlacedRect() const;

  // The colour for the next drawn element, by the colour source.
  TColor32 GetColor();
  static TRGB HSVtoRGB(int32_t hue, int32_t saturation, int32_t value);
  // The crossfade weights of the frame shown and the frame drawn at a step counter.
  static void CrossfadeWeights(double speedCount, int32_t &current, int32_t &next);

  void AddParameter(const QString &name, TSuperFastEffectValueType valueType, const QString &valueRange,
                    const TSuperFastValue &value);
  void AddParameterWithVisibility(const QString &name, TSuperFastEffectValueType valueType, const QString &valueRange,
                                  const TSuperFastValue &value, bool visibleOnEditor);
  // Stores a value and applies it; false (and logged) when the parameter cannot take it, which
  // changes nothing.
  bool SetParameter(const QString &name, const TSuperFastValue &value);
  QString GetParametersAsString(const QString &prefix) const;
  // Reads the items of this prefix; an item its parameter cannot take is skipped (logged) and
  // reading goes on. The next render starts afresh.
  void SetParametersAsString(const QString &prefix, const QString &text);
  void CreateDefaultParameters(const TSuperFastEffectFlags &flags);

  TSuperFastEffectParameters &Parameters() { return FParameters; }
  const TSuperFastEffectParameters &Parameters() const { return FParameters; }
  TSuperFastColorChanger &ColorChanger() { return FColorChanger; }
  TSuperFastColorChanger *GlobalColorChanger() const { return FGlobalColorChanger; }
  // The drawing surface. After a Render of an effect that draws whole frames (DrawsWholeFrame)
  // it may hold an older frame: the last one drawn went on to be shown.
  TSuperFastImage &RenderBmp() { return FRenderBmp; }
  bool AudioLevelOn() const { return FaudioLevelOn; }

  std::atomic<bool> ChangeNow{false};

protected:
  virtual void SetParameterEffect(const QString &name, const TSuperFastValue &value);
  virtual void InitializeEffect(TSuperFastEffectFlags &flags);
  virtual void ResetEffect();
  virtual void GetParameters(const QString &prefix, QString &text) const;
  virtual void RenderEffectFrame();
  virtual void SetRandomColor();

  // True when the next RenderEffectFrame writes every pixel of FRenderBmp without reading what
  // it holds. The base then hands a drawn frame on by trading pixel blocks instead of copying
  // it, which leaves FRenderBmp with an older frame's pixels; any other effect finds its last
  // frame there as before.
  virtual bool DrawsWholeFrame() const { return false; }
  // For an effect that wrote all of FRenderBmp outside RenderEffectFrame: those pixels stay.
  void RenderBmpRewritten() { FRenderBmpTraded = false; }
  // FRenderBmp all one colour (opaque black by default) outside RenderEffectFrame: the next
  // frame starts from it. While the surface is lent the colour waits for the next render.
  void ClearRenderBmp(TColor32 color = clBlack32);
  // For an effect about to draw into FRenderBmp outside RenderEffectFrame: the last frame drawn
  // (which waits in FNextBmp between two cycles) back where the drawing expects it (in pixels of
  // the surface's own again, when they were lent).
  void RenderBmpForDrawing();
  // For RenderEffectFrame to call first: fades the trail, or clears to opaque black.
  void ClearFrame();
  // Declares the rows of a parameter table in order.
  void DeclareParameters(std::span<const TSuperFastParameterDecl> table);

  TSuperFastImage FRenderBmp;
  bool FaudioLevelOn = false;

private:
  // The mirror in place: the picture's left half flipped onto its right half, then its top half
  // onto its bottom half, each drawn by the surface's draw mode and master alpha.
  void mirror();
  // The drawing surface's pixels before it is drawn on: the lent work surface, or (no set bound,
  // or one of another size) pixels of its own; a colour cleared meanwhile is laid on.
  void takeSurface(class TLedWorkCanvases *work);
  // After a render: pixels that hold nothing but an older frame go to the work set.
  void lendSurface(class TLedWorkCanvases *work);
  // The surface's size changes: pixels of its own again.
  void resizeRenderBmp(int32_t width, int32_t height);
  // Draws a frame onto the output by the position rule (placed window or whole canvas).
  void drawPlaced(TSuperFastImage &dest, const TSuperFastImage &source) const;
  // True when frame lands on the whole output unplaced and unclipped.
  bool wholeCanvas(const TSuperFastImage &frame) const;
  // The output: frame drawn by the position rule onto opaque black.
  void showFrame(const TSuperFastImage &frame);
  // The rows of source that the position rule lands on the output: row(source, output, count).
  template <class Row> void forPlaced(const TSuperFastImage &source, Row &&row);
  // The output as the brighter channels of the frame shown and the frame drawn, weighted.
  void crossfade(uint32_t currentWeight, uint32_t nextWeight);
  // Before the first RenderEffectFrame of a cycle: FRenderBmp gets back the last frame drawn
  // (held by lastFrame) when it traded it away and the effect is about to read it.
  void restoreRenderBmp(const TSuperFastImage &lastFrame);

  std::atomic<double> FSpeedFactor{0.0};
  double FSpeedCount = 0.0;
  std::atomic<int32_t> FMasterSpeed{0};
  std::atomic<int32_t> FColorModeIndex{0};
  // The frame the picture fades from and the one it fades to.
  TSuperFastImage FCurrentBmp, FNextBmp;
  TSuperFastColorChanger *FGlobalColorChanger;
  bool FNextRendered = false;
  // FRenderBmp's pixels went to FNextBmp in a trade (output cycle only).
  bool FRenderBmpTraded = false;
  // FRenderBmp's pixels are lent to a work set (it has none); with FClearPending its next
  // picture is all FClearColor rather than the last frame drawn.
  bool FSurfaceLent = false;
  bool FClearPending = false;
  TColor32 FClearColor = clBlack32;
  bool FInitialized = false;
  TSuperFastEffectParameters FParameters;
  std::atomic<bool> FShowTrail{false};
  std::atomic<int32_t> FTrailLength{0};
  bool FPosResResize = false;
  bool FPosResEnabled = false;
  int32_t FPosResWidth = 0, FPosResPosX = 0, FPosResHeight = 0, FPosResPosY = 0;
  std::atomic<bool> FMerge{false};
  std::atomic<bool> FHorizontalMirror{false}, FVerticalMirror{false};
  TSuperFastColorChanger FColorChanger;
};
