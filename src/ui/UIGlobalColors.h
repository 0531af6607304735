#pragma once
// The skin: the visual style of the standard controls and the colours that the program's
// custom-drawn controls read when they paint. UpdateColors applies wpSkinName.

#include "platform/WinColor.h"

#include <QColor>
#include <QString>
#include <cstdint>

// A 32-bit ARGB colour for drawing on image buffers (0xAARRGGBB, as QRgb).
using TColor32 = uint32_t;

// Symbolic system colours: resolved from the operating system's look when drawn.
inline constexpr TColor clSystemColor = TColor(0xFF000000u);
inline constexpr TColor clHighlight = TColor(0xFF000000u | 13);
inline constexpr TColor clBtnFace = TColor(0xFF000000u | 15);
inline constexpr TColor clBtnShadow = TColor(0xFF000000u | 16);
inline constexpr TColor clBtnText = TColor(0xFF000000u | 18);
inline constexpr TColor cl3DDkShadow = TColor(0xFF000000u | 21);
inline constexpr TColor clWindow = TColor(0xFF000000u | 5);
inline constexpr TColor clWindowText = TColor(0xFF000000u | 8);

// The chosen skin: "light", "dark", "xdark", or anything else for the operating system's look.
extern QString wpSkinName;

extern TColor32 UIBackColor32;
extern TColor32 UITextColor32;
extern TColor32 UISliderColor32;
extern TColor32 UIThumbColor32;
extern TColor32 UIFocusColor32;
extern TColor32 UIDisableColor32;
extern TColor UIBackColor;
extern TColor UITextColor;
extern TColor UIThumbColor;
extern TColor UIFocusColor;
extern TColor UIDisableColor;
extern TColor UIHighlightColor;

// Switches the style to wpSkinName's and sets the twelve colours. User-interface thread only.
void UpdateColors();

// An opaque 32-bit colour of a stored colour; a symbolic system colour is resolved through the
// operating system's look.
TColor32 Color32(TColor color);
// The same as a QColor (for painting with QPainter).
QColor ResolveColor(TColor color);
// A colour for text, a knob or a figure drawn on `back`: `color` itself, unless it is so close
// to `back` that it would not show (a system look or a background chosen by the show that equals
// the skin's colour); then black or white, whichever stands out from `back`.
TColor32 ReadableOn(TColor32 color, TColor32 back);

// The picture cache of the style and the icons (Qt's pixmap cache), in kilobytes: the style keeps
// there a picture of each bevel, arrow and header it draws, under its size, state and palette, and
// the icons their pictures per size. The desk's controls keep those the same while they run (a
// control whose colour or text changes every second paints itself), so what the cache holds stays
// about the size of the controls on the screen (under 1 MB for the busy desk with its windows
// open); this bound is what it can ever hold, set with every style.
inline constexpr int STYLE_PICTURE_CACHE_KB = 4096;

// The style manager: the program's three styles and the operating system's look ("Windows").
namespace TStyleManager {
// Switches to the named style; an unknown name leaves the current style and returns false.
bool TrySetStyle(const QString &name);
QString ActiveStyleName();
// The active style's value of a system colour role (clBtnFace, clHighlight, ...), as RGB.
TColor GetSystemColor(TColor role);
} // namespace TStyleManager
