// An independent Art-Net node receives our universes: OLA's daemon runs in a network namespace
// of its own, joined by a veth pair to a second namespace where the test sends. The outer test
// starts this same program inside the second namespace (only there may it broadcast) and
// reports what the inner one found.
//
// Needs real root (olad refuses to run as root, so it runs as "nobody" in a namespace made
// without a user namespace), and ip, nsenter, setpriv, unshare, curl and olad; else skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "NetTestUtil.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"

namespace {
const char *const kInsideVariable = "VELTRANO_OLA_NAMESPACE";
const char *const kTools[] = {"olad", "ola_patch", "ola_dev_info", "ip", "nsenter", "setpriv", "unshare", "curl"};

struct TRun {
  int code = -1;
  QString out;
};

TRun Run(const QString &program, const QStringList &args, int timeoutMs = 15000) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  TRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(2000);
    r.out = QStringLiteral("timed out: ") + program + u' ' + args.join(u' ');
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAll());
  return r;
}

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
    FHolder.start("unshare", {"-n", "sleep", "300"});
    if (!FHolder.waitForStarted(5000))
      return "cannot create the node's namespace";
    FPid = QString::number(FHolder.processId());
    // The holder has started, but may not have left our namespace yet (a loaded machine is slow
    // to get there): wait until it has, or the veth peer would land in ours.
    const QString ours = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/net"));
    const QString theirs = QStringLiteral("/proc/%1/ns/net").arg(FPid);
    for (int i = 0; i < 1000 && QFile::symLinkTarget(theirs) == ours; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (QFile::symLinkTarget(theirs) == ours || QFile::symLinkTarget(theirs).isEmpty())
      return "the node's namespace did not appear";
    const QList<QStringList> setup = {
        {"ip", "link", "set", "lo", "up"},
        {"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1", "netns", FPid},
        {"ip", "addr", "add", "10.77.0.1/24", "brd", "+", "dev", "v0"},
        {"ip", "link", "set", "v0", "up"},
        {"ip", "route", "add", "default", "dev", "v0"},
        {"nsenter", "-t", FPid, "-n", "ip", "link", "set", "lo", "up"},
        {"nsenter", "-t", FPid, "-n", "ip", "addr", "add", "10.77.0.2/24", "brd", "+", "dev", "v1"},
        {"nsenter", "-t", FPid, "-n", "ip", "link", "set", "v1", "up"},
    };
    for (const QStringList &c : setup) {
      const TRun r = Run(c[0], c.mid(1));
      if (r.code != 0)
        return c.join(u' ') + ": " + r.out.trimmed();
    }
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
    Write("ola-artnet.conf", "enabled = true\nip = 10.77.0.2\nshort_name = OLA Test\n");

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

  TRun InNode(const QStringList &command) { return Run("nsenter", QStringList{"-t", FPid, "-n"} + command); }

  // The 512 values OLA holds for one of its universes (empty when unknown).
  std::vector<int> Dmx(int universe) {
    const TRun r = InNode({"curl", "-s", QStringLiteral("http://127.0.0.1:9090/get_dmx?u=%1").arg(universe)});
    std::vector<int> values;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out.toUtf8()).object().value("dmx").toArray())
      values.push_back(v.toInt());
    return values;
  }

  void Stop() {
    for (QProcess *p : {&FOlad, &FHolder})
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

  QProcess FHolder, FOlad;
  QString FPid;
  QTemporaryDir FConfig;
};

// Polls OLA for up to ten seconds; it ends as soon as the values are there.
bool WaitForValues(TOlaNode &node, int universe, const std::vector<int> &expected) {
  for (int i = 0; i < 100; ++i) {
    if (node.Dmx(universe) == expected)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
}  // namespace

TEST(OlaInterop, ReceivesOurUniversesAndAnswersArtPoll) {
  if (qEnvironmentVariableIsSet(kInsideVariable))
    GTEST_SKIP() << "this is the outer test; the inner one is running";
  for (const char *tool : kTools)
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root: olad refuses to run as root, so it runs as nobody inside a network namespace "
                    "made without a user namespace, which only root can make";

  QProcess inner;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kInsideVariable, "1");
  inner.setProcessEnvironment(env);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start("unshare", {"-n", "--fork", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=OlaInterop.InsideTheNamespace"});
  ASSERT_TRUE(inner.waitForStarted(5000));
  ASSERT_TRUE(inner.waitForFinished(120000)) << "the namespaced run did not finish";
  const QString out = QString::fromLocal8Bit(inner.readAll());
  if (out.contains("[  SKIPPED ]")) {
    const int at = out.indexOf("Skipped");
    GTEST_SKIP() << "OLA cannot run here: " << out.mid(at, 300).trimmed().toStdString();
  }
  EXPECT_EQ(inner.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(OlaInterop, InsideTheNamespace) {
  if (!qEnvironmentVariableIsSet(kInsideVariable))
    GTEST_SKIP() << "runs only inside the namespace made by OlaInterop.ReceivesOurUniversesAndAnswersArtPoll";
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
}
