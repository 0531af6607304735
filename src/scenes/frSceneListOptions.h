#pragma once
// The scene-list window's options dialog: fade-in as LED crossfade time, theater mode, the
// dimmer fixtures offered as theater faders (chosen from the qualifying fixtures of the show,
// in fader order) and the faders per page. There is no cancel: however the dialog closes, its
// state becomes the options.

#include <QDialog>
#include "ui/sBitBtn.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TDevices;
class TSceneListConfig;
class TsSpinEdit;

class TfrmSceneListOptions : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSceneListOptions(QWidget *parent = nullptr);

  // Load, then the dialog runs modally; the options hold its state when it returns.
  void Setup(TSceneListConfig &config, const TDevices &devices);
  // Keeps both references, loads the controls from the options, prunes the options' fixture
  // list of names that no longer qualify and fills the two lists (without showing the dialog).
  void Load(TSceneListConfig &config, const TDevices &devices);
  void RefreshFixturesList();
  void pRefreshText();

  void btAddClick();
  void btRemoveClick();
  void btUpClick();
  void btDownClick();

  QCheckBox *ckFadeInToLed = nullptr;
  QCheckBox *ckUseTHeaterMode = nullptr;
  QLabel *lbHint = nullptr;
  QListWidget *lstFixtures = nullptr;
  QListWidget *lstSelected = nullptr;
  TsBitBtn *btAdd = nullptr;
  TsBitBtn *btRemove = nullptr;
  TsBitBtn *btUp = nullptr;
  TsBitBtn *btDown = nullptr;
  QLabel *lbFaderCount = nullptr;
  TsSpinEdit *edFaderCount = nullptr;
  TsBitBtn *btOk = nullptr;

  void done(int result) override;

private:
  void apply();
  void refreshMoveButtons();
  TSceneListConfig *FConfig = nullptr;
  const TDevices *FDevices = nullptr;
};
