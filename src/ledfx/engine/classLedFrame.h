#pragma once
// The LED frames: one rectangle of pixels on the LED canvas per pixel fixture (and a 1 x 1 frame
// per single colour or dimmer fixture, for the wizards), rebuilt from the device list, and the
// per-cycle mapping that writes the LED engine's picture into the extended output in each
// frame's colour mode and fill mode.
//
// Threads: synchronisation, resizing, renaming and positions change on the user-interface
// thread; adding or freeing frames happens only inside an engine pause (the callers hold one).
// The output cycle maps and highlights without locking and without allocating: each frame keeps
// its own working record, and the picture's pixel memory is read directly.

#include "ledfx/engine/LedFrameDMXChannels.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TDevice;
class TDevices;
class TProcessOutput;
class TProcessOutputExt;
class TSuperFastImage;
class QImage;
class TChannelFadePriority;
class TWizardDeviceChannel;
class TWizardLedFrames;
struct TRecRGBWA;
enum TFixtureResourceFilter : uint8_t;
using TColor32 = uint32_t;
class TLedFrame;

inline constexpr int32_t LED_SINGLE_FIXTURE_COLOR_MODE = 99;
// The canvas size a show may ask for (a larger one would not fit in memory for long, a smaller
// one would leave the effects without a pixel).
inline constexpr int32_t LED_CANVAS_MIN = 1;
inline constexpr int32_t LED_CANVAS_MAX = 2048;

// The frame the fixture test lights (null: none); set by the show set-up, read by the output
// cycle. The frame list clears it when it frees that frame.
extern std::atomic<TLedFrame *> wpTestFixturesLEDFrame;

// The rectangle of GetActiveFramesPosition: left and top included, right and bottom excluded.
struct TLedRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TLedRect &) const = default;
};

// A picture the frames read: 32-bit pixels (alpha, red, green, blue from the top byte down), row
// after row without padding. Null bits: no picture (nothing is written).
struct TLedImageView {
  const TColor32 *Bits = nullptr;
  int32_t Width = 0, Height = 0;
  TColor32 At(int64_t x, int64_t y) const {
    // A point outside the picture is never read: it counts as black.
    return x >= 0 && y >= 0 && x < Width && y < Height
               ? Bits[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]
               : 0;
  }
};
TLedImageView LedImageView(const TSuperFastImage *img);
// A view over a QImage of 32 bits per pixel (RGB32 or ARGB32, premultiplied or not); any other
// format gives no picture, since converting it would allocate in the output cycle.
TLedImageView LedImageView(const QImage &img);

// What the per-cycle mapping reads besides the buffers: colour enables and depth offsets.
struct TLedMapOptions {
  bool RChannel = true, GChannel = true, BChannel = true, AChannel = true, WChannel = true;
  int32_t OffsetX = 0, OffsetY = 0;
  bool InvertAxis = false;
};

class TLedFrame {
public:
  TLedFrame(TDevice *device, int32_t width, int32_t height);

  QString GetDescription() const;
  // Sets the frame's channels in an extended buffer to 255.
  void Highlight(TProcessOutputExt &POExt) const;
  // Maps the picture into POExt (see TLedFrames::ProcessOnlyLEDFrames); POColors (may be null)
  // brings the LED-panel colour overrides and the wizard marks, priority the merge rule of the
  // overrides (null: highest wins).
  void ProcessOnlyLEDFrames(int32_t frameIndex, TProcessOutputExt *POExt, const TProcessOutput *POColors,
                            const TSuperFastImage *img, const TLedMapOptions &options,
                            const TChannelFadePriority *priority);
  void ProcessOnlyLEDFrames(int32_t frameIndex, TProcessOutputExt *POExt, const TProcessOutput *POColors,
                            const TLedImageView &img, const TLedMapOptions &options,
                            const TChannelFadePriority *priority);
  // The wizards' mapping of a picture onto this frame, written into PO (POExt and POColors are not
  // used). A family other than frfColor writes the brightness of the first cell in fill order
  // (or, with UseFixedValue, the high byte of ValueOn for a lit cell and of ValueOff for a black
  // one) to the fixture's channel of that family; frfColor writes every cell in the frame's
  // colour mode, or colours the single fixture of a 1 x 1 frame (mode 99). Output cycle; no
  // allocation.
  void ProcessForWizard(TProcessOutputExt *POExt, TProcessOutput *POColors, TProcessOutput *PO,
                        const TLedImageView &img, TFixtureResourceFilter ct, bool UseRGB, bool UseW, bool useA,
                        bool UseFixedValue, uint16_t ValueOn, uint16_t ValueOff) const;

