// The GIF frame library: decoding on the worker at the size the file holds (each side at most the
// canvas'), the cache by exact path, re-decoding after a canvas change of the files whose kept size
// changes, and the errors (and refusals) of files that are not good GIFs or do not fit.
#include "common/WaitUntil.h"
#include "common/ChildProcesses.h"
#include "ledfx/GifTestWriter.h"
#include "ledfx/engine/classGIFlibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>

namespace {

using giftest::SolidFrame;

class GIFLibrary : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
  QString threeFrames() {
    const QString p = path("three.gif");
    EXPECT_TRUE(giftest::WriteGif(p, {SolidFrame(4, 2, qRgb(255, 0, 0)), SolidFrame(4, 2, qRgb(0, 255, 0)),
                                      SolidFrame(4, 2, qRgb(0, 0, 255))}));
    return p;
  }
  // Three solid frames of 16 x 12: red, green, blue.
  QString largeThree() {
    const QString p = path("large.gif");
    EXPECT_TRUE(giftest::WriteGif(p, {SolidFrame(16, 12, qRgb(255, 0, 0)), SolidFrame(16, 12, qRgb(0, 255, 0)),
                                      SolidFrame(16, 12, qRgb(0, 0, 255))}));
    return p;
  }
  static void settle(TGIFlib &lib) {
    lib.WaitIdle();
    lib.InstallFinished();
  }
};

// A file smaller than the canvas is kept at its own size (the effect scales it as it draws); one
// larger than the canvas on a side is kept at the canvas' size there.
TEST_F(GIFLibrary, DecodesEveryFrameInOrderAtTheSizeTheFileHoldsWithinTheCanvas) {
  struct TCase {
    const char *what;
    int canvasW, canvasH;
    bool large;
    int keptW, keptH;
  };
  const TCase cases[] = {
      {"4 x 2 on 8 x 6: its own size", 8, 6, false, 4, 2},
      {"16 x 12 on 8 x 6: the canvas' size", 8, 6, true, 8, 6},
      {"16 x 12 on 20 x 5: the file's width, the canvas' height", 20, 5, true, 16, 5},
  };
  const TColor32 expected[] = {Color32(255, 0, 0), Color32(0, 255, 0), Color32(0, 0, 255)};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TGIFlib lib(c.canvasW, c.canvasH);
    TGIFfile *f = lib.GetGifFile(c.large ? largeThree() : threeFrames());
    ASSERT_NE(f, nullptr);
    settle(lib);
    const TGIFFrames *frames = f->Frames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Count, 3);
    EXPECT_EQ(frames->Width, c.keptW);
    EXPECT_EQ(frames->Height, c.keptH);
    EXPECT_EQ(frames->FileWidth, c.large ? 16 : 4);
    EXPECT_EQ(frames->FileHeight, c.large ? 12 : 2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(frames->Frame(i)[0], expected[i]) << i;
      EXPECT_EQ(frames->Frame(i)[c.keptW * c.keptH - 1], expected[i]) << i;
    }
    EXPECT_TRUE(f->LastError().isEmpty());
    EXPECT_EQ(f->Refusal(), grNone);
  }
}

TEST_F(GIFLibrary, PathsAreCachedExactlyAndAnEmptyNameGivesNothing) {
  TGIFlib lib(4, 2);
  const QString p = threeFrames();
  TGIFfile *f = lib.GetGifFile(p);
  EXPECT_EQ(lib.GetGifFile(p), f);
  // Linux names are case-sensitive: another spelling is another (here missing) file.
  TGIFfile *other = lib.GetGifFile(dir.filePath(QStringLiteral("THREE.gif")));
  EXPECT_NE(other, f);
  EXPECT_EQ(lib.GetGifFile(QString()), nullptr);
  EXPECT_EQ(lib.Count(), 2);
  settle(lib);
  EXPECT_EQ(f->Count(), 3);
  EXPECT_EQ(other->Count(), 0);
}

TEST_F(GIFLibrary, AMissingFileIsCachedWithoutFramesOrMessage) {
  TGIFlib lib(4, 2);
  TGIFfile *f = lib.GetGifFile(path("nowhere.gif"));
  ASSERT_NE(f, nullptr);
  settle(lib);
  ASSERT_NE(f->Frames(), nullptr);
  EXPECT_EQ(f->Count(), 0);
  EXPECT_TRUE(f->LastError().isEmpty());
  EXPECT_EQ(lib.Count(), 1);
  EXPECT_TRUE(lib.SetImageAreaSize(3, 3).isEmpty());
}

