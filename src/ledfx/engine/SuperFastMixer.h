#pragma once
// A deck or master mixer of the LED engine: mixes two source images (a deck: the current
// effects of its two slots; the master: the two decks' pictures) into its own bitmap once per
// output cycle, by crossfader and mix mode, then strobes, colourises, dims and flips the result.
// It also keeps the depth (Z) switches the pixel mapping reads, and, while a preview reads
// them, a copy of every finished frame for the previews.
//
// Threads: Render and ProcessZTimer run on the output cycle. Every setting is an atomic that the
// user-interface thread may write while the cycle runs. SetParametersAsString, Resize and the
// source setters change the slots' effects or the bitmaps: they run in the tick (a scene change
// the tick applies) or inside an engine pause; inside a resize of the LED area (LedCanvasResize.h)
// the bitmaps of the new size are made between its two pauses and the second only exchanges the
// pixel blocks, so every pointer to the mixer and its previews stays good. The preview copies
// are handed over through three buffers, so the user-interface thread reads a whole frame while
// the tick writes the next one.

#include "ledfx/engine/SuperFastImage.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>

class TSuperFastColorChanger;
class TSuperFastEffectContainer;
class TRandomGenerator;

inline constexpr int32_t SUPERFAST_MIX_LINEAR = 0;
inline constexpr int32_t SUPERFAST_MIX_ADDICTIVE = 1;
inline constexpr int32_t SUPERFAST_MIX_OR = 2;
inline constexpr int32_t SUPERFAST_MIX_VERTICAL = 3;
inline constexpr int32_t SUPERFAST_MIX_HORIZONTAL = 4;
inline constexpr int32_t SUPERFAST_MIX_XOR_RIGHT = 5;
inline constexpr int32_t SUPERFAST_MIX_XOR_LEFT = 6;

// The mode names in index order, as the menus show them.
std::span<const char *const> SuperFastMixModeNames();

// The size of a preview of a frame of width x height: the frame's own, or, for a frame larger
// than PREVIEW_MAX_SIDE on a side, the frame scaled down to that (the previews show a grid of a
// few hundred cells at most: a copy of every pixel of a large area would only cost memory and a
// copy of megabytes a cycle).
inline constexpr int32_t PREVIEW_MAX_SIDE = 400;
QSize SuperFastPreviewSize(int32_t width, int32_t height);

// The newest finished frame, written by one thread (the tick) and read by one other (the
// user-interface timer) without a lock: the writer fills its own buffer and swaps it with the
// middle one; the reader swaps the middle one with its own when a new frame is there. The
// buffers are of the preview's size (SuperFastPreviewSize): a larger frame is scaled down as it is
// published (nearest pixel).
class TSuperFastPreviewBuffer {
public:
  // Inside an engine pause (no frame is being published or read): buffers for frames of
  // width x height.
  void Resize(int32_t width, int32_t height);
  // The same with three bitmaps made aside at the new size, which get the old pixels.
  void TakePixels(std::array<TSuperFastImage, 3> &fresh);
  // Output cycle: copies the frame (of the size the buffers were made for) and publishes it.
  // black: the frame is opaque black throughout; a buffer that already holds such a frame is not
  // copied again.
  void Publish(const TSuperFastImage &frame, bool black = false);
  // Reader: the newest published frame; it stays unchanged until the next call.
  const TSuperFastImage &Acquire();
  // A reader that has not asked for a frame in this many cycles is taken to look elsewhere: the
  // frames are no longer copied until it asks again (its first frame then may be an old one).
  static constexpr int32_t WATCHED_CYCLES = 100;

private:
  static constexpr int DIRTY = 4;
  // Cycles left to publish without a reader's call (the reader sets it, the writer counts down).
  std::atomic<int32_t> FWatched{WATCHED_CYCLES};
  std::array<TSuperFastImage, 3> FImages;
  // Which buffers hold a frame of opaque black (they travel with their buffer).
  std::array<bool, 3> FImageBlack{};
  int FBack = 0;
  std::atomic<int> FMiddle{1};
  int FFront = 2;
};

// What a mixer text sets of the mixer itself (its slots apart): read from the text on any thread,
// applied in one go. Keys absent from the text take their defaults.
struct TSuperFastMixerSettings {
  // False for an empty text, which changes nothing.
  bool Given = false;
  int32_t Crossfader = 0;
  int32_t Mode = SUPERFAST_MIX_ADDICTIVE;
  int32_t Speed = 0;
  int32_t Strobe = 0;
  bool PixMix = false;
  bool RChannel = true, GChannel = true, BChannel = true, AChannel = true, WChannel = true;
  bool InvertVertical = false, InvertHorizontal = false;
  bool ZAuto = false, ZRotate = false, ZX = false, ZY = false;
};

