#include "common/WaitUntil.h"
#include "common/MessageWindowFit.h"
#include "common/ModalDialogs.h"
#include "FixedScreenGeometry.h"
#include "scenes/frChoosePage.h"
#include "ui/frColorDialog.h"
#include "ui/frInputDialog.h"
#include "ui/frListOrganize.h"
#include "ui/frMessageDialog.h"
#include "ui/frProgress.h"
#include "ui/frWait.h"
#include "ui/frWaitWebServer.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sBitBtn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace {

struct DialogsInstalled {
  TMessageHooks previousHooks = InstallMessageHooks({});
  TMessageDialogHook previousDialog = InstallMessageDialogHook(nullptr);
  DialogsInstalled() { InstallMessageDialogs([] { return QStringLiteral("Main - show.show"); }); }
  ~DialogsInstalled() {
    InstallMessageHooks(previousHooks);
    InstallMessageDialogHook(previousDialog);
  }
};
} // namespace

TEST(MessageDialog, ButtonLayout) {
  struct Case {
    int count;
    bool b2, b3;
  } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}, {0, true, true}, {4, true, true}};
  for (const auto &c : cases) {
    TfrmMessageDialog d;
    d.ButtonCount = c.count;
    d.Button1Caption = "&OK";
    d.PromptText = "";
    d.show();
    const int W = d.frameGeometry().width();
    EXPECT_GE(W, 401);
    EXPECT_FALSE(d.btOk->isHidden());
    EXPECT_EQ(!d.b2->isHidden(), c.b2) << c.count;
    EXPECT_EQ(!d.b3->isHidden(), c.b3) << c.count;
    if (c.count == 1) {
      EXPECT_EQ(d.btOk->x(), (W - 104) / 2);
    } else if (c.count == 2) {
      const int L = (W - 208 - 20) / 2;
      EXPECT_EQ(d.btOk->x(), L);
      EXPECT_EQ(d.b2->x(), L + 124);
    } else {
      const int L = (W - 312 - 40) / 2;
      EXPECT_EQ(d.btOk->x(), L);
      EXPECT_EQ(d.b2->x(), L + 124);
      EXPECT_EQ(d.b3->x(), L + 248);
    }
    EXPECT_EQ(d.btOk->y(), 120);
    EXPECT_EQ(d.lbPromptText->text(), "");
    EXPECT_EQ(d.btOk->text(), "&OK");
  }
}

TEST(MessageDialog, ReturnsThePressedButtonsResult) {
  for (int pressed = 1; pressed <= 3; ++pressed) {
    TMessageDialogRequest r;
    r.PromptText = "Save?";
    r.ButtonCount = 3;
    r.Button1Caption = "Yes";
    r.Button1ModalResult = mrYes;
    r.Button2Caption = "No";
    r.Button2ModalResult = mrNo;
    r.Button3Caption = "Cancel";
    r.Button3ModalResult = mrCancel;
    whenShown<TfrmMessageDialog>([pressed](TfrmMessageDialog *d) {
      EXPECT_EQ(d->lbPromptText->text(), "Save?");
      (pressed == 1 ? d->btOk : pressed == 2 ? d->b2 : d->b3)->click();
    });
    const int expected[] = {mrYes, mrNo, mrCancel};
    EXPECT_EQ(ExecuteMessageDialog(r), expected[pressed - 1]);
  }
}

TEST(MessageDialog, EscPressesTheCancelButtonOnlyWhenItShows) {
  TMessageDialogRequest r;
  r.ButtonCount = 3;
  r.Button3ModalResult = mrNo;
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_EQ(ExecuteMessageDialog(r), mrNo);

  r.ButtonCount = 2;
  r.Button2ModalResult = mrNo;
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) {
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible()); // nothing pressed
    d->b2->click();
  });
  EXPECT_EQ(ExecuteMessageDialog(r), mrNo);
}

