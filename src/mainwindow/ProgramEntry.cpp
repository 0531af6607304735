#include "mainwindow/ProgramEntry.h"

#include "mainwindow/ProgramStart.h"
#include "mainwindow/frIntro.h"
#include "ui/frBase.h"
#include "ui/frMessageDialog.h"

#include <QApplication>
#include <QTimer>

TProgramEntry::TProgramEntry(const QString &executablePath, const TProgramEntryOptions &options) {
  SetProgramFolder(executablePath);
  ReadVersionFile();
  FIntro = std::make_unique<TfrmIntro>();
  FIntro->ShowNow();
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  QApplication::setApplicationDisplayName(QStringLiteral("Veltrano"));
  if (options.MessageDialogs)
    InstallMessageDialogs();
  FMain = std::make_unique<TfrmMain>(options.Main);
}

TProgramEntry::~TProgramEntry() {
  if (FMain && !FMain->Closed())
    FMain->CloseVeltrano(false);
  if (frmBase == FBase.get())
    frmBase = nullptr;
  FBase.reset();
  FMain.reset();
  FIntro.reset();
}

void TProgramEntry::Create(const std::function<void()> &afterMainCreated) {
  FMain->FormCreate();
  qCInfo(lcProgram) << "start show open";
  if (afterMainCreated)
    afterMainCreated();
  FBase = std::make_unique<TfrmBase>();
  frmBase = FBase.get();
  FIntro.reset();
  FMain->tmrInitForm->start();
}
