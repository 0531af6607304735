/*
 * Runs the whole desk program inside a test process and reads back what it would have put on the
 * network. The harness writes the configuration into a temporary folder, creates the program entry
 * around a socket pool that stores datagrams, and drives the output cycle with its own clock
 * unless the real timer was asked for. A tick sends through the pool and the channel readers parse
 * the newest matching packet from it, so a tick has to come before a read. The pool's lists are
 * shared between threads under one lock. The free functions at the end build show sections and
 * click the real controls.
 */
#include "common/DeskHarness.h"

#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include "bindings/MIDIBackend.h"
#include "bindings/classMMMIDIController.h"
#include "common/LifecycleTestUtil.h"
#include "common/WaitUntil.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelProcessing.h"
#include "engine/ManualLevels.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "interfaces/ArtNetPublic.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/ProgramEntry.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frHelpHintWarning.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"
#include "ui/ScreenGeometry.h"
#include "ui/frMessageDialog.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sButton.h"
#include "ui/sLabel.h"

// ---------------------------------------------------------------------------------------------
// The recording pool

bool TRecordingUDPPool::Connect(const QString &bindIP, uint16_t, bool isInput, const TUDPReadHandler &handler) {
  std::lock_guard lock(FLock);
  if (!FConnected.contains(bindIP))
    FConnected << bindIP;
  if (isInput && handler)
    FInputs[bindIP] = handler;
  return true;
}

bool TRecordingUDPPool::Connected(const QString &bindIP) const {
  std::lock_guard lock(FLock);
  return FConnected.contains(bindIP);
}