TEST(MessageDialog, HooksShowTheWindow) {
  DialogsInstalled installed;
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) {
    EXPECT_EQ(d->windowTitle(), "");
    EXPECT_EQ(d->lbPromptText->text(), "Disk full");
    EXPECT_TRUE(d->b2->isHidden());
    EXPECT_EQ(d->btOk->text(), "&OK");
    d->btOk->click();
  });
  pErr("Disk full");
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) {
    EXPECT_EQ(d->lbPromptText->text(), "Line 1\nLine 2\n<b>x</b>");
    EXPECT_EQ(d->lbPromptText->textFormat(), Qt::PlainText);
    d->btOk->click();
  });
  pErr("Line 1\rLine 2\r\n<b>x</b>");
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Main - show.show");
    d->btOk->click();
  });
  pMsg("Saved");

  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Main - show.show");
    EXPECT_EQ(d->btOk->text(), "&OK");
    EXPECT_EQ(d->b2->text(), "&Cancel");
    EXPECT_TRUE(d->b3->isHidden());
    d->btOk->click();
  });
  EXPECT_TRUE(fQuestion("Delete?"));
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) { d->b2->click(); });
  EXPECT_FALSE(fQuestion("Delete?"));
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) { d->close(); }); // the close box
  EXPECT_FALSE(fQuestion("Delete?"));
}

// The message window keeps its design size while its text fits there and grows until the whole
// text shows when it does not: every line inside the window and the window inside the screen's
// work area, or, for a text longer than the screen, a window as large as the area allows whose
// message scrolls from its first line to its last. In each language, on a small and a large
// screen, through pErr, pMsg and fQuestion alike.
TEST(MessageDialog, ShowsItsWholeTextInsideTheScreenInEveryLanguage) {
  DialogsInstalled installed;
  const auto restore = qScopeGuard([saved = wpLanguage] {
    wpLanguage = saved;
    pConfigLanguage();
  });
  // A refusal of an LED panel's claim, as the show reader words it after the invalid-file text.
  const auto ledRefusal = [] {
    return lErrInvalidFileVeltrano + QStringLiteral(
                                         "\rline 3 of the show, section \"devices\": The fixtures claim more than 573440 "
                                         "channels together (fixture \"P0\": 2048 x 2048 LED pixels of 1 channel each)");
  };
  enum TFit { fDesign, fWhole, fScrolls };
  const struct {
    const char *what;
    std::function<QString()> text;
    TFit fit;
    int shownBy;  // 0 pErr, 1 pMsg, 2 fQuestion
  } texts[] = {
      {"a short error", [] { return lDiskIOError; }, fDesign, 0},
      {"a short question", [] { return lConfirmPageClean; }, fDesign, 2},
      {"an empty notice", [] { return QString(); }, fDesign, 1},
      {"the LED refusal", ledRefusal, fWhole, 0},
      {"a path wider than the design",
       [] { return lDiskIOError + u'\n' + QStringLiteral("/media/operator/") + QString(60, u'w') + QStringLiteral(".show"); },
       fWhole, 1},
      {"a text longer than the screen", [ledRefusal] { return QStringList(40, ledRefusal()).join(u'\n'); }, fScrolls, 2},
  };
  for (const QSize screen : {QSize(1024, 600), QSize(1600, 1000)}) {
    // A task bar of 40 pixels at the bottom.
    const QRect area(0, 0, screen.width(), screen.height() - 40);
    TFixedScreens screens(QRect(QPoint(0, 0), screen), {area});
    for (const char *language : {"en", "br", "sp"}) {
      wpLanguage = QLatin1String(language);
      pConfigLanguage();
      for (const auto &t : texts) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " " << language << ": " << t.what);
        const QString text = t.text();
        bool shown = false;
        whenShown<TfrmMessageDialog>([&](TfrmMessageDialog *d) {
          shown = true;
          EXPECT_EQ(d->lbPromptText->text(), QString(text).replace(u'\r', u'\n'));
          if (t.fit == fDesign) {
            EXPECT_EQ(d->size(), QSize(401, 163));
          } else {
            EXPECT_NE(d->size(), QSize(401, 163));
            EXPECT_GE(d->width(), 401);
            EXPECT_GE(d->height(), 163);
          }
          // The window with its frame (as far as the window system tells it) inside the work area.
          EXPECT_LE(d->frameGeometry().width(), area.width());
          EXPECT_LE(d->frameGeometry().height(), area.height());
          EXPECT_EQ(d->sbPrompt->verticalScrollBar()->isVisible(), t.fit == fScrolls);
          EXPECT_FALSE(d->sbPrompt->horizontalScrollBar()->isVisible());
          if (t.fit == fScrolls) {
            // As large as the screen lets it be before it scrolls.
            EXPECT_GE(d->frameGeometry().height(), area.height() - 60);
          }
          EXPECT_TRUE(MessageShowsWholeText(*d));
          d->btOk->click();
        });
        if (t.shownBy == 0)
          pErr(text);
        else if (t.shownBy == 1)
          pMsg(text);
        else
          EXPECT_TRUE(fQuestion(text));
        EXPECT_TRUE(shown);
      }
    }
  }
}

