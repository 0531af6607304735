/*
 * Drives TShowFile through opening, saving, starting a new show and asking about unsaved changes,
 * using sample shows and a temporary folder. Each test gets a fresh TShowFile whose hooks record
 * the calls it makes, while messages and dialogs are caught by installed hooks that are put back
 * afterwards. Open returns true even when a show is refused with a message or declined by the
 * operator; a missing file gives false. Many settings are globals outside TShowFile, so the setup
 * starts a new show before each test.
 */
#include "EngineTestUtil.h"
#include "engine/ShowFile.h"

#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/UnprivilegedFiles.h"

namespace {


// Records the engine calls around reading and saving.
class TRecordingHooks : public TShowFileHooks {
public:
  void StopOutputTimer() override { calls << QStringLiteral("stop"); }
  void StartOutputTimer() override { calls << QStringLiteral("start"); }
  void PauseInterfaces() override { calls << QStringLiteral("pause"); }
  void ResumeInterfaces() override { calls << QStringLiteral("resume"); }
  // Plays the save dialog. It notes what was proposed and returns the prepared answer; with no
  // answer set it acts as if the operator had cancelled.
  bool ChooseSaveFileName(const QString &folder, const QString &proposed, QString &chosen) override {
    dialogFolder = folder;
    dialogProposed = proposed;
    chosen = answer;
    return !answer.isEmpty();
  }
  QStringList calls;
  QString answer;
  QString dialogFolder;
  QString dialogProposed;
};

// Common ground for the tests: a temporary folder as the program's base folder, recording hooks
// and a new, unmodified show.
class ShowFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The trailing slash is needed because paths are made by plain concatenation, as in wpBaseDir
    // + "shows".
    wpBaseDir = dir.path() + u'/';
    wpVersion = QStringLiteral("2026.1");
    // An empty node, so no configuration from an earlier test is seen.
    wpConfigNode = TXMLNode();
    show.SetHooks(&hooks);
    // Runs with the hooks already set, so calls made here are recorded too. Tests therefore
    // compare the tail of the list or clear it first.
    show.pNewShow(false, false, false);
  }
  // The channel definitions are not part of the TShowFile object and would otherwise carry over
  // into the next test.
  void TearDown() override { ChannelDefinitionDefaults(); }

  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  TRecordingHooks hooks;
  TShowFile show;
};

// Some attributes land in show.Values and others in globals such as LEDMaxWidth or ChannelCount,
// so both places are checked.
TEST_F(ShowFile, ReadsEveryRootAttributeIntoItsSetting) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("full.show")));
  EXPECT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();
  const TShowRootValues &v = show.Values;
  EXPECT_EQ(v.ModelHint, QStringLiteral("Club"));
  EXPECT_FALSE(v.ActivateLastScheduledSceneWhenLoad);
  EXPECT_FALSE(v.ShowMasterDimmer);
  EXPECT_TRUE(v.ShowDMXInputFader);
  EXPECT_EQ(v.BackgroundWidth, 800);
  EXPECT_EQ(LEDMaxWidth, 32);
  EXPECT_EQ(LEDMaxHeight, 16);
  EXPECT_FALSE(wpWizConfigPanTiltHighlight);
  EXPECT_EQ(wpWizConfigPanTiltFocus, 200);
  // The quotes belong to the value: the list is kept as raw text and not split while reading.
  EXPECT_EQ(v.DescriptionOrder, QStringLiteral("\"a b\",c"));
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(v.Sequence[i], i) << i;
  EXPECT_EQ(v.PasswordMd5, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
  // A show that carries a password digest opens locked.
  EXPECT_TRUE(show.PasswordLock);
  EXPECT_EQ(ChannelCount.load(), 1024);
  EXPECT_EQ(ChannelCountExt.load(), 8192);
  EXPECT_EQ(CLOCK_TIME.load(), 33);
  EXPECT_EQ(GlobalChannelCatColors[1], 65280);
  EXPECT_EQ(v.ActiveLocation, QStringLiteral("Stage"));
  EXPECT_EQ(v.ActiveStage, 3);
  EXPECT_EQ(v.ActiveState, 7);
  EXPECT_EQ(v.ActiveStagePlayback, 4);
  EXPECT_TRUE(v.WindowFreeFormVisible[0]);
  EXPECT_TRUE(v.WindowFreeFormVisible[7]);
  EXPECT_EQ(show.FileName, EngineDataShow("full.show"));
  EXPECT_FALSE(show.Modified);
  // The output timer does not run while the show is replaced.
  EXPECT_EQ(hooks.calls.mid(hooks.calls.size() - 2),
            (QStringList{QStringLiteral("stop"), QStringLiteral("start")}));
}