bool TRecordingUDPPool::Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
                             uint16_t port) {
  // The delay comes before the lock is taken, so a slow send holds up its own thread but not
  // another thread that reads the pool.
  if (const int delay = SendDelayMs.load(); delay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  if (KeepNone.load(std::memory_order_relaxed)) {
    Dropped.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  // Read after the delay, so the time is that of the end of a slow send, not of its start.
  const int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::lock_guard lock(FLock);
  FSent[{destination, port}].push_back({bindIP, std::vector<uint8_t>(bytes, bytes + size), now});
  // The same stamp goes into both lists under one lock, so a reader finds a datagram's time in
  // SendTimes as soon as SentTo shows the datagram.
  FSendTimes.push_back(now);
  return true;
}

std::vector<int64_t> TRecordingUDPPool::SendTimes() const {
  std::lock_guard lock(FLock);
  return FSendTimes;
}

std::vector<TRecordingUDPPool::TDatagram> TRecordingUDPPool::SentTo(const QString &destination, uint16_t port) const {
  std::lock_guard lock(FLock);
  const auto it = FSent.find({destination, port});
  // The result is a copy, so a case can walk through it while the output thread goes on sending.
  return it == FSent.end() ? std::vector<TDatagram>{} : it->second;
}

// Sums the lists of all destinations. Datagrams passed over under KeepNone are not in it; they
// show only in Dropped.
size_t TRecordingUDPPool::Count() const {
  std::lock_guard lock(FLock);
  size_t n = 0;
  for (const auto &[key, list] : FSent)
    n += list.size();
  return n;
}

// Forgets the traffic only: connections and input handlers stay, so a running desk goes on sending
// and receiving, and Dropped keeps its count.
void TRecordingUDPPool::Clear() {
  std::lock_guard lock(FLock);
  FSent.clear();
  FSendTimes.clear();
}

bool TRecordingUDPPool::Receive(const QString &bindIP, std::span<const uint8_t> datagram) {
  TUDPReadHandler handler;
  {
    std::lock_guard lock(FLock);
    const auto it = FInputs.find(bindIP);
    if (it == FInputs.end())
      return false;
    // The handler is copied out and called after the lock is released. It runs the desk's own code
    // on the calling thread, and a send from there would lock the same non-recursive mutex again
    // and hang.
    handler = it->second;
  }
  TUDPPeer from;
  from.Address = 0x7F000002;  // 127.0.0.2
  from.Port = ArtUDPPort;
  handler(datagram, from);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Files

QString QuietDeskConfig(const QString &extra, const QString &children) {
  QString interfaces = QStringLiteral("<interfaces simple=\"False\" simpleIP=\"\">");
  // One arg() fills both places marked %1, so each interface has the same number for the desk's
  // universe and the Art-Net one: the third gets universe="2" and universeartnet="2".
  for (int u = 0; u < 4; ++u)
    interfaces += QStringLiteral("<interface port=\"127.0.0.1\" destination=\"127.0.0.1\" "
                                 "interfacetype=\"Art-Net Controller (OUTPUT)\" universe=\"%1\" "
                                 "universeartnet=\"%1\" halfspeed=\"False\" notes=\"desk\"/>")
                      .arg(u);
  interfaces += QStringLiteral("<interface port=\"127.0.0.1\" destination=\"\" interfacetype=\"Art-Net Node (INPUT)\" "
                               "universe=\"0\" universeartnet=\"0\" halfspeed=\"False\" notes=\"desk input\"/>"
                               "</interfaces>");
  return QuietConfig(extra, interfaces + children);
}

QString DeskShowXml(const QString &sections, const QString &rootAttributes) {
  // The two-argument arg() replaces both marks in one pass, so a "%1" or "%2" inside the given
  // sections or attributes is left as it stands.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vandrel version=\"X6.1\" %1>\n%2\n</vandrel>\n")
      .arg(rootAttributes, sections);
}

// ---------------------------------------------------------------------------------------------
// The harness

void (*DeskHeldModalReport)(const char *what) = nullptr;

namespace {
// A desk's monitor: 1920 x 1080, whatever the offscreen platform's own screen is. Under a real
// window system (an X server) the desk keeps that system's screens, whose size the run chose.
class TDeskScreen final : public IScreenGeometry {
public:
  QRect MonitorOf(const QWidget *) const override { return QRect(0, 0, 1920, 1080); }
  // The work area is the whole monitor, with nothing taken off for a task bar.
  QList<QRect> WorkAreas() const override { return {QRect(0, 0, 1920, 1080)}; }
};
} // namespace

TDeskHarness::TDeskHarness(const TDeskOptions &options) : FLanguage(wpLanguage), FLocalClock(options.LocalClock),
      FMIDIBackend(options.MIDIBackend), FLanguageCountdown(options.LanguageCountdown),
      FRealOutputTimer(options.RealOutputTimer), FLedWaitBounded(options.LedWaitBounded),
      FAnswerMessagesAfterMs(options.AnswerMessagesAfterMs),
      FWhileMessageWaits(options.WhileMessageWaits),
      FModalsWhileHeldBefore(ModalsWhileOutputHeld()) {
  const QString config = options.Config.isEmpty() ? QuietDeskConfig() : options.Config;
  // The files must be in the folder before start(), since the program is created there and finds
  // its configuration at that moment. The screen and the message watch are set up before it for
  // the same reason: windows may already come up while the program starts.
  WriteTextFile(Path(QStringLiteral("config_show.xml")), config);
  WriteTextFile(Path(QStringLiteral("ver.dat")), QStringLiteral("2026.1\n2026-12-13\n"));
  if (!options.TemplateShow.isEmpty())
    WriteTextFile(Path(QStringLiteral("template.show")), options.TemplateShow);
  QDir().mkpath(Path(QStringLiteral("shows")));
  FOwnScreens = QGuiApplication::platformName() == QLatin1String("offscreen");
  if (FOwnScreens)
    FPreviousScreens = SetScreenGeometry(std::make_unique<TDeskScreen>());
  if (FAnswerMessagesAfterMs > 0) {
    // The windows' own hooks replace the capture for this desk; the ones before come back after.
    FPreviousDialogHook = InstallMessageDialogHook(nullptr);
    FMessageWatch = std::make_unique<QTimer>();
    FMessageWatch->setInterval(20);
    QObject::connect(FMessageWatch.get(), &QTimer::timeout, [this] { watchMessages(); });
    FMessageWatch->start();
  }
  start(options.Arguments);
}

TDeskHarness::~TDeskHarness() {
  // Closed first, while the message watch, the screens and the MIDI system are still in place,
  // because the close routine may still show windows and use them.
  Close();
  FMessageWatch.reset();
  if (FAnswerMessagesAfterMs > 0)
    InstallMessageDialogHook(FPreviousDialogHook);
  // No window waited for the operator while this desk's output was held.
  if (ModalsWhileOutputHeld() != FModalsWhileHeldBefore && DeskHeldModalReport)
    DeskHeldModalReport("a question or modal window came while the desk's output was held (see the log)");
  if (FOwnScreens)
    SetScreenGeometry(std::move(FPreviousScreens));
  // A MIDI system given to this desk goes with it.
  if (FMIDIBackend)
    InstallMIDIController(nullptr);
  wpBaseDir.clear();
  // The program loaded the texts of its configuration's language; the tests after this one find
  // the texts they started with.
  if (wpLanguage != FLanguage) {
    // Set before the two calls below: they take no argument and load the texts for the language
    // this global names.
    wpLanguage = FLanguage;
    pConfigLanguage();
    language3D::pConfigLanguage();
  }
}

// Shared by the constructor and Restart. The options are built anew from the stored members, so a
// second run gets the same clock, MIDI system and timer choice as the first; only the arguments
// may differ.
void TDeskHarness::start(const QStringList &arguments) {
  TProgramEntryOptions options;
  options.MessageDialogs = FAnswerMessagesAfterMs > 0;  // otherwise Messages captures them
  TfrmMainOptions &m = options.Main;
  m.Arguments = arguments;
  m.UDPFactory = &FPool;
  m.StartOutputTimer = FRealOutputTimer;
  m.OutputClock = FRealOutputTimer ? nullptr : &FClock;
  m.LocalClock = FLocalClock;
  m.MIDIBackend = FMIDIBackend;
  m.LanguageCountdown = FLanguageCountdown;
  m.OpenRemotes = false;
  m.CloseRemotesSettleMs = 0;
  m.CloseWaitForSendingMs = 100;
  m.UseShowInterfaces = [](TXMLNode) { return false; };
  // Does nothing, so that the program's wish to end does not end the test process with it.
  m.Terminate = [] {};
  FEntry = std::make_unique<TProgramEntry>(Path(QStringLiteral("veltrano")), options);
  FEntry->Create();
  // Only possible after Create(), which makes the main window that holds the hooks.
  if (FLedWaitBounded && Main().PipelineHooks())
    Main().PipelineHooks()->SetLEDWaitBounded(true);
}

// Needs a running program: after Close or DestroyWithoutClose there is no entry to ask until
// Restart makes one.
TfrmMain &TDeskHarness::Main() { return FEntry->Main(); }

QString TDeskHarness::Path(const QString &name) const { return FDir.filePath(name); }

bool TDeskHarness::OpenShow(const QString &fileName) {
  const bool opened = Main().ShowFile->Open(fileName);
  Main().RefreshCaption();
  // As before the effects were made beside: the case goes on once the show's effects are in.
  awaitLedEffects();
  return opened;
}

QString TDeskHarness::OpenShowXml(const QString &xml, const QString &name) {
  const QString trimmed = xml.trimmed();
  // Trimming serves this test only; the text is written as given. "<devices>..." gets a root
  // element around it, while a text that begins with "<vandrel" is taken for a complete file.
  const bool whole = trimmed.startsWith(QLatin1String("<?xml")) || trimmed.startsWith(QLatin1String("<vandrel"));
  const QString file = Path(QStringLiteral("shows/") + name);
  WriteTextFile(file, whole ? xml : DeskShowXml(xml));
  OpenShow(file);
  // The path comes back whether or not the show opened; a case that must know the outcome calls
  // OpenShow itself.
  return file;
}

bool TDeskHarness::NewShow() { return Main().mnuNewShowClick(); }

bool TDeskHarness::Save() { return Main().ShowFile->mnuSaveClick(); }

bool TDeskHarness::SaveAs(const QString &fileName) {
  if (!Main().ShowFile->Save(fileName))
    return false;
  // The names change only after the file was written, so a failed save leaves the show under its
  // old one. The global and the show file's own name are kept equal.
  Main().ShowFile->FileName = fileName;
  wpFileName = fileName;
  Main().RefreshCaption();
  return true;
}

void TDeskHarness::Tick(int n) {
  TickOutput(n);
  ProcessEvents();
}

void TDeskHarness::TickOutput(int n) {
  if (FRealOutputTimer) {
    // The timer thread ticks: one more tick from here would come too close to its own and take
    // the place of its next one, so a tick here is the wait for n of its ticks, counted by the
    // cycle itself. The tick running now may have begun before the call: n whole ticks have
    // run once the one after the n-th has begun (the cycle runs one tick at a time).
    const TOutputCycle &cycle = *Main().OutputCycle;
    // With 10 ticks accepted and n = 2 the wait ends at 13: tick 10 may be half done, 11 and 12
    // run whole, and the start of 13 shows that 12 is over. A negative n counts as 0.
    const uint64_t until = cycle.TicksAccepted.load() + uint64_t(std::max(n, 0)) + 1;
    WaitUntil([&] { return cycle.TicksAccepted.load() >= until; }, std::chrono::seconds(60),
              "the output timer's ticks");
    return;
  }
  for (int i = 0; i < n; ++i) {
    // The clock moves before the tick, so BaseTime finds a full period gone by since the last one.
    // The step is never below the minimum tick distance, however short the period is set.
    FClock.Advance(std::max<int64_t>(CLOCK_TIME.load(), MIN_TICK_DISTANCE_MS));
    Main().OutputCycle->BaseTime();
  }
}

bool TDeskHarness::TickUntil(const std::function<bool()> &done, std::string_view what,
                             std::chrono::milliseconds deadline, const char *file, int line) {
  return WaitUntil(
      [&] {
        // Asked before the first tick, so a condition that already holds costs no tick and leaves
        // the output as it was.
        if (done())
          return true;
        Tick();
        // Tick() has run what was due; these 5 ms give short timers time to fire. The events run
        // here, so the wait around this function only needs to sleep.
        ProcessEvents(5);
        return done();
      },
      deadline, what, TWaitBy::Sleeping, file, line);
}

void TDeskHarness::SetLevel(int channel, int value) { SetManualLevel(Main().OutputCycle.get(), channel, value); }

// Like Tick(), but it goes through the events once by itself: ProcessEvents would wait at its end
// for the LED effects.
void TDeskHarness::TickBeside() {
  TickOutput(1);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Called every 20 ms by the watch timer, also inside a window's modal loop, since Qt timers fire
// in nested loops. It knows two kinds of window by their class; any other modal window is left
// open for the case to handle.
void TDeskHarness::watchMessages() {
  QWidget *front = QApplication::activeModalWidget();
  QAbstractButton *ok = nullptr;
  QString text;
  if (auto *message = qobject_cast<TfrmMessageDialog *>(front)) {
    ok = message->btOk;
    text = message->lbPromptText->text();
  } else if (auto *hints = qobject_cast<TfrmHelpHintWarning *>(front)) {
    ok = hints->btOk;
    text = hints->lbMessage->text();
  }
  // With no modal window in front ok is null as well, so the test ends before front is used.
  if (!ok || !front->isVisible())
    return;
  // A window not seen at the last look opens a new record, and the times and counts start again
  // from the pool's present total.
  if (front != FWatched) {
    FWatched = front;
    FWatchedFor.start();
    FLastSpanEnd = 0;
    FSentAtSpanStart = FPool.Count();
    ShownMessages.push_back({text, {}});
    if (FWhileMessageWaits)
      FWhileMessageWaits(text);
  }
  // A span ends at the first look a second or more after it began; a busy machine that looks
  // late makes it longer. The window is answered once it stood its time and every second of it
  // was looked at.
  TShownMessage &shown = ShownMessages.back();
  // Looks at 990 and 1010 ms end the first span at 1010, and the next one can't end before 2010.
  const qint64 elapsed = FWatchedFor.elapsed();
  if (elapsed - FLastSpanEnd >= 1000) {
    const size_t sent = FPool.Count();
    shown.sentPerSecond.push_back(sent - FSentAtSpanStart);
    FSentAtSpanStart = sent;
    FLastSpanEnd = elapsed;
  }
  // With 2500 ms asked for, two full spans stand for only 2000, so the click waits for the third,
  // a little after 3000 ms.
  if (elapsed >= FAnswerMessagesAfterMs && qint64(shown.sentPerSecond.size()) * 1000 >= FAnswerMessagesAfterMs) {
    // Cleared before the click, as the click can bring up the next window and run its modal loop
    // before it returns. That window is then seen as new, even at the same address, and its watch
    // is not wiped afterwards.
    FWatched = nullptr;
    QTest::mouseClick(ok, Qt::LeftButton);
  }
}

void TDeskHarness::ProcessEvents(int ms) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QElapsedTimer t;
  t.start();
  // With ms = 0 the loop is not entered and the single pass above is all. Otherwise it keeps
  // asking until the time is up, because processEvents returns as soon as nothing is pending.
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
  // The LED effects a show, a recall or an offer of room asked for are made beside this thread
  // and handed over here: a case reads the desk once they are.
  awaitLedEffects();
}

void TDeskHarness::awaitLedEffects() {
  // The largest batch of the cases (twenty plasmas on 1500 x 1500) is made in a few seconds on
  // a loaded machine.
  WaitUntil([] { return TLedEffectBatch::Outstanding() == 0; }, std::chrono::seconds(60),
            "the LED effects made beside the screen's thread to be handed over", TWaitBy::RunningEvents);
}

std::vector<uint8_t> TDeskHarness::ArtDmx(int universe) const {
  const auto sent = FPool.SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort);
  // Goes from the newest datagram back, past other universes and anything that does not parse as
  // valid ArtDmx, so the first match is the level sent last.
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    const auto packet = ParseArtDmx(it->bytes);
    if (packet && packet->DataValid && packet->PortAddress == universe)
      return std::vector<uint8_t>(packet->Data.begin(), packet->Data.end());
  }
  return {};
}

int TDeskHarness::Channel(int universe, int channel) const {
  const std::vector<uint8_t> data = ArtDmx(universe);
  // Channel 1 is the first data byte. A channel past the end of a short packet gives -1 too, the
  // same as when nothing was sent.
  if (channel < 1 || channel > static_cast<int>(data.size()))
    return -1;
  return data[static_cast<size_t>(channel - 1)];
}

std::vector<int> TDeskHarness::Channels(int universe, int count) const {
  std::vector<int> v;
  for (int c = 1; c <= count; ++c)
    v.push_back(Channel(universe, c));
  return v;
}

// The absolute channel is the index itself, without the minus one that Channel() applies, and its
// range is not checked.
int32_t TDeskHarness::Output(int channel) const { return POMasterOutput.channels[static_cast<size_t>(channel)]; }

void TDeskHarness::Close() {
  // A program that already closed itself is only destroyed here, and a second Close finds no entry
  // and does nothing, so the destructor may follow an explicit Close.
  if (FEntry && !FEntry->Main().Closed())
    FEntry->Main().CloseVeltrano(false);
  FEntry.reset();
}

void TDeskHarness::DestroyWithoutClose() { FEntry.reset(); }

void TDeskHarness::Restart(const QStringList &arguments) {
  Close();
  // Cleared between the two runs: Channel() gives -1 until the new run has sent, and not a level
  // left over from the old one. The clock and ShownMessages carry on.
  FPool.Clear();
  start(arguments);
}

QString DeskDimmerScenes(std::initializer_list<TDeskDimmerScene> scenes) {
  QString xml = QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                               "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices><states>");
  // {"A", 0, 2, 255} becomes the state "A" with stageIndex 0, stateIndex 2 and value 255. The name
  // goes in unescaped, so it must be plain text that is valid in an attribute.
  for (const TDeskDimmerScene &s : scenes)
    xml += QStringLiteral("<state name=\"%1\" stageIndex=\"%2\" stateIndex=\"%3\"><valuesManualDeviceKeyValueList>"
                          "<values><item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"%4\"/></values>"
                          "</valuesManualDeviceKeyValueList></state>")
               .arg(QLatin1String(s.name))
               .arg(s.page)
               .arg(s.index)
               .arg(s.level);
  return xml + QStringLiteral("</states>");
}

