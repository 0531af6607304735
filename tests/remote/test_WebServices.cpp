// The web remote's requests: files, paths, the access key and the JSON services against a
// recording facade; one exchange over a real loopback connection and one with curl and jq.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cctype>
#include <tuple>
#include <vector>

#include "common/ChildProcesses.h"
#include "platform/Rtl.h"
#include "remote/IRemoteFacade.h"
#include "remote/RemoteTestUtil.h"
#include "remote/frWebServer.h"

namespace {

// Sixteen characters in mixed case, so that the key test can vary the last character, the length
// and the letter case separately.
const QByteArray KEY = "K3yK3yK3yK3yK3y0";

// Queries append JSON fragments to the caller's list, while commands arrive as three numbers that
// are kept in order in posts. Tests compare that list whole, so an extra, missing or reordered
// command fails.
class TFakeFacade : public IRemoteFacade {
public:
  std::vector<std::tuple<int, int64_t, int64_t>> posts;
  bool timelinesVisible = false;
  bool blackout = false;
  // Quotes, markup and a final backslash would each break a JSON string or a page if they were
  // passed on unescaped.
  QString sceneName = QStringLiteral("Scene \"one\" <script>alert(1)</script>\\");
  // Empty means no extra line; otherwise it follows the 16 scene entries.
  QString brokenLine;

  void PostToMainForm(int message, int64_t w, int64_t l) override { posts.emplace_back(message, w, l); }
  void MainGetPageSceneInfo(int32_t page, QStringList &lines) override {
    for (int i = 0; i < 16; ++i)
      lines << (page == 0 && i == 0 ? QStringLiteral("{\"name\": \"") + JsonEscaped(sceneName) + QStringLiteral("\"}")
                                    : QStringLiteral("{\"name\": \"\"}"));
    if (!brokenLine.isEmpty())
      lines << brokenLine;
  }
  void MainGetActivePage(QStringList &) override {}
  // 3 columns by 4 rows make 12 items, numbered from 0: the service cases accept 11 and refuse 12.
  void MainGetEfStatus(QStringList &lines) override { grid(3, 4, lines); }
  void TimelineGetNames(QStringList &lines) override {
    lines << QStringLiteral("{\"id\":\"0\", \"name\": \"A\", \"length\": \"00:00:01:000\"}");
  }
  void TimelineGetStatus(QStringList &lines) override { lines << QStringLiteral("{\"status\": \"stopped\"}"); }
  bool TimelinesVisible() override { return timelinesVisible; }
  bool MainWindowGetBlackout() override { return blackout; }
  void PlaybackGetPageLevels(int32_t, QStringList &lines) override {
    for (int i = 0; i < 16; ++i)
      lines << QStringLiteral("{\"name\": \"\", \"level\": \"0\"}");
  }
  // Two pages, so the cue cases accept page numbers 0 and 1 and refuse 2.
  void CuesGetPageNames(QStringList &lines) override { lines << "{\"name\": \"P1\"}" << "{\"name\": \"P2\"}"; }
  void CuesGetPageStatus(int32_t, QStringList &lines) override { grid(4, 4, lines); }

