#pragma once
// Panel buttons, drawn by the program into a 32-bit back buffer: TFreeFormButtonEF presses one
// extra function of the panel's controller (caption, colour and pictures come from it);
// TFreeFormButtonPage changes the panel's page or releases its functions. TFreeFormButton holds
// the look, the selection, the drawing and the common attributes and is never placed alone.
// The buttons raise mouse events only; what a press does is the panel's work.

#include "freeform/FreeFormComponent.h"
#include "freeform/classFreeFormMIDIFeedback.h"
#include "freeform/classXMLInterface.h"
#include "ui/DMXMainWindowButtons.h"
#include "ui/UIBlinker.h"
#include "platform/WinColor.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class TFreeFormRules;

class TFreeFormButton : public QWidget,
                        public IBlinkTarget,
                        public IXMLInterface,
                        public IFreeFormComponent,
                        public TFreeFormMIDIFeedbackHolder<IFreeFormMIDIFeedback> {
public:
  using TNotify = std::function<void(TFreeFormButton *)>;
  using TMouse = std::function<void(TFreeFormButton *, Qt::MouseButton, bool pressed)>;

  explicit TFreeFormButton(QWidget *owner);
  ~TFreeFormButton() override;

  void SetCaption(const QString &v) { FCaption = v; }
  void SetColor(TColor v) { FColor = v; }
  void SetPadding(int v) { FPadding = v; }
  void SetPageIndex(int32_t v) { FPageIndex = v; }
  void SetSceneIndex(int32_t v) { FSceneIndex = v; }
  void SetMainWindowButton(TMainWindowButton v) { FMainWindowButton = v; }
  void SetOS2LName(const QString &v) { FOS2LName = v; }
  void SetoLeft(int32_t v) { FoRect.Left = v; }
  void SetoTop(int32_t v) { FoRect.Top = v; }
  void SetoWidth(int32_t v) { FoRect.Width = v; }
  void SetoHeight(int32_t v) { FoRect.Height = v; }
  void SetOnBeforeDestroy(TNotify v) { FOnBeforeDestroy = std::move(v); }
  // The panel's press and release handling.
  void SetOnMouse(TMouse v) { FOnMouse = std::move(v); }
  // Store the vandrel picture text and render it at once at 32 x 32.
  void SetImage(const QString &v);
  void SetImageOff(const QString &v);
  // Repaints when the state changes.
  void SetSelected(bool b);
  bool IsSelected() const;
  // A left press at (0, 0) through the panel's handler (a page button pressed by OS2L).
  void ClickBUtton();

  const QString &Caption() const { return FCaption; }
  const QString &Image() const { return FImage; }
  const QString &ImageOff() const { return FImageOff; }
  TColor Color() const { return FColor; }
  bool Selected() const { return FSelected; }
  const QString &OS2LName() const { return FOS2LName; }
  int32_t PageIndex() const { return FPageIndex; }
  int32_t SceneIndex() const { return FSceneIndex; }
  const TFreeFormDesignRect &oRect() const { return FoRect; }
  int32_t oLeft() const { return FoRect.Left; }
  int32_t oTop() const { return FoRect.Top; }
  int32_t oWidth() const { return FoRect.Width; }
  int32_t oHeight() const { return FoRect.Height; }
  // The back buffer as last painted (tests read its pixels).
  const QImage &Buffer() const { return FBuffer; }
  void DoPaintBuffer();

  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;
  int64_t GetTag() const override { return FTag; }
  void SetTag(int64_t tag) override { FTag = tag; }
  void BlinkRepaint() override { update(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  QImage FImageBitmap32, FImageOffBitmap32;
  bool FSelected = false;
  int FPadding = 1;
  QString FCaption;
  QString FImage;
  TColor FColor = clBlack;
  TNotify FOnBeforeDestroy;
  int32_t FSceneIndex = -1, FPageIndex = -1;
  QString FImageOff;
  TFreeFormDesignRect FoRect;
  QString FOS2LName;
  TMainWindowButton FMainWindowButton = mWButtonNone;
  int64_t FTag = 0;
  TMouse FOnMouse;
  QImage FBuffer;
};

class TFreeFormButtonEF final : public TFreeFormButton {
public:
  using TFreeFormButton::TFreeFormButton;
  void SetExtraFunctionIndex(int32_t v) { FExtraFunctionIndex = v; }
  void SetExecutePage0(bool v) { FExecutePage0 = v; }
  void SetRules(TFreeFormRules *v) { FRules = v; }
  int32_t ExtraFunctionIndex() const { return FExtraFunctionIndex; }
  bool ExecutePage0() const { return FExecutePage0; }

  // Also takes the older group attributes into the button's rule for page 0.
  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;

private:
  TFreeFormRules *FRules = nullptr;
  int32_t FExtraFunctionIndex = 0;
  bool FExecutePage0 = false;
};

// Page targets of a page button.
enum : int32_t {
  GOTO_RELEASE_ALL = -6,
  GOTO_RELEASE_PAGE = -5,
  GOTO_FIRST_PAGE = -4,
  GOTO_PAGE_UP = -3,
  GOTO_PAGE_DOWN = -2,
  GOTO_LAST_PAGE = -1,
};

class TFreeFormButtonPage final : public TFreeFormButton {
public:
  using TFreeFormButton::TFreeFormButton;
  void SetGotoPage(int32_t v) { FGotoPage = v; }
  int32_t GotoPage() const { return FGotoPage; }
  // Whether the button shows selected while the panel shows page `shown` of `count`.
  static bool SelectedFor(int32_t gotoPage, int shown, int count);

  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;

private:
  int32_t FGotoPage = 0;
};