TEST(MessageDialog, VersionQuestionUsesYesAndNo) {
  DialogsInstalled installed;
  QTemporaryDir dir;
  bool loadTemplates = false;
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Attention");
    // Captions without a letter get one from the window routines.
    EXPECT_EQ(d->btOk->text(), "&Yes");
    EXPECT_EQ(d->b2->text(), "&No");
    d->btOk->click();
  });
  EXPECT_TRUE(verifyFileVersion("X10.1", dir.filePath("a.show"), loadTemplates, "2029.0"));
  whenShown<TfrmMessageDialog>([](TfrmMessageDialog *d) { d->close(); });
  EXPECT_FALSE(verifyFileVersion("X10.1", dir.filePath("a.show"), loadTemplates, "2029.0"));
}

TEST(InputDialog, OkCopiesTheTextCancelKeepsTheValue) {
  {
    TfrmInputDialog d;
    d.PromptText = "Name";
    d.ValueText = "Old";
    whenShown<TfrmInputDialog>([](TfrmInputDialog *dlg) {
      EXPECT_EQ(dlg->lbPromptText->text(), "Name");
      EXPECT_EQ(dlg->edValueText->selectedText(), "Old");
      EXPECT_EQ(dlg->btOk->text(), "&OK");
      EXPECT_EQ(dlg->btCancel->text(), "&Cancel");
      QTest::keyClicks(dlg->edValueText, "New");
      dlg->btCancel->click();
    });
    EXPECT_EQ(d.exec(), mrCancel);
    EXPECT_EQ(d.ValueText, "Old");
  }
  {
    TfrmInputDialog d;
    d.ValueText = "Old";
    whenShown<TfrmInputDialog>([](TfrmInputDialog *dlg) {
      QTest::keyClicks(dlg->edValueText, "Intro"); // typing replaces the selected value
      dlg->btOk->click();
    });
    EXPECT_EQ(d.exec(), mrOk);
    EXPECT_EQ(d.ValueText, "Intro");
  }
  {
    TfrmInputDialog d;
    d.ValueText = "Old";
    whenShown<TfrmInputDialog>([](TfrmInputDialog *dlg) {
      dlg->edValueText->clear();
      dlg->btOk->click();
    });
    EXPECT_EQ(d.exec(), mrOk);
    EXPECT_EQ(d.ValueText, "");
  }
  TfrmInputDialog d;
  EXPECT_TRUE(d.ckOption->isHidden());
  // A derived dialog shows the option: its width follows its caption.
  d.ckOption->setText("Also rename the scenes of this list");
  d.ckOption->show();
  d.ckOption->resize(10, d.ckOption->height());
  d.FormActivate();
  EXPECT_GT(d.ckOption->width(), 100);
}

TEST(ColorDialog, CancelReturnsTheGivenColour) {
  const TColor given = RGBColor(10, 20, 30);
  whenShown<TfrmColorDialog>([](TfrmColorDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Choose color");
    d->FHexa->SetSelectedColor(Qt::red);
    d->btCancel->click();
  });
  EXPECT_EQ(ChooseColor(given), given);
  whenShown<TfrmColorDialog>([](TfrmColorDialog *d) {
    d->FHexa->SetSelectedColor(QColor(0, 0, 255));
    d->btOk->click();
  });
  EXPECT_EQ(ChooseColor(given), RGBColor(0, 0, 255));
}

TEST(ColorDialog, DoubleClickConfirmsWithTheColourUnderIt) {
  TfrmColorDialog d;
  d.SetColor(clBlack);
  QColor expected;
  whenShown<TfrmColorDialog>([&expected](TfrmColorDialog *dlg) {
    const QRect r = dlg->FHexa->rect();
    const QPoint centre(r.width() / 2, (r.height() - 32) / 2);
    expected = dlg->FHexa->ColorAt(centre);
    QTest::mouseDClick(dlg->FHexa, Qt::LeftButton, Qt::NoModifier, centre);
  });
  EXPECT_TRUE(d.Execute());
  ASSERT_TRUE(expected.isValid());
  EXPECT_EQ(d.FColor, QColorToColor(expected));
}

