// A show whose LED sizes pass what the desk makes: its image area is read as 1..1,500 pixels a
// side, and a panel whose columns or rows pass the area as read keeps one column or row. One
// notice after the open names every change, once the output runs again; the show counts as
// changed, so that closing it or opening another asks before the smaller sizes are written or the
// file's sizes kept. A show inside the bounds opens without a word.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/LedAreaNotice.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/frMessageDialog.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"

namespace {

// An LED panel of one channel a pixel.
QString Panel(const QString &name, int start, int cols, int rows) {
  return QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"3\" FixtureType=\"8\" "
                        "LedFrameCols=\"%3\" LedFrameRows=\"%4\" LedFrameColorMode=\"0\"/>")
      .arg(name)
      .arg(start)
      .arg(cols)
      .arg(rows);
}

QString Area(const QString &width, const QString &height) {
  return QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%2\"").arg(width, height);
}

// The show of the operator's report: an image area 2,048 pixels wide and a panel of 1,600 x 10.
// The cases that need not hold a canvas of 1,500 x 1,500 make the area 10 pixels high.
QString WideShow(int areaHeight = 2048) {
  return DeskShowXml(QStringLiteral("<devices>") + Panel(QStringLiteral("Wide"), 1, 1600, 10) +
                         QStringLiteral("</devices>"),
                     Area(QStringLiteral("2048"), QString::number(areaHeight)));
}

// A desk whose message windows are the program's own. A case reads and answers each window it
// expects; one it does not expect is answered by the harness after three seconds and stays in
// ShownMessages, so that a case fails instead of waiting for a click.
TDeskOptions AnsweredDesk(const QString &language = QStringLiteral("en"), const QString &extra = {}) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(extra);
  options.Config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(language));
  options.AnswerMessagesAfterMs = 3000;
  return options;
}

// A message window as the operator met it.
struct TSeenMessage {
  bool shown = false;
  QString text;
  int buttons = 0;
  bool outputHeld = true;
  uint64_t ticksWhileShown = 0;
};

// Reads the next message window (its text, whether the output was held while it stood, whether
// ticks ran meanwhile), then clicks the button `pick` chooses of it. With VELTRANO_SCREENSHOT_DIR
// set and a `picture` name, a picture of the window as the operator sees it.
std::shared_ptr<TSeenMessage> ReadNextMessage(TDeskHarness &desk,
                                              std::function<QAbstractButton *(TfrmMessageDialog &)> pick,
                                              const QString &picture = {}) {
  auto seen = std::make_shared<TSeenMessage>();
  whenShown<TfrmMessageDialog>([seen, &desk, pick, picture](TfrmMessageDialog *d) {
    if (const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR"); !shots.isEmpty() && !picture.isEmpty())
      d->grab().save(QStringLiteral("%1/%2.png").arg(shots, picture));
    seen->shown = true;
    seen->text = d->lbPromptText->text();
    seen->buttons = d->ButtonCount;
    seen->outputHeld = TOutputHeld::Active();
    const uint64_t before = desk.Main().OutputCycle->TicksAccepted.load();
    desk.TickOutput(2);
    seen->ticksWhileShown = desk.Main().OutputCycle->TicksAccepted.load() - before;
    QAbstractButton *button = pick(*d);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  });
  return seen;
}

QAbstractButton *FirstButton(TfrmMessageDialog &d) { return d.btOk; }   // OK; Yes of the close question
QAbstractButton *SecondButton(TfrmMessageDialog &d) { return d.b2; }    // No
QAbstractButton *ThirdButton(TfrmMessageDialog &d) { return d.b3; }     // Cancel

QString AreaLine(int fileWidth, int fileHeight, int width, int height) {
  return lLedAreaChangedOnOpen.arg(QString::number(fileWidth), QString::number(fileHeight), QString::number(width),
                                   QString::number(height), QString::number(MAX_LED_PANEL_SIZE));
}

struct TPanelChange {
  QString name;
  int cols, rows;          // in the file
  int readCols, readRows;  // as read
};

QString PanelLine(const TPanelChange &p) {
  return lLedPanelChangedOnOpen.arg(p.name, QString::number(p.cols), QString::number(p.rows),
                                    QString::number(p.readCols), QString::number(p.readRows));
}

// The notice's lines as the message window shows them.
QStringList Lines(const QString &text) { return text.split(u'\n'); }

const TDevice *Fixture(TDeskHarness &desk, const QString &name) {
  return desk.Main().Devices->GetDevice(name);
}

size_t ShownSoFar(const TDeskHarness &desk) { return desk.ShownMessages.size(); }

// The message windows of the desk other than those a case read itself (the harness may have
// looked at those too before the case answered them).
QStringList OthersShown(const TDeskHarness &desk, const QStringList &read) {
  QStringList others;
  for (const TDeskHarness::TShownMessage &m : desk.ShownMessages)
    if (!read.contains(m.text))
      others << m.text;
  return others;
}

} // namespace

