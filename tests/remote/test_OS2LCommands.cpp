// The OS2L line cutter, the ring, the parser and the button vocabulary against a recording port;
// the server's cutting over real loopback connections.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTcpSocket>
#include <vector>

#include "remote/OS2LCommands.h"
#include "remote/RemoteTestUtil.h"
#include "remote/classOS2L.h"

namespace {

// Feeds one segment and returns only the lines which that segment completed. The cutter keeps an
// unfinished object between calls, so tests pass the same cutter again to continue a stream. ok
// receives the result of Feed, which is false once the cutter refuses the stream.
std::vector<QByteArray> Cut(TOS2LLineCutter &cutter, const QByteArray &bytes, bool *ok = nullptr) {
  std::vector<QByteArray> lines;
  const bool result = cutter.Feed(bytes.constData(), bytes.size(), [&](const QByteArray &l) { lines.push_back(l); });
  if (ok)
    *ok = result;
  return lines;
}

TEST(OS2LLineCutter, CutsObjectsAcrossSegmentsAndKeepsQuotedAndNestedBraces) {
  TOS2LLineCutter cutter;
  // Two objects in one segment.
  auto lines = Cut(cutter, R"({"evt":"beat"}{"evt":"btn","name":"x"})");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"evt":"beat"})");
  EXPECT_EQ(lines[1], R"({"evt":"btn","name":"x"})");
  // One object over three segments: a line only once its end has arrived.
  EXPECT_TRUE(Cut(cutter, R"({"evt":)").empty());
  EXPECT_TRUE(Cut(cutter, R"("btn","name")").empty());
  // The three segments join without a gap: the first ends after a colon, the second after the key
  // "name", and this one brings the value and the closing brace.
  lines = Cut(cutter, R"(:"F1","state":"on"})");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"evt":"btn","name":"F1","state":"on"})");
  // Blanks and line ends between objects are skipped; a "}" in a string or a nested object
  // does not end the object.
  lines = Cut(cutter, "\r\n  {\"name\":\"a}b\\\"}\",\"x\":{\"y\":1}}\n");
  // In a}b the brace is inside quotes. The escaped quote after it does not close the string, so
  // the next brace is still text too. The brace after "y":1 closes only the inner object, and the
  // last one ends the line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "{\"name\":\"a}b\\\"}\",\"x\":{\"y\":1}}");
  // The line end after the object must not stay behind as the start of a next one.
  EXPECT_EQ(cutter.PendingCount(), 0);
}

TEST(OS2LLineCutter, LongObjectsArriveCutAndAStreamWithoutEndIsRefused) {
  TOS2LLineCutter cutter;
  // The object is 9 + 300 + 2 = 311 bytes long. It is still delivered as one line, but shortened
  // to MAX_COMMAND_LENGTH, so its closing quote and brace are lost. That is why the parser ignores
  // it below instead of calling it malformed.
  const QByteArray longObject = "{\"name\":\"" + QByteArray(300, 'a') + "\"}";
  auto lines = Cut(cutter, longObject);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), MAX_COMMAND_LENGTH);
  TOS2LEvent event;
  EXPECT_EQ(ParseOS2LLine(lines[0], event), oprIgnored);

  bool ok = true;
  // The 9 bytes of the opening put this stream over OS2L_MAX_PENDING with no closing brace in
  // sight. Feed then reports false and hands out no line.
  EXPECT_TRUE(Cut(cutter, "{\"name\":\"" + QByteArray(OS2L_MAX_PENDING, 'b'), &ok).empty());
  EXPECT_FALSE(ok);
  // The cutter starts clean afterwards.
  lines = Cut(cutter, R"({"evt":"beat"})", &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(lines.size(), 1u);
}

TEST(OS2LRing, SixtyFifthObjectReusesLineZero) {
  TOS2LRing ring;
  // Store returns the slot it wrote to. The loop fills slots 0 to 63, so the next object wraps
  // round to slot 0 while slot 1 keeps its text until the store after that.
  for (int i = 0; i < MAX_COMMAND_COUNT; ++i)
    EXPECT_EQ(ring.Store(QByteArray::number(i)), i);
  EXPECT_EQ(ring.Store("{65}"), 0);
  EXPECT_EQ(ring.Line(0), "{65}");
  EXPECT_EQ(ring.Line(1), "1");
  ring.Store(QByteArray(300, 'x'));
  EXPECT_EQ(ring.Line(1).size(), MAX_COMMAND_LENGTH);
  ring.ResetCommandLine(1);
  EXPECT_EQ(ring.Line(1), "");
  // Index 64 is one past the last slot and reads as an empty line.
  EXPECT_EQ(ring.Line(64), "");
}

