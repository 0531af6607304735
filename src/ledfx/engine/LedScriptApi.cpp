/*
 * Builds one table of script routines, each pairing a declaration with the C++ lambda behind it,
 * and serves it to two sides. SCGENScriptOnUses hands the declarations to the compiler, and
 * SCGENRegisterRoutines hands the same rows to a runtime, which finds a routine by its upper-case
 * name. A call then brings its context as an untyped pointer, which the lambdas turn back into the
 * drawing state or the effect being registered. State shared between threads sits beside the
 * table: the copied output levels, published through an atomic pointer, and the run-time error
 * texts, kept behind a mutex.
 */
#include "ledfx/engine/LedScriptApi.h"

#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/engine/SuperFastEffectTypes.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "ledfx/engine/SuperFastImage.h"
#include "interfaces/ArtNetInput.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"
#include "platform/WinColor.h"
#include "script/SCParameterList.h"
#include "script/ScriptCompiler.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// Channels count from 1, so the copy below has one element more and its element 0 stays unused.
constexpr int32_t OUTPUT_CHANNELS = 24576;

// Serves purely as a flag here: null means no levels were handed over, and the address itself is
// not dereferenced after the copy.
std::atomic<const int32_t *> gChannels{nullptr};
// The levels GetChannel reads: a copy the cycle makes as it hands the buffer over, so that a
// render that runs on into the next cycle reads no buffer that cycle is writing.
std::array<std::atomic<int32_t>, OUTPUT_CHANNELS + 1> gChannelTable{};

// The cast is unchecked: whoever runs a script must pass a non-null TLEDScriptContext as the
// call's context.
TLEDScriptContext &Ctx(void *p) { return *static_cast<TLEDScriptContext *>(p); }

// The drawing colour as the bitmap's opaque pixel.
TColor32 pen(const TLEDScriptContext &c) {
  // Each cast keeps the low 8 bits after the shift, red first: 0x8000 gives red 0, green 128, blue
  // 0.
  return Color32(uint8_t(c.Color), uint8_t(c.Color >> 8), uint8_t(c.Color >> 16));
}

