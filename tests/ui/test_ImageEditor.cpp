// The picture editor: its drawing rules on the model, and the window clicked where the operator
// clicks (grid, palette, template strip, buttons); bitmap files of every common form read alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "common/ChildProcesses.h"
#include "common/ModalDialogs.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/ScreenDPI.h"
#include "ui/frImageEditor.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sSpeedButton.h"

namespace {

int sc(int n) { return ScaleToScreen(n); }

// The editor finds its template strip in the program folder: here the project's own data.
struct TTemplateFolder {
  TTemplateFolder() : FOld(wpBaseDir) { wpBaseDir = QStringLiteral(VELTRANO_TEST_DATA "/../../data/"); }
  ~TTemplateFolder() { wpBaseDir = FOld; }
  QString FOld;
};

QString Repeat(QChar c) { return QString(VANDREL_IMAGE_LENGTH, c); }

// A picture of stripes of the given letters, one letter per column run.
QString Stripes(const QString &letters) {
  QString image(VANDREL_IMAGE_LENGTH, u'X');
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image[y * 32 + x] = letters[(x + y / 3) % letters.size()];
  return image;
}

QPoint CellPoint(int x, int y) { return {sc(10 * x + 5), sc(10 * y + 5)}; }

void ClickCell(TfrmImageEditor *d, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(d->img, button, {}, CellPoint(x, y));
}

void ClickPalette(TfrmImageEditor *d, QChar letter, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {}) {
  const int i = letter.unicode() - u'A';
  QTest::mouseClick(d->imgColors, button, modifiers, QPoint(sc(20 * (i / 4) + 10), sc(20 * (i % 4) + 10)));
}

// Runs the editor on `input`, acts on the shown window, and gives what Edit returned.
QString RunEditor(const QString &input, const std::function<void(TfrmImageEditor *)> &act) {
  TTemplateFolder folder;
  TfrmImageEditor editor;
  whenShown<TfrmImageEditor>([&](TfrmImageEditor *d) { act(d); });
  return editor.Edit(input);
}

void Ok(TfrmImageEditor *d) { QTest::mouseClick(d->btOK, Qt::LeftButton); }
void Cancel(TfrmImageEditor *d) { QTest::mouseClick(d->btCancel, Qt::LeftButton); }

}  // namespace

