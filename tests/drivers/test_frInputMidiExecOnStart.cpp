// The start-command window: the device's text, Test on the open output with the error for an
// invalid text, presets from "midiinit", OK stores and Cancel discards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "DriversTestUtil.h"
#include "bindings/drivers/frInputMidiExecOnStart.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/language1.h"

namespace {

// Opens the start-command window on preset files in a temporary folder and on two global start
// texts. The window gets an index that picks the text and an output that may be null; its Test
// button sends through that output into the fake backend, while errors land in a message capture.
// The fixture sets the base folder and both texts before each case and puts the old values back
// afterwards. Whether a text was stored is checked once the window is gone.
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class ExecOnStartWindow : public ::testing::Test {
protected:
  // The old values are saved before the first change, since TearDown writes them back for whatever
  // test runs next.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    FOldBase = wpBaseDir;
    FOld1 = wpMIDIExecOnStart1;
    FOld2 = wpMIDIExecOnStart2;
    wpBaseDir = Dir.path() + QLatin1Char('/');
    // Also creates a folder beside the presets, which must not turn up among their names.
    QDir(Dir.path()).mkpath(QStringLiteral("midiinit/folder"));
    writeFile(Dir.filePath(QStringLiteral("midiinit/b reset")), "176 121 0\n");
    writeFile(Dir.filePath(QStringLiteral("midiinit/a notes off")), "176 123 0");
    wpMIDIExecOnStart1 = QStringLiteral("144 1 1");
    wpMIDIExecOnStart2 = QStringLiteral("144 2 2");
  }
  void TearDown() override {
    wpBaseDir = FOldBase;
    wpMIDIExecOnStart1 = FOld1;
    wpMIDIExecOnStart2 = FOld2;
  }
  QTemporaryDir Dir;
  QString FOldBase, FOld1, FOld2;
};

TEST_F(ExecOnStartWindow, TestSendsOrShowsTheErrorPresetsReplaceTheTextAndOkStoresIt) {
  TFakeMIDI midi({}, {SeqPort("Synth", 20)});
  std::unique_ptr<TMMMIDIOut> out = MMMIDIController().GetNewMidiOut(0);
  TScopedMessageCapture capture;
  {
    // Index 1 is the second text, so the window has to show "144 2 2" and not "144 1 1".
    TfrmInputMidiExecOnStart window(1, out.get());
    EXPECT_EQ(window.windowTitle(), lExecOnStar);
    EXPECT_EQ(window.memCommands->toPlainText(), QStringLiteral("144 2 2"));
    EXPECT_TRUE(window.btTest->isEnabled());
    window.memCommands->setPlainText(QStringLiteral("176 0 2   176 1 3"));
    window.btTest->click();
    EXPECT_EQ(midi.Backend->Sent(0).size(), 2u);
    EXPECT_TRUE(capture.errors.isEmpty());
    window.memCommands->setPlainText(QStringLiteral("176 0 x"));
    window.btTest->click();
    EXPECT_EQ(capture.errors, QStringList{lExecOnStarError});
    // Still the two messages of the first click: the invalid text raised the error and sent
    // nothing.
    EXPECT_EQ(midi.Backend->Sent(0).size(), 2u);

    // Names come sorted, although "b reset" was written first.
    EXPECT_EQ(window.PresetNames(), (QStringList{QStringLiteral("a notes off"), QStringLiteral("b reset")}));
    window.LoadPreset(QStringLiteral("b reset"));
    EXPECT_EQ(window.memCommands->toPlainText(), QStringLiteral("176 121 0\n"));
    // A preset without a file leaves the text as it is.
    window.LoadPreset(QStringLiteral("gone"));
    EXPECT_EQ(window.memCommands->toPlainText(), QStringLiteral("176 121 0\n"));
    window.btOk->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
  }
  // The text is stored as loaded, with its line break, and the other device's text is untouched.
  EXPECT_EQ(wpMIDIExecOnStart2, QStringLiteral("176 121 0\n"));
  EXPECT_EQ(wpMIDIExecOnStart1, QStringLiteral("144 1 1"));
  MMMIDIController().FreeAndNilOut(out);
}

TEST_F(ExecOnStartWindow, WithoutAnOutputTestIsOffAndCancelDiscards) {
  {
    TfrmInputMidiExecOnStart window(0, nullptr);
    EXPECT_EQ(window.memCommands->toPlainText(), QStringLiteral("144 1 1"));
    EXPECT_FALSE(window.btTest->isEnabled());
    // Changes the text first, or Cancel would have nothing to discard.
    window.memCommands->setPlainText(QStringLiteral("176 7 7"));
    window.btCancel->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
  }
  EXPECT_EQ(wpMIDIExecOnStart1, QStringLiteral("144 1 1"));
}

}  // namespace