TEST(OS2LParser, ReadsEventsTempoAndRefusesWhatIsNoObject) {
  struct Case {
    QByteArray line;
    TOS2LParseResult result;
    const char *evt, *name, *state;
    double bpm;
  };
  // Keys match in any case and the text values come back in upper case. The tempo is 120 when bpm
  // is missing or is not a number. A name inside a nested object counts like one at the top, so
  // {"x":{"name":"go"}} gives GO. A line that does not start with a brace after leading blanks, or
  // has no closing brace, is ignored; one that has both but is not valid JSON is malformed.
  const Case cases[] = {
      {R"({"evt":"beat","bpm":128.0})", oprParsed, "BEAT", "", "", 128.0},
      {R"({"evt":"beat"})", oprParsed, "BEAT", "", "", 120.0},
      {R"({"Evt":"btn","NAME":"blackout","state":"on"})", oprParsed, "BTN", "BLACKOUT", "ON", 120.0},
      {"\n{\"evt\":\"beat\",\"bpm\":90}", oprParsed, "BEAT", "", "", 90.0},  // a leading line end
      {R"({"evt":"beat","bpm":1e300})", oprParsed, "BEAT", "", "", 1e300},
      {R"({"evt":"beat","bpm":"fast"})", oprParsed, "BEAT", "", "", 120.0},
      {R"({"evt":"btn","x":{"name":"go"}})", oprParsed, "BTN", "GO", "", 120.0},
      {R"({"evt":"btn","name":"a)", oprIgnored, "", "", "", 120.0},
      {"", oprIgnored, "", "", "", 120.0},
      {"x{}", oprIgnored, "", "", "", 120.0},
      {R"({"evt":"beat",})", oprMalformed, "", "", "", 120.0},
      {R"({"evt":"btn","name":"a}", "x"})", oprMalformed, "", "", "", 120.0},
      {"{\"name\":\"a\x01\"}", oprMalformed, "", "", "", 120.0},
  };
  for (const Case &c : cases) {
    TOS2LEvent event;
    QString error;
    EXPECT_EQ(ParseOS2LLine(c.line, event, &error), c.result) << c.line.toStdString();
    if (c.result == oprMalformed) {
      EXPECT_FALSE(error.isEmpty());
    }
    // The event's fields are compared only after a successful parse; for the other results the
    // table's values are mere fillers.
    if (c.result != oprParsed)
      continue;
    EXPECT_EQ(event.Evt, QLatin1String(c.evt)) << c.line.toStdString();
    EXPECT_EQ(event.Name, QLatin1String(c.name)) << c.line.toStdString();
    EXPECT_EQ(event.State, QLatin1String(c.state)) << c.line.toStdString();
    EXPECT_DOUBLE_EQ(event.BPM, c.bpm) << c.line.toStdString();
  }
}

