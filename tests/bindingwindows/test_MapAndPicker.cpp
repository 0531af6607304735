// The binding map window over a target list, and the binding-file picker over a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bindings/classAction.h"
#include "bindings/frInputMIDIOpenDialog.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "platform/MainMessages.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

namespace {

// Two groups of tests drive the real dialogs by calling their methods and reading their widgets.
// The map tests fill a target list through Add, open the window on it in MIDI or DMX mode, compare
// the tree as joined text rows, then clear it and look at what is left in the list. A stub caption
// source and a recording message sink take the place of the main program there. The picker tests
// write files into a temporary folder, point the dialog at it and read back the names, the chosen
// path and the preview. Both set the language first, because many expected texts are language
// variables.
struct TPanels final : public IBindingMapFreeForms {
  QString FreeFormTargetCaption(int32_t windowId, int64_t tag) const override {
    // The tests pass the target's page as window id and its index as tag, so page 2, index 5 gives
    // "Custom 2 Fader"; a tag other than 5 gives "Button".
    return QStringLiteral("Custom %1 %2").arg(windowId).arg(tag == 5 ? QStringLiteral("Fader") : QStringLiteral("Button"));
  }
};

struct TRecordingSink final : public IMainMessageSink {
  QList<int> Posted;
  void Post(int message, int64_t, int64_t) override { Posted << message; }
};

class MapWindow : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    // The sink is global and the call returns the one it replaces. TearDown puts that one back
    // before this fixture's Sink is destroyed, so that no pointer to a dead object stays behind.
    Previous = SetMainMessageSink(&Sink);
  }
  void TearDown() override { SetMainMessageSink(Previous); }
  // Puts the kind first and the rarely needed values last; EditAction itself takes page, index and
  // shift before the kind.
  void Add(TActionMIDIDMXType kind, uint32_t page, uint32_t index, uint16_t data, uint16_t data1 = 0,
           uint16_t data2 = 0, bool useData2 = false, bool shift = false) {
    List.EditAction(page, index, shift, kind, data, data1, data2, useData2);
  }
  // Joins the cells of a row with a bar, so an empty cell shows as two bars in a row or as a bar
  // at the end.
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < Window.lstMap->topLevelItemCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < Window.lstMap->columnCount(); ++c)
        cells << Window.lstMap->topLevelItem(i)->text(c);
      rows << cells.join(u'|');
    }
    return rows;
  }
  TActionMIDIDMXList List;
  TPanels Panels;
  TRecordingSink Sink;
  IMainMessageSink *Previous = nullptr;
  // Declared last and therefore destroyed first, before the list and the panels that Open was
  // given.
  TfrmInputScenePlaybackCUEMap Window;
};

TEST_F(MapWindow, MIDIModeListsTheMIDIKindsOnly) {
  Add(amdExtraFunctionCueMIDI, 1, 0, 0x90, 3);
  // Becomes "Playback|176 (B0)|7 (07)|100 (64)|Shift|...": each number is decimal with hex in
  // brackets. The 100 shows because useData2 is true; the entries without it show "No".
  Add(amdScenePlaybackMIDI, 0, 2, 0xB0, 7, 100, true, true);
  Add(amdFreeFormMIDI, 2, 5, 0x90, 9);
  // Page 8 is expected with an empty caption although the stub would answer "Custom 8 Fader", so
  // the row stays listed but the stub's text must not appear in it.
  Add(amdFreeFormMIDI, 8, 5, 0x90, 10);
  Add(amdSceneMainDMX, 0, 1, 513);
  Window.Open(List, true, &Panels);
  EXPECT_EQ(Window.windowTitle(), QStringLiteral("MIDI: ") + lActionScenePlaybackCUEMap);
  ASSERT_EQ(Window.lstMap->columnCount(), 6);
  EXPECT_EQ(Window.lstMap->headerItem()->text(1), lEncodersMIDICommand);
  EXPECT_EQ(Rows(), (QStringList{
                        QStringLiteral("Cues|144 (90)|3 (03)|No||Page: 1 - CUE:1"),
                        QStringLiteral("Playback|176 (B0)|7 (07)|100 (64)|Shift|") + GetStateDescription(0, 2),
                        QStringLiteral("Custom windows|144 (90)|9 (09)|No||Custom 2 Fader"),
                        QStringLiteral("Custom windows|144 (90)|10 (0A)|No||"),
                    }));

  // Clearing removes the kinds this mode lists and leaves the rest of the shared list alone. The
  // whole clear posts one message, not one for each removed target.
  Window.btClearListClick();
  EXPECT_EQ(Window.lstMap->topLevelItemCount(), 0);
  ASSERT_EQ(List.Count(), 1) << "the DMX binding stays";
  EXPECT_EQ(List.Item(0).ActionType, amdSceneMainDMX);
  EXPECT_EQ(Sink.Posted, QList<int>{11024});
}

