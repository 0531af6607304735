/*
 * Holds the storage for the settings and counters that other parts of the program share, together
 * with stateless conversions for names, files, hexadecimal texts, numbers and times. None of the
 * functions reads or writes those variables: what they need arrives as arguments. The hexadecimal
 * readers all rest on one digit rule, and the array writer and the four-digit reader form a pair
 * that must agree on digit count and letter case. File listing walks folders recursively with one
 * set of visited paths, and the time-code functions take a time apart with the same splitter.
 */
#include "model/DMXPublic.h"

#include "platform/ProcessRun.h"
#include "platform/Rtl.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

// 40 ms is 25 ticks a second. The channel counts below start at 0, so loops bounded by
// ChannelsInUse and ChannelsInUseExt do nothing until the counts are set.
std::atomic<int32_t> CLOCK_TIME{40};
std::atomic<bool> doingBaseTime{false};
std::atomic<uint32_t> mmTimerProcessScene{0};
std::atomic<int32_t> ChannelCount{0};
std::atomic<int32_t> ChannelCountExt{0};

QString wpProgram;
QString wpVersion;
QString wpVersionDate;
QString wpBaseDir;
QString wpShowsDir;
QString wpConfigFile;
TXMLNode wpConfigNode;
QString wpWebServer;
int32_t wpJoystickSensibility = 0;

bool wpTCPUDPServerActive = false;
QString wpTCPUDPServerLocalIP;
bool wpWebRemoteServerActive = false;
QString wpWebRemoteServerLocalIP;
bool wpTonwellServerActive = false;
QString wpTonwellServerLocalIP;
bool wpOS2LServerActive = false;
QString wpOS2LServerLocalIP;
bool wpCirrovaClientActive = false;

int32_t wpMIDIInput1 = 0, wpMIDIInput2 = 0;
int32_t wpMIDIOutput1 = 0, wpMIDIOutput2 = 0;
bool wpMIDIThru1 = false, wpMIDIThru2 = false;
bool wpMIDIFeedback1 = false, wpMIDIFeedback2 = false;
bool wpMIDISendNoteOn1 = false, wpMIDISendNoteOn2 = false;
QString wpMIDIExecOnStart1, wpMIDIExecOnStart2;
bool wpMIDINoteOnWithZero1 = false, wpMIDINoteOnWithZero2 = false;
int32_t wpMIDIInputMTC = 0;

bool wpShowDMXasPercent = false;
bool wpShowPADs = false;
bool wpStartMinimized = false;
bool wpRightClickForMenu = false;
bool wpExtraFunctionKeysOnlyOnMainForm = false;
bool wpShowModelWindowOnNewShow = false;
bool wpDeviceButtonsAdvancedIcons = false;
bool wp3DActive = false;
bool wp3DOpenPreview = false;
bool wp3DExternalSimpleBeam = false;
int32_t LEDMaxWidth = 20;
int32_t LEDMaxHeight = 20;
bool wpSaveInterfacesConfigInShowFile = false;
QString wp3DDestinationIP;
QString wp3DLocalIP;
int32_t wp3DRefreshInterval = 0;

bool wpWizConfigPanTiltHighlight = false;
bool wpWizConfigPanTiltHighlightOtherGroups = false;
int32_t wpWizConfigPanTiltColorSelected = 0;
int32_t wpWizConfigPanTiltColorUnSelected = 0;
bool wpWizConfigPanTiltUseColor = false;
uint8_t wpWizConfigPanTiltFocus = 0;

