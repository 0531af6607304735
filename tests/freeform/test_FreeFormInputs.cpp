// Playing a panel offscreen: MIDI, DMX, OS2L, keys and the mouse reaching the controller, the
// group rules, and the MIDI feedback bytes (to a recording output) with their modes and timing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <memory>
#include <vector>

#include "bindings/classAction.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/classMMMIDIController.h"
#include "engine/classSubDimmers.h"
#include "extrafunctions/classExtraFunction.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormInputs.h"
#include "model/DMXPublic.h"
#include "ui/language.h"

namespace {

using TMsg = TFreeFormFeedbackMessage;

// A function that sets one channel to 200. Its name doubles as the caption that OS2L commands look
// for, and the colour is written as a decimal number. The arg calls run one after another, so a
// name must not contain a marker such as %2.
QString Manual(const QString &name, int channel, uint32_t color = 0) {
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\" uicolor=\"%3\"><extraFunctionManualValue>"
                        "<macro macroname=\"\"><items><item channel=\"%2\" value=\"200\"/></items></macro>"
                        "</extraFunctionManualValue></extraFunction>")
      .arg(name)
      .arg(channel)
      .arg(color);
}

// Function type 11 is read back as tefSceneList, which the turn-on group test asserts before
// relying on it.
QString SceneList(const QString &name) {
  return QStringLiteral("<extraFunction functionType=\"11\" name=\"%1\"><extraFunctionSceneList/></extraFunction>")
      .arg(name);
}

// The arguments are the status byte, the first data byte, the off value, the on value and the
// colour mode. With all five at zero a control sends nothing, because a status below 128 is
// ignored; that is why the builders below use zeros as their default.
QString Feedback(int status, int data1, int off, int on, int mode) {
  return QStringLiteral("MIDIFeedbackData=\"%1\" MIDIFeedbackData1=\"%2\" MIDIFeedbackData2Off=\"%3\" "
                        "MIDIFeedbackData2On=\"%4\" MIDIFeedbackColorTable=\"%5\"")
      .arg(status)
      .arg(data1)
      .arg(off)
      .arg(on)
      .arg(mode);
}

// The tag also places the button: left is 10 + 45 x tag, so tag 2 lands at 100. Buttons are 40
// wide, which leaves a gap of 5 between neighbours.
QString Button(int tag, int slot, const QString &feedback = Feedback(0, 0, 0, 0, 0)) {
  return QStringLiteral("<control left=\"%3\" top=\"10\" width=\"40\" height=\"40\" tag=\"%1\" %4 "
                        "class=\"TFreeFormButtonEF\" extraFunctionIndex=\"%2\" executePage0=\"false\"/>")
      .arg(tag)
      .arg(slot)
      .arg(10 + 45 * tag)
      .arg(feedback);
}

// The orientation follows from the size: 200 x 45 is read as a horizontal fader and 45 x 200 as a
// vertical one. Faders with neighbouring tags overlap, which does no harm because the tests never
// use the mouse on them.
QString Fader(int tag, int slot, bool horizontal, const QString &feedback = Feedback(0, 0, 0, 0, 0)) {
  return QStringLiteral("<control left=\"10\" top=\"%3\" width=\"%4\" height=\"%5\" tag=\"%1\" %6 "
                        "class=\"TFreeFormFaderEF\" extraFunctionIndex=\"%2\" executePage0=\"false\"/>")
      .arg(tag)
      .arg(slot)
      .arg(60 + 10 * tag)
      .arg(horizontal ? 200 : 45)
      .arg(horizontal ? 45 : 200)
      .arg(feedback);
}

// The tests pass -2 as the target, which moves from page 0 to page 1. Caption and feedback go into
// one arg call, so a marker inside the caption is left as it is.
QString InputPageButton(int tag, int gotoPage, const QString &caption) {
  return QStringLiteral("<control left=\"300\" top=\"10\" width=\"40\" height=\"40\" tag=\"%1\" %4 "
                        "class=\"TFreeFormButtonPage\" image=\"\" imageOff=\"\" caption=\"%3\" color=\"255\" "
                        "gotoPage=\"%2\"/>")
      .arg(tag)
      .arg(gotoPage)
      .arg(caption, Feedback(0, 0, 0, 0, 0));
}

// One page of the given functions (slot i = functions[i]) and a second empty page.
QString InputPanel(const QStringList &functions, const QString &controls, int midiId = 1) {
  // The grid has one column and as many rows as there are functions, so an index in the list is
  // also the slot number that the buttons and faders refer to.
  return QStringLiteral("<freeForm0 freeFormName=\"P\" freeFormActive=\"true\" freeFormMIDIId=\"%4\"><controls>"
                        "<extraFunctions columnCount=\"1\" rowCount=\"%1\"><pages><page name=\"One\" "
                        "onlyOne=\"false\"/><page name=\"Two\" onlyOne=\"false\"/></pages>%2</extraFunctions>%3"
                        "</controls></freeForm0>")
      .arg(functions.size())
      .arg(functions.join(QString()), controls)
      .arg(midiId);
}

