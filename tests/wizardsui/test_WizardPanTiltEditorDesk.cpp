// The pan/tilt editor in the running desk: "Ef" on the master's pan/tilt row opens it, its
// "Pattern editor" holds the head at the step shown (on the wire) while the pattern dialog is
// open, and the pattern runs again once it closes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <set>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "ui/UIGlobalColors.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"
#include "wizards/ui/componentPanTiltEdit.h"
#include "wizards/ui/frWizardConfigParameterPanTilt.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPatternEdit.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// A moving head on channels 1..4 (pan, fine pan, tilt, fine tilt) in wizard group 0.
const char *const PANTILT_EDITOR_SHOW =
    "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" WizardGroup=\"0\" PanAvailable=\"True\" "
    "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\"/></devices>";

// Joins a coarse channel and the fine channel right after it into one 16-bit value, so the fine
// channel must sit at coarse + 1, as pan 1/2 and tilt 3/4 do in the show above. Example: 127 and
// 127 give 127 * 256 + 127 = 32639.
int panTiltDeskWord(const TDeskHarness &desk, int coarse) {
  return desk.Channel(0, coarse) * 256 + desk.Channel(0, coarse + 1);
}

}  // namespace

TEST(WizardPanTiltEditorDesk, EfOpensTheEditorAndThePatternDialogHoldsTheHeadAtTheShownStep) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(PANTILT_EDITOR_SHOW), QStringLiteral("pantilt.show"));
  TfrmMain &main = desk.Main();
  TWizardController &wizards = *main.WizardController;
  // Group 0's pan/tilt follows the master.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterPanTilt = QStringLiteral("Solo=0,Off=1");
  wizards.LoadConfigurations(scene, TWizardConfig());
  TWizardParameterPanTilt &master = *wizards.MasterWizard->WizardParameterPanTilt;
  // EffectId=0 is what the editor later shows as its pattern entry. The two patterns are
  // "pan,tilt" texts that differ only in pan, so the pan word alone tells which step is out, while
  // tilt must stay at the centre.
  master.SetParameter(QStringLiteral("EffectId=0,Speed=3,Smooth=0,UsePair=0,Zoom=100"), QString(), false);
  master.SetPatterns({QStringLiteral("0,0"), QStringLiteral("5000,0")});
  // The panel's frames are told apart by the address of the parameter they edit, so only the frame
  // bound to the master's own pan/tilt matches, not one for a group.
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &master)
      frame = f;
  ASSERT_NE(frame, nullptr);

  // The centre is coarse 127, fine 127. A pattern offset of 10000 units moves the word by 8192, so
  // step 2 with pan 5000 lies 4096 higher: 32639 + 4096 = 36735, which is coarse 143, fine 127.
  constexpr int centre = 32639;
  const int stepTwoPan = centre + 5000 * 8192 / 10000;
  std::set<int> heldPans;
  int heldTilt = -1;
  bool opened = false;
  // Each handler has to be registered before the click that opens its window, because that click
  // returns only after the window has closed. The handlers are therefore nested: the outer one
  // runs inside the "Ef" click and registers the inner one before it presses "Pattern editor".
  whenShown<TfrmWizardConfigParameterPanTilt>([&](TfrmWizardConfigParameterPanTilt *form) {
    opened = true;
    EXPECT_EQ(form->cbEffect->currentIndex(), PANTILT_EFFECT_PATTERN);
    EXPECT_TRUE(form->btMatrix->isEnabled()) << "the desk gives the parameter its matrix effect";
    whenShown<TfrmWizardConfigParameterPanTiltPattern>([&](TfrmWizardConfigParameterPanTiltPattern *dialog) {
      EXPECT_EQ(dialog->lbEditing->text(), QStringLiteral("1/2"));
      QTest::mouseClick(dialog->btDown, Qt::LeftButton);
      EXPECT_EQ(dialog->lbEditing->text(), QStringLiteral("2/2"));
      // The set gathers the pan word of each of the eight ticks while the dialog is still open. A
      // single tick at another position would add a second element and fail the comparison with
      // the one-element set below.
      for (int i = 0; i < 8; ++i) {
        desk.Tick();
        heldPans.insert(panTiltDeskWord(desk, 1));
      }
      heldTilt = panTiltDeskWord(desk, 3);
      QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    });
    QTest::mouseClick(form->btPatternEditor, Qt::LeftButton);
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame->btParameters, Qt::LeftButton);
  // The flag is set inside the handler, so this stops the case if the editor never appeared; the
  // held values would then still be an empty set and -1.
  ASSERT_TRUE(opened);
  EXPECT_EQ(heldPans, std::set<int>{stepTwoPan}) << "the head stood at step 2 while the dialog was open";
  EXPECT_EQ(heldTilt, centre);

  // Closed: the pattern runs again, through both steps.
  std::set<int> runningPans;
  // Here only the presence of both step positions is checked, so other values seen along the way
  // would not fail the case. Sixteen ticks must be enough for the pattern to reach both steps.
  for (int i = 0; i < 16; ++i) {
    desk.Tick();
    runningPans.insert(panTiltDeskWord(desk, 1));
  }
  EXPECT_TRUE(runningPans.count(centre)) << "step 1 is reached again";
  EXPECT_TRUE(runningPans.count(stepTwoPan));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

// After a normal start in the default skin, the graphical pattern editor reached through "Ef",
// the pattern dialog and a position button draws a built-in shape chosen from "Presets": the
// background, the grid and the points in distinct skin colours, each point where its position is.
TEST(WizardPanTiltEditorDesk, TheGraphicalEditorDrawsAChosenShapeInTheSkinsColours) {
  TDeskHarness desk;
  // The expected colours further down are resolved from the skin in force, so the case first makes
  // sure that the desk started in the default one.
  ASSERT_EQ(wpSkinName, QStringLiteral("dark"));
  desk.OpenShowXml(QString::fromUtf8(PANTILT_EDITOR_SHOW), QStringLiteral("pantilt.show"));
  TfrmMain &main = desk.Main();
  TWizardController &wizards = *main.WizardController;
  TWizardConfigs scene;
  scene.Get(0).WizardParameterPanTilt = QStringLiteral("Solo=0,Off=1");
  wizards.LoadConfigurations(scene, TWizardConfig());
  TWizardParameterPanTilt &master = *wizards.MasterWizard->WizardParameterPanTilt;
  master.SetParameter(QStringLiteral("EffectId=0,Speed=3,Smooth=0,UsePair=0,Zoom=100"), QString(), false);
  // The pattern starts with a single step, so the step count checked at the end can only come from
  // the chosen shape, which has at least eight points.
  master.SetPatterns({QStringLiteral("0,0")});
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &master)
      frame = f;
  ASSERT_NE(frame, nullptr);

  // This index serves twice: it picks the preset's points and, further down, the entry of the
  // "Presets" menu. The menu must therefore list the shapes in the same order, which the check of
  // the entry's text confirms.
  const int shape = WizardParameterPanTiltPatternPresets.IndexOfName(QStringLiteral("Circle"));
  ASSERT_GE(shape, 0);
  const std::vector<TXYPos> &points = WizardParameterPanTiltPatternPresets.Points(shape);
  ASSERT_GE(points.size(), 8u);
  QImage picture;
  std::vector<QPoint> drawnAt;
  int listed = 0;
  // Three windows open on top of one another, so three handlers are nested, each registered before
  // the click that needs it. A failed ASSERT in a handler leaves only that handler, not the test;
  // the results are therefore carried out in picture, drawnAt and listed and checked after the
  // outermost click returns.
  whenShown<TfrmWizardConfigParameterPanTilt>([&](TfrmWizardConfigParameterPanTilt *form) {
    whenShown<TfrmWizardConfigParameterPanTiltPattern>([&](TfrmWizardConfigParameterPanTiltPattern *dialog) {
      whenShown<TfrmWizardConfigParameterPanTiltPatternEdit>([&](TfrmWizardConfigParameterPanTiltPatternEdit *edit) {
        QTest::mouseClick(edit->btPreset, Qt::LeftButton, {}, edit->btPreset->rect().center());
        QMenu *menu = edit->mnuPreset;
        // The menu has to be on screen before its entry can be hit by position, as the click goes
        // to the entry's rectangle inside the menu. An index past the end gives a null action,
        // which the next check catches.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        QAction *item = menu->actions().value(shape);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->text().remove(u'&'), QStringLiteral("Circle"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
        TPanTiltEdit *control = edit->PanTiltEdit();
        // The list is flat, pan and tilt in turn, so point k is at 2k and 2k + 1 and the number of
        // points is half the count.
        listed = control->PanTiltList().Count() / 2;
        for (int k = 0; k < listed; ++k)
          drawnAt.push_back(control->PatternToPixel(control->PanTiltList()[2 * k], control->PanTiltList()[2 * k + 1]));
        // The picture has the control's own size, so the pixels returned by PatternToPixel can be
        // looked up in it directly. It is taken before OK closes the window that holds the
        // control.
        picture = QImage(control->size(), QImage::Format_ARGB32);
        control->render(&picture);
        QTest::mouseClick(edit->btOK, Qt::LeftButton, {}, edit->btOK->rect().center());
      });
      QPushButton *position1 = dialog->aButton[0];
      QTest::mouseClick(position1, Qt::LeftButton, {}, position1->rect().center());
      QTest::mouseClick(dialog->btOK, Qt::LeftButton, {}, dialog->btOK->rect().center());
    });
    QTest::mouseClick(form->btPatternEditor, Qt::LeftButton);
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame->btParameters, Qt::LeftButton);
  // The picture stays null unless the innermost handler got as far as drawing it, so this guards
  // the pixel reads below.
  ASSERT_FALSE(picture.isNull());
  ASSERT_EQ(listed, static_cast<int>(points.size()));
  // The shape became the pattern: one step per point, position 1 following it.
  EXPECT_EQ(master.GetPatterns().size(), static_cast<qsizetype>(points.size()));

  const QColor back = ResolveColor(UIBackColor), grid = ResolveColor(UIDisableColor),
               highlight = ResolveColor(UIFocusColor), selected = ResolveColor(UITextColor);
  // A set drops duplicates, so a size of 3 proves that the three colours differ from one another.
  // Without that, the pixel checks below could pass on the wrong element.
  EXPECT_EQ(std::set<QRgb>({back.rgb(), grid.rgb(), highlight.rgb()}).size(), 3u) << "background, grid, points";
  EXPECT_NE(selected, back);
  // The cross is looked up at half of the last pixel index, and 3 pixels in from the edge, where
  // the figure is not expected to cover it.
  const int W = picture.width() - 1, H = picture.height() - 1;
  EXPECT_EQ(picture.pixelColor(3, 3), back);
  EXPECT_EQ(picture.pixelColor(W / 2, 3), grid) << "the vertical line of the cross";
  EXPECT_EQ(picture.pixelColor(3, H / 2), grid) << "the horizontal line of the cross";
  // Each point at its position in the highlight colour (the lines through it too); point 1 is the
  // selected one (a new control selects the first point), a larger dot in the selected colour.
  const auto dotOf = [&picture](QPoint at, const QColor &colour) {
    // Counts the pixels of exactly this colour in the 7 by 7 square around the point, at most 49.
    // Positions outside the picture count as 0, so a point near the edge is handled too.
    int found = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        found += picture.valid(at + QPoint(dx, dy)) && picture.pixelColor(at + QPoint(dx, dy)) == colour;
    return found;
  };
  EXPECT_GE(dotOf(drawnAt[0], selected), 12);
  for (size_t k = 0; k < drawnAt.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(picture.pixelColor(drawnAt[k]), highlight);
    // Point 1 is left out because its dot has the selected colour and was checked above; only its
    // centre pixel is in the highlight colour, like the others.
    if (k > 0) {
      EXPECT_GE(dotOf(drawnAt[k], highlight), 12);
    }
    // The expected pixel is worked out from the preset's own points, not from the control's list,
    // so it also proves that the shape was loaded unchanged and in order. Pan runs from left to
    // right and tilt from bottom to top over 30000 units, truncated: (10000, 10000) in a 301 by
    // 301 picture gives x = 250 and y = 50.
    const QPoint expected(static_cast<int>((points[k].x + 15000) / 30000.0 * picture.width()),
                          static_cast<int>((15000 - points[k].y) / 30000.0 * picture.height()));
    EXPECT_EQ(drawnAt[k], expected);
  }
}