TEST_F(ShowFile, SavedShowReopensToTheSameValuesAndResavesByteForByte) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("full.show")));
  ASSERT_TRUE(show.Save(path("a.show")));
  // A copy taken before the second object opens the file, so the comparison does not depend on
  // what that open changes.
  const TShowRootValues first = show.Values;
  const QByteArray firstText = EngineReadFile(path("a.show"));

  // Sections this program does not handle yet come back unchanged.
  for (const char *needle : {"<![CDATA[raw <data>]]>", "text &amp; more", "gridx=\"5\"",
                             "<futureSection answer=\"42\"", "<freeForm3 name=\"Panel 4\"",
                             "<item key=\"1\" value=\"128\""})
    EXPECT_TRUE(firstText.contains(needle)) << needle;

  // No hooks are set on this object, so opening and saving also have to work without any.
  TShowFile other;
  ASSERT_TRUE(other.Open(path("a.show")));
  EXPECT_EQ(other.Values.Author, first.Author);
  EXPECT_EQ(other.Values.Sequence, first.Sequence);
  EXPECT_EQ(other.Values.EditDMXFadeSteps, first.EditDMXFadeSteps);
  EXPECT_EQ(other.Values.WindowFreeFormVisible, first.WindowFreeFormVisible);
  ASSERT_TRUE(other.Save(path("b.show")));
  // The first save may differ from the sample show in layout, but from then on reading and writing
  // must be stable to the byte.
  EXPECT_EQ(EngineReadFile(path("b.show")), firstText);
  EXPECT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();
}

TEST_F(ShowFile, WritesAttributesInOrderAndOptionalOnesOnlyWhenSet) {
  const QByteArray text = KorvaneXMLText(show.BuildDocument());
  // The spelling of booleans is part of the format: these attributes use lower-case "true" and
  // "false", while showMasterDimmer below is written "True".
  EXPECT_TRUE(text.contains("<vandrel version=\"X6.1\" saveinterfacesconfiginshowfile=\"false\" "
                            "modelhint=\"\" activateLastScheduledSceneWhenLoad=\"true\""));
  EXPECT_TRUE(text.contains("showMasterDimmer=\"True\" showMasterStrobe=\"True\""));
  EXPECT_LT(text.indexOf("seqEditDMX"), text.indexOf("seqCloudRemote"));
  EXPECT_LT(text.indexOf("catColor7"), text.indexOf("activeLocation"));
  // A new show has no password and no interfaces of its own, so neither the attribute nor the
  // section may appear.
  EXPECT_FALSE(text.contains("lock="));
  EXPECT_FALSE(text.contains("<interfaces"));
  EXPECT_TRUE(text.contains("<channelTypeDefinitions"));
}

TEST_F(ShowFile, SavingTwiceKeepsOneBackupOfTheFirstVersion) {
  wpAuthor = QStringLiteral("first");  // other units edit the show-wide settings
  ASSERT_TRUE(show.Save(path("x")));  // no extension: ".show" is added
  const QByteArray firstText = EngineReadFile(path("x.show"));
  // Nothing existed to back up at the first save. The backup appears with the second one and holds
  // the text it replaced.
  EXPECT_FALSE(QFile::exists(path("x.show_backup")));
  wpAuthor = QStringLiteral("second");
  show.Modified = true;
  ASSERT_TRUE(show.Save(path("x.show")));
  EXPECT_FALSE(show.Modified);
  EXPECT_EQ(EngineReadFile(path("x.show_backup")), firstText);
  EXPECT_TRUE(EngineReadFile(path("x.show")).contains("author=\"second\""));
  // Just the show and its backup: no temporary file of the save may stay behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  // Saving holds the interfaces, and these are its last two calls; the output timer is not stopped
  // in between.
  EXPECT_EQ(hooks.calls.mid(hooks.calls.size() - 2),
            (QStringList{QStringLiteral("pause"), QStringLiteral("resume")}));
}

