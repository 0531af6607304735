#pragma once
// The graphical pattern editor: one position's path through all steps of a pan/tilt pattern as a
// figure whose points are dragged, added and removed, or loaded from the built-in shapes. The
// pattern dialog that opens it hears every change and writes the pattern.
//
// User-interface thread only.

#include <QDialog>
#include <functional>
#include "ui/sBitBtn.h"

class QMenu;
class QPushButton;
class TPanTiltEdit;
class TIntList;

class TfrmWizardConfigParameterPanTiltPatternEdit : public QDialog {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TfrmWizardConfigParameterPanTiltPatternEdit *)>;

  explicit TfrmWizardConfigParameterPanTiltPatternEdit(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterPanTiltPatternEdit() override;

  void EditPattern();
  // Replaces the points by the pairs of the text ("@" and "," alike; a non-number reads as 0).
  void LoadPattern(const QString &text);
  TIntList &GetPanTiltList();
  TPanTiltEdit *PanTiltEdit() const { return FPanTiltEdit; }
  // Loads built-in shape index into the figure and asks the owner to synchronise.
  void LoadPreset(int index);
  // The skin's colours on the figure.
  void ApplySkinColors();

  void SetOnChangePanTiltIndex(TNotifyEvent e) { FOnChangePanTiltIndex = std::move(e); }
  void SetOnUpdatePanTilt(TNotifyEvent e) { FOnUpdatePanTilt = std::move(e); }
  void SetOnAdd(TNotifyEvent e) { FOnAdd = std::move(e); }
  void SetOnRemove(TNotifyEvent e) { FOnRemove = std::move(e); }
  void SetOnSyncWithEditor(TNotifyEvent e) { FOnSyncWithEditor = std::move(e); }

  void btAddClick();
  void btRemoveClick();
  void btPresetClick();
  void CopyStepTable();

  QWidget *pnlEdit;
  TsBitBtn *btOK, *btAdd, *btRemove, *btPreset;
  QMenu *mnuPreset;

  int PanTiltIndex = 0;
  int Pan = 0;
  int Tilt = 0;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  TPanTiltEdit *FPanTiltEdit;
  TNotifyEvent FOnChangePanTiltIndex, FOnUpdatePanTilt, FOnRemove, FOnAdd, FOnSyncWithEditor;
};