namespace {

// ASCII only, because QChar::isDigit also accepts digits of other scripts, for which subtracting
// "0" does not give the digit's value.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isAsciiLetterOrDigit(QChar c) {
  return isAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int hexDigit(QChar c) {
  if (isAsciiDigit(c))
    return c.unicode() - u'0';
  if (c >= u'A' && c <= u'E')
    return c.unicode() - u'A' + 10;
  // "F" needs no case of its own, since the fallback is already its value. Lower-case letters end
  // here too, so "1a" reads as 31, the same as "1F".
  return 15;
}

// Digit i of text, a missing one counting like any other non-digit.
int hexDigitAt(QStringView text, qsizetype i) {
  return i < text.size() ? hexDigit(text[i]) : 15;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names

QString clear(const QString &s) {
  QString r = s;
  // Works on a copy, one UTF-16 unit at a time: the length never changes, and a character stored
  // as a surrogate pair becomes two underscores.
  for (QChar &c : r)
    if (!(isAsciiLetterOrDigit(c) || c == u' ' || c == u'(' || c == u')'))
      c = u'_';
  return r;
}

QString clearspaces(const QString &s) {
  QString r = s;
  for (QChar &c : r)
    if (!isAsciiLetterOrDigit(c))
      c = u'_';
  return r;
}

QString validateComponentName(const QString &s) {
  QString r = clearspaces(s);
  // After clearspaces only letters, digits and "_" remain, so a digit is the one bad start left to
  // handle: "12 Spot" becomes "fix12_Spot".
  if (!r.isEmpty() && isAsciiDigit(r.front()))
    r.prepend(QStringLiteral("fix"));
  return r;
}

QString GetPrefixInString(const QString &s, bool keepUnderscores, int32_t &number) {
  QString text = s;
  // Removing underscores joins digit groups they separated: "Par_64_2" becomes "Par642" and splits
  // into "Par" and 641, whereas with keepUnderscores it gives "Par_64_" and 1.
  if (!keepUnderscores)
    text = TrimText(QString(text).remove(u'_'));
  number = 0;
  qsizetype start = text.size();
  while (start > 0 && isAsciiDigit(text[start - 1]))
    --start;
  // A text of digits only is returned whole with number 0, so the prefix is empty only when the
  // text is.
  if (start == 0) // empty, or digits only
    return text;
  if (start < text.size()) {
    int64_t value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
      value = value * 10 + (text[i].unicode() - u'0');
      // Tested after each digit, so value never grows past about ten times the 32-bit limit and
      // the 64-bit sum cannot overflow, however long the run is.
      if (value > std::numeric_limits<int32_t>::max()) {
        value = 1; // a run too large to be a number counts as 1
        break;
      }
    }
    // "Spot1" gives 0, the same as "Spot" without a number, and "Spot0" gives -1, so callers must
    // accept a negative result.
    number = int32_t(value - 1);
  }
  return text.left(start);
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

void listFiles(const QString &folder, const QString &mask, QStringList &list, bool showPath,
               bool showExtension, bool recursive, QSet<QString> &visited) {
  QDir dir(folder);
  if (!dir.exists())
    return;
  // A folder reached twice through a link would otherwise be listed for ever.
  const QString canonical = dir.canonicalPath();
  // The set is shared by the whole recursion, so a folder reachable by two routes is listed once,
  // under the route met first.
  if (visited.contains(canonical))
    return;
  visited.insert(canonical);

  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  const QString wanted = u'.' + mask;
  // Hidden entries (names starting with ".") and special files are left out by these filters;
  // names are sorted so that every picker lists the same order on every file system.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo &entry : entries) {
    const QString name = entry.fileName();
    if (entry.isDir()) {
      if (recursive)
        listFiles(prefix + name, mask, list, showPath, showExtension, recursive, visited);
      // Folders never reach the extension test, so one named like a matching file is not listed.
      continue;
    }
    // Only the part after the last dot counts: "a.b.xml" matches the mask "xml", never "b.xml". A
    // name without a dot passes only with "*".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (mask != u"*" && (dot < 0 || QStringView(name).mid(dot) != wanted))
      continue;
    QString text = (showExtension || dot < 0) ? name : name.left(dot);
    list.append(showPath ? prefix + text : text);
  }
}

} // namespace

void GetFiles(const QString &folder, const QString &mask, QStringList &list, bool showPath,
              bool showExtension, bool recursive) {
  // A fresh set for each call, so listing the same folder again appends its files again.
  QSet<QString> visited;
  listFiles(folder, mask, list, showPath, showExtension, recursive, visited);
}