// Keeps the messages in the order they were sent, so a test can compare both the bytes and their
// sequence. Each value is cut to one byte on the way in.
class TRecordingOut final : public IKorvaneFeedbackOutput {
public:
  void PutShort(int status, int data1, int data2) override {
    Sent.push_back({static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)});
  }
  std::vector<TMsg> Sent;
};

// The program's feedback switches, restored after each test.
struct TFeedbackSwitches {
  // These initialisers run before the constructor body, so they capture the old values before the
  // body overwrites them.
  bool f1 = wpMIDIFeedback1, f2 = wpMIDIFeedback2, gate = wCanSendMIDIFeedback.load();
  TFeedbackSwitches(bool one, bool two) {
    wpMIDIFeedback1 = one;
    wpMIDIFeedback2 = two;
    // The gate starts open. A test that needs it closed must close it after creating this object.
    wCanSendMIDIFeedback = true;
  }
  // Runs on a failed ASSERT too, since that returns from the test, so changed switches do not leak
  // into the next one.
  ~TFeedbackSwitches() {
    wpMIDIFeedback1 = f1;
    wpMIDIFeedback2 = f2;
    wCanSendMIDIFeedback = gate;
  }
};

// A panel with its own action list, dimmers and two recording outputs, built from XML without the
// main window. Tests drive it through the panel's input methods and then look at the controller,
// the controls or the recorded messages.
struct TInputsPanel {
  TActionsList set1;
  TDimmersUIController dimmers;
  TRecordingOut out1, out2;
  // Read again on each request for an output, so a test can close the outputs after the panel has
  // been built.
  bool outputsOpen = true;
  // Declared after the objects its settings point to, so it is destroyed before them.
  std::unique_ptr<TfrmFreeForm> panel;
  pugi::xml_document doc;

