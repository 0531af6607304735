#pragma once
// The modal "Edit parameters" window of one running wizard parameter and the preset library of
// its kind. Every control change is written into the running parameter at once (no cancel);
// presets are saved, renamed by saving anew, deleted, reordered and imported from another show
// in the show's lists in memory, which reach the file when the show is saved.
//
// The window is the base of one editor per parameter kind: a kind fills its own controls in
// SetParamsToUi, writes them back in SetParamsToWizardParameter, fills the available entries in
// RefreshParam1List and gives a new preset its picture in GetNewImage. The base itself edits
// what every kind shares: the tempo (ms or BPM), the beat division, the master BPM switch and
// the devices sequence, so that it is a working editor for any kind on its own.
//
// User-interface thread only; the edited parameter keeps running in the output cycle.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TWizardController;
class TWizardParameter;
class TWizardParameterItem;
class TWizardParameterList;
class TWizardParameterListController;

class TfrmWizardConfigParameter : public QDialog {
  Q_OBJECT
public:
  explicit TfrmWizardConfigParameter(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameter() override;

  // The only entry: binds the objects (Bind) and shows the window modally until it is closed.
  void Config(TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
              TWizardParameterListController *listController, TWizardParameterList *presetList,
              TWizardController *wizardController);
  // What Config does before the window is shown: the sequences, the lists, the selected
  // preset's row and picture, the controls from the parameter, and the parameter switched on.
  void Bind(TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
            TWizardParameterListController *listController, TWizardParameterList *presetList,
            TWizardController *wizardController);

  void RefreshPresetList();
  // Every caption from the language tables; a kind adds its own. Run when the window is made and
  // when the desk's language changes while it is open.
  virtual void RefreshText();
  void SetParamsToWizard();
  void SetImage(const QString &image);
  const QString &Image() const { return FImage; }
  // Imports the preset lists of another show file; false when nothing was imported.
  bool ImportFile(const QString &fileName);

  // A typed preset name made safe: blanks trimmed at both ends, every character other than
  // A-Z, a-z, 0-9, the blank and the parentheses replaced by "_", cut to 40 characters.
  static QString CleanPresetName(const QString &typed);
  static constexpr int PRESET_NAME_LENGTH = 40;
  // Saves the parameter as a new preset of that (cleaned) name; false, with the error shown,
  // when the name is empty or already used (letter case ignored).
  bool SaveNewPreset(const QString &name);

  // ---- The handlers (public, so that the kinds and the tests run them as a click would).
  void lstPresetsClick();
  void btPresetsUpClick();
  void btPresetsDownClick();
  void btSaveNewClick();
  virtual void btSaveClick();
  void mnuRemovePresetClick();
  void mnuRemoveAllPresetsClick();
  void mnuImportShowClick();
  virtual void btAddClick();
  void btRemoveClick();
  void btParamUpClick();
  void btParamDownClick();
  void lstParam2Click();
  virtual void ckTempoMsClick();
  void btResyncWizardsClick();
  void btClearImageClick();
  virtual void btMatrixClick();
  // A change of the speed, the tempo or the beat division.
  virtual void edSpeedChange() { SetParamsToWizard(); }

  // ---- Controls.
  QLabel *lbPresets, *lbConfig;
  QListWidget *lstPresets;
  QMenu *popupPreset;
  QAction *mnuRemovePreset, *mnuRemoveAllPresets, *mnuImportShow;
  QPushButton *btPresetsUp, *btPresetsDown;
  QLabel *img;
  QPushButton *btClearImage, *btChangeImage, *btSaveNew, *btSave, *btResyncWizards;
  QRadioButton *ckTempoMs, *ckTempoBPM;
  QLabel *lbSpeed;
  QSpinBox *edSpeed, *edBPM, *edBPMDiv;
  QCheckBox *ckBPMMaster;
  QListWidget *lstParam1, *lstParam2;
  QPushButton *btAdd, *btRemove, *btParamUp, *btParamDown;
  QLabel *lbSequence;
  QComboBox *cbSequence;
  QWidget *pnlMatrix;
  QPushButton *btMatrix;
  QCheckBox *ckMatrixUseGlobal;
  QWidget *pnlMatrixPresets;
  QSpinBox *edSpeedMatrix;
  QPushButton *btOk;

  // ---- Fields.
  QString FImage;
  bool canSetWizard = true;
  TWizardParameter *WizardParameter = nullptr;
  TWizardParameterList *WizardParameterList = nullptr;
  TWizardController *WizardController = nullptr;
  TWizardParameterListController *WizardParameterListController = nullptr;
  TUpdateWizardParameterItemEvent OnUpdateWizardParameterItemEvent;

protected:
  // The kinds' operations. The base loads a preset into the parameter (or keeps the parameter
  // as it runs) and fills and writes the shared tempo and sequence controls.
  virtual void SetParamsToUi(TWizardParameterItem *item);
  virtual void SetParamsToWizardParameter();
  virtual void RefreshParam1List() {}
  virtual QString GetNewImage(TWizardParameterItem &item);
  // The shared tempo and sequence controls from the parameter and back (the kinds call them).
  void TempoToUi();
  void TempoToWizardParameter();
  // The first step of every kind's SetParamsToUi: a preset loaded into the parameter, or without
  // one the parameter re-loaded from its own text.
  void LoadIntoParameter(TWizardParameterItem *item);
  // Appends an entry to the chosen list (lstParam2) and writes the parameter.
  void AppendEntry(const QString &entry);
  // The frame of the kinds' UpdateFields: hides the named controls, lets `show` show what the
  // effect uses, gives the focus back to a control still shown, and redraws once (drawing is
  // suspended meanwhile while the window is visible).
  void ShowForEffect(const QStringList &names, const std::function<void()> &show);
  // The tempo row as the tempo mode asks: the speed in ms, or the BPM and division unless the
  // master BPM is used. Writes nothing.
  void ApplyTempoDisplay();

  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void createControls();
  void enablePresetMoves(int row);
  void enableParamMoves();
  void showPresetContextMenu(const QPoint &pos);
};

// Opens the editor of the parameter's exact class modally (channel, dimmers, macro, colour and
// pan/tilt have their own; another class opens the shared editor) and frees it when it closes.
void EditWizardParameter(QWidget *owner, TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
                         TWizardParameterListController *listController, TWizardParameterList *presetList,
                         TWizardController *wizardController);
