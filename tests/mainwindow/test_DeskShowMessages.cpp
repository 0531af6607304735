// What the desk says about a show it opens, and under which title. A show whose password lock is
// damaged and a show refused by its fixtures' channel claim are told in the desk's language, every
// word of them; and while such a message (or the notice of a show opened with changed LED sizes)
// waits for the operator, the title already names the show in force: the template that replaced a
// show that could not be read, or the show just opened.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "engine/ShowFile.h"
#include "mainwindow/ChildDeskSteps.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "ui/language.h"

namespace {
using namespace child_desk;

QString Config(const QString &language) {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(language));
  return config;
}

// A dimmer show whose "lock" is no password digest.
QString DamagedLockShow() {
  return DeskShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                    "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"),
                     QStringLiteral("lock=\"not a digest\""));
}

// An LED panel of 2,048 x 2,048 pixels of one channel: more than a rig can patch.
QString RefusedShow() {
  return DeskShowXml(QStringLiteral("<devices><device name=\"P0\" StartChannel=\"1\" ChannelCount=\"3\" "
                                    "FixtureType=\"8\" LedFrameCols=\"2048\" LedFrameRows=\"2048\" "
                                    "LedFrameColorMode=\"0\"/></devices>"));
}

// A show opened with a notice: its image area is wider than the desk makes one.
QString WideAreaShow() {
  return DeskShowXml(QStringLiteral("<devices><device name=\"Wide\" StartChannel=\"1\" ChannelCount=\"3\" "
                                    "FixtureType=\"8\" LedFrameCols=\"16\" LedFrameRows=\"2\" "
                                    "LedFrameColorMode=\"0\"/></devices>"),
                     QStringLiteral("ledgeneratorwidth=\"2048\" ledgeneratorheight=\"10\""));
}

TfrmMain *TheDeskShowingMessages() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *main = qobject_cast<TfrmMain *>(w))
      return main;
  return nullptr;
}

}  // namespace

// In Portuguese and Spanish: the damaged lock's message is the table's, and the refusal of a show
// is worded in the language to its last detail (the section, the claim, the fixture's pixels).
TEST(DeskShowMessages, TheDamagedLockAndARefusedShowSpeakTheDesksLanguage) {
  struct TLanguageCase {
    const char *language;
    const char *lockWord, *sectionWord, *claimWord, *pixelWord;
  } const cases[] = {
      {"br", "bloqueio", "seção \"devices\"", "Os aparelhos ocupam mais de", "aparelho \"P0\": 2048 x 2048 pixels"},
      {"sp", "bloqueo", "sección \"devices\"", "Los aparatos ocupan más de", "aparato \"P0\": 2048 x 2048 píxeles"},
  };
  for (const TLanguageCase &c : cases) {
    SCOPED_TRACE(c.language);
    TDeskOptions options;
    options.Config = Config(QLatin1String(c.language));
    TDeskHarness desk(options);
    ASSERT_EQ(wpLanguage, QLatin1String(c.language));

    desk.OpenShowXml(DamagedLockShow(), QStringLiteral("lock.show"));
    ASSERT_EQ(desk.Messages.errors.size(), 1);
    EXPECT_EQ(desk.Messages.errors[0], lErrShowLockDamaged);
    EXPECT_TRUE(desk.Messages.errors[0].contains(QString::fromUtf8(c.lockWord)))
        << desk.Messages.errors[0].toStdString();
    EXPECT_TRUE(desk.Main().ShowFile->FileName.endsWith(QLatin1String("lock.show")));

    desk.Messages.errors.clear();
    desk.OpenShowXml(RefusedShow(), QStringLiteral("refused.show"));
    ASSERT_EQ(desk.Messages.errors.size(), 1);
    const QString refusal = desk.Messages.errors[0];
    EXPECT_TRUE(refusal.startsWith(lErrInvalidFileVeltrano + u'\r')) << refusal.toStdString();
    for (const char *word : {c.sectionWord, c.claimWord, c.pixelWord})
      EXPECT_TRUE(refusal.contains(QString::fromUtf8(word))) << word << "\n" << refusal.toStdString();
    for (const char *english : {"section", "claim", "fixture", "pixels of", "channels together", "unknown error"})
      EXPECT_FALSE(refusal.contains(QLatin1String(english))) << english << "\n" << refusal.toStdString();
    EXPECT_TRUE(desk.Main().ShowFile->FileName.isEmpty()) << "the template is in force";
  }
}

// The title while the message of a failed open waits: the template (no file) is in force, and the
// title names neither the show it replaced nor the file that failed; while the notice of a show
// opened from the menu or named at start waits, the title names that show.
TEST(DeskShowMessages, TheTitleNamesTheShowInForceWhileItsMessageWaits) {
  QTemporaryDir elsewhere;
  const QString refused = elsewhere.filePath(QStringLiteral("refused.show"));
  const QString wide = elsewhere.filePath(QStringLiteral("wide.show"));
  ASSERT_TRUE(WriteTextFile(refused, RefusedShow()));
  ASSERT_TRUE(WriteTextFile(wide, WideAreaShow()));
  enum TFrom { fMenu, fStart };
  struct TTitleCase {
    const char *what;
    TFrom from;
    QString path;
    QStringList named, notNamed;
  } const cases[] = {
      {"a refused show from the menu", fMenu, refused, {}, {"first.show", "refused.show"}},
      {"a show with a notice from the menu", fMenu, wide, {"wide.show"}, {"first.show"}},
      {"a show with a notice at start", fStart, wide, {"wide.show"}, {}},
  };
  for (const TTitleCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeskOptions options;
    options.TemplateShow = TemplateShow();
    options.AnswerMessagesAfterMs = 300;
    QStringList titles;
    options.WhileMessageWaits = [&titles](const QString &) {
      if (TfrmMain *main = TheDeskShowingMessages())
        titles << main->windowTitle();
    };
    if (c.from == fStart)
      options.Arguments = QStringList{c.path};
    TDeskHarness desk(options);
    if (c.from == fMenu) {
      desk.OpenShowXml(DeskDimmerScenes({{"A", 0, 0, 100}}), QStringLiteral("first.show"));
      desk.ProcessEvents(50);
      ASSERT_TRUE(titles.isEmpty()) << titles.join(u'\n').toStdString();
      OpenFromTheMenu(desk.Main(), c.path);
    }
    ASSERT_EQ(titles.size(), 1) << titles.join(u'\n').toStdString();
    const QString title = titles[0];
    EXPECT_TRUE(title.startsWith(wpProgram)) << title.toStdString();
    for (const QString &name : c.named)
      EXPECT_TRUE(title.contains(name)) << name.toStdString() << " in " << title.toStdString();
    for (const QString &name : c.notNamed)
      EXPECT_FALSE(title.contains(name)) << name.toStdString() << " in " << title.toStdString();
    // And after the message: the same title.
    EXPECT_EQ(desk.Main().windowTitle(), title);
  }
}