  explicit TInputsPanel(const QString &xml) {
    TFreeFormSettings s;
    s.MIDIActionsList1 = &set1.ActionMIDIDMXList();
    s.MIDISet1 = &set1;
    s.DimmersUIController = &dimmers;
    // The lambda holds a pointer to this fixture, so the fixture must stay where it was built. Id
    // 1 gets the first output and any other id the second.
    s.FeedbackOutput = [this](int32_t id) -> IKorvaneFeedbackOutput * {
      if (!outputsOpen)
        return nullptr;
      return id == 1 ? &out1 : &out2;
    };
    panel = std::make_unique<TfrmFreeForm>(nullptr, s);
    EXPECT_TRUE(doc.load_string(xml.toUtf8().constData())) << xml.toStdString();
    panel->Define(doc.document_element(), false, false, true);
    // Reading refreshes the controls, which sends every control's feedback once.
    out1.Sent.clear();
    out2.Sent.clear();
  }
  TExtraFunctionController &c() { return panel->Controller(); }
  TExtraFunction *fn(int slot, int page = 0) { return c().GetExtraFunction(page, slot); }
  // In the execution list and not ending.
  bool running(int slot, int page = 0) {
    // A function that has been turned off can still be in the execution list with its removal flag
    // set, and that counts as not running. An empty slot gives false.
    TExtraFunction *f = fn(slot, page);
    return f && c().InExecutionList(f) && !f->FCanRemoveFromExecutionList;
  }
  // The index is the control's position in the XML. One past the end throws, and a control of
  // another class gives null.
  template <class T> T *control(int i) const { return dynamic_cast<T *>(panel->Components().at(static_cast<size_t>(i))); }
  // Returns a reference, so tests set group ids directly in the panel's own rules. Rules belong to
  // a page: the same control can be in a group on page 1 and in none on page 0.
  TFreeFormRule &rule(QWidget *w, int page = 0) {
    return panel->Rules().GetComponentRule(page, dynamic_cast<IFreeFormComponent *>(w));
  }
  // Press and release together make one latching click: the first turns a function on and the next
  // turns it off. Tests that need the press alone call mousePress themselves.
  void click(TFreeFormButton *b) {
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
};

// ---- the feedback arithmetic, without a window

struct TFeedbackHolder final : TFreeFormMIDIFeedbackHolder<IFreeFormMIDIFeedback> {
  // Sets the feedback fields directly, so the byte functions can be tested without a control or a
  // window.
  TFeedbackHolder(int status, int data1, int off, int on, int mode) {
    FMIDIFeedback = {static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(off),
                     static_cast<uint8_t>(on), mode};
  }
};

// Only the first Count entries of Items are messages, so the rest is left out of the comparison.
std::vector<TMsg> Messages(const TFreeFormFeedbackMessages &m) {
  return std::vector<TMsg>(m.Items.begin(), m.Items.begin() + m.Count);
}

// Red sits in the low byte, then green, then blue: 200 + 25600 + 3276800 = 3302600. The three
// parts differ, so a wrong order shows up in the expected bytes.
constexpr TColor RED200_GREEN100_BLUE50 = 200 | (100 << 8) | (50 << 16);

TEST(FreeFormFeedbackBytes, ButtonModesOrdersAndDimming) {
  TMIDIFeedbackColorTable table;
  for (int i = 0; i < MIDI_FEEDBACK_COLOR_COUNT; ++i) {
    // For any one index the on and off bytes differ by 30, so the expected value shows which half
    // of the table was read as well as which entry.
    table.midiDataOn[static_cast<size_t>(i)] = static_cast<uint8_t>(10 + i);
    table.midiDataOff[static_cast<size_t>(i)] = static_cast<uint8_t>(40 + i);
  }
  const int index = MIDIFeedbackColorTableGetColorIndex(200, 100, 50);
  // Mode 0 sends the plain on or off value and mode 1 looks the colour up in the table. Modes 2 to
  // 7 send three messages on consecutive data numbers, here 7, 8 and 9. Modes outside 0 to 7 send
  // nothing.
  const struct {
    int Mode;
    bool Selected;
    std::vector<TMsg> Expected;
  } cases[] = {
      {0, true, {{0x90, 7, 99}}},
      {0, false, {{0x90, 7, 3}}},
      {1, true, {{0x90, 7, static_cast<uint8_t>(10 + index)}}},
      {1, false, {{0x90, 7, static_cast<uint8_t>(40 + index)}}},
      // Selected: components halved (100, 50, 25), sent in the mode's order.
      {2, true, {{0x90, 7, 100}, {0x90, 8, 50}, {0x90, 9, 25}}},
      {3, true, {{0x90, 7, 25}, {0x90, 8, 100}, {0x90, 9, 50}}},
      {4, true, {{0x90, 7, 50}, {0x90, 8, 25}, {0x90, 9, 100}}},
      {5, true, {{0x90, 7, 100}, {0x90, 8, 25}, {0x90, 9, 50}}},
      {6, true, {{0x90, 7, 25}, {0x90, 8, 50}, {0x90, 9, 100}}},
      {7, true, {{0x90, 7, 50}, {0x90, 8, 100}, {0x90, 9, 25}}},
      // Off: each byte x 20 / 200 (20, 10, 5).
      {2, false, {{0x90, 7, 20}, {0x90, 8, 10}, {0x90, 9, 5}}},
      {8, true, {}},
      {-3, false, {}},
  };
  for (const auto &k : cases) {
    TFeedbackHolder fb(0x90, 7, 3, 99, k.Mode);
    TFreeFormFeedbackMessages m;
    FreeFormButtonFeedback(fb, k.Selected, RED200_GREEN100_BLUE50, &table, 20, m);
    EXPECT_EQ(Messages(m), k.Expected) << "mode " << k.Mode << " selected " << k.Selected;
  }
  // Without a colour table the table modes send nothing; a status below 128 sends nothing.
  TFreeFormFeedbackMessages none;
  FreeFormButtonFeedback(TFeedbackHolder(0x90, 7, 3, 99, 1), true, RED200_GREEN100_BLUE50, nullptr, 20, none);
  FreeFormButtonFeedback(TFeedbackHolder(0x7F, 7, 3, 99, 0), true, RED200_GREEN100_BLUE50, &table, 20, none);
  EXPECT_EQ(none.Count, 0);
}

TEST(FreeFormFeedbackBytes, DataBytesLeaveWithBitSevenClear) {
  TMIDIFeedbackColorTable table;
  // Fills the table with bytes that have bit seven set, so the mode 1 case gives 127 only if the
  // table value is masked as well.
  table.midiDataOn.fill(0xFF);
  const struct {
    // Data1 200 leaves as 72 and the on value 255 as 127, while the status byte keeps its high
    // bit.
    int Data1, On, Mode;
    std::vector<TMsg> Expected;
  } cases[] = {
      {200, 255, 0, {{0xB0, 200 & 0x7F, 0x7F}}},
      {127, 0, 1, {{0xB0, 127, 0x7F}}},
      // D + 1 and D + 2 wrap inside the data range; a full white halves to 127.
      {127, 0, 2, {{0xB0, 127, 127}, {0xB0, 0, 127}, {0xB0, 1, 127}}},
  };
  for (const auto &k : cases) {
    TFreeFormFeedbackMessages m;
    FreeFormButtonFeedback(TFeedbackHolder(0xB0, k.Data1, 0, k.On, k.Mode), true, 0xFFFFFF, &table, 20, m);
    EXPECT_EQ(Messages(m), k.Expected) << k.Data1 << " " << k.On << " " << k.Mode;
  }
}

TEST(FreeFormFeedbackBytes, FaderLevelScalesTheValueOrTheColour) {
  // In mode 0 the on value is scaled and rounded down: 127 x 128 / 255 = 63. At the minimum the
  // off value is sent as it is, here 5. Min equal to Max takes the same path, so there is no
  // division by an empty range.
  const struct {
    int Off, On, Mode, Level, Min, Max;
    std::vector<TMsg> Expected;
  } cases[] = {
      {0, 127, 0, 128, 0, 255, {{0xB0, 1, 63}}},
      {0, 127, 0, 255, 0, 255, {{0xB0, 1, 127}}},
      {5, 127, 0, 0, 0, 255, {{0xB0, 1, 5}}},      // at the lowest: the off value
      {5, 127, 0, 10, 10, 10, {{0xB0, 1, 5}}},     // an empty range is off
      // q = 128 x 80 / 255 + 20 = 60; red 200 x 60 / 200 = 60, green 30, blue 15.
      {0, 0, 2, 128, 0, 255, {{0xB0, 1, 60}, {0xB0, 2, 30}, {0xB0, 3, 15}}},
      // At the lowest level: the inactive percentage (20, 10, 5).
      {0, 0, 2, 0, 0, 255, {{0xB0, 1, 20}, {0xB0, 2, 10}, {0xB0, 3, 5}}},
  };
  for (const auto &k : cases) {
    TFreeFormFeedbackMessages m;
    // The table may be null here because no case uses the table mode.
    FreeFormFaderFeedback(TFeedbackHolder(0xB0, 1, k.Off, k.On, k.Mode), k.Level, k.Min, k.Max,
                          RED200_GREEN100_BLUE50, nullptr, 20, m);
    EXPECT_EQ(Messages(m), k.Expected) << k.Mode << " level " << k.Level;
  }
}

// ---- inputs on a panel

TEST(FreeFormInputs, MIDIValuesFrom127PressAndBelowRelease) {
  TInputsPanel f(InputPanel({Manual("A", 1)}, Button(0, 0)));
  // A click is a press and a release: the first click latches, the second turns off.
  const struct {
    uint8_t Value;
    bool Running;
  } steps[] = {{127, true}, {126, true}, {255, true}, {0, false}, {126, false}};
  for (const auto &s : steps) {
    f.panel->ExternalMIDI(0, s.Value);
    EXPECT_EQ(f.running(0), s.Running) << int(s.Value);
  }
  f.panel->ExternalMIDI(99, 127);  // no control carries tag 99
  EXPECT_FALSE(f.running(0));
}

TEST(FreeFormInputs, TwoControlsSharingATagBothReact) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2)}, Button(0, 0) + Button(1, 1)));
  // The button is built with tag 1 so that it is placed beside the first, and then given tag 0.
  // The two still play different slots, so each function shows whether its own button reacted.
  f.control<TFreeFormButtonEF>(1)->SetTag(0);
  f.panel->ExternalDMX(0, 255);
  EXPECT_TRUE(f.running(0));
  EXPECT_TRUE(f.running(1));
  f.panel->ExternalMidiIsPressed(0, true);
  f.panel->ExternalMidiIsPressed(0, false);
  // Equal counts show that the press and release reached both controls the same number of times.
  EXPECT_EQ(f.fn(0)->FStateChangeCount, f.fn(1)->FStateChangeCount);
}

