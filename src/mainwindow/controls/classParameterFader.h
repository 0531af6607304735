#pragma once
// The parameter fader of the main window's fader panel: a drawn, focusable control for one
// channel type with a coarse value (-1 = off, 0..255), a fine value for types with a fine channel,
// preset buttons from the selected fixtures' parameter lists, an "off" label and, while the pads
// are shown, an effect label. The fine mode is shared through TParameterShiftController.

#include "ui/ControlsMath.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "model/classDevices.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class TParameterFader : public QWidget, public IParameterShift {
public:
  TParameterFader(QWidget *owner, int channelType, bool canShift, TParameterShiftController *shiftController,
                  const QString &description = {}, int descriptionIndex = -1);
  ~TParameterFader() override;

  int ChannelType() const { return FChannelType; }
  const QString &Description() const { return FDescription; }
  int DescriptionIndex() const { return FDescriptionIndex; }
  int Value() const { return FValue; }
  int FineValue() const { return FFineValue; }
  bool CanShift() const { return FCanShift; }
  bool Shift() const { return FShift; }
  bool ChangingFine() const { return FChangingFine; }
  int Effect() const { return FEffect; }
  const QStringList &ButtonList() const { return FButtonList; }
  const std::vector<int> &ButtonImageIndex() const { return FButtonImageIndex; }
  const TFaderLayout &Layout() const { return FLayout; }

  // Clamped to -1..255; the same value again does nothing; otherwise raises FOnChange.
  void SetValue(int v);
  void SetFineValue(int v);
  void SetShift(bool on) override;
  void SetEffect(int e) { FEffect = e; }
  // The presets the given fixtures share with the last of them that has a list.
  void UpdateButtons(const TDeviceRefList &fixtures);
  void RecalcRects();

  std::function<void(TParameterFader *)> FOnChange;
  std::function<void(TParameterFader *)> FOnEffectClick;
  std::function<void(TParameterFader *, int channelType, const QString &preset)> FOnButtonClick;
  // Milliseconds of the key clock (tests replace it).
  std::function<int64_t()> Now;

  // The shown value: the fine one in fine mode when the fader can shift.
  bool EditsFine() const { return FShift && FCanShift; }
  QString NameText() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  void setShown(int v);
  // The hint says the whole caption (function and value), also where the label is too narrow.
  void refreshToolTip() { setToolTip(NameText()); }
  void moveTo(int x);
  int FChannelType;
  QString FDescription;
  int FDescriptionIndex;
  int FValue = -1;
  int FFineValue = -1;
  bool FCanShift;
  bool FShift = false;
  bool FChangingFine = false;
  int FEffect = 0;
  QStringList FButtonList;
  std::vector<int> FButtonImageIndex;
  TFaderLayout FLayout;
  bool FMoveThumb = false;
  TFaderKeyRepeat FKeys;
  TParameterShiftController *FParameterShiftController;
};
