#pragma once
// The editor of the colour wizard parameter: the colour effect, the ordered colour list with its
// strobe marks, the colour emitters that take part, the fades, and for the Table effect a grid of
// colour codes (columns are fixtures, lines are steps) painted cell by cell; over the shared
// preset editor, whose preset list shows each preset's colours. Only the controls the chosen
// effect uses are shown.
//
// User-interface thread only; every change is written into the running parameter at once, and
// the table's cells inside the engine pause, as a running tick reads them.

#include <QStringList>

#include "wizards/ui/frWizardConfigParameter.h"

class QFrame;
class QTableWidget;
class QTimer;
class TSuperFastLEDPreview;
class TWizardParameterColor;

class TfrmWizardConfigParameterColor : public TfrmWizardConfigParameter {
  Q_OBJECT
public:
  explicit TfrmWizardConfigParameterColor(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterColor() override;

  void RefreshText() override;

  static constexpr int EFFECT_COUNT = 7;
  static constexpr int EFFECT_MATRIX = 4;
  static constexpr int EFFECT_GRADIENT = 5;
  static constexpr int EFFECT_TABLE = 6;
  static constexpr int TABLE_LIMIT = 128;
  static constexpr int COLOR_OFF = 23;
  // What a table cell of code v shows: the number below 24, "C1".."C4", "L1"...
  static QString CellText(int v);

  void UpdateFields();
  void UpdateGridTable();
  bool MatrixPreviewRunning() const;
  // How often the parameter was written since the window was bound (each click writes once).
  int Writes() const { return FWrites; }

  // ---- The handlers.
  void ckUseWhiteClick();
  void ckUseWhite1Click();
  void edSpeedChange() override;
  void btStrobeClick();
  void btSaveClick() override;
  void btMatrixClick() override;
  void tmrMatrixTimer();
  void btAddColumnClick();
  void btAddLineClick();
  void btRemoveColumnClick();
  void btRemoveLineClick();
  // Double-click or Space on the current cell: the colour chosen in lstParam1.
  void gridTableDblClick();
  // Delete on the current cell: "Off".
  void gridTableDelete();
  void mnuGridTableClearClick();
  void mnuGridTableAllSelectedClick();

  // ---- Controls.
  QLabel *lbEffect;
  QComboBox *cbEffect;
  QCheckBox *ckMaxSpeedOnAudio;
  QPushButton *btStrobe;
  QLabel *lbStrobe;
  QSpinBox *edStrobe;
  QLabel *lbWizardConfigColorExtraColors;
  QCheckBox *ckUseRGB, *ckUseWhite, *ckUseAmbar, *ckUseUV;
  QCheckBox *ckWizardColorOffDimmerOff, *ckWizardStopOnListEnd;
  QLabel *lbWizardConfigColorAlternate;
  QSpinBox *edAlternate;
  QCheckBox *ckFadeIn, *ckFadeOut;
  QLabel *lbTimeIn, *lbTimeOut;
  QSpinBox *edFadeIn, *edFadeOut;
  QCheckBox *ckMirrorEffect, *ckReverse, *ckGroupAsFixture, *ckUsePixels;
  QFrame *sBevel2;
  QCheckBox *ckUseRGB1, *ckUseWhite1, *ckUseAmbar1;
  QLabel *lbGridTable;
  QTableWidget *gridTable = nullptr;
  QPushButton *btAddColumn, *btAddLine, *btRemoveColumn, *btRemoveLine;
  QMenu *popupGridTable;
  QAction *mnuGridTableClear, *mnuGridTableAllSelected;
  QCheckBox *ckTableDivideFixtures;
  QTimer *tmrMatrix;
  TSuperFastLEDPreview *FSuperFastLEDPreview = nullptr;

protected:
  void SetParamsToUi(TWizardParameterItem *item) override;
  void SetParamsToWizardParameter() override;
  void RefreshParam1List() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The captions that follow the chosen effect.
  void effectCaptions();
  TWizardParameterColor *color() const;
  void applyFadeLimits();
  void startMatrixTimer();
  // Runs an edit of the parameter's table inside the engine pause, then shows the table.
  template <class F> void editTable(F edit);
  int chosenColor() const;

  int FWrites = 0;
  // The fades (ms) as the parameter held them when it was last loaded: their edits never offer
  // less, so that a stored fade longer than one step survives edits of other fields.
  int FLoadedFadeInMs = 0;
  int FLoadedFadeOutMs = 0;
};