TEST(FreeFormInputs, ADMXChannelAboveTheThresholdAddsTheFunctionOnce) {
  TInputsPanel f(InputPanel({Manual("A", 1)}, Button(0, 0)));
  // 127 is the lowest value that keeps the function on. DMX adds it to the list directly instead
  // of clicking, so the state change count stays 0 and repeated values do not add a second entry.
  for (uint8_t v : {200, 210, 200, 210, 127}) {
    f.panel->ExternalDMX(0, v);
    EXPECT_TRUE(f.running(0)) << int(v);
    EXPECT_EQ(f.fn(0)->FStateChangeCount, 0) << int(v);
    EXPECT_EQ(f.c().ExecutionListSnapshot().size(), 1u);
  }
  // One below the threshold is enough to turn the function off; the value need not drop to 0.
  f.panel->ExternalDMX(0, 126);
  EXPECT_FALSE(f.running(0));
}

TEST(FreeFormInputs, NoteOnAndOffPressAndReleaseWithTheGroupRules) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2)}, Button(0, 0) + Button(1, 1)));
  auto *a = f.control<TFreeFormButtonEF>(0);
  // The two sides of a rule use different fields: the pressed control names the group in
  // FGroupTurnOffId, and a member joins it through FGroupOffId.
  f.rule(a).FGroupTurnOffId = 4;
  f.rule(f.control<TFreeFormButtonEF>(1)).FGroupOffId = 4;
  // B has to be running first, or the check that the press turned it off would pass without any
  // rule at work.
  f.c().ActivateByValue(0, 1);
  f.panel->ExternalMidiIsPressed(0, true);
  EXPECT_TRUE(f.running(0));
  EXPECT_FALSE(f.running(1)) << "the press rules turned the off-group member off";
  // The same state twice is ignored by the controller.
  const int count = f.fn(0)->FStateChangeCount;
  f.panel->ExternalMidiIsPressed(0, true);
  EXPECT_EQ(f.fn(0)->FStateChangeCount, count);
  // A note counts as a touch, so the panel remembers the control it reached.
  EXPECT_EQ(f.panel->lastComponent.data(), a);
}

TEST(FreeFormInputs, OS2LFindsTheFirstControlByNameInComponentOrder) {
  // The fader (function "GO") comes before the button (function "go").
  TInputsPanel f(InputPanel({Manual("GO", 1), Manual("go", 2)}, Fader(0, 0, true) + Button(1, 1)));
  auto *fader = f.control<TFreeFormFaderEF>(0);
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->Caption(), QStringLiteral("GO"));
  // A value of -1 means that none was given, so the flag decides: on moves this horizontal fader
  // to its maximum and off to its minimum. Names are matched without regard to case, so the button
  // would match too, but the search stops at the fader.
  f.panel->OS2LCommand(QStringLiteral("GO"), -1, true);
  EXPECT_EQ(fader->Value(), fader->Max());
  EXPECT_TRUE(f.running(0));
  EXPECT_FALSE(f.running(1));
  f.panel->OS2LCommand(QStringLiteral("GO"), -1, false);
  EXPECT_EQ(fader->Value(), fader->Min());
  EXPECT_FALSE(f.running(0));
}