// Red goes into the lowest byte: (1, 2, 3) becomes 0x030201. The parts are widened before shifting
// so that blue reaches bits 16 to 23.
uint32_t windowsColor(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

// Makes one table row from a single text, so the name the runtime looks up can't drift from the
// one the compiler was told. "procedure DoClear;" has its name from index 10 up to the ";" at 17,
// giving DOCLEAR.
template <typename F> ScriptHostRow row(const char *declaration, F f) {
  // The run-time name is the declared name in upper case: the word after "procedure" or
  // "function", up to "(", ":" or ";".
  QByteArray decl(declaration);
  // Relies on exactly one space after the keyword; a second one would be taken into the name,
  // though trimmed() then drops it.
  const int start = decl.indexOf(' ') + 1;
  int end = start;
  while (end < decl.size() && decl[end] != '(' && decl[end] != ':' && decl[end] != ';')
    ++end;
  // mid() copies the name, so the row keeps the declaration text whole for the compiler and the
  // editor.
  return ScriptHostRow{decl.mid(start, end - start).trimmed().toUpper(), decl, MakeScriptHostFunction(std::move(f))};
}

// The registration routines act on the effect whose ONREGISTER runs; called at any other time
// they do nothing.
void registerParameter(void *p, const QString &name, TSuperFastEffectValueType kind, const QString &range,
                       const TSuperFastValue &value) {
  // An empty name is skipped as well, so a script can't create a parameter that nothing could
  // address.
  TLEDScriptContext &c = Ctx(p);
  if (c.Registering && !name.isEmpty())
    c.Registering->AddParameter(name, kind, range, value);
}

// The pointer to member lets one helper set any of the four boolean options; the fixed colour is
// no boolean and is written by its own routine.
void option(void *p, bool TLEDScriptOptions::*field, bool value) {
  if (TLEDScriptContext &c = Ctx(p); c.Registering && c.Options)
    c.Options->*field = value;
}

// An index outside the palette goes to the nearer end: 30 becomes 23 and -1 becomes 0. The clamp
// comes before the cast, since a negative number would otherwise turn into a huge unsigned one.
uint32_t liveColor(int32_t n) { return uint32_t(std::clamp(ReadSuperFastLiveColorIndex(n), 0, 23)); }

// Clipped drawing needs a bitmap; a context without one (never in a running effect) draws nothing.
template <typename F> void draw(void *p, F f) {
  // The colour is read at the moment of the call, so a later SetColor affects the next shape and
  // leaves this one as drawn. The callback finishes before draw returns, which is why the shape
  // lambdas may capture their arguments by reference.
  TLEDScriptContext &c = Ctx(p);
  if (c.Bmp && !c.Bmp->Empty())
    f(*c.Bmp, pen(c));
}

// Each lambda takes the context first and then the declared parameters in the same order, so a
// declaration and its lambda have to be changed together. Routines that need no context leave that
// parameter unnamed. The order of the rows is also the order of the editor's list.
std::vector<ScriptHostRow> buildRows() {
  std::vector<ScriptHostRow> r;
  // The number of rows pushed below. It merely saves reallocations; a further row works without
  // changing it.
  r.reserve(51);
  r.push_back(row("function Random(i: integer): integer;", [](void *, int32_t i) -> int32_t {
    if (i > 0)
      return GlobalRandom().Random(i);
    // Mirrors the positive case below zero: for i = -5 the draw is made with 5, and a draw of 2
    // gives -3.
    if (i < 0)
      return i + GlobalRandom().Random(-i);
    return 0;
  }));
  // Parameters and options.
  r.push_back(row("procedure RegisterUICheckBox(text: string; default: integer);", [](void *p, QString text, int32_t def) {
    // Any non-zero default counts as ticked, so -1 works like 1.
    registerParameter(p, text, evtBoolean, QString(), TSuperFastValue(def != 0));
  }));
  r.push_back(row("procedure RegisterUIComboBox(text: string; default: integer; items: string);",
                  [](void *p, QString text, int32_t def, QString items) {
                    // The items text goes through unchanged as the parameter's range, and the
                    // default is not checked against it here.
                    registerParameter(p, text, evtListOption, items, TSuperFastValue(def));
                  }));
  r.push_back(row("procedure RegisterUIValue(text: string; default, min, max: integer);",
                  [](void *p, QString text, int32_t def, int32_t min, int32_t max) {
                    // The limits travel as one text: 0 and 255 become "0,255".
                    registerParameter(p, text, evtInteger, QStringLiteral("%1,%2").arg(min).arg(max),
                                      TSuperFastValue(def));
                  }));
  r.push_back(row("procedure RegisterUIColorBox(text: string; default: integer);", [](void *p, QString text, int32_t def) {
    // Splits the colour into the "r,g,b" form that ConvertStringToColor reads back: 0x8000 becomes
    // "0,128,0". Bits above the blue byte are dropped.
    registerParameter(p, text, evtColor, QString(),
                      TSuperFastValue(QStringLiteral("%1,%2,%3").arg(def & 0xFF).arg((def >> 8) & 0xFF).arg((def >> 16) & 0xFF)));
  }));
  r.push_back(row("procedure RegisterUIText(text: string; default: string);", [](void *p, QString text, QString def) {
    registerParameter(p, text, evtFreeText, QStringLiteral("30"), TSuperFastValue(def));
  }));
  r.push_back(row("procedure RegisterDefaultTrailOption(b: boolean);",
                  [](void *p, bool b) { option(p, &TLEDScriptOptions::UseDefaultTrail, b); }));
  r.push_back(row("procedure RegisterDefaultTrailEnabled(b: boolean);",
                  [](void *p, bool b) { option(p, &TLEDScriptOptions::TrailEnabled, b); }));
  r.push_back(row("procedure RegisterDefaultColorOption(b: boolean);",
                  [](void *p, bool b) { option(p, &TLEDScriptOptions::UseDefaultColorParameters, b); }));
  // Keeps the low 24 bits, as SetColor does, so the stored default holds just the three colour
  // bytes.
  r.push_back(row("procedure RegisterDefaultColor(i: integer);", [](void *p, int32_t i) {
    if (TLEDScriptContext &c = Ctx(p); c.Registering && c.Options)
      c.Options->DefaultFixedColor = i & 0xFFFFFF;
  }));
  r.push_back(row("procedure RegisterDefaultColorRandomOption(b: boolean);",
                  [](void *p, bool b) { option(p, &TLEDScriptOptions::RandomColorOption, b); }));
  // Colours.
  r.push_back(row("function GetColorDeltaR(a, b: cardinal): integer;",
                  [](void *, uint32_t a, uint32_t b) -> int32_t { return int32_t(a & 0xFF) - int32_t(b & 0xFF); }));
  // Both bytes are made signed before subtracting, so the result runs from -255 to 255: green 10
  // against green 20 gives -10, where unsigned arithmetic would wrap to a huge number.
  r.push_back(row("function GetColorDeltaG(a, b: cardinal): integer;", [](void *, uint32_t a, uint32_t b) -> int32_t {
    return int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF);
  }));
  r.push_back(row("function GetColorDeltaB(a, b: cardinal): integer;", [](void *, uint32_t a, uint32_t b) -> int32_t {
    return int32_t((a >> 16) & 0xFF) - int32_t((b >> 16) & 0xFF);
  }));
  r.push_back(row("function GetColorR(c: cardinal): byte;", [](void *, uint32_t c) -> uint8_t { return uint8_t(c); }));
  r.push_back(row("function GetColorG(c: cardinal): byte;", [](void *, uint32_t c) -> uint8_t { return uint8_t(c >> 8); }));
  r.push_back(row("function GetColorB(c: cardinal): byte;", [](void *, uint32_t c) -> uint8_t { return uint8_t(c >> 16); }));
  r.push_back(row("function GetColorRGB(r, g, b: byte): cardinal;",
                  [](void *, uint8_t cr, uint8_t cg, uint8_t cb) -> uint32_t { return windowsColor(cr, cg, cb); }));
  // Returns a darker copy and leaves the drawing colour as it is; a script passes the result to
  // SetColor to draw with it.
  r.push_back(row("function GetColorCurrent(fade: byte): cardinal;", [](void *p, uint8_t fade) -> uint32_t {
    const uint32_t c = Ctx(p).Color;
    // Stops at 0 instead of wrapping: a fade of 100 turns (150, 50, 100) into (50, 0, 0).
    const auto down = [fade](uint32_t v) { return uint8_t(v > fade ? v - fade : 0); };
    return windowsColor(down(c & 0xFF), down((c >> 8) & 0xFF), down((c >> 16) & 0xFF));
  }));
  // The top byte is cleared so that reading the colour back gives a plain 24-bit value. The colour
  // lives in the context and lasts as long as that context does.
  r.push_back(row("procedure SetColor(c: cardinal);", [](void *p, uint32_t c) { Ctx(p).Color = c & 0xFFFFFF; }));
  r.push_back(row("procedure SetColorRGB(r, g, b: byte);",
                  [](void *p, uint8_t cr, uint8_t cg, uint8_t cb) { Ctx(p).Color = windowsColor(cr, cg, cb); }));
  r.push_back(row("function GetColorLive1: cardinal;", [](void *) -> uint32_t { return liveColor(1); }));
  r.push_back(row("function GetColorLive2: cardinal;", [](void *) -> uint32_t { return liveColor(2); }));
  r.push_back(row("function GetColorLive3: cardinal;", [](void *) -> uint32_t { return liveColor(3); }));
  r.push_back(row("function GetColorLive4: cardinal;", [](void *) -> uint32_t { return liveColor(4); }));
  // What the desk hears and sends.
  r.push_back(row("function GetTonwellData(freq: integer): byte;", [](void *, int32_t band) -> uint8_t {
    // The range test comes before the read, so bands outside 0 to 15 give 0 without touching the
    // array.
    return band >= 0 && band < 16 ? ReadSuperFastAudio().Frequencies[size_t(band)] : uint8_t(0);
  }));
  r.push_back(row("function GetChannel(channel: integer): byte;", [](void *, int32_t ch) -> uint8_t {
    // The acquire load pairs with the release store in PointLEDScriptChannels: a reader that sees
    // the pointer also sees the levels copied before it was stored. The bounds are tested before
    // ch is used as an index.
    if (!gChannels.load(std::memory_order_acquire) || ch < 1 || ch > OUTPUT_CHANNELS)
      return 0;
    const int32_t v = gChannelTable[size_t(ch)].load(std::memory_order_relaxed);
    // A channel no source set holds -1, which the cast alone would turn into 255, full level; it
    // has to read as 0.
    return v < 0 ? uint8_t(0) : uint8_t(v);
  }));
  r.push_back(row("function GetChannelInput(channel: integer): byte;", [](void *, int32_t ch) -> uint8_t {
    // Input channels count from 1 too, and the upper limit itself is a valid channel.
    return ch >= 1 && ch <= CHANNEL_COUNT_INPUT_CONST ? wpInputDMX[size_t(ch)].load(std::memory_order_relaxed)
                                                      : uint8_t(0);
  }));
  r.push_back(row("function GetGlobalVar(id: integer): byte;",
                  [](void *, int32_t id) -> uint8_t { return GetScriptGlobalVar(id); }));
  r.push_back(row("procedure SetGlobalVar(id: integer; value: byte);",
                  [](void *, int32_t id, uint8_t v) { SetScriptGlobalVar(id, v); }));
  r.push_back(row("procedure ResetAllGlobalVars;", [](void *) { ResetScriptGlobalsVars(); }));
  // Drawing.
  r.push_back(row("procedure DoClear;", [](void *p) { draw(p, [](TSuperFastImage &b, TColor32 c) { b.Clear(c); }); }));
  r.push_back(row("procedure DoLine(x1, y1, x2, y2: integer);", [](void *p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    draw(p, [&](TSuperFastImage &b, TColor32 c) { b.LineS(x1, y1, x2, y2, c); });
  }));
  // The angle is in radians, as cos and sin take it. The line joins two points on a circle of
  // radius r, 45 degrees to either side of the direction; the circle's centre is first shifted
  // along the direction so that the line lands where it is wanted.
  r.push_back(row("procedure DoLineAngle(x1, y1, r: integer; angle: single; centerOffset: integer);",
                  [](void *p, int32_t x1, int32_t y1, int32_t radius, float angle, int32_t centerOffset) {
                    // A chord of about 1.41 r across the direction, centred about centerOffset
                    // from (x1, y1); single precision as the angles are held.
                    const float d = float(centerOffset - int32_t(std::lround(radius * 0.7)));
                    // With (100, 100), r = 100, angle 0 and offset 0, d is -70 and the centre is
                    // (30, 100). The ends lie 70.71 from it on both axes, so the line runs from
                    // (101, 171) to (101, 29), crossing the direction beside the given point.
                    const float cx = std::round(float(x1) + d * std::cos(angle));
                    const float cy = std::round(float(y1) + d * std::sin(angle));
                    const float a1 = angle + float(M_PI / 4), a2 = angle - float(M_PI / 4);
                    const auto at = [](float v) { return int32_t(std::lround(v)); };
                    draw(p, [&](TSuperFastImage &b, TColor32 c) {
                      b.LineS(at(cx + radius * std::cos(a1)), at(cy + radius * std::sin(a1)),
                              at(cx + radius * std::cos(a2)), at(cy + radius * std::sin(a2)), c);
                    });
                  }));
  r.push_back(row("procedure DoPixel(x1, y1: integer);", [](void *p, int32_t x, int32_t y) {
    draw(p, [&](TSuperFastImage &b, TColor32 c) { b.SetPixelS(x, y, c); });
  }));
  r.push_back(row("procedure DoFrame(x1, y1, x2, y2: integer; filled: boolean);",
                  [](void *p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool filled) {
                    draw(p, [&](TSuperFastImage &b, TColor32 c) {
                      if (filled)
                        b.FillRectS(x1, y1, x2, y2, c);
                      else
                        b.FrameRectS(x1, y1, x2, y2, c);
                    });
                  }));
  r.push_back(row("procedure DoCircle(x1, y1, r: integer; filled: boolean);",
                  [](void *p, int32_t x, int32_t y, int32_t radius, bool filled) {
                    draw(p, [&](TSuperFastImage &b, TColor32 c) {
                      if (filled)
                        b.FillCircle2(x, y, radius, c);
                      else
                        b.DrawCircle1(x, y, radius, c);
                    });
                  }));
  r.push_back(row("procedure DoDiamond(x1, y1, width: integer; filled: boolean);",
                  [](void *p, int32_t x, int32_t y, int32_t w, bool filled) {
                    draw(p, [&](TSuperFastImage &b, TColor32 c) {
                      if (filled)
                        b.FillDiamond(x, y, w, c);
                      else
                        b.DrawDiamond(x, y, w, c);
                    });
                  }));
  r.push_back(row("procedure DoStar(x1, y1, width: integer; filled: boolean);",
                  [](void *p, int32_t x, int32_t y, int32_t w, bool filled) {
                    draw(p, [&](TSuperFastImage &b, TColor32 c) {
                      if (filled)
                        b.FillStar(x, y, w, c);
                      else
                        b.DrawStar(x, y, w, c);
                    });
                  }));
  // Text.
  r.push_back(row("procedure DoText(x1, y1: integer; text: string);", [](void *p, int32_t x, int32_t y, QString text) {
    draw(p, [&](TSuperFastImage &b, TColor32 c) { b.RenderText(x, y, text, c); });
  }));
  // The font belongs to the bitmap, so the choice holds for later DoText calls on it until the
  // next SetTextFont.
  r.push_back(row("procedure SetTextFont(size: integer; name: string; bold: boolean);",
                  [](void *p, int32_t size, QString name, bool bold) {
                    TLEDScriptContext &c = Ctx(p);
                    // Tested here because draw would also skip an empty bitmap, whose font can
                    // still be set.
                    if (!c.Bmp)
                      return;
                    // A size beyond any canvas would only make the text engine work for nothing.
                    c.Bmp->Font.setPointSize(std::clamp(size, 1, 500));
                    c.Bmp->Font.setFamily(name);
                    c.Bmp->Font.setBold(bold);
                  }));
  r.push_back(row("function GetTextWidth(text: string): integer;", [](void *p, QString text) -> int32_t {
    // The font lives on the bitmap, so without one there is nothing to measure with and the width
    // is 0.
    return Ctx(p).Bmp ? Ctx(p).Bmp->TextWidth(text) : 0;
  }));
  r.push_back(row("function GetTextHeight(text: string): integer;", [](void *p, QString text) -> int32_t {
    return Ctx(p).Bmp ? Ctx(p).Bmp->TextHeight(text) : 0;
  }));
  // LED frames and the clip.
  r.push_back(row("function GetFrameCount: integer;",
                  [](void *) -> int32_t { return int32_t(SuperFastFrameInfoArray.size()); }));
  // The last four parameters are references to the script's own variables. For an unknown frame
  // they keep their former values, so a script that needs a known result sets them beforehand or
  // checks against GetFrameCount; valid ids run from 0 to one less than that count.
  r.push_back(row("procedure GetFramePosition(frameId: integer; var x, y, w, h: integer);",
                  [](void *, int32_t id, int32_t &x, int32_t &y, int32_t &w, int32_t &h) {
                    const size_t count = SuperFastFrameInfoArray.size();
                    if (id < 0 || size_t(id) >= count)
                      return;
                    const TSuperFastFrameInfo f = SuperFastFrameInfoArray[size_t(id)];
                    x = f.x;
                    y = f.y;
                    w = f.w;
                    h = f.h;
                  }));
  r.push_back(row("procedure SetClipPosition(x, y, w, h: integer);", [](void *p, int32_t x, int32_t y, int32_t w, int32_t h) {
    // A negative width or height becomes 0, which makes the clip rectangle empty. The position may
    // be negative.
    if (TLEDScriptContext &c = Ctx(p); c.Bmp)
      c.Bmp->SetClipRect(QRect(x, y, std::max(w, 0), std::max(h, 0)));
  }));
  // Bound at run time only in the original API; declared here so that scripts can call them.
  r.push_back(row("function GetColorLive5: cardinal;", [](void *) -> uint32_t { return liveColor(5); }));
  r.push_back(row("function GetColorLive6: cardinal;", [](void *) -> uint32_t { return liveColor(6); }));
  r.push_back(row("function GetColorLive7: cardinal;", [](void *) -> uint32_t { return liveColor(7); }));
  r.push_back(row("function GetColorLive8: cardinal;", [](void *) -> uint32_t { return liveColor(8); }));
  // Scripts write it like a constant, but it is a function: each use reads the clock value of that
  // moment.
  r.push_back(row("function BASE_TIME: integer;",
                  [](void *) -> int32_t { return CLOCK_TIME.load(std::memory_order_relaxed); }));
  return r;
}

