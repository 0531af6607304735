#pragma once
// TfrmSuperFastEffectParameters: the modal window in which the operator picks the effect of one
// effect slot and edits its parameters live. The parameter page is built at run time, one row
// per visible parameter with a control by its value type; the position page places the effect
// on the canvas and works with the eight position presets; for the script effect two more pages
// edit, compile and manage the LED scripts and list the script interface. Every change goes
// into the effect at once, inside an engine pause, so there is nothing to confirm.
//
// User-interface thread only.

#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/panel/SuperLEDAsk.h"
#include "platform/WinColor.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class ILedScriptLibrary;
class QCheckBox;
class TScriptCompleter;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class TSuperFastPositionPresets;

class TfrmSuperFastEffectParameters : public QDialog {
  Q_OBJECT
public:
  using TRunPaused = std::function<void(const std::function<void()> &)>;

  explicit TfrmSuperFastEffectParameters(QWidget *parent = nullptr);
  ~TfrmSuperFastEffectParameters() override;

  // For one of the engine's four slots; Prepare fills the window, SetUp also shows it modally.
  void Prepare(const TSuperFastEffectContainers &containers, ILedScriptLibrary *scripts, int32_t containerId,
               std::function<void(void *button)> onRefresh, TSuperFastPositionPresets *positionPresets);
  void SetUp(const TSuperFastEffectContainers &containers, ILedScriptLibrary *scripts, int32_t containerId,
             std::function<void(void *button)> onRefresh, TSuperFastPositionPresets *positionPresets);
  // For a wizard's own slot: no stepping and no position presets.
  void PrepareIndividual(TSuperFastEffectContainer *container, ILedScriptLibrary *scripts);
  void SetUpIndividual(TSuperFastEffectContainer *container, ILedScriptLibrary *scripts);

  void LoadById(int32_t id);
  void RefreshFormFields();
  void RefreshPosResFields();
  void SetPosResFields();
  void ReloadScript();
  void RefreshErrorList();
  int32_t Id() const { return FId; }
  TSuperFastEffectContainer *Container() const { return FContainer; }
  // The run-time control of a parameter (by its index in the parameter list), or null.
  QWidget *ParameterControl(int32_t index) const;
  // The first-column label of a parameter's row, or null.
  QLabel *ParameterLabel(int32_t index) const;

  // How changes pause the output cycle (unset: direct).
  TRunPaused RunPaused;
  // Questions (new script name, delete a script in use); unset: the program's dialogs.
  TLedAskHooks Ask;
  // Choosers; unset: the program's dialogs. Each returns false when cancelled.
  std::function<TColor(TColor start)> ChooseColorHook;
  std::function<bool(const QString &filter, QString &fileName)> ChooseFile;
  // Set before Prepare/SetUp (UseSuperFastEffectChoosers gives the program's windows).
  // The complex colour window on the effect's parameter (applies the value itself, in pauses of
  // RunPaused; it is not called inside one); unset: one colour.
  std::function<bool(TSuperFastEffect &effect, const QString &parameter)> ChooseComplexColor;
  // The screen area picker on the parameter (sets the value); unset: its button is disabled.
  std::function<bool(TSuperFastEffect &effect, const QString &parameter)> ChooseScreenArea;
  // The pattern editor with width, height and pattern text; unset: its button is disabled.
  std::function<bool(int32_t &width, int32_t &height, QString &pattern)> EditPattern;
  // Whether the show uses a script beyond the slots this window knows (scenes, presets).
  std::function<bool(const QString &script)> ScriptInUse;
  // The folder of the script preset files (default: the program folder's "scriptgen").
  void LoadPresetFiles(const QString &folder);
  void LoadPresetFile(const QString &fileName);

  // Layout of the run-time rows, in device-independent pixels (Qt scales them for the screen).
  static constexpr int LABEL_PADDING = 3, PADDING_SPACE = 5, LINE_SPACE = 28, COLUMN1_LEFT = PADDING_SPACE,
                       COLUMN2_LEFT = 100, DEFAULT_WIDTH = 240;

  // Designed controls.
  QLabel *lbEffect;
  QComboBox *cbEffectList;
  TsBitBtn *btOk, *btPrior, *btNext;
  QTabWidget *pg;
  QWidget *tbParameters, *tbPosition, *tbSourceCode, *tbReference;
  QScrollArea *sb;
  QWidget *sbContent;
  QLabel *lbScript;
  QComboBox *cbScript;
  QCheckBox *ckUseNewPosition, *ckResize;
  QSpinBox *edWidth, *edHeight, *edPosX, *edPosY;
  std::vector<QPushButton *> btwP; // P1 .. P8: store
  TsBitBtn *btSavePositionPreset;
  QComboBox *cbSourceCodeScript;
  TsBitBtn *btNewScript, *btDeleteScript, *btCompile, *btPresets;
  QMenu *mnuPresets;
  QPlainTextEdit *code;
  TScriptCompleter *prop;
  QListWidget *lstErrors;
  QPlainTextEdit *reference;
  TsBitBtn *btrOff;
  std::vector<QPushButton *> btrP; // P1 .. P8: apply
  QStringList FPresetFileList;

  void btNewScriptClick();
  void btDeleteScriptClick();
  void btCompileClick();
  void btrPClick(int32_t tag);
  void btrOffClick();
  void btwPClick(int32_t tag);
  void lstErrorsDblClick(QListWidgetItem *item);

private:
  void build();
  void buildReference();
  void fillEffectList();
  void populateScriptLists();
  void selectScript(const QString &name);
  QString selectedScript() const;
  void showSource();
  void setParameter(const QString &name, const TSuperFastValue &value);
  void paused(const std::function<void()> &change);
  void effectChosen();
  void addRow(int32_t index, int32_t row);
  void chooseColor(int32_t index);
  void chooseComplexColor(int32_t index);
  void chooseFile(int32_t index, bool gif);
  void chooseScreenArea(int32_t index);
  void choosePattern(int32_t index);
  void switchColorSourceToFirst(const QString &parameter);
  void runModal();

  int32_t FId = 0;
  TSuperFastEffectContainers FContainers;
  TSuperFastEffectContainer *FContainer = nullptr;
  std::function<void(void *)> FOnRefresh;
  TSuperFastPositionPresets *FPositionPresets = nullptr;
  ILedScriptLibrary *FScripts = nullptr;
  std::vector<QWidget *> FRowControls;
  bool FQuiet = false; // controls are being filled: their handlers write nothing
};
