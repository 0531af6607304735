// The busy night through a long day on the real desk, for its memory: this program writes the show
// of tests/common/BusyDesk.h as the files an operator opens, and then plays the remotes such a
// desk has all day long while it samples the desk's memory. scripts/soak puts the two together: a
// program folder of its own, the desk started offscreen in a network namespace (loopback only),
// pinned to two cores, and this driver beside it. scripts/tsan-desk does the same with the desk
// built for the thread checker, and beside it runs a desk of this program's own that an operator
// works (tests/common/DeskOperator.h).
//
//   soak_busydesk write DIR [--led-night]
//       DIR/busy.show, DIR/busy.gif and DIR/config_show.xml: the web remote and OS2L on
//       127.0.0.1, Art-Net universes 0..47 to 127.0.0.1, and the windows an operator keeps open on
//       such a night (playback, cues, scene list, sub-dimmers, DMX signal, the LED panel).
//       --led-night: the LED work on an 800 x 800 canvas with the pars' matrix wizards
//       (BusyLedNight).
//   soak_busydesk operate MINUTES
//       The real main window with its output on its own timer, the operator's show open, worked
//       round after round by TDeskOperator until MINUTES have passed (the Art-Net it sends is only
//       counted). Prints the rounds and what did not go as asked; exit code 1 when something did
//       not, 2 when the desk did not come up.
//   soak_busydesk drive PID MINUTES CSV [--deck-recalls]
//       Waits for the desk's web remote, brings the show up as the operator would (scene A of the
//       main page, the 23 playbacks at their levels, the 16 cues, the list "Night" started), then,
//       until MINUTES have passed, sends a web request a second, an OS2L beat every 0.5 s and a GO
//       on the list every 10 s (an OS2L button), with --deck-recalls a web recall every 15 s of
//       scene B and scene A of the main page in turn (the LED night's scenes of other LED decks,
//       BusyLedNight), and writes a line of the desk's memory
//       (/proc/PID/status) into CSV every 10 s. At the end it prints the curve every 10 minutes
//       and the rise after the first 5 minutes. Exit code 0 when that rise stays under 2 MB, 1
//       when it does not, 2 when the desk went away or a remote stopped answering.
#include "common/BusyDesk.h"
#include "common/DeskHarness.h"
#include "common/DeskOperator.h"
#include "common/LifecycleTestUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr quint16 kWebPort = 5000;
constexpr quint16 kOS2LPort = 33222;
constexpr int kBeatMs = 500;
constexpr int kWebMs = 1000;
constexpr int kGoMs = 10000;
constexpr int kRecallMs = 15000;
constexpr int kSampleMs = 10000;
// The desk has this long to come up (the show is large) before the driver gives up.
constexpr int kStartMs = 180000;
// A web answer later than this counts as failed.
constexpr int kWebTimeoutMs = 5000;
// How often a step of the bring-up is asked before it counts as failed.
constexpr int kStepTries = 4;
// The first minutes, in which the desk settles (caches fill, the list has run through once).
constexpr int kSettleMinutes = 5;
constexpr double kBoundMB = 2.0;

QString soakConfig() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<config language=\"en\" showhint=\"false\" showhintwarning=\"false\" tonwellserveractive=\"false\" "
             "webremoteserveractive=\"true\" webremoteserverlocalIP=\"127.0.0.1\" os2lserveractive=\"true\" "
             "os2lserverlocalIP=\"127.0.0.1\" tcpudpserveractive=\"false\" cirrovaclientactive=\"false\" "
             "showmodelwindowonnewshow=\"false\" windowplaybackvisible=\"true\" windowscenelistvisible=\"true\" "
             "windowCuesvisible=\"true\" windowsubdimmersvisible=\"true\" windowdmxsignalvisible=\"true\" "
             "showsuperledpanel=\"true\">%1</config>\n")
      .arg(BusyDeskInterfaces());
}

