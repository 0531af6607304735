// Common main of every test executable: a QApplication on the offscreen platform, so that
// window tests and code that needs an event loop run without a display.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "common/LanguageScope.h"
#include "common/ModalDialogs.h"
#include "common/WaitUntil.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// ctest runs an executable's cases in shards, which Google Test takes from the environment.
// Cases that start this executable again for one case of their own (in a namespace, under an X
// server) must not pass the shard on: the child would run its share of a one-case filter, mostly
// nothing. Google Test has chosen this process's cases before any environment is set up.
class TShardNotInherited : public ::testing::Environment {
public:
  void SetUp() override {
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
  }
};

// Every case finds the texts in the language the process started with and leaves them so: a case
// that changes the language sets it back (its desk harness does, or TLanguageScope), else it
// fails here and the texts it found are restored, so that no case after it reads another
// language's texts because of the order the cases ran in.
// A suite's own set-up and tear-down are held to the same.
class TLanguageLeftAsFound : public ::testing::EmptyTestEventListener {
public:
  void OnTestSuiteStart(const ::testing::TestSuite &) override { FSuiteFound = std::make_unique<TLanguageSnapshot>(); }
  void OnTestStart(const ::testing::TestInfo &) override { FFound = std::make_unique<TLanguageSnapshot>(); }
  void OnTestEnd(const ::testing::TestInfo &) override { check(FFound, "the case"); }
  void OnTestSuiteEnd(const ::testing::TestSuite &suite) override {
    check(FSuiteFound, std::string("the set-up or tear-down of ") + suite.name());
  }

private:
  static void check(std::unique_ptr<TLanguageSnapshot> &found, const std::string &who) {
    if (!found)
      return;
    const std::string change = found->FirstChange();
    if (!change.empty()) {
      ADD_FAILURE() << who << " left " << change << "; it sets back the language it found";
      found->Restore();
    }
    found.reset();
  }
  std::unique_ptr<TLanguageSnapshot> FSuiteFound;
  std::unique_ptr<TLanguageSnapshot> FFound;
};

// A modal window a test waited for that never showed leaves its search running; the search's
// callback refers to the ended test's locals, so it goes with the test.
class TModalSearchesEndWithTheirTest : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo &) override {
    const auto searches = QCoreApplication::instance()->findChildren<QTimer *>(
        QLatin1String(kWhenShownSearchName), Qt::FindDirectChildrenOnly);
    for (QTimer *search : searches)
      delete search;
  }
};

void failTheCase(const char *what) { ADD_FAILURE() << what; }

// A modal window whose case never closes it (a search for it that gave up, an assertion that left
// before the click) would hold the case, and every case after it in its process, until ctest ends
// the process. One that stands in front for a minute, far longer than any case lets one stand,
// fails the running case with its name and is closed, and the case goes on.
class TModalWatch {
public:
  static constexpr int kLimitMs = 60'000;
  TModalWatch() {
    FTimer.setInterval(1000);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { look(); });
    FTimer.start();
  }

private:
  void look() {
    QWidget *front = QApplication::activeModalWidget();
    if (front != FFront.data() || !front) {
      FFront = front;
      FSince.start();
      return;
    }
    if (FSince.elapsed() < kLimitMs)
      return;
    ADD_FAILURE() << "waited " << kLimitMs << " ms for the case to close the modal window "
                  << front->metaObject()->className() << " \"" << front->windowTitle().toStdString()
                  << "\", which never came; it is closed now";
    FFront = nullptr;
    if (auto *dialog = qobject_cast<QDialog *>(front))
      dialog->reject();
    else
      front->close();
  }
  QTimer FTimer;
  QPointer<QWidget> FFront;
  QElapsedTimer FSince;
};

// A bounded wait that passed its deadline fails the running case where it waited.
void failTheWait(const char *file, int line, const std::string &message) { ADD_FAILURE_AT(file, line) << message; }

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TShardNotInherited);
  // Every process starts with the English texts loaded, whichever case runs first.
  TLanguageScope::Set(QStringLiteral("en"));
  ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new TModalSearchesEndWithTheirTest);
  // Appended after the result printer, so that it checks a case before the printer reports it
  // (a case's end goes to the listeners in reverse order).
  listeners.Append(new TLanguageLeftAsFound);
  DeskHeldModalReport = failTheCase;
  WaitMissedReport = failTheWait;
  TModalWatch modalWatch;
  return RUN_ALL_TESTS();
}