// What Edit returns for each kind of input and ending.
TEST(ImageEditor, EditReturnsThePictureInItsShortestForm) {
  const QString mixed = Stripes(QStringLiteral("GSO"));
  QString oneDiffers = Repeat(u'G');
  oneDiffers[4 * 32 + 3] = u'X';
  struct TCase {
    const char *name;
    QString input;
    bool draw;  // one cell (3, 4) in black with the smallest pen
    bool ok;
    QString expected;
  } cases[] = {
      {"empty, OK", QString(), false, true, QStringLiteral("X")},
      {"one letter, OK", QStringLiteral("G"), false, true, QStringLiteral("G")},
      {"one letter, one cell drawn", QStringLiteral("G"), true, true, oneDiffers},
      {"uniform 1,024 letters", Repeat(u'C'), false, true, QStringLiteral("C")},
      {"mixed 1,024 letters", mixed, false, true, mixed},
      {"other length, OK: black", QStringLiteral("ABC"), false, true, QStringLiteral("X")},
      {"other length, cancelled", QStringLiteral("ABC"), true, false, QStringLiteral("ABC")},
      {"empty, cancelled", QString(), true, false, QString()},
      {"mixed, cancelled", mixed, true, false, mixed},
      {"letters outside the palette kept", QStringLiteral("\u00e9"), false, true, QStringLiteral("\u00e9")},
  };
  for (const TCase &c : cases) {
    const QString result = RunEditor(c.input, [&](TfrmImageEditor *d) {
      if (c.draw) {
        QTest::mouseClick(d->w1, Qt::LeftButton);
        ClickCell(d, 3, 4);
      }
      c.ok ? Ok(d) : Cancel(d);
    });
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

// The pen's sizes: squares without corners, clipped at the edges; the right button draws the
// background colour.
TEST(ImageEditor, PenSizesDrawSquaresWithoutCorners) {
  struct TCase {
    TsSpeedButton *TfrmImageEditor::*pen;
    int x, y;
    int radius;
  } cases[] = {{&TfrmImageEditor::w1, 5, 5, 0},
               {&TfrmImageEditor::w2, 5, 5, 1},
               {&TfrmImageEditor::w4, 10, 20, 2},
               {&TfrmImageEditor::w8, 0, 0, 4},
               {&TfrmImageEditor::w8, 31, 31, 4},
               {&TfrmImageEditor::w8, 15, 15, 4}};
  for (const TCase &c : cases) {
    QString drawn;
    RunEditor(QString(), [&](TfrmImageEditor *d) {
      QTest::mouseClick(d->*c.pen, Qt::LeftButton);
      ClickPalette(d, u'G', Qt::RightButton);
      ClickCell(d, c.x, c.y, Qt::RightButton);
      drawn = d->Model.image;
      Cancel(d);
    });
    int count = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int dx = std::abs(x - c.x), dy = std::abs(y - c.y);
        const bool inside = dx <= c.radius && dy <= c.radius && !(c.radius > 0 && dx == c.radius && dy == c.radius);
        EXPECT_EQ(drawn[y * 32 + x], inside ? u'G' : u'X') << c.x << "," << c.y << " r" << c.radius << " at " << x
                                                          << "," << y;
        count += inside;
      }
    if (c.radius == 4 && c.x == 0) {
      EXPECT_EQ(count, 24);  // the 5 x 5 quarter on the grid, less its far corner
    }
  }
}

// The fill can floods the cells of one letter reachable through their sides; on a cell that
// already holds the drawing letter it changes nothing.
TEST(ImageEditor, FillCanFloodsThroughSides) {
  // A black picture crossed by a red wall at column 10, with a diagonal gap that sides do not
  // pass.
  QString input = Repeat(u'X');
  for (int y = 0; y < 32; ++y)
    input[y * 32 + 10] = u'G';
  input[5 * 32 + 10] = u'X';  // a gap in the wall
  input[5 * 32 + 11] = u'G';
  input[4 * 32 + 11] = u'G';
  input[6 * 32 + 11] = u'G';
  struct TCase {
    QChar fore;
    int x, y;
    int changed;
  } cases[] = {{u'O', 0, 0, 10 * 32 + 1}, {u'X', 0, 0, 0}, {u'G', 10, 0, 0}, {u'O', 10, 0, 31 + 3}};
  for (const TCase &c : cases) {
    QString drawn;
    RunEditor(input, [&](TfrmImageEditor *d) {
      QTest::mouseClick(d->btFillCan, Qt::LeftButton);
      ClickPalette(d, c.fore);
      ClickCell(d, c.x, c.y);
      drawn = d->Model.image;
      Cancel(d);
    });
    int changed = 0;
    for (int i = 0; i < VANDREL_IMAGE_LENGTH; ++i)
      changed += drawn[i] != input[i];
    EXPECT_EQ(changed, c.changed) << c.fore.toLatin1() << " at " << c.x << "," << c.y;
  }
}

// Ctrl and a palette colour fill the picture; undo brings back the picture before the last
// stroke or fill, and a template pick saves no undo copy. Ctrl+C copies the letters.
TEST(ImageEditor, UndoTemplatesAndClipboard) {
  TTemplateFolder folder;
  TfrmImageEditor probe;
  ASSERT_FALSE(probe.TemplateStrip.isNull()) << "the template strip beside the program";
  EXPECT_EQ(probe.TemplateStrip.width() % 32, 0);
  EXPECT_EQ(probe.TemplateStrip.height() % 32, 0);
  const QString template1 = ImageToVandrelImage(probe.TemplateStrip, 32, 0);

  QString afterFill, afterStroke, afterPick, afterUndo, afterUndo2, clipboard;
  const QString result = RunEditor(QString(), [&](TfrmImageEditor *d) {
    ClickPalette(d, u'S', Qt::LeftButton, Qt::ControlModifier);
    afterFill = d->Model.image;
    EXPECT_EQ(d->ForeLetter(), u'S');
    ClickPalette(d, u'O');
    ClickCell(d, 1, 1);
    afterStroke = d->Model.image;
    // The second template of the first row, where the operator sees it.
    const QPoint at(d->imgTemplate->width() * 40 / d->TemplateStrip.width(), d->imgTemplate->height() * 10 / d->TemplateStrip.height());
    QTest::mouseClick(d->imgTemplate, Qt::LeftButton, {}, at);
    afterPick = d->Model.image;
    QTest::mouseClick(d->btUnDo, Qt::LeftButton);
    afterUndo = d->Model.image;
    QTest::mouseClick(d->btUnDo, Qt::LeftButton);
    afterUndo2 = d->Model.image;
    QApplication::clipboard()->clear();
    QTest::keyClick(d, Qt::Key_C, Qt::ControlModifier);
    clipboard = QApplication::clipboard()->text();
    Ok(d);
  });
  EXPECT_EQ(afterFill, Repeat(u'S'));
  EXPECT_EQ(afterStroke.count(u'O'), 5);
  EXPECT_EQ(afterPick, template1);
  EXPECT_EQ(afterUndo, afterFill) << "the copy saved by the last stroke, not by the pick";
  EXPECT_EQ(afterUndo2, afterFill);
  EXPECT_EQ(clipboard, afterFill);
  EXPECT_EQ(result, QStringLiteral("S"));
}

// Broken, empty and huge files are refused with a message and the picture is kept.
TEST(ImageEditor, ImportRefusesBadFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto write = [&](const char *name, const QByteArray &bytes) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  // A bitmap header that claims 100,000 x 100,000 pixels of 24 bits.
  QByteArray huge("BM");
  huge += QByteArray::fromHex("36000000" "00000000" "36000000" "28000000") +
          QByteArray::fromHex("a0860100" "a0860100" "0100" "1800" "00000000" "00000000" "130b0000130b0000"
                              "0000000000000000");
  QByteArray truncated = huge;
  truncated.replace(18, 8, QByteArray::fromHex("20000000" "20000000"));
  const QStringList files = {write("huge.bmp", huge), write("truncated.bmp", truncated),
                             write("empty.bmp", QByteArray()), write("text.bmp", "not a picture at all"),
                             dir.filePath(QStringLiteral("missing.bmp"))};
  const QString input = Stripes(QStringLiteral("GSOC"));
  for (const QString &file : files) {
    TScopedMessageCapture messages;
    QString kept;
    const QString result = RunEditor(input, [&](TfrmImageEditor *d) {
      d->OpenImage = [&](QWidget *) { return file; };
      QTest::mouseClick(d->btImport, Qt::LeftButton);
      kept = d->Model.image;
      Ok(d);
    });
    EXPECT_EQ(kept, input) << file.toStdString();
    EXPECT_EQ(result, input);
    EXPECT_EQ(messages.errors.size(), 1) << file.toStdString();
  }
}

// The same picture saved by ImageMagick in each common form of the format imports to the same
// letters; a picture larger than 32 x 32 is stretched.
TEST(ImageEditor, ImportReadsEveryFormOfBitmap) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The real ImageMagick (a program folder may hold a substitute that only prints a note).
  QString convert;
  for (const QString &candidate : {QStandardPaths::findExecutable(QStringLiteral("convert")),
                                   QStringLiteral("/usr/bin/convert")}) {
    QProcess p;
    p.start(candidate, {QStringLiteral("-version")});
    if (!candidate.isEmpty() && p.waitForFinished(20000) && p.readAllStandardOutput().contains("Version: ImageMagick")) {
      convert = candidate;
      break;
    }
  }
  if (convert.isEmpty())
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Two colours, up to 16 and more than 16: the sizes of palette the forms need. "M" draws a
  // colour of its own that is not its palette entry, so it is left out.
  const QString twoColours = Stripes(QStringLiteral("AX")), few = Stripes(QStringLiteral("GSOCXA")),
                many = Stripes(QStringLiteral("ABCDEFGHIJKLNOPQRSTUVWX"));
  struct TForm {
    const char *name;
    const QString *picture;
    QStringList args;
    int bits, compression;
    bool topDown;
  } forms[] = {
      {"1 bit", &twoColours, {QStringLiteral("-type"), QStringLiteral("Bilevel")}, 1, 0, false},
      {"4 bits", &few, {QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("None")}, 4, 0, false},
      {"8 bits", &many, {QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("None")}, 8, 0, false},
      {"8 bits run-length", &many, {QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("RLE")}, 8, 1, false},
      {"24 bits", &many, {QStringLiteral("-type"), QStringLiteral("TrueColor")}, 24, 0, false},
      {"24 bits top-down", &many, {QStringLiteral("-type"), QStringLiteral("TrueColor")}, 24, 0, true},
      {"32 bits", &many, {QStringLiteral("-type"), QStringLiteral("TrueColorAlpha"), QStringLiteral("-define"), QStringLiteral("bmp:format=bmp4")}, 32, 3, false},
  };
  for (const TForm &f : forms) {
    const QString png = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(vandrelImageToImageN(*f.picture).save(png));
    const QString bmp = dir.filePath(QStringLiteral("%1.bmp").arg(QString::fromLatin1(f.name).replace(u' ', u'_')));
    const bool bmp4 = f.bits == 32;
    QProcess p;
    p.start(convert, QStringList{png} + f.args + QStringList{(bmp4 ? QStringLiteral("BMP:") : QStringLiteral("BMP3:")) + bmp});
    ASSERT_TRUE(p.waitForFinished(30000)) << f.name;
    ASSERT_EQ(p.exitCode(), 0) << f.name << p.readAllStandardError().toStdString();
    QFile file(bmp);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), f.bits) << f.name;
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(f.compression)) << f.name;
    if (f.topDown) {
      // Rows stored from the top: a negative height and the rows in the other order.
      const int offset = qFromLittleEndian<qint32>(bytes.constData() + 10), stride = 32 * 3;
      QByteArray flipped = bytes.left(offset);
      for (int row = 31; row >= 0; --row)
        flipped += bytes.mid(offset + row * stride, stride);
      qToLittleEndian<qint32>(-32, flipped.data() + 22);
      file.resize(0);
      file.seek(0);
      file.write(flipped);
    }
    file.close();
    QImage read;
    ASSERT_TRUE(ReadImportBitmap(bmp, read)) << f.name;
    TImageEditorModel model;
    model.FromBitmap(read);
    EXPECT_EQ(model.image, *f.picture) << f.name;
  }

  // A larger bitmap, every 32 x 32 block one colour, is stretched back to the picture.
  QImage large(320, 160, QImage::Format_RGB32);
  const QImage small = vandrelImageToImageN(few);
  for (int y = 0; y < large.height(); ++y)
    for (int x = 0; x < large.width(); ++x)
      large.setPixel(x, y, small.pixel(x / 10, y / 5));
  TImageEditorModel model;
  model.FromBitmap(large);
  EXPECT_EQ(model.image, few);
}