TEST_F(GIFLibrary, SetImageAreaSizeOnAnEmptyCacheOnlyStoresTheSize) {
  TGIFlib lib(20, 20);
  EXPECT_TRUE(lib.SetImageAreaSize(5, 7).isEmpty()); // height first
  EXPECT_EQ(lib.Width(), 7);
  EXPECT_EQ(lib.Height(), 5);
  EXPECT_EQ(lib.Count(), 0);
  TGIFfile *f = lib.GetGifFile(largeThree());
  settle(lib);
  EXPECT_EQ(f->Frames()->Width, 7);
  EXPECT_EQ(f->Frames()->Height, 5);
}

// A canvas change decodes again the files whose kept size changes with it; a file kept at its own
// size on both canvases keeps its frames (it plays on without a dark step).
TEST_F(GIFLibrary, ACanvasChangeDecodesAgainTheFilesWhoseKeptSizeChanges) {
  TGIFlib lib(4, 2);
  TGIFfile *large = lib.GetGifFile(largeThree());
  TGIFfile *small = lib.GetGifFile(threeFrames());
  settle(lib);
  EXPECT_EQ(large->Frames()->Width, 4);
  const TGIFFrames *smallFrames = small->Frames();
  EXPECT_TRUE(lib.SetImageAreaSize(10, 12).isEmpty());
  EXPECT_EQ(large->Frames()->Width, 12);
  EXPECT_EQ(large->Frames()->Height, 10);
  EXPECT_EQ(large->Count(), 3);
  EXPECT_EQ(large->Frames()->Frame(2)[12 * 10 - 1], Color32(0, 0, 255));
  EXPECT_EQ(small->Frames(), smallFrames) << "kept at 4 x 2 on both canvases";
  EXPECT_EQ(small->Count(), 3);
}

// Files that are no good GIFs: an error naming the file (folder left out, ending in #13), the
// frames decoded before the fault kept, the library going on.
TEST_F(GIFLibrary, BadFilesGiveAnErrorNamingTheFile) {
  QByteArray good = giftest::EncodeGif({SolidFrame(4, 2, qRgb(255, 255, 255)), SolidFrame(4, 2, qRgb(9, 9, 9))});
  struct Case {
    const char *name;
    QByteArray bytes;
    const char *error;
    int frames;
  } cases[] = {
      {"text.gif", QByteArray("this is not a picture"), "Error on import GIF frame:text.gif\r", 0},
      {"empty.gif", QByteArray(), "Error on import GIF frame:empty.gif\r", 0},
      {"png.gif", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), "Error on import GIF frame:png.gif\r", 0},
      {"cut.gif", good.left(100), "Error on import GIF frame:cut.gif\r", 0}, // ends in the palette
  };
  TGIFlib lib(4, 2);
  std::vector<TGIFfile *> files;
  for (const Case &c : cases) {
    QFile out(path(c.name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    files.push_back(lib.GetGifFile(path(c.name)));
  }
  settle(lib);
  QString all;
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i]->LastError(), QLatin1String(cases[i].error)) << cases[i].name;
    EXPECT_EQ(files[i]->Count(), cases[i].frames) << cases[i].name;
    all += QLatin1String(cases[i].error);
  }
  EXPECT_EQ(lib.SetImageAreaSize(2, 4), all);
}

TEST_F(GIFLibrary, AGifBeyondTheFrameOrMemoryLimitIsRefused) {
  // 1,001 one-pixel frames: too many frames, whatever the canvas.
  std::vector<QImage> many(GIF_MAX_FRAMES + 1, SolidFrame(1, 1, qRgb(1, 2, 3)));
  ASSERT_TRUE(giftest::WriteGif(path("many.gif"), many));
  // Five frames of 2048 x 1700 (68 MB at their own size): within what is decoded, beyond what the
  // library keeps where the canvas is as large; on a canvas of 1024 x 1024 they fit.
  ASSERT_TRUE(giftest::WriteGif(path("five.gif"), std::vector<QImage>(5, SolidFrame(2048, 1700, qRgb(9, 9, 9)))));
  TGIFlib lib(4096, 4096);
  TGIFfile *tooMany = lib.GetGifFile(path("many.gif"));
  TGIFfile *five = lib.GetGifFile(path("five.gif"));
  settle(lib);
  EXPECT_EQ(tooMany->LastError(), QLatin1String("GIF has too many frames (more than 1000):many.gif\r"));
  EXPECT_EQ(tooMany->Count(), 0);
  EXPECT_EQ(tooMany->Refusal(), grBeyondLimits);
  EXPECT_EQ(five->LastError(),
            QLatin1String("GIF file too large (5 frames of 2048 x 1700 pixels: the GIF frames may take 64 MB in all):five.gif\r"));
  EXPECT_EQ(five->Count(), 0);
  EXPECT_EQ(five->Refusal(), grTooLarge);
  EXPECT_EQ(lib.KeptBytes(), 0);
  const std::vector<TGIFlib::TRefused> refused = lib.Refusals();
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[1].Filename, path("five.gif"));
  EXPECT_EQ(refused[1].Refusal, grTooLarge);

  EXPECT_FALSE(lib.SetImageAreaSize(1024, 1024).contains(QLatin1String("five.gif")));
  EXPECT_EQ(five->Count(), 5);
  EXPECT_EQ(five->Refusal(), grNone);
  ASSERT_EQ(lib.Refusals().size(), 1u) << "the file that fits is no longer refused";
}

