// Desk-level cases of the GIF effect: the real program (offscreen, output to loopback) with the
// sample LED show; the GIF's pixels on the wire, chosen by a scene or in the effect window.
#include "common/WaitUntil.h"
#include "common/DeskHarness.h"
#include "scenes/SceneListsShowSection.h"
#include "ledfx/GifTestWriter.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "ui/language.h"
#include "ui/sSpeedButton.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace {

const QString kSample = QStringLiteral(VELTRANO_TEST_DATA "/shows/ledengine.show");

// The sample show with its scene playing a GIF in the left deck's first slot.
QString GifSceneShow(const QString &gif) {
  QFile f(kSample);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QString xml = QString::fromUtf8(f.readAll());
  const QString ledRed = QStringLiteral("&quot;MLLEffectId=1&quot;,&quot;MLLEffect color=4294901760&quot;");
  const QString gifSlot = QStringLiteral("&quot;MLLEffectId=14&quot;,&quot;MLLGIF=%1&quot;").arg(gif);
  return xml.replace(ledRed, gifSlot);
}

// The first pixel of the panel (RGB on channels 1..3 of universe 0).
std::array<int, 3> FirstPixel(const TDeskHarness &desk) {
  return {desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)};
}

// Holds the library's decoder until opened.
struct TLatch {
  std::mutex m;
  bool open = false;
  int waiting = 0;
  void Open() {
    std::lock_guard lock(m);
    open = true;
  }
};

// The operator's choice of a GIF in a slot's effect window: the GIF effect picked from the list
// (when asked), then the file through the parameter's own button, with the file dialog answered.
void ChooseGif(TfrmSuperFastEffectParameters &w, const QString &gif, bool switchToGif) {
  if (switchToGif)
    w.cbEffectList->setCurrentIndex(w.cbEffectList->findText(QStringLiteral("GIF")));
  w.ChooseFile = [gif](const QString &, QString &file) {
    file = gif;
    return true;
  };
  const TSuperFastEffectParameters &p = w.Container()->Effect()->Parameters();
  for (int32_t i = 0; i < p.Count(); ++i)
    if (p.Items(i)->Name == QLatin1String("GIF"))
      qobject_cast<QPushButton *>(w.ParameterControl(i))->click();
}

TEST(GIFDesk, DecodingNeverHoldsTheOutputAndTheEffectIsDarkUntilItsFramesAreThere) {
  QTemporaryDir dir;
  const QString gif = dir.filePath(QStringLiteral("green.gif"));
  ASSERT_TRUE(giftest::WriteGif(gif, {giftest::SolidFrame(2, 1, qRgb(0, 255, 0))}));
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TGIFlib &lib = *GetGIFLibInstance();
  TLatch latch;
  lib.SetDecoder([&](const QString &file, int32_t w, int32_t h, int64_t maxBytes) {
    {
      std::lock_guard lock(latch.m);
      ++latch.waiting;
    }
    // Bounded: a case that stopped early still lets the decoder's worker end.
    WaitUntil(
        [&] {
          std::lock_guard lock(latch.m);
          return latch.open;
        },
        std::chrono::seconds(30), "the case to let the decoder go on");
    return DecodeGIFFrames(file, w, h, maxBytes);
  });
  // The show opens on the scene that names the GIF: the screen's thread makes the effect and its
  // frames are decoded beside the output, which goes on meanwhile (the scene again: the same effect).
  desk.OpenShowXml(GifSceneShow(gif));
  main.PendingSceneLedChange->Set(0, 0, -1);
  const size_t before = desk.Pool().Count();
  desk.Tick(6);
  EXPECT_GT(desk.Pool().Count(), before);
  EXPECT_EQ(main.SuperFastEffectController->ContainerLL().EffectId(), 14);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 0}));
  {
    std::lock_guard lock(latch.m);
    EXPECT_EQ(latch.waiting, 1);
  }
  latch.Open();
  lib.WaitIdle();
  lib.SetDecoder(DecodeGIFFrames);
  desk.TickOutput(2);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 0})); // decoded, not yet in place
  desk.ProcessEvents(); // the user-interface thread puts the frames in place between ticks
  desk.Tick(6);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 255, 0}));
}