int writeShow(const QString &dir, const TBusyShowOptions &options) {
  QDir().mkpath(dir);
  const QString gif = QDir(dir).absoluteFilePath(QStringLiteral("busy.gif"));
  if (!BusyDeskWriteGif(gif) ||
      !WriteTextFile(QDir(dir).absoluteFilePath(QStringLiteral("busy.show")), BusyDeskShowXml(gif, options)) ||
      !WriteTextFile(QDir(dir).absoluteFilePath(QStringLiteral("config_show.xml")), soakConfig())) {
    std::fprintf(stderr, "soak: cannot write the show into %s\n", qPrintable(dir));
    return 2;
  }
  return 0;
}

// One line of the desk's memory.
struct TSample {
  double seconds = 0;
  long rssKB = 0, anonKB = 0, fileKB = 0, threads = 0, fds = 0;
};

bool readSample(qint64 pid, TSample &s) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return false;
  for (const QByteArray &line : status.readAll().split('\n')) {
    const auto value = [&](const char *name, long &out) {
      if (line.startsWith(name))
        out = line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLong();
    };
    value("VmRSS:", s.rssKB);
    value("RssAnon:", s.anonKB);
    value("RssFile:", s.fileKB);
    value("Threads:", s.threads);
  }
  s.fds = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
  return s.rssKB > 0;
}

// The remotes of a show day and the memory samples.
class TDriver {
public:
  TDriver(qint64 pid, int minutes, const QString &csv, bool deckRecalls)
      : FPid(pid), FMinutes(minutes), FCsv(csv), FDeckRecalls(deckRecalls) {}

  int Run() {
    if (!FCsv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::fprintf(stderr, "soak: cannot write %s\n", qPrintable(FCsv.fileName()));
      return 2;
    }
    FCsv.write("seconds,rss_kb,rss_anon_kb,rss_file_kb,threads,fds,web_ok,web_failed,beats,gos\n");
    FClock.start();
    waitForDesk();
    return QCoreApplication::exec();
  }

private:
  // The web remote answers once the show is open; its page holds the access key.
  void waitForDesk() {
    get(QStringLiteral("/index.html"), [this](bool ok, const QByteArray &body) {
      const QByteArray mark = "name=\"veltrano-key\" content=\"";
      const qsizetype at = body.indexOf(mark);
      if (ok && at >= 0) {
        const qsizetype from = at + mark.size();
        FKey = body.mid(from, body.indexOf('"', from) - from);
        std::printf("soak: the desk is up after %.1f s\n", FClock.elapsed() / 1000.0);
        std::fflush(stdout);
        bringUp();
        return;
      }
      if (!deskAlive() || FClock.elapsed() > kStartMs) {
        std::fprintf(stderr, "soak: the desk did not come up\n");
        QCoreApplication::exit(2);
        return;
      }
      QTimer::singleShot(500, [this] { waitForDesk(); });
    });
  }

  // What the operator does first: scene A, the playbacks, the cues, the list.
  void bringUp() {
    QStringList steps{QStringLiteral("/services/edmx_change_scene/0/0")};
    for (int s = 0; s < BUSY_PLAYBACKS; ++s)
      steps << QStringLiteral("/services/playback_set_levels/%1/%2/%3").arg(1 + s / 16).arg(s % 16).arg(30 + (s * 7) % 71);
    for (int i = 0; i < BUSY_CUES; ++i)
      steps << QStringLiteral("/services/cues_press/0/%1").arg(i);
    runSteps(steps, [this] {
      connectOS2L();
      QTimer::singleShot(1000, [this] {
        if (!os2lButton(QStringLiteral("SL:Night:1")))
          std::fprintf(stderr, "soak: OS2L is not connected: the list does not start\n");
        startDay();
      });
    });
  }

