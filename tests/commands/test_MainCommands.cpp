// The command dispatcher against a port that records every call: each case is a code, a value,
// the call's other numbers and the main window's state, and the calls the main window gets.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <map>

#include "mainwindow/MainCommands.h"

namespace {

// Builds the text a Run call is expected to leave in the port's list. The port's Run goes through
// this same helper, so both sides agree by construction. The defaults matter: a row that writes
// Call(maTimelineOff) also demands that both arguments arrive as 0.
QString Call(TMainAction action, int a = 0, int b = 0) {
  return QStringLiteral("run %1 %2 %3").arg(int(action)).arg(a).arg(b);
}
QString Move(TMainFader fader, int index, int position) {
  return QStringLiteral("move %1 %2 %3").arg(int(fader)).arg(index).arg(position);
}
// Must give the same text, field for field, as the string HandOver puts together for itself in the
// port below; change one format and the other has to follow, or the hand-over rows fail on correct
// behaviour.
QString Hand(TMainHandOver window, const char *code, int value, int messageClass) {
  return QStringLiteral("hand %1 %2 %3 %4").arg(int(window)).arg(QLatin1String(code)).arg(value).arg(messageClass);
}

// The main window as the tests set it up: every window exists, the LED panel is visible, the
// master faders are shown; faders have the ranges of the real window's controls.
class TRecordingPort final : public IMainCommandTarget {
public:
  // The state each case starts from. A row's State replaces single entries by key and leaves the
  // rest, so {mqPlaybackWindow, 0} takes away that window and nothing else.
  std::map<TMainQuery, int32_t> Queries = {
      {mqTimelineWindow, 1},   {mqPlaybackWindow, 1},   {mqCuesWindow, 1},        {mqSceneListWindow, 1},
      {mqSubDimmerWindow, 1},  {mqLEDPanelVisible, 1},  {mqPlaybackActive, 0},    {mqShowMasterDimmer, 1},
      {mqShowMasterStrobe, 1}, {mqCopyToScene0, 0},     {mqCopyToScene1, 0},      {mqCopyToScene2, 0},
      {mqWizardVisible, 1},    {mqTimelineCount, 3},    {mqTimelineListCount, 0},
  };
  // Each state holds the minimum, the maximum, whether the fader is vertical, and its present
  // position. The position matters to codes that step: the strobe fader stands at 12 of 0..12, so
  // AF13 is expected to move it to 11, while AF14 would reach 13 and is held at 12.
  std::map<TMainFader, TMainFaderState> Faders = {
      {mfPlayback, {0, 100, true, 100}},     {mfDMXInput, {0, 100, true, 100}},
      {mfMasterDimmer, {0, 100, true, 0}},   {mfMasterStrobe, {0, 12, true, 12}},
      {mfLEDMaster, {-127, 127, false, 0}},  {mfLEDLeft, {-127, 127, false, 0}},
      {mfLEDRight, {-127, 127, false, 0}},   {mfLEDDimmer, {0, 100, true, 0}},
      {mfLEDSpeedLeft, {-40, 40, true, 0}},  {mfLEDSpeedRight, {-40, 40, true, 0}},
      {mfLEDFadeTime, {0, 10000, true, 0}},  {mfPadInterval, {0, 50, false, 0}},
  };
  // The calls in the order they arrive. Order is part of what is tested: a scene bank has to
  // browse the page before it clicks the scene.
  QStringList Calls;