// Pairs names with palette entries purely by position, so the list of names must keep the order of
// a24. The mask drops the top byte, leaving a value that SetColor stores unchanged.
std::vector<TLEDScriptConstant> buildConstants() {
  // The array takes its length from the palette: a surplus name fails to compile, while a missing
  // one would leave a null pointer at the end.
  static const char *const names[KORVANE_PALETTE_COUNT] = {
      "CL_WHITE",   "CL_YELLOWL", "CL_YELLOW", "CL_YELLOWD", "CL_REDLL",   "CL_REDL",   "CL_RED",    "CL_REDD",
      "CL_MAGENTAL", "CL_MAGENTA", "CL_MAGENTAD", "CL_PURPLE", "CL_CYAN",  "CL_BLUEL",  "CL_BLUE",   "CL_BLUED",
      "CL_GREENLL", "CL_GREENL",  "CL_GREEN",  "CL_GREEND",  "CL_AMBARL",  "CL_AMBAR",  "CL_AMBARD", "CL_OFF"};
  std::vector<TLEDScriptConstant> k;
  for (int i = 0; i < KORVANE_PALETTE_COUNT; ++i)
    k.push_back({QByteArray(names[i]), int32_t(a24[size_t(i)].c & 0xFFFFFF)});
  return k;
}