// The operator's report: the 2,048 area with the 1,600 x 10 panel. One notice, once the output
// runs again, names both reductions; the show is changed, and closing it or opening another asks
// (both answered Cancel: the show stays, still changed).
TEST(DeskLedAreaNotice, AShowPastTheBoundsIsToldOnceAndClosingAsks) {
  TDeskHarness desk(AnsweredDesk());
  const auto notice = ReadNextMessage(desk, FirstButton, QStringLiteral("en-LedAreaNotice"));
  const QString file = desk.OpenShowXml(WideShow(), QStringLiteral("wide.show"));
  ASSERT_TRUE(notice->shown);
  EXPECT_EQ(Lines(notice->text),
            QStringList({lLedSizesChangedOnOpen, AreaLine(2048, 2048, 1500, 1500),
                         PanelLine({QStringLiteral("Wide"), 1600, 10, 1, 10}), lLedSizesChangedSave}));
  EXPECT_EQ(notice->buttons, 1);
  EXPECT_FALSE(notice->outputHeld);
  EXPECT_EQ(notice->ticksWhileShown, 2u) << "the output did not run while the notice waited";
  EXPECT_EQ(OthersShown(desk, {notice->text}), QStringList()) << "a second window came with the notice";
  EXPECT_TRUE(desk.Main().ShowFile->Modified);
  EXPECT_EQ(LEDMaxWidth, 1500);
  EXPECT_EQ(LEDMaxHeight, 1500);
  ASSERT_NE(Fixture(desk, QStringLiteral("Wide")), nullptr);
  EXPECT_EQ(Fixture(desk, QStringLiteral("Wide"))->GetLedFrameCols(), 1);
  EXPECT_EQ(Fixture(desk, QStringLiteral("Wide"))->GetLedFrameRows(), 10);

  // Closing asks whether to save.
  const auto closing = ReadNextMessage(desk, ThirdButton);
  desk.Main().close();
  ASSERT_TRUE(closing->shown);
  EXPECT_EQ(closing->text, lMsgSaveShow);
  EXPECT_EQ(closing->buttons, 3);
  EXPECT_FALSE(desk.Main().Closed());
  EXPECT_TRUE(desk.Main().ShowFile->Modified);

  // So does opening another show: Cancel, and no file dialog comes.
  const auto opening = ReadNextMessage(desk, ThirdButton);
  auto *open = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btOpen"));
  ASSERT_NE(open, nullptr);
  QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
  ASSERT_TRUE(opening->shown);
  EXPECT_EQ(opening->text, lMsgSaveShow);
  EXPECT_TRUE(desk.Main().ShowFile->Modified);
  EXPECT_EQ(desk.Main().ShowFile->FileName, file);
  EXPECT_EQ(OthersShown(desk, {notice->text, lMsgSaveShow}), QStringList());
}

// A show of 1,500 x 1,500 whose panels fit opens without a notice, unchanged, and saves as it was
// written.
TEST(DeskLedAreaNotice, AShowInsideTheBoundsOpensWithoutANotice) {
  TDeskHarness desk(AnsweredDesk());
  const QString file = desk.OpenShowXml(
      DeskShowXml(QStringLiteral("<devices>") + Panel(QStringLiteral("Edge"), 1, 1500, 10) +
                      Panel(QStringLiteral("Side"), 10, 10, 1500) + Panel(QStringLiteral("Square"), 20, 700, 700) +
                      QStringLiteral("</devices>"),
                  Area(QStringLiteral("1500"), QStringLiteral("1500"))),
      QStringLiteral("fits.show"));
  desk.ProcessEvents();
  EXPECT_EQ(ShownSoFar(desk), 0u);
  EXPECT_FALSE(desk.Main().ShowFile->Modified);
  EXPECT_EQ(LEDMaxWidth, 1500);
  EXPECT_EQ(LEDMaxHeight, 1500);
  ASSERT_NE(Fixture(desk, QStringLiteral("Square")), nullptr);
  EXPECT_EQ(Fixture(desk, QStringLiteral("Edge"))->GetLedFrameCols(), 1500);
  EXPECT_EQ(Fixture(desk, QStringLiteral("Side"))->GetLedFrameRows(), 1500);
  EXPECT_EQ(Fixture(desk, QStringLiteral("Square"))->GetLedFrameCols(), 700);
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(file);
  EXPECT_TRUE(saved.contains("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"1500\""));
  EXPECT_TRUE(saved.contains("LedFrameCols=\"1500\""));
  EXPECT_TRUE(saved.contains("LedFrameRows=\"1500\""));
}

