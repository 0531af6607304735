#pragma once
// The fixture map without its widget: the 100 x 100 grid of fixtures, the selection in the order
// it was made, the keyboard marker, zoom and pan, the scroll values for the owner, the mouse
// gestures (click, rubber band, group drag, pan) and the background picture with the file bytes
// it was loaded from. User-interface thread.

#include "platform/WinColor.h"

#include <QByteArray>
#include <QImage>
#include <QLoggingCategory>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcControls)

class TDevice;
class TDevices;
class TProcessOutputExt;

inline constexpr int DEVICE_GRID_SIZE = 100;
inline constexpr int BACKGROUND_MAX_SIZE = 5000;
inline constexpr int BACKGROUND_MIN_SIZE = 200;

// The colour the LED generator's pseudo-fixture shows (the global colour changer's current
// colour), as a 32-bit ARGB value.
class IColorSource {
public:
  virtual ~IColorSource() = default;
  virtual uint32_t GetColor() const = 0;
};

struct TSelectorScrollValues {
  int HMin = 0, HMax = 0, HPosition = 0;
  bool HVisible = false;
  int VMin = 0, VMax = 0, VPosition = 0;
  bool VVisible = false;
  bool operator==(const TSelectorScrollValues &) const = default;
};

// What a mouse release asks of the widget.
enum TSelectorMouseUpAction {
  smuNone,
  smuFixtureMenu,        // FSpecialPoupMenu at the cursor
  smuBackgroundMenu,     // FBackgroundPoupMenu at the cursor
  smuUniverseChannel,    // FOnChangeUniverseChannelDevice (Ctrl + right click on a fixture)
};

class TDeviceSelectorModel {
public:
  explicit TDeviceSelectorModel(TDevices *devices);

  // ---- Grid
  void UpdateGrid();
  TDevice *DeviceAt(int x, int y) const;
  const std::vector<TDevice *> &DeviceGridList() const { return FDeviceGridList; }
  // Cell size in pixels: zoom div 2.
  int CellSize() const { return FZoom / 2; }
  // The cell of a control point (clamped to the grid); true when the point lies on the grid.
  bool GetGridPosition(int X, int Y, int &x, int &y) const;

  // ---- Selection
  bool IsSelectedDevice(const TDevice *device) const;
  const std::vector<TDevice *> &SelectedDevices() const { return FSelectedDevices; }
  void ResetSelectionGrid();
  bool ChangeSelectionByDeviceName(const QString &name, bool selected, bool notify);
  void SetSelectedAsCommaText(const QString &text);
  QString GetSelectedAsCommaText() const;
  void ToggleSelection();
  bool IsSelected(int index) const;
  void SelectByIndex(int index);

  // ---- Keyboard marker
  TDevice *MarkedDevice() const { return FMarkedDevice; }
  void SetMarkedDevice(TDevice *device) { FMarkedDevice = device; }
  void MarkNext(bool changeSelection, bool select);
  void MarkPrior(bool changeSelection, bool select);
  void MarkedToggle();
  void MarkedSelect(bool select);

  // ---- View
  int Zoom() const { return FZoom; }
  int InitX() const { return FInitX; }
  int InitY() const { return FInitY; }
  void SetZoom(int zoom);
  void ZoomIn();
  void ZoomOut();
  void Wheel(int delta, int X, int Y);
  void ZoomFit();
  void ZoomFitSelected();
  void SetInitX(int v);
  void SetInitY(int v);
  void SetHScrollPos(int p);
  void SetVScrollPos(int p);
  void SetSize(int width, int height);
  // Makes the fixtures seen: when none of them shows in the view, fits the view to all of them,
  // now or, while the control has no size yet, as soon as it has one.
  void EnsureDevicesVisible();
  // Whether the cell of any fixture (the LED generator's aside) shows in the control.
  bool AnyDeviceVisible() const;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  const TSelectorScrollValues &ScrollValues() const { return FScroll; }
  void UpdateBounds();

