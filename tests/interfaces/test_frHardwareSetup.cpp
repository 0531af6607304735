// The interface set-up windows, opened offscreen and driven as an operator would: the add
// dialog, the list and its alert, the text editor, and the auto-detect against a node that
// answers on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sched.h>

#include "NamespaceTestUtil.h"
#include "NetTestUtil.h"
#include "common/ChildProcesses.h"
#include "engine/ShowDefinition.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frAddInterfaceDialog.h"
#include "interfaces/frHardwareSetup.h"
#include "interfaces/frHardwareSetupEditAsText.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/sComboBox.h"
#include "ui/sRadioButton.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sPanel.h"
#include "ui/sSpinEdit.h"

namespace {

// Every test in this fixture starts and ends with no universe marked as in use, because
// DMXUniversesInUse is global and the alert text is worked out from it. The factory is a member so
// that it outlives the TInterfacesInfo lists the test bodies build on it.
class HardwareSetupWindows : public ::testing::Test {
protected:
  void SetUp() override {
    // The language is chosen before pConfigLanguage runs, because the expected captions and
    // messages below are the English ones.
    wpLanguage = "en";
    pConfigLanguage();
    for (auto &u : DMXUniversesInUse) u = false;
  }
  void TearDown() override {
    for (auto &u : DMXUniversesInUse) u = false;
  }
  // Only sets flags and clears none, so calls add up within a test. The numbers index the array
  // unchecked and must lie inside it.
  void UseUniverses(std::initializer_list<int> universes) {
    for (int u : universes) DMXUniversesInUse[u] = true;
  }
  TFakeUDPFactory pool;
};

// Runs `action` on the next modal dialog that opens.
template <class Dialog, class F> void OnNextModal(F action) {
  // A zero timer fires once an event loop runs, and here that is the loop of the modal dialog. So
  // this must be called before the code that opens the dialog: that call blocks until `action`
  // closes it. The action is copied into the timer's lambda and may outlive this function.
  QTimer::singleShot(0, [action] {
    // The cast gives null when no modal dialog is open or when it is of another class, so an
    // unexpected dialog fails the test instead of being driven.
    auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

TEST_F(HardwareSetupWindows, AddDialogAcceptsOnlyValidAddresses) {
  TfrmAddInterfaceDialog dialog;
  dialog.PrepareServer();
  EXPECT_TRUE(dialog.btOk->isEnabled());
  // The refused rows each break one rule: three parts instead of four, a part above 255, an empty
  // bind address, letters, and a trailing blank, which is not trimmed away.
  struct Case {
    const char *bind, *destination;
    bool ok;
  } cases[] = {{"0.0.0.0", "255.255.255.255", true}, {"10.0.0.1", "10.0.0.255", true},
               {"10.0.0", "10.0.0.255", false},    {"10.0.0.1", "10.0.0.256", false},
               {"", "10.0.0.255", false},          {"10.0.0.1", "a.b.c.d", false},
               {"10.0.0.1 ", "10.0.0.2", false}};
  for (const auto &c : cases) {
    dialog.edBindIP->setText(c.bind);
    dialog.edDestinationIP->setText(c.destination);
    EXPECT_EQ(dialog.btOk->isEnabled(), c.ok) << c.bind << " " << c.destination;
  }
  // A node has no destination: only the bind address counts.
  dialog.PrepareNode();
  // The destination is spoiled first and the bind address set after it, so an enabled button shows
  // that the bad destination was left out of the check.
  dialog.edDestinationIP->setText("nonsense");
  dialog.edBindIP->setText("192.168.1.20");
  EXPECT_TRUE(dialog.btOk->isEnabled());
  dialog.edBindIP->setText("192.168.1.");
  EXPECT_FALSE(dialog.btOk->isEnabled());
  // The quantity limits the start universe.
  dialog.PrepareServer();
  // A start of 502 with 10 interfaces ends at universe 511. The old start of 100 would still fit
  // under that limit, yet changing the quantity puts the start back to 0.
  dialog.edStartUniverse->setValue(100);
  dialog.edQtd->setValue(10);
  EXPECT_EQ(dialog.edStartUniverse->maximum(), 502);
  EXPECT_EQ(dialog.edStartUniverse->value(), 0);
}

TEST_F(HardwareSetupWindows, AddingControllersWithoutMaxSpeedGivesHalfSpeedRows) {
  TInterfacesInfo list(pool);
  TfrmHardwareSetup window;
  window.Fill(list);
  OnNextModal<TfrmAddInterfaceDialog>([](TfrmAddInterfaceDialog &d) {
    // The quantity goes first, because changing it resets the start universe to 0. Set the other
    // way round, the 4 would be lost and the rows would start at 0.
    d.edQtd->setValue(3);
    d.edStartUniverse->setValue(4);
    d.ckFullSpeed->setChecked(false);
    d.edNote->setText("truss left!");
    QTest::mouseClick(d.btOk, Qt::LeftButton);
  });
  window.mnuArtNetServerClick();
  // An assertion that stops the test, since the loop below indexes both the list and the rows up
  // to 2.
  ASSERT_EQ(list.Count(), 3);
  ASSERT_EQ(window.lstInterfaces->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i].InterfaceType(), INTERFACE_TYPE_ART_NET_SERVER);
    EXPECT_EQ(list[i].Universe(), 4 + i);
    EXPECT_EQ(list[i].UniverseArtNet(), 4 + i);
    EXPECT_TRUE(list[i].HalfSpeed());
    // The note was typed with an exclamation mark, which is stored as an underscore.
    EXPECT_EQ(list[i].Notes(), "truss left_");
    const QTreeWidgetItem *row = window.lstInterfaces->topLevelItem(i);
    EXPECT_EQ(row->text(0), INTERFACE_TYPE_ART_NET_SERVER);
    EXPECT_EQ(row->text(1), QString::number(4 + i));
    EXPECT_EQ(row->text(2), "0.0.0.0");
    EXPECT_EQ(row->text(3), "255.255.255.255");
    EXPECT_EQ(row->text(4), QString::number(4 + i));
    EXPECT_EQ(row->text(5), "1/2");
  }

  // Cancel adds nothing; a node from universe 20 listens to Art-Net universe 20 on slot 15.
  OnNextModal<TfrmAddInterfaceDialog>([](TfrmAddInterfaceDialog &d) { QTest::mouseClick(d.btCancel, Qt::LeftButton); });
  window.KiNETv2ServerSender1Click();
  EXPECT_EQ(list.Count(), 3);
  OnNextModal<TfrmAddInterfaceDialog>([](TfrmAddInterfaceDialog &d) {
    // isHidden reads the widget's own flag, so the answer does not depend on whether its parents
    // are on screen.
    EXPECT_TRUE(d.edDestinationIP->isHidden());
    d.edStartUniverse->setValue(20);
    QTest::mouseClick(d.btOk, Qt::LeftButton);
  });
  window.mnuArtNetNodeClick();
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[3].InterfaceType(), INTERFACE_TYPE_ART_NET_NODE);
  EXPECT_EQ(list[3].UniverseArtNet(), 20);
  EXPECT_EQ(list[3].Universe(), 15);
  // The speed column stays empty for a node, as half or full speed is shown for outputs only.
  EXPECT_EQ(window.lstInterfaces->topLevelItem(3)->text(5), "");

  // Speed toggles the selected rows; Remove deletes them.
  window.lstInterfaces->clearSelection();
  // Rows 0 and 2 are picked with row 1 left out between them, so the checks show that the toggle
  // follows the selection and not a range.
  window.lstInterfaces->topLevelItem(0)->setSelected(true);
  window.lstInterfaces->topLevelItem(2)->setSelected(true);
  window.btSpeedClick();
  EXPECT_FALSE(list[0].HalfSpeed());
  EXPECT_TRUE(list[1].HalfSpeed());
  EXPECT_FALSE(list[2].HalfSpeed());
  EXPECT_EQ(window.lstInterfaces->topLevelItem(0)->text(5), "FULL");
  // Cleared again so that no row from the speed step is still selected when Remove runs.
  window.lstInterfaces->clearSelection();
  window.lstInterfaces->topLevelItem(1)->setSelected(true);
  window.lstInterfaces->topLevelItem(3)->setSelected(true);
  window.btRemoveClick();
  ASSERT_EQ(list.Count(), 2);
  // The list held universes 4, 5, 6 and 15. Taking out entries 1 and 3 leaves 4 and 6. Deleting
  // entry 1 moves the node from index 3 to 2, so a removal that ignored the shift would fail here.
  EXPECT_EQ(list[0].Universe(), 4);
  EXPECT_EQ(list[1].Universe(), 6);
}

TEST_F(HardwareSetupWindows, AlertNamesTheUniversesNoControllerServes) {
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverse("0.0.0.0", "255.255.255.255", 0, true, "");
  // Universe 0 is served by the controller just added, so only 2 is left for the alert.
  UseUniverses({0, 2});
  TfrmHardwareSetup window;
  window.Fill(list);
  EXPECT_EQ(window.lbAlert->text(), "No Art-Net controller for the DMX universes 2");
  // The window is not shown in this test, so isVisible would be false for every child. isHidden
  // tells whether the alert itself was switched off.
  EXPECT_FALSE(window.shAlert->isHidden());

  // Changing the selected entry's universe to 2 leaves universe 0 unserved.
  window.lstInterfaces->clearSelection();
  window.lstInterfaces->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(window.edUniverse->isEnabled());
  // Setting the spin box writes to the selected entry, its row and the alert at once, without OK
  // being pressed.
  window.edUniverse->setValue(2);
  EXPECT_EQ(list[0].Universe(), 2);
  EXPECT_EQ(window.lstInterfaces->topLevelItem(0)->text(1), "2");
  EXPECT_EQ(window.lbAlert->text(), "No Art-Net controller for the DMX universes 0");

  // The list is changed behind the window's back, so RefreshList has to be called before the rows
  // and the alert can follow.
  list.AddArtNetServerWithUniverse("0.0.0.0", "255.255.255.255", 0, true, "");
  window.RefreshList();
  EXPECT_EQ(window.lbAlert->text(), "");
  EXPECT_TRUE(window.shAlert->isHidden());

  list.RemoveAll();
  for (int u = 0; u < 20; ++u) DMXUniversesInUse[u] = true;
  // Twenty unserved universes are shortened to the first six, 0 to 5, and the last five, 15 to 19,
  // with dots between. AlertText is static, so it can be checked without refreshing a window.
  EXPECT_EQ(TfrmHardwareSetup::AlertText(list),
            "No Art-Net controller for the DMX universes 0, 1, 2, 3, 4, 5...15, 16, 17, 18, 19");
  // Also clears 11 to 19, left set by the loop above. Eleven universes are exactly the six and
  // five of the short form, so all of them are written out with no dots.
  for (int u = 0; u < 20; ++u) DMXUniversesInUse[u] = u < 11;
  EXPECT_EQ(TfrmHardwareSetup::AlertText(list),
            "No Art-Net controller for the DMX universes 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
}

TEST_F(HardwareSetupWindows, OkStoresModeAdapterAndShowFileSetting) {
  TInterfacesInfo list(pool);
  // Starts in advanced mode, so that ticking the box below is a real change and the two panels
  // have to swap.
  list.SetSimpleMode(false);
  list.SetSimpleIP("192.0.2.77");  // not an adapter of this machine: the first entry is taken
  TfrmHardwareSetup window;
  window.Fill(list);
  EXPECT_TRUE(window.pnlSimple->isHidden());
  EXPECT_EQ(window.cbIPs->currentText(), "0.0.0.0");
  window.ckSimple->setChecked(true);
  EXPECT_FALSE(window.pnlSimple->isHidden());
  EXPECT_TRUE(window.pnlAdvanced->isHidden());
  window.ckSaveConfigShow->setChecked(true);
  // Cleared just before OK, so the true found afterwards can only come from btOkClick.
  wpSaveInterfacesConfigInShowFile = false;
  window.btOkClick();
  EXPECT_TRUE(list.SimpleMode());
  EXPECT_EQ(list.SimpleIP(), "0.0.0.0");
  EXPECT_TRUE(wpSaveInterfacesConfigInShowFile);
  // The setting is global, so it is put back for the tests that run later in the same process.
  wpSaveInterfacesConfigInShowFile = false;
}

TEST_F(HardwareSetupWindows, TextEditorMarksWrongLinesAndReplaces) {
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverse("0.0.0.0", "255.255.255.255", 0, true, "");
  TfrmHardwareSetupEditAsText editor;
  editor.InterfacesToText(list);
  // A line holds the type letter, bind address, destination, DMX universe, Art-Net universe and
  // note. The numbers are padded to three digits, and the blank at the end is the separator before
  // an empty note.
  EXPECT_EQ(editor.memo->toPlainText().split('\n').first(), "C 0.0.0.0 255.255.255.255 000 000 ");
  EXPECT_TRUE(editor.btOk->isEnabled());

  editor.memo->setPlainText("C 0.0.0.0 255.255.255.255 000 000 \n\nX 1.2.3.4 5 6\nN 10.0.0.1 16 1\nN 10.0.0.1 15 127");
  EXPECT_FALSE(editor.btOk->isEnabled());
  EXPECT_EQ(editor.memo->MarkedLines(), (QList<int>{2, 3}));
  const auto marks = editor.memo->extraSelections();
  ASSERT_EQ(marks.size(), 2);
  EXPECT_EQ(marks[0].cursor.blockNumber(), 2);
  EXPECT_EQ(marks[0].format.background().color(), QColor(Qt::red));
  EXPECT_EQ(marks[0].format.foreground().color(), QColor(Qt::white));

  // Replacing fixes both lines and enables OK.
  editor.edSearch->setText("X 1.2.3.4");
  editor.edReplace->setText("c 1.2.3.4 1.2.3.255");
  editor.btReplaceClick();
  EXPECT_FALSE(editor.btOk->isEnabled());
  editor.edSearch->setText(" 16 ");
  editor.edReplace->setText(" 15 ");
  editor.btReplaceClick();
  EXPECT_TRUE(editor.btOk->isEnabled());
  EXPECT_TRUE(editor.memo->MarkedLines().isEmpty());
  EXPECT_EQ(editor.edSearch->maxLength(), 25);

  // OK replaces the list (outputs at full speed); Cancel leaves it as it was.
  OnNextModal<TfrmHardwareSetupEditAsText>([](TfrmHardwareSetupEditAsText &e) {
    // The numbers come without padding and the fields with several blanks between them. Runs of
    // blanks count as one, also inside the note, which ends up as "stage left".
    e.memo->setPlainText("c 10.0.0.1   10.0.0.255 3 12 stage   left\n");
    QTest::mouseClick(e.btOk, Qt::LeftButton);
  });
  EXPECT_TRUE(editor.Edit(list));
  // The list already held one entry, for universe 0. A count of 1 with universe 3 therefore means
  // it was replaced and not added to.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Universe(), 3);
  EXPECT_EQ(list[0].UniverseArtNet(), 12);
  EXPECT_EQ(list[0].Notes(), "stage left");
  EXPECT_FALSE(list[0].HalfSpeed());
  OnNextModal<TfrmHardwareSetupEditAsText>([](TfrmHardwareSetupEditAsText &e) {
    e.memo->setPlainText("");
    QTest::mouseClick(e.btCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(editor.Edit(list));
  EXPECT_EQ(list.Count(), 1);
}

// A node on loopback that answers every ArtPoll with the given reply.
std::vector<uint8_t> PollReply(const QString &ip, const char *name, uint8_t ports, std::array<uint8_t, 4> types,
                               std::array<uint8_t, 4> swin, std::array<uint8_t, 4> swout) {
  // All bytes start at zero, so whatever is not written below reads as zero, including the bytes
  // that end the texts.
  std::vector<uint8_t> r(ART_POLL_REPLY_SIZE, 0);
  const char *id = "Art-Net";
  // Seven characters are copied and byte 7 stays zero, which ends the identifier. The operation
  // code 0x2100 follows with its low byte first, as Art-Net sends it.
  std::copy(id, id + 7, r.begin());
  r[8] = 0x00;
  r[9] = 0x21;
  uint32_t address = 0;
  ParseIPv4(ip, address);
  // The top byte of the address goes first: shifts of 24, 16, 8 and 0 fill bytes 10 to 13.
  for (int i = 0; i < 4; ++i) r[10 + i] = static_cast<uint8_t>(address >> (24 - 8 * i));
  // At most 17 characters are copied, into bytes 26 to 42, so that byte 43 remains zero and ends
  // the short name.
  for (size_t i = 0; name[i] && i < 17; ++i) r[26 + i] = static_cast<uint8_t>(name[i]);
  // The low byte of the port count; the high byte before it stays zero. The three arrays that
  // follow have room for four ports only, even when the count is larger.
  r[173] = ports;
  for (int i = 0; i < 4; ++i) {
    r[174 + i] = types[i];
    r[186 + i] = swin[i];
    r[190 + i] = swout[i];
  }
  return r;
}

TEST_F(HardwareSetupWindows, AutoDetectAddsWhatTheNodeOffersOnce) {
  const QString adapter = TestLoopback(1), node = TestLoopback(2);
  TUDPServer responder;
  responder.BindIP = node;
  responder.DefaultPort = ArtUDPPort;
  // In Art-Net, type 0x80 is a port that can output data from the network and 0x40 one that can
  // put data onto it. The first therefore needs a controller here, on output universe 0, and the
  // second a node, on input universe 1. The blanks around the name are there to be trimmed.
  std::vector<uint8_t> reply = PollReply(node, " Dimmer rack ", 2, {0x80, 0x40, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0});
  std::atomic<int> polls{0};
  // `reply` is captured by reference, so assigning to it later in the test changes what the node
  // answers.
  responder.SetReadHandler([&](std::span<const uint8_t> d, const TUDPPeer &from) {
    const auto poll = BuildArtPoll();
    // This form of std::equal compares the lengths too, so only a datagram that is exactly an
    // ArtPoll is counted and answered.
    if (!std::equal(d.begin(), d.end(), poll.begin(), poll.end()))
      return;
    ++polls;
    // The answer goes straight back to the address and port that polled, so the socket bound to
    // the adapter receives it without a listener on all addresses.
    responder.SendTo(from.Address, from.Port, reply.data(), reply.size());
    // Something that is no reply is ignored.
    const uint8_t junk[5] = {1, 2, 3, 4, 5};
    responder.SendTo(from.Address, from.Port, junk, sizeof junk);
  });
  ASSERT_TRUE(responder.Open());

  TInterfacesInfo list(pool);
  TfrmHardwareSetup window;
  window.Fill(list);
  window.PollBroadcastAddress = node;
  window.SearchListenIP.clear();  // the Art-Net port on all addresses is not ours to take here
  // Twenty steps are about a tenth of a second, as 200 steps make a second per adapter. That is
  // enough for an answer on loopback.
  window.PollSteps = 20;
  // One adapter means one poll for each search, which is what the poll counts below rely on.
  window.ListAdapters = [&] { return QStringList{adapter}; };
  window.btAutoClick();
  // btAutoClick returns only when the search is over, so the results can be checked straight away.
  EXPECT_EQ(polls.load(), 1);
  EXPECT_TRUE(window.wFind);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].InterfaceType(), INTERFACE_TYPE_ART_NET_SERVER);
  // A found controller is bound to the adapter that was polled and sends to the node's address.
  EXPECT_EQ(list[0].Port(), adapter);
  EXPECT_EQ(list[0].Destination(), node);
  EXPECT_EQ(list[0].UniverseArtNet(), 0);
  EXPECT_EQ(list[0].Universe(), 0);
  EXPECT_FALSE(list[0].HalfSpeed());
  EXPECT_EQ(list[0].Notes(), "Dimmer rack");
  EXPECT_EQ(list[1].InterfaceType(), INTERFACE_TYPE_ART_NET_NODE);
  EXPECT_EQ(list[1].UniverseArtNet(), 1);
  EXPECT_EQ(list[1].Universe(), 1);
  EXPECT_EQ(window.lstInterfaces->topLevelItemCount(), 2);
  // After the search the list has to be on view and the button usable again.
  EXPECT_FALSE(window.lstInterfaces->isHidden());
  EXPECT_TRUE(window.btAuto->isEnabled());

  // The same answer again adds nothing.
  window.btAutoClick();
  // The second poll did reach the node, so the unchanged count comes from recognising known
  // entries and not from a missing answer.
  EXPECT_EQ(polls.load(), 2);
  EXPECT_EQ(list.Count(), 2);

  // Eight ports from Art-Net universe 16: controllers for 16..23.
  reply = PollReply(node, "Octo", 8, {0, 0, 0, 0}, {0, 0, 0, 0}, {16, 0, 0, 0});
  window.btAutoClick();
  ASSERT_EQ(list.Count(), 10);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(list[2 + i].UniverseArtNet(), 16 + i);
    EXPECT_EQ(list[2 + i].Universe(), 16 + i);
  }
  // The handler uses `reply` and `polls`, which are declared after the responder and so destroyed
  // before it. Closing first keeps it from running on them.
  responder.Close();
}

TEST_F(HardwareSetupWindows, ListColumnsShowTheirWholeText) {
  TInterfacesInfo list(pool);
  list.AddKiNETServerWithUniverse("192.168.100.200", "192.168.100.255", 511, false,
                                  "Truss upstage left, pixel bars 1 to 12");
  list.AddArtNetNode("0.0.0.0", 3, "");
  TfrmHardwareSetup window;
  window.Fill(list);
  // Shown so that the header is laid out and its section sizes are the ones an operator would see.
  window.show();
  QTreeWidget &view = *window.lstInterfaces;
  // Each column must be at least as wide as its caption and as the text of each row. The long note
  // and the long addresses of the first entry make the widths count.
  for (int c = 0; c < view.columnCount(); ++c) {
    const int width = view.header()->sectionSize(c);
    EXPECT_GE(width, view.header()->fontMetrics().horizontalAdvance(view.headerItem()->text(c))) << "caption " << c;
    for (int r = 0; r < view.topLevelItemCount(); ++r)
      EXPECT_GE(width, view.fontMetrics().horizontalAdvance(view.topLevelItem(r)->text(c))) << "row " << r << " column " << c;
  }
}

// Runs `make` on a thread that has joined the network namespace of process `pid`: the sockets
// it opens live there. False when the namespace cannot be joined.
template <class F> bool InNamespaceOf(const QString &pid, F make) {
  bool joined = false;
  // setns moves only the calling thread, so the work is done on a thread of its own and the test's
  // thread keeps its namespace. A socket stays in the namespace it was created in, even after this
  // thread has ended.
  std::thread t([&] {
    const int fd = ::open(QStringLiteral("/proc/%1/ns/net").arg(pid).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return;
    joined = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    if (joined)
      make();
  });
  // The thread uses `joined`, `pid` and `make` by reference, so it has to finish before this
  // function returns. That also makes reading `joined` without a lock correct.
  t.join();
  return joined;
}

// Given both to the run that starts the inner test and to the check that lets it continue, so the
// two must use the same name.
const char *const kAutoDetectInside = "VELTRANO_AUTODETECT_NAMESPACE";

// A node on another network, as on a real rig: it answers ArtPoll by broadcast only, which a
// socket bound to one adapter never hears. Auto detect and simple mode's search both find it.
TEST(AutoDetectByBroadcast, FindsANodeInAnotherNamespace) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The test is named by text here, so renaming the inner test means changing this string as well.
  RunInOwnNetworkNamespace("AutoDetectByBroadcast.Inside", kAutoDetectInside);
}

TEST(AutoDetectByBroadcast, Inside) {
  SKIP_UNLESS_INSIDE_NAMESPACE(kAutoDetectInside);
  for (const char *tool : {"ip", "nsenter"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  TNamespaceHolder nodeNet;
  // The namespace must exist before the two addresses can be linked. A machine that does not
  // permit either step skips the test instead of failing it.
  QString failure = nodeNet.Start();
  if (failure.isEmpty())
    failure = nodeNet.Link(QStringLiteral("10.78.0.1/24"), QStringLiteral("10.78.0.2/24"));
  if (!failure.isEmpty())
    GTEST_SKIP() << failure.toStdString();

  // The node listens on the Art-Net port and broadcasts its reply to the Art-Net port.
  TUDPServer node;
  node.DefaultPort = ArtUDPPort;
  std::atomic<int> polls{0};
  const std::vector<uint8_t> reply =
      PollReply(QStringLiteral("10.78.0.2"), "Stage rack", 1, {0x80, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 0, 0});
  node.SetReadHandler([&](std::span<const uint8_t> d, const TUDPPeer &) {
    const auto poll = BuildArtPoll();
    if (!std::equal(d.begin(), d.end(), poll.begin(), poll.end()))
      return;
    ++polls;
    node.SendTo(0xFFFFFFFFu, ArtUDPPort, reply.data(), reply.size());
  });
  QString error;
  // Only the opening takes place on the joined thread. The socket then belongs to the node's
  // namespace, so the handler's later broadcasts leave from there too.
  ASSERT_TRUE(InNamespaceOf(nodeNet.Pid, [&] { node.Open(&error); })) << "cannot join the node's namespace";
  ASSERT_TRUE(node.Active()) << error.toStdString();

  // This test has no fixture, so the language and the universe flags are set by hand.
  wpLanguage = "en";
  pConfigLanguage();
  for (auto &u : DMXUniversesInUse) u = false;
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  TfrmHardwareSetup window;
  window.Fill(list);
  window.PollSteps = 200;  // a second per adapter: a loaded machine may be slow to answer

  // Without the listener on all addresses the broadcast answer is never heard.
  const QString savedListen = window.SearchListenIP;
  window.SearchListenIP.clear();
  window.btAutoClick();
  // Checked before the empty list, which proves something only if the node was asked. More than
  // one poll is allowed, since each listed adapter may send its own.
  EXPECT_GE(polls.load(), 1) << "the poll did not reach the node";
  EXPECT_EQ(list.Count(), 0);

  // The window's own search: the adapters of this machine (the veth end; loopback if listed).
  window.SearchListenIP = savedListen;
  window.btAutoClick();
  ASSERT_EQ(list.Count(), 1) << "the broadcast answer was not taken";
  EXPECT_EQ(list[0].InterfaceType(), INTERFACE_TYPE_ART_NET_SERVER);
  EXPECT_EQ(list[0].Port(), "10.78.0.1");
  EXPECT_EQ(list[0].Destination(), "10.78.0.2");
  EXPECT_EQ(list[0].UniverseArtNet(), 3);
  EXPECT_EQ(list[0].Notes(), "Stage rack");

  // Simple mode's adapter search is the same search: it binds the adapter that was answered.
  TInterfaceSimple simple;
  simple.SearchSteps = 200;
  EXPECT_EQ(simple.LocateArtNetInterface(), "10.78.0.1");
  // Closed while `polls` and `reply`, which the handler uses, still exist; both are destroyed
  // before `node`.
  node.Close();
}

TEST_F(HardwareSetupWindows, MissingArtNetToolGivesTheMessage) {
  // Collects the error text, so that the test can compare it after the click.
  TScopedMessageCapture capture;
  const QString base = wpBaseDir;
  wpBaseDir = QStringLiteral(VELTRANO_TEST_DATA) + "/no-such-folder/";
  TfrmHardwareSetup window;
  window.btArtNetClick();
  // Restored before the assertion, which would leave the test early on failure and let the wrong
  // folder reach later tests.
  wpBaseDir = base;
  ASSERT_EQ(capture.errors.size(), 1);
  EXPECT_EQ(capture.errors.first(), "Software/File " + QStringLiteral(VELTRANO_TEST_DATA) +
                                        "/no-such-folder/NodeTuner was not found, please reinstall Korvane software.");
}

}  // namespace
