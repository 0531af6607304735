#pragma once
// Panel faders, drawn by the program into a 32-bit back buffer. TFreeFormFader holds the value
// model, the drawing and the mouse, key and wheel handling and is never placed alone;
// TFreeFormFaderEF sets the level of one extra function of the panel's controller or, for a
// masters/subs function, stands for a program-wide fader role kept in step with every other
// control of that role through the sub-dimmer UI controller.

#include "ui/classSubDimmer.h"
#include "freeform/FreeFormComponent.h"
#include "freeform/FreeFormFaderModel.h"
#include "freeform/classFreeFormMIDIFeedback.h"
#include "freeform/classXMLInterface.h"
#include "ui/UIBlinker.h"
#include "platform/WinColor.h"

#include <QImage>
#include <QWidget>
#include <functional>

class TDimmersUIController;
class TExtraFunction;
class TFreeFormRules;

class TFreeFormFader : public QWidget,
                       public IBlinkTarget,
                       public IXMLInterface,
                       public IFreeFormComponent,
                       public TFreeFormMIDIFeedbackHolder<IFreeFormMIDIFeedback> {
public:
  using TNotify = std::function<void(TFreeFormFader *)>;

  explicit TFreeFormFader(QWidget *owner);
  ~TFreeFormFader() override;

  // Stores v clamped into the range, repaints and raises the change event; nothing when v is
  // the value already.
  void SetValue(int32_t v);
  int32_t Value() const { return FModel.FValue; }
  void SetMin(int32_t v) { FModel.FMin = v; }
  void SetMax(int32_t v) { FModel.FMax = v; }
  int32_t Min() const { return FModel.FMin; }
  int32_t Max() const { return FModel.FMax; }
  void SetCaption(const QString &v) { FCaption = v; }
  void SetCaptionValue(const QString &v) { FCaptionValue = v; }
  const QString &Caption() const { return FCaption; }
  const QString &CaptionValue() const { return FCaptionValue; }
  void SetColor(TColor v) { FColor = v; }
  TColor Color() const { return FColor; }
  void SetRules(TFreeFormRules *v) { FRules = v; }
  void SetOnChange(TNotify v) { FOnChange = std::move(v); }
  // A left press on the fader, before the thumb moves; true: the press was taken for something
  // else (a wizard assignment) and the thumb stays.
  using TMouseDown = std::function<bool(TFreeFormFader *)>;
  void SetOnFaderMouseDown(TMouseDown v) { FOnFaderMouseDown = std::move(v); }
  void SetOnBeforeDestroy(TNotify v) { FOnBeforeDestroy = std::move(v); }
  void SetoLeft(int32_t v) { FoRect.Left = v; }
  void SetoTop(int32_t v) { FoRect.Top = v; }
  void SetoWidth(int32_t v) { FoRect.Width = v; }
  void SetoHeight(int32_t v) { FoRect.Height = v; }
  const TFreeFormDesignRect &oRect() const { return FoRect; }
  int32_t oLeft() const { return FoRect.Left; }
  int32_t oTop() const { return FoRect.Top; }
  int32_t oWidth() const { return FoRect.Width; }
  int32_t oHeight() const { return FoRect.Height; }
  void SetOrientation(TTrackBarOrientation o);
  TTrackBarOrientation Orientation() const { return FModel.FOrientation; }
  const TFreeFormFaderModel &Model() const { return FModel; }

  // A PC key bound to the fader, MIDI (maxValue 127) and DMX (255) input, group rules.
  void ChangeFromKeyboard() { SetValue(FModel.ValueFromKeyboard()); }
  void ExternalPosition(uint8_t value, uint8_t maxValue);
  void TurnOn() { SetValue(FModel.ValueTurnOn()); }
  void TurnOff() { SetValue(FModel.ValueTurnOff()); }
  virtual void RefreshCaptions() {}

  const QImage &Buffer() const { return FBuffer; }
  void DoPaintBuffer();

  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;
  int64_t GetTag() const override { return FTag; }
  void SetTag(int64_t tag) override { FTag = tag; }
  void BlinkRepaint() override { update(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void changeEvent(QEvent *event) override;

  TFreeFormRules *FRules = nullptr;
  TNotify FOnChange;

private:
  void moveThumb(const QPoint &pos);

  TFreeFormFaderModel FModel;
  bool FMoveThumb = false;
  TFreeFormDesignRect FoRect;
  TNotify FOnBeforeDestroy;
  QString FCaptionValue;
  TColor FColor = 0;
  QString FCaption;
  TMouseDown FOnFaderMouseDown;
  int64_t FTag = 0;
  QImage FBuffer;
};

class TFreeFormFaderEF final : public TFreeFormFader, public ISubDimmer {
public:
  explicit TFreeFormFaderEF(QWidget *owner);
  ~TFreeFormFaderEF() override;

  // Range 0..255 at level 0.
  void ResetFader();
  int GetLevel() const override { return Model().GetLevel(); }
  void SetLevel(int l) override { SetValue(Model().ValueForLevel(l)); }
  bool IsEnabled() const override { return isEnabled(); }

  void SetExtraFunction(TExtraFunction *ef) { FExtraFunction = ef; }
  TExtraFunction *ExtraFunction() const { return FExtraFunction; }
  void SetExtraFunctionIndex(int32_t i);
  int32_t ExtraFunctionIndex() const { return FExtraFunctionIndex; }
  void SetExecutePage0(bool v) { FExecutePage0 = v; }
  bool ExecutePage0() const { return FExecutePage0; }
  void SetDimmersUIController(TDimmersUIController *v) { FDimmersUIController = v; }
  // The panel's level handler, raised after every change once the captions are updated.
  void SetOnChangeValue(TNotify v) { FOnChangeValue = std::move(v); }

  // Re-registers the fader under its function's role (or leaves the register).
  void UpdateMastersSubsFader();
  void ChangeMastersSubs();
  void RefreshCaptions() override;
  // The role the fader stands for; false when its function is not of the masters/subs kind.
  bool MastersSubsRole(TSubDimmersTypes &role) const;

  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;

private:
  void trackbarChangeValue();

  int32_t FExtraFunctionIndex = 0;
  TExtraFunction *FExtraFunction = nullptr;
  TNotify FOnChangeValue;
  TDimmersUIController *FDimmersUIController = nullptr;
  bool FExecutePage0 = false;
  // The role as last taken from the function (reading it means writing the function out).
  bool FHasRole = false;
  TSubDimmersTypes FRole = ssMasterDimmer;
};