TEST(FreeFormInputs, OS2LFaderValuesOnBothOrientationsAndAnyNumber) {
  TInputsPanel f(InputPanel({Manual("H", 1), Manual("V", 2)}, Fader(0, 0, true) + Fader(1, 1, false)));
  auto *h = f.control<TFreeFormFaderEF>(0);
  auto *v = f.control<TFreeFormFaderEF>(1);
  ASSERT_EQ(h->Orientation(), trHorizontal);
  ASSERT_EQ(v->Orientation(), trVertical);
  // A vertical fader counts from the top, so its value is 255 minus the one sent: 128 gives 127.
  // Numbers outside 0 to 255 are clamped first, so -7 acts like 0 and INT_MAX like 255. Only -1
  // has the special meaning of no value.
  const struct {
    int32_t Value;
    int32_t Horizontal, Vertical;
  } cases[] = {{128, 128, 127}, {255, 255, 0}, {0, 0, 255}, {-7, 0, 255}, {INT_MAX, 255, 0}, {INT_MIN, 0, 255}};
  for (const auto &k : cases) {
    f.panel->OS2LCommand(QStringLiteral("H"), k.Value, true);
    f.panel->OS2LCommand(QStringLiteral("V"), k.Value, true);
    EXPECT_EQ(h->Value(), k.Horizontal) << k.Value;
    EXPECT_EQ(v->Value(), k.Vertical) << k.Value;
  }
  // Vertical with no value: on is the top (FMin), off the bottom.
  f.panel->OS2LCommand(QStringLiteral("V"), -1, true);
  EXPECT_EQ(v->Value(), 0);
  // Value 0 on a vertical fader is full level, so the function is at 255.
  EXPECT_EQ(f.fn(1)->FDimmerLevel, 255);
  // Names of any length that match nothing change nothing.
  f.panel->OS2LCommand(QString(5000, u'X'), 3, true);
  f.panel->OS2LCommand(QString(), -1, true);
  EXPECT_EQ(v->Value(), 0);
}

TEST(FreeFormInputs, OS2LButtonPressesWithRulesAndReleasesWhateverItsCount) {
  TInputsPanel f(InputPanel({Manual("Strobe", 1)}, Button(0, 0) + InputPageButton(1, -2, QStringLiteral("Next"))));
  f.panel->OS2LCommand(QStringLiteral("STROBE"), -1, true);
  EXPECT_TRUE(f.running(0));
  // An off command ends the function directly. The release of a mouse click would have left it
  // latched.
  f.panel->OS2LCommand(QStringLiteral("STROBE"), -1, false);
  EXPECT_FALSE(f.running(0));
  // A page button by caption: pressed with no value or a value above 126.
  f.panel->OS2LCommand(QStringLiteral("NEXT"), 100, true);
  EXPECT_EQ(f.panel->ShownPage(), 0);
  f.panel->OS2LCommand(QStringLiteral("NEXT"), 127, false);
  EXPECT_EQ(f.panel->ShownPage(), 1);
}

TEST(FreeFormInputs, TurnOnGroupLatchesMembersAndSparesRunningSceneLists) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2), SceneList("L")}, Button(0, 0) + Button(1, 1) + Button(2, 2)));
  auto *a = f.control<TFreeFormButtonEF>(0);
  auto *b = f.control<TFreeFormButtonEF>(1);
  auto *list = f.control<TFreeFormButtonEF>(2);
  ASSERT_EQ(f.fn(2)->FFunctionType, tefSceneList);
  // The press on A should turn on the members of group 3, which are B and the scene list.
  f.rule(a).FGroupTurnOnId = 3;
  f.rule(b).FGroupOnId = 3;
  f.rule(list).FGroupOnId = 3;
  // The list is started before the press and its count noted, so a second press on it would show
  // as a change.
  f.c().Activate(0, 2);
  const int listCount = f.fn(2)->FStateChangeCount;
  // Press without release: the group rule acts on mouse down.
  QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(f.running(0));
  EXPECT_TRUE(f.running(1));
  // B has been switched once, as if by its own button, and it shows as selected. Its next click is
  // therefore the one that turns it off.
  EXPECT_EQ(f.fn(1)->FStateChangeCount, 1);
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(f.fn(2)->FStateChangeCount, listCount) << "a running scene list is not pressed again";
  // One click on the member turns it off.
  f.click(b);
  EXPECT_FALSE(f.running(1));
}