class TSuperFastMixer : public TSuperFastImage {
public:
  // random: the generator of the automatic Z changes (null: the program's one).
  TSuperFastMixer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger,
                  TRandomGenerator *random = nullptr);
  TSuperFastMixer(const TSuperFastMixer &) = delete;
  TSuperFastMixer &operator=(const TSuperFastMixer &) = delete;

  // One frame into this bitmap (and the preview). audioLevelOn goes to the slots' effects.
  void Render(bool blackOut, bool audioLevelOn);
  // The bitmaps (this one and the three previews) at the new size, opaque black; a mixer of
  // that size keeps them. The mix modes need no work bitmap: each mixes in one pass.
  void Resize(int32_t width, int32_t height);
  // This bitmap's pixels as a picture without a copy, made again (outside the output cycle)
  // whenever they move.
  const QImage &PixelsView() const { return FView; }
  // One output cycle of the depth switches.
  void ProcessZTimer();
  // ": " and the mode's name ("Linear" for a mode outside the list, which renders as Linear).
  QString GetDescriptionForUI() const;
  // The mixer text: items "<prefix><key>=<value>", each quoted and followed by a comma, then the
  // right slot's text (prefix + "R") and the left slot's (prefix + "L").
  QString GetParametersAsString(const QString &prefix) const;
  // Reads the mixer text of this prefix; absent keys take their defaults, a value that is not a
  // number (or flag) is skipped with a warning and counts as absent. An empty text changes
  // nothing.
  void SetParametersAsString(const QString &prefix, const QString &value);
  // The mixer's own part of a mixer text, already split into its items (text: the whole text, only
  // asked whether it is empty); and those settings applied (the speed reaches both slots).
  static TSuperFastMixerSettings ReadSettings(const QString &prefix, const QString &text, const QStringList &items);
  void ApplySettings(const TSuperFastMixerSettings &settings);
  // Crossfader, speed, mode, both slots' effects, channel flags and flips to their defaults.
  void ResetAll();

  // The sources: a deck's two slots, or the master's two deck pictures (not owned). A deck given
  // as a mixer tells when its picture is black, which the master then need not mix.
  void SetContainerLeft(TSuperFastEffectContainer *c) { FContainerLeft = c; }
  void SetContainerRight(TSuperFastEffectContainer *c) { FContainerRight = c; }
  void SetMasterImageLeft(const TSuperFastImage *image) {
    FMasterImageLeft = image;
    FMasterMixerLeft = nullptr;
  }
  void SetMasterImageRight(const TSuperFastImage *image) {
    FMasterImageRight = image;
    FMasterMixerRight = nullptr;
  }
  void SetMasterImageLeft(const TSuperFastMixer *deck) { FMasterImageLeft = FMasterMixerLeft = deck; }
  void SetMasterImageRight(const TSuperFastMixer *deck) { FMasterImageRight = FMasterMixerRight = deck; }
  // Output cycle: the last Render left this bitmap opaque black throughout (its picture is
  // written by Render alone).
  bool RenderedBlack() const { return FRenderedBlack; }
  TSuperFastEffectContainer *ContainerLeft() const { return FContainerLeft; }
  TSuperFastEffectContainer *ContainerRight() const { return FContainerRight; }

  // Settings (any thread).
  void SetCrossfaderPosition(int32_t v) { FCrossfaderPosition.store(v, std::memory_order_relaxed); }
  int32_t CrossfaderPosition() const { return FCrossfaderPosition.load(std::memory_order_relaxed); }
  void SetMixModeIndex(int32_t v) { FMixModeIndex.store(v, std::memory_order_relaxed); }
  int32_t MixModeIndex() const { return FMixModeIndex.load(std::memory_order_relaxed); }
  // Stores the speed and hands it to both slots.
  void SetMixerSpeed(int32_t v);
  int32_t MixerSpeed() const { return FMixerSpeed.load(std::memory_order_relaxed); }
  void SetDimmer(int32_t v) { FDimmer.store(v, std::memory_order_relaxed); }
  int32_t Dimmer() const { return FDimmer.load(std::memory_order_relaxed); }
  void SetUsePixMixColor(bool v) { FUsePixMixColor.store(v, std::memory_order_relaxed); }
  bool UsePixMixColor() const { return FUsePixMixColor.load(std::memory_order_relaxed); }
  void SetStrobe(int32_t v) { FStrobe.store(v, std::memory_order_relaxed); }
  int32_t Strobe() const { return FStrobe.load(std::memory_order_relaxed); }
  int32_t StrobeCount() const { return FStrobeCount; }
  void SetRChannel(bool v) { FRChannel.store(v, std::memory_order_relaxed); }
  void SetGChannel(bool v) { FGChannel.store(v, std::memory_order_relaxed); }
  void SetBChannel(bool v) { FBChannel.store(v, std::memory_order_relaxed); }
  void SetAChannel(bool v) { FAChannel.store(v, std::memory_order_relaxed); }
  void SetWChannel(bool v) { FWChannel.store(v, std::memory_order_relaxed); }
  bool RChannel() const { return FRChannel.load(std::memory_order_relaxed); }
  bool GChannel() const { return FGChannel.load(std::memory_order_relaxed); }
  bool BChannel() const { return FBChannel.load(std::memory_order_relaxed); }
  bool AChannel() const { return FAChannel.load(std::memory_order_relaxed); }
  bool WChannel() const { return FWChannel.load(std::memory_order_relaxed); }
  // A Windows colour (red in the low byte).
  void SetMasterColor(uint32_t v) { FMasterColor.store(v, std::memory_order_relaxed); }
  uint32_t MasterColor() const { return FMasterColor.load(std::memory_order_relaxed); }
  void SetUseMasterColor(bool v) { FUseMasterColor.store(v, std::memory_order_relaxed); }
  bool UseMasterColor() const { return FUseMasterColor.load(std::memory_order_relaxed); }
  void SetInvertHorizontal(bool v) { FInvertHorizontal.store(v, std::memory_order_relaxed); }
  void SetInvertVertical(bool v) { FInvertVertical.store(v, std::memory_order_relaxed); }
  bool InvertHorizontal() const { return FInvertHorizontal.load(std::memory_order_relaxed); }
  bool InvertVertical() const { return FInvertVertical.load(std::memory_order_relaxed); }
  void SetCurrentZRotate(bool v) { FCurrentZRotate.store(v, std::memory_order_relaxed); }
  void SetCurrentZX(bool v) { FCurrentZX.store(v, std::memory_order_relaxed); }
  void SetCurrentZY(bool v) { FCurrentZY.store(v, std::memory_order_relaxed); }
  bool CurrentZRotate() const { return FCurrentZRotate.load(std::memory_order_relaxed); }
  bool CurrentZX() const { return FCurrentZX.load(std::memory_order_relaxed); }
  bool CurrentZY() const { return FCurrentZY.load(std::memory_order_relaxed); }
  // Turning it on draws new current flags at once and restarts the period.
  void SetZAuto(bool v);
  bool ZAuto() const { return FZAuto.load(std::memory_order_relaxed); }
  void SetZRotate(bool v) { FZRotate.store(v, std::memory_order_relaxed); }
  void SetZX(bool v) { FZX.store(v, std::memory_order_relaxed); }
  void SetZY(bool v) { FZY.store(v, std::memory_order_relaxed); }
  bool ZRotate() const { return FZRotate.load(std::memory_order_relaxed); }
  bool ZX() const { return FZX.load(std::memory_order_relaxed); }
  bool ZY() const { return FZY.load(std::memory_order_relaxed); }
  int32_t ZTimer() const { return FZTimer.load(std::memory_order_relaxed); }

  // The newest finished frame for a preview (one reader: the user-interface thread).
  const TSuperFastImage &AcquirePreview() { return FImagePreview.Acquire(); }

