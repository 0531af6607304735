#include "mainwindow/ProgramStart.h"
#include "mainwindow/TerminationSignals.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frMain.h"
#include "ui/frBase.h"
#include "ui/frMessageDialog.h"

#include <QApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <memory>

// Quiet unless asked for (QT_LOGGING_RULES="veltrano.program.info=true"): says when the desk is up.
Q_LOGGING_CATEGORY(lcProgram, "veltrano.program", QtWarningMsg)

namespace {

// The program entry's steps; an error that escapes them is reported and ends the start.
int run() {
  // 2., 3.
  SetProgramFolder(QCoreApplication::applicationFilePath());
  ReadVersionFile();
  // 4.
  auto intro = std::make_unique<TfrmIntro>();
  intro->ShowNow();
  // 5.
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  QApplication::setApplicationDisplayName(QStringLiteral("Veltrano"));
  // Errors, notices and questions of every subsystem show the program's message window.
  InstallMessageDialogs();
  // 6., 7. The main window places itself off screen; the initialisation timer moves it in.
  TfrmMain frmMain;
  // A service manager's stop, Ctrl+C or a test's SIGTERM close the desk the orderly way, also
  // while it is being created: then a start question that waits (language, hint warning) is
  // dismissed and the close follows as soon as the creation has ended.
  bool created = false;
  bool closeAfterCreation = false;
  InstallTerminationSignals([&](int) {
    if (created) {
      frmMain.CloseVeltrano(false);
      return;
    }
    closeAfterCreation = true;
  });
  // A start question opened after the signal is dismissed as well.
  QTimer dismissQuestions;
  dismissQuestions.setInterval(100);
  QObject::connect(&dismissQuestions, &QTimer::timeout, [&] {
    if (!closeAfterCreation)
      return;
    if (QWidget *modal = QApplication::activeModalWidget())
      modal->close();
  });
  dismissQuestions.start();
  frmMain.FormCreate();
  created = true;
  dismissQuestions.stop();
  qCInfo(lcProgram) << "start show open";
  if (closeAfterCreation)
    frmMain.CloseVeltrano(false);
  // 8.
  TfrmBase base;
  frmBase = &base;
  // 9., 10.
  intro.reset();
  frmMain.tmrInitForm->start();
  // 11.
  const int result = frmMain.Closed() ? 0 : QApplication::exec();
  RemoveTerminationSignals();
  if (!frmMain.Closed())
    frmMain.CloseVeltrano(false);
  frmBase = nullptr;
  return result;
}

}  // namespace

int main(int argc, char *argv[]) {
  // 1.
  QApplication app(argc, argv);
  try {
    return run();
  } catch (const std::exception &e) {
    // The report of an error that ends the start: on the console, and in a window where one can
    // be seen.
    qCritical().noquote() << "Veltrano cannot start:" << e.what();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QMessageBox::critical(nullptr, QStringLiteral("Veltrano"), QString::fromUtf8(e.what()));
    return 1;
  }
}
