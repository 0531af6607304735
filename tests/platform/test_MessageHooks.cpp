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
