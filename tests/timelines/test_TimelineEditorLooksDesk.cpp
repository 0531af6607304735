// Desk-level cases of how the timeline editor looks after a normal start: its grid drawn in the
// colours of the skin in force (each of the skins, none among them), and a top row whose controls
// do not cover one another at the window's smallest and default sizes.

#include "common/DeskHarness.h"
#include "common/DeskPixels.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "timelines/MP3Analyser.h"
#include "timelines/frTimeline.h"
#include "timelines/frTimelineEditor.h"
#include "ui/UIGlobalColors.h"
#include "ui/sButton.h"
#include "ui/sLabel.h"

#include "MP3Files.h"
#include "common/ChildProcesses.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The sample show with one timeline "Looks" of 50 frames over the audio, one track of scene 2
// and a mark at frame 2.
QString LooksDeskShow(const QString &audio) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  const QString timeline =
      QStringLiteral("\t<timelines>\n"
                     "\t\t<timeline name=\"Looks\" tag=\"\" audiofile=\"%1\" framecount=\"50\" forcemasterbpm=\"false\" "
                     "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n"
                     "\t\t\t<track pageIndex=\"0\" sceneIndex=\"2\" frames=\"%2\" />\n"
                     "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"001\" />\n\t\t\t</controlMarks>\n"
                     "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                     "\t\t</timeline>\n"
                     "\t</timelines>\n")
          .arg(audio.toHtmlEscaped(), QStringLiteral("32").repeated(50));
  show.replace(QStringLiteral("</vandrel>"), timeline + QStringLiteral("</vandrel>"));
  return show;
}

TfrmTimelineEditor *LooksDeskOpenEditor(TDeskHarness &desk) {
  TfrmMain &main = desk.Main();
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  TfrmTimeline &window = *main.frmTimeline;
  QTreeWidgetItem *row = window.lstTimelines->topLevelItem(0);
  if (!row)
    return nullptr;
  QTest::mouseClick(window.lstTimelines->viewport(), Qt::LeftButton, {}, window.lstTimelines->visualItemRect(row).center());
  QTest::mouseClick(window.btTImelineEdit, Qt::LeftButton);
  return window.TimelineEditor();
}

TEST(TimelineEditorLooksDesk, TheGridDrawsItsRowsAndTheLoudnessInTheSkinInForceAfterANormalStart) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("looks.mp3"), 2.0);
  ASSERT_FALSE(audio.isEmpty());
  // The stored skins, none (an empty or unknown name: the system's colours).
  for (const QString &skin : {QStringLiteral("dark"), QStringLiteral("light"), QString(), QString(10000, u'x')}) {
    SCOPED_TRACE(("skin \"" + skin.left(12) + "\"").toStdString());
    TDeskOptions options;
    options.Config = QuietDeskConfig(QStringLiteral("skinname=\"%1\"").arg(skin));
    TDeskHarness desk(options);
    const QColor back = ResolveColor(UIBackColor), text = ResolveColor(UITextColor);
    ASSERT_FALSE(DeskColoursNear(back, text)) << back.name().toStdString() << " " << text.name().toStdString();
    desk.OpenShowXml(LooksDeskShow(audio));
    TfrmTimelineEditor *editor = LooksDeskOpenEditor(desk);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_NE(editor->Analyser(), nullptr);
    ASSERT_FALSE(editor->Analyser()->AudioData.empty());
    TTimelineGrid *grid = editor->grdTrack;
    grid->horizontalScrollBar()->setValue(0);
    const QImage image = grid->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());

    // The captions of the two control rows (inside their header cells, off the row lines).
    for (int row : {TIMELINE_ROW_MARKS, TIMELINE_ROW_SCENES}) {
      SCOPED_TRACE(row);
      const QRect header = grid->CellRect(0, row).adjusted(2, 2, -2, -3);
      EXPECT_GT(DeskPixelsNear(image, header, text), 8);
      EXPECT_GT(DeskPixelsNear(image, header, back), header.width() * header.height() / 2);
    }
    // The loudness above the first columns, the mark at frame 2 and the track's level.
    QRect levels = grid->CellRect(1, 0).united(grid->CellRect(20, 0)).adjusted(0, 0, 0, -1);
    EXPECT_GT(DeskPixelsNear(image, levels, text), 20);
    EXPECT_GT(DeskPixelsNear(image, grid->CellRect(3, TIMELINE_ROW_MARKS).adjusted(1, 1, -1, -2), text), 4);
    EXPECT_GT(DeskPixelsNear(image, grid->CellRect(10, TIMELINE_ROW_FIRST_TRACK).adjusted(1, 1, -1, -2), text), 4);
    editor->close();
  }
}

TEST(TimelineEditorLooksDesk, TheTopRowsControlsCoverNoOtherAtTheSmallestAndTheDefaultSize) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("rows.mp3"), 2.0);
  ASSERT_FALSE(audio.isEmpty());
  TDeskHarness desk;
  desk.OpenShowXml(LooksDeskShow(audio));
  TfrmTimelineEditor *editor = LooksDeskOpenEditor(desk);
  ASSERT_NE(editor, nullptr);
  const QWidget *top[] = {editor->btPlay,        editor->btPause,       editor->btStop,        editor->btStart,
                          editor->pnlPlayerTime, editor->btAddMark,     editor->btClearMarks,  editor->btChooseScene,
                          editor->btSceneClear,  editor->lbSceneName,   editor->btZoomOut,     editor->pnlZoom,
                          editor->btZoomIn,      editor->btAddScene,    editor->btRemoveScene, editor->btChangeScene};
  for (const QSize size : {QSize(1000, 300), QSize(1100, 520)}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
    editor->resize(size);
    QCoreApplication::processEvents();
    editor->layout()->activate();
    EXPECT_EQ(editor->size(), size);
    for (size_t i = 0; i < std::size(top); ++i) {
      const QRect a = top[i]->geometry();
      EXPECT_TRUE(editor->rect().contains(a)) << top[i]->objectName().toStdString();
      // No caption cut: each control at least as wide as it needs.
      EXPECT_GE(a.width(), top[i]->minimumSizeHint().width()) << top[i]->objectName().toStdString();
      for (size_t j = i + 1; j < std::size(top); ++j)
        EXPECT_FALSE(a.intersects(top[j]->geometry()))
            << top[i]->objectName().toStdString() << " covers " << top[j]->objectName().toStdString();
    }
    // The grid keeps room for its rows.
    EXPECT_GE(editor->grdTrack->height(), 100);
  }
  editor->close();
}

}  // namespace