TEST(GIFDesk, TheSlotButtonOpensTheEffectWindowWhereAGifIsChosen) {
  QTemporaryDir dir;
  const QString gif = dir.filePath(QStringLiteral("blue.gif"));
  ASSERT_TRUE(giftest::WriteGif(gif, {giftest::SolidFrame(4, 4, qRgb(0, 0, 255))}));
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(desk.OpenShow(kSample));
  main.PendingSceneLedChange->Set(0, 0, -1); // red in slot L1, the master on the left deck
  desk.Tick(4);
  ASSERT_EQ(FirstPixel(desk)[0], 255);
  TfrmSuperLED &panel = *main.fSuperLED;
  int opened = 0;
  panel.RunEffectWindow = [&](TfrmSuperFastEffectParameters &w) {
    ++opened;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("LED generator setup: L1"));
    ChooseGif(w, gif, true);
  };
  panel.btL1->click();
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(panel.btL1->text(), QStringLiteral("L1: GIF"));
  GetGIFLibInstance()->WaitIdle();
  desk.ProcessEvents();
  desk.Tick(6);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 255}));
}

TEST(GIFDesk, ABombGifIsRefusedWithItsMessageAndTheSlotKeepsItsGif) {
  // A 46 KB file that asks for a 5,000 x 5,000 picture in 2,000 frames.
  QTemporaryDir dir;
  const QString blue = dir.filePath(QStringLiteral("blue.gif"));
  const QString bomb = dir.filePath(QStringLiteral("bomb.gif"));
  ASSERT_TRUE(giftest::WriteGif(blue, {giftest::SolidFrame(4, 4, qRgb(0, 0, 255))}));
  QFile f(bomb);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(giftest::BombGif(5000, 5000, 1, 1, 2000));
  f.close();
  const QString refusal = QStringLiteral("GIF picture too large (5000 x 5000 pixels, at most 4096 x 4096):bomb.gif\r");
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(desk.OpenShow(kSample));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(4);
  TfrmSuperLED &panel = *main.fSuperLED;
  // The operator chooses a GIF for slot L1 in its effect window.
  const auto choose = [&](const QString &gif, bool switchToGif) {
    panel.RunEffectWindow = [&](TfrmSuperFastEffectParameters &w) { ChooseGif(w, gif, switchToGif); };
    panel.btL1->click();
    GetGIFLibInstance()->WaitIdle();
    desk.ProcessEvents();
    desk.Tick(6);
  };
  choose(blue, true);
  ASSERT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 255}));
  desk.Messages.errors.clear();
  choose(bomb, false);
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_EQ(desk.Messages.errors.front(), refusal);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 255}));

  // A scene that names the bomb: the library refuses it before decoding, the tick goes on.
  desk.OpenShowXml(GifSceneShow(bomb));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  GetGIFLibInstance()->WaitIdle();
  desk.ProcessEvents();
  desk.Tick(4);
  EXPECT_EQ(GetGIFLibInstance()->GetGifFile(bomb)->LastError(), refusal);
  EXPECT_EQ(GetGIFLibInstance()->GetGifFile(bomb)->Count(), 0);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 0}));
}