TEST(ListOrganize, ButtonsFollowTheSelection) {
  TfrmListOrganize d;
  auto state = [&] {
    return QString("%1%2%3").arg(d.btUp->isEnabled()).arg(d.btDown->isEnabled()).arg(d.btEdit->isEnabled());
  };
  EXPECT_EQ(state(), "000");
  d.lst->addItem("only");
  d.lst->setCurrentRow(0);
  EXPECT_EQ(state(), "001");
  d.lst->addItems({"b", "c"});
  d.UpdateButtons();
  EXPECT_EQ(state(), "011");
  d.lst->setCurrentRow(2);
  EXPECT_EQ(state(), "101");
  d.lst->setCurrentRow(-1);
  EXPECT_EQ(state(), "000");
  d.lst->setCurrentRow(1);
  d.btUp->click(); // the base class changes nothing
  d.btDown->click();
  EXPECT_EQ(d.lst->item(0)->text(), "only");
  EXPECT_EQ(d.lst->currentRow(), 1);
}

namespace {
class TOrganizeNames : public TfrmListOrganize {
public:
  QStringList names{"a", "b", "c"};
  void RefreshList() override {
    const int row = lst->currentRow();
    lst->clear();
    lst->addItems(names);
    lst->setCurrentRow(row);
  }
  void MoveUp() override {
    const int i = lst->currentRow();
    names.move(i, i - 1);
    lst->setCurrentRow(i - 1);
    RefreshList();
  }
  void MoveDown() override {
    const int i = lst->currentRow();
    names.move(i, i + 1);
    lst->setCurrentRow(i + 1);
    RefreshList();
  }
};
} // namespace

TEST(ListOrganize, DerivedOrganiserMovesEntries) {
  TOrganizeNames d;
  d.RefreshList();
  d.lst->setCurrentRow(0);
  d.btDown->click();
  EXPECT_EQ(d.names, (QStringList{"b", "a", "c"}));
  d.btDown->click();
  EXPECT_EQ(d.names, (QStringList{"b", "c", "a"}));
  EXPECT_FALSE(d.btDown->isEnabled());
  d.btUp->click();
  EXPECT_EQ(d.names, (QStringList{"b", "a", "c"}));
}

TEST(WaitWindows, ProgressAndWait) {
  TfrmProgress p;
  p.progress->setMaximum(22);
  p.show();
  p.MoveNext("Fixtures");
  p.MoveNext("Scenes");
  EXPECT_EQ(p.lbDesc->text(), "Scenes");
  EXPECT_EQ(p.progress->value(), 2);
  EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);

  TfrmWait w;
  EXPECT_EQ(w.lbWait->text(), "");
  EXPECT_EQ(w.windowTitle(), "");

  pHideWaitWEB(); // before any show: nothing
  EXPECT_TRUE(waitweb.isNull());
  pShowWaitWEB();
  ASSERT_FALSE(waitweb.isNull());
  TfrmWaitWebServer *first = waitweb;
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->lbWait->text(), "Connecting to server, please wait...");
  EXPECT_EQ(first->windowTitle(), "Connecting to server, please wait...");
  pHideWaitWEB();
  EXPECT_FALSE(first->isVisible());
  pShowWaitWEB();
  EXPECT_EQ(waitweb.data(), first);
  pHideWaitWEB();
  delete waitweb.data();
}

TEST(MessageDialog, OtherThreadsNeverOpenWindows) {
  DialogsInstalled installed;
  bool answer = true;
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    answer = fQuestion("From the output thread?");
    pErr("Interface lost");
    returned = true;
  });
  // Neither call waits for this thread; one that did is let through its events, so that the
  // worker still ends and the case fails instead of holding.
  if (!WaitUntil([&] { return returned.load(); }, std::chrono::seconds(30), "the other thread's question and error to return"))
    WaitUntil([&] { return returned.load(); }, std::chrono::seconds(30), "the other thread to end once this one runs events",
              TWaitBy::RunningEvents);
  worker.join();
  EXPECT_FALSE(answer); // questions off the user-interface thread take Cancel
  // The error is shown on the user-interface thread once its events run.
  QString shown;
  whenShown<TfrmMessageDialog>([&shown](TfrmMessageDialog *d) {
    shown = d->lbPromptText->text();
    d->btOk->click();
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, "Interface lost");
}

