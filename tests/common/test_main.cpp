// Common main of every test executable: a QApplication on the offscreen platform, so that
// window tests and code that needs an event loop run without a display.
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"

#include <cstdlib>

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

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TShardNotInherited);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TModalSearchesEndWithTheirTest);
  DeskHeldModalReport = failTheCase;
  return RUN_ALL_TESTS();
}
