/*
 * Runs the warning dialog modally and ends it through its OK button.
 */
#include "mainwindow/frHelpHintWarning.h"

#include "ui/sButton.h"
#include "ui/sCheckBox.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(frHelpHintWarning, CheckBoxHiddenUntilAskedAndOkCloses) {
  TfrmHelpHintWarning w;
  EXPECT_TRUE(w.ckNoShowAgain->isHidden());
  EXPECT_TRUE(w.btOk->isDefault());
  // Queued beforehand because exec() blocks until the dialog closes.
  QTimer::singleShot(0, &w, [&w] { w.btOk->click(); });
  EXPECT_EQ(w.exec(), QDialog::Accepted);
}