QString DeskManualValuesFunction(const QString &name, int channel, int value) {
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                        "macroname=\"\"><items><item channel=\"%2\" value=\"%3\"/></items></macro>"
                        "</extraFunctionManualValue></extraFunction>")
      .arg(name.toHtmlEscaped())
      .arg(channel)
      .arg(value);
}

QByteArray DeskReadFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<std::pair<int, int>> DeskChannels12During(TDeskHarness &desk, int n) {
  // Takes away everything recorded before, so a case has to read earlier datagrams before this
  // call.
  desk.Pool().Clear();
  desk.Tick(n);
  std::vector<std::pair<int, int>> levels;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454)) {
    const auto &b = d.bytes;
    // Bytes 8 and 9 are the Art-Net opcode 0x5000 (ArtDmx), low byte first, and 14 and 15 the
    // Port-Address. The levels begin at byte 18, so channels 1 and 2 need at least 20 bytes.
    if (b.size() >= 20 && b[8] == 0x00 && b[9] == 0x50 && b[14] == 0 && b[15] == 0)
      levels.emplace_back(b[18], b[19]);
  }
  return levels;
}

void DeskClickScene(TfrmMain &main, int index) {
  TButtonContainer *grid = main.wButtonContainerScenes.get();
  if (!grid)
    return;
  // A grid not yet laid out may be too small to hold the button. It is enlarged to at least 800 x
  // 60 and never made smaller.
  grid->resize(std::max(grid->width(), 800), std::max(grid->height(), 60));
  // The grid gives the centre in screen coordinates, while mouseClick wants a point within the
  // widget.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFromGlobal(grid->GetScreenCenterPosition(index, 0)));
}

