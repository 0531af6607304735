#pragma once
// The desk harness: the real program, offscreen, for desk-level cases. Every test folder can
// include it (its executable links it).
//
// It builds the main window through the program entry's own composition (TProgramEntry, as
// main() does: program folder, version, intro, main window creation with every long-lived
// object, base window, initialisation timer) in a temporary program folder, with two seams only:
//  - a recording UDP socket pool: every datagram the interfaces send is kept per destination and
//    port instead of reaching a network;
//  - a manual tick: no timer thread runs; Tick() advances the output cycle's clock by one period
//    and runs one BaseTime on the calling thread, so a case is deterministic and quick.
// The desk's screen is one monitor of 1920 x 1080 (ScreenGeometry; a case may install other
// monitors over it). The configuration is quiet (no question at start, no remote endpoint) and sends Art-Net
// universes 0..3 (Port-Addresses 0..3) to 127.0.0.1; the messages the program shows (pErr,
// pMsg, questions) are captured in Messages instead of opening windows.
//
// A case:
//   TDeskHarness desk;
//   desk.OpenShowXml(R"(<devices><device name="Dim_1" StartChannel="1" .../></devices>)");
//   desk.Tick(2);
//   EXPECT_EQ(desk.Channel(0, 1), 255);      // Art-Net universe 0, channel 1, as sent last
//   desk.Main().frmSubDimmers->...           // the real windows and objects
//   desk.Save();  desk.NewShow();  desk.Restart();  ...
// Shows are written into the program folder's "shows" folder; Path() names files in the
// program folder. The destructor closes the program the orderly way (the configuration is saved).

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <initializer_list>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageHooks.h"
#include "platform/classUDPFactory.h"

class IScreenGeometry;
class QWidget;
struct TMessageDialogRequest;
class TfrmMain;
class TProgramEntry;
class ILocalClock;
class IMIDIBackend;

// The socket pool of the harness: nothing is opened, every datagram is kept.
class TRecordingUDPPool : public IUDPFactory {
public:
  struct TDatagram {
    QString bindIP;
    std::vector<uint8_t> bytes;
    int64_t sentNs = 0;  // when it was sent (steady clock)
  };
  using TKey = std::pair<QString, uint16_t>;  // destination, port

  bool Connect(const QString &bindIP, uint16_t port, bool isInput, const TUDPReadHandler &handler = {}) override;
  bool Connected(const QString &bindIP) const override;
  bool Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
            uint16_t port) override;
  QString LastError() const override { return {}; }

  // Each send takes this long (a slow network), for cases of a hand-off that outlasts a hold.
  std::atomic<int> SendDelayMs{0};
  // A long run (a benchmark, a soak) keeps no datagram: each send is only counted in Dropped,
  // without a lock or an allocation, as a real socket's send would cost neither.
  std::atomic<bool> KeepNone{false};
  std::atomic<uint64_t> Dropped{0};

  // Datagrams sent to destination:port, oldest first.
  std::vector<TDatagram> SentTo(const QString &destination, uint16_t port) const;
  size_t Count() const;
  // When each datagram kept was sent (steady clock, nanoseconds), oldest first.
  std::vector<int64_t> SendTimes() const;
  void Clear();
  // Hands a datagram to the input handler of the socket bound to bindIP, as its listener would
  // (for example Art-Net input); false when no input is connected there.
  bool Receive(const QString &bindIP, std::span<const uint8_t> datagram);

private:
  mutable std::mutex FLock;
  std::map<TKey, std::vector<TDatagram>> FSent;
  std::vector<int64_t> FSendTimes;
  std::map<QString, TUDPReadHandler> FInputs;
  QStringList FConnected;
};

