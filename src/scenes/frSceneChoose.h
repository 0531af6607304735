#pragma once
// The scene picker: one scene of any page, a free scene position, or a scene and where it goes
// in a scene list. One instance serves the whole program; the main window makes it again when it
// rebuilds its interface. Its page and its insert order are kept between uses.
//
// While it is shown with "Preview" ticked, every change of the selection is handed to
// OnPreviewScene (page, index) and unticking or closing to OnPreviewEnd: the output cycle plays
// the preview from what the main window armed, and never reads this window.

#include <QDialog>

#include <cstdint>
#include <functional>
#include "ui/sBitBtn.h"

class QLabel;
class TButtonContainer;
class TState;
class TStates;
class TsCheckBox;
class TsRadioButton;
class TsSpeedButton;

class TfrmSceneChoose : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSceneChoose(QWidget *parent = nullptr);

  // The show's scenes; null shows every position empty.
  TStates *States = nullptr;
  int32_t CurrentPage = 0;
  std::function<void(int32_t page, int32_t index)> OnPreviewScene;
  std::function<void()> OnPreviewEnd;

  // An existing scene, or null (cancelled).
  TState *Choose();
  // A free position from `page`: 1..16 with `page` the page shown at the end, or -1 (cancelled,
  // `page` unchanged).
  int32_t SelectFreePosition(int32_t &page);
  // An existing scene and where it goes relative to step `index`: `order` is 0 for before, 1 for
  // inside and 2 for after (after also when cancelled).
  TState *ChooseAndSelectOrder(int32_t index, int32_t &order);
  // The scene at the selected position of the page shown, null when none is there.
  TState *SelectedState() const;
  // The selected position (0..15), -1 when none.
  int32_t SelectedPosition() const;

  void RefreshButtons();
  void SetPage(int32_t page);
  // The title and the captions from the language tables (also at a change of language).
  void RefreshText();
  void ClickPosition(int32_t position);

  TButtonContainer *wButtonContainerScenes = nullptr;
  QLabel *lbPage = nullptr;
  TsSpeedButton *btPrior10 = nullptr, *btPgPrior = nullptr, *btPgNext = nullptr, *btNext10 = nullptr;
  TsCheckBox *ckPreview = nullptr;
  TsRadioButton *rbBefore = nullptr, *rbInside = nullptr, *rbAfter = nullptr;
  TsBitBtn *btOk = nullptr, *btCancel = nullptr;

  void done(int result) override;

protected:
  void changeEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  int showModal();
  void previewChanged();
  bool FPreviewing = false;
};
