/*
 * Builds the program's windows in the order the start needs and takes them down again. The
 * constructor sets the program folder, shows the intro and constructs the main window; Create,
 * called after it, builds the main window's contents, makes the base window and starts the
 * initialisation timer. The main window gets its dialogs as callbacks that capture it by reference
 * and read its configuration, show and templates at the moment they run.
 */
#include "mainwindow/ProgramEntry.h"

#include "mainwindow/ProgramStart.h"
#include "mainwindow/frConfig.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frNewShowModel.h"
#include "mainwindow/frSkin.h"
#include "engine/ShowFile.h"
#include "setup/ShowModels.h"
#include "ui/ScreenGeometry.h"
#include "ui/language.h"
#include "ui/frBase.h"
#include "ui/frMessageDialog.h"

#include <QApplication>
#include <QTimer>

TProgramEntry::TProgramEntry(const QString &executablePath, const TProgramEntryOptions &options) {
  // The folder goes first: the next two calls join their paths onto the wpBaseDir it sets.
  SetProgramFolder(executablePath);
  MakeShowsFolder();
  ReadVersionFile();
  FIntro = std::make_unique<TfrmIntro>();
  FIntro->ShowNow();
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  QApplication::setApplicationDisplayName(QStringLiteral("Veltrano"));
  if (options.MessageDialogs)
    InstallMessageDialogs();
  FModalGuard = InstallModalGuard();
  // The intro stands until the main window stands in its place.
  TfrmMainOptions main = options.Main;
  // main is a copy of the options, so the caller's own ShownInPlace is captured apart and still
  // runs, after the intro is gone.
  main.ShownInPlace = [this, shownInPlace = options.Main.ShownInPlace] {
    FIntro.reset();
    if (shownInPlace)
      shownInPlace();
  };
  FMain = std::make_unique<TfrmMain>(main);
  ComposeOptionWindows(*FMain);
}

void ComposeOptionWindows(TfrmMain &main) {
  main.RunConfigDialog = [&main] {
    if (!main.xml_config)
      return false;
    TConfigDialogOptions options;
    options.CloudLinkState = main.CloudLinkStateAtOptions;
    if (main.ShowFile)
      options.ActivateLastScheduledSceneWhenLoad = &main.ShowFile->Values.ActivateLastScheduledSceneWhenLoad;
    // The dialog gets a pointer to the show's own value, so the value before it must be copied now
    // to be compared afterwards.
    const bool activateLastBefore = options.ActivateLastScheduledSceneWhenLoad &&
                                    *options.ActivateLastScheduledSceneWhenLoad;
    TfrmConfig dialog(*main.xml_config, main.RC.get(), options, &main);
    const bool ok = dialog.Config();
    // The box is the show's own setting: changing it changes the show.
    if (ok && options.ActivateLastScheduledSceneWhenLoad &&
        *options.ActivateLastScheduledSceneWhenLoad != activateLastBefore)
      main.ShowFile->Modified = true;
    return ok;
  };
  main.RunSkinDialog = [&main] {
    TfrmSkin dialog(&main);
    dialog.ChangeSkin();
    return true;
  };
  // The show templates the main form listed at start-up; the window offers them beside the
  // empty show and an existing show file. The show records the chosen template's base name,
  // which the patch window's hint looks up in the same list.
  main.ChooseModel = [&main](QString &fileName, QString &modelName) {
    std::vector<TNewShowTemplate> templates;
    const TShowModels *models = main.ShowModels.get();
    for (int i = 0; models && i < models->Count(); ++i) {
      const TShowModel &m = models->Get(i);
      templates.push_back({m.GetName(wpLanguage), m.GetDescription(wpLanguage), m.FImagePath, m.FShowPath});
    }
    TfrmNewShowModel dialog(&main);
    QString existing;
    const TNewShowTemplate *chosen = dialog.ChooseModel(templates, existing);
    if (chosen) {
      // chosen points into templates, filled in the order of models, so its offset is the model's
      // index too; sorting or filtering templates would name the wrong model.
      const auto index = chosen - templates.data();
      fileName = chosen->ShowFile;
      modelName = models->Get(static_cast<int>(index)).FFilename;
      return true;
    }
    fileName = existing;
    modelName.clear();
    return !existing.isEmpty();
  };
}

TProgramEntry::~TProgramEntry() {
  if (FMain && !FMain->Closed())
    FMain->CloseVeltrano(false);
  // Cleared before the window is freed, so that the global does not dangle.
  if (frmBase == FBase.get())
    frmBase = nullptr;
  FBase.reset();
  FMain.reset();
  FIntro.reset();
}

void TProgramEntry::Create(const std::function<void()> &afterMainCreated) {
  // Installed before FormCreate, so that windows shown during the creation are covered too.
  FWindowsFitTheScreen = InstallWindowsFitTheScreen();
  FMain->FormCreate();
  qCInfo(lcProgram) << "start show open";
  if (afterMainCreated)
    afterMainCreated();
  FBase = std::make_unique<TfrmBase>();
  frmBase = FBase.get();
  // Does nothing when ShownInPlace has already freed the intro.
  FIntro.reset();
  FMain->tmrInitForm->start();
}
