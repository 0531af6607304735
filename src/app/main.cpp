#include "platform/HeapReturn.h"
#include "mainwindow/MainApplication.h"
#include "mainwindow/ProgramEntry.h"
#include "mainwindow/TerminationSignals.h"
#include "platform/GraphicsDrivers.h"

#include <QApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>
#include <exception>

namespace {

// The program entry; an error that escapes it is reported and ends the start.
int run() {
  // The main window shows itself in its place before any start message or question.
  TProgramEntry entry(QCoreApplication::applicationFilePath(), TProgramEntryOptions{});
  TfrmMain &frmMain = entry.Main();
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
  entry.Create([&] {
    created = true;
    dismissQuestions.stop();
    if (closeAfterCreation)
      frmMain.CloseVeltrano(false);
  });
  const int result = frmMain.Closed() ? 0 : QApplication::exec();
  RemoveTerminationSignals();
  if (!frmMain.Closed())
    frmMain.CloseVeltrano(false);
  return result;
}

}  // namespace

int main(int argc, char *argv[]) {
  KeepLargeBlocksReturnable();
#ifdef NDEBUG
  // An optimised build prints no debug line; QT_LOGGING_RULES can still turn them on for a
  // diagnosis (its rules come after these).
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
#endif
  TVeltranoApplication app(argc, argv);
  // A leak-checked build keeps the GL driver loaded past the display's close (which comes with
  // the application's end), so that the leak check at exit still sees what the driver refers to.
  struct TKeepGraphicsDrivers {
    ~TKeepGraphicsDrivers() {
      if (kLeakCheckedBuild)
        KeepGraphicsDriversLoaded();
    }
  } keepGraphicsDrivers;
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