// What the library keeps is frames x kept size for all its files together: a file that fits alone
// but not beside the others is refused, and after a smaller canvas both fit again.
TEST_F(GIFLibrary, TheFramesOfAllFilesTogetherStayWithinWhatTheLibraryKeeps) {
  const auto frames = [](int n) {
    std::vector<QImage> f;
    for (int i = 0; i < n; ++i)
      f.push_back(SolidFrame(2048, 2048, qRgb(10 * i, 0, 0)));
    return f;
  };
  ASSERT_TRUE(giftest::WriteGif(path("three.gif"), frames(3)));
  ASSERT_TRUE(giftest::WriteGif(path("two.gif"), frames(2)));
  constexpr int64_t frameBytes = int64_t(2048) * 2048 * 4; // 16 MiB: three fit, five do not
  TGIFlib lib(2048, 2048);
  TGIFfile *three = lib.GetGifFile(path("three.gif"));
  TGIFfile *two = lib.GetGifFile(path("two.gif"));
  settle(lib);
  EXPECT_EQ(three->Count(), 3);
  EXPECT_TRUE(three->LastError().isEmpty());
  EXPECT_EQ(two->Count(), 0);
  EXPECT_EQ(two->LastError(),
            QLatin1String("GIF file too large (2 frames of 2048 x 2048 pixels: the GIF frames may take 64 MB in all):two.gif\r"));
  EXPECT_EQ(lib.KeptBytes(), 3 * frameBytes);
  EXPECT_LE(lib.KeptBytes(), GIF_MAX_KEPT_BYTES);

  EXPECT_EQ(lib.SetImageAreaSize(1024, 1024), QString());
  EXPECT_EQ(three->Count(), 3);
  EXPECT_EQ(two->Count(), 2);
  EXPECT_EQ(three->Frames()->Width, 1024);
  EXPECT_EQ(lib.KeptBytes(), 5 * frameBytes / 4);
}