  // Each step in turn; one that gets no answer in time is asked again (a desk built for the thread
  // checker may spend seconds on a recall) before the next one.
  void runSteps(QStringList steps, std::function<void()> done, int tries = 1) {
    if (steps.isEmpty()) {
      done();
      return;
    }
    const QString path = steps.first();
    get(path, [this, path, steps, done, tries](bool ok, const QByteArray &) mutable {
      if (!ok && tries < kStepTries) {
        QTimer::singleShot(1000, [this, steps, done, tries] { runSteps(steps, done, tries + 1); });
        return;
      }
      if (!ok)
        std::fprintf(stderr, "soak: %s failed %d times\n", qPrintable(path), tries);
      steps.removeFirst();
      runSteps(steps, done);
    });
  }

  void startDay() {
    FDayStart = FClock.elapsed();
    sample();
    auto every = [](int ms, std::function<void()> f) {
      auto *t = new QTimer(QCoreApplication::instance());
      t->setInterval(ms);
      QObject::connect(t, &QTimer::timeout, f);
      t->start();
    };
    every(kBeatMs, [this] { beat(); });
    every(kWebMs, [this] { webRead(); });
    every(kGoMs, [this] { FGos += os2lButton(QStringLiteral("SL:GOF")) ? 1 : 0; });
    if (FDeckRecalls)
      every(kRecallMs, [this] {
        // Scene B's decks, then scene A's again: each recall changes the LED panel's decks.
        get(QStringLiteral("/services/edmx_change_scene/0/%1").arg(FRecalls++ % 2 == 0 ? 1 : 0),
            [this](bool ok, const QByteArray &) { (ok ? FWebOk : FWebFailed) += 1; });
      });
    every(kSampleMs, [this] { sample(); });
  }

  void beat() {
    if (FOS2L.state() != QAbstractSocket::ConnectedState) {
      connectOS2L();
      return;
    }
    FOS2L.write(QStringLiteral("{\"evt\":\"beat\",\"change\":false,\"pos\":%1,\"bpm\":128,\"strength\":0.8}")
                    .arg(FBeats++)
                    .toUtf8());
  }

  // A press and its release; false when OS2L is not connected.
  bool os2lButton(const QString &name) {
    if (FOS2L.state() != QAbstractSocket::ConnectedState)
      return false;
    for (const char *state : {"on", "off"})
      FOS2L.write(QStringLiteral("{\"evt\":\"btn\",\"name\":\"%1\",\"page\":\"\",\"state\":\"%2\"}")
                      .arg(name, QLatin1String(state))
                      .toUtf8());
    return true;
  }

  void connectOS2L() {
    if (FOS2L.state() == QAbstractSocket::UnconnectedState)
      FOS2L.connectToHost(QStringLiteral("127.0.0.1"), kOS2LPort);
  }

  // What a phone on the web remote asks, one request a second, each service in turn.
  void webRead() {
    static constexpr const char *paths[] = {
        "/services/edmx_get_scenes_status/0", "/services/edmx_get_active_scene", "/services/playback_get_levels/1",
        "/services/cues_get_page_status/0",   "/services/main_get_ef_status",    "/services/main_is_blackout_on",
        "/index.html"};
    if (FWebBusy) {
      ++FWebFailed;
      return;
    }
    const QString path = QString::fromLatin1(paths[FWebTurn++ % std::size(paths)]);
    FWebBusy = true;
    get(path, [this, path](bool ok, const QByteArray &body) {
      FWebBusy = false;
      // A service that cannot answer says {"data":["ERROR"]}.
      const bool service = path.startsWith(QLatin1String("/services/"));
      if (ok && !(service && body.contains("[\"ERROR\"]"))) {
        // The first round of answers shows that the show came up as asked.
        if (service && FWebTurn <= std::size(paths))
          std::printf("soak: %s: %s\n", qPrintable(path), body.left(300).constData());
        ++FWebOk;
        return;
      }
      if (FWebFailed++ == 0)
        std::fprintf(stderr, "soak: %s failed: %s\n", qPrintable(path), body.left(200).constData());
    });
  }

