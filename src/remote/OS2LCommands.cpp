/*
 * Turns one received text line into calls on the main window. ParseOS2LLine fills a TOS2LEvent
 * from the reader's tokens, and ProcessOS2LEvent passes a beat's tempo straight to the target or
 * hands a button to ProcessOS2LCommandBtn. That function tries its naming rules in a fixed order,
 * and the first rule that takes the name ends the search, so moving a rule changes what a name
 * means. The ring stands apart from this path and only keeps the latest lines by index.
 */
#include "remote/OS2LCommands.h"

#include "remote/OS2LJsonReader.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

TOS2LRing::TOS2LRing() {
  for (auto &line : CommandMap)
    line.fill(0);
}

int TOS2LRing::Store(const QByteArray &line) {
  const int index = FCurrentCommandLine;
  auto &entry = CommandMap[size_t(index)];
  // The whole entry is zeroed first because Line() reads up to the first 0; otherwise the tail of
  // an older, longer line would show behind a shorter one.
  entry.fill(0);
  std::memcpy(entry.data(), line.constData(), size_t(std::min<qsizetype>(line.size(), MAX_COMMAND_LENGTH)));
  // Wraps from 63 back to 0.
  FCurrentCommandLine = (FCurrentCommandLine + 1) % MAX_COMMAND_COUNT;
  return index;
}

void TOS2LRing::ResetCommandLine(int line) {
  if (line >= 0 && line < MAX_COMMAND_COUNT)
    CommandMap[size_t(line)].fill(0);
}

QByteArray TOS2LRing::Line(int line) const {
  if (line < 0 || line >= MAX_COMMAND_COUNT)
    return {};
  const auto &entry = CommandMap[size_t(line)];
  // A line of the full 255 bytes has no 0 behind it; find then returns the end of the array and
  // the whole entry is the text.
  const auto end = std::find(entry.begin(), entry.end(), '\0');
  return QByteArray(entry.data(), qsizetype(end - entry.begin()));
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// StrToIntDef(text, 0): a part that is not a whole number counts as 0.
int32_t numberOrZero(const QString &text) {
  bool ok = false;
  const int32_t n = text.trimmed().toInt(&ok, 10);
  return ok ? n : 0;
}

}  // namespace

TOS2LParseResult ParseOS2LLine(const QByteArray &line, TOS2LEvent &event, QString *error) {
  // A reused event must not keep values from an earlier line, and a beat without a tempo gets the
  // default of 120.
  event = TOS2LEvent{};
  qsizetype end = line.indexOf('\0');
  if (end < 0)
    end = std::min<qsizetype>(line.size(), MAX_COMMAND_LENGTH);
  qsizetype begin = 0;
  while (begin < end && isBlank(line[begin]))
    ++begin;
  // The range test comes first, so an empty or all-blank line never reaches line[end - 1]. Only
  // leading blanks are skipped: a blank after the closing brace makes the line ignored, not
  // malformed.
  if (begin >= end || line[begin] != '{' || line[end - 1] != '}')
    return oprIgnored;
  // Keys and values in document order: the last key seen decides where a value goes, also
  // inside nested objects and arrays, and a repeated key counts each time it appears.
  static thread_local std::vector<TOS2LJsonToken> tokens;
  if (!ReadOS2LJson(line.mid(begin, end - begin), tokens, error))
    return oprMalformed;
  // The key stays in force until the next one, so {"name":["a","b"]} ends with Name "B", and a
  // "name" inside a nested object sets Name too.
  QString key;
  for (const TOS2LJsonToken &t : tokens) {
    switch (t.Kind) {
    case ojtKey:
      key = t.Text.toUpper();
      break;
    case ojtNumber:
      if (key == QLatin1String("BPM"))
        event.BPM = t.Number;
      break;
    case ojtString:
      if (key == QLatin1String("EVT"))
        event.Evt = t.Text.toUpper();
      else if (key == QLatin1String("NAME"))
        event.Name = t.Text.toUpper();
      else if (key == QLatin1String("STATE"))
        event.State = t.Text.toUpper();
      break;
    default:
      break;
    }
  }
  return oprParsed;
}

bool IsSceneCode(const QString &name, int32_t &page, int32_t &index) {
  static const QString letters = QStringLiteral("ASDFGHJKLZXCVBNM");
  if (name.size() < 2 || name.size() > 4)
    return false;
  // Padding gives every code the same shape: "5A" becomes "005A", which is page 4 and index 0, and
  // "100M" gives page 99 and index 15.
  const QString code = name.rightJustified(4, u'0');
  // isDigit also accepts digits of other scripts; the comparison with '9' leaves just 0 to 9.
  for (int i = 0; i < 3; ++i)
    if (!code[i].isDigit() || code[i].unicode() > '9')
      return false;
  const int number = code.left(3).toInt();
  const int letter = letters.indexOf(code[3]);
  if (number < 1 || number > 100 || letter < 0)
    return false;
  page = number - 1;
  index = letter;
  return true;
}

