// An independent Art-Net node and our interfaces, both ways: OLA's daemon runs in a network
// namespace of its own, joined by a veth pair to a second namespace where the test sends and
// listens. The outer test starts this same program inside the second namespace (only there may
// it broadcast, and every process it starts ends with it) and reports what the inner one found.
//
// Needs real root (olad refuses to run as root, so it runs as "nobody" in a namespace made
// without a user namespace), and ip, nsenter, setpriv, unshare, curl and olad; else skipped at
// once with the reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "NamespaceTestUtil.h"
#include "NetTestUtil.h"
#include "common/ChildProcesses.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"
#include "common/WaitUntil.h"

namespace {
const char *const kInsideVariable = "VELTRANO_OLA_NAMESPACE";
const char *const kTools[] = {"olad", "ola_patch", "ola_dev_info", "ola_set_dmx", "ip", "nsenter", "setpriv", "unshare", "curl"};

class TUniverses : public IUniverseDeviceList {
public:
  int UniverseDeviceCount() const override { return 1; }
  TUniverseFixture UniverseFixture(int) const override {
    TUniverseFixture f;
    f.StartChannel = 513;  // universe 1
    f.ChannelCount = 512;
    return f;
  }
};

// The namespace of the node: a sleeping process holds it; olad runs in it as nobody.
class TOlaNode {
public:
  ~TOlaNode() { Stop(); }

  // Empty on success, else the reason.
  QString Start() {
    QString failure = FNet.Start();
    if (failure.isEmpty())
      failure = FNet.Link(QStringLiteral("10.77.0.1/24"), QStringLiteral("10.77.0.2/24"));
    if (!failure.isEmpty())
      return failure;
    FPid = FNet.Pid;
    if (!FConfig.isValid())
      return "no temporary folder";
    QFile::setPermissions(FConfig.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther |
                                              QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    const char *off[] = {"e131", "usbpro", "dummy", "espnet", "ftdidmx", "gpio", "karate", "kinet", "milinst",
                         "opendmx", "openpixelcontrol", "osc", "pathport", "renard", "sandnet", "shownet", "spi",
                         "stageprofi", "uartdmx", "usbdmx", "dmx4linux", "nanoleaf", "usbserial"};
    for (const char *plugin : off)
      Write(QStringLiteral("ola-%1.conf").arg(plugin), "enabled = false\n");
    // always_broadcast: OLA's outputs send to the subnet, where our node listens, without
    // waiting for our node to answer its polls.
    Write("ola-artnet.conf", "enabled = true\nip = 10.77.0.2\nshort_name = OLA Test\nalways_broadcast = true\n");

    FOlad.setProcessChannelMode(QProcess::MergedChannels);
    FOlad.start("nsenter", {"-t", FPid, "-n", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "olad",
                            "--no-register-with-dns-sd", "-c", FConfig.path(), "-l", "2"});
    if (!FOlad.waitForStarted(5000))
      return "olad did not start";
    for (int i = 0; i < 150; ++i) {  // up to 30 s: olad starts slowly on a loaded machine
      if (InNode({"ola_dev_info"}).out.contains("ArtNet"))
        return {};
      if (FOlad.state() != QProcess::Running)
        return "olad stopped: " + QString::fromLocal8Bit(FOlad.readAll()).trimmed();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "olad's Art-Net device did not appear: " + QString::fromLocal8Bit(FOlad.readAll()).trimmed();
  }

  TCommandRun InNode(const QStringList &command) { return FNet.InNamespace(command); }

  // The 512 values OLA holds for one of its universes (empty when unknown).
  std::vector<int> Dmx(int universe) {
    const TCommandRun r = InNode({"curl", "-s", QStringLiteral("http://127.0.0.1:9090/get_dmx?u=%1").arg(universe)});
    std::vector<int> values;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out.toUtf8()).object().value("dmx").toArray())
      values.push_back(v.toInt());
    return values;
  }

  void Stop() {
    for (QProcess *p : {&FOlad})
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(3000)) {
          p->kill();
          p->waitForFinished(2000);
        }
      }
  }

private:
  void Write(const QString &name, const QByteArray &text) {
    QFile f(QDir(FConfig.path()).filePath(name));
    if (f.open(QIODevice::WriteOnly))
      f.write(text);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                     QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
  }

  TNamespaceHolder FNet;  // ended after olad
  QProcess FOlad;
  QString FPid;
  QTemporaryDir FConfig;
};

// Polls OLA for up to ten seconds; it ends as soon as the values are there.
bool WaitForValues(TOlaNode &node, int universe, const std::vector<int> &expected, const char *file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
  return WaitUntil(
      [&] {
        if (node.Dmx(universe) == expected)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return false;
      },
      std::chrono::seconds(10), "OLA to hold the values", TWaitBy::Sleeping, file, line);
}
}  // namespace

TEST(OlaInterop, ReceivesOurUniversesAndAnswersArtPoll) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  for (const char *tool : kTools)
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  if (::geteuid() != 0 || !InInitialUserNamespace())
    GTEST_SKIP() << "needs real root: olad refuses to run as root, so it runs as nobody inside a network namespace "
                    "made without a user namespace, which only root can make (a user namespace maps no nobody)";
  RunInOwnNetworkNamespace("OlaInterop.InsideTheNamespace", kInsideVariable);
}

