#include "mainwindow/ProgramStart.h"
#include "mainwindow/TerminationSignals.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frMain.h"
#include "ui/frBase.h"
#include "ui/frMessageDialog.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <memory>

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
  frmMain.FormCreate();
  // From here a service manager's stop, Ctrl+C or a test's SIGTERM close the desk the orderly
  // way (during the creation they end the process as usual).
  InstallTerminationSignals([&frmMain](int) { frmMain.CloseVeltrano(false); });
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