// The entry points the script effect calls, with the arguments it passes.
const std::vector<std::pair<QByteArray, std::vector<ScriptTypeId>>> &entryPoints() {
  // These types are the contract with the effect that makes the calls: ONEXECUTE, for instance,
  // takes two integers. Changing a list here means changing the arguments passed there.
  static const std::vector<std::pair<QByteArray, std::vector<ScriptTypeId>>> e = {
      {"ONSTART", {}},
      {"ONREGISTER", {}},
      {"ONEXECUTE", {tyInteger, tyInteger}},
      {"ONSETPARAMETERINTEGER", {tyString, tyInteger}},
      {"ONSETPARAMETERSTRING", {tyString, tyString}}};
  return e;
}

} // namespace

// Built on the first call; the language makes that happen once even when threads arrive together,
// and the reference stays good until the program ends. The palette is read at that moment, so
// later changes to it don't reach the constants.
const std::vector<TLEDScriptConstant> &SCGENConst() {
  static const std::vector<TLEDScriptConstant> k = buildConstants();
  return k;
}

// Built on first use like the constants. Compiler, runtime and editor all read this one table, so
// a row added in buildRows reaches all three.
const std::vector<ScriptHostRow> &SCGENProcedures() {
  static const std::vector<ScriptHostRow> r = buildRows();
  return r;
}

