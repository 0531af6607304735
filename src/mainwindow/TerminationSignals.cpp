/*
 * Turns a signal into an ordinary event: onSignal writes its number into a pipe, the notifier
 * wakes the event loop, and readPipe passes the number to gHandler. The pipe stays until removal,
 * so a second install keeps it and swaps the handler.
 */
#include "mainwindow/TerminationSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSignals, "veltrano.signals")

namespace {

int gPipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> gNotifier;
std::function<void(int)> gHandler;
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int sig) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (gPipe[1] >= 0)
    (void)!::write(gPipe[1], &byte, 1);
  errno = saved;
}

void readPipe() {
  unsigned char byte = 0;
  // The read end does not block, so the loop ends once the pipe is empty.
  while (::read(gPipe[0], &byte, 1) == 1) {
    if (gHandler)
      gHandler(byte);
  }
}

}  // namespace

void InstallTerminationSignals(std::function<void(int)> handler) {
  gHandler = std::move(handler);
  if (gPipe[0] < 0) {
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      qCWarning(lcSignals) << "no signal pipe: signals end the program at once";
      gPipe[0] = gPipe[1] = -1;
      return;
    }
    gNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(gNotifier.get(), &QSocketNotifier::activated, [] { readPipe(); });
  }
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : kSignals)
    ::sigaction(s, &sa, nullptr);
}

void RemoveTerminationSignals() {
  // Default actions return first, so later signals do not reach onSignal while the pipe closes.
  for (int s : kSignals)
    ::signal(s, SIG_DFL);
  gNotifier.reset();
  gHandler = nullptr;
  for (int &fd : gPipe) {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }
}