void ProcessOS2LCommandBtn(IOS2LCommandTarget &target, const QString &name, const QString &state) {
  // Any state other than "ON", an empty one included, counts as a release.
  const bool pressed = state == QLatin1String("ON");
  if (name == QLatin1String("BLACKOUT")) {
    target.BlackOut(pressed);
    return;
  }
  if (name == QLatin1String("FREEZE")) {
    target.Freeze(pressed);
    return;
  }
  if (name == QLatin1String("RELEASE")) {
    if (pressed)
      target.PressRelease();
    return;
  }
  // The code is tested before the stored names, so a scene that is itself named "5A" can't be
  // reached by that name while the code rule matches.
  int32_t page = 0, index = 0;
  // A press on a scene code or a scene's name ends there; a release goes on to the next rules.
  if (pressed && (IsSceneCode(name, page, index) || target.FindSceneUpperCase(name, page, index))) {
    target.ChangeScene(page, index);
    return;
  }
  // F1..F9 and F10..F12.
  if ((name.size() == 2 || name.size() == 3) && name[0] == u'F') {
    bool ok = false;
    const int key = name.mid(1).toInt(&ok, 10);
    // toInt also takes a sign, a leading zero and blanks, so these tests keep forms such as "F+5",
    // "F05" and "F 5" out. "F12" gives index 11, while "F13" falls through to the search by name.
    if (ok && name[1] != u'0' && name[1] != u'+' && key >= 1 && key <= 12 && (name.size() == 2 || key >= 10)) {
      if (pressed)
        target.ExtraFunctionActivate(key - 1);
      else
        target.ExtraFunctionDeActivateRC(key - 1);
      return;
    }
  }
  if (pressed ? target.ExtraFunctionActivateByName(name) : target.ExtraFunctionDeActivateRCByName(name))
    return;
  // The remaining commands have a two-character head and a colon; the size test also keeps name[2]
  // in range.
  if (name.size() <= 3 || name[2] != u':')
    return;
  const QStringList parts = name.split(u':');
  const QString &head = parts[0];
  if (head == QLatin1String("SL")) {
    if (!pressed || !target.SceneListWindowExists())
      return;
    if (parts.size() == 3) {
      target.SceneListShow();
      // Steps count from 1 in the name and from 0 in the call: "SL:SHOW:3" starts SHOW at 2. A
      // step of 0 or one that isn't a number only shows the window.
      const int32_t step = numberOrZero(parts[2]);
      if (step > 0)
        target.SceneListStart(parts[1], step - 1);
    } else if (parts.size() == 2) {
      if (parts[1] == QLatin1String("GOF"))
        target.SceneListGoForward();
      else if (parts[1] == QLatin1String("GOB"))
        target.SceneListGoBack();
      else if (parts[1] == QLatin1String("STOP"))
        target.SceneListStopAll();
    }
    return;
  }
  if (head == QLatin1String("AC")) {
    // The channel may be left out: "AC:X:5" runs X with value 5 and channel 0.
    if (pressed && (parts.size() == 3 || parts.size() == 4))
      target.RunActionCode(parts[1], numberOrZero(parts[2]), parts.size() == 4 ? numberOrZero(parts[3]) : 0);
    return;
  }
  if (head.size() == 2 && head[0] == u'W' && head[1] >= u'1' && head[1] <= u'8') {
    // "W1" to "W8" become panels 0 to 7. Without a value the button state is passed on with -1;
    // with a value, pressed is true whatever the state.
    const int32_t panel = head[1].unicode() - '1';
    if (parts.size() == 2)
      target.FreeFormCommand(panel, parts[1], -1, pressed);
    else if (parts.size() == 3)
      target.FreeFormCommand(panel, parts[1], numberOrZero(parts[2]), true);
  }
}

bool OS2LLineIsCommand(const QByteArray &line) {
  TOS2LEvent event;
  if (ParseOS2LLine(line, event) != oprParsed)
    return false;
  return event.Evt == QLatin1String("BEAT") || (event.Evt == QLatin1String("BTN") && !event.Name.isEmpty());
}

void ProcessOS2LEvent(IOS2LCommandTarget &target, const TOS2LEvent &event) {
  if (event.Evt == QLatin1String("BEAT"))
    target.Beat(event.BPM);
  else if (event.Evt == QLatin1String("BTN"))
    ProcessOS2LCommandBtn(target, event.Name, event.State);
}
