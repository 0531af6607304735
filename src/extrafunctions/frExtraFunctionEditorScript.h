#pragma once
// The editor frame of the script kind: which script of the extra-function library the function
// runs, one control per UI parameter the script registered, the code of the library's scripts
// (edit, new, remove, compile, example presets, compile messages) and the script API's reference.
//
// The library and the function's runtime change on the user-interface thread only: the tick runs
// the runtime the function last published, so choosing, compiling or removing a script never
// waits for the output cycle. A parameter change is written into the function's own parameter
// list and handed to the run as its pending value text (UpdateUserParametersValues), which the
// next cycle picks up; the frame never waits for a run and never drops a change.
//
// Parameter rows sit 28 pixels apart in the scroll box, starting at row 2 (the script list uses
// the rows above). Every made control carries the position of its parameter in the list, so two
// registrations sharing an id each keep their own control.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class TDevices;
class TExtraFunctionScript;
class TScriptCompleter;
class TScripts;
class TSCParameterListItem;
class TWizardFixturePositionsList;
class IWizardGroupNames;

class TfrmExtraFunctionEditorScript : public TfrmExtraFunctionEditorFrame {
public:
  // scripts is the library used when the function has none of its own.
  TfrmExtraFunctionEditorScript(QWidget *parent, TDevices *devices, IWizardGroupNames *wizards,
                                TWizardFixturePositionsList *positions, TScripts *scripts);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;
  // The editor was confirmed: the code page's text is compiled, as the Compile button does.
  void Confirm() override { btCompileClick(); }

  void RefreshRegisteredControls();
  void UpdateErrorList();
  void ClearComponents();

  void btCompileClick();
  void btNewScriptClick();
  void btDeleteScriptClick();
  // Loads a preset file into the code editor and compiles it; an unreadable file changes nothing.
  void LoadPresetFile(const QString &path);
  // The folder of the example scripts ("scriptdmx" in the program folder).
  static QString PresetFolder();

  // The control made for the parameter at that list position (its list for the fixture, group
  // and colour boxes), null when none; and the "A"/"N" buttons of a list (null without them).
  QWidget *ParameterControl(int index) const;
  QPushButton *SelectAllButton(int index) const;
  QPushButton *SelectNoneButton(int index) const;
  // How many controls the last RefreshRegisteredControls made (labels and buttons included).
  int MadeControlCount() const { return static_cast<int>(FMade.size()); }

  QTabWidget *pg;
  QWidget *pgParameters, *pgCode, *pgReference;
  QScrollArea *sb;
  QWidget *sbContents;
  QLabel *lbScript;
  QComboBox *cbScript, *cbSourceCodeScript;
  QPushButton *btNewScript, *btDeleteScript, *btCompile, *btPresets;
  QSplitter *splitter;
  QPlainTextEdit *code, *reference;
  QListWidget *lstErrors;
  QMenu *mnuPresets;
  TScriptCompleter *prop;

private:
  struct TMadeRow {
    int Index;
    QWidget *Control;
    QPushButton *All = nullptr, *None = nullptr;
  };

  TScripts *scripts() const;
  TExtraFunctionScript *part() const;
  TSCParameterListItem *item(int index) const;
  void populateScriptLists();
  void selectInBoth(const QString &name);
  QString codeScript() const;
  void showSource();
  // The function runs the named script (empty: none): its runtime and registrations are rebuilt.
  void applyChoice(const QString &name);
  void cbScriptChange();
  void cbSourceCodeScriptChange();
  void modified();
  void writeValues(int index, std::vector<int32_t> values);
  void listChecked(QListWidget *list, int index, bool groups);
  void checkEvery(QListWidget *list, bool on);

  TDevices *FDevices;
  IWizardGroupNames *FWizardController;
  TWizardFixturePositionsList *FWizardFixturePositionsList;
  TScripts *FScripts;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
  QStringList FPresetFileList;
  std::vector<QWidget *> FMade;
  std::vector<TMadeRow> FRows;
  bool FQuiet = false;
};