// The work bound is read from the file's blocks before a pixel is decoded: the picture, each
// frame, the frame count and the pixels of all frames together.
TEST_F(GIFLibrary, TheWorkBoundRefusesBombsBeforeDecodingAndPassesWhatTheEffectCanShow) {
  struct TCase {
    const char *name;
    int screenW, screenH, frameW, frameH, frames;
    const char *error;  // empty: within the bound
  };
  const TCase cases[] = {
      {"the bomb: a 5,000 x 5,000 picture of 2,000 one-pixel frames", 5000, 5000, 1, 1, 2000,
       "GIF picture too large (5000 x 5000 pixels, at most 4096 x 4096)"},
      {"a picture wider than 4,096", 4097, 16, 1, 1, 1, "GIF picture too large (4097 x 16 pixels, at most 4096 x 4096)"},
      {"a frame larger than 4,096", 64, 48, 64, 4097, 1, "GIF frame too large (64 x 4097 pixels, at most 4096 x 4096)"},
      {"1,001 frames", 2, 2, 1, 1, 1001, "GIF has too many frames (more than 1000)"},
      {"five frames of 4,096 x 4,096, more than 40 million pixels", 4096, 4096, 4096, 4096, 5,
       "GIF too large to decode (more than 40 million pixels in all)"},
      {"a 4,096 x 4,096 picture composited three times", 4096, 4096, 1, 1, 3,
       "GIF too large to decode (more than 40 million pixels in all)"},
      {"a 0 x 0 picture takes the first frame's size", 0, 0, 4097, 1, 1,
       "GIF picture too large (4097 x 1 pixels, at most 4096 x 4096)"},
      {"1,000 frames of 64 x 48", 64, 48, 64, 48, 1000, ""},
      {"one frame of 4,096 x 4,096", 4096, 4096, 4096, 4096, 1, ""},
  };
  for (const TCase &c : cases) {
    const QByteArray gif = giftest::BombGif(c.screenW, c.screenH, c.frameW, c.frameH, c.frames);
    EXPECT_EQ(GIFWorkBoundError(reinterpret_cast<const uint8_t *>(gif.constData()), size_t(gif.size())),
              QLatin1String(c.error))
        << c.name;
  }
  // Bytes without a GIF signature, or too short for the header, are refused whatever follows; a
  // structure that breaks off later is left to the decoder (nothing is read beyond it), and so
  // is a header of nonsense sizes without a frame (the decoder says the file is damaged).
  const QByteArray notAGif("Error on import GIF frame");
  const QByteArray bomb999 = giftest::BombGif(5000, 5000, 1, 1, 999);
  const struct {
    QByteArray bytes;
    QByteArray error;
  } walks[] = {
      {QByteArray(), notAGif},
      {QByteArray("PNG....anything"), notAGif},
      {giftest::WithSignature(bomb999, "GIF88a"), notAGif},
      {giftest::WithSignature(bomb999, "GIF87b"), notAGif},
      {giftest::WithSignature(bomb999, "gif89a"), notAGif},
      {giftest::WithSignature(bomb999, QByteArray(6, char(0xff))), notAGif},
      {giftest::WithSignature(bomb999, "GIF87a"), "GIF picture too large (5000 x 5000 pixels, at most 4096 x 4096)"},
      {QByteArray("GIF89a"), notAGif},
      {QByteArray::fromHex("474946383961ffff"), notAGif},
      {QByteArray("GIF89a but nothing after"), {}},
      {giftest::BombGif(5000, 5000, 1, 1, 0), {}},
      {giftest::BombGif(8, 8, 1, 1, 3).left(40), {}},
  };
  for (const auto &w : walks)
    EXPECT_EQ(GIFWorkBoundError(reinterpret_cast<const uint8_t *>(w.bytes.constData()), size_t(w.bytes.size())),
              QLatin1String(w.error))
        << w.bytes.left(12).toHex().toStdString();

  // Through the library: refused with the reason and the file's name, no frame kept.
  QFile bomb(path("bomb.gif"));
  ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
  bomb.write(giftest::BombGif(5000, 5000, 1, 1, 2000));
  bomb.close();
  TGIFlib lib(64, 48);
  TGIFfile *f = lib.GetGifFile(path("bomb.gif"));
  settle(lib);
  EXPECT_EQ(f->LastError(), QLatin1String("GIF picture too large (5000 x 5000 pixels, at most 4096 x 4096):bomb.gif\r"));
  EXPECT_EQ(f->Count(), 0);
}