TEST(OlaInterop, InsideTheNamespace) {
  SKIP_UNLESS_INSIDE_NAMESPACE(kInsideVariable);
  TOlaNode node;
  const QString failure = node.Start();
  if (!failure.isEmpty())
    GTEST_SKIP() << failure.toStdString();
  // OLA's input ports 0 and 1 listen for the Art-Net universes of the OLA universes patched to them.
  ASSERT_EQ(node.InNode({"ola_patch", "-d", "1", "-p", "0", "-i", "-u", "1"}).code, 0);
  ASSERT_EQ(node.InNode({"ola_patch", "-d", "1", "-p", "1", "-i", "-u", "2"}).code, 0);

  // Two controllers of the interface list, unicast to the node.
  TUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverseAndArtNetUniverse("10.77.0.1", "10.77.0.2", 1, 0, false, "");
  list.AddArtNetServerWithUniverseAndArtNetUniverse("10.77.0.1", "10.77.0.2", 2, 5, false, "");
  list.ConnectAllInterfaces();
  ASSERT_FALSE(list[0].GetError()) << list[0].GetStatus().toStdString();
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(-1);
  std::vector<int> first(512), second(512);
  for (int k = 1; k <= 512; ++k) {
    (*out)[k] = first[k - 1] = (k * 5) & 0xFF;
    (*out)[5 * 512 + k] = second[k - 1] = 255 - (k & 0xFF);
  }
  for (int cycle = 0; cycle < 3; ++cycle)
    list.ProcessExternalInterfaces(*out);
  EXPECT_TRUE(WaitForValues(node, 1, first)) << "OLA universe 1 does not hold our universe 0";
  EXPECT_TRUE(WaitForValues(node, 2, second)) << "OLA universe 2 does not hold our universe 5";
  list.DisconnectAllInterfaces();
  pool.CloseAllConnections();
  pool.Clear();

  // Simple mode: the adapter search finds the node by ArtPoll (it answers by broadcast), then
  // every universe in use is broadcast with its index as the Port-Address.
  RefreshDMXUniversesInUseArray(TUniverses());
  TInterfacesInfo simple(pool);
  simple.SetSimpleMode(true);
  simple.SetSimpleIP("0.0.0.0");
  // A loaded machine may be slow to answer the poll: give each adapter two seconds instead of a
  // quarter (the search moves on as soon as a node answers).
  simple.InterfaceSimple().SearchSteps = 400;
  simple.ConnectAllInterfaces();
  EXPECT_EQ(simple.InterfaceSimple().BoundAdapter(), "10.77.0.1") << "no node answered the ArtPoll";
  ASSERT_FALSE(simple.InterfaceSimple().Error()) << simple.InterfaceSimple().LastError.toStdString();
  std::vector<int> third(512);
  for (int k = 1; k <= 512; ++k)
    (*out)[512 + k] = third[k - 1] = (k * 11) & 0xFF;
  simple.ProcessExternalInterfaces(*out);
  EXPECT_TRUE(WaitForValues(node, 1, third)) << "OLA universe 1 does not hold the broadcast universe 1";
  simple.DisconnectAllInterfaces();

  // The other way: OLA's output port 0 sends OLA universe 3 as Art-Net universe 3 to the subnet;
  // our node on input slot 2 listens for it on all addresses, and our input buffer holds it.
  ResetArtNetInput();
  TInterfacesInfo input(pool);
  input.AddArtNetNodeWithUniverseArtNetUniverse("0.0.0.0", 3, 2, "");
  input.ConnectAllInterfaces();
  ASSERT_FALSE(input[0].GetError()) << input[0].GetStatus().toStdString();
  ASSERT_EQ(node.InNode({"ola_patch", "-d", "1", "-p", "0", "-u", "3"}).code, 0);
  QStringList levels;
  std::vector<uint8_t> sentByOla;
  for (int k = 1; k <= 24; ++k) {
    sentByOla.push_back(static_cast<uint8_t>(k * 10));
    levels << QString::number(k * 10);
  }
  const auto held = [&] {
    for (size_t k = 0; k < sentByOla.size(); ++k)
      if (wpInputDMX[2 * 512 + 1 + k] != sentByOla[k])
        return false;
    return true;
  };
  // OLA sends on every change: set the levels again until they are here (at most ten seconds).
  bool arrived = false;
  for (int i = 0; i < 20 && !arrived; ++i) {
    ASSERT_EQ(node.InNode({"ola_set_dmx", "-u", "3", "-d", levels.join(u',')}).code, 0);
    arrived = WaitUntil(held, std::chrono::milliseconds(500));
  }
  EXPECT_TRUE(arrived) << "our input slot 2 does not hold what OLA sent";
  EXPECT_EQ(wpInputDMX[2 * 512 + 25], 0) << "channels OLA did not set stay 0";
  input.DisconnectAllInterfaces();
  ResetArtNetInput();
}