TEST(FreeFormInputs, ExclusiveGroupTurnsOffTheOthersOnTheShownPageSceneListsToo) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2), SceneList("L"), Manual("C", 3)},
                       Button(0, 0) + Button(1, 1) + Button(2, 2) + Button(3, 3)));
  // Puts the first three buttons in group 2 on page 0, the page being shown.
  for (int i = 0; i < 3; ++i)
    f.rule(f.control<TFreeFormButtonEF>(i)).FGroupId = 2;
  f.rule(f.control<TFreeFormButtonEF>(3), 1).FGroupId = 2;  // group 2 on the other page only
  // The other three functions are started first, so that it is visible which of them the press on
  // A stops.
  f.c().ActivateByValue(0, 1);
  f.c().Activate(0, 2);
  f.c().ActivateByValue(0, 3);
  QTest::mousePress(f.control<TFreeFormButtonEF>(0), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(f.running(0));
  EXPECT_FALSE(f.running(1));
  EXPECT_FALSE(f.running(2));
  // C keeps running because its button is in the group on page 1 only, and the rules of the shown
  // page are the ones applied.
  EXPECT_TRUE(f.running(3));
}

TEST(FreeFormInputs, AFaderInTheGroupsIsTurnedOnAndOff) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2), Manual("F", 3)}, Button(0, 0) + Button(1, 1) + Fader(2, 2, false)));
  auto *fader = f.control<TFreeFormFaderEF>(2);
  // The fader belongs to two groups: button 0 turns it on through group 5 and button 1 turns it
  // off through group 6.
  f.rule(f.control<TFreeFormButtonEF>(0)).FGroupTurnOnId = 5;
  f.rule(f.control<TFreeFormButtonEF>(1)).FGroupTurnOffId = 6;
  f.rule(fader).FGroupOnId = 5;
  f.rule(fader).FGroupOffId = 6;
  f.panel->ExternalMidiIsPressed(0, true);
  // Reads the level and not the value, because the value of a vertical fader runs the other way
  // and is 0 at full level.
  EXPECT_EQ(fader->GetLevel(), 255);
  EXPECT_TRUE(f.running(2));
  f.panel->ExternalMidiIsPressed(1, true);
  EXPECT_EQ(fader->GetLevel(), 0);
  EXPECT_FALSE(f.running(2));
}

TEST(FreeFormInputs, ReleaseRulesUseTheWhenOffGroupsAndRunOnASelectedButton) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2)}, Button(0, 0) + Button(1, 1)));
  auto *a = f.control<TFreeFormButtonEF>(0);
  f.rule(a).FGroupTurnOffWhenOffId = 7;
  f.rule(f.control<TFreeFormButtonEF>(1)).FGroupOffId = 7;
  // Sets the shown state without starting A. This is what makes the next press count as turning
  // off, so the when-off groups are used in place of the press groups.
  a->SetSelected(true);
  f.c().ActivateByValue(0, 1);
  QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(f.running(1)) << "a selected button's press runs the release rules";
}

TEST(FreeFormInputs, AKeyRunsThePressRulesOnKeyDownAndAgainOnKeyUp) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("F", 2)}, Button(0, 0) + Fader(1, 1, true)));
  auto *a = f.control<TFreeFormButtonEF>(0);
  auto *fader = f.control<TFreeFormFaderEF>(1);
  f.rule(a).FGroupTurnOffId = 4;
  f.rule(fader).FGroupOffId = 4;
  fader->SetLevel(200);
  // Key down applies the press rules, and these pull the fader in group 4 from 200 to 0.
  f.panel->KeyDownUp(a, true);
  EXPECT_EQ(fader->GetLevel(), 0);
  EXPECT_TRUE(f.running(0));
  // Raised again so that a second drop to 0 can only come from the key going up.
  fader->SetLevel(200);
  f.panel->KeyDownUp(a, false);
  EXPECT_EQ(fader->GetLevel(), 0) << "key up ran the press rules again";
  EXPECT_TRUE(f.running(0)) << "a key press and release latch like a click";
}

TEST(FreeFormInputs, EditModeIgnoresOutsideInputButNotTheMouse) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("F", 2)}, Button(0, 0) + Fader(1, 1, true)));
  f.panel->show();
  // Checking the button enters edit mode just as a click by the user would.
  f.panel->btEdit->setChecked(true);
  ASSERT_TRUE(f.panel->Editing());
  // Note, controller, DMX and OS2L input are each tried on the button, and DMX on the fader too.
  // The checks after them would fail if a single one got through.
  f.panel->ExternalMidiIsPressed(0, true);
  f.panel->ExternalMIDI(0, 127);
  f.panel->ExternalDMX(0, 255);
  f.panel->ExternalDMX(1, 255);
  f.panel->OS2LCommand(QStringLiteral("A"), -1, true);
  EXPECT_FALSE(f.running(0));
  EXPECT_EQ(f.control<TFreeFormFaderEF>(1)->Value(), 0);
  // The mouse still plays the button in edit mode, so this press starts the function that the
  // outside inputs could not.
  QTest::mousePress(f.control<TFreeFormButtonEF>(0), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(f.running(0));
  f.panel->btEdit->setChecked(false);
}