// A folder without write permission makes the save fail. The old file, the modified flag and the
// settings in memory must all survive, and callers that wanted to save first must be told to stop.
TEST_F(ShowFile, FailedWriteKeepsThePreviousFileAndStopsTheCaller) {
  ASSERT_TRUE(show.Save(path("kept.show")));
  const QByteArray before = EngineReadFile(path("kept.show"));
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
  wpAuthor = QStringLiteral("lost?");
  show.Modified = true;
  // With a file name set, answering Yes below saves straight to this file and opens no dialog.
  show.FileName = path("kept.show");
  {
    // Root ignores folder permissions, so the write would succeed. This drops to another identity
    // until the end of the block.
    TUnprivilegedFiles unprivileged;
    if (!unprivileged.Effective()) {
      // Write permission goes back before the skip too, or the temporary folder could not be
      // emptied.
      chmod(QFile::encodeName(dir.path()).constData(), 0755);
      GTEST_SKIP() << "root here cannot take another identity, so no write is refused";
    }
    TScopedMessageCapture capture;
    EXPECT_FALSE(show.Save(path("kept.show")));
    // ASSERT, because the next line indexes the first error.
    ASSERT_EQ(capture.errors.size(), 1);
    EXPECT_TRUE(capture.errors[0].startsWith(lSaveShowFileError));
    EXPECT_TRUE(show.Modified);

    // Quitting, New or Open asked to save: the failure must stop them.
    auto previous = InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrYes; });
    // False tells the caller not to go on. pNewShow asks the same question and must leave the
    // current show in place, as the author check proves.
    EXPECT_FALSE(show.verifyModified());
    EXPECT_FALSE(show.pNewShow(false, false, false));
    EXPECT_EQ(wpAuthor, QStringLiteral("lost?"));
    InstallMessageDialogHook(previous);
  }
  chmod(QFile::encodeName(dir.path()).constData(), 0755);
  EXPECT_EQ(EngineReadFile(path("kept.show")), before);
}

// The three answers: No drops the changes and lets the caller go on, Cancel stops it and keeps the
// modified flag, and Yes goes on only if the save succeeds.
TEST_F(ShowFile, UnsavedChangesQuestion) {
  show.Modified = true;
  // Only this first call returns the hook that was there before the test. Later calls return the
  // test's own hooks, so their results are ignored and this one is restored at the end.
  auto previous = InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrNo; });
  EXPECT_TRUE(show.verifyModified());
  EXPECT_FALSE(show.Modified);
  show.Modified = true;
  InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrCancel; });
  EXPECT_FALSE(show.CloseRequest());
  EXPECT_TRUE(show.Modified);
  // Yes without a file name goes through the dialog; cancelling it cancels.
  InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrYes; });
  // hooks.answer is still empty, which the recording hooks treat as a cancelled dialog.
  EXPECT_FALSE(show.verifyModified());
  EXPECT_EQ(hooks.dialogProposed, QStringLiteral("noname.show"));
  EXPECT_EQ(hooks.dialogFolder, wpBaseDir + QStringLiteral("shows"));
  // A foreign extension is not replaced but extended: a.txt becomes a.txt.show, and the show takes
  // that as its file name.
  hooks.answer = path("a.txt");
  EXPECT_TRUE(show.verifyModified());
  EXPECT_TRUE(QFile::exists(path("a.txt.show")));
  EXPECT_EQ(show.FileName, path("a.txt.show"));
  InstallMessageDialogHook(previous);
}

// A file that turns out bad while being read leaves a fresh show, never a mixture. One with the
// wrong root element is refused before the open show is touched.
TEST_F(ShowFile, BrokenShowsAreReportedAndNeverHalfRead) {
  struct Case {
    const char *file;
    const char *inMessage;   // the message names what was wrong
    bool keepsShow;          // the show that was open stays
  };
  const Case cases[] = {
      {"truncated.show", "", false},
      {"textint.show", "ledgeneratorwidth", false},
      {"hugenum.show", "channelcount", false},
      {"textbool.show", "showdmxinputfader", false},
      {"noversion.show", "version", false},
      {"wrongroot.show", "vandrel", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    show.pNewShow(false, false, false);
    // A marker for the show that was open: still there means untouched, empty means replaced by a
    // new show.
    show.Values.Author = QStringLiteral("current");
    TScopedMessageCapture capture;
    // True although the show was refused: the problem has already been reported through the
    // message captured below.
    EXPECT_TRUE(show.Open(EngineDataShow(c.file)));
    ASSERT_EQ(capture.errors.size(), 1);
    EXPECT_TRUE(capture.errors[0].startsWith(lErrInvalidFileVeltrano + u'\r'));
    EXPECT_TRUE(capture.errors[0].contains(QLatin1String(c.inMessage)))
        << capture.errors[0].toStdString();
    // For textint.show, keepsShow is false, so the author must be empty; for wrongroot.show it
    // must still be "current".
    EXPECT_EQ(show.Values.Author, c.keepsShow ? QStringLiteral("current") : QString());
    EXPECT_FALSE(show.Modified);
  }
}

TEST_F(ShowFile, LegacyValuesAndLimits) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("legacy.show")));
  EXPECT_EQ(CLOCK_TIME.load(), 40);
  EXPECT_EQ(ChannelCount.load(), 512);
  EXPECT_EQ(ChannelCountExt.load(), 4096);
  EXPECT_EQ(show.Values.ActiveStage, 99);
  EXPECT_EQ(show.Values.ActiveState, 15);
  EXPECT_EQ(show.Values.ActiveStagePlayback, 99);
  // Some processing-order slots missing: the whole default order.
  EXPECT_EQ(show.Values.Sequence, TShowRootValues{}.Sequence);
  // A missing section resets its owner: nothing is kept.
  EXPECT_FALSE(show.KeptSection("states"));
}