  // The channels the engine's mapping of this frame may write, [first, last]; false when its
  // fill map may place pixels anywhere (fill modes 4 and 5).
  bool ChannelExtent(int64_t &first, int64_t &last) const;

  TDevice *Device() const { return FDevice; }
  int32_t MaxWidth() const { return FMaxWidth; }
  int32_t MaxHeight() const { return FMaxHeight; }
  bool UseZ() const { return FUseZ; }
  int32_t Z() const { return FZ; }
  bool IsRibalta() const { return FIsRibalta; }
  void SetMaxWidth(int32_t value) { FMaxWidth = value; }
  void SetMaxHeight(int32_t value) { FMaxHeight = value; }
  void SetUseZ(bool value) { FUseZ = value; }
  void SetZ(int32_t value) { FZ = value; }
  void SetIsRibalta(bool value) { FIsRibalta = value; }
  // Pulls the frame onto the canvas (bottom and right edge first, then top and left).
  void ValidatePosition();

private:
  // The RGB panel filled by rows, row by row; false (nothing written) for any other setting.
  bool mapRGBRows(int32_t *out, const TLedImageView &img, const TLedMapOptions &o, const TRecRGBWA *over) const;

public:

  int32_t FMaxHeight = 0, FMaxWidth = 0;
  TDevice *FDevice = nullptr; // not owned
  bool FUseZ = false;
  int32_t FZ = 0;
  bool FIsRibalta = false;
  QString LedFrameName;
  int32_t Rows = 1, Cols = 1;
  int32_t ColorMode = 0;
  int32_t FillMode = 0;
  bool InvertHorizontal = false, InvertVertical = false;
  int32_t PosX = 0, PosY = 0;
  int32_t StartChannel = 0;
  bool DeleteFrame = false;
  uint8_t Dimmer = 255;
  bool ColorCorrection = false;
  uint8_t ColorCorrectionC = 0, ColorCorrectionM = 0, ColorCorrectionY = 0;

private:
  TLedFillCursor::TSetup fillSetup() const;
};

class TLedFrames {
public:
  TLedFrames(int32_t width, int32_t height);
  ~TLedFrames();
  TLedFrames(const TLedFrames &) = delete;
  TLedFrames &operator=(const TLedFrames &) = delete;

  void Clear();
  // Rebuilds the frames from the devices (inside an engine pause) and republishes
  // SuperFastFrameInfoArray.
  void SyncronizeWithDevices(const TDevices &devices);
  void StartVerify();
  void Verify(TDevice *device);
  void EndVerify();

  TLedFrame *GetFrame(const QString &pledFrameName) const;
  void RenameDevice(const QString &oldName, const QString &newName);
  // Canvas size (bounded to 1..2,048); positions stay.
  void Resize(int32_t width, int32_t height);
  void SetMaxWidth(int32_t width);
  void SetMaxHeight(int32_t height);
  int32_t MaxWidth() const { return FMaxWidth; }
  int32_t MaxHeight() const { return FMaxHeight; }
  void ValidatePositions();
  int32_t GetMaxFramesCols() const;
  int32_t GetMaxFramesRows() const;
  // x, y counted from 1; tryCount 0 is the last frame in the list that is hit.
  TLedFrame *GetLedFrameAtPos(int32_t x, int32_t y, int32_t tryCount) const;
  int32_t GetActiveFramesCount() const { return static_cast<int32_t>(LedFrames.size()); }
  TLedRect GetActiveFramesPosition() const;
  uint8_t GetDimmer() const { return FDimmer; }
  void SetDimmer(uint8_t value);