  // Indexing the map inserts a missing key with 0, so a query that is not in the table answers 0
  // instead of failing.
  int32_t Query(TMainQuery query) override { return Queries[query]; }
  // The index is ignored, so the faders of one kind share a single range: FF01 and FF16 both work
  // on 0..100 and differ just in the index passed to MoveFader. A kind missing from the map
  // returns false and leaves the state untouched.
  bool Fader(TMainFader fader, int32_t, TMainFaderState &state) override {
    const auto it = Faders.find(fader);
    if (it == Faders.end())
      return false;
    state = it->second;
    return true;
  }
  // Records the move without changing Faders, so a further step on the same port would start from
  // the table's position again.
  void MoveFader(TMainFader fader, int32_t index, int32_t position) override {
    Calls << Move(fader, index, position);
  }
  void Run(TMainAction action, int32_t a, int32_t b) override { Calls << Call(action, a, b); }
  void HandOver(TMainHandOver window, QStringView code, int32_t value, int32_t messageClass) override {
    Calls << QStringLiteral("hand %1 %2 %3 %4").arg(int(window)).arg(code.toString()).arg(value).arg(messageClass);
  }
};

struct TCase {
  // Rows fill these fields by position. The rarely used ones come last with defaults, so a row can
  // stop after Expected; to set State, a row has to write out the three numbers before it.
  const char *Code;
  int Value;
  QStringList Expected;
  int MessageClass = 0;
  int Channel = 0;
  int SenderId = 0;
  std::map<TMainQuery, int32_t> State = {};
};

// Runs one case on a port and an engine of its own, so nothing one row leaves behind can reach the
// next. The row's state is in place before the engine is made.
QStringList Dispatch(const TCase &c) {
  TRecordingPort port;
  for (const auto &[query, v] : c.State)
    port.Queries[query] = v;
  TMainCommands engine(port);
  const QString code = QString::fromLatin1(c.Code);
  // The channel stands before the message class here, the other way round from TCase. Both are
  // plain integers, so swapping them would compile and send the class as a channel.
  engine.Execute({code, c.Value, c.Channel, c.MessageClass, c.SenderId});
  return port.Calls;
}

}  // namespace