// Dragging over the grid draws along the way; a move without a held button draws nothing, and
// undo takes back the whole drag, saved when the button went down.
TEST(ImageEditor, DraggingDrawsWhileAButtonIsHeld) {
  QString hovered, dragged, undone;
  RunEditor(QString(), [&](TfrmImageEditor *d) {
    ClickPalette(d, u'C');
    QTest::mouseClick(d->w1, Qt::LeftButton);
    const auto send = [d](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, at, d->img->mapToGlobal(at), button, held, Qt::NoModifier);
      QApplication::sendEvent(d->img, &e);
    };
    send(QEvent::MouseMove, CellPoint(2, 2), Qt::NoButton, Qt::NoButton);
    hovered = d->Model.image;
    send(QEvent::MouseButtonPress, CellPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
    for (int x = 1; x < 5; ++x)
      send(QEvent::MouseMove, CellPoint(x, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CellPoint(4, 0), Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, CellPoint(9, 9), Qt::NoButton, Qt::NoButton);
    dragged = d->Model.image;
    QTest::mouseClick(d->btUnDo, Qt::LeftButton);
    undone = d->Model.image;
    Cancel(d);
  });
  EXPECT_EQ(hovered, Repeat(u'X'));
  QString expected = Repeat(u'X');
  for (int x = 0; x < 5; ++x)
    expected[x] = u'C';
  EXPECT_EQ(dragged, expected);
  EXPECT_EQ(undone, Repeat(u'X'));
}
