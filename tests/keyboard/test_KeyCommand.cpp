// The key command list and window over windows of speed buttons and track bars.
#include <gtest/gtest.h>

#include "mainwindow/frKeyCommand.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

// Capitals, digits and a few signs are kept and the rest is dropped, so "Freeze (F)" gives FF and
// "release" gives nothing. A colon ends the shortcut: "XF:Crossfader" gives XF without the C.
// Accented letters, the inverted question mark, * and # are dropped, while < and ? stay.
TEST(KeyCommandShortcut, CaptionsGiveTheirCapitals) {
  const struct {
    const char *caption, *shortcut;
  } cases[] = {
      {"Blackout", "B"},      {"Freeze (F)", "FF"},    {"XF:Crossfader", "XF"},   {"Black Out", "BO"},
      {"release", ""},        {"PB1:Playback 1", "PB1"}, {"Fade*#", "F"},       {"Ação ¿Q?", "AQ?"},
      {"<< Prior", "<<P"},    {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(KeyCommandShortcut(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shortcut)) << c.caption;
  // KeyCommandGetCommand filters in the same way but does not stop at the colon, so what follows
  // it is kept too.
  EXPECT_EQ(KeyCommandGetCommand(QStringLiteral("Fade: 1<2>+x-Y")), QStringLiteral("F1<2>+-Y"));
}

TEST(KeyCommandValue, TypedValuesOfAnyLengthParseInto64Bits) {
  int64_t v = 0;
  EXPECT_TRUE(ParseKeyCommandValue(QStringLiteral("50"), false, v));
  EXPECT_EQ(v, 50);
  // The second argument says whether a minus sign is allowed.
  EXPECT_FALSE(ParseKeyCommandValue(QStringLiteral("-5"), false, v));
  EXPECT_TRUE(ParseKeyCommandValue(QStringLiteral("-5"), true, v));
  EXPECT_EQ(v, -5);
  for (const char *bad : {"", "-", "5A", "+5", " 5", "5 "})
    EXPECT_FALSE(ParseKeyCommandValue(QLatin1String(bad), true, v)) << bad;
  // A hundred characters are still accepted, and a value too large for 64 bits becomes the largest
  // one. The minus sign counts as a character, hence 99 nines in the negative case; 101 characters
  // are refused.
  EXPECT_TRUE(ParseKeyCommandValue(QString(100, QLatin1Char('9')), false, v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_TRUE(ParseKeyCommandValue(QLatin1Char('-') + QString(99, QLatin1Char('9')), true, v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(ParseKeyCommandValue(QString(101, QLatin1Char('9')), false, v));
}

// A plain vertical fader is turned round: 55 of 255 gives 200. Tag 1 first divides by the clock,
// the last argument: 2000 / 40 = 50, so 500 - 50 = 450 when vertical and 50 when horizontal.
// Vertical tag 3 takes the value as it is.
TEST(KeyCommandFader, PositionsByOrientationAndTag) {
  const struct {
    bool vertical;
    int tag;
    int64_t max, value, position;
  } cases[] = {
      {true, 1, 500, 2000, 450},  {true, 9, 500, 50, 350},   {true, 8, 500, 41, 499},  {true, 3, 500, 7, 7},
      {true, 13, 100, 50, 91},    {true, 14, 500, 400, 500}, {true, 15, 500, 400, 494}, {true, 0, 255, 55, 200},
      {false, 1, 500, 2000, 50},  {false, 0, 10, -5, -5},
      {true, 0, 255, INT64_MIN, INT64_MAX},  // saturates: the track bar then limits it
  };
  for (const auto &c : cases)
    EXPECT_EQ(KeyCommandFaderPosition(c.vertical, c.tag, c.max, c.value, 40), c.position)
        << c.vertical << " tag " << c.tag << " v " << c.value;
}

namespace {

// Two windows with a button for each case the list has to handle. A button named btFadeX belongs
// to the track bar fadeX. The widgets are owned by their windows, so the plain pointers last as
// long as this object, which must also outlive the TfrmKeyCommand built on it.
struct TWindows {
  std::unique_ptr<QWidget> main = std::make_unique<QWidget>();
  std::unique_ptr<QWidget> cues = std::make_unique<QWidget>();
  TsTrackBar *fadeDimmer = nullptr, *fadeLens = nullptr, *fadeSceneTime = nullptr;
  int clicks = 0;

  TsSpeedButton *button(QWidget *owner, const char *name, const QString &caption, const QString &hint = "hint") {
    auto *b = new TsSpeedButton(owner);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    // The owner needs its layout by now, which is why the constructor makes both layouts before
    // the first button.
    owner->layout()->addWidget(b);
    // Counts the clicks of all buttons together. The lambda keeps `this`, so the object has to
    // stay where it was built.
    QObject::connect(b, &QAbstractButton::clicked, [this] { ++clicks; });
    return b;
  }
  TsTrackBar *fader(QWidget *owner, const char *name, TTrackBarOrientation o, int min, int max, int tag = 0) {
    auto *f = new TsTrackBar(owner);
    f->setObjectName(QLatin1String(name));
    f->SetOrientation(o);
    f->SetMin(min);
    f->SetMax(max);
    // The tag selects how a typed value becomes a position; fadeSceneTime uses 1, which divides by
    // the clock.
    f->setProperty("Tag", tag);
    owner->layout()->addWidget(f);
    return f;
  }
  TWindows() {
    main->setObjectName("frmMain");
    cues->setObjectName("frmCues");
    cues->setWindowTitle("Cues");
    new QHBoxLayout(main.get());
    new QHBoxLayout(cues.get());
    // The line break in the hint is deliberate: the list has to show it as a blank.
    button(main.get(), "btBlackout", "Blackout", "Black\nout");
    button(main.get(), "btFreeze", "Freeze (F)");
    button(main.get(), "btXF", "XF:Crossfader");
    // Hidden explicitly, so it stays hidden when the main window is shown below.
    button(main.get(), "btHidden", "XH:Hidden")->hide();
    button(main.get(), "btSkipped", "XS:Skipped")->SetTag(999);
    button(main.get(), "btFadeDimmer", "FD");
    fadeDimmer = fader(main.get(), "fadeDimmer", trVertical, 0, 100);
    button(main.get(), "btFadeLens", "FL");
    // Written in capitals unlike its button, to check that the fader is found whatever the case.
    fadeLens = fader(main.get(), "FADELENS", trHorizontal, -10, 10);
    button(main.get(), "btFadeSceneTime", "FT");
    fadeSceneTime = fader(main.get(), "fadeSceneTime", trVertical, 0, 500, 1);
    button(main.get(), "btNoHint", "NH", "");
    button(main.get(), "btFadeNothing", "FN");
    button(cues.get(), "btXC", "XC:Cue release", "Release");
    // In Qt a child counts as visible only when its window is shown, so both windows are opened
    // before commands are looked up.
    main->show();
    cues->show();
  }
  // The places matter: lines from the second container carry that window's title, as in "XC: Cues
  // - Release".
  TKeyCommandList::TContainers containers() {
    TKeyCommandList::TContainers c;
    c[0] = main.get();
    c[1] = cues.get();
    return c;
  }
};

QStringList commands(const QStringList &lines) {
  QStringList result;
  // Keeps the shortcut before the first colon. Without a colon, indexOf gives -1 and left then
  // returns the whole line.
  for (const QString &l : lines)
    result << l.left(l.indexOf(QLatin1Char(':')));
  return result;
}

}  // namespace

// The problems are the program's own: they are kept for the log, and the operator who opened the
// window sees no message, only the edit that says what it asks for.
TEST(KeyCommandList, MountingSkipsTaggedButtonsAndLogsProblemsWithoutAMessage) {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  TWindows w;
  // Set up before the window, because the buttons are mounted, and the problems found, in its
  // constructor.
  TScopedMessageCapture messages;
  TfrmKeyCommand window(nullptr, w.containers());
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_EQ(window.MountProblems, (QStringList{QStringLiteral("Button frmMain.btNoHint without hint."),
                                               QStringLiteral("Button frmMain.btFadeNothing without fader.")}));
  EXPECT_EQ(window.edCommand->placeholderText(), lKeyCommandPrompt);
  EXPECT_FALSE(lKeyCommandPrompt.isEmpty());
  QStringList shortcuts;
  for (const TKeyCommandItem &i : window.List().Items)
    shortcuts << i.shortcut;
  EXPECT_FALSE(shortcuts.contains("XS"));
  EXPECT_TRUE(shortcuts.contains("FN"));  // kept, without a fader
  // Small letters on purpose: looking up a command ignores case.
  const TKeyCommandItem *lens = window.List().findKeyCommand("fl");
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->faderName, QStringLiteral("FADELENS"));  // found without regard to case
}

TEST(KeyCommandList, TypedTextListsUsableMatchesSorted) {
  TWindows w;
  TScopedMessageCapture messages;
  TfrmKeyCommand window(nullptr, w.containers());
  window.Prepare("X");
  // The hidden button is not listed; the cue window's line names the window; sorted.
  EXPECT_EQ(window.Lines(), (QStringList{"XC: Cues - Release", "XF: hint"}));
  window.Prepare("B");
  EXPECT_EQ(window.Lines(), QStringList{"B: Black out"});
  window.Prepare("");
  EXPECT_TRUE(window.Lines().isEmpty());
  // A button whose caption changed since mounting is neither listed nor run.
  w.main->findChild<TsSpeedButton *>("btXF")->setText("YF:Other");
  window.Prepare("X");
  EXPECT_EQ(commands(window.Lines()), QStringList{"XC"});
  // Disabling the window disables its buttons as well, so the last match goes.
  w.cues->setEnabled(false);
  window.Prepare("X");
  EXPECT_TRUE(window.Lines().isEmpty());
}

TEST(KeyCommandList, FaderValuesAfterTheShortcut) {
  TWindows w;
  TScopedMessageCapture messages;
  TfrmKeyCommand window(nullptr, w.containers());
  // A minus is taken only where the fader's range goes below zero: FL runs from -10 and FD from 0.
  // "FL-" stays listed as the beginning of a value, while a letter after the digits removes the
  // match. A bare F lists every command that starts with it, including FN, which has no fader.
  const struct {
    const char *typed;
    QStringList listed;
  } cases[] = {
      {"FD50", {"FD"}}, {"FD-5", {}}, {"FD5A", {}}, {"FL-5", {"FL"}}, {"FL-", {"FL"}}, {"F", {"FD", "FF", "FL", "FN", "FT"}},
  };
  for (const auto &c : cases) {
    window.Prepare(c.typed);
    EXPECT_EQ(commands(window.Lines()), c.listed) << c.typed;
  }
  window.Prepare("FD50");
  EXPECT_EQ(window.selectedIndex, 0);
  EXPECT_EQ(window.lbUnit->text(), QStringLiteral("%"));
  // Typing a further digit of the value goes into the edit as typed.
  EXPECT_FALSE(window.edCommandKeyPress(QLatin1Char('1')));
}

TEST(KeyCommandWindow, DigitsCompleteTheSelectedCommand) {
  TWindows w;
  TScopedMessageCapture messages;
  TfrmKeyCommand window(nullptr, w.containers());
  window.Prepare("F");
  ASSERT_EQ(window.SelectedCommand(), QStringLiteral("FD"));
  // True means that the window used the key itself: the F in the edit became the selected command
  // followed by the digit, FD5. False would leave the key to the edit.
  EXPECT_TRUE(window.edCommandKeyPress(QLatin1Char('5')));
  EXPECT_EQ(window.edCommand->text(), QStringLiteral("FD5"));
  window.Prepare("F");
  window.SelectDown();
  EXPECT_EQ(window.SelectedCommand(), QStringLiteral("FF"));
  EXPECT_TRUE(window.edCommandKeyPress(QLatin1Char('7')));
  EXPECT_EQ(window.edCommand->text(), QStringLiteral("FF7"));
  // Up on the first line selects the last; Down on the last the first.
  window.Prepare("F");
  window.SelectUp();
  EXPECT_EQ(window.SelectedCommand(), QStringLiteral("FT"));
  window.SelectDown();
  EXPECT_EQ(window.SelectedCommand(), QStringLiteral("FD"));
}

TEST(KeyCommandWindow, EnterClicksTheButtonOrSetsTheFader) {
  TWindows w;
  TScopedMessageCapture messages;
  TfrmKeyCommand window(nullptr, w.containers());
  const int32_t clock = CLOCK_TIME.load();
  // Fixed at 40 so that FT2000 has a known result: 2000 / 40 = 50 steps from the top of 500, which
  // is position 450. The old value is put back at the end, as the clock is global.
  CLOCK_TIME = 40;
  window.Prepare("FT2000");
  EXPECT_TRUE(window.RunSelected());
  EXPECT_EQ(w.fadeSceneTime->Position(), 450);
  // The same value again is applied again.
  QSignalSpy changed(w.fadeSceneTime, &TsTrackBar::Changed);
  // The fader already stands at 450, where setting the same position might pass unnoticed. The one
  // signal shows that it is applied again.
  window.Prepare("FT2000");
  EXPECT_TRUE(window.RunSelected());
  EXPECT_EQ(changed.count(), 1);
  // Any number of digits is limited by the track bar.
  window.Prepare("FD99999999999999999999");
  EXPECT_TRUE(window.RunSelected());
  // The typed number exceeds 64 bits and is cut to the largest value. Turned round on the vertical
  // fader it falls far below zero, and the track bar limits it to its minimum, 0.
  EXPECT_EQ(w.fadeDimmer->Position(), 0);
  window.Prepare("FL-5");
  EXPECT_TRUE(window.RunSelected());
  // A horizontal fader is not turned round, so the typed value is the position.
  EXPECT_EQ(w.fadeLens->Position(), -5);
  // No value: nothing runs and the window stays.
  window.Prepare("FD");
  EXPECT_FALSE(window.RunSelected());
  window.Prepare("XF");
  // Read just before running, so that exactly one click is shown to come from RunSelected.
  const int before = w.clicks;
  EXPECT_TRUE(window.RunSelected());
  EXPECT_EQ(w.clicks, before + 1);
  CLOCK_TIME = clock;
}

TEST(KeyCommandWindow, TypedThroughTheModalWindow) {
  TWindows w;
  TScopedMessageCapture messages;
  TfrmKeyCommand window(nullptr, w.containers());
  // Armed before Command, which blocks in the modal loop where the timer fires. With the window as
  // context, the call is dropped if the window is gone.
  QTimer::singleShot(0, &window, [&] {
    QTest::keyClicks(window.edCommand, "xc");
    // The keys were typed small, and the edit holds them as capitals.
    EXPECT_EQ(window.edCommand->text(), QStringLiteral("XC"));
    QTest::keyClick(window.edCommand, Qt::Key_Return);
  });
  const int before = w.clicks;
  window.Command(QString());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(w.clicks, before + 1);
  QTimer::singleShot(0, &window, [&] { QTest::keyClick(window.edCommand, Qt::Key_Escape); });
  window.Command(QStringLiteral("Blackout"));
  EXPECT_EQ(window.result(), QDialog::Rejected);
  // The count has not moved since the first round, so Escape closed the window without clicking a
  // button.
  EXPECT_EQ(w.clicks, before + 1);
}