TEST_F(ShowFile, VersionCheck) {
  show.Values.Author = QStringLiteral("current");
  {
    // Newer than the program, answered No: nothing is loaded.
    TScopedMessageCapture capture;
    // Declining is not a failure either: Open returns true, the current show stays and no error is
    // reported.
    EXPECT_TRUE(show.Open(EngineDataShow("newer.show")));
    EXPECT_EQ(show.Values.Author, QStringLiteral("current"));
    EXPECT_TRUE(capture.errors.isEmpty());
  }
  {
    // The same file answered Yes loads like any other show.
    auto previous = InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrYes; });
    TScopedMessageCapture capture;
    EXPECT_TRUE(show.Open(EngineDataShow("newer.show")));
    EXPECT_EQ(show.Values.Author, QStringLiteral("future"));
    InstallMessageDialogHook(previous);
  }
  {
    // Old shows are copied aside, loaded, and take the template's wizard parameter lists.
    QFile::copy(EngineDataShow("old54.show"), path("old54.show"));
    TScopedMessageCapture capture;
    EXPECT_TRUE(show.Open(path("old54.show")));
    EXPECT_EQ(show.Values.Author, QStringLiteral("old"));
    EXPECT_TRUE(show.LoadedDefaultWizardTemplates);
    // The single message is the notice about the old version, which a later test expects before
    // the output stops.
    EXPECT_EQ(capture.messages.size(), 1);
  }
}

// The order in which an open stops the timer, hands the show to the windows, starts the timer
// again and speaks to the operator: every question before the stop, every message and the
// interface comparison after the start.
class TOpenOrderHooks : public TShowFileHooks {
public:
  void StopOutputTimer() override { calls << QStringLiteral("stop"); }
  void StartOutputTimer() override { calls << QStringLiteral("start"); }
  void ShowReplaced() override { calls << QStringLiteral("replaced"); }
  // Expected only for a show that brings an interfaces section of its own.
  void CompareInterfaces(TXMLNode) override { calls << QStringLiteral("compare"); }
  QStringList calls;
};