bool RunAndWaitForCompletion(const QString &program, const QStringList &arguments,
                             int timeLimitMs) {
  return RunProgramAndWait(program, arguments, timeLimitMs) == TProcessOutcome::poFinished;
}

// ---------------------------------------------------------------------------------------------
// Channel arrays

void resetDMXArray(TDMXArray &a) { std::fill(a.begin() + 1, a.end(), 0); }

// Starts at element 1, so the unused element 0 keeps whatever it held.
void resetDMXArrayExt(TDMXArrayExt &a) { std::fill(a.begin() + 1, a.end(), 0); }

// ---------------------------------------------------------------------------------------------
// Hexadecimal texts

uint8_t hextobyte(QChar high, QChar low) { return uint8_t(hexDigit(high) * 16 + hexDigit(low)); }

// Missing digits count 15: "A" gives 10 * 16 + 15 = 175 and an empty text 255. Characters after
// the second are ignored.
uint8_t hextobyte(QStringView twoDigits) {
  return uint8_t(hexDigitAt(twoDigits, 0) * 16 + hexDigitAt(twoDigits, 1));
}

int32_t hex4tobyte(QStringView fourDigits) {
  int32_t v = 0;
  // Runs four times whatever the length, so the result stays within 0..65535. "01F4" goes through
  // 0, 1, 31 and 500.
  for (qsizetype i = 0; i < 4; ++i)
    v = v * 16 + hexDigitAt(fourDigits, i);
  return v;
}

int32_t hex6tobyte(QStringView sixDigits) {
  int32_t v = 0;
  for (qsizetype i = 0; i < 6; ++i)
    v = v * 16 + hexDigitAt(sixDigits, i);
  return v;
}

QString Int4ArrayToString(std::span<const int32_t> a) {
  if (a.empty())
    return {};
  // The early return above matters here: with no entries, size() - 1 would wrap round to a huge
  // index.
  size_t k = a.size() - 1;
  // Stops at entry 0, so an array of zeros still gives "0000"; 1, 0, 500, 0 gives "0001000001F4".
  while (k > 0 && a[k] == 0)
    --k;
  QString r;
  r.reserve(qsizetype(k + 1) * 4);
  // Upper case is required, as hexDigit reads lower-case letters as 15. Only entries in 0..65535
  // fit four digits; a larger one, or a negative one written as its unsigned value, takes more and
  // shifts the groups StringToInt4Array reads after it.
  for (size_t i = 0; i <= k; ++i)
    r += QString::number(uint32_t(a[i]), 16).toUpper().rightJustified(4, u'0');
  return r;
}

void StringToInt4Array(std::span<int32_t> a, QStringView text) {
  std::fill(a.begin(), a.end(), 0);
  if (text.size() % 4 != 0)
    return;
  // Groups beyond the array are ignored, and entries beyond the text stay 0, which restores the
  // trailing zeros Int4ArrayToString leaves out.
  for (size_t g = 0; g < a.size() && qsizetype(g) * 4 < text.size(); ++g)
    a[g] = hex4tobyte(text.mid(qsizetype(g) * 4, 4));
}

void StringToIntArray(std::span<int32_t> a, QStringView text) {
  std::fill(a.begin(), a.end(), 0);
  if (text.size() % 2 != 0)
    return;
  for (size_t g = 0; g < a.size() && qsizetype(g) * 2 < text.size(); ++g)
    a[g] = hextobyte(text.mid(qsizetype(g) * 2, 2));
}

// ---------------------------------------------------------------------------------------------
// Numbers as text

QString floatToXml(double value) { return FloatToStrXml(value); }

double XmlToFloat(const QString &text) {
  double v = 0;
  return TryXmlToFloat(text, v) ? v : 0.0;
}

QString formatFloatTo3D(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 4);
}

QString formatStrFloatTo3D(const QString &text) { return formatFloatTo3D(XmlToFloat(text)); }

QString fShowDMXValue(int32_t value, bool asPercent) {
  if (value < 0)
    return QStringLiteral("Off");
  if (!asPercent)
    return QString::number(value);
  // The result is not capped: 128 gives 50.2 and 510 would give 200.0.
  const double p = value * 100.0 / 255.0;
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(p, 'f', (value == 0 || value == 255) ? 0 : 1);
}