// Files as they were met, each costing Qt's decoder seconds and tens of megabytes when it got
// them: refused by the walk with the error naming the file, no frame kept, and a file decoded
// before them keeps its frames.
TEST_F(GIFLibrary, HostileFilesAreRefusedBeforeTheDecoderWhateverTheirSignature) {
  const struct {
    const char *name;
    const char *error;
  } expected[] = {
      {"GIF88a.gif", "Error on import GIF frame:GIF88a.gif\r"},
      {"screen4096x3.gif", "GIF too large to decode (more than 40 million pixels in all):screen4096x3.gif\r"},
      {"ff64.gif", "Error on import GIF frame:ff64.gif\r"},
  };
  const auto hostile = giftest::HostileGifs();
  ASSERT_EQ(hostile.size(), std::size(expected));
  TGIFlib lib(64, 48);
  TGIFfile *good = lib.GetGifFile(threeFrames());
  settle(lib);
  ASSERT_EQ(good->Count(), 3);
  for (size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(hostile[i].name);
    EXPECT_STREQ(hostile[i].name, expected[i].name);
    QFile out(path(hostile[i].name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(hostile[i].bytes);
    out.close();
    if (QLatin1String(hostile[i].name) == QLatin1String("ff64.gif")) {
      EXPECT_EQ(QFileInfo(out).size(), 64);
    }
    TGIFfile *f = lib.GetGifFile(path(hostile[i].name));
    settle(lib);
    EXPECT_EQ(f->LastError(), QLatin1String(expected[i].error));
    EXPECT_EQ(f->Count(), 0);
    EXPECT_EQ(f->Frames()->Pixels.capacity(), 0u) << "nothing was reserved for frames";
  }
  EXPECT_EQ(good->Count(), 3);
  EXPECT_TRUE(good->LastError().isEmpty());
}

// Nothing waits for the decoder: the file is there at once, without frames, until the worker
// has finished and the result was put in place.
TEST_F(GIFLibrary, RequestsReturnAtOnceWhileTheDecoderWorks) {
  std::mutex m;
  bool open = false;
  std::atomic<int> calls{0};
  TGIFlib lib(4, 2, [&](const QString &file, int32_t w, int32_t h, int64_t maxBytes) {
    ++calls;
    // Bounded: a case that stopped early still lets the worker end.
    WaitUntil(
        [&] {
          std::lock_guard lock(m);
          return open;
        },
        std::chrono::seconds(30), "the case to let the decoder go on");
    return DecodeGIFFrames(file, w, h, maxBytes);
  });
  TGIFfile *f = lib.GetGifFile(threeFrames());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Frames(), nullptr);
  lib.InstallFinished();
  EXPECT_EQ(f->Frames(), nullptr);
  {
    std::lock_guard lock(m);
    open = true;
  }
  lib.WaitIdle();
  EXPECT_EQ(f->Frames(), nullptr); // decoded, not yet in place
  // The worker asks the user-interface thread's event loop to put it in place.
  QCoreApplication::processEvents();
  ASSERT_NE(f->Frames(), nullptr);
  EXPECT_EQ(f->Count(), 3);
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(GIFLibrary, InstallingRunsInsideThePauseAndShutdownStopsTheWorker) {
  TGIFlib lib(4, 2);
  int paused = 0;
  lib.SetRunPaused([&](const std::function<void()> &change) {
    ++paused;
    change();
  });
  TGIFfile *f = lib.GetGifFile(threeFrames());
  settle(lib);
  EXPECT_GE(paused, 1);
  EXPECT_EQ(f->Count(), 3);
  lib.Shutdown();
  TGIFfile *late = lib.GetGifFile(path("late.gif"));
  ASSERT_NE(late, nullptr);
  lib.WaitIdle();
  EXPECT_EQ(late->Frames(), nullptr);
}

} // namespace

namespace {

// The frames gifsicle explodes from a GIF, resized as the library resizes them where the file is
// larger than the canvas, in order.
TEST_F(GIFLibrary, FramesMatchWhatGifsicleExplodes) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
  if (gifsicle.isEmpty())
    GTEST_SKIP() << "gifsicle is not installed";
  QImage halves(32, 16, QImage::Format_RGB32);
  halves.fill(qRgb(200, 0, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x)
      halves.setPixel(x, y, qRgb(0, 0, 200));
  const QString in = path("peer.gif");
  ASSERT_TRUE(giftest::WriteGif(in, {SolidFrame(32, 16, qRgb(255, 255, 0)), halves, SolidFrame(32, 16, qRgb(0, 90, 90))}));
  QProcess p;
  p.start(gifsicle, {QStringLiteral("--explode"), QStringLiteral("--resize"), QStringLiteral("16x8"),
                     QStringLiteral("-o"), path("frame.gif"), in});
  ASSERT_TRUE(p.waitForFinished(10000));
  ASSERT_EQ(p.exitCode(), 0);
  TGIFlib lib(16, 8);
  TGIFfile *f = lib.GetGifFile(in);
  settle(lib);
  ASSERT_EQ(f->Count(), 3);
  ASSERT_EQ(f->Frames()->Width, 16);
  for (int i = 0; i < 3; ++i) {
    const QImage peer = QImage(path("frame.gif") + QStringLiteral(".%1").arg(i, 3, 10, QLatin1Char('0')))
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(peer.size(), QSize(16, 8)) << i;
    // Away from the one edge inside a frame, resampling filters agree within a small tolerance.
    for (const QPoint pt : {QPoint(0, 0), QPoint(2, 7), QPoint(13, 1), QPoint(15, 7)}) {
      const TColor32 ours = f->Frames()->Frame(i)[pt.y() * 16 + pt.x()];
      const QRgb theirs = peer.pixel(pt);
      EXPECT_NEAR(RedComponent(ours), qRed(theirs), 8) << i;
      EXPECT_NEAR(GreenComponent(ours), qGreen(theirs), 8) << i;
      EXPECT_NEAR(BlueComponent(ours), qBlue(theirs), 8) << i;
    }
  }
}

} // namespace