// Each case opens one file and compares the complete sequence of hook calls and messages. A modal
// message while the timer is stopped would leave the output standing until the operator answers,
// so order matters here and not just presence.
TEST_F(ShowFile, AnOpenSpeaksToTheOperatorOnlyWhileTheOutputRuns) {
  // Builds a minimal show from extra root attributes and child sections, so each case differs from
  // a valid show in one point.
  const auto showText = [](const QString &rootAttributes, const QString &sections = {}) {
    return QStringLiteral("<?xml version=\"1.0\"?>\n<vandrel version=\"X6.1\" %1>%2</vandrel>\n")
        .arg(rootAttributes, sections);
  };
  const QString interfaces = QStringLiteral(
      "<interfaces simple=\"False\" simpleIP=\"\"><interface port=\"127.0.0.1\" destination=\"127.0.0.1\" "
      "interfacetype=\"Art-Net Controller (OUTPUT)\" universe=\"0\" universeartnet=\"0\"/></interfaces>");
  // In the damaged XML case, header, root tag and "<devices>" take 22 + 25 + 9 = 56 characters, so
  // cutting at 60 ends the text in the middle of the closing tag, after "</va".
  const struct {
    const char *what;
    QString file;  // the text of the show, or the name of a test show
    int answer;    // the version question's answer
    QStringList calls;
  } cases[] = {
      {"damaged XML", showText(QString(), QStringLiteral("<devices>")).left(60), mrNo,
       {"stop", "replaced", "start", "error"}},
      {"a value the reader refuses", showText(QStringLiteral("clockTime=\"x\"")), mrNo,
       {"stop", "replaced", "start", "error"}},
      {"a damaged lock", showText(QStringLiteral("lock=\"nothex\"")), mrNo, {"stop", "replaced", "start", "error"}},
      {"interfaces of its own", showText(QString(), interfaces), mrNo, {"stop", "replaced", "start", "compare"}},
      {"no show at all", QStringLiteral("<?xml version=\"1.0\"?><other/>"), mrNo, {"error"}},
      {"newer.show", QString(), mrYes, {"question", "stop", "replaced", "start"}},
      {"newer.show", QString(), mrNo, {"question"}},
      {"old54.show", QString(), mrNo, {"notice", "stop", "replaced", "start"}},
  };
  TOpenOrderHooks order;
  show.SetHooks(&order);
  // Compared with its value at the end rather than with zero, since the counter may already have
  // been raised elsewhere in the test run.
  const uint64_t heldBefore = ModalsWhileOutputHeld();
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " (answer " << c.answer << ")");
    QString file = path("order.show");
    // An empty text means that what is the name of a sample show, which is copied into the
    // temporary folder.
    if (c.file.isEmpty()) {
      // QFile::copy does not overwrite, and newer.show is used by two cases.
      QFile::remove(path(c.what));
      ASSERT_TRUE(QFile::copy(EngineDataShow(c.what), path(c.what)));
      file = path(c.what);
    } else {
      // The file object goes out of scope before Open runs; that closes it and puts the buffered
      // text on disk.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.file.toUtf8());
    }
    order.calls.clear();
    const TMessageHooks previous = InstallMessageHooks({[&order](const QString &) { order.calls << "error"; },
                                                        [&order](const QString &) { order.calls << "notice"; },
                                                        [&order](const QString &) {
                                                          order.calls << "question";
                                                          return false;
                                                        }});
    // Dialog questions and plain questions are recorded under the same word, so the expected lists
    // need not tell them apart.
    const TMessageDialogHook previousDialog = InstallMessageDialogHook([&](const TMessageDialogRequest &) {
      order.calls << "question";
      return c.answer;
    });
    EXPECT_TRUE(show.Open(file));
    InstallMessageDialogHook(previousDialog);
    InstallMessageHooks(previous);
    EXPECT_EQ(order.calls, c.calls) << order.calls.join(u',').toStdString();
  }
  // order ends with this test body while show lives on in the fixture, so the fixture's hooks go
  // back in.
  show.SetHooks(&hooks);
  EXPECT_EQ(ModalsWhileOutputHeld(), heldBefore);
}

// A section that speaks to the operator while the show is taken into a save's document: the
// interfaces receive nothing then, so the message waits until they send again.
TEST_F(ShowFile, ASaveSpeaksToTheOperatorOnlyOnceTheInterfacesSendAgain) {
  // Takes the place of a section's owner and raises a message from inside WriteSection, which runs
  // while the interfaces are paused.
  struct TSpeakingOwner : TShowSectionOwner {
    explicit TSpeakingOwner(QStringList &calls) : calls(calls) {}
    void ReadSection(TXMLNode) override {}
    void WriteSection(TXMLNode) override {
      calls << QStringLiteral("write");
      pMsg(QStringLiteral("written"));
    }
    // Refers to the hooks' own list, so the write is recorded in sequence with pause and resume.
    QStringList &calls;
  } owner(hooks.calls);
  show.SetSectionOwner("subdimmers", &owner);
  const uint64_t heldBefore = ModalsWhileOutputHeld();
  hooks.calls.clear();
  const TMessageHooks previous = InstallMessageHooks({[this](const QString &) { hooks.calls << "error"; },
                                                      [this](const QString &) { hooks.calls << "notice"; },
                                                      [this](const QString &) {
                                                        hooks.calls << "question";
                                                        return false;
                                                      }});
  const bool saved = show.Save(path("speaking.show"));
  InstallMessageHooks(previous);
  // The owner is a local object and must be detached before it goes away.
  show.SetSectionOwner("subdimmers", nullptr);
  EXPECT_TRUE(saved);
  // The message was raised during "write" but shown after "resume": it is held back, not lost.
  EXPECT_EQ(hooks.calls, (QStringList{"pause", "write", "resume", "notice"})) << hooks.calls.join(u',').toStdString();
  EXPECT_EQ(ModalsWhileOutputHeld(), heldBefore);
}

