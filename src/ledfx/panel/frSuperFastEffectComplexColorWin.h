#pragma once
// TfrmSuperFastEffectComplexColorWin: edits a complex colour parameter ("Effect color"): one
// colour, or a sequence of colours with a time each and a common fade. Times are shown in
// milliseconds and stored in output cycles (the millisecond time divided by the cycle period,
// the fraction dropped). Preview, and closing the window however it closes, write the result into
// the effect inside an engine pause.
//
// User-interface thread only.

#include "ledfx/engine/SuperFastImage.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;
class THexaColorPicker;
class TSuperFastColorChanger;
class TSuperFastEffect;

class TfrmSuperFastEffectComplexColorWin : public QDialog {
  Q_OBJECT
public:
  using TRunPaused = std::function<void(const std::function<void()> &)>;

  explicit TfrmSuperFastEffectComplexColorWin(QWidget *parent = nullptr);
  ~TfrmSuperFastEffectComplexColorWin() override;

  // Loads the parameter of the effect, shows the window modally and applies the result when it
  // closes.
  void Execute(TSuperFastEffect &effect, const QString &parameter);
  // Execute's first half: loads without showing.
  void Load(TSuperFastEffect &effect, const QString &parameter);
  // How changes pause the output cycle (unset: direct).
  TRunPaused RunPaused;

  void btAddClick();
  void btUpdateClick();
  void btRemoveClick();
  void btRemoveAllClick();
  void btPreviewClick();
  void edTimeChange();
  void edFadeTimeChange();
  void SetPickerColor(TColor32 c);
  TColor32 PickerColor() const;
  // The colour changer being edited (null outside Execute).
  TSuperFastColorChanger *Changer() const { return FSuperFastColorChanger.get(); }

  QWidget *pnl;
  THexaColorPicker *FHexa;
  QFrame *sColor;
  TsBitBtn *btAdd, *btUpdate, *btRemove, *btRemoveAll, *btPreview, *btOk;
  QListWidget *lstColors;
  QLabel *lbTime, *lbFadeTime;
  QSpinBox *edTime, *edFadeTime;

  void done(int result) override;

private:
  void refreshList();
  void refreshButtons();
  static int32_t cycles(int32_t ms);

  std::unique_ptr<TSuperFastColorChanger> FSuperFastColorChanger;
  TSuperFastEffect *FEF = nullptr;
  QString FP;
  bool FQuiet = false;
};