  // One cycle's mapping of the LED-panel frames, which two threads may share. BeginMapping
  // advances the depth wobble's phase by 0.05, fixes what every frame reads and lists the frames
  // that are LED panels (most frames of a rig are single fixtures, which the cycle does not map);
  // MapFrames maps the listed panels [from, to). Split is the first panel of the second share when
  // the panels before it write channels apart from those after it and the pixels halve between
  // them; 0 when one thread must map every panel in order (a later one overwrites an earlier one's
  // channels).
  struct TMapping {
    TProcessOutputExt *POExt = nullptr;
    const TProcessOutput *POColors = nullptr;
    const TSuperFastImage *Image = nullptr;
    TLedMapOptions Options;
    bool ZX = false, ZY = false;
    double FactorX = 0, FactorY = 0;
    int32_t Centre = 0;
    const TChannelFadePriority *Priority = nullptr;
    // The panels' frame indices; null when the list had no room (frames added since they were
    // last synchronised): then [from, to) are frame indices and each frame is tested.
    const uint32_t *Panels = nullptr;
    size_t Count = 0, Split = 0;
  };
  TMapping BeginMapping(TProcessOutputExt *POExt, const TProcessOutput *POColors, const TSuperFastImage *img,
                        bool RChannel, bool GChannel, bool BChannel, bool AChannel, bool WChannel, bool ZX, bool ZY,
                        bool ZRotate, const TChannelFadePriority *ChannelFadePriority);
  void MapFrames(const TMapping &m, size_t from, size_t to);

  // The per-cycle mapping of every LED-panel frame by one thread (output cycle; no allocation).
  // The depth wobble's phase advances by 0.05 per call.
  void ProcessOnlyLEDFrames(TProcessOutputExt *POExt, const TProcessOutput *POColors, const TSuperFastImage *img,
                            bool RChannel, bool GChannel, bool BChannel, bool AChannel, bool WChannel, bool ZX,
                            bool ZY, bool ZRotate, int32_t LedWidth, int32_t LedHeight,
                            const TChannelFadePriority *ChannelFadePriority);

  // The wizards in matrix mode (output cycle; no allocation). With a DeviceList, the frames of
  // those fixtures (not colour-changer or 3D-only ones): an LED panel mapped as the engine maps
  // it into POExt and marked in POColors as drawn by a wizard (left out entirely under
  // ledFrameBlackout), any other frame through TLedFrame::ProcessForWizard. With a list of
  // device channels, the frame of each entry's fixture with the entry's on and off values.
  void ProcessForWizard(TProcessOutputExt *POExt, TProcessOutput *POColors, TProcessOutput *PO,
                        const TLedImageView &img, TFixtureResourceFilter ct, const std::vector<TDevice *> *DeviceList,
                        const std::vector<TWizardDeviceChannel *> *WizardParameterChannelDeviceValueList,
                        bool UseRGB, bool UseW, bool useA, bool UseFixedValue, bool ledFrameBlackout) const;
  // One colour into one pixel of a pixel fixture (a pixel of a bar, a ring of a round panel) or,
  // for pixelIndex -1, into all its pixels, in the fixture's colour mode. Output cycle; no
  // allocation.
  static void ProcessLEDFrameColorWizard(TProcessOutput &PO, const TDevice &d, int32_t pixelIndex, bool UseRGB,
                                         bool UseW, bool useA, uint8_t r, uint8_t g, uint8_t b, uint8_t w,
                                         uint8_t a, uint8_t dimmer);

  // These frames behind the wizards' interfaces (pixel fixtures and matrix mode).
  TWizardLedFrames &Wizard() const { return *FWizard; }

  int32_t FMinZ = 0, FMaxZ = 0;
  double FCounterZ = 0;
  std::vector<std::unique_ptr<TLedFrame>> LedFrames;

private:
  void publishFrameInfo();
  // The frame index of a fixture (by its position in the device list), -1 without a frame.
  int32_t frameOf(const TDevice *device) const;
  void freeFrame(std::unique_ptr<TLedFrame> &frame);

  uint8_t FDimmer = 255;
  int32_t FMaxWidth = 0, FMaxHeight = 0;
  // Frame index by device index, rebuilt with the frames (a fixture has at most one frame).
  std::vector<int32_t> FFrameOfDevice;
  // The cycle's list of panel frames, with room for every frame made when they are published.
  std::vector<uint32_t> FPanelFrames;
  std::unique_ptr<TWizardLedFrames> FWizard;
};