bool DeskClickFixture(TfrmMain &main, const QString &name) {
  TDeviceSelector *selector = main.DeviceSelector.get();
  const TDevice *d = main.Devices ? main.Devices->GetDevice(name) : nullptr;
  if (!selector || !d)
    return false;
  const TDeviceSelectorModel &model = selector->Model();
  const int s = model.CellSize();
  // The middle of the fixture's cell: with cells of 40, an origin of 10 and gridx 2 it is 10 + 80
  // + 20 = 110.
  const QPoint at(model.InitX() + d->gridx * s + s / 2, model.InitY() + d->gridy * s + s / 2);
  // QTest would deliver a click outside the widget as well, so a cell the operator can't see is
  // refused here.
  if (!selector->rect().contains(at))
    return false;
  QTest::mouseClick(selector, Qt::LeftButton, {}, at);
  return true;
}

TParameterFader *DeskDimmerFader(TfrmMain &main, const QString &name) {
  // The fixture is picked first, so that the dimmer button then brings up the faders for that
  // selection.
  if (!DeskClickFixture(main, name))
    return nullptr;
  auto *dimmers = main.findChild<QAbstractButton *>(QStringLiteral("btccDimmer"));
  if (!dimmers)
    return nullptr;
  QTest::mouseClick(dimmers, Qt::LeftButton, {}, dimmers->rect().center());
  return main.parameterFaderByFunction[CHANNEL_DIMMER];
}

QByteArray DeskSection(const QByteArray &text, const QByteArray &name) {
  // The opening tag with or without attributes, not that of a longer name beginning the same.
  const QByteArray open = "<" + name;
  qsizetype from = text.indexOf(open);
  while (from >= 0) {
    const qsizetype after = from + open.size();
    // For "device" the tag "<devices>" is passed over, as an "s" follows the name. A section
    // written empty as "<device/>" does not match either.
    if (after < text.size() && (text[after] == '>' || text[after] == ' '))
      break;
    from = text.indexOf(open, after);
  }
  const qsizetype to = from < 0 ? -1 : text.indexOf("</" + name + ">", from);
  // The 3 stands for the "</" and ">" of the closing tag: in "<a>x</a>" it begins at 4, and 4 + 1
  // + 3 - 0 = 8 is the whole text. The first closing tag ends the section, so one nested in
  // another of the same name would cut it short.
  return from < 0 || to < 0 ? QByteArray() : text.mid(from, to + name.size() + 3 - from);
}

void DeskPostMessage(TDeskHarness &desk, int message, int64_t wParam, int64_t lParam) {
  PostMainMessage(message, wParam, lParam);
  desk.ProcessEvents();
}