TEST(FreeFormInputs, FadersFollowMIDIAndDMXUnlessTheirRangeIsEmpty) {
  TInputsPanel f(InputPanel({Manual("F", 1)}, Fader(0, 0, true)));
  auto *fader = f.control<TFreeFormFaderEF>(0);
  // A MIDI value is scaled up to the fader's range, so 127 gives the full level of 255. DMX
  // already covers 0 to 255, so 51 stays 51.
  f.panel->ExternalMIDI(0, 127);
  EXPECT_EQ(fader->GetLevel(), 255);
  f.panel->ExternalDMX(0, 51);
  EXPECT_EQ(fader->GetLevel(), 51);
  EXPECT_TRUE(f.running(0));
  EXPECT_EQ(f.fn(0)->FDimmerLevel, 51);
  // Both ends are set to the current value, so neither call has a reason to move the fader. With
  // no range left, later input must leave both the fader and its function at 51.
  fader->SetMin(51);
  fader->SetMax(51);
  for (uint8_t v : {0, 200, 255}) {
    f.panel->ExternalMIDI(0, v);
    f.panel->ExternalDMX(0, v);
    f.panel->OS2LCommand(QStringLiteral("F"), v, true);
    EXPECT_EQ(fader->Value(), 51) << int(v);
  }
  EXPECT_EQ(f.fn(0)->FDimmerLevel, 51);
}

TEST(FreeFormInputs, PageButtonsTakeNotesControllersAndDMX) {
  TInputsPanel f(InputPanel({Manual("A", 1)}, Button(0, 0) + InputPageButton(1, -2, QStringLiteral("Next"))));
  // A note off does not turn the page. If it did, one key stroke would turn it twice.
  f.panel->ExternalMidiIsPressed(1, false);
  EXPECT_EQ(f.panel->ShownPage(), 0);
  f.panel->ExternalMidiIsPressed(1, true);
  EXPECT_EQ(f.panel->ShownPage(), 1);
  // Back to the first page, so that the next page change can be seen.
  f.panel->GotoPage(0);
  // Controllers and DMX share one threshold: 126 is ignored and 127 turns the page.
  f.panel->ExternalMIDI(1, 126);
  EXPECT_EQ(f.panel->ShownPage(), 0);
  f.panel->ExternalDMX(1, 127);
  EXPECT_EQ(f.panel->ShownPage(), 1);
}

// ---- feedback on a panel

TEST(FreeFormInputs, FeedbackFollowsThePanelsMIDIIdAndItsSwitch) {
  const QString controls = Button(0, 0, Feedback(0x90, 12, 0, 127, 0));
  // The panel's MIDI id selects the output, and each output has its own switch. Id 0 belongs to
  // neither, so nothing is sent even with both switches on.
  const struct {
    int MIDIId;
    bool Switch1, Switch2, Open;
    size_t Out1, Out2;
  } cases[] = {
      {1, true, false, true, 1, 0},
      {2, true, false, true, 0, 0},  // MIDI 2 with output 2's switch off sends nothing
      {2, false, true, true, 0, 1},
      {1, true, true, false, 0, 0},  // output closed
      {0, true, true, true, 0, 0},
  };
  for (const auto &k : cases) {
    // Created before the panel, so the switches are already set while the panel is being read.
    TFeedbackSwitches switches(k.Switch1, k.Switch2);
    TInputsPanel f(InputPanel({Manual("A", 1)}, controls, k.MIDIId));
    // From here on the panel gets null when it asks for an output, and it must cope with that
    // without sending.
    f.outputsOpen = k.Open;
    f.panel->ProcessMIDIFeedback();
    EXPECT_EQ(f.out1.Sent.size(), k.Out1) << k.MIDIId << k.Switch1 << k.Switch2;
    EXPECT_EQ(f.out2.Sent.size(), k.Out2) << k.MIDIId << k.Switch1 << k.Switch2;
  }
  TFeedbackSwitches switches(true, true);
  TInputsPanel f(InputPanel({Manual("A", 1)}, controls, 1));
  // The gate stops feedback even though the output's switch is on and the output is open.
  wCanSendMIDIFeedback = false;  // a feedback learn dialog is open
  f.panel->ProcessMIDIFeedback();
  EXPECT_TRUE(f.out1.Sent.empty());
}

TEST(FreeFormInputs, TheSelectedColourGoesOutInTheModesOrder) {
  TFeedbackSwitches switches(true, false);
  // The off and on values are 0 because mode 5 takes its bytes from the function's colour. It
  // sends red, blue, green on data 20, 21 and 22; halved from 200, 50 and 100 these are 100, 25
  // and 50.
  TInputsPanel f(InputPanel({Manual("A", 1, RED200_GREEN100_BLUE50)}, Button(0, 0, Feedback(0x91, 20, 0, 0, 5))));
  auto *b = f.control<TFreeFormButtonEF>(0);
  ASSERT_EQ(b->Color(), RED200_GREEN100_BLUE50);
  // Selected means the halved colour. Unselected, the button would send the dimmed one.
  b->SetSelected(true);
  f.panel->ProcessMIDIFeedbackComponent(b);
  EXPECT_EQ(f.out1.Sent, (std::vector<TMsg>{{0x91, 20, 100}, {0x91, 21, 25}, {0x91, 22, 50}}));
}

