// Desk-level cases of the patterns and screen-capture effects and of the complex colour window:
// the real program (offscreen, output to loopback) with the sample LED show; slot L1's effect
// window opened by its button, the choosers opened by the parameters' own buttons.
#include "common/DeskHarness.h"
#include "scenes/SceneListsShowSection.h"
#include "common/ModalDialogs.h"
#include "ledfx/FakeScreenGrabber.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/panel/frDesktop.h"
#include "ledfx/panel/frSuperFastEffectComplexColorWin.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "ledfx/panel/frSuperFastPatternEditor.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "model/DMXColors.h"
#include "ui/sListBox.h"
#include "ui/sSpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kLedSample = QStringLiteral(VELTRANO_TEST_DATA "/shows/ledengine.show");

std::array<int, 3> PanelFirstPixel(const TDeskHarness &desk) {
  return {desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)};
}

// The sample show with L1 playing its red, the panel on screen.
TfrmSuperLED &OpenLedPanel(TDeskHarness &desk) {
  EXPECT_TRUE(desk.OpenShow(kLedSample));
  TfrmMain &main = desk.Main();
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(4);
  EXPECT_EQ(PanelFirstPixel(desk), (std::array<int, 3>{255, 0, 0}));
  TfrmSuperLED &panel = *main.fSuperLED;
  panel.window()->show();
  desk.ProcessEvents();
  return panel;
}

// The button of a parameter's row in the effect window.
QPushButton *ParameterButton(TfrmSuperFastEffectParameters &w, const char *name) {
  const TSuperFastEffectParameters &p = w.Container()->Effect()->Parameters();
  for (int32_t i = 0; i < p.Count(); ++i)
    if (p.Items(i)->Name == QLatin1String(name))
      return qobject_cast<QPushButton *>(w.ParameterControl(i));
  return nullptr;
}

// Opens L1's effect window by its button; `act` works in it as the operator would.
void InEffectWindowOfL1(TfrmSuperLED &panel, const std::function<void(TfrmSuperFastEffectParameters &)> &act) {
  int opened = 0;
  panel.RunEffectWindow = [&](TfrmSuperFastEffectParameters &w) {
    ++opened;
    w.show();
    act(w);
    w.close();
  };
  QTest::mouseClick(panel.btL1, Qt::LeftButton);
  panel.RunEffectWindow = nullptr;
  EXPECT_EQ(opened, 1);
}

void PickEffect(TfrmSuperFastEffectParameters &w, const char *effect) {
  w.cbEffectList->setCurrentIndex(w.cbEffectList->findText(QLatin1String(effect)));
}

// The palette code of a pure colour.
QChar CodeOf(TColor c) {
  for (char16_t k = u'A'; k <= u'W'; ++k)
    if (VCtoC(QChar(k)) == c)
      return QChar(k);
  return QLatin1Char('X');
}