bool SCGENScriptOnUses(ScriptCompiler &compiler, const QByteArray &unitName) {
  // The comparison is exact, case included, so the caller must pass the unit name in upper case.
  if (unitName != "SYSTEM")
    return false;
  for (const TLEDScriptConstant &k : SCGENConst())
    compiler.AddConstant(k.Name, k.Value);
  for (const ScriptHostRow &r : SCGENProcedures())
    compiler.AddRoutine(r.Declaration);
  for (const auto &[name, args] : entryPoints())
    compiler.AddEntryPoint(name, args);
  return true;
}

// The rows hold no state of a particular runtime, since the context comes with each call; one
// table can therefore serve several runtimes.
void SCGENRegisterRoutines(ScriptRuntime &runtime) {
  for (const ScriptHostRow &r : SCGENProcedures())
    runtime.Register(r);
}

QStringList SCGENDeclarations() {
  QStringList list;
  for (const ScriptHostRow &r : SCGENProcedures())
    list << QString::fromLatin1(r.Declaration);
  return list;
}

std::vector<std::pair<QString, int64_t>> SCGENConstants() {
  std::vector<std::pair<QString, int64_t>> list;
  for (const TLEDScriptConstant &k : SCGENConst())
    list.emplace_back(QString::fromLatin1(k.Name), k.Value);
  return list;
}

