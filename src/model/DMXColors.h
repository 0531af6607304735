#pragma once
// The desk's colour vocabulary and its own picture format.
//
// Named colours: 36 entries, each with a one-character key. Entries 0..23 are the fixed
// palette ("A".."X"); 24..27 are the custom colours and 28..35 the live colours, resolved by
// their index elsewhere, so they carry black here.
//
// Colour-code image ("vandrel image"): a text of exactly 1,024 keys, 32 rows of 32, top row
// first, each row left to right: pixel (x, y) is character y * 32 + x (from 0). A text of one
// key is the short form of a picture whose pixels are all that key. When a picture is drawn
// over other content, the key of its top-left pixel is transparent.
//
// STAR and STAR2: the two one-byte colour modes of LED pixels; the conversions run for every
// pixel of the LED frames in the output cycle, so they are table lookups and short bounded
// searches that never allocate.
//
// Every table is constant data, initialised before any code runs and never written: any thread
// may read them without locks. The bitmap routines use QImage/QPainter and, where they draw
// text, need the GUI application (user-interface thread).

#include "platform/WinColor.h"

#include <QChar>
#include <QImage>
#include <QLatin1String>
#include <QString>
#include <array>
#include <cstdint>

class QPainter;

struct TKorvaneColor {
  TColor c;
  QLatin1String name;
  QChar key;
};

struct TStarColor {
  TColor c;
  uint8_t r, g, b;
};

inline constexpr int KORVANE_COLOR_COUNT = 36;
inline constexpr int KORVANE_PALETTE_COUNT = 24; // entries "A".."X" searched for nearest keys
inline constexpr int VANDREL_IMAGE_SIZE = 32;    // pixels a side
inline constexpr int VANDREL_IMAGE_LENGTH = VANDREL_IMAGE_SIZE * VANDREL_IMAGE_SIZE;

extern const std::array<TKorvaneColor, KORVANE_COLOR_COUNT> a24;
extern const std::array<TColor, 16> aSTAR;       // DMX values 16k .. 16k + 15 show colour k
extern const std::array<TStarColor, 256> aSTAR2; // one colour per DMX value

// Built-in pictures of the colour and gobo tools (slow and fast wheel rotation).
extern const QLatin1String IMAGE_SLOW;
extern const QLatin1String IMAGE_FAST;
extern const QLatin1String IMAGE_GOBO_SLOW;
extern const QLatin1String IMAGE_GOBO_FAST;

// Keys and colours. "A".."W" draw their palette colour ("M" draws 128, 255, 255 rather than
// the table's cyan); every other key, "X" included, draws black.
TColor VCtoC(QChar key);
uint8_t VCtoC_Red(QChar key);
uint8_t VCtoC_Green(QChar key);
uint8_t VCtoC_Blue(QChar key);
// Exact key of a colour that a key draws (black gives "X", the system green 0, 128, 0 gives
// "S"), else the nearest palette key.
QChar CtoVC(TColor c);
// Nearest of the palette entries 0..23 by |dR| + |dG| + |dB|; the lower index wins a tie.
QChar TColor2VColor(TColor c);

// Names are compared exactly (letter case matters). Unknown names give white, index 0 and
// key "X" respectively.
TColor NameToColor(const QString &name);
int NameToColorIndex(const QString &name);
QChar NameToColorKey(const QString &name);

// Bytes of a colour, and the amber, white and UV levels derived from them (rounded half to
// even): amber = 0.4 R + 0.6 G, white = 0.114 R + 0.587 G + 0.299 B, UV = 0.4 R + 0.6 B.
void GetRGB(TColor c, uint8_t &r, uint8_t &g, uint8_t &b);
void GetRGBAWU(TColor c, uint8_t &r, uint8_t &g, uint8_t &b, uint8_t &a, uint8_t &w, uint8_t &u);
uint8_t GetA(uint8_t r, uint8_t g);
uint8_t GetW(uint8_t r, uint8_t g, uint8_t b);
uint8_t GetU(uint8_t r, uint8_t g, uint8_t b);

// Pictures from data.
QString ImageFromNumber(int n);                  // the decimal number, white on black
QString TwoColors(QChar key1, QChar key2);       // left half key1, right half key2
// Sets one 16 x 16 quarter (1 top left, 2 top right, 3 bottom left, 4 bottom right) to the key;
// a picture that is not 1,024 keys long becomes 1,024 times the key, whatever the quadrant.
void FillImageQuadrant(QString &image, QChar key, int quadrant);
// The 32 x 32 pixels of img from (x0, y0), each turned into its key by CtoVC; pixels outside
// the image count as black.
QString ImageToVandrelImage(const QImage &img, int x0 = 0, int y0 = 0);

// Pictures to bitmaps (32-bit ARGB, opaque pixels). Texts that are neither 1,024 keys nor one
// key leave the new bitmap black.
QImage vandrelImageToImageN(const QString &image);
// The same, with the top-left key of a 1,024-key picture painted white.
QImage vandrelImageToImageWhiteBackground(const QString &image);
// Makes bitmap 32 x 32 (cleared to transparent black when its size changes) and draws the
// picture into it; texts of another length only resize.
void vandrelImageDrawToBitmap32(const QString &image, QImage &bitmap);
// Draws a 1,024-key picture at (x, y), skipping the pixels of its top-left key; other lengths
// draw nothing.
void drawTransparentVandrelImage(QPainter &canvas, int x, int y, const QString &image);

// STAR wheel: nearest of the 16 colours (lower k wins a tie), as its DMX value 16k.
int TColorToSTARColorValue(TColor c);
TColor STARColorValueToTColor(int value);
// STAR2 ramp position of a colour.
int TColorToSTAR2ColorValue(TColor c);
TColor STAR2ColorValueToTColor(int value);
