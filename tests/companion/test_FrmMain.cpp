/*
 * Drives the main window on scripted devices and a recording socket, and checks what it opens,
 * sends, shows and stores. A test fills a rig, calls Start, then lets the event loop run until a
 * condition holds, because the pause and the ticks need events. With a default device in the list,
 * starting opens it and then turns to the stored position; stopping a running device puts a pause
 * before the next one opens. A packet sent without failure is two datagrams, one per port, so the
 * datagram counts here are twice the packet counts.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMediaDevices>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "common/ChildProcesses.h"
#include "companion/AudioDeviceSource.h"
#include "companion/CompanionTestUtil.h"
#include "companion/FrmMain.h"
#include "remote/RemoteTestUtil.h"

using namespace tonwell;
using namespace tonwell::test;

namespace {

const TBandPacket ZERO_PACKET{};

// A window on scripted devices with a recording socket and a settings file in a folder of its own.
struct TWindowRig {
  // The settings are written here, ahead of Start, so that the window finds them; a null storedIni
  // leaves no file at all, as on a first start.
  explicit TWindowRig(std::vector<TDeviceInfo> list, const char *storedIni = nullptr) {
    EXPECT_TRUE(dir.isValid());
    settingsPath = dir.filePath(QStringLiteral("tonwell.conf"));
    if (storedIni) {
      QFile f(settingsPath);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(storedIni);
    }
    auto d = std::make_unique<TScriptedDevices>();
    d->devices = std::move(list);
    // The raw pointers are taken before ownership moves into the options, so a test can still
    // script the devices and read the socket once the window holds them.
    devices = d.get();
    auto s = std::make_unique<TRecordingSocket>();
    socket = s.get();
    options.devices = std::move(d);
    options.socket = std::move(s);
    options.settingsPath = settingsPath;
    options.destination = QHostAddress(QStringLiteral("127.0.0.1"));
  }
  // Moves the options away, so it can be called once per rig, and changes to options must come
  // before it.
  TMain &Start() {
    window = std::make_unique<TMain>(std::move(options));
    return *window;
  }
  // Makes a new settings object on each call, so the answer comes from the file and not from the
  // window's memory.
  int StoredIndex() const { return TTonwellSettings(settingsPath).ReadIndex(); }
  bool SettingsWritten() const { return QFile::exists(settingsPath); }
  // The packets sent, each as its two datagrams checked for port order and equal bytes.
  std::vector<TBandPacket> Packets() const {
    std::vector<TBandPacket> packets;
    EXPECT_EQ(socket->sent.size() % 2, 0u);
    // The bound i + 1 keeps an odd last datagram from being read as a pair; the check above has
    // already reported it.
    for (size_t i = 0; i + 1 < socket->sent.size(); i += 2) {
      EXPECT_EQ(socket->sent[i].port, BAND_PORT) << "datagram " << i;
      EXPECT_EQ(socket->sent[i + 1].port, BAND_ALTERNATE_PORT) << "datagram " << i + 1;
      EXPECT_EQ(socket->sent[i].packet, socket->sent[i + 1].packet) << "datagram " << i;
      packets.push_back(socket->sent[i].packet);
    }
    return packets;
  }
  void WaitUntilCapturing() {
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(ProcessUntil([&] { return window->Capturing() && !window->Releasing(); }));
  }

  // Declared first and so destroyed last: the window is gone before its settings folder is
  // removed.
  QTemporaryDir dir;
  QString settingsPath;
  TMainOptions options;
  TScriptedDevices *devices = nullptr;
  TRecordingSocket *socket = nullptr;
  std::unique_ptr<TMain> window;
};

TEST(TonwellWindow, HasTheSpecifiedLook) {
  TWindowRig rig({});
  TMain &w = rig.Start();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Tonwell"));
  EXPECT_EQ(w.minimumWidth(), 408);
  EXPECT_EQ(w.maximumWidth(), 408);
  EXPECT_EQ(w.minimumHeight(), 150);
  EXPECT_EQ(w.maximumHeight(), 400);
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(64, 64, 64));
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w.ComboBox1->isEditable());
  EXPECT_EQ(w.ComboBox1->maxVisibleItems(), 25);
  EXPECT_EQ(w.Timer1->interval(), 25);
  EXPECT_FALSE(w.Timer1->isActive());
  for (QProgressBar *bar : w.ProgressBars) {
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 255);
  }
  // The meters stretch with the height, left to right band 0 to 15.
  w.resize(408, 150);
  // Heights mean something only after the layout has run, hence show and a round of events before
  // measuring.
  w.show();
  QCoreApplication::processEvents();
  const int low = w.ProgressBars[0]->height();
  w.resize(408, 400);
  QCoreApplication::processEvents();
  EXPECT_GT(w.ProgressBars[0]->height(), low + 200);
  for (size_t i = 1; i < w.ProgressBars.size(); ++i)
    EXPECT_GT(w.ProgressBars[i]->x(), w.ProgressBars[i - 1]->x());
}

TEST(TonwellWindow, FirstStartOpensTheDefaultThenPositionZeroAndStoresIt) {
  TWindowRig rig({{"Microphone", true, false}, {"Disabled", false, false}, {"Line in", true, true}});
  TMain &w = rig.Start();
  // Listed with their device numbers; the disabled one is skipped.
  ASSERT_EQ(w.ComboBox1->count(), 2);
  EXPECT_EQ(w.ComboBox1->itemText(0), QStringLiteral("0 - Microphone"));
  // The text carries the device number, 2, while the stored index counts positions in the list,
  // where this entry is 1. A skipped device makes the two differ.
  EXPECT_EQ(w.ComboBox1->itemText(1), QStringLiteral("2 - Line in"));
  // The default opened at once; stopping it gives the pause before position 0 opens.
  EXPECT_EQ(rig.devices->opened, std::vector<int>{2});
  // Start returns during the pause: device 2 is already stopped, and device 0 has yet to open.
  EXPECT_TRUE(w.Releasing());
  EXPECT_FALSE(w.Capturing());
  EXPECT_FALSE(rig.SettingsWritten()) << "written only once the second device is open";
  rig.WaitUntilCapturing();
  EXPECT_EQ(rig.devices->opened, (std::vector<int>{2, 0}));
  EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(rig.StoredIndex(), 0);
  EXPECT_TRUE(rig.SettingsWritten());
  // A zero packet for each of the two choices, nothing else yet.
  EXPECT_EQ(rig.Packets(), (std::vector<TBandPacket>{ZERO_PACKET, ZERO_PACKET}));
  EXPECT_FALSE(w.StatusLine->isVisible());
}

TEST(TonwellWindow, StoredPositionIsOpened) {
  TWindowRig rig({{"A", true, true}, {"B", true, false}, {"C", true, false}}, "[audio]\nindex=2\n");
  TMain &w = rig.Start();
  rig.WaitUntilCapturing();
  EXPECT_EQ(rig.devices->opened, (std::vector<int>{0, 2}));
  EXPECT_EQ(w.ComboBox1->currentIndex(), 2);
  EXPECT_EQ(rig.StoredIndex(), 2);
}

TEST(TonwellWindow, StoredPositionNamingNoEntryChoosesNothing) {
  struct TCase {
    const char *ini;
    const char *why;
  };
  // The list has positions 0 and 1, so 2 is the smallest index that is too high.
  for (const TCase &c : {TCase{"[audio]\nindex=2\n", "one past the list"}, TCase{"[audio]\nindex=-5\n", "negative"},
                         TCase{"[audio]\nindex=-1\n", "nothing chosen last time"}}) {
    TWindowRig rig({{"A", true, false}, {"B", true, true}}, c.ini);
    TMain &w = rig.Start();
    // The default opened, then stopped, and nothing opens after the pause.
    ASSERT_TRUE(ProcessUntil([&] { return !w.Releasing(); })) << c.why;
    EXPECT_EQ(rig.devices->opened, std::vector<int>{1}) << c.why;
    EXPECT_EQ(w.ComboBox1->currentIndex(), -1) << c.why;
    EXPECT_FALSE(w.Capturing()) << c.why;
    EXPECT_EQ(rig.StoredIndex(), -1) << c.why;
    EXPECT_EQ(rig.Packets(), (std::vector<TBandPacket>{ZERO_PACKET, ZERO_PACKET})) << c.why;
    // 100 ms would hold about four ticks of the 25 ms timer, so a running one would add datagrams.
    ProcessFor(100);
    EXPECT_EQ(rig.socket->sent.size(), 4u) << c.why << ": no level packets while idle";
  }
}

TEST(TonwellWindow, NoDeviceListsNothingAndStoresMinusOne) {
  TWindowRig rig({});
  TMain &w = rig.Start();
  EXPECT_EQ(w.ComboBox1->count(), 0);
  EXPECT_FALSE(w.Releasing());
  EXPECT_FALSE(w.Capturing());
  EXPECT_EQ(rig.StoredIndex(), -1);
  EXPECT_TRUE(rig.SettingsWritten());
  EXPECT_EQ(rig.Packets(), (std::vector<TBandPacket>{ZERO_PACKET, ZERO_PACKET}));
  // isHidden looks at the label's own state, which is set even though the window itself is not
  // shown.
  EXPECT_FALSE(w.StatusLine->isHidden());
  EXPECT_FALSE(w.StatusLine->text().isEmpty());
}

TEST(TonwellWindow, MoreThan250DevicesListOnly250) {
  std::vector<TDeviceInfo> many(300, TDeviceInfo{QStringLiteral("In"), true, false});
  many[260].isDefault = true;  // never listed, so no default
  TWindowRig rig(many);
  TMain &w = rig.Start();
  EXPECT_EQ(w.ComboBox1->count(), 250);
  EXPECT_EQ(w.ComboBox1->itemText(249), QStringLiteral("249 - In"));
  rig.WaitUntilCapturing();
  // One opening only: with no default among the entries 0 to 249 nothing runs first, so position 0
  // needs no second device to be stopped.
  EXPECT_EQ(rig.devices->opened, std::vector<int>{0});
}

TEST(TonwellWindow, TicksSendTheLevelsAndMoveTheMeters) {
  TWindowRig rig({{"Tone", true, true}});
  *rig.devices->samples = SineOnBin(50, 0.05);  // band 9
  TMain &w = rig.Start();
  rig.WaitUntilCapturing();
  // Five packets: the two zero packets of the start and three from ticks, so the last one carries
  // levels.
  ASSERT_TRUE(ProcessUntil([&] { return rig.socket->sent.size() >= 2 * 5; }));
  const std::vector<TBandPacket> packets = rig.Packets();
  const TBandPacket &last = packets.back();
  EXPECT_GT(last[9], 100);
  for (int x = 0; x < BAND_COUNT; ++x) {
    EXPECT_EQ(w.ProgressBars[x]->value(), last[x]) << "band " << x;
    EXPECT_EQ(w.BandValues()[x], last[x]) << "band " << x;
    // Bands 7 to 11 may hold spill from the tone, so only those further off must be exactly 0.
    if (x < 7 || x > 11) {
      EXPECT_EQ(last[x], 0) << "band " << x;
    }
  }
  for (const TSent &s : rig.socket->sent)
    EXPECT_EQ(s.address, QHostAddress(QStringLiteral("127.0.0.1")));

  // A failed read counts as silence, not as the last spectrum.
  *rig.devices->readable = false;
  const size_t before = rig.socket->sent.size();
  // The open source shares the flag by pointer, so the next tick already fails to read, and a
  // packet still goes out.
  ASSERT_TRUE(ProcessUntil([&] { return rig.socket->sent.size() >= before + 2; }));
  EXPECT_EQ(rig.Packets().back(), ZERO_PACKET);
  EXPECT_EQ(w.ProgressBars[9]->value(), 0);
}

TEST(TonwellWindow, ChoosingADeviceSendsOneZeroPacketThenPausesThenOpens) {
  TWindowRig rig({{"A", true, true}, {"B", true, false}});
  *rig.devices->samples = SineOnBin(50, 0.05);
  TMain &w = rig.Start();
  rig.WaitUntilCapturing();
  ASSERT_TRUE(ProcessUntil([&] { return rig.socket->sent.size() >= 2 * 4; }));
  ASSERT_GT(rig.Packets().back()[9], 0);
  const int meterBefore = w.ProgressBars[9]->value();

  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it. The window reacts within the emit, and the effects can be checked right after it.
  w.ComboBox1->setCurrentIndex(1);
  emit w.ComboBox1->activated(1);
  const size_t sent = rig.socket->sent.size();
  EXPECT_EQ(rig.Packets().back(), ZERO_PACKET);
  EXPECT_TRUE(w.Releasing());
  EXPECT_FALSE(w.Capturing());
  EXPECT_EQ(w.ProgressBars[9]->value(), meterBefore) << "the meters keep their positions";
  // Nothing goes out during the pause; the window keeps processing events meanwhile.
  ASSERT_TRUE(ProcessUntil([&] { return !w.Releasing(); }));
  EXPECT_EQ(rig.socket->sent.size(), sent);
  EXPECT_EQ(rig.devices->opened.back(), 1);
  EXPECT_TRUE(w.Capturing());
  EXPECT_EQ(rig.StoredIndex(), 1);

  // A second choice during the pause: one zero packet each, and only the latest choice opens.
  emit w.ComboBox1->activated(1);
  // This choice replaces the one that is waiting: B is not opened again, so two choices lead to a
  // single opening.
  w.ComboBox1->setCurrentIndex(0);
  emit w.ComboBox1->activated(0);
  const std::vector<TBandPacket> packets = rig.Packets();
  EXPECT_EQ(packets[packets.size() - 1], ZERO_PACKET);
  EXPECT_EQ(packets[packets.size() - 2], ZERO_PACKET);
  const size_t opens = rig.devices->opened.size();
  ASSERT_TRUE(ProcessUntil([&] { return !w.Releasing(); }));
  EXPECT_EQ(rig.devices->opened.size(), opens + 1);
  EXPECT_EQ(rig.devices->opened.back(), 0);
  EXPECT_EQ(rig.StoredIndex(), 0);
}

TEST(TonwellWindow, DeviceThatFailsToOpenSaysSo) {
  TWindowRig rig({{"A", true, true}, {"Busy", true, false}}, "[audio]\nindex=1\n");
  rig.devices->failing = {1};
  TMain &w = rig.Start();
  ASSERT_TRUE(ProcessUntil([&] { return !w.Releasing(); }));
  EXPECT_EQ(rig.devices->opened, (std::vector<int>{0, 1}));
  EXPECT_FALSE(w.Capturing());
  EXPECT_FALSE(w.StatusLine->isHidden());
  EXPECT_TRUE(w.StatusLine->text().contains(QStringLiteral("busy"))) << w.StatusLine->text().toStdString();
  EXPECT_EQ(rig.StoredIndex(), 1) << "the choice is stored all the same";

  // Choosing a working device clears the line.
  w.ComboBox1->setCurrentIndex(0);
  emit w.ComboBox1->activated(0);
  EXPECT_TRUE(w.Capturing()) << "no pause: nothing was running";
  EXPECT_TRUE(w.StatusLine->isHidden());
}

TEST(TonwellWindow, SendFailureSkipsTheSecondPortAndTheNextPacketTriesAgain) {
  TWindowRig rig({});
  // With 0 no send gets through, as attempts is already 1 at the first call. Two attempts for two
  // packets then show that the second port is not tried after a failure.
  rig.socket->failFrom = 0;
  TMain &w = rig.Start();
  // Two zero packets at start (the default, then the stored position), each ended by its failed
  // first send.
  EXPECT_EQ(rig.socket->attempts, 2);
  EXPECT_TRUE(rig.socket->sent.empty());
  rig.socket->failFrom = -1;
  w.SendBands();
  // Two more attempts, one for each port, make 4: the earlier failures do not stop a later packet.
  EXPECT_EQ(rig.socket->attempts, 4);
  EXPECT_EQ(rig.socket->sent.size(), 2u);
}

// Offscreen on a machine without sound hardware: the real device list is empty.
TEST(TonwellWindow, WithoutASoundDeviceOnlyTheZeroPacketGoesOut) {
  if (!QMediaDevices::audioInputs().isEmpty())
    GTEST_SKIP() << "this machine has an audio input";
  TWindowRig rig({});
  // Frees the scripted list, so rig.devices must not be used from here on.
  rig.options.devices = std::make_unique<TAudioDevices>();
  TMain &w = rig.Start();
  EXPECT_EQ(w.ComboBox1->count(), 0);
  EXPECT_EQ(rig.StoredIndex(), -1);
  ProcessFor(100);
  EXPECT_EQ(rig.Packets(), (std::vector<TBandPacket>{ZERO_PACKET, ZERO_PACKET}));
}

TEST(TonwellWindow, FileInputMovesTheMeters) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  QTemporaryDir dir;
  const QString path = SoxWav(dir, QStringLiteral("tone.wav"), 48000, false, {"synth", "2", "sine", "10000"});
  ASSERT_FALSE(path.isEmpty());
  TWindowRig rig({});
  rig.options.devices = std::make_unique<TWavFileDevices>(QStringLiteral("tone.wav"), LoadWav(path));
  rig.options.settingsPath.clear();  // as the program runs it with a file: the stored choice is left alone
  TMain &w = rig.Start();
  EXPECT_EQ(w.ComboBox1->itemText(0), QStringLiteral("0 - tone.wav"));
  // At 48000 the tone falls into band 14, and at full scale it reaches 255, as the analyser's sox
  // test also expects.
  ASSERT_TRUE(ProcessUntil([&] { return w.ProgressBars[14]->value() == 255; }));
  // Looks at the rig's own settingsPath, which still names the file; only the copy in the options
  // was cleared.
  EXPECT_FALSE(rig.SettingsWritten());
}

}  // namespace