// Four decks on a 30-frame GIF of 512 x 512 on an LED area of 1500 x 1500: the frames are kept at
// the GIF's size (31 MB, not the 270 MB of frames of the area's size, which the library would
// refuse) and scaled as the decks draw them, so they play as on a small area. A GIF that still
// cannot play is named in the message line, in the operator's language.
TEST(GIFDesk, AGifThatPlaysOnASmallAreaPlaysOnALargeOneAndOneRefusedIsNamed) {
  QTemporaryDir dir;
  const QString gif = dir.filePath(QStringLiteral("thirty.gif"));
  std::vector<QImage> frames;
  for (int i = 0; i < 30; ++i)
    frames.push_back(giftest::SolidFrame(512, 512, qRgb(8 * i + 8, 255 - 8 * i, 100)));
  ASSERT_TRUE(giftest::WriteGif(gif, frames));
  QString show = GifSceneShow(gif);
  const QString oneSlot = QStringLiteral("&quot;MLLEffectId=14&quot;,&quot;MLLGIF=%1&quot;").arg(gif);
  QString fourSlots;
  for (const char *slot : {"MLL", "MLR", "MRL", "MRR"})
    fourSlots += QStringLiteral("&quot;%1EffectId=14&quot;,&quot;%1GIF=%2&quot;,").arg(QLatin1String(slot), gif);
  fourSlots.chop(1);
  ASSERT_TRUE(show.contains(oneSlot));
  show.replace(oneSlot, fourSlots);
  show.replace(QStringLiteral("ledgeneratorwidth=\"16\""), QStringLiteral("ledgeneratorwidth=\"1500\""));
  show.replace(QStringLiteral("ledgeneratorheight=\"8\""), QStringLiteral("ledgeneratorheight=\"1500\""));
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(show);
  ASSERT_EQ(main.SuperFastEffectController->Width(), 1500);
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  TGIFlib &lib = *GetGIFLibInstance();
  lib.WaitIdle();
  desk.ProcessEvents();
  TGIFfile *file = lib.GetGifFile(gif);
  ASSERT_EQ(file->Count(), 30) << file->LastError().toStdString();
  EXPECT_EQ(file->Frames()->Width, 512);
  EXPECT_EQ(file->Frames()->Pixels.size(), size_t(30) * 512 * 512);
  // The decks step through the frames (a step shows the frame drawn at the step before): the
  // panel's first pixel takes frame after frame.
  desk.Tick(2);
  std::set<std::array<int, 3>> seen;
  for (int t = 0; t < 8; ++t) {
    desk.Tick();
    const std::array<int, 3> pixel = FirstPixel(desk);
    EXPECT_NE(pixel, (std::array<int, 3>{0, 0, 0})) << t;
    seen.insert(pixel);
  }
  EXPECT_GE(seen.size(), 4u) << "it plays";
  main.tmrRefreshDataTimer();
  for (const QString &notice : main.MessageLineNotices())
    EXPECT_FALSE(notice.contains(QLatin1String("thirty.gif"))) << notice.toStdString();

  // A damaged GIF in a scene: named in the message line while it cannot play.
  const QString broken = dir.filePath(QStringLiteral("broken.gif"));
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("GIF89a but nothing after");
  f.close();
  wpLanguage = QStringLiteral("sp");
  pConfigLanguage();
  desk.OpenShowXml(GifSceneShow(broken));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  lib.WaitIdle();
  desk.ProcessEvents();
  main.tmrRefreshDataTimer();
  EXPECT_EQ(main.MessageLineText(), QString(lGIFNotPlayedUnreadable).arg(QStringLiteral("broken.gif")));
  EXPECT_TRUE(main.MessageLineText().startsWith(QLatin1String("El archivo GIF broken.gif"))) << main.MessageLineText().toStdString();
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

TEST(GIFDesk, ABadGifKeepsTheDeskRunningAndDark) {
  QTemporaryDir dir;
  const QString gif = dir.filePath(QStringLiteral("broken.gif"));
  QFile f(gif);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("GIF89a but nothing after");
  f.close();
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(GifSceneShow(gif));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  ASSERT_EQ(main.SuperFastEffectController->ContainerLL().EffectId(), 14);
  GetGIFLibInstance()->WaitIdle();
  desk.Tick(4);
  EXPECT_EQ(FirstPixel(desk), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(GetGIFLibInstance()->GetGifFile(gif)->LastError(), QStringLiteral("Error on import GIF frame:broken.gif\r"));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()); // the effect says nothing; the tick goes on
}

} // namespace
