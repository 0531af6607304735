#pragma once
// The main window's fixture map: every patched fixture in one cell of a 100 x 100 grid with its
// icon and name, drawn into a 32-bit back buffer. The operator selects fixtures here (click,
// rubber band, keyboard marker), drags them to other cells, zooms and pans over an optional
// background picture. The grid's logic lives in TDeviceSelectorModel; this widget paints it and
// turns mouse and wheel events into its gestures.

#include "ui/DeviceSelectorModel.h"
#include "mainwindow/frMainTexts.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QMenu;
class TPublishedOutput;

// The pseudo-fixture's colour until the LED engine's colour changer is attached: black.
class TBlackColorSource final : public IColorSource {
public:
  uint32_t GetColor() const override { return 0xFF000000u; }
};

class TDeviceSelector : public QWidget, public IFixtureSelector {
public:
  // The live icons are drawn from the final output as the output cycle publishes it (null: none).
  TDeviceSelector(QWidget *owner, TDevices *devices, TPublishedOutput *output, const IColorSource *colors);

  TDeviceSelectorModel &Model() { return FModel; }
  const TDeviceSelectorModel &Model() const { return FModel; }

  // Refreshes the live icons from the last published final output (shown while
  // wpDeviceButtonsAdvancedIcons).
  void PrepareIcons();

  // The named operations of the map.
  void UpdateGrid() override;
  void ResetSelectionGrid() { FModel.ResetSelectionGrid(); }
  bool ChangeSelectionByDeviceName(const QString &name, bool selected, bool notify) {
    return FModel.ChangeSelectionByDeviceName(name, selected, notify);
  }
  void SetSelectedAsCommaText(const QString &text) { FModel.SetSelectedAsCommaText(text); }
  QString GetSelectedAsCommaText() const { return FModel.GetSelectedAsCommaText(); }
  void ToggleSelection() { FModel.ToggleSelection(); }
  void SetZoom(int zoom) { FModel.SetZoom(zoom); }
  void ZoomIn() { FModel.ZoomIn(); }
  void ZoomOut() { FModel.ZoomOut(); }
  void ZoomFit() { FModel.ZoomFit(); }
  void ZoomFitSelected() { FModel.ZoomFitSelected(); }
  void SetLock(bool on) { FModel.FLock = on; }
  void SetShowFixtureName(bool on) {
    FModel.FShowFixtureName = on;
    update();
  }

  // IFixtureSelector: the selection in the order it was made.
  TDeviceRefList SelectedDevices() const override;
  int SelectedCount() const override { return static_cast<int>(FModel.SelectedDevices().size()); }
  void ClearSelection() override { FModel.ResetSelectionGrid(); }
  bool Select(const QString &name) override;
  void SetShowDevice0(bool show) override { FModel.SetShowDevice0(show); }
  void Repaint() override { update(); }
  QWidget *Panel() const override { return parentWidget(); }

  // Events and menus (FOnChange, FOnMustUpdateScrollBar, FOnChangeUniverseChannelDevice).
  std::function<void()> FOnChange;
  std::function<void()> FOnMustUpdateScrollBar;
  std::function<void(TDevice *device)> FOnChangeUniverseChannelDevice;
  QMenu *FSpecialPoupMenu = nullptr;
  QMenu *FBackgroundPoupMenu = nullptr;
  // Opens a menu at a screen point (tests replace it: a pop-up blocks).
  std::function<void(QMenu *menu, const QPoint &at)> PopupMenu;

  void DoPaintBuffer();
  const QImage &Buffer() const { return FBuffer; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  void drawDevice(QPainter &p, TDevice *device);
  TDeviceSelectorModel FModel;
  TPublishedOutput *FOutput;
  const IColorSource *FColors;
  QImage FBuffer;
};
