// libFuzzer target: the bytes a browser (or anyone) sends the web remote, through the server's
// own path: where the head ends, then the answer to it (static files from a small web folder,
// the services with their key on a facade of fixed answers). Every answer must be one the server
// can send: a known status, a body that parses as JSON for a service.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "remote/IRemoteFacade.h"
#include "remote/frWebServer.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TFixedFacade : public IRemoteFacade {
public:
  void PostToMainForm(int message, int64_t, int64_t) override {
    if (message < 1025 || message > 1037)
      std::abort();
  }
  void MainGetPageSceneInfo(int32_t page, QStringList &lines) override {
    if (page < 0 || page > 99)
      std::abort();
    for (int i = 0; i < 16; ++i)
      lines << QStringLiteral("{\"name\": \"S%1\"}").arg(i);
  }
  void MainGetActivePage(QStringList &lines) override { lines << QStringLiteral("{\"activePage\": \"0\", \"activeScene\": \"1\"}"); }
  void MainGetEfStatus(QStringList &lines) override { status(lines); }
  void TimelineGetNames(QStringList &lines) override { lines << QStringLiteral("{\"id\":\"0\", \"name\": \"T\", \"length\": \"00:00:01:000\"}"); }
  void TimelineGetStatus(QStringList &lines) override { lines << QStringLiteral("{\"status\": \"stopped\"}"); }
  bool TimelinesVisible() override { return true; }
  bool MainWindowGetBlackout() override { return false; }
  void PlaybackGetPageLevels(int32_t page, QStringList &lines) override { MainGetPageSceneInfo(page, lines); }
  void CuesGetPageNames(QStringList &lines) override { lines << QStringLiteral("{\"name\": \"P\"}"); }
  void CuesGetPageStatus(int32_t page, QStringList &lines) override {
    if (page != 0)
      std::abort();
    status(lines);
  }

private:
  static void status(QStringList &lines) {
    lines << QStringLiteral("{\"column_count\":\"2\"") << QStringLiteral("\"row_count\":\"2\"")
          << QStringLiteral("\"items\":[{\"name\": \"a\"},{\"name\": \"b\"},{\"name\": \"\"},{\"name\": \"\"}]}");
  }
};

struct TFixture {
  QTemporaryDir dir;
  TFixedFacade facade;
  TwebServer server;
  TFixture() {
    QDir(dir.path()).mkpath(QStringLiteral("web/styles"));
    for (const char *name : {"web/index.html", "web/styles/main.css", "secret.txt"}) {
      QFile f(dir.filePath(QLatin1String(name)));
      if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(name) + " {{VELTRANO_ACCESS_KEY}}");
    }
    server.WebFolder = dir.filePath(QStringLiteral("web"));
    server.SetKorvaneBindings(&facade);
    server.SetAccessKey("K3y");
  }
};

} // namespace

// What the web server logs about the inputs it refuses stays off: over millions of inputs that would be
// all the run does.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzQuietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static TFixture fixture;
  if (size > size_t(WEB_REMOTE_MAX_REQUEST_HEAD) * 2)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype end = RequestHeadEnd(bytes);
  if (end < 0)
    return 0;
  if (end < 2 || end > bytes.size() || bytes[end - 1] != '\n')
    std::abort();
  const TWebAnswer answer = fixture.server.HandleRequest(bytes.left(end));
  switch (answer.Status) {
  case 200: case 400: case 403: case 404: case 405: break;
  default: std::abort();
  }
  // Nothing outside the web folder is ever served.
  if (answer.Body.contains("secret.txt"))
    std::abort();
  if (answer.ContentType == "application/vnd.api+json" && QJsonDocument::fromJson(answer.Body).isNull())
    std::abort();
  return 0;
}