// Where a code divides its value range, the rows sit on both sides of a border. PB04's results fit
// value * 9 / 255 rounded down: 226 gives 7.98 and so 7, 227 gives 8.01 and so 8. MODE changes at
// 85 and at 170.
TEST(MainCommands, EveryCodeDoesWhatItsRowSays) {
  // A scene bank MYnn spans five pages of 32 values, two values to a scene. MY20 with 158: 158 /
  // 32 is 4, and 19 * 5 + 4 is page 99; the remainder 30 / 2 is scene 15. With 160 the page offset
  // would be 5, which belongs to the next bank, so nothing happens. For GC01 the sender number
  // picks the copy switch that counts: sender 1 does not copy to the scene while just
  // mqCopyToScene0 is set.
  const TCase cases[] = {
      // Words.
      {"PAGE", 99, {Call(maBrowsePage, 99)}},
      {"PAGE", 100, {}},
      {"PAGE", -5, {Call(maBrowsePage, -1)}},  // the browsed page clamps into 0..99
      {"SCEN", 16, {}},
      {"SCEN", 0, {Call(maClickStateId, 0)}},
      {"MODE", 84, {Call(maFocusMain)}},
      {"MODE", 85, {Call(maShowCues)}},
      {"MODE", 169, {Call(maShowCues)}},
      {"MODE", 170, {Call(maShowPlayback)}},
      {"MODE", 170, {}, 0, 0, 0, {{mqPlaybackWindow, 0}}},
      // Timelines.
      {"EB01", 0, {Call(maTimelineOff)}},
      {"EB02", 200, {Call(maStartTimelineAt, 2)}},  // beyond the timelines: the last one
      {"EB02", 1, {Call(maStartTimelineAt, 1)}},
      {"EB03", 0, {}},                             // no timeline lists
      {"EB02", 0, {}, 0, 0, 0, {{mqTimelineWindow, 0}}},
      // Navigation.
      {"NB02", 0, {Call(maExNavForm, 1, 0)}},
      {"NB05", 7, {Call(maExNavSecondValue, 0, 7)}},
      // Playback window.
      {"FF01", 255, {Move(mfPlayback, 0, 0)}},
      {"FF16", 0, {Move(mfPlayback, 15, 100)}},
      {"FF17", 255, {Move(mfDMXInput, 0, 0)}},
      {"FB11", 255, {Call(maPlaybackActivateSolo, 0)}},
      {"FB26", 255, {Call(maPlaybackActivateSolo, 15)}},
      {"FB26", 254, {}},
      {"YF98", 255, {Call(maPlaybackPageNext)}},
      {"FF17", 255, {}, 0, 0, 0, {{mqPlaybackWindow, 0}}},
      // Pads.
      {"PB04", 0, {Call(maPadPressButton, 0)}},
      {"PB04", 28, {Call(maPadPressButton, 0)}},
      {"PB04", 29, {Call(maPadPressButton, 1)}},
      {"PB04", 56, {Call(maPadPressButton, 1)}},
      {"PB04", 226, {Call(maPadPressButton, 7)}},
      {"PB04", 227, {Call(maPadPressButton, 8)}},
      {"PF09", 200, {Call(maPadSetAxis, 0, 30), Call(maPadSetAxis, 2, 200)}, 0, 30},
      {"PF03", 99, {Call(maPadSetAxis, 2, 99)}},
      {"PB01", 127, {Call(maPadEnabled, 1)}},
      {"PB01", 126, {Call(maPadEnabled, 0)}},
      {"PF05", 255, {Move(mfPadInterval, 0, 50)}},
      // Channel copy.
      {"GC01", 128, {Call(maWriteInputChannel, 1, 128)}, 0, 1},
      {"GC01", 128, {}, 0, 0},
      {"GC01", 128, {}, 0, 24577},
      {"GC01", 9, {Call(maWriteManualChannel, 24576, 9), Call(maWriteInputChannel, 24576, 9)}, 0, 24576, 0,
       {{mqCopyToScene0, 1}}},
      {"GC01", 9, {Call(maWriteInputChannel, 5, 9)}, 0, 5, 1, {{mqCopyToScene0, 1}}},
      {"GC01", 9, {Call(maWriteManualChannel, 5, 9), Call(maWriteInputChannel, 5, 9)}, 0, 5, 2, {{mqCopyToScene2, 1}}},
      {"GC01", 9, {Call(maWriteInputChannel, 5, 9)}, 0, 5, 7, {{mqCopyToScene0, 1}}},
      // Sub-dimmers and tempo; every U code also reaches the cues window.
      {"UF90", 0, {Call(maSetBPM, 30)}},
      {"UF90", 255, {Call(maSetBPM, 200)}},
      {"UF90", -1000000, {Call(maSetBPM, 30)}},
      {"UF90", 2000000000, {Call(maSetBPM, 200)}},
      {"UF01", 255, {Call(maSubDimmer, 0, 255), Hand(mhCues, "UF01", 255, 0)}},
      {"UF10", 3, {Call(maSubDimmer, 9, 3), Hand(mhCues, "UF10", 3, 0)}},
      {"UF11", 3, {Hand(mhCues, "UF11", 3, 0)}},
      {"UFxx", 3, {Call(maSubDimmer, 0, 3), Hand(mhCues, "UFxx", 3, 0)}},  // no number counts as 1
      {"UF03", 9, {Hand(mhCues, "UF03", 9, 0)}, 0, 0, 0, {{mqSubDimmerWindow, 0}}},
      {"UB97", 255, {Hand(mhCues, "UB97", 255, 0)}},
      // Masters.
      {"AF01", 255, {Move(mfMasterDimmer, 0, 0)}},
      {"AF01", 255, {}, 0, 0, 0, {{mqShowMasterDimmer, 0}}},
      {"AF13", 255, {Move(mfMasterStrobe, 0, 11)}},
      {"AF14", 255, {Move(mfMasterStrobe, 0, 12)}},  // the fader clamps
      // Scene banks.
      {"MY01", 34, {Call(maBrowsePage, 1), Call(maClickStateId, 1)}},
      {"MY01", 160, {}},
      {"MY20", 158, {Call(maBrowsePage, 99), Call(maClickStateId, 15)}},
      {"MY21", 2, {}},
      {"MYAB", 2, {}},   // no number: a logged no-op
      {"MY01", -2, {}},
      // Main-window extra functions.
      {"MQ00", 255, {Call(maExtraFunctionNoteOnNoteOff, 0, 1), Call(maRefreshExtraFunctionButtons)}, 1},
      {"MQ00", 0, {Call(maExtraFunctionNoteOnNoteOff, 0, 0), Call(maRefreshExtraFunctionButtons)}, 0},
      {"MQ00", 0, {Call(maExtraFunctionControlChange, 0, 0), Call(maRefreshExtraFunctionButtons)}, 3},
      {"MQ00", 254, {Call(maExtraFunctionControlChange, 0, 254), Call(maRefreshExtraFunctionButtons)}, 3},
      {"MQ00", 255, {Call(maExtraFunctionToggle, 0), Call(maRefreshExtraFunctionButtons)}, 99},
      {"MQ00", 200, {}, 1},
      {"MQ11", 255, {Call(maExtraFunctionToggle, 11), Call(maRefreshExtraFunctionButtons)}, 99},
      {"MQ12", 255, {}, 99},
      {"MQ-1", 255, {}, 99},
      {"MQAB", 255, {}, 1},
      // Pages and scenes.
      {"MF03", 199, {Call(maBrowsePage, 99)}},
      {"MF03", 200, {}},
      {"MF04", 255, {Call(maClickStateId, 15)}},
      {"MF04", 0, {Call(maClickStateId, 0)}},
      {"MF04", 99999, {Call(maClickStateId, 15)}},
      {"MF05", 255, {Call(maBrowsePage, 100)}},
      {"MF05", 255, {Call(maPlaybackSetPage, 40)}, 0, 0, 0, {{mqPlaybackActive, 1}}},
      {"MF06", 31, {}},
      {"MF06", 30, {Call(maClickStateId, 15)}},
      {"MX16", 255, {Call(maClickStateId, 15)}},
      {"MX17", 255, {}},
      {"MX01", 254, {}},
      {"MA01", 0, {Call(maAudio, 1)}, 1},
      {"MA01", 255, {Call(maAudio, 0)}, 0},
      {"MA01", 127, {Call(maAudio, 1)}, 3},
      {"MA02", 0, {Call(maPressBeat)}, 1},
      {"MA02", 126, {}, 3},
      {"MS01", 257, {Call(maSelectFixtureGroup, 1)}},
      {"MS03", 1, {}},
      {"MS03", 2, {Call(maSelectFixtureByIndex, 1)}},
      // Parameters.
      {"XF00", 9, {}},
      {"XF01", 9, {Call(maParameterFaderLevel, 5, 9)}},
      {"XF16", 9, {Call(maParameterFaderLevel, 20, 9)}},
      {"XF17", 9, {Call(maParameterFaderLevel, 1, 9)}},
      {"XF25", 9, {Call(maParameterFaderLevel, 25, 9)}},
      {"XF26", 9, {Call(maParameterFaderLevel, 28, 9)}},
      {"XF27", 9, {}},
      {"XF30", 9, {}},
      {"XF31", 9, {Call(maParameterFaderSequence, 0, 9)}},
      {"XF50", 9, {Call(maParameterFaderSequence, 19, 9)}},
      {"XB06", 255, {Call(maCategoryButton, 6)}},
      // LED panel.
      {"LF01", 0, {Move(mfLEDMaster, 0, -127)}},
      {"LF01", 127, {Move(mfLEDMaster, 0, 0)}},
      {"LF01", 255, {Move(mfLEDMaster, 0, 127)}},
      {"LF42", 255, {Move(mfLEDSpeedLeft, 0, -40), Move(mfLEDSpeedRight, 0, -40)}},
      {"LF50", 0, {Move(mfLEDFadeTime, 0, 10000)}},
      {"LF03", 127, {Call(maLEDColor, 1)}},
      {"LF01", 0, {}, 0, 0, 0, {{mqLEDPanelVisible, 0}}},
      // Output reset, blackout and freeze.
      {"DB01", 255, {Call(maResetEditDMX)}},
      {"DB01", 0, {}},
      {"DB02", 127, {Call(maBlackout, 1)}},
      {"DB02", 126, {Call(maBlackout, 0)}},
      {"DB03", 255, {Call(maBlackoutToggle)}},
      {"DB04", 200, {Call(maFreeze, 1)}},
      {"DB05", 255, {Call(maFreezeToggle)}},
      {"DB10", 255, {}, 0, 0, 0, {{mqWizardVisible, 0}}},
      // Hand-over.
      {"MC01", 255, {Hand(mhCues, "MC01", 255, 1)}, 1},
      {"CB03", 200, {Hand(mhCues, "CB03", 200, 99)}, 99},
      {"CB03", 200, {}, 99, 0, 0, {{mqCuesWindow, 0}}},
      {"IB01", 255, {Hand(mhSceneList, "IB01", 255, 0)}},
      {"TB01", 255, {}, 0, 0, 0, {{mqSceneListWindow, 0}}},
      {"WG01", 255, {Hand(mhWizard, "WG01", 255, 0)}},
      {"SF11", 17, {Hand(mhWizard, "SF11", 17, 0)}},
      // Codes that name nothing.
      {"", 255, {}},
      {"DB0", 255, {}},
      {"DB021", 255, {}},
      {"db02", 255, {}},
      {"ZZ99", 255, {}},
  };
  // Joining both lists into one text compares the number, the order and the arguments of the calls
  // at once, and a failure prints both sequences. An empty Expected demands that the port receives
  // no action, move or hand-over.
  for (const TCase &c : cases)
    EXPECT_EQ(Dispatch(c).join(u" | ").toStdString(), c.Expected.join(u" | ").toStdString()) << c.Code << " " << c.Value << " class " << c.MessageClass << " channel "
                                       << c.Channel;
}

