/*
 * Turns four-character codes with a value into actions, fader moves and hand-overs on a target.
 * Execute guards execute, which tries the groups of a constant table in order; in a group the
 * first matching row decides, and its rule says how the value is read. A code can pass through
 * several groups and then reach the cues, scene-list or wizard window, unless a row or group ends
 * the call. On the way the object's waitBaseTime and feedbackMIDISequence are set. Separately,
 * ParseUDPCommandText takes a code, value and channel out of a text message.
 */
#include "mainwindow/MainCommands.h"

#include "model/DMXPublic.h"
#include "platform/Rtl.h"

#include <QLoggingCategory>
#include <QString>
#include <algorithm>
#include <array>
#include <exception>

Q_LOGGING_CATEGORY(lcCommands, "veltrano.commands")

namespace {

// The groups in the order they are tried. A group is entered when the code's first character is
// one of its letters and its window exists; entering it sets the feedback group.
enum TGroup : uint8_t {
  gWords,
  gTimelines,
  gNavigation,
  gPlayback,
  gPad,
  gChannelCopy,
  gSubDimmers,
  gMasters,
  gEditDMX,
  gParameters,
  gOutputReset,
  gLEDPanel,
  gBlackout,
  GROUP_COUNT
};

// Entering such a group leaves the feedback group of an earlier command in force.
constexpr int8_t NO_FEEDBACK = -1;
constexpr uint8_t NO_QUERY = 0xFF;

struct TGroupInfo {
  char First1, First2;  // 0: any code (the words)
  uint8_t Gate;         // a TMainQuery that must be non-zero, or NO_QUERY
  int8_t Feedback;
  bool AlwaysEnds;      // entering the group ends the call, whether a row matched or not
};

// Indexed by TGroup, so the entries must keep the order of that enumeration. The letter D stands
// twice: DB02 passes the output reset group without a match and is found in the blackout group.
constexpr std::array<TGroupInfo, GROUP_COUNT> kGroups = {{
    {0, 0, NO_QUERY, NO_FEEDBACK, false},                   // words
    {'E', 'E', mqTimelineWindow, NO_FEEDBACK, false},       // timelines
    {'N', 'N', NO_QUERY, NO_FEEDBACK, false},               // navigation
    {'F', 'Y', mqPlaybackWindow, 2, true},                  // playback window
    {'P', 'P', NO_QUERY, 3, false},                         // pad panel
    {'G', 'G', NO_QUERY, NO_FEEDBACK, false},               // channel copy
    {'U', 'U', NO_QUERY, NO_FEEDBACK, false},               // sub-dimmers and tempo
    {'A', 'A', NO_QUERY, 0, false},                         // masters
    {'M', 'M', NO_QUERY, 1, false},                         // edit-DMX and scene selection
    {'X', 'X', NO_QUERY, 1, false},                         // parameters
    {'D', 'D', NO_QUERY, NO_FEEDBACK, false},               // output reset and release
    {'L', 'L', mqLEDPanelVisible, 4, false},                // LED panel
    {'D', 'D', NO_QUERY, 0, false},                         // blackout, freeze, edit buttons
}};

// How a row reads the value.
enum TRule : uint8_t {
  rAny,     // every value
  // Lower values, such as the 0 of a release, still match the row but run nothing. The action gets
  // 0 as its value.
  rPress,   // only 255
  // 126 gives 0 and 127 gives 1.
  rSwitch,  // A := value > 126
  rFader,   // setTrackBar onto the row's fader
  rSpecial  // the row's own rule (see execute)
};

// Rows whose rule is their own.
enum TSpecial : uint8_t {
  sNone,
  sPage,
  sScen,
  sMode,
  sEB02,
  sEB03,
  sPB04,
  sPF09,
  sGC01,
  sUF90,
  sUFnn,
  sAF01,
  sAF13,
  sAF14,
  sAF03,
  sMYnn,
  sMQnn,
  sMA01,
  sMA02,
  sMF03,
  sMF04,
  sMF05,
  sMF06,
  sMS01,
  sMS02,
  sMS03,
  sXFnn,
  sLF42,
  sDB10,
};

// A code: four characters exactly (Lo = EXACT), or two letters and a number Lo..Hi written in
// two decimal digits (A := number − Lo + Arg), or two letters and any two characters (ANY_NUMBER:
// the row reads them itself).
constexpr int8_t EXACT = -2;
// Both marks are negative, so Lo >= 0 alone tells that a row is a numbered family.
constexpr int8_t ANY_NUMBER = -1;

struct TRow {
  TGroup Group;
  char Code[5];
  int8_t Lo, Hi;
  TRule Rule;
  bool Ends;
  TMainAction Action;
  TMainFader Fader;
  int16_t Arg;  // A of the action (families add the number's offset), or the fader's index
  TSpecial Special;
};

// The array of five counts the terminator, so a literal that is not four characters long does not
// compile. mfPlayback only fills the Fader field, which rows with these rules do not read.
constexpr TRow X(TGroup g, const char (&code)[5], TRule rule, TMainAction action, int16_t arg = 0,
                 bool ends = false) {
  return {g, {code[0], code[1], code[2], code[3], 0}, EXACT, EXACT, rule, ends, action, mfPlayback, arg, sNone};
}
constexpr TRow F(TGroup g, const char (&code)[5], TMainFader fader, int16_t index = 0) {
  return {g, {code[0], code[1], code[2], code[3], 0}, EXACT, EXACT, rFader, false, maNone, fader, index, sNone};
}
constexpr TRow S(TGroup g, const char (&code)[5], TSpecial special, bool ends = false) {
  return {g, {code[0], code[1], code[2], code[3], 0}, EXACT, EXACT, rSpecial, ends, maNone, mfPlayback, 0, special};
}
// A numbered family "XYlo".."XYhi".
constexpr TRow N(TGroup g, const char (&prefix)[3], int8_t lo, int8_t hi, TRule rule, TMainAction action,
                 TMainFader fader = mfPlayback) {
  return {g, {prefix[0], prefix[1], 0, 0, 0}, lo, hi, rule, false, action, fader, 0, sNone};
}
// "XY" with any two characters after it.
constexpr TRow W(TGroup g, const char (&prefix)[3], TSpecial special) {
  return {g, {prefix[0], prefix[1], 0, 0, 0}, ANY_NUMBER, ANY_NUMBER, rSpecial, false, maNone, mfPlayback, 0, special};
}

// The first match in a group wins, so an exact row must stand before a two-letter row with the
// same start: were "UF" above UF90, the tempo code would be read as sub-dimmer 90. Rows that end
// the call also keep a code from later groups and windows: PAGE does not enter the pad group, MODE
// does not enter the edit-DMX group, and SCEN is not handed to the wizard.
constexpr TRow kRows[] = {
    // Words (each ends the call).
    S(gWords, "PAGE", sPage, true),
    S(gWords, "SCEN", sScen, true),
    S(gWords, "MODE", sMode, true),
    // Timelines.
    X(gTimelines, "EB01", rAny, maTimelineOff, 0, true),
    S(gTimelines, "EB02", sEB02, true),
    S(gTimelines, "EB03", sEB03, true),
    // Keyboard navigation of the foreground window.
    X(gNavigation, "NB01", rAny, maExNavForm, 0),
    X(gNavigation, "NB02", rAny, maExNavForm, 1),
    X(gNavigation, "NB03", rAny, maExNavValue, 0),
    X(gNavigation, "NB04", rAny, maExNavValue, 1),
    X(gNavigation, "NB05", rAny, maExNavSecondValue, 0),
    X(gNavigation, "NB06", rAny, maExNavSecondValue, 1),
    X(gNavigation, "NB10", rAny, maExNavConfirmWindow),
    // Playback window (the group ends the call).
    N(gPlayback, "FF", 1, 16, rFader, maNone, mfPlayback),
    F(gPlayback, "FF17", mfDMXInput),
    X(gPlayback, "FB99", rAny, maPlaybackDeactivateSolo),
    N(gPlayback, "FB", 11, 26, rPress, maPlaybackActivateSolo),
    F(gPlayback, "FF99", mfPlaybackMaster),
    X(gPlayback, "FF00", rAny, maPlaybackRelease),
    X(gPlayback, "YF98", rPress, maPlaybackPageNext),
    X(gPlayback, "YF99", rPress, maPlaybackPagePrior),
    // Pad panel.
    N(gPad, "PM", 1, 4, rAny, maPadMove),
    N(gPad, "PF", 1, 4, rAny, maPadSetAxis),
    F(gPad, "PF05", mfPadInterval),
    F(gPad, "PF06", mfPadPrecision),
    F(gPad, "PF07", mfPadBuffer),
    X(gPad, "PF08", rAny, maPadChangePoints),
    S(gPad, "PF09", sPF09),
    X(gPad, "PB01", rSwitch, maPadEnabled),
    X(gPad, "PB02", rSwitch, maPadTrajectory),
    X(gPad, "PB03", rPress, maPadToggleEnabled),
    S(gPad, "PB04", sPB04),
    X(gPad, "PB05", rPress, maPadAddCurrentPoint),
    X(gPad, "PB06", rPress, maPadPrior),
    X(gPad, "PB07", rPress, maPadNext),
    // Channel copy.
    S(gChannelCopy, "GC01", sGC01),
    // Sub-dimmers and tempo.
    S(gSubDimmers, "UF90", sUF90, true),
    W(gSubDimmers, "UF", sUFnn),
    // Masters.
    S(gMasters, "AF01", sAF01),
    S(gMasters, "AF13", sAF13),
    S(gMasters, "AF14", sAF14),
    S(gMasters, "AF03", sAF03),
    // Edit-DMX and scene selection.
    W(gEditDMX, "MY", sMYnn),
    W(gEditDMX, "MQ", sMQnn),
    X(gEditDMX, "MB98", rPress, maNextPage),
    X(gEditDMX, "MB99", rPress, maPriorPage),
    S(gEditDMX, "MA01", sMA01),
    S(gEditDMX, "MA02", sMA02),
    S(gEditDMX, "MF03", sMF03),
    S(gEditDMX, "MF04", sMF04),
    S(gEditDMX, "MF05", sMF05),
    S(gEditDMX, "MF06", sMF06),
    X(gEditDMX, "MB88", rPress, maPressStatePrior),
    X(gEditDMX, "MB89", rPress, maPressStateNext),
    S(gEditDMX, "MS01", sMS01),
    S(gEditDMX, "MS02", sMS02),
    S(gEditDMX, "MS03", sMS03),
    X(gEditDMX, "MS10", rPress, maGroupPrior),
    X(gEditDMX, "MS11", rPress, maGroupNext),
    X(gEditDMX, "MS20", rPress, maSelectSelectedFixtureGroup),
    X(gEditDMX, "MS12", rPress, maMarkPrior),
    X(gEditDMX, "MS13", rPress, maMarkNext),
    X(gEditDMX, "MS14", rPress, maMarkedToggle),
    X(gEditDMX, "MS15", rPress, maResetSelectionGrid),
    N(gEditDMX, "MX", 1, 16, rPress, maClickStateId),
    // Parameters.
    N(gParameters, "XB", 0, 6, rPress, maCategoryButton),
    W(gParameters, "XF", sXFnn),
    // Output reset and release.
    X(gOutputReset, "DB01", rPress, maResetEditDMX),
    X(gOutputReset, "DB06", rPress, maPressRelease),
    // LED panel.
    F(gLEDPanel, "LF01", mfLEDMaster),
    F(gLEDPanel, "LF05", mfLEDLeft),
    F(gLEDPanel, "LF06", mfLEDRight),
    F(gLEDPanel, "LF02", mfLEDDimmer),
    F(gLEDPanel, "LF04", mfLEDStrobe),
    X(gLEDPanel, "LF03", rSwitch, maLEDColor),
    X(gLEDPanel, "LB03", rPress, maLEDColorToggle),
    X(gLEDPanel, "LB07", rPress, maLEDZeroMaster),
    X(gLEDPanel, "LB08", rPress, maLEDZeroLeft),
    X(gLEDPanel, "LB09", rPress, maLEDZeroRight),
    X(gLEDPanel, "LB01", rPress, maLEDsOff),
    X(gLEDPanel, "LB02", rPress, maLEDLoad),
    X(gLEDPanel, "LB04", rPress, maLEDLoadRight),
    X(gLEDPanel, "LB05", rPress, maLEDLoadLeft),
    X(gLEDPanel, "LB21", rPress, maLEDSelectPriorPreset),
    X(gLEDPanel, "LB22", rPress, maLEDSelectNextPreset),
    X(gLEDPanel, "LF21", rAny, maLEDSelectPreset),
    X(gLEDPanel, "LF22", rAny, maLEDSelectLoadPreset),
    X(gLEDPanel, "LF23", rAny, maLEDSelectLoadPresetByIndex),
    X(gLEDPanel, "LF30", rAny, maLEDSelectLoadLeftWOFade),
    X(gLEDPanel, "LF31", rAny, maLEDSelectLoadRightWOFade),
    X(gLEDPanel, "LF10", rAny, maLEDRed),
    X(gLEDPanel, "LF11", rAny, maLEDGreen),
    X(gLEDPanel, "LF12", rAny, maLEDBlue),
    F(gLEDPanel, "LF40", mfLEDSpeedRight),
    F(gLEDPanel, "LF41", mfLEDSpeedLeft),
    S(gLEDPanel, "LF42", sLF42),
    F(gLEDPanel, "LF50", mfLEDFadeTime),
    // Blackout, freeze and the edit buttons.
    X(gBlackout, "DB02", rSwitch, maBlackout),
    X(gBlackout, "DB03", rPress, maBlackoutToggle),
    X(gBlackout, "DB04", rSwitch, maFreeze),
    X(gBlackout, "DB05", rPress, maFreezeToggle),
    X(gBlackout, "DB07", rSwitch, maPreview),
    X(gBlackout, "DB08", rPress, maPreviewToggle),
    S(gBlackout, "DB10", sDB10),
    X(gBlackout, "DB11", rPress, maPressPadEdit),
    X(gBlackout, "DB21", rPress, maPressSaveScene),
};
constexpr int ROW_COUNT = int(std::size(kRows));

// The rows of each group lie together, in group order: first row and end of every group.
struct TGroupRange {
  int16_t Begin, End;
};
// Begin is set where the group changes and End moves on with each row. A group without rows keeps
// 0 and 0, so its loop does not run.
constexpr std::array<TGroupRange, GROUP_COUNT> groupRanges() {
  std::array<TGroupRange, GROUP_COUNT> r{};
  for (auto &g : r)
    g = {0, 0};
  int previous = -1;
  for (int i = 0; i < ROW_COUNT; ++i) {
    const int g = kRows[i].Group;
    if (g != previous) {
      r[size_t(g)].Begin = int16_t(i);
      previous = g;
    }
    r[size_t(g)].End = int16_t(i + 1);
  }
  return r;
}
constexpr std::array<TGroupRange, GROUP_COUNT> kRanges = groupRanges();

// Checks that the group number does not fall from one row to the next. If a group were split,
// groupRanges would overwrite its Begin at the second part, and the rows of the first part would
// no longer be found at their place.
constexpr bool rowsInGroupOrder() {
  for (int i = 1; i < ROW_COUNT; ++i)
    if (kRows[i].Group < kRows[i - 1].Group)
      return false;
  return true;
}
static_assert(rowsInGroupOrder(), "the rows of a group must lie together, in the order the groups are tried");

// The number of two decimal digits (for ranged families); -1 when they are not two digits.
int twoDigits(QStringView code) {
  // Needs four characters, which execute has checked. "07" gives 7, while "+7" or a digit of
  // another script gives -1.
  const char16_t a = code[2].unicode(), b = code[3].unicode();
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
    return -1;
  return (a - u'0') * 10 + (b - u'0');
}

// Characters 3..4 as an integer, read as stored integer texts are (sign, leading blanks, "$").
bool familyNumber(QStringView code, int32_t &n) {
  // Two plain digits are read directly and the rest goes through TryStrToInt, so "$A" gives 10 and
  // "-5" gives -5. Callers must therefore check the range, and set their own default when this
  // returns false.
  const int d = twoDigits(code);
  if (d >= 0) {
    n = d;
    return true;
  }
  return TryStrToInt(code.mid(2).toString(), n);
}

// Does the row match the code? For a numbered family, n receives the number.
bool matches(const TRow &row, QStringView code, int &n) {
  if (code[0] != QChar(row.Code[0]) || code[1] != QChar(row.Code[1]))
    return false;
  if (row.Lo == EXACT)
    return code[2] == QChar(row.Code[2]) && code[3] == QChar(row.Code[3]);
  if (row.Lo == ANY_NUMBER)
    return true;
  // The -1 for unreadable digits fails the test below, because the families start at 0 or above.
  n = twoDigits(code);
  return n >= row.Lo && n <= row.Hi;
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

// A value read as a byte, as the controls that take one do.
int32_t asByte(int32_t value) { return value & 0xFF; }

} // namespace

// Maps a command value, normally 0..255, onto a fader's range. On a horizontal bar of 0..100 the
// value 128 gives 12800 / 255 = 50. A vertical bar runs backwards: 0 gives Max and 255 gives Min.
// With Min at 0 or above, a horizontal bar scales by Max alone and low results are lifted to Min:
// on 30..200 the value 20 gives 15 and so 30. On -127..127 the value 255 gives 128, which is cut
// to 127.
int32_t TrackBarPosition(int32_t min, int32_t max, bool vertical, int64_t value) {
  // Widened to 64 bits, because a large range times the value would not fit in 32.
  const int64_t lo = min, hi = max;
  int64_t position;
  if (vertical)
    position = hi - ((hi - lo) * value) / 255;
  else if (lo >= 0)
    position = (hi * value) / 255;
  else
    // Min + (Max - Min) x v div 254: the centre of a -127..127 bar at 127 as before, and inside
    // the bar for every other negative range.
    position = lo + ((hi - lo) * value) / 254;
  // A fader with Max below Min takes Min, as the control does.
  return int32_t(hi < lo ? lo : clamp64(position, lo, hi));
}

// waitBaseTime speaks of this command only and is cleared first; feedbackMIDISequence is not, and
// keeps its last number when a command sets none. An exception is logged and goes no further, but
// actions the command had already run stay done.
void TMainCommands::Execute(const TMainCommand &command) {
  waitBaseTime = false;
  try {
    execute(command);
  } catch (const std::exception &e) {
    qCWarning(lcCommands).noquote() << "command" << command.Code.toString() << command.Value << "failed:" << e.what();
  } catch (...) {
    qCWarning(lcCommands).noquote() << "command" << command.Code.toString() << command.Value << "failed";
  }
}

void TMainCommands::execute(const TMainCommand &c) {
  const QStringView code = c.Code;
  // Every code is four characters; anything else (empty, short, long) names nothing.
  if (code.size() != 4) {
    if (!code.isEmpty())
      qCDebug(lcCommands).noquote() << "command" << code.toString() << "is not a four-character code";
    return;
  }
  const int64_t value = c.Value;
  IMainCommandTarget &t = FTarget;
  // The range is asked for at each move, and a fader for which the target returns false is left
  // alone.
  const auto fader = [&t](TMainFader f, int32_t index, int64_t v) {
    TMainFaderState s;
    if (t.Fader(f, index, s))
      t.MoveFader(f, index, TrackBarPosition(s.Min, s.Max, s.Vertical, v));
  };
  // A page outside -1..100 is brought to the nearer end, not refused.
  const auto browse = [&t](int64_t page) { t.Run(maBrowsePage, int32_t(clamp64(page, -1, 100)), 0); };
  const char16_t first = code[0].unicode();

  // A match does not stop this loop by itself. DB01 runs its action in the output reset group and
  // still enters the blackout group, where no row matches but the feedback group becomes 0.
  for (int g = 0; g < GROUP_COUNT; ++g) {
    const TGroupInfo &group = kGroups[size_t(g)];
    if (group.First1 && first != char16_t(group.First1) && first != char16_t(group.First2))
      continue;
    if (group.Gate != NO_QUERY && !t.Query(TMainQuery(group.Gate)))
      continue;
    // Set after the gate, so a code for a window that is not there leaves the feedback group as it
    // was. It is set even if no row matches afterwards.
    if (group.Feedback != NO_FEEDBACK)
      feedbackMIDISequence = group.Feedback;
    for (int i = kRanges[size_t(g)].Begin; i < kRanges[size_t(g)].End; ++i) {
      const TRow &row = kRows[i];
      int n = 0;
      if (!matches(row, code, n))
        continue;
      // FB13 in the family 11..26 gives 13 - 11 + 0 = 2; an exact row passes its Arg unchanged.
      const int32_t a = row.Lo >= 0 ? int32_t(n - row.Lo + row.Arg) : row.Arg;
      bool ends = row.Ends;
      switch (row.Rule) {
      case rAny:
        t.Run(row.Action, a, c.Value);
        break;
      case rPress:
        if (value == 255)
          t.Run(row.Action, a, 0);
        break;
      case rSwitch:
        t.Run(row.Action, value > 126 ? 1 : 0, 0);
        break;
      case rFader:
        fader(row.Fader, row.Lo >= 0 ? a : row.Arg, value);
        break;
      case rSpecial:
        switch (row.Special) {
        case sNone:
          break;
        case sPage:
          // Values from 100 up are refused, while negative ones pass and become -1 in browse.
          if (value < 100)
            browse(value);
          break;
        case sScen:
          if (value >= 0 && value <= 15)
            t.Run(maClickStateId, int32_t(value), 0);
          break;
        case sMode:
          // The value is cut into three ranges: below 85, 85..169, and 170 up. The last two act
          // only when their window exists. The braces round the middle query keep the following
          // else from binding to it.
          if (value < 85)
            t.Run(maFocusMain, 0, 0);
          else if (value < 170) {
            if (t.Query(mqCuesWindow))
              t.Run(maShowCues, 0, 0);
          } else if (t.Query(mqPlaybackWindow))
            t.Run(maShowPlayback, 0, 0);
          break;
        case sEB02:
        case sEB03: {
          const bool lists = row.Special == sEB03;
          // The value is an index cut to the last entry: with 5 timelines, 200 starts index 4. An
          // empty list gives -1 and a negative value stays negative, so both start nothing.
          const int64_t index = std::min<int64_t>(value, t.Query(lists ? mqTimelineListCount : mqTimelineCount) - 1);
          if (index >= 0)
            t.Run(lists ? maStartTimelineListAt : maStartTimelineAt, int32_t(index), 0);
          break;
        }
        case sPB04: {
          // Spreads nine buttons over the range: 28 gives 252 / 255 = 0, 29 gives 1, 226 gives 7
          // and 227 gives 8. 255 gives 9, which the next line turns into 8.
          const int64_t k = (value * 9) / 255;
          t.Run(maPadPressButton, k >= 0 && k <= 7 ? int32_t(k) : 8, 0);
          break;
        }
        case sPF09:
          // One command sets two axes, so the channel field carries the position for axis 0.
          // ParseUDPCommandText fills both fields for this code.
          t.Run(maPadSetAxis, 0, c.Channel);
          t.Run(maPadSetAxis, 2, c.Value);
          break;
        case sGC01: {
          if (c.Channel < 1 || c.Channel > CHANNEL_COUNT_CONST)
            break;
          // A sender outside 0..2 also gets mqCopyToScene0 here, so the range test in the next
          // statement is what keeps it from writing the manual channel. The input channel is
          // written in either case.
          const TMainQuery copy = c.SenderId == 1 ? mqCopyToScene1 : c.SenderId == 2 ? mqCopyToScene2 : mqCopyToScene0;
          if ((c.SenderId >= 0 && c.SenderId <= 2) && t.Query(copy))
            t.Run(maWriteManualChannel, c.Channel, c.Value);
          t.Run(maWriteInputChannel, c.Channel, c.Value);
          break;
        }
        case sUF90:
          // 0 gives 30, 128 gives 85 + 30 = 115 and 255 gives 200. The row ends the call, so this
          // code is not also handed to the cues window as a U code.
          t.Run(maSetBPM, int32_t(Trunc(double(clamp64(value, 0, 255)) * 170 / 255.0) + 30), 0);
          break;
        case sUFnn: {
          if (!t.Query(mqSubDimmerWindow))
            break;
          int32_t number = 1;
          // An unreadable number counts as 1, which is index 0. UF10 gives index 9; UF00 and UF11
          // fall outside 0..9 and move no sub-dimmer. In each case the call goes on and may reach
          // the cues window too.
          if (!familyNumber(code, number))
            number = 1;
          const int64_t index = int64_t(number) - 1;
          if (index >= 0 && index <= 9)
            t.Run(maSubDimmer, int32_t(index), c.Value);
          break;
        }
        case sAF01:
          if (t.Query(mqShowMasterDimmer))
            fader(mfMasterDimmer, 0, value);
          break;
        case sAF13:
        case sAF14:
          if (t.Query(mqShowMasterStrobe)) {
            TMainFaderState s;
            if (t.Fader(mfMasterStrobe, 0, s)) {
              // One step from the present position, whatever the value. The sum is made in 64 bits
              // so that it cannot overflow before the clamp.
              const int64_t p = int64_t(s.Position) + (row.Special == sAF13 ? -1 : 1);
              t.MoveFader(mfMasterStrobe, 0, int32_t(clamp64(p, std::min(s.Min, s.Max), s.Max)));
            }
          }
          break;
        case sAF03:
          if (t.Query(mqShowMasterStrobe))
            fader(mfMasterStrobe, 0, value);
          break;
        case sMYnn: {
          // Set before the tests, so a refused MY code ends the call as well.
          ends = true;
          if (value >= 160)
            break;
          int32_t number = 0;
          if (!familyNumber(code, number)) {
            qCInfo(lcCommands).noquote() << "command" << code.toString() << "has no scene bank number";
            break;
          }
          // A negative value names no scene.
          if (number < 1 || number > 20 || value < 0)
            break;
          // Two values share a scene, and a bank holds 5 pages of 16 scenes, which is why values
          // stop at 159. MY03 with 75 gives half 37, page 2 x 5 + 2 = 12 and scene 5. The page is
          // turned first, because the scene number alone names no page.
          const int64_t half = value / 2;
          browse(int64_t(number - 1) * 5 + half / 16);
          t.Run(maClickStateId, int32_t(half % 16), 0);
          break;
        }
        case sMQnn: {
          const int32_t k = c.MessageClass;
          // A control change is taken with every value, the other classes only with 255, and a
          // note-off also with 0. A note-on at 100 therefore does nothing and does not end the
          // call.
          if (!(value == 255 || (value == 0 && k == MESSAGE_CLASS_NOTE_OFF) || k == MESSAGE_CLASS_CONTROL_CHANGE))
            break;  // matches nothing further in this group
          ends = true;
          int32_t number = 0;
          if (!familyNumber(code, number)) {
            qCInfo(lcCommands).noquote() << "command" << code.toString() << "has no extra-function number";
            break;
          }
          if (number < 0 || number > 11)
            break;
          waitBaseTime = true;
          // Notes switch the function on or off and the action buffer toggles it. Every class left
          // over takes the control-change path with its value.
          if (k == MESSAGE_CLASS_NOTE_OFF || k == MESSAGE_CLASS_NOTE_ON)
            t.Run(maExtraFunctionNoteOnNoteOff, number, k == MESSAGE_CLASS_NOTE_ON ? 1 : 0);
          else if (k == MESSAGE_CLASS_ACTION_BUFFER)
            t.Run(maExtraFunctionToggle, number, 0);
          else
            t.Run(maExtraFunctionControlChange, number, c.Value);
          t.Run(maRefreshExtraFunctionButtons, 0, 0);
          break;
        }
        case sMA01:
          // For notes the kind of message decides and the value is ignored; other classes switch
          // on from 127.
          if (c.MessageClass == MESSAGE_CLASS_NOTE_OFF || c.MessageClass == MESSAGE_CLASS_NOTE_ON)
            t.Run(maAudio, c.MessageClass == MESSAGE_CLASS_NOTE_ON ? 1 : 0, 0);
          else
            t.Run(maAudio, value >= 127 ? 1 : 0, 0);
          break;
        case sMA02:
          // The whole conditional is the test: true for a note-on, false for a note-off, and from
          // 127 up for other classes. A key's release is thus not a second press.
          if (c.MessageClass == MESSAGE_CLASS_NOTE_OFF || c.MessageClass == MESSAGE_CLASS_NOTE_ON
                  ? c.MessageClass == MESSAGE_CLASS_NOTE_ON
                  : value >= 127)
            t.Run(maPressBeat, 0, 0);
          break;
        case sMF03:
          // Two values share a page, so 0..199 reach pages 0..99 and higher values do nothing.
          if (value < 200)
            browse(value / 2);
          break;
        case sMF04: {
          // The 16 scenes spread over 0..254; 255 counts as 254.
          const int64_t v = clamp64(value, 0, 254);
          // 254 gives 4064 / 255 = 15, the last scene; an unclamped 255 would give 16.
          t.Run(maClickStateId, int32_t((v * 16) / 255), 0);
          break;
        }
        case sMF05: {
          const int64_t v = clamp64(value, 0, 255);
          // The same control serves two page ranges. 128 gives playback page 20 of 0..40 while a
          // playback is active, and otherwise scene page 50 of 0..100.
          if (t.Query(mqPlaybackActive)) {
            t.Run(maPlaybackSetPage, int32_t((v * 40) / 255), 0);
            ends = true;
          } else {
            browse((v * 100) / 255);
          }
          break;
        }
        case sMF06:
          // Two values share a scene, so 30 gives scene 15; values above 30 are ignored.
          if (value >= 0 && value <= 30)
            t.Run(maClickStateId, int32_t(value / 2), 0);
          break;
        case sMS01:
          // Only the low byte counts: 256 selects 0 and -1 selects 255.
          t.Run(maSelectFixtureGroup, asByte(c.Value), 0);
          break;
        case sMS02:
          t.Run(maSelectFixtureGroupByIndex, c.Value / 2, 0);
          break;
        case sMS03:
          // 0 and 1 select nothing; 2 and 3 both give index 1.
          if (value / 2 >= 1)
            t.Run(maSelectFixtureByIndex, c.Value / 2, 0);
          break;
        case sXFnn: {
          // The code's number is not the number passed on: XF01 gives 5, XF17 gives 1, XF21 stays
          // 21, XF26 gives 28 and XF31 gives sequence 0. XF27..XF30, numbers past 50 and
          // unreadable ones, which count as -1, reach no branch.
          int32_t number = -1;
          if (!familyNumber(code, number))
            number = -1;
          // Channel types of XF01..XF26: colour 1 .. gobo-change speed, pan .. tilt fine, the
          // colour mixing channels, UV.
          if (number >= 1 && number <= 16)
            t.Run(maParameterFaderLevel, number + 4, c.Value);
          else if (number >= 17 && number <= 20)
            t.Run(maParameterFaderLevel, number - 16, c.Value);
          else if (number >= 21 && number <= 25)
            t.Run(maParameterFaderLevel, number, c.Value);
          else if (number == 26)
            t.Run(maParameterFaderLevel, 28, c.Value);
          else if (number >= 31 && number <= 50)
            t.Run(maParameterFaderSequence, number - 31, c.Value);
          break;
        }
        case sLF42:
          // Each fader scales the value to its own range, so the two positions can differ.
          fader(mfLEDSpeedLeft, 0, value);
          fader(mfLEDSpeedRight, 0, value);
          break;
        case sDB10:
          if (value == 255 && t.Query(mqWizardVisible))
            t.Run(maPressWizard, 0, 0);
          break;
        }
        break;
      }
      // Returning here skips the later groups and the hand-over to the windows below.
      if (ends || group.AlwaysEnds)
        return;
      break;  // a code matches at most one row of a group
    }
    if (group.AlwaysEnds)
      return;
  }

  // Hand-over to the windows that own the rest of the codes; each test is independent.
  if (t.Query(mqCuesWindow) &&
      (code == u"MC01" || code == u"MC02" || first == u'C' || first == u'U')) {
    // MC01 and MC02 have already entered the edit-DMX group without a match, so this 6 replaces
    // the 1 set there.
    waitBaseTime = true;
    feedbackMIDISequence = 6;
    t.HandOver(mhCues, code, c.Value, c.MessageClass);
  }
  if ((first == u'I' || first == u'T') && t.Query(mqSceneListWindow))
    t.HandOver(mhSceneList, code, c.Value, c.MessageClass);
  if (first == u'S' || first == u'W') {
    // The target is not asked for a window first; the codes and the feedback group go through in
    // any case.
    feedbackMIDISequence = 5;
    t.HandOver(mhWizard, code, c.Value, c.MessageClass);
  }
}

bool ParseUDPCommandText(const QString &text, QString &code, int32_t &value, int32_t &channel) {
  // Cleared first, so a command without a pair comes back with channel 0.
  value = channel = 0;
  if (text.size() < 10 || !text.startsWith(QLatin1String("mDMX")))
    return false;
  // The code stands at positions 5 to 8 and the number starts at 10; the characters at 4 and 9 are
  // skipped unchecked. When the result is false, code and channel may already be filled and must
  // not be used.
  code = text.mid(5, 4);
  const QString rest = text.mid(10);
  if (code == QLatin1String("GC01") || code == QLatin1String("PF09")) {
    const qsizetype semicolon = rest.indexOf(u';');
    // "12;200" gives channel 12 and value 200. Both parts must be readable numbers, or the text is
    // refused.
    return semicolon >= 0 && TryStrToInt(rest.left(semicolon), channel) && TryStrToInt(rest.mid(semicolon + 1), value);
  }
  return TryStrToInt(rest, value);
}