struct TDeskOptions {
  // config_show.xml of the program folder; empty: QuietDeskConfig().
  QString Config;
  // The command line (without the program's name).
  QStringList Arguments;
  // "template.show" of the program folder; empty: no template.
  QString TemplateShow;
  // The local date and time of the scheduler (kept by the caller); null: the computer's.
  ILocalClock *LocalClock = nullptr;
  // The MIDI system of the program (called at every start); unset: the one installed.
  std::function<std::unique_ptr<IMIDIBackend>()> MIDIBackend = nullptr;
  // Seconds the first start's language question counts down (a configuration without language).
  int LanguageCountdown = 6;
  // The output timer thread ticks on the computer's clock, as in the program, instead of Tick()
  // (which then waits for as many of the timer's ticks, by the cycle's own count): for cases in
  // which the output must go on while a window waits.
  bool RealOutputTimer = false;
  // The output cycle waits for its LED renders only up to their share of the period, on the
  // computer's clock, as the program does (with the harness's clock it waits for every render
  // whole, so that a case's pictures are exact): renders late at the deadline go on into the next
  // cycles, which map the holders' last finished pictures.
  bool LedWaitBounded = false;
  // The program's real message window (and the hint warning) instead of Messages: each one is
  // answered, by a click on its OK button, once it has stood this many milliseconds (see
  // ShownMessages). 0: the messages are captured in Messages.
  int AnswerMessagesAfterMs = 0;
  // Called with its text when such a window is first seen, inside its modal loop: what the desk
  // shows while the window waits.
  std::function<void(const QString &)> WhileMessageWaits = nullptr;
};

// The harness configuration: no question at start, no remote endpoint, Art-Net universes 0..3
// sent to 127.0.0.1 at full speed and an Art-Net input of Port-Address 0 on 127.0.0.1. `extra`
// goes into the root element's attributes, `children` inside it.
QString QuietDeskConfig(const QString &extra = {}, const QString &children = {});
// A show file around the given sections (and root attributes).
QString DeskShowXml(const QString &sections, const QString &rootAttributes = {});
// One dimmer, "Dim_1" on channel 1, and scenes that set it: the "devices" and "states" sections
// for DeskShowXml.
struct TDeskDimmerScene {
  const char *name;
  int page, index, level;
};
QString DeskDimmerScenes(std::initializer_list<TDeskDimmerScene> scenes);
// An extra function (for cues, panels, the cloud remote) that sets one absolute channel.
QString DeskManualValuesFunction(const QString &name, int channel, int value);
// A file's whole content (empty when it cannot be read), and the text of a saved show's
// section from its opening to its closing tag (empty when absent or written empty).
QByteArray DeskReadFile(const QString &path);
QByteArray DeskSection(const QByteArray &text, const QByteArray &name);
// Channels 1 and 2 of Art-Net universe 0 in every ArtDmx packet sent during n ticks, oldest first.
class TDeskHarness;
std::vector<std::pair<int, int>> DeskChannels12During(TDeskHarness &desk, int n);
// Clicks scene button `index` of the main window's shown page where the operator clicks it.
class TfrmMain;
void DeskClickScene(TfrmMain &main, int index);
// Clicks the named fixture's cell of the fixture map where the operator sees it; false when the
// fixture is not in the show or its cell lies outside the map's visible part.
bool DeskClickFixture(TfrmMain &main, const QString &name);
// Picks the named fixture on the fixture map and shows the dimmer faders, each clicked where the
// operator clicks it: the dimmer fader, or null when the map does not show the fixture or no
// dimmer fader came up.
class TParameterFader;
TParameterFader *DeskDimmerFader(TfrmMain &main, const QString &name);

class TDeskHarness {
public:
  explicit TDeskHarness(const TDeskOptions &options = {});
  ~TDeskHarness();
  TDeskHarness(const TDeskHarness &) = delete;
  TDeskHarness &operator=(const TDeskHarness &) = delete;

  TfrmMain &Main();
  TRecordingUDPPool &Pool() { return FPool; }
  // A file in the program folder.
  QString Path(const QString &name) const;

  // Opens a show file through the main window's show file (as the Open button does).
  bool OpenShow(const QString &fileName);
  // Writes the show (DeskShowXml of the sections when they do not start with "<?xml" or
  // "<vandrel") into shows/<name> and opens it; returns the file's path.
  QString OpenShowXml(const QString &xml, const QString &name = QStringLiteral("desk.show"));
  // The New command: a new show from the template, no file name.
  bool NewShow();
  // Save to the show's file (Save as when it has none); Save as to a given file.
  bool Save();
  bool SaveAs(const QString &fileName);

