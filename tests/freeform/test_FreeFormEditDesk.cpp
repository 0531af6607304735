// Desk-level cases of edited panels: the real main window offscreen, a button moved in edit mode
// and the show saved, and the show's kiosk panel.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include "common/DeskHarness.h"
#include "engine/ShowFile.h"
#include "freeform/classFormDesigner.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormLabel.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/frMain.h"

namespace {

// Builds the panel XML for these tests, with %1 set to the snap flag. The order of the controls
// matters: the button at (16, 16) becomes Components()[0] and the preview Components()[1], and the
// tests index them that way. Key id 71 is the letter G, bound to the button through tag 0.
QString SnapEditPanel(bool snap) {
  return QStringLiteral(
             "<freeForm0 freeFormName=\"Stage\" freeFormActive=\"true\" freeFormShowPagePanel=\"false\" "
             "freeFormMIDIId=\"1\" freeFormSnapToGrid=\"%1\" top=\"10\" left=\"20\" width=\"600\" "
             "height=\"400\" eWidth=\"600\" eHeight=\"400\"><controls>"
             "<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"One\" onlyOne=\"false\"/>"
             "</pages></extraFunctions>"
             "<control left=\"16\" top=\"16\" width=\"48\" height=\"48\" tag=\"0\" MIDIFeedbackData=\"0\" "
             "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
             "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonEF\" extraFunctionIndex=\"0\" "
             "executePage0=\"false\"/>"
             "<control class=\"TFreeFormPreview\" left=\"100\" top=\"100\" width=\"200\" height=\"150\"/>"
             "<keyboard><key id=\"71\" tag=\"0\"/></keyboard>"
             "</controls></freeForm0>")
      .arg(snap ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace

TEST(FreeFormEditDesk, AButtonDraggedOneGridStepIsSavedEightFurther) {
  TDeskHarness desk;
  // The extra attribute asks for panel 0 to be shown on opening. The file name given here is the
  // one read back from the shows folder after saving.
  desk.OpenShowXml(DeskShowXml(SnapEditPanel(true), QStringLiteral("windowfreeformvisible0=\"true\"")),
                   QStringLiteral("edit.show"));
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  ASSERT_TRUE(p.isVisible());
  ASSERT_EQ(p.Components().size(), 2u);
  EXPECT_EQ(p.KeyboardManager().GetKeyForComponent(p.Components()[0]), 'G');
  p.btEdit->click();
  ASSERT_NE(p.WindowDesigner(), nullptr);
  // Entering edit mode is enough to mark the show as modified; nothing has been moved yet.
  EXPECT_TRUE(desk.Main().ShowFile->Modified);
  QWidget *button = p.Components()[0];
  ASSERT_EQ(button->pos(), QPoint(16, 16));
  // Positions are relative to the button. Going from x = 10 to x = 18 is one step of 8, so the
  // left edge goes from 16 to 24 while y stays at 16.
  FreeFormMouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
  FreeFormMouse(button, QEvent::MouseMove, QPoint(18, 10));
  FreeFormMouse(button, QEvent::MouseButtonRelease, QPoint(18, 10));
  EXPECT_EQ(button->pos(), QPoint(24, 16));
  ASSERT_TRUE(desk.Save());
  // Saving also ends edit mode, so the designer is gone by now.
  EXPECT_EQ(p.WindowDesigner(), nullptr);
  // The checks compare raw text, so they depend on the order in which the attributes are written
  // as well as on their values.
  const QByteArray section = DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/edit.show"))), "freeForm0");
  EXPECT_TRUE(section.contains("<control left=\"24\" top=\"16\" width=\"48\" height=\"48\" tag=\"0\""))
      << section.constData();
  EXPECT_TRUE(section.contains("class=\"TFreeFormPreview\" left=\"100\" top=\"100\" width=\"200\" height=\"150\""));
  EXPECT_TRUE(section.contains("<key id=\"71\" tag=\"0\"")) << section.constData();
}

TEST(FreeFormEditDesk, TheKioskPanelOpensMaximisedWithoutBorderAndCtrlKLeaves) {
  TDeskHarness desk;
  // The kiosk attribute holds the index of the panel, here 0, which is the panel fetched on the
  // next line.
  desk.OpenShowXml(DeskShowXml(SnapEditPanel(false), QStringLiteral("freeFormKiosk=\"0\" windowfreeformvisible0=\"true\"")));
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  ASSERT_TRUE(p.Kiosk());
  EXPECT_TRUE(p.isVisible());
  EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(p.pnlToolBox->isVisible());
  // Leaving kiosk mode must undo both effects checked above: the tool box comes back and the
  // frameless flag is cleared.
  QTest::keyClick(&p, Qt::Key_K, Qt::ControlModifier);
  EXPECT_FALSE(p.Kiosk());
  EXPECT_TRUE(p.pnlToolBox->isVisible());
  EXPECT_FALSE(p.windowFlags() & Qt::FramelessWindowHint);
}

TEST(FreeFormEditDesk, OpeningAShowHoldsThePreviewsWhileTheFixturesAreRebuilt) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(SnapEditPanel(false), QString()));
  // Cleared once the show is up.
  EXPECT_FALSE(FreeFromPreviewBlockUpdate);
  // Index 1 is the preview in the panel's XML. The cast gives null for another class, which the
  // assertion catches before the pointer is used.
  auto *preview = dynamic_cast<TFreeFormPreview *>(DeskFreeForm(desk, 0).Components()[1]);
  ASSERT_NE(preview, nullptr);
  // Loading may already have painted the preview, so the test compares with the count before the
  // tick instead of expecting a fixed number.
  const int before = preview->PaintCount();
  preview->TimerUpdate();
  EXPECT_EQ(preview->PaintCount(), before + 1);
}