uint8_t Dimmer8bits(uint8_t value, int32_t dimmer) {
  if (dimmer <= 0)
    return 0;
  if (dimmer > 99)
    return value;
  const double f = dimmer / 100.0;
  // Each field is scaled and rounded down on its own, so it cannot spill into its neighbour's
  // bits. 255 at dimmer 50 has fields 7, 7, 3, which become 3, 3, 1 and pack to 96 + 12 + 1 = 109.
  // A field of 1 drops to 0 at any dimmer below 100.
  const int r = int(std::floor(((value >> 5) & 7) * f));
  const int g = int(std::floor(((value >> 2) & 7) * f));
  const int b = int(std::floor((value & 3) * f));
  return uint8_t((r << 5) | (g << 2) | b);
}

// ---------------------------------------------------------------------------------------------
// Texts for display

QString fBreakHint(const QString &text) {
  QString result;
  QString rest = text;
  while (rest.size() > MAX_HINT_WIDTH) {
    // The last blank among characters 2..50 (counted from 1), that is indices 1..49.
    const qsizetype p = rest.lastIndexOf(u' ', MAX_HINT_WIDTH - 1);
    // A blank at index 0 must not count: mid(0) would leave the rest unchanged and the loop would
    // never end.
    if (p >= 1) {
      result += TrimText(rest.left(p + 1)) + u'\r';
      rest = rest.mid(p); // the blank stays at the front of the rest
    } else {
      // No blank to break at: cut the word at the line width so that the loop ends and no
      // character is lost.
      result += TrimText(rest.left(MAX_HINT_WIDTH)) + u'\r';
      rest = rest.mid(MAX_HINT_WIDTH);
    }
  }
  return result + TrimText(rest);
}

QString formatTime(int32_t ms) {
  if (ms < 1000)
    return QString::number(ms);
  // The milliseconds are not padded: 12005 gives "12s 5" and 12500 gives "12s 500". From one
  // minute on they are dropped.
  if (ms < 60000)
    return QStringLiteral("%1s %2").arg(ms / 1000).arg(ms % 1000);
  const int32_t seconds = (ms % 60000) / 1000;
  if (ms < 3600000)
    return QStringLiteral("%1m %2s").arg(ms / 60000).arg(seconds);
  return QStringLiteral("%1h %2m %3s")
      .arg(ms / 3600000)
      .arg((ms % 3600000) / 60000)
      .arg(seconds);
}

namespace {

struct TTimeCodeParts {
  int64_t hours, minutes, seconds, ms;
};

TTimeCodeParts splitTimeCode(int64_t t) {
  const int64_t s = t / 1000;
  // Hours take all that is left: 3725250 gives 1, 2, 5 and 250. For a negative time the parts are
  // negative or zero and still add up to it, because division truncates towards zero.
  return {s / 3600, (s / 60) % 60, s % 60, t % 1000};
}

} // namespace

QString formatTimeCode(int64_t ms) {
  if (ms < 0)
    return {};
  const TTimeCodeParts p = splitTimeCode(ms);
  return QStringLiteral("%1:%2:%3.%4")
      .arg(p.hours, 2, 10, QChar(u'0'))
      .arg(p.minutes, 2, 10, QChar(u'0'))
      .arg(p.seconds, 2, 10, QChar(u'0'))
      .arg(p.ms, 3, 10, QChar(u'0'));
}

int64_t ChangeTimeCode(int64_t oldMs, int64_t value, int field) {
  TTimeCodeParts p = splitTimeCode(oldMs);
  switch (field) {
  case 4: p.hours = value; break;
  case 3: p.minutes = value; break;
  case 2: p.seconds = value; break;
  case 1: p.ms = value; break;
  default: break;
  }
  // An out-of-range value carries into the larger fields: setting the minutes of 01:02:05.250 to
  // 90 gives 9005250, which formats as 02:30:05.250.
  return p.hours * 3600000 + p.minutes * 60000 + p.seconds * 1000 + p.ms;
}