  // Spreads one JSON object over three list entries: the opening brace with the column count, the
  // row count, and the items with the closing brace. The entries parse only after they are joined
  // with commas. grid(4, 4) thus yields a single object with the items F0 to F15.
  static void grid(int columns, int rows, QStringList &lines) {
    lines << QStringLiteral("{\"column_count\":\"%1\"").arg(columns) << QStringLiteral("\"row_count\":\"%1\"").arg(rows);
    QStringList items;
    for (int i = 0; i < columns * rows; ++i)
      items << QStringLiteral("{\"name\": \"F%1\"}").arg(i);
    lines << QStringLiteral("\"items\":[") + items.join(u',') + QStringLiteral("]}");
  }
};

// Builds a web folder in a temporary directory with secret.txt beside it, so a path that climbs
// out would find a real file. The facade is declared before the server that is given its address:
// members are destroyed in reverse order, so the facade outlives the server.
struct TWebFixture {
  QTemporaryDir dir;
  TFakeFacade facade;
  TwebServer web;
  TWebFixture() {
    QDir(dir.path()).mkpath(QStringLiteral("web/styles"));
    // The mark in this page is replaced by the access key when the page is served.
    write("web/index.html", "<meta name=\"veltrano-key\" content=\"{{VELTRANO_ACCESS_KEY}}\">index");
    write("web/styles/main.css", "body{}");
    write("web/logo.PNG", "png?");
    write("secret.txt", "secret");
    web.WebFolder = dir.path() + QStringLiteral("/web");
    web.SetAccessKey(KEY);
    web.SetKorvaneBindings(&facade);
  }
  // ASSERT_TRUE needs a void function and leaves only this one, so a failed write is recorded and
  // the test goes on without that file.
  void write(const char *name, const QByteArray &bytes) {
    QFile f(dir.path() + u'/' + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Calls HandleRequest directly, without a socket and without the blank line that ends a head on
  // the wire. An empty key leaves the header out altogether, which is how a request without a key
  // is made.
  TWebAnswer get(const QByteArray &target, const QByteArray &key = KEY, const QByteArray &method = "GET") {
    QByteArray head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n";
    if (!key.isEmpty())
      head += "X-Veltrano-Key: " + key + "\r\n";
    return web.HandleRequest(head);
  }
};

TEST(WebServer, ServesTheWebFolderAndRefusesEveryPathOutsideIt) {
  TWebFixture f;
  struct Case {
    QByteArray target;
    int status;
    QByteArray type;
  };
  // Paths are judged in decoded form: %6D becomes m and finds main.css, while %2e%2e becomes two
  // dots and is refused. A bad escape, or bytes that are not UTF-8, give 400. A path that decodes
  // but is missing, a folder, outside the web folder or holds a backslash or NUL gives 404, so the
  // answer does not tell these apart.
  const Case cases[] = {
      {"/", 200, "text/html"},
      {"", 200, "text/html"},
      {"/index.html?x=1", 200, "text/html"},
      {"/styles/main.css", 200, "text/css"},
      {"/logo.PNG", 200, "text/html"},
      {"/styles/%6Dain.css", 200, "text/css"},
      {"/missing.html", 404, "text/html"},
      {"/styles", 404, "text/html"},
      {"/../secret.txt", 404, "text/html"},
      {"/%2e%2e/secret.txt", 404, "text/html"},
      {"/styles/%2E%2E/%2E%2E/secret.txt", 404, "text/html"},
      {"/..\\secret.txt", 404, "text/html"},
      {"/%5c..%5csecret.txt", 404, "text/html"},
      {"//etc/passwd", 404, "text/html"},
      {"/%2Fetc/passwd", 404, "text/html"},
      {"/index.html%00.css", 404, "text/html"},
      {"/index.html%zz", 400, "text/html"},
      {"/%", 400, "text/html"},
      {"/%ff%fe", 400, "text/html"},
  };
  for (const Case &c : cases) {
    const TWebAnswer a = f.get(c.target);
    EXPECT_EQ(a.Status, c.status) << c.target.toStdString();
    EXPECT_EQ(a.ContentType, c.type) << c.target.toStdString();
    // Checked for each status, since a 404 with the file's content in its body would be just as
    // wrong.
    EXPECT_FALSE(a.Body.contains("secret")) << c.target.toStdString();
  }
  // The remote's own page carries the key.
  const TWebAnswer page = f.get("/");
  EXPECT_TRUE(page.Body.contains("content=\"" + KEY + "\"")) << page.Body.toStdString();
  EXPECT_FALSE(page.Body.contains(VELTRANO_ACCESS_KEY_MARK));
  // Without these headers a browser keeps scripts of other origins from reading this page, and
  // with it the key.
  for (const auto &h : page.Headers)
    EXPECT_FALSE(h.first.toLower().startsWith("access-control")) << h.first.toStdString();
  // Other methods, a broken request line and names of other hosts.
  EXPECT_EQ(f.web.HandleRequest("POST /services/main_set_blackout_on HTTP/1.1\r\nX-Veltrano-Key: " + KEY).Status, 405);
  // A browser's preflight request uses this method, so it is turned down as well.
  EXPECT_EQ(f.web.HandleRequest("OPTIONS / HTTP/1.1").Status, 405);
  EXPECT_EQ(f.web.HandleRequest("GET /").Status, 400);
  // A foreign name may resolve to this computer, and a browser would then treat the page as part
  // of that site. The Host header is therefore checked, while loopback names pass with a port and
  // with IPv6 brackets.
  EXPECT_EQ(f.web.HandleRequest("GET / HTTP/1.1\r\nHost: evil.example.com").Status, 403);
  EXPECT_EQ(f.web.HandleRequest("GET / HTTP/1.1\r\nHost: [::1]:5000").Status, 200);
  EXPECT_EQ(f.web.HandleRequest("GET / HTTP/1.1\r\nHost: localhost:5000").Status, 200);
  // The POST above named a command and carried the right key, yet nothing may be posted.
  EXPECT_TRUE(f.facade.posts.empty());
}

TEST(WebServer, ServicesNeedTheKeyAndAnswerTheirLines) {
  TWebFixture f;
  // No key, a wrong key, a key of another length, a key in another letter case.
  for (const QByteArray &key : {QByteArray(), QByteArray("K3yK3yK3yK3yK3y1"), QByteArray("K3y"), KEY.toLower()}) {
    // The target is a command rather than a query, so a request that got past the key check would
    // show up in posts.
    const TWebAnswer a = f.get("/services/main_set_blackout_on", key);
    EXPECT_EQ(a.Status, 403) << key.toStdString();
    EXPECT_EQ(a.Body, WEB_REMOTE_ERROR_BODY);
  }
  EXPECT_TRUE(f.facade.posts.empty());

  const QByteArray OK = R"({"data":["OK"]})";
  // Has no status field: with the right key, each case answers 200 and a failure shows only in the
  // body.
  struct Case {
    QByteArray target;
    QByteArray body;  // empty: only checked to parse
    // Message number and two values in posting order. Scene changes pack the page above 16 bits:
    // page 2, scene 5 gives 2 * 65536 + 5 = 131077. Cue presses keep the two apart, so
    // cues_press/1/15 posts 15 and then 1.
    std::vector<std::tuple<int, int64_t, int64_t>> posts;
  };
  // Refused cases expect the error body and no post, so a bad argument is not clamped to a near
  // value. Missing, extra and empty arguments, signs, letters and another letter case in the
  // service name are refused. 2147483648 is one above the largest signed 32-bit number and must
  // not wrap to a negative page. %32 is decoded to 2 and passes.
  const Case cases[] = {
      {"/services/edmx_change_scene/2/5", OK, {{1025, 0, 131077}}},
      {"/services/edmx_change_scene/2", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/2/x", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/2/5/1", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/100/0", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/99/16", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/-1/0", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/2/+5", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/99999999999/5", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/2147483648/5", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_change_scene/%32/5", OK, {{1025, 0, 131077}}},
      {"/services/Edmx_change_scene/2/5", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/cues_press/1//2", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/cues_press/1/15", OK, {{1034, 15, 1}}},
      {"/services/cues_press/1/16", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/cues_press/2/0", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/cues_release/0/3", OK, {{1035, 3, 0}}},
      {"/services/cues_release_page/1", OK, {{1033, 0, 1}}},
      {"/services/cues_release_page/2", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/cues_release_all", OK, {{1032, 0, 0}}},
      {"/services/main_is_blackout_on/1", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/main_is_blackout_on", R"({"data":[{"blackout": "false"}]})", {}},
      {"/services/main_set_blackout_on", OK, {{1026, 0, 0}}},
      {"/services/main_set_blackout_off", OK, {{1027, 0, 0}}},
      {"/services/main_press_ef/11", OK, {{1028, 0, 11}}},
      {"/services/main_press_ef/12", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/main_release_ef/0", OK, {{1029, 0, 0}}},
      {"/services/playback_set_levels/0/16/50", OK, {{1031, 50, 16}}},
      {"/services/playback_set_levels/3/15/100", OK, {{1031, 100, 3 * 65536 + 15}}},
      {"/services/playback_set_levels/0/1/101", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/playback_set_levels/0/1/-1", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/playback_set_levels/100/1/1", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/playback_set_levels/0/65536/1", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/playback_release_all", OK, {{1030, 0, 0}}},
      {"/services/playback_is_active", R"({"data":[{"active": "true"}]})", {}},
      {"/services/cues_is_active", R"({"data":[{"active": "true"}]})", {}},
      {"/services/timeline_is_active", R"({"data":[{"active": "false"}]})", {}},
      {"/services/timeline_play/0", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/timeline_stop", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/timeline_get_status", R"({"data":[{"status": "stopped"}]})", {}},
      {"/services/edmx_get_active_scene", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/edmx_get_scenes_status/100", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/playback_get_levels/0", "", {}},
      {"/services/cues_get_page_names", R"({"data":[{"name": "P1"},{"name": "P2"}]})", {}},
      {"/services/nothing", WEB_REMOTE_ERROR_BODY, {}},
      {"/services", WEB_REMOTE_ERROR_BODY, {}},
      {"/services/", WEB_REMOTE_ERROR_BODY, {}},
  };
  for (const Case &c : cases) {
    // Each case starts empty, so a post left by the previous case cannot stand in for a missing
    // one.
    f.facade.posts.clear();
    const TWebAnswer a = f.get(c.target);
    EXPECT_EQ(a.Status, 200) << c.target.toStdString();
    EXPECT_EQ(a.ContentType, "application/vnd.api+json");
    if (!c.body.isEmpty()) {
      EXPECT_EQ(a.Body, c.body) << c.target.toStdString();
    }
    // fromJson gives a null document on a syntax error, so the error body has to be valid JSON
    // too.
    EXPECT_FALSE(QJsonDocument::fromJson(a.Body).isNull()) << c.target.toStdString();
    // For playback the level comes first and page * 65536 + index second: 3/15/100 posts 100 and
    // 196623. An index of 65536 on page 0 would give the same number as page 1, index 0, which is
    // why it must be refused.
    EXPECT_EQ(f.facade.posts, c.posts) << c.target.toStdString();
  }

  // The timeline window shown: play and stop pass.
  f.facade.timelinesVisible = true;
  f.facade.posts.clear();
  EXPECT_EQ(f.get("/services/timeline_play/0").Body, OK);
  // The facade lists a single timeline, so number 1 does not exist even while the window is shown.
  EXPECT_EQ(f.get("/services/timeline_play/1").Body, WEB_REMOTE_ERROR_BODY);
  EXPECT_EQ(f.get("/services/timeline_stop").Body, OK);
  // Three requests but two posts: the refused play leaves nothing, and play comes before stop.
  EXPECT_EQ(f.facade.posts, (std::vector<std::tuple<int, int64_t, int64_t>>{{1037, 0, 0}, {1036, 0, 0}}));

  // A 4 x 4 cue page: one object with its counts and 16 items.
  const QJsonArray data = QJsonDocument::fromJson(f.get("/services/cues_get_page_status/0").Body)["data"].toArray();
  // An assertion that stops the test, because the next lines index into the array. The three
  // fragments of the grid must have become one element.
  ASSERT_EQ(data.size(), 1);
  // The counts are JSON strings; toString would give an empty string for a JSON number.
  EXPECT_EQ(data[0]["column_count"].toString(), "4");
  EXPECT_EQ(data[0]["row_count"].toString(), "4");
  EXPECT_EQ(data[0]["items"].toArray().size(), 16);

  // Names come back as data, quotes and markup included.
  const QJsonArray scenes = QJsonDocument::fromJson(f.get("/services/edmx_get_scenes_status/0").Body)["data"].toArray();
  ASSERT_EQ(scenes.size(), 16);
  // Parsing gives back the exact name, which shows that it was escaped once and not twice.
  EXPECT_EQ(scenes[0]["name"].toString(), f.facade.sceneName);

  // A line that does not parse turns the whole answer into ERROR.
  f.facade.brokenLine = QStringLiteral("{\"name\": \"\"broken\"}");
  // The 16 valid scene lines are lost along with the bad one, so a client gets either a complete
  // answer or an error.
  EXPECT_EQ(f.get("/services/edmx_get_scenes_status/0").Body, WEB_REMOTE_ERROR_BODY);

  // Without a facade every service answers ERROR.
  f.web.SetKorvaneBindings(nullptr);
  // The request still carries the right key, so it is the detached facade that causes the error
  // body.
  EXPECT_EQ(f.get("/services/main_set_blackout_on").Body, WEB_REMOTE_ERROR_BODY);
}

TEST(WebServer, MakesARandomKeyAndComparesItWhole) {
  TwebServer a, b;
  EXPECT_EQ(a.AccessKey().size(), WEB_REMOTE_KEY_LENGTH);
  EXPECT_NE(a.AccessKey(), b.AccessKey());
  // Letters and digits need no escaping in a header or an HTML attribute. The cast matters because
  // isalnum is undefined for negative char values.
  for (char c : a.AccessKey())
    EXPECT_TRUE(isalnum(uint8_t(c)));
  EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
  // Two empty strings count as different, so an empty key does not match an absent one.
  EXPECT_FALSE(ConstantTimeEquals("", ""));
}

// Sends raw bytes to the server and returns everything it answers until it closes.
QByteArray Exchange(const QString &ip, uint16_t port, const QByteArray &request) {
  // No length is parsed: the answer ends when the server closes. Without a connection the result
  // is empty, and if the close does not come in time it is whatever has arrived, since the second
  // wait is not checked; the callers' comparisons then have to catch it.
  QTcpSocket browser;
  browser.connectToHost(ip, port);
  if (!ProcessUntil([&] { return browser.state() == QAbstractSocket::ConnectedState; }))
    return {};
  // Only queues the bytes; they go out while ProcessUntil runs the event loop.
  browser.write(request);
  QByteArray answer;
  ProcessUntil([&] {
    answer += browser.readAll();
    return browser.state() == QAbstractSocket::UnconnectedState;
  });
  return answer + browser.readAll();
}

TEST(WebServer, AnswersOverLoopbackWithBoundedHeads) {
  TWebFixture f;
  const QString ip = TestLoopback(4);
  f.web.Port = 0;
  f.web.SetBindIP(ip);
  f.web.SetActive(true);
  // Read after SetActive, because port 0 becomes a real number only when the listener is bound.
  const uint16_t port = f.web.ServerPort();

  QByteArray answer = Exchange(ip, port, "GET /services/edmx_change_scene/2/5 HTTP/1.1\r\nHost: " + ip.toLatin1() +
                                            "\r\nX-Veltrano-Key: " + KEY + "\r\n\r\n");
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("Content-Type: application/vnd.api+json\r\n"));
  // The body follows the blank line directly and nothing comes after it.
  EXPECT_TRUE(answer.endsWith("\r\n\r\n{\"data\":[\"OK\"]}")) << answer.toStdString();

  // HEAD announces the 6 bytes of body{} but sends none of them, so the answer ends with the blank
  // line. Files are served without a key.
  answer = Exchange(ip, port, "HEAD /styles/main.css HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("Content-Length: 6\r\n"));
  EXPECT_TRUE(answer.endsWith("\r\n\r\n"));

  // The header value alone is as long as the limit, so the whole head exceeds it whatever the
  // limit is.
  answer = Exchange(ip, port, "GET / HTTP/1.1\r\nX-Long: " + QByteArray(WEB_REMOTE_MAX_REQUEST_HEAD, 'a') + "\r\n\r\n");
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 431 ")) << answer.left(40).toStdString();

  answer = Exchange(ip, port, "DELETE / HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 405 ")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("Allow: GET, HEAD\r\n"));
}

// curl and jq as a browser's script would use the services: every body parses, a missing key
// is refused, names come back as data.
QByteArray RunPeer(const QString &program, const QStringList &args, const QByteArray &input = {}) {
  // Runs a program to its end and returns what it printed. The event loop keeps turning meanwhile,
  // so a server living in this thread can answer curl, where a blocking wait would stall both. A
  // timeout returns a word that none of the callers' checks accept, and a program that fails to
  // start returns nothing.
  QProcess p;
  p.start(program, args);
  if (!input.isEmpty()) {
    p.write(input);
    p.closeWriteChannel();
  } else {
    // Closed without input too, so a program that reads its standard input sees the end and does
    // not wait.
    p.closeWriteChannel();
  }
  if (!ProcessUntil([&] { return p.state() == QProcess::NotRunning; }, 20000))
    return "timeout";
  return p.readAllStandardOutput();
}

TEST(WebServer, CurlAndJqReadTheServices) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
    GTEST_SKIP() << "curl or jq is not installed";
  TWebFixture f;
  const QString ip = TestLoopback(5);
  f.web.Port = 0;
  f.web.SetBindIP(ip);
  f.web.SetActive(true);
  const QString base = QStringLiteral("http://%1:%2").arg(ip).arg(f.web.ServerPort());
  const auto curl = [&](const QString &path, bool withKey) {
    // --path-as-is keeps curl from tidying dot segments before sending. The -w format puts a line
    // break and the status code behind the body, as in {"data":["OK"]} followed by 200 on its own
    // line.
    QStringList args{QStringLiteral("-s"), QStringLiteral("--path-as-is"), QStringLiteral("-w"), QStringLiteral("\n%{http_code}")};
    if (withKey)
      args << QStringLiteral("-H") << QStringLiteral("X-Veltrano-Key: ") + QString::fromLatin1(KEY);
    return RunPeer(QStringLiteral("curl"), args << base + path);
  };
  for (const QString &path : {QStringLiteral("/services/edmx_get_scenes_status/0"),
                              QStringLiteral("/services/cues_get_page_status/0"),
                              QStringLiteral("/services/edmx_change_scene/2"),
                              QStringLiteral("/services/main_is_blackout_on")}) {
    const QByteArray out = curl(path, true);
    // The last line break is the one curl added, even if the body holds others. A cut above 0 also
    // proves that the body is not empty.
    const qsizetype cut = out.lastIndexOf('\n');
    ASSERT_GT(cut, 0) << path.toStdString();
    EXPECT_EQ(out.mid(cut + 1), "200");
    // RunPeer returns only the output, so the printed word decides and not the exit status that -e
    // sets. The path with a missing argument must pass as well, so an error answer also has data
    // that is not empty.
    EXPECT_EQ(RunPeer(QStringLiteral("jq"), {QStringLiteral("-e"), QStringLiteral(".data|length > 0")}, out.left(cut)).trimmed(),
              "true")
        << path.toStdString();
  }
  const QByteArray out = curl(QStringLiteral("/services/edmx_get_scenes_status/0"), true);
  // With -r jq prints the bare string with its escapes resolved. Trimming removes just the final
  // line break, because the name neither starts nor ends with a blank.
  EXPECT_EQ(RunPeer(QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral(".data[0].name")}, out.left(out.lastIndexOf('\n')))
                .trimmed(),
            f.facade.sceneName.toUtf8());
  EXPECT_TRUE(curl(QStringLiteral("/services/main_set_blackout_on"), false).endsWith("\n403"));
  EXPECT_TRUE(curl(QStringLiteral("/%2e%2e/secret.txt"), true).endsWith("\n404"));
  // The requests were queries, an incomplete command, a command without the key and a path outside
  // the folder, so no command may have reached the facade.
  EXPECT_TRUE(f.facade.posts.empty());
}

}  // namespace