// One engine runs through the whole sequence on purpose: waitBaseTime has to fall back to false
// after a code that set it, which a new engine for each code could not show.
TEST(MainCommands, WaitAndFeedbackGroupFollowTheLastCode) {
  TRecordingPort port;
  TMainCommands engine(port);
  // Paired by index with the expected array below, so a code added here needs its pair at the same
  // place; the loop takes its length from this array.
  const QString codes[] = {QStringLiteral("MQ03"), QStringLiteral("DB02"), QStringLiteral("UB97"),
                           QStringLiteral("WG01"), QStringLiteral("LF01"), QStringLiteral("FF01"),
                           QStringLiteral("PB03"), QStringLiteral("DB01")};
  const std::pair<bool, int> expected[] = {{true, 1}, {false, 0}, {true, 6}, {false, 5},
                                           {false, 4}, {false, 2}, {false, 3}, {false, 0}};
  for (size_t i = 0; i < std::size(codes); ++i) {
    engine.Execute({codes[i], 255, 0, 99, 0});
    EXPECT_EQ(engine.waitBaseTime, expected[i].first) << codes[i].toStdString();
    EXPECT_EQ(engine.feedbackMIDISequence, expected[i].second) << codes[i].toStdString();
  }
}

// A value of 0..255 is spread over Min..Max, and a vertical fader counts from the other end, so
// 255 gives Min. On -127..127 the value 127 falls at -0.498 and has to give 0; rounding down would
// give -1. Values outside 0..255 end at the nearer limit.
TEST(MainCommands, TrackBarPositionFollowsTheFaderAndClamps) {
  struct {
    int Min, Max;
    bool Vertical;
    // 64 bits wide so that a row can go beyond int32_t. Cut to 32 bits, 1 << 40 would become 0 and
    // the vertical fader would go to 100; the expected 0 shows that the value is clamped at its
    // full width.
    int64_t Value;
    int Position;
  } const cases[] = {
      {0, 100, true, 255, 0},      {0, 100, true, 0, 100},       {0, 100, true, 128, 50},
      {0, 50, false, 255, 50},     {0, 50, false, 51, 10},       {-127, 127, false, 0, -127},
      {-127, 127, false, 127, 0},  {-127, 127, false, 255, 127}, {-40, 40, true, 255, -40},
      {0, 100, true, -1, 100},     {0, 100, true, INT64_C(1) << 40, 0},
      {-127, 127, false, INT32_MIN, -127}, {0, 10000, true, INT32_MAX, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TrackBarPosition(c.Min, c.Max, c.Vertical, c.Value), c.Position)
        << c.Min << ".." << c.Max << " value " << c.Value;
}

// A target that fails does not take the caller down.
TEST(MainCommands, AFailingTargetIsContained) {
  class TThrowingPort final : public IMainCommandTarget {
  public:
    // Answers 1 to each query, so no missing window stops the code before it reaches Run, where
    // the exception is thrown.
    int32_t Query(TMainQuery) override { return 1; }
    bool Fader(TMainFader, int32_t, TMainFaderState &) override { return false; }
    void MoveFader(TMainFader, int32_t, int32_t) override {}
    void Run(TMainAction, int32_t, int32_t) override { throw std::runtime_error("window gone"); }
    void HandOver(TMainHandOver, QStringView, int32_t, int32_t) override {}
  } port;
  TMainCommands engine(port);
  // DB02 is a code that leads to Run, as its rows in the table above show, so the exception really
  // does rise inside Execute and has to be caught there.
  EXPECT_NO_THROW(engine.Execute({u"DB02", 255, 0, 0, 0}));
}

// The UDP command port's text: the code and numbers read as the dispatcher receives them; what is
// no command reads as none (the separators are not tested).
TEST(MainCommands, UDPCommandTextGivesTheCodeAndNumbersOrNothing) {
  // The optional first number is the channel and the last one the value: GC01:12;200 is channel
  // 12, value 200. GC01 with a single number is refused, while BO01 takes one. A dollar sign marks
  // hexadecimal, so $1F is 31. 99999999999 does not fit into int32_t and makes the text no
  // command.
  const struct {
    const char *text;
    bool ok;
    const char *code;
    int32_t value, channel;
  } cases[] = {
      {"mDMX:BO01:1", true, "BO01", 1, 0},
      {"mDMX:MD01:-255", true, "MD01", -255, 0},
      {"mDMX BO01 $1F", true, "BO01", 31, 0},
      {"mDMX:GC01:12;200", true, "GC01", 200, 12},
      {"mDMX:PF09:3;-1", true, "PF09", -1, 3},
      {"mDMX:GC01:12", false, "", 0, 0},
      {"mDMX:GC01:x;1", false, "", 0, 0},
      {"mDMX:BO01:", false, "", 0, 0},
      {"mDMX:BO01:99999999999", false, "", 0, 0},
      {"mDMX:BO0", false, "", 0, 0},
      {"MDMX:BO01:1", false, "", 0, 0},
      {"", false, "", 0, 0},
  };
  for (const auto &c : cases) {
    QString code;
    // Both start at 7, which no row expects, so a channel of 0 in a good row proves that the
    // parser wrote it and did not just leave the variable alone.
    int32_t value = 7, channel = 7;
    EXPECT_EQ(ParseUDPCommandText(QString::fromLatin1(c.text), code, value, channel), c.ok) << c.text;
    // What the outputs hold after a refused text is left open; callers have to look at the result
    // first.
    if (!c.ok)
      continue;
    EXPECT_EQ(code, QLatin1String(c.code)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(channel, c.channel) << c.text;
  }
}