TEST_F(MapWindow, DMXModeShowsUniverseAndChannel) {
  // The address counts through the universes from 1: 513 is one past the first 512 and shows as
  // universe 1, channel 1, while address 1 shows as universe 0, channel 1.
  Add(amdSceneMainDMX, 0, 1, 513);
  // Cue indexes are stored from 0 and shown from 1, so index 3 reads "CUE:4"; the page is shown as
  // stored.
  Add(amdExtraFunctionCueDMX, 0, 3, 1);
  Add(amdSceneMainMIDI, 0, 1, 0x90, 1);
  Window.Open(List, false, &Panels);
  EXPECT_EQ(Window.windowTitle(), QStringLiteral("DMX: ") + lActionScenePlaybackCUEMap);
  ASSERT_EQ(Window.lstMap->columnCount(), 4);
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Scene|1|1|") + GetStateDescription(0, 1),
                                 QStringLiteral("Cues|0|1|Page: 0 - CUE:4")}));
  Window.btClearListClick();
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Item(0).ActionType, amdSceneMainMIDI);
}

TEST_F(MapWindow, ASetWithOnlyDMXTargetsShowsNothingInMIDIModeAndKeepsThem) {
  Add(amdSceneMainDMX, 0, 1, 5);
  Add(amdFreeFormDMX, 1, 1, 6);
  Window.Open(List, true, &Panels);
  EXPECT_EQ(Window.lstMap->topLevelItemCount(), 0);
  // Clearing an empty view must not fall back to emptying the list: both DMX targets survive.
  Window.btClearListClick();
  EXPECT_EQ(List.Count(), 2);
}

class Picker : public ::testing::Test {
protected:
  // Made after the language is applied: the dialog reads its texts when built.
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    Made = std::make_unique<TfrmInputMIDIOpenDialog>();
  }
  // The file is closed when f goes out of scope, so its content is on disk before the dialog lists
  // the folder.
  void Write(const QString &name, const QByteArray &content = "<midiinputaction/>") {
    QFile f(Dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < Dialog().lstFiles->count(); ++i)
      names << Dialog().lstFiles->item(i)->text();
    return names;
  }
  QTemporaryDir Dir;
  std::unique_ptr<TfrmInputMIDIOpenDialog> Made;
  TfrmInputMIDIOpenDialog &Dialog() { return *Made; }
  const TfrmInputMIDIOpenDialog &Dialog() const { return *Made; }
};

TEST_F(Picker, ListsBindingFilesWithTheirPictures) {
  // Written out of order and mixed with two other extensions: the list has to be sorted, filtered
  // and stripped of the extension.
  Write(QStringLiteral("zeta.midiinputaction"));
  Write(QStringLiteral("apc.midiinputaction"));
  Write(QStringLiteral("apc.txt"));
  Write(QStringLiteral("other.dmxinputaction"));
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // A picture belongs to a binding file by its base name: apc.jpg goes with apc.midiinputaction.
  ASSERT_TRUE(picture.save(Dir.filePath(QStringLiteral("apc.jpg")), "JPG"));
  Dialog().SetInitialDir(Dir.path());
  Dialog().Open();
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("apc"), QStringLiteral("zeta")}));
  // No row has been chosen by the test yet, so Open itself must have selected the first one for
  // Filename to give apc.
  EXPECT_TRUE(Dialog().btOk->isEnabled());
  EXPECT_EQ(Dialog().Filename(), QDir(Dir.path()).filePath(QStringLiteral("apc.midiinputaction")));
  // isHidden reads the widget's own flag, so the check does not depend on the dialog being on
  // screen.
  EXPECT_FALSE(Dialog().imgPreview->isHidden());
  EXPECT_EQ(Dialog().imgPreview->size(), QSize(40, 30));
  EXPECT_TRUE(Dialog().lbInfo->isHidden());

  // zeta has no picture of its own; the preview left from apc must go and the info text take its
  // place.
  Dialog().lstFiles->setCurrentRow(1);
  EXPECT_EQ(Dialog().Filename(), QDir(Dir.path()).filePath(QStringLiteral("zeta.midiinputaction")));
  EXPECT_TRUE(Dialog().imgPreview->isHidden());
  EXPECT_FALSE(Dialog().lbInfo->isHidden());
  EXPECT_EQ(Dialog().lbInfo->text(), lInputMIDIOpenDialogInfoText);
}

TEST_F(Picker, AFolderWithoutBindingFilesDisablesOKAndTypingRefreshes) {
  Write(QStringLiteral("a.midiinputaction"));
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("empty")));
  Dialog().SetInitialDir(Dir.filePath(QStringLiteral("empty")));
  Dialog().Open();
  EXPECT_EQ(Dialog().lstFiles->count(), 0);
  EXPECT_FALSE(Dialog().btOk->isEnabled());
  // Every keystroke in the folder field lists again: removing "/empty" shows the parent's file.
  QString folder = Dialog().edFolder->text();
  // "/empty" is six characters. The steps in between name folders that do not exist, such as
  // ".../empt", and must be survived as well.
  for (int i = 0; i < 6; ++i) {
    folder.chop(1);
    Dialog().edFolder->setText(folder);
  }
  EXPECT_EQ(Names(), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(Dialog().btOk->isEnabled());
  // A folder that does not exist behaves like an empty one: the earlier row is dropped and OK is
  // disabled again.
  Dialog().edFolder->setText(Dir.filePath(QStringLiteral("missing")));
  EXPECT_EQ(Dialog().lstFiles->count(), 0);
  EXPECT_FALSE(Dialog().btOk->isEnabled());
}

}  // namespace
