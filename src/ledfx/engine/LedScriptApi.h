#pragma once
// The host interface LED scripts are written against: the 24 palette colours as integer
// constants, the routine declarations with the C++ routine behind each (one table row each,
// built once), the "uses" callback that declares them to the compiler, and the context one call
// into an effect's script carries.
//
// No routine reaches a global drawing state: every call passes its effect's TLEDScriptContext
// (the render bitmap with its clip and font, the drawing colour, and while ONREGISTER runs the
// effect being registered with its five options). What the routines read beyond it they only
// read: the output snapshot of the previous cycle, the DMX input, the Tonwell bands, the 512
// shared script bytes, the live colours, the LED frames and the output period.
//
// Routines report no errors: a channel, band, variable or frame out of range gives 0 or changes
// nothing; drawing outside the bitmap or its clip rectangle is cut off. No routine reaches
// files, the network or other programs.

#include "script/ScriptRuntime.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class ScriptCompiler;
class TSuperFastEffect;
class TSuperFastImage;

// The options ONREGISTER chooses for the default parameters of a script effect.
struct TLEDScriptOptions {
  bool UseDefaultTrail = false;
  bool UseDefaultColorParameters = false;
  int32_t DefaultFixedColor = 0x8000;  // Windows colour (green)
  bool RandomColorOption = false;
  bool TrailEnabled = false;
};

struct TLEDScriptContext {
  TSuperFastImage *Bmp = nullptr;        // the render bitmap every drawing routine draws into
  uint32_t Color = 0;                    // drawing colour, Windows colour value (red low)
  TSuperFastEffect *Registering = nullptr;  // only while its ONREGISTER runs
  TLEDScriptOptions *Options = nullptr;     // idem
};

struct TLEDScriptConstant {
  QByteArray Name;
  int32_t Value;
};

// The 24 colour constants (Windows colour values of palette entries 0..23), in palette order.
const std::vector<TLEDScriptConstant> &SCGENConst();
// The routines in declaration order, then those bound only at run time.
const std::vector<ScriptHostRow> &SCGENProcedures();
// The "uses" callback of the LED script library: for "SYSTEM" every constant, every declared
// routine exactly as written and the five entry points; false for any other unit.
bool SCGENScriptOnUses(ScriptCompiler &compiler, const QByteArray &unitName);
// Registers every routine with a runtime (before it loads a module).
void SCGENRegisterRoutines(ScriptRuntime &runtime);
// The declaration texts and constants, for the editor's reference page and completion list.
QStringList SCGENDeclarations();
std::vector<std::pair<QString, int64_t>> SCGENConstants();

// The values of the final output buffer that GetChannel reads, indexed by the channel
// number from 1 to 24,576 (-1 where no source set one); the output cycle hands them at the start of every cycle, so scripts see the
// previous cycle's output. They are copied as they are handed (a render on the LED render threads
// may outlast its cycle). Null: every channel reads 0.
void PointLEDScriptChannels(const int32_t *values);

// The last run-time error or overrun of an LED script (by script name, case ignored), kept for
// the editor; any thread.
void NoteLedScriptRunError(const QString &script, const QString &text);
QString LedScriptRunError(const QString &script);
void ClearLedScriptRunErrors();

// "r,g,b" (exactly three comma items, each reduced to its low 8 bits) to a Windows colour; 0 and
// false otherwise.
bool ConvertStringToColor(const QString &text, uint32_t &colour);