// The buffer must reach index 24,576, that is 24,577 elements, and has to stay unchanged just for
// the length of this call.
void PointLEDScriptChannels(const int32_t *values) {
  // Null skips the copy and leaves the old levels in the table; GetChannel then gives 0 because it
  // tests the pointer first. A script reading during the copy may meet levels of two cycles, but
  // each single level is whole.
  if (values)
    for (int32_t ch = 1; ch <= OUTPUT_CHANNELS; ++ch)
      gChannelTable[size_t(ch)].store(values[ch], std::memory_order_relaxed);
  // Stored last, with release order, so the first non-null pointer can't become visible ahead of
  // the levels it stands for.
  gChannels.store(values, std::memory_order_release);
}

// The result is cleared before the count is checked, so a failed call leaves 0 and not the
// caller's old value.
bool ConvertStringToColor(const QString &text, uint32_t &colour) {
  const QStringList items = text.split(u',');
  colour = 0;
  if (items.size() != 3)
    return false;
  // An item that is no number counts as 0 and doesn't fail the call: "300,-1,abc" gives 44, 255
  // and 0, so the colour is 0xFF2C and the result true.
  const auto byte = [](const QString &s) { return uint32_t(s.trimmed().toInt()) & 0xFF; };
  colour = byte(items[0]) | (byte(items[1]) << 8) | (byte(items[2]) << 16);
  return true;
}

namespace {
// Guards the map below; the three functions after it take the lock before they call runErrors().
std::mutex gRunErrorsLock;
std::map<QString, QString> &runErrors() {
  static std::map<QString, QString> errors;
  return errors;
}
} // namespace

void NoteLedScriptRunError(const QString &script, const QString &text) {
  std::lock_guard lock(gRunErrorsLock);
  // Upper case makes the key independent of how the name is written. A newer text replaces the
  // older one, and an empty text has the effect of clearing it, since readers take empty as no
  // error.
  runErrors()[script.toUpper()] = text;
}

QString LedScriptRunError(const QString &script) {
  std::lock_guard lock(gRunErrorsLock);
  // find() rather than [] keeps a mere question from adding an entry.
  const auto it = runErrors().find(script.toUpper());
  return it == runErrors().end() ? QString() : it->second;
}

void ClearLedScriptRunErrors() {
  std::lock_guard lock(gRunErrorsLock);
  runErrors().clear();
}