// Areas past the bound on either side, panels wider, taller and both, an area inside the bound
// with a panel past it, and more panels than the notice names one by one: each show is told
// once, saved with the sizes as read, and opens again without a notice.
TEST(DeskLedAreaNotice, EachShowPastTheBoundsIsSavedAsReadAndReopensQuietly) {
  struct TAreaChange {
    int fileWidth, fileHeight, width, height;
  };
  struct TRow {
    const char *what;
    QString area;
    QString panels;
    std::optional<TAreaChange> areaChange;
    std::vector<TPanelChange> named;
    int more;  // panels counted after those named
  };
  QString many;
  std::vector<TPanelChange> firstOfMany;
  for (int i = 0; i < 25; ++i) {
    const QString name = QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
    many += Panel(name, 1 + i, 9, 9);
    if (firstOfMany.size() < LED_AREA_NOTICE_PANELS)
      firstOfMany.push_back({name, 9, 9, 1, 1});
  }
  const TRow rows[] = {
      {"an area of 1501", Area(QStringLiteral("1501"), QStringLiteral("40")),
       Panel(QStringLiteral("Inside"), 1, 30, 30), TAreaChange{1501, 40, 1500, 40}, {}, 0},
      {"an area of 2048 and a wider panel", Area(QStringLiteral("2048"), QStringLiteral("64")),
       Panel(QStringLiteral("Wide"), 1, 1600, 10), TAreaChange{2048, 64, 1500, 64}, {{"Wide", 1600, 10, 1, 10}}, 0},
      {"an area of 65536 with panels wider, taller and both",
       Area(QStringLiteral("65536"), QStringLiteral("100")),
       Panel(QStringLiteral("Wide"), 1, 1600, 10) + Panel(QStringLiteral("Tall"), 2, 10, 101) +
           Panel(QStringLiteral("Both"), 3, 1501, 101) + Panel(QStringLiteral("Fits"), 4, 1500, 100),
       TAreaChange{65536, 100, 1500, 100},
       {{"Wide", 1600, 10, 1, 10}, {"Tall", 10, 101, 10, 1}, {"Both", 1501, 101, 1, 1}},
       0},
      {"an area inside the bound and a panel past it", Area(QStringLiteral("100"), QStringLiteral("60")),
       Panel(QStringLiteral("Big"), 1, 120, 70) + Panel(QStringLiteral("Fits"), 2, 100, 60), std::nullopt,
       {{"Big", 120, 70, 1, 1}}, 0},
      {"an area below the bound", Area(QStringLiteral("0"), QStringLiteral("-4")),
       Panel(QStringLiteral("P"), 1, 2, 2), TAreaChange{0, -4, 1, 1}, {{"P", 2, 2, 1, 1}}, 0},
      {"more panels past the area than the notice names", Area(QStringLiteral("8"), QStringLiteral("8")), many,
       std::nullopt, firstOfMany, 5},
  };
  TDeskHarness desk(AnsweredDesk());
  int n = 0;
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.what);
    const QString name = QStringLiteral("past%1.show").arg(n++);
    const auto notice = ReadNextMessage(desk, FirstButton);
    const QString file = desk.OpenShowXml(
        DeskShowXml(QStringLiteral("<devices>") + row.panels + QStringLiteral("</devices>"), row.area), name);
    ASSERT_TRUE(notice->shown);
    QStringList expected{lLedSizesChangedOnOpen};
    if (row.areaChange)
      expected << AreaLine(row.areaChange->fileWidth, row.areaChange->fileHeight, row.areaChange->width,
                           row.areaChange->height);
    for (const TPanelChange &p : row.named)
      expected << PanelLine(p);
    if (row.more > 0)
      expected << lLedPanelsMoreChangedOnOpen.arg(row.more);
    expected << lLedSizesChangedSave;
    EXPECT_EQ(Lines(notice->text), expected);
    EXPECT_FALSE(notice->outputHeld);
    EXPECT_TRUE(desk.Main().ShowFile->Modified);
    for (const TPanelChange &p : row.named) {
      const TDevice *panel = Fixture(desk, p.name);
      ASSERT_NE(panel, nullptr) << p.name.toStdString();
      EXPECT_EQ(panel->GetLedFrameCols(), p.readCols) << p.name.toStdString();
      EXPECT_EQ(panel->GetLedFrameRows(), p.readRows) << p.name.toStdString();
    }

    // Saved: the sizes as read; opened again: nothing to say.
    ASSERT_TRUE(desk.Save());
    EXPECT_FALSE(desk.Main().ShowFile->Modified);
    const QByteArray saved = DeskReadFile(file);
    EXPECT_TRUE(saved.contains(QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%2\"")
                                   .arg(LEDMaxWidth)
                                   .arg(LEDMaxHeight)
                                   .toLatin1()));
    for (const TPanelChange &p : row.named)
      EXPECT_TRUE(saved.contains(QStringLiteral("name=\"%1\"").arg(p.name).toLatin1()));
    const size_t before = ShownSoFar(desk);
    desk.OpenShow(file);
    desk.ProcessEvents();
    EXPECT_EQ(ShownSoFar(desk), before) << "a notice on the saved show";
    EXPECT_FALSE(desk.Main().ShowFile->Modified);
    for (const TPanelChange &p : row.named) {
      const TDevice *panel = Fixture(desk, p.name);
      ASSERT_NE(panel, nullptr) << p.name.toStdString();
      EXPECT_EQ(panel->GetLedFrameCols(), p.readCols) << p.name.toStdString();
      EXPECT_EQ(panel->GetLedFrameRows(), p.readRows) << p.name.toStdString();
    }
  }
}