  // Runs n output ticks, one period apart, then lets the user-interface thread run what they
  // woke (its timers and posted events).
  void Tick(int n = 1);
  // Runs n output ticks only, as the timer thread does: callable from another thread or from
  // inside an operation of the user-interface thread (a save), whose events it does not run; a
  // case can also look at what a tick queued before the user-interface thread takes it. With
  // RealOutputTimer it runs none itself: it waits (with a deadline) until the timer thread has
  // run n whole ticks by the cycle's own count.
  void TickOutput(int n = 1);
  // Sets an absolute channel 1.. by hand, as a fader does: through the level queue the next tick
  // applies, so that it never writes what a running tick reads (whether the harness or the real
  // output timer ticks).
  void SetLevel(int channel, int value);
  // Runs the user-interface thread's events for ms, then until the LED effects being made beside
  // it are handed over.
  void ProcessEvents(int ms = 0);
  // Runs one tick and the user-interface thread's events (5 ms) at a time until done() holds, for
  // what the desk's timers and posted events bring (a MIDI or Art-Net input, a window's timer);
  // false, with the case failed at the caller's line saying what it waited for, when the
  // deadline passes first.
  bool TickUntil(const std::function<bool()> &done, std::string_view what,
                 std::chrono::milliseconds deadline = std::chrono::seconds(30), const char *file = __builtin_FILE(),
                 int line = __builtin_LINE());
  // Runs one output tick, then the user-interface thread's events that are due, without waiting
  // for LED effects being made beside it: the ticks go on while they are made, as they do with
  // the output timer.
  void TickBeside();

  // The data of the last ArtDmx sent for an Art-Net Port-Address (to 127.0.0.1:6454); empty when
  // none was sent.
  std::vector<uint8_t> ArtDmx(int universe) const;
  // Channel 1..512 of that universe as last sent; -1 when nothing was sent.
  int Channel(int universe, int channel) const;
  // Channels 1..count of that universe as last sent.
  std::vector<int> Channels(int universe, int count) const;
  // The final output buffer (POMasterOutput) at an absolute channel 1..
  int32_t Output(int channel) const;

  // Closes the program the orderly way (configuration saved); then starts it again from the same
  // program folder (a second run of the desk).
  void Close();
  // Ends the program without its close routine: the main window is destroyed as it stands (as
  // when the start fails or the window goes away by another path).
  void DestroyWithoutClose();
  void Restart(const QStringList &arguments = {});

  TScopedMessageCapture Messages;

  // The message windows the desk showed (AnswerMessagesAfterMs), in order: the text, and the
  // datagrams sent in each span of about a second while it stood open (a span of a busy machine
  // may be longer, never shorter).
  struct TShownMessage {
    QString text;
    std::vector<size_t> sentPerSecond;
  };
  std::vector<TShownMessage> ShownMessages;

private:
  void start(const QStringList &arguments);
  // Looks at the modal window in front: a message window is timed and answered.
  void watchMessages();
  // Runs the user-interface thread until the LED effects being made beside it are handed over
  // (bounded: a case that waited in vain fails saying so).
  void awaitLedEffects();

  QString FLanguage;  // the texts' language before the harness, restored after it
  QTemporaryDir FDir;
  TRecordingUDPPool FPool;
  TFakeClock FClock;
  ILocalClock *FLocalClock = nullptr;
  std::function<std::unique_ptr<IMIDIBackend>()> FMIDIBackend;
  int FLanguageCountdown = 6;
  bool FRealOutputTimer = false;
  bool FLedWaitBounded = false;
  int FAnswerMessagesAfterMs = 0;
  std::function<void(const QString &)> FWhileMessageWaits;
  std::unique_ptr<QTimer> FMessageWatch;
  const QWidget *FWatched = nullptr;
  QElapsedTimer FWatchedFor;
  qint64 FLastSpanEnd = 0;
  size_t FSentAtSpanStart = 0;
  std::function<int(const TMessageDialogRequest &)> FPreviousDialogHook;
  // The modal windows reported while the output was held, when the desk started.
  uint64_t FModalsWhileHeldBefore = 0;
  std::unique_ptr<TProgramEntry> FEntry;
  // The screens before the desk's, given back by the destructor (only where it installed its own).
  bool FOwnScreens = false;
  std::unique_ptr<IScreenGeometry> FPreviousScreens;
};

// Told when a desk closes after a question or a modal window came while its output was held; the
// tests' main fails the running case with it (benchmarks leave it unset: the log says it).
extern void (*DeskHeldModalReport)(const char *what);

// Runs ticks and the user-interface thread (5 ms each) until `done`, at most `maxTicks` times;
// whether `done` came true.
template <class F> bool DeskTickUntil(TDeskHarness &desk, F done, int maxTicks = 600) {
  for (int i = 0; i < maxTicks && !done(); ++i) {
    desk.Tick();
    desk.ProcessEvents(5);
  }
  return done();
}
// Posts a window message to the main window as another program does, and lets it run.
void DeskPostMessage(TDeskHarness &desk, int message, int64_t wParam, int64_t lParam);
