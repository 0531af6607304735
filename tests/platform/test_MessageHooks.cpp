#include "platform/MessageHooks.h"

#include <gtest/gtest.h>

TEST(MessageHooks, WithoutWindowsQuestionsTakeCancel) { EXPECT_FALSE(fQuestion("Delete?")); }

TEST(MessageHooks, CaptureSeesEveryKindAndRestores) {
  {
    TScopedMessageCapture capture(true);
    pErr("bad");
    pMsg("note");
    EXPECT_TRUE(fQuestion("sure?"));
    EXPECT_EQ(capture.errors, QStringList{"bad"});
    EXPECT_EQ(capture.messages, QStringList{"note"});
    EXPECT_EQ(capture.questions, QStringList{"sure?"});
  }
  EXPECT_FALSE(fQuestion("again?"));
}

// While the output is held no message waits for the operator: errors and notices are kept and
// shown in their order when the outermost span ends, a question takes Cancel at once and is
// counted as the caller's fault; a span that is not engaged changes nothing.
TEST(MessageHooks, MessagesWaitForTheOutputToRunAgain) {
  QStringList shown;
  const TMessageHooks previous = InstallMessageHooks({[&](const QString &t) { shown << "error " + t; },
                                                      [&](const QString &t) { shown << "notice " + t; },
                                                      [&](const QString &t) {
                                                        shown << "question " + t;
                                                        return true;
                                                      }});
  const uint64_t faultsBefore = ModalsWhileOutputHeld();
  {
    TOutputHeld outer;
    pErr("first");
    {
      TOutputHeld inner;
      pMsg("second");
      EXPECT_FALSE(fQuestion("sure?"));
    }
    EXPECT_TRUE(TOutputHeld::Active());
    {
      TOutputHeld notEngaged(false);
      pErr("third");
    }
    EXPECT_TRUE(shown.isEmpty());
  }
  EXPECT_FALSE(TOutputHeld::Active());
  EXPECT_EQ(shown, (QStringList{"error first", "notice second", "error third"}));
  EXPECT_EQ(ModalsWhileOutputHeld(), faultsBefore + 1);
  // Outside, everything is shown and asked at once.
  {
    TOutputHeld notEngaged(false);
    pErr("now");
  }
  EXPECT_TRUE(fQuestion("again?"));
  EXPECT_EQ(shown.mid(3), (QStringList{"error now", "question again?"}));
  InstallMessageHooks(previous);
}