// What keeps an OS2L connection's slot: only a line the desk acts on.
TEST(OS2LParser, OnlyBeatsAndNamedButtonsAreCommands) {
  // Valid JSON is not enough to count: an empty object, an unknown event, a tempo without an event
  // and a button with a missing or empty name are all refused. A beat needs no tempo.
  const struct {
    QByteArray line;
    bool command;
  } cases[] = {
      {R"({"evt":"beat","bpm":128})", true},
      {R"({"evt":"BEAT"})", true},
      {R"({"evt":"btn","name":"blackout","state":"on"})", true},
      {R"({"evt":"btn","name":"F1"})", true},
      {"{}", false},
      {" {} ", false},
      {R"({"evt":"btn"})", false},
      {R"({"evt":"btn","name":""})", false},
      {R"({"evt":"cmd","id":1})", false},
      {R"({"bpm":128})", false},
      {R"({"evt":"beat",})", false},
      {"garbage}", false},
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(OS2LLineIsCommand(c.line), c.command) << c.line.toStdString();
}

TEST(OS2LParser, SceneCodes) {
  struct Case {
    const char *name;
    bool code;
    int page, index;
  };
  // The page counts from 1 in the code and from 0 in the result, so 12D gives page 11. The letters
  // do not follow the alphabet: A is 0, D is 2, C is 11 and M is 15. Pages run from 1 to 100. A
  // fourth digit is refused even as a leading zero, and so are a blank and digits outside ASCII.
  const Case cases[] = {{"12D", true, 11, 2},  {"12C", true, 11, 11}, {"1A", true, 0, 0},  {"100M", true, 99, 15},
                        {"0100M", false, 0, 0}, {"101A", false, 0, 0}, {"0A", false, 0, 0}, {"12Q", false, 0, 0},
                        {"A", false, 0, 0},     {"1 A", false, 0, 0},  {"١٢A", false, 0, 0}};
  for (const Case &c : cases) {
    int32_t page = -1, index = -1;
    EXPECT_EQ(IsSceneCode(QString::fromUtf8(c.name), page, index), c.code) << c.name;
    if (c.code) {
      EXPECT_EQ(page, c.page) << c.name;
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
}

// Records what the commands do.
class TRecordingTarget : public IOS2LCommandTarget {
public:
  // Calls are kept as text in the order they arrive, so comparing the whole list also catches an
  // extra call or a wrong order.
  QStringList calls;
  // The known names are in upper case because the parser hands names over that way and contains()
  // is case-sensitive: "intro" is found as INTRO.
  QStringList scenes{QStringLiteral("INTRO")};
  QStringList functions{QStringLiteral("STROBE")};
  bool sceneListWindow = true;
  void Beat(double bpm) override { calls << QStringLiteral("beat %1").arg(bpm); }
  void BlackOut(bool on) override { calls << QStringLiteral("blackout %1").arg(on); }
  void Freeze(bool down) override { calls << QStringLiteral("freeze %1").arg(down); }
  void PressRelease() override { calls << QStringLiteral("release"); }
  void ChangeScene(int32_t page, int32_t index) override { calls << QStringLiteral("scene %1 %2").arg(page).arg(index); }
  // Page and index are set even for an unknown name; only the return value tells whether the scene
  // exists. The fixed 3 and 4 show up as "scene 3 4" in the vocabulary test.
  bool FindSceneUpperCase(const QString &n, int32_t &page, int32_t &index) override {
    page = 3;
    index = 4;
    return scenes.contains(n);
  }
  void ExtraFunctionActivate(int32_t i) override { calls << QStringLiteral("ef on %1").arg(i); }
  void ExtraFunctionDeActivateRC(int32_t i) override { calls << QStringLiteral("ef off %1").arg(i); }
  // An unknown name returns false and records nothing, so a button that matches no command leaves
  // the list empty.
  bool ExtraFunctionActivateByName(const QString &n) override {
    if (!functions.contains(n))
      return false;
    calls << QStringLiteral("ef on ") + n;
    return true;
  }
  bool ExtraFunctionDeActivateRCByName(const QString &n) override {
    if (!functions.contains(n))
      return false;
    calls << QStringLiteral("ef off ") + n;
    return true;
  }
  bool SceneListWindowExists() override { return sceneListWindow; }
  void SceneListShow() override { calls << QStringLiteral("sl show"); }
  void SceneListStart(const QString &n, int32_t step) override { calls << QStringLiteral("sl start %1 %2").arg(n).arg(step); }
  void SceneListGoForward() override { calls << QStringLiteral("sl gof"); }
  void SceneListGoBack() override { calls << QStringLiteral("sl gob"); }
  void SceneListStopAll() override { calls << QStringLiteral("sl stop"); }
  void RunActionCode(const QString &code, int32_t value, int32_t channel) override {
    calls << QStringLiteral("ac %1 %2 %3").arg(code).arg(value).arg(channel);
  }
  void FreeFormCommand(int32_t panel, const QString &control, int32_t value, bool pressed) override {
    calls << QStringLiteral("w %1 %2 %3 %4").arg(panel).arg(control).arg(value).arg(pressed);
  }
};

TEST(OS2LCommands, ButtonVocabulary) {
  struct Case {
    const char *line;
    QStringList calls;
  };
  // Numbers in names count from 1 and reach the target from 0: F10 activates function 9, W3 is
  // panel 2 and SL:Friday:2 starts at step 1. In AC:DB02:5 the 5 is the value and the channel
  // defaults to 0; in ac:gc01:x:10 the unreadable value becomes 0 and the channel is 10. W3:Go
  // carries no value, so -1 is passed and pressed follows the state. With a value, as in
  // W3:FADER1:200, pressed is 1 even for "off".
  const Case cases[] = {
      {R"({"evt":"beat","bpm":128.0})", {"beat 128"}},
      {R"({"evt":"beat"})", {"beat 120"}},
      {R"({"evt":"btn","name":"blackout","state":"on"})", {"blackout 1"}},
      {R"({"evt":"btn","name":"blackout","state":"off"})", {"blackout 0"}},
      {R"({"evt":"btn","name":"freeze","state":"ON"})", {"freeze 1"}},
      {R"({"evt":"btn","name":"release","state":"on"})", {"release"}},
      {R"({"evt":"btn","name":"release","state":"off"})", {}},
      {R"({"evt":"btn","name":"12D","state":"on"})", {"scene 11 2"}},
      {R"({"evt":"btn","name":"12D","state":"off"})", {}},
      {R"({"evt":"btn","name":"intro","state":"on"})", {"scene 3 4"}},
      {R"({"evt":"btn","name":"F10","state":"on"})", {"ef on 9"}},
      {R"({"evt":"btn","name":"f1","state":"off"})", {"ef off 0"}},
      {R"({"evt":"btn","name":"F13","state":"on"})", {}},
      {R"({"evt":"btn","name":"strobe","state":"on"})", {"ef on STROBE"}},
      {R"({"evt":"btn","name":"AC:DB02:5","state":"on"})", {"ac DB02 5 0"}},
      {R"({"evt":"btn","name":"AC:DB02:5","state":"off"})", {}},
      {R"({"evt":"btn","name":"ac:gc01:x:10","state":"on"})", {"ac GC01 0 10"}},
      {R"({"evt":"btn","name":"W3:Go","state":"off"})", {"w 2 GO -1 0"}},
      {R"({"evt":"btn","name":"W3:FADER1:200","state":"off"})", {"w 2 FADER1 200 1"}},
      {R"({"evt":"btn","name":"W9:Go","state":"on"})", {}},
      {R"({"evt":"btn","name":"SL:Friday:2","state":"on"})", {"sl show", "sl start FRIDAY 1"}},
      {R"({"evt":"btn","name":"SL:GOF","state":"on"})", {"sl gof"}},
      {R"({"evt":"btn","name":"SL:GOB","state":"on"})", {"sl gob"}},
      {R"({"evt":"btn","name":"SL:STOP","state":"on"})", {"sl stop"}},
      {R"({"evt":"btn","name":"SL:STOP","state":"off"})", {}},
      {R"({"evt":"other","name":"blackout","state":"on"})", {}},
  };
  for (const Case &c : cases) {
    // A new target for each line, so the recorded calls belong to that line alone.
    TRecordingTarget target;
    TOS2LEvent event;
    ASSERT_EQ(ParseOS2LLine(c.line, event), oprParsed) << c.line;
    ProcessOS2LEvent(target, event);
    EXPECT_EQ(target.calls, c.calls) << c.line;
  }
  // Scene lists only while their window exists.
  TRecordingTarget target;
  target.sceneListWindow = false;
  // This goes past the parser, so name and state are already given in upper case.
  ProcessOS2LCommandBtn(target, QStringLiteral("SL:GOF"), QStringLiteral("ON"));
  EXPECT_TRUE(target.calls.isEmpty());
}

TEST(OS2LServer, CutsEachConnectionIntoTheRingAndClosesAStreamWithoutEnd) {
  const QString ip = TestLoopback(3);
  TOS2LServer server;
  // Port 0 lets the system pick a free port, which the clients then read from ServerPort().
  server.Port = 0;
  std::vector<std::pair<int, QByteArray>> lines;
  server.SetOnLine([&](int line, const QByteArray &bytes) { lines.emplace_back(line, bytes); });
  server.Open(ip);
  ASSERT_TRUE(server.Active());

  QTcpSocket a, b;
  a.connectToHost(ip, server.ServerPort());
  b.connectToHost(ip, server.ServerPort());
  // A client can be connected before the server has accepted it, so the server's own count is
  // awaited as well.
  ASSERT_TRUE(ProcessUntil([&] {
    return a.state() == QAbstractSocket::ConnectedState && b.state() == QAbstractSocket::ConnectedState &&
           server.ConnectionCount() == 2;
  }));
  // Half an object from each connection: they do not mix.
  a.write(R"({"evt":"btn","name":"A1)");
  a.flush();
  // Gives the first half time to arrive before the other connection sends its object.
  ProcessFor(50);
  b.write(R"({"evt":"beat"})");
  b.flush();
  ASSERT_TRUE(ProcessUntil([&] { return lines.size() == 1; }));
  // One segment that both ends the open button object and brings a whole beat, so two more lines
  // are due.
  a.write(R"(","state":"on"}{"evt":"beat","bpm":99})");
  ASSERT_TRUE(ProcessUntil([&] { return lines.size() == 3; }));
  // Line numbers come from one ring shared by the connections and follow the order of completion:
  // the beat from b is 0, although a began sending earlier, and the two objects from a are 1 and
  // 2.
  EXPECT_EQ(lines[0], std::make_pair(0, QByteArray(R"({"evt":"beat"})")));
  EXPECT_EQ(lines[1], std::make_pair(1, QByteArray(R"({"evt":"btn","name":"A1","state":"on"})")));
  EXPECT_EQ(lines[2], std::make_pair(2, QByteArray(R"({"evt":"beat","bpm":99})")));
  // The number passed to the callback is the ring slot where the same bytes can be read again.
  EXPECT_EQ(server.Ring().Line(1), lines[1].second);

  // Four KiB without an object's end closes that connection only.
  b.write("{\"name\":\"" + QByteArray(OS2L_MAX_PENDING, 'x'));
  EXPECT_TRUE(ProcessUntil([&] { return b.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(a.state(), QAbstractSocket::ConnectedState);
  // The other connection must still be cut into lines after the close, not merely stay open.
  a.write(R"({"evt":"beat"})");
  ASSERT_TRUE(ProcessUntil([&] { return lines.size() == 4; }));
}

}  // namespace