// While the output is held, the message window does not open: an error opens it once the hold
// ended, a choice takes its default; a modal window that opens anyway is reported.
TEST(MessageDialog, NothingWaitsForAClickWhileTheOutputIsHeld) {
  DialogsInstalled installed;
  const std::unique_ptr<QObject> guard = InstallModalGuard();
  const uint64_t faultsBefore = ModalsWhileOutputHeld();
  QStringList shown;
  const auto answer = [&shown] {
    whenShown<QDialog>([&shown](QDialog *d) {
      auto *message = qobject_cast<TfrmMessageDialog *>(d);
      shown << (message ? message->lbPromptText->text() : d->windowTitle());
      d->reject();
    });
  };
  {
    TOutputHeld held;
    pErr("Interface lost");
    TMessageDialogRequest request;
    request.PromptText = QStringLiteral("Open anyway?");
    request.ButtonCount = 2;
    request.DefaultResult = mrNo;
    EXPECT_EQ(ShowMessageDialog(request), mrNo);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(ModalsWhileOutputHeld(), faultsBefore + 1);
    answer();
  }
  EXPECT_EQ(shown, QStringList{"Interface lost"});
  // A window opened modally while held opens, and is reported; one opened after is not.
  for (const bool holding : {true, false}) {
    std::optional<TOutputHeld> held;
    if (holding)
      held.emplace();
    QDialog window;
    window.setWindowTitle(QStringLiteral("Choose"));
    answer();
    window.exec();
  }
  EXPECT_EQ(shown, (QStringList{"Interface lost", "Choose", "Choose"}));
  EXPECT_EQ(ModalsWhileOutputHeld(), faultsBefore + 2);
}

// The page picker: the tens button follows the page, a unit button chooses under the tens that is
// down, quick buttons name the pages that hold scenes, and a cancel keeps the page.
TEST(ChoosePage, TensUnitsQuickButtonsAndCancel) {
  const auto button = [](TfrmChoosePage &p, const char *name) {
    return p.findChild<QAbstractButton *>(QLatin1String(name));
  };
  {
    TfrmChoosePage picker;
    picker.SetPage(37);
    EXPECT_TRUE(button(picker, "bt3x")->isChecked());
    EXPECT_EQ(button(picker, "bt3x")->text(), QStringLiteral("3+ (CS)"));
    button(picker, "bt5")->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.Page(), 34);
  }
  {
    TfrmChoosePage picker;
    picker.SetPage(37);
    picker.SetPage(120); // outside the pages: the tens stay as they were
    EXPECT_TRUE(button(picker, "bt3x")->isChecked());
    button(picker, "bt9x")->click(); // the tens alone choose nothing
    EXPECT_EQ(picker.result(), 0);
    button(picker, "bt0")->click(); // "10"
    EXPECT_EQ(picker.Page(), 99);
  }
  {
    TfrmChoosePage picker;
    const int narrow = picker.width();
    picker.AddQuickButtons(QStringLiteral("1,12,41"));
    QStringList captions;
    for (QAbstractButton *b : picker.QuickButtons())
      captions << b->text();
    EXPECT_EQ(captions, (QStringList{"1", "12", "41"}));
    EXPECT_GT(picker.width(), narrow);
    EXPECT_TRUE(picker.findChild<QWidget *>(QStringLiteral("bv"))->isVisibleTo(&picker));
    picker.QuickButtons()[1]->click();
    EXPECT_EQ(picker.Page(), 11);
  }
  {
    // No pages with scenes: no quick column; garbage items are skipped.
    TfrmChoosePage picker;
    const int narrow = picker.width();
    picker.AddQuickButtons(QString());
    EXPECT_EQ(picker.width(), narrow);
    picker.AddQuickButtons(QStringLiteral("x,0,101,7"));
    ASSERT_EQ(picker.QuickButtons().size(), 1u);
    EXPECT_EQ(picker.QuickButtons()[0]->text(), QStringLiteral("7"));
  }
  {
    // Modal: the picker closed without a choice gives back the current page.
    TfrmChoosePage picker;
    picker.SetPage(37);
    whenShown<TfrmChoosePage>([](TfrmChoosePage *d) { d->findChild<QAbstractButton *>("btCancel")->click(); });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_EQ(picker.Page(), 37);
  }
}