// A missing file is noticed before anything is touched: not even the output timer is stopped, and
// no message appears.
TEST_F(ShowFile, MissingFileChangesNothing) {
  show.Values.Author = QStringLiteral("current");
  hooks.calls.clear();
  TScopedMessageCapture capture;
  EXPECT_FALSE(show.Open(path("absent.show")));
  EXPECT_EQ(show.Values.Author, QStringLiteral("current"));
  EXPECT_TRUE(capture.errors.isEmpty());
  EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST_F(ShowFile, NewShowTakesTheTemplatesReusableSectionsOnly) {
  QFile::copy(EngineDataShow("full.show"), path("template.show"));
  // The template is found as template.show in the base folder, where the line above puts a copy of
  // full.show.
  ASSERT_TRUE(show.pNewShow(false, true, true));
  EXPECT_TRUE(show.KeptSection("states"));
  EXPECT_TRUE(show.KeptSection("locations"));
  EXPECT_TRUE(show.KeptSection("freeForm3"));
  // Fixtures and pads belong to one particular show, so they stay behind although the template
  // contains them.
  EXPECT_FALSE(show.KeptSection("devices"));
  EXPECT_FALSE(show.KeptSection("pads"));
  EXPECT_EQ(show.Values.ActiveLocation, QStringLiteral("Stage"));
  EXPECT_TRUE(show.Values.Author.isEmpty());
  // full.show carries the hint "Club", so an empty hint proves that this root value was not taken
  // over.
  EXPECT_TRUE(show.Values.ModelHint.isEmpty());
  EXPECT_FALSE(show.Modified);
}

TEST_F(ShowFile, ProgramTemplateIsAShow) {
  QFile::copy(QStringLiteral(VELTRANO_TEST_DATA "/../../data/template.show"), path("t.show"));
  TScopedMessageCapture capture;
  EXPECT_TRUE(show.Open(path("t.show")));
  EXPECT_TRUE(capture.errors.isEmpty());
}

} // namespace

namespace {
// An owner that keeps a root text attribute in its own form and notes every call.
class TRecordingTextOwner : public IShowAttrText {
public:
  // The prefix marks text that came from the owner; found in a saved file, it proves that the save
  // asked the owner and not show.Values.
  QString GetAttrText() const override { return QStringLiteral("owned:") + value; }
  void SetAttrText(const QString &text) override {
    calls << QStringLiteral("set ") + text;
    value = text;
  }
  // Stands for the owner's own default, which remains when a show does not carry the attribute.
  void NewShowAttr() override {
    calls << QStringLiteral("new");
    value = QStringLiteral("fresh");
  }
  QString value;
  QStringList calls;
};
} // namespace

TEST_F(ShowFile, AnOwnerKeepsARootTextAttributeInItsOwnForm) {
  TScopedMessageCapture capture;
  TRecordingTextOwner owner;
  show.BindTarget("wizOrder", &owner);
  // Only text rows take a text owner: a boolean row keeps its own target.
  show.BindTarget("backgroundresize", &owner);

  ASSERT_TRUE(show.Open(EngineDataShow("full.show")));
  // The owner is reset first and then given the stored text, once each. The reset matters for
  // shows without the attribute, which get no second call.
  EXPECT_EQ(owner.calls, (QStringList{"new", "set 4,5"}));
  // With an owner bound, the text goes to it alone and the ordinary field stays empty.
  EXPECT_TRUE(show.Values.WizOrder.isEmpty());
  EXPECT_TRUE(show.Values.BackgroundResize);
  ASSERT_TRUE(show.Save(path("a.show")));
  EXPECT_TRUE(EngineReadFile(path("a.show")).contains(" wizOrder=\"owned:4,5\" "));

  // A show without the attribute keeps the new-show value, which a save writes.
  owner.calls.clear();
  QFile plain(path("plain.show"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("<?xml version=\"1.0\"?>\n<vandrel version=\"X6.1\"/>\n");
  // Closing writes out the buffered text before Open reads the file.
  plain.close();
  ASSERT_TRUE(show.Open(path("plain.show")));
  EXPECT_EQ(owner.calls, QStringList{"new"});
  ASSERT_TRUE(show.Save(path("b.show")));
  EXPECT_TRUE(EngineReadFile(path("b.show")).contains(" wizOrder=\"owned:fresh\" "));
  EXPECT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();
}