  // One GET on its own connection (the server answers and closes).
  void get(const QString &path, std::function<void(bool, const QByteArray &)> done) {
    auto *socket = new QTcpSocket(QCoreApplication::instance());
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    auto finished = std::make_shared<bool>(false);
    auto finish = [socket, done, finished](bool ok) {
      if (std::exchange(*finished, true))
        return;
      const QByteArray reply = socket->readAll();
      const qsizetype head = reply.indexOf("\r\n\r\n");
      ok = ok && reply.startsWith("HTTP/1.1 200") && head >= 0;
      done(ok, head >= 0 ? reply.mid(head + 4) : QByteArray());
      socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [this, socket, path] {
      QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      if (!FKey.isEmpty())
        request += "X-Veltrano-Key: " + FKey + "\r\n";
      socket->write(request + "\r\n");
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [finish] { finish(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish](QAbstractSocket::SocketError e) {
      finish(e == QAbstractSocket::RemoteHostClosedError);
    });
    QObject::connect(timeout, &QTimer::timeout, socket, [finish] { finish(false); });
    timeout->start(kWebTimeoutMs);
    socket->connectToHost(QStringLiteral("127.0.0.1"), kWebPort);
  }

  bool deskAlive() const { return QFile::exists(QStringLiteral("/proc/%1/status").arg(FPid)); }

  void sample() {
    TSample s;
    s.seconds = (FClock.elapsed() - FDayStart) / 1000.0;
    if (!readSample(FPid, s)) {
      std::fprintf(stderr, "soak: the desk went away after %.0f s\n", s.seconds);
      finishDay(2);
      return;
    }
    FSamples.push_back(s);
    FCsv.write(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10\n")
                   .arg(s.seconds, 0, 'f', 1)
                   .arg(s.rssKB)
                   .arg(s.anonKB)
                   .arg(s.fileKB)
                   .arg(s.threads)
                   .arg(s.fds)
                   .arg(FWebOk)
                   .arg(FWebFailed)
                   .arg(FBeats)
                   .arg(FGos)
                   .toLatin1());
    FCsv.flush();
    if (s.seconds >= FMinutes * 60.0)
      finishDay(0);
  }

  // The sample nearest to a minute of the day.
  const TSample &at(double minute) const {
    return *std::min_element(FSamples.begin(), FSamples.end(), [minute](const TSample &a, const TSample &b) {
      return std::abs(a.seconds - minute * 60) < std::abs(b.seconds - minute * 60);
    });
  }

  void finishDay(int failure) {
    int code = failure;
    if (!FSamples.empty()) {
      std::printf("soak: minute  RSS MB  anon MB  threads  fds\n");
      std::vector<int> minutes{0, kSettleMinutes};
      for (int m = 10; m <= FMinutes; m += 10)
        minutes.push_back(m);
      for (int m : minutes) {
        if (m * 60.0 > FSamples.back().seconds + kSampleMs / 1000.0)
          break;  // a day cut short
        const TSample &s = at(m);
        std::printf("soak: %6.1f  %6.1f  %7.1f  %7ld  %3ld\n", s.seconds / 60, s.rssKB / 1024.0, s.anonKB / 1024.0,
                    s.threads, s.fds);
      }
      // The resident pages of the files mapped (the program and its libraries) come and go with
      // the machine's page cache; the anonymous ones are what the desk made.
      const TSample &settled = at(kSettleMinutes);
      long highest = settled.rssKB, highestAnon = settled.anonKB;
      for (const TSample &s : FSamples)
        if (s.seconds >= settled.seconds) {
          highest = std::max(highest, s.rssKB);
          highestAnon = std::max(highestAnon, s.anonKB);
        }
      const double rise = (highest - settled.rssKB) / 1024.0;
      const double last = (FSamples.back().rssKB - settled.rssKB) / 1024.0;
      std::printf("soak: after minute %d: RSS highest +%.2f MB, last %+.2f MB (bound %.1f MB); anonymous highest "
                  "+%.2f MB, last %+.2f MB\n",
                  kSettleMinutes, rise, last, kBoundMB, (highestAnon - settled.anonKB) / 1024.0,
                  (FSamples.back().anonKB - settled.anonKB) / 1024.0);
      std::printf("soak: web %ld answered, %ld failed; %ld beats, %ld GOs\n", FWebOk, FWebFailed, FBeats, FGos);
      if (code == 0 && FWebFailed > FWebOk / 100) {
        std::fprintf(stderr, "soak: the web remote failed %ld times\n", FWebFailed);
        code = 2;
      }
      if (code == 0 && FSamples.back().seconds >= FMinutes * 60.0 && rise >= kBoundMB)
        code = 1;
    }
    std::fflush(stdout);
    QCoreApplication::exit(code);
  }

  qint64 FPid;
  int FMinutes;
  QFile FCsv;
  QElapsedTimer FClock;
  qint64 FDayStart = 0;
  QByteArray FKey;
  QTcpSocket FOS2L;
  bool FWebBusy = false;
  size_t FWebTurn = 0;
  long FWebOk = 0, FWebFailed = 0, FBeats = 0, FGos = 0, FRecalls = 0;
  bool FDeckRecalls = false;
  std::vector<TSample> FSamples;
};

// The operator's evening: rounds until the minutes have passed.
int operate(int minutes) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskOperatorShowXml(), QStringLiteral("operator.show"));
  TDeskOperator hands(desk);
  const auto tell = [](const QStringList &problems) {
    for (const QString &p : problems)
      std::fprintf(stderr, "operate: %s\n", qPrintable(p));
  };
  const QStringList start = hands.Start();
  tell(start);
  if (!start.isEmpty())
    return 2;
  // The start looked at the wire; from here on each datagram is only counted.
  desk.Pool().KeepNone = true;
  desk.Pool().Clear();
  std::printf("operate: the desk is up; rounds for %d minutes\n", minutes);
  std::fflush(stdout);
  QElapsedTimer clock;
  clock.start();
  int failed = 0;
  while (clock.elapsed() < qint64(minutes) * 60000) {
    const QStringList problems = hands.Round();
    tell(problems);
    failed += problems.isEmpty() ? 0 : 1;
  }
  for (const QString &e : desk.Messages.errors)
    std::fprintf(stderr, "operate: the desk said: %s\n", qPrintable(e));
  std::printf("operate: %d rounds (%d with a problem), %d rows copied, %llu datagrams sent meanwhile\n",
              hands.Rounds(), failed, hands.RowsCopied(), static_cast<unsigned long long>(desk.Pool().Dropped.load()));
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}

