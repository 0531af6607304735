#pragma once
// The base of every fixture model of the built-in views: a 3D object that the fixture drives
// through T3DStageObject, with an arrow marking its front while editing and a screen text of
// the fixture's address and name. Also the two rules all pixel models share: the order in
// which pixels are visited for a fill mode, and the decoding of their channel values.

#include "model/DMXPublic.h"
#include "model/Decode3DPixel.h"
#include "model/3DStageObject.h"
#include "vis3d/class3dbase.h"
#include "vis3d/glscene/GLCamera.h"

#include <QString>
#include <cstdint>
#include <span>

// What the screen text needs of a scene viewer: the camera it shows and its size in pixels.
struct T3dViewer {
  const TGLCamera *Camera = nullptr;
  TGLViewport Viewport;
};

class Tgl3dFixture : public Tgl3dbase, public T3DStageObject {
public:
  explicit Tgl3dFixture(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dFixture) {}

  void SetTextName(const QString &text) { FTextName = text; }
  void SetTextChannel(const QString &text) { FTextChannel = text; }
  // Places, fills and shows the screen text (level 1 the address, 2 the name, 3 both on two
  // lines), or hides it when not visible, without a viewer or at level 0.
  void UpdateHUDPosition(const T3dViewer *viewer, TColor color, int size, bool visible, int infoLevel);

  TGLHUDText *InfoText() const { return FInfoText; }
  TGLArrowLine *Arrow() const { return FArrow; }
  static inline const QString FontName = QStringLiteral("Arial");

  // Redraws without a fixture (the location editor's models).
  using T3DStageObject::Refresh;
  virtual void Refresh() {}
  // The location editor's lamp-off: stored; a model that draws it says so.
  virtual void SetBlackOut(bool value) { FBlackOut = value; }
  bool BlackOut() const { return FBlackOut; }
  // Editing mode lights the model pure green and shows its front; the next refresh gives the
  // colour back.
  void EnableEditing() override {
    SetColor(clLime);
    ShowArrow(true);
  }
  void DisableEditing() override { ShowArrow(false); }

protected:
  Tgl3dFixture(TGLComponent *AOwner, TGLNodeKind kind);
  void ShowArrow(bool visible) { FArrow->SetVisible(visible); }

  TGLHUDText *FInfoText = nullptr;
  QString FTextName, FTextChannel;
  TGLArrowLine *FArrow;
  bool FBlackOut = false;
};

// A new part of a model: created with the model as owner and hung under parent.
template <class T>
T *New3dPart(TGLComponent *owner, TGLBaseSceneObject *parent) {
  T *part = new T(owner);
  part->MoveTo(parent);
  return part;
}

// Stores value in field when it differs; says whether it did (the setters that rebuild only on
// a change).
template <class T>
bool Store3d(T &field, T value) {
  if (field == value)
    return false;
  field = value;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pixels

// How a model walks its pixel list. P is the length of the list (empty slots included).
struct T3dPixelWalk {
  int32_t FillMode = 0;
  int32_t ColorMode = 0;
  int32_t Rows = 0, Cols = 0;
  int64_t P = 0;
  // Fill mode 4 takes each cell's channel offset from this map (value - 1; 0 is no pixel)
  // when MapCursor is set; otherwise the cursor runs on from pixel to pixel.
  bool MapCursor = false;
  std::span<const int32_t> Map;
  // The flat frame: its lists hold only the mapped or listed pixels, so fill modes 4 and 5 walk
  // them in order with a running cursor.
  bool FlatFrame = false;
  // The round panel: the list in its own order whatever the fill mode.
  bool ListOrder = false;
};

// The list index of step k of fill modes 0..3 over rows x cols.
inline int64_t PixelIndexOfStep(int32_t fillMode, int32_t rows, int32_t cols, int64_t k) {
  switch (fillMode) {
  case 1: {
    const int64_t c = k / rows, r = k % rows;
    return r * cols + c;
  }
  case 2: {
    const int64_t r = k / cols, c = k % cols;
    return r * cols + ((r & 1) == 0 ? c : cols - 1 - c);
  }
  case 3: {
    const int64_t c = k / rows, r = k % rows;
    return ((c & 1) == 0 ? r : rows - 1 - r) * cols + c;
  }
  default:
    return k;
  }
}

// Visits the pixels in the walk's order and decodes each from values: light(index, r, g, b).
// present(index) says whether the slot holds a pixel. A pixel whose channels lie past the end of
// values is lit black. Nothing happens for an empty value array.
template <class TPresent, class TLight>
void Walk3dPixels(const T3dPixelWalk &w, std::span<const uint8_t> values, const TPresent &present,
                  const TLight &light) {
  if (values.empty() || w.P <= 0)
    return;
  const int64_t size = static_cast<int64_t>(values.size());
  const auto at = [&](int64_t i) -> int32_t { return i >= 0 && i < size ? values[static_cast<size_t>(i)] : 0; };
  const int64_t last = Decode3DPixelLastOffset(w.ColorMode, w.P);
  const bool grid = !w.ListOrder && w.FillMode >= 0 && w.FillMode <= 3;
  const bool mapped = w.MapCursor && (w.ListOrder || w.FillMode == 4);
  if (!w.ListOrder) {
    if (w.FillMode == 5 && !w.FlatFrame)
      return;
    if (w.FillMode < 0 || w.FillMode > 5)
      return;
    if (grid && (w.Rows <= 0 || w.Cols <= 0))
      return;
  }
  int64_t i = 0;
  for (int64_t k = 0; k < w.P; ++k) {
    const int64_t index = grid ? PixelIndexOfStep(w.FillMode, w.Rows, w.Cols, k) : k;
    if (index >= w.P || !present(index))
      continue;
    if (mapped) {
      const int32_t v = index < static_cast<int64_t>(w.Map.size()) ? w.Map[static_cast<size_t>(index)] : 0;
      if (v <= 0)
        continue;
      i = static_cast<int64_t>(v) - 1;
    }
    if (i + last >= size) {
      light(index, 0, 0, 0);
      i += 1;
      continue;
    }
    int32_t r = 0, g = 0, b = 0;
    i += Decode3DPixel(w.ColorMode, [&](int64_t offset) { return at(i + offset); }, w.P, r, g, b);
    light(index, r, g, b);
  }
}

// A component scaled by a dimmer: truncated in double, as the moving panels and the batten
// light their pixels (51 at 155 gives 30).
inline int32_t Dimmed3d(int32_t component, uint8_t dimmer) {
  return static_cast<int32_t>(component * (dimmer / 255.0));
}

// Colours the pixels of a batch (its present ones) by the walk, each component scaled by
// dimmer when one is given (0..255; -1 lights the decoded colour as it is). P is the batch's
// pixel count.
void Colour3dBatch(TGLPixelBatch &batch, T3dPixelWalk walk, std::span<const uint8_t> values, int32_t dimmer = -1);

// Channels per pixel of a colour mode (0 outside 0..35).
int32_t Pixel3dChannelCount(int32_t colorMode);
// rows x cols, each side clamped to 0 .. the largest panel the program handles.
int64_t Pixel3dCells(int32_t rows, int32_t cols);