  // ---- Mouse
  void MouseDown(bool left, bool right, int X, int Y);
  void MouseMove(int X, int Y);
  TSelectorMouseUpAction MouseUp(int X, int Y, bool ctrlOnly);
  bool MouseHeld() const { return FLeftClick || FRightClick; }
  bool ShowSelectRect() const { return FShowSelectRect; }
  QRect SelectedRect() const { return FSelectedRect; }
  // Fixtures being dragged or the view panned: the grid lines show.
  bool ShowGridLines() const { return FHasMoved && !FShowSelectRect; }
  TDevice *LastPopupDevice() const { return FLastPopupDevice; }

  // ---- Options
  bool FShowFixtureName = true;
  bool FLock = false;
  bool ShowDevice0() const { return FShowDevice0; }
  // Rebuilds the grid when it changes.
  void SetShowDevice0(bool show);

  // ---- Live icons: colours and gobos of the final output.
  void PrepareIcons(const TProcessOutputExt &output);

  // ---- Background picture
  // Loads a file; an error text for the log, in English (empty on success), and in `told`, when
  // given, what the operator reads about it in the desk's language. A picture wider or taller
  // than 5000 px is refused with "Image too large, more than 5000 pixels." and leaves no background.
  QString BackgroundOpen(const QString &fileName, QString *told = nullptr);
  // Writes the picture's file bytes as they were loaded; an error text (and `told`, as above).
  QString BackgroundSave(const QString &fileName, QString *told = nullptr) const;
  void BackgroundClear();
  // The file bytes as standard Base64 (empty without a picture).
  QString BackgroundToString() const;
  // Takes Base64 file bytes; a bad text or picture leaves no background and gives an error text.
  QString BackgroundFromString(const QString &text);
  // Takes picture file bytes (the check above, before decoding); `name` is the file the operator
  // is told of.
  QString BackgroundFromBytes(const QByteArray &bytes, const QString &name = QString(), QString *told = nullptr);
  bool HasBackground() const { return !FBackgroundPicture.isNull(); }
  const QImage &BackgroundPicture() const { return FBackgroundPicture; }
  // The picture at its shown size (stretched when resize is on); drawn at zoom %.
  const QImage &BackgroundResized() const { return FBackgroundResized; }
  int BackgroundWidth() const { return FBackgroundWidth; }
  int BackgroundHeight() const { return FBackgroundHeight; }
  bool BackgroundResize() const { return FBackgroundResize; }
  void SetBackgroundWidth(int v);
  void SetBackgroundHeight(int v);
  void SetBackgroundResize(bool v);

  // ---- Events
  std::function<void()> OnChange;
  std::function<void()> OnMustUpdateScrollBar;
  std::function<void()> OnRepaint;

private:
  void setSelected(TDevice *device, bool selected);
  void clearGrid();
  void notifyChange();
  void repaint();
  void zoomAround(int newZoom, int X, int Y);
  bool moveSelected(int dx, int dy);
  std::vector<TDevice *> readingOrder() const;
  void updateBackground();
  bool isPseudo(const TDevice *d) const;

  TDevices *FDevices;
  std::array<std::array<TDevice *, DEVICE_GRID_SIZE>, DEVICE_GRID_SIZE> FGrid{};
  std::vector<TDevice *> FDeviceGridList;
  std::vector<TDevice *> FSelectedDevices;
  TDevice *FMarkedDevice = nullptr;
  TDevice *FLastPopupDevice = nullptr;
  int FZoom = 100;
  bool FEnsureVisibleWhenSized = false;
  int FInitX = 0, FInitY = 0;
  int FWidth = 0, FHeight = 0;
  bool FShowDevice0 = false;
  TSelectorScrollValues FScroll;

  bool FLeftClick = false, FRightClick = false, FHasMoved = false, FShowSelectRect = false;
  bool FPressOnFixture = false;
  int FLastX = 0, FLastY = 0, FSelectedX = 0, FSelectedY = 0;
  QRect FSelectedRect;

  QByteArray FBackgroundBytes;
  QImage FBackgroundPicture;
  QImage FBackgroundResized;
  bool FBackgroundResize = false;
  int FBackgroundWidth = BACKGROUND_MIN_SIZE;
  int FBackgroundHeight = BACKGROUND_MIN_SIZE;
};
