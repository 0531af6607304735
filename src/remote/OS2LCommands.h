#pragma once
// OS2L: what DJ software sends and what the desk makes of it.
//
// Three small pieces, each usable alone:
//  - TOS2LLineCutter cuts one connection's byte stream into objects (one line per object);
//  - TOS2LRing keeps the last 64 lines (CommandMap), each line also travels with its message;
//  - ParseOS2LLine and ProcessOS2LEvent read a line and act on it through IOS2LCommandTarget,
//    the narrow port the main window implements (blackout, freeze, scenes, function keys, scene
//    lists, action codes, free-form panels, tempo).
// The cutter runs where the bytes arrive; parsing and acting run on the user-interface thread.
// No piece links a widget.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

inline constexpr int MAX_COMMAND_COUNT = 64;
inline constexpr int MAX_COMMAND_LENGTH = 255;
// A connection that holds this many bytes without ending an object is closed: no DJ program
// sends objects that long, and the server must not buffer without bound.
inline constexpr int OS2L_MAX_PENDING = 4096;
// The tempo of a beat event without a "bpm".
inline constexpr double OS2L_DEFAULT_BPM = 120.0;

// Cuts a byte stream at the end of each top-level object. A "}" inside a string or a nested
// object does not end the object (so a button name holding "}" stays one line), blanks and line
// ends between objects are skipped, and a line keeps at most MAX_COMMAND_LENGTH bytes (a longer
// object arrives cut and fails the parser). Bytes after the last end wait for more.
class TOS2LLineCutter {
public:
  // Feeds bytes; calls onLine(const QByteArray &line) for every finished object. False when the
  // stream has held OS2L_MAX_PENDING bytes without ending an object: the caller closes the
  // connection (the pending bytes are dropped).
  template <class F> bool Feed(const char *data, qsizetype size, F &&onLine) {
    for (qsizetype i = 0; i < size; ++i) {
      const char c = data[i];
      if (FCount == 0 && FDepth == 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'))
        continue;
      if (FLine.size() < MAX_COMMAND_LENGTH)
        FLine.append(c);
      ++FCount;
      if (step(c)) {
        onLine(static_cast<const QByteArray &>(FLine));
        reset();
      } else if (FCount >= OS2L_MAX_PENDING) {
        reset();
        return false;
      }
    }
    return true;
  }
  // Bytes of the unfinished object (at most the line's length).
  qsizetype PendingCount() const { return FCount; }
  void Clear() { reset(); }

private:
  // True when `c` ends the object.
  bool step(char c) {
    if (FInString) {
      if (FEscape)
        FEscape = false;
      else if (c == '\\')
        FEscape = true;
      else if (c == '"')
        FInString = false;
      return false;
    }
    if (c == '"' && FDepth > 0) {
      FInString = true;
      return false;
    }
    if (c == '{') {
      ++FDepth;
      return false;
    }
    if (c == '}') {
      if (FDepth > 1) {
        --FDepth;
        return false;
      }
      return true;
    }
    return false;
  }
  void reset() {
    FLine.resize(0);
    FCount = 0;
    FDepth = 0;
    FInString = FEscape = false;
  }
  QByteArray FLine;
  qsizetype FCount = 0;
  int FDepth = 0;
  bool FInString = false;
  bool FEscape = false;
};

// The 64 lines of 255 bytes; a line is overwritten 64 objects later. One writer (the server on
// the user-interface thread).
class TOS2LRing {
public:
  TOS2LRing();
  // Stores the line in the current entry (cut to 255 bytes, the rest 0) and moves on; returns
  // the entry's index.
  int Store(const QByteArray &line);
  void ResetCommandLine(int line);
  // The entry's text up to its first 0 (at most 255 bytes); empty for an index out of range.
  QByteArray Line(int line) const;
  int CurrentCommandLine() const { return FCurrentCommandLine; }

  std::array<std::array<char, MAX_COMMAND_LENGTH>, MAX_COMMAND_COUNT> CommandMap{};

private:
  int FCurrentCommandLine = 0;
};

// One parsed line. Keys are compared and string values kept in upper case.
struct TOS2LEvent {
  QString Evt;
  QString Name;
  QString State;
  double BPM = OS2L_DEFAULT_BPM;
};

enum TOS2LParseResult {
  oprIgnored,    // empty, or not "{" ... "}" once leading blanks are skipped
  oprMalformed,  // looks like an object but is no valid JSON (or not UTF-8)
  oprParsed,
};

// Reads a line (bytes up to the first 0). Leading blanks and line ends are skipped. On
// oprMalformed, `error` (when given) holds the reader's message.
TOS2LParseResult ParseOS2LLine(const QByteArray &line, TOS2LEvent &event, QString *error = nullptr);

// What the OS2L commands act on (the main window). User-interface thread.
class IOS2LCommandTarget {
public:
  virtual ~IOS2LCommandTarget() = default;
  // A beat: the beat pulse restarts and the tempo is set (the target applies its division).
  virtual void Beat(double bpm) = 0;
  virtual void BlackOut(bool on) = 0;
  // The freeze button down or up, then its click.
  virtual void Freeze(bool down) = 0;
  virtual void PressRelease() = 0;
  // Makes the scene of that page (0..99) and index (0..15) the active scene.
  virtual void ChangeScene(int32_t page, int32_t index) = 0;
  // A stored scene of that upper-case name.
  virtual bool FindSceneUpperCase(const QString &upperName, int32_t &page, int32_t &index) = 0;
  // Main-window function keys (page 0).
  virtual void ExtraFunctionActivate(int32_t index) = 0;
  virtual void ExtraFunctionDeActivateRC(int32_t index) = 0;
  // False when no main-window function has that name.
  virtual bool ExtraFunctionActivateByName(const QString &upperName) = 0;
  virtual bool ExtraFunctionDeActivateRCByName(const QString &upperName) = 0;
  // Scene lists; every call only while the scene-list window exists.
  virtual bool SceneListWindowExists() = 0;
  virtual void SceneListShow() = 0;
  virtual void SceneListStart(const QString &upperName, int32_t step) = 0;
  virtual void SceneListGoForward() = 0;
  virtual void SceneListGoBack() = 0;
  virtual void SceneListStopAll() = 0;
  // The command dispatcher (message class 0, sender id 0).
  virtual void RunActionCode(const QString &code, int32_t value, int32_t channel) = 0;
  // Free-form panel 0..7, a control by name; value -1 for a button event.
  virtual void FreeFormCommand(int32_t panel, const QString &control, int32_t value, bool pressed) = 0;
};

// Scene code: 2 to 4 characters, the page 1..100 in digits (padded with "0" to three) and one
// letter of the scene keys (A S D F G H J K L Z X C V B N M = 0..15). Page is returned 0-based.
bool IsSceneCode(const QString &name, int32_t &page, int32_t &index);

// A button event by its (upper-case) name; pressed means state "ON".
void ProcessOS2LCommandBtn(IOS2LCommandTarget &target, const QString &name, const QString &state);
// Whether the desk acts on the line: a beat, or a button event with a name. An empty object,
// another event or what the parser refuses is not a command (it keeps no connection's slot).
bool OS2LLineIsCommand(const QByteArray &line);
// A parsed event: "BEAT" and "BTN"; other events do nothing.
void ProcessOS2LEvent(IOS2LCommandTarget &target, const TOS2LEvent &event);