TEST(PatternScreenCaptureDesk, APaintedPatternGoesOutAndSurvivesSaveAndReopen) {
  TDeskHarness desk;
  TfrmSuperLED &panel = OpenLedPanel(desk);
  const QChar blue = CodeOf(RGBColor(0, 0, 255));
  ASSERT_NE(blue, QLatin1Char('X'));
  InEffectWindowOfL1(panel, [&](TfrmSuperFastEffectParameters &w) {
    PickEffect(w, "Patterns");
    QPushButton *edit = ParameterButton(w, "Pattern");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    // The operator fills the default 5 x 5 pattern with blue (Ctrl and a click on the palette)
    // and confirms.
    whenShown<TfrmSuperFastPatternEditor>([blue](TfrmSuperFastPatternEditor *d) {
      const int i = blue.unicode() - u'A';
      QTest::mouseClick(d->imgColors, Qt::LeftButton, Qt::ControlModifier, QPoint((i / 4) * 20 + 10, (i % 4) * 20 + 10));
      QTest::mouseClick(d->btOK, Qt::LeftButton);
    });
    QTest::mouseClick(edit, Qt::LeftButton);
  });
  EXPECT_EQ(panel.btL1->text(), QStringLiteral("L1: Patterns"));
  desk.Tick(4);
  EXPECT_EQ(PanelFirstPixel(desk), (std::array<int, 3>{0, 0, 255}));

  // Kept as a preset of the left deck, in the saved show; after reopening, the preset brings the
  // tile back into the deck and onto the wire.
  panel.Ask.Text = [](const QString &, const QString &, QString &name) {
    name = QStringLiteral("Blue tile");
    return true;
  };
  const int presets = panel.lstLEDList->count();
  QTest::mouseClick(panel.btS1, Qt::LeftButton);
  ASSERT_EQ(panel.lstLEDList->count(), presets + 1);
  const QString saved = desk.Path(QStringLiteral("shows/patterns.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  EXPECT_TRUE(DeskSection(DeskReadFile(saved), "superFastEffectController").contains("Pattern=" + QString(25, blue).toUtf8()));
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(saved));
  desk.Main().PendingSceneLedChange->Set(0, 0, -1); // red in the left deck again
  desk.Tick(4);
  ASSERT_EQ(PanelFirstPixel(desk), (std::array<int, 3>{255, 0, 0}));
  desk.ProcessEvents();
  const QList<QListWidgetItem *> rows = panel.lstLEDList->findItems(QStringLiteral("Blue tile"), Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  QTest::mouseClick(panel.lstLEDList->viewport(), Qt::LeftButton, {}, panel.lstLEDList->visualItemRect(rows[0]).center());
  QTest::mouseClick(panel.btLoadL, Qt::LeftButton);
  // The preset's effects are made beside the screen's thread and swapped in.
  desk.ProcessEvents();
  const TSuperFastEffectContainer &l1 = desk.Main().SuperFastEffectController->ContainerLL();
  ASSERT_EQ(l1.EffectId(), 26);
  EXPECT_EQ(l1.Effect()->Parameters().GetFreeTextValue(QStringLiteral("Pattern")), QString(25, blue));
  desk.Tick(4);
  EXPECT_EQ(PanelFirstPixel(desk), (std::array<int, 3>{0, 0, 255}));
}

TEST(PatternScreenCaptureDesk, ScreenCaptureSendsTheChosenAreaOfTheScreen) {
  // A screen green on the left, black on the right.
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::black);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      picture.setPixel(x, y, qRgb(0, 255, 0));
  TInstalledScreen screen(picture);
  TDeskHarness desk;
  TfrmSuperLED &panel = OpenLedPanel(desk);
  // The operator picks the effect (once) and drags an area over the screen's picture.
  const auto chooseArea = [&](bool pickEffect, QPoint from, QPoint to) {
    InEffectWindowOfL1(panel, [&](TfrmSuperFastEffectParameters &w) {
      if (pickEffect)
        PickEffect(w, "Screen capture");
      QPushButton *area = ParameterButton(w, "Screen area");
      ASSERT_NE(area, nullptr);
      whenShown<TfrmDesktop>([from, to](TfrmDesktop *d) {
        QTest::mousePress(d->bmp, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), d->bmp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(d->bmp, &move);
        QTest::mouseRelease(d->bmp, Qt::LeftButton, {}, to);
      });
      QTest::mouseClick(area, Qt::LeftButton);
    });
  };
  chooseArea(true, QPoint(150, 10), QPoint(190, 60)); // the black half
  EXPECT_EQ(panel.btL1->text(), QStringLiteral("L1: Screen capture"));
  const TSuperFastEffectContainer &l1 = desk.Main().SuperFastEffectController->ContainerLL();
  EXPECT_EQ(l1.Effect()->Parameters().GetFreeTextValue(QStringLiteral("Screen area")), QStringLiteral("150,10,190,60"));
  // The window's timer grabs the new area (a grab while the picker was open had the default).
  const int first = screen.grabber->Grabs;
  EXPECT_TRUE(DeskTickUntil(desk, [&] { return screen.grabber->Grabs > first; }));
  desk.Tick(4);
  EXPECT_EQ(PanelFirstPixel(desk), (std::array<int, 3>{0, 0, 0}));

  // The green half: green goes out, grabbed by the window's timer.
  chooseArea(false, QPoint(60, 50), QPoint(10, 5));
  EXPECT_EQ(l1.Effect()->Parameters().GetFreeTextValue(QStringLiteral("Screen area")), QStringLiteral("10,5,60,50"));
  const int grabs = screen.grabber->Grabs;
  EXPECT_TRUE(DeskTickUntil(desk, [&] { return screen.grabber->Grabs > grabs; }));
  desk.Tick(4);
  EXPECT_EQ(PanelFirstPixel(desk), (std::array<int, 3>{0, 255, 0}));
}

TEST(PatternScreenCaptureDesk, TwoStepsOfTheComplexColourWindowAlternateOnTheWire) {
  TDeskHarness desk;
  TfrmSuperLED &panel = OpenLedPanel(desk);
  InEffectWindowOfL1(panel, [&](TfrmSuperFastEffectParameters &w) {
    QPushButton *colour = ParameterButton(w, "Effect color");
    ASSERT_NE(colour, nullptr);
    whenShown<TfrmSuperFastEffectComplexColorWin>([](TfrmSuperFastEffectComplexColorWin *d) {
      d->edTime->setValue(80); // two output cycles a step
      d->SetPickerColor(Color32(255, 0, 0));
      QTest::mouseClick(d->btAdd, Qt::LeftButton);
      d->SetPickerColor(Color32(0, 255, 0));
      QTest::mouseClick(d->btAdd, Qt::LeftButton);
      QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(colour, Qt::LeftButton);
  });
  const std::vector<std::pair<int, int>> sent = DeskChannels12During(desk, 12);
  int red = 0, green = 0, changes = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    red += sent[i] == std::pair{255, 0};
    green += sent[i] == std::pair{0, 255};
    changes += i > 0 && sent[i] != sent[i - 1];
  }
  EXPECT_GE(red, 3);
  EXPECT_GE(green, 3);
  EXPECT_GE(changes, 3);
}

} // namespace