int usage() {
  std::fprintf(stderr, "usage: soak_busydesk write DIR [--led-night]\n"
                       "       soak_busydesk drive PID MINUTES CSV [--deck-recalls]\n"
                       "       soak_busydesk operate MINUTES\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const QStringList args = [&] {
    QStringList a;
    for (int i = 1; i < argc; ++i)
      a << QString::fromLocal8Bit(argv[i]);
    return a;
  }();
  if ((args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--led-night"))) &&
      args[0] == QLatin1String("write")) {
    // The GIF is drawn with QImage: a GUI application without a window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return writeShow(args[1], args.size() == 3 ? BusyLedNight() : TBusyShowOptions{});
  }
  if (args.size() == 2 && args[0] == QLatin1String("operate")) {
    bool minutesOk = false;
    const int minutes = args[1].toInt(&minutesOk);
    if (!minutesOk || minutes < 1)
      return usage();
    // The windows on the display the caller gives (DISPLAY), offscreen without one.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return operate(minutes);
  }
  if ((args.size() == 4 || (args.size() == 5 && args[4] == QLatin1String("--deck-recalls"))) &&
      args[0] == QLatin1String("drive")) {
    QCoreApplication app(argc, argv);
    bool pidOk = false, minutesOk = false;
    const qint64 pid = args[1].toLongLong(&pidOk);
    const int minutes = args[2].toInt(&minutesOk);
    if (!pidOk || !minutesOk || minutes < 1)
      return usage();
    TDriver driver(pid, minutes, args[3], args.size() == 5);
    return driver.Run();
  }
  return usage();
}