TEST(FreeFormInputs, ATouchedControlsFeedbackFollows40msLaterAndAnotherTouchSendsThePendingOne) {
  TFeedbackSwitches switches(true, false);
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("B", 2), Manual("F", 3)},
                       Button(0, 0, Feedback(0x90, 1, 0, 127, 0)) + Button(1, 1, Feedback(0x90, 2, 0, 127, 0)) +
                           Fader(2, 2, true, Feedback(0xB0, 3, 0, 127, 0))));
  // Feedback is held back on a touch, so that the controller can act first and the new state is
  // the one sent.
  f.panel->ExternalMidiIsPressed(0, true);
  EXPECT_TRUE(f.out1.Sent.empty()) << "nothing before the controller has acted";
  // One control at most is waiting, so touching the second sends the first one's message before
  // its own wait begins.
  f.panel->ExternalMidiIsPressed(1, true);
  // The first one's feedback went at once (its shown state is still the old one).
  ASSERT_EQ(f.out1.Sent.size(), 1u);
  EXPECT_EQ(f.out1.Sent[0].Data1, 1);
  // The 40 ms timer fires late on a loaded machine: wait for it, not for a fixed time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.out1.Sent.size() >= 2; }, 5000));
  // Longer than the 40 ms delay, so an extra message from a timer left running would show up in
  // the count.
  QTest::qWait(60);
  ASSERT_EQ(f.out1.Sent.size(), 2u);
  EXPECT_EQ(f.out1.Sent[1].Data1, 2);
  f.out1.Sent.clear();
  f.panel->ExternalMIDI(2, 127);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.out1.Sent.empty(); }, 5000));
  QTest::qWait(60);
  // Controller input on a fader takes the same delayed path and sends a single message, with the
  // on value 127 for full level.
  EXPECT_EQ(f.out1.Sent, (std::vector<TMsg>{{0xB0, 3, 127}}));
}

TEST(FreeFormInputs, TheManagerSendsFeedbackOfActivePanelsOnTheMIDIId) {
  TFeedbackSwitches switches(true, true);
  TInputsPanel f(InputPanel({Manual("A", 1)}, Button(0, 0, Feedback(0x90, 4, 9, 127, 0))));
  f.panel->SetFreeFormActive(true);
  TFreeFormManager manager;
  // The manager gets a plain pointer and the fixture still owns the panel. The manager is declared
  // later, so it is gone before the panel is destroyed.
  manager.frmFreeForm[0] = f.panel.get();
  // The panel listens on id 1, so a request for id 2 passes it by although both switches are on.
  manager.ProcessMIDIFeedback(2);
  EXPECT_TRUE(f.out1.Sent.empty());
  manager.ProcessMIDIFeedback(1);
  // The button is not selected, so its off value 9 is sent.
  EXPECT_EQ(f.out1.Sent, (std::vector<TMsg>{{0x90, 4, 9}}));
  f.panel->SetFreeFormActive(false);
  manager.ProcessMIDIFeedback(1);
  // The list was not cleared, so a count that stays at 1 means the inactive panel sent nothing.
  EXPECT_EQ(f.out1.Sent.size(), 1u);
  // OS2L through the manager reaches only active panels.
  manager.OS2LCommand(0, QStringLiteral("A"), -1, true);
  EXPECT_FALSE(f.running(0));
  f.panel->SetFreeFormActive(true);
  manager.OS2LCommand(0, QStringLiteral("A"), -1, true);
  EXPECT_TRUE(f.running(0));
  // An off command for index 9 or -1 must not reach the panel in slot 0; if it did, A would stop.
  manager.OS2LCommand(9, QStringLiteral("A"), -1, false);
  manager.OS2LCommand(-1, QStringLiteral("A"), -1, false);
  EXPECT_TRUE(f.running(0));
}

TEST(FreeFormInputs, TheFeedbackListNamesEachControlAndClearingKeepsTheColourMode) {
  TInputsPanel f(InputPanel({Manual("A", 1), Manual("F", 2)},
                       Button(0, 0, Feedback(144, 5, 0, 127, 3)) + Fader(1, 1, false, Feedback(176, 7, 1, 100, 0)) +
                           InputPageButton(2, -2, QStringLiteral("Next"))));
  // The id counts from zero and the list shows it from one, so id 2 appears as 3.
  f.panel->SetMyWindowId(2);
  QStringList lines;
  f.panel->FillMidiFeedbackList(lines);
  // Each line gives the bytes in decimal and in hexadecimal, so 144 is followed by 90. The
  // replacement at the start of each string puts an asterisk before it. The page button has no
  // line because its feedback is all zero.
  EXPECT_EQ(lines, (QStringList{lFreeForm + QStringLiteral(" 3, Button (A)|144 (90)|5 (05)|0 (00)|127 (7F)"),
                                lFreeForm + QStringLiteral(" 3, Fader (F)|176 (B0)|7 (07)|1 (01)|100 (64)")}
                        .replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("*"))));
  f.panel->RemoveAllFeedbackMidi();
  lines.clear();
  f.panel->FillMidiFeedbackList(lines);
  EXPECT_TRUE(lines.isEmpty());
  // Clearing removes the bytes but leaves the mode, so mode 3 applies again once new bytes are
  // assigned.
  EXPECT_EQ(f.control<TFreeFormButtonEF>(0)->GetMIDIFeedbackColorTable(), 3);
}

}  // namespace