// Closing the changed show asks. Answered No, the file stays as it was written and the next start,
// which opens it again, says so again; answered Yes, the smaller sizes are saved and the next
// start says nothing.
TEST(DeskLedAreaNotice, TheCloseQuestionDecidesWhatTheFileKeeps) {
  struct TAnswer {
    const char *what;
    QAbstractButton *(*button)(TfrmMessageDialog &);
    bool saved;
  };
  const TAnswer answers[] = {{"No", SecondButton, false}, {"Yes", FirstButton, true}};
  for (const TAnswer &answer : answers) {
    SCOPED_TRACE(answer.what);
    TDeskHarness desk(AnsweredDesk(QStringLiteral("en"), QStringLiteral("reloadshow=\"True\"")));
    const auto notice = ReadNextMessage(desk, FirstButton);
    const QString file = desk.OpenShowXml(WideShow(10), QStringLiteral("wide.show"));
    ASSERT_TRUE(notice->shown);
    const QByteArray written = DeskReadFile(file);

    const auto closing = ReadNextMessage(desk, answer.button);
    desk.Main().close();
    ASSERT_TRUE(closing->shown);
    EXPECT_EQ(closing->text, lMsgSaveShow);
    EXPECT_TRUE(desk.Main().Closed());
    const QByteArray onDisk = DeskReadFile(file);
    if (answer.saved) {
      EXPECT_TRUE(onDisk.contains("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"10\""));
      EXPECT_TRUE(onDisk.contains("LedFrameCols=\"1\""));
    } else {
      EXPECT_EQ(onDisk, written);
    }

    // The next start opens the show again.
    const size_t before = ShownSoFar(desk);
    const auto atStart = answer.saved ? nullptr : ReadNextMessage(desk, FirstButton);
    desk.Restart();
    desk.ProcessEvents();
    EXPECT_EQ(desk.Main().ShowFile->FileName, file);
    if (answer.saved) {
      EXPECT_EQ(ShownSoFar(desk), before) << "a notice on the saved show";
      EXPECT_FALSE(desk.Main().ShowFile->Modified);
    } else {
      ASSERT_TRUE(atStart->shown);
      EXPECT_TRUE(atStart->text.contains(AreaLine(2048, 10, 1500, 10)));
      EXPECT_FALSE(atStart->outputHeld);
      EXPECT_TRUE(desk.Main().ShowFile->Modified);
      // Closed without the question's Yes once more, the file keeps its sizes.
      const auto again = ReadNextMessage(desk, SecondButton);
      desk.Main().close();
      ASSERT_TRUE(again->shown);
      EXPECT_EQ(DeskReadFile(file), written);
    }
  }
}

// The notice in Portuguese and Spanish: every line in the desk's language.
TEST(DeskLedAreaNotice, TheNoticeSpeaksTheDesksLanguage) {
  struct TLanguageCase {
    const char *language;
    const char *inTheFile;
  };
  const TLanguageCase cases[] = {{"br", "no arquivo"}, {"sp", "en el archivo"}};
  for (const TLanguageCase &c : cases) {
    SCOPED_TRACE(c.language);
    TDeskHarness desk(AnsweredDesk(QLatin1String(c.language)));
    const auto notice =
        ReadNextMessage(desk, FirstButton, QStringLiteral("%1-LedAreaNotice").arg(QLatin1String(c.language)));
    desk.OpenShowXml(WideShow(10), QStringLiteral("wide.show"));
    ASSERT_TRUE(notice->shown);
    const QStringList lines = Lines(notice->text);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], lLedSizesChangedOnOpen);
    EXPECT_EQ(lines[3], lLedSizesChangedSave);
    for (const QString &line : {lines[1], lines[2]})
      EXPECT_TRUE(line.contains(QString::fromUtf8(c.inTheFile))) << line.toStdString();
    for (const QString &line : lines)
      EXPECT_FALSE(line.contains(QLatin1String("file")) || line.contains(QLatin1String("Saving")))
          << line.toStdString();
  }
}