private:
  class TResizeItem;
  void drawZ();
  // The frame is opaque black: cleared unless it is so already, and published.
  void renderBlack();
  void colourise();
  void dim(int32_t dimmer);

  TSuperFastPreviewBuffer FImagePreview;
  QImage FView;
  const uint64_t FSerial;
  TSuperFastEffectContainer *FContainerLeft = nullptr;
  TSuperFastEffectContainer *FContainerRight = nullptr;
  const TSuperFastImage *FMasterImageLeft = nullptr;
  const TSuperFastImage *FMasterImageRight = nullptr;
  const TSuperFastMixer *FMasterMixerLeft = nullptr;
  const TSuperFastMixer *FMasterMixerRight = nullptr;
  bool FRenderedBlack = false; // output cycle only
  TSuperFastColorChanger *FSuperFastColorChanger;
  TRandomGenerator &FRandom;

  std::atomic<int32_t> FCrossfaderPosition{0};
  std::atomic<int32_t> FMixModeIndex{SUPERFAST_MIX_ADDICTIVE};
  std::atomic<int32_t> FMixerSpeed{0};
  std::atomic<int32_t> FDimmer{100};
  std::atomic<bool> FUsePixMixColor{false};
  std::atomic<int32_t> FStrobe{0};
  int32_t FStrobeCount = 0; // output cycle only
  std::atomic<bool> FBChannel{true}, FWChannel{true}, FRChannel{true}, FGChannel{true}, FAChannel{true};
  std::atomic<bool> FUseMasterColor{false};
  std::atomic<uint32_t> FMasterColor{0};
  std::atomic<bool> FInvertVertical{false}, FInvertHorizontal{false};
  std::atomic<bool> FCurrentZY{false}, FCurrentZX{false}, FCurrentZRotate{false};
  std::atomic<bool> FZAuto{false}, FZY{false}, FZRotate{false}, FZX{false};
  std::atomic<int32_t> FZTimer{0};
};
