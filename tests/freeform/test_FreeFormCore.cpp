// Free-form panel parts without a window: group rules, tags, the fader's value model and
// geometry, the button layout, the feedback values and the manager's routing.
#include <gtest/gtest.h>

#include "engine/ShowDefinition.h"
#include "freeform/FreeFormButtonLayout.h"
#include "freeform/FreeFormFaderModel.h"
#include "freeform/classFreeFormMIDIFeedback.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/classFreeFormRules.h"
#include "freeform/classXMLInterface.h"
#include "platform/Rtl.h"

#include <memory>

namespace {

// A component that is nothing but its tag, so the rule and tag functions can be tried without a
// widget.
struct TTagged final : IFreeFormComponent {
  explicit TTagged(int64_t t) : tag(t) {}
  int64_t GetTag() const override { return tag; }
  void SetTag(int64_t t) override { tag = t; }
  int64_t tag;
};

// The returned node points into `doc`, so the document has to outlive it. A text that does not
// load marks the test as failed but does not stop it, because a function that returns a value
// cannot use ASSERT.
pugi::xml_node parse(pugi::xml_document &doc, const char *xml) {
  EXPECT_TRUE(doc.load_string(xml));
  return doc.document_element();
}

// Joins the attributes in document order with a space after each one, so a comparison checks the
// order of writing as well as the values.
std::string attributes(TXMLNode node) {
  std::string s;
  for (auto a = node.first_attribute(); a; a = a.next_attribute())
    s += std::string(a.name()) + "=" + a.value() + " ";
  return s;
}

}  // namespace

// Tag 9 belongs to no control and "x" is no number. Both rules are dropped without an error, and
// `other` is passed over although its tag 3 would match. The two rules left keep the order of the
// XML, not that of the control list.
TEST(FreeFormRules, ReadingDropsRulesWithoutTheirControlAndKeepsOnlyRuleElements) {
  TTagged a(3), b(7);
  const std::vector<IFreeFormComponent *> controls{&a, &b};
  pugi::xml_document doc;
  TXMLNode node = parse(doc, "<rules><rule tag=\"7\" page=\"2\" groupId=\"4\"/><other tag=\"3\"/>"
                             "<rule tag=\"9\"/><rule tag=\"x\"/><rule tag=\"3\" groupOnId=\"1\"/></rules>");
  TFreeFormRules rules;
  rules.GetComponentRule(0, &a);  // replaced by what the element holds
  rules.Define(node, controls);
  ASSERT_EQ(rules.Count(), 2);
  EXPECT_EQ(rules[0].FControl, &b);
  EXPECT_EQ(rules[0].FPage, 2);
  EXPECT_EQ(rules[0].FGroupId, 4);
  EXPECT_EQ(rules[1].FControl, &a);
  EXPECT_EQ(rules[1].FGroupOnId, 1);
  // The element for tag 3 names no page, which reads as page 0.
  EXPECT_EQ(rules[1].FPage, 0);
}

// The control has tag 0 on purpose: if a missing tag were read as 0, the rule would find this
// control and the fault in the XML would go unnoticed.
TEST(FreeFormRules, ARuleWithoutTagStopsTheReading) {
  TTagged a(0);
  pugi::xml_document doc;
  TFreeFormRules rules;
  EXPECT_THROW(rules.Define(parse(doc, "<rules><rule page=\"1\"/></rules>"), {&a}), EConvertError);
}

// Skipping zeros applies to the group numbers; `page=0` is still written. Rules come out in the
// order they were added, here page 1 before page 0, while the attributes follow a fixed order
// whatever the order of the setters.
TEST(FreeFormRules, WritingSkipsZeroNumbersAndKeepsTheOrder) {
  TTagged a(5);
  TFreeFormRules rules;
  rules.GetComponentRule(1, &a);
  TFreeFormRule &r = rules.GetComponentRule(0, &a);
  r.SetGroupId(2);
  r.SetGroupTurnOnWhenOffId(3);
  r.SetGroupTurnOffId(1);
  pugi::xml_document doc;
  TXMLNode node = doc.append_child("rules");
  rules.getXML(node);
  TXMLNode first = node.first_child();
  EXPECT_EQ(attributes(first), "tag=5 page=1 ");
  EXPECT_EQ(attributes(first.next_sibling()), "groupTurnOffId=1 groupTurnOnWhenOffId=3 groupId=2 tag=5 page=0 ");
}

TEST(FreeFormRules, LookupAppendsOnceAndDeleteRemovesEveryPage) {
  TTagged a(1), b(2);
  TFreeFormRules rules;
  rules.GetComponentRule(0, &a);
  rules.GetComponentRule(1, &a);
  rules.GetComponentRule(0, &b);
  TFreeFormRule *third = &rules.GetComponentRule(2, &a);
  EXPECT_EQ(rules.Count(), 4);
  // The addresses are compared, so the second lookup has to return the stored rule itself and not
  // an equal copy.
  EXPECT_EQ(&rules.GetComponentRule(2, &a), third);
  EXPECT_EQ(rules.Count(), 4);
  rules.DeleteComponent(&a);
  ASSERT_EQ(rules.Count(), 1);
  EXPECT_EQ(rules[0].FControl, &b);
}

// The first holder of a tag keeps it, and a later duplicate gets the lowest number from 0 that no
// control uses, including controls further down the list. In {2, 2, 2, 0} the last control already
// holds 0, so the second becomes 1 and the third, with 0, 1 and 2 taken, becomes 3.
TEST(FreeFormTags, OnlyTrueDuplicatesGetTheLowestFreeTag) {
  struct TCase {
    std::vector<int64_t> before, after;
  };
  const TCase cases[] = {
      {{0, 1, 2}, {0, 1, 2}},
      {{4, 4, 0}, {4, 1, 0}},
      // High tags (bound to MIDI, DMX and keys) stay as they are.
      {{1000, 5000000000LL, 1000}, {1000, 5000000000LL, 0}},
      {{2, 2, 2, 0}, {2, 1, 3, 0}},
      {{-1, -1}, {-1, 0}},
  };
  for (const TCase &c : cases) {
    // `list` holds plain pointers, so `owned` keeps the components alive until the tags have been
    // read back.
    std::vector<std::unique_ptr<TTagged>> owned;
    std::vector<IFreeFormComponent *> list;
    for (int64_t t : c.before) {
      owned.push_back(std::make_unique<TTagged>(t));
      list.push_back(owned.back().get());
    }
    TagComponentsForExternalCommand(list);
    std::vector<int64_t> got;
    for (auto *x : list)
      got.push_back(x->GetTag());
    EXPECT_EQ(got, c.after);
  }
}

// An attribute that is present but empty is a valid string, while a missing one throws. The value
// of `big` does not fit in 32 bits, so it shows that the 64-bit reader keeps the whole number.
TEST(FreeFormPersistence, RequiredAttributesFailWithAConversionError) {
  pugi::xml_document doc;
  TXMLNode node = parse(doc, "<control left=\"-20\" tag=\"abc\" caption=\"\" big=\"99999999999\"/>");
  EXPECT_EQ(FreeFormRequiredInt(node, "left"), -20);
  EXPECT_THROW(FreeFormRequiredInt(node, "top"), EConvertError);
  EXPECT_THROW(FreeFormRequiredInt64(node, "tag"), EConvertError);
  EXPECT_EQ(FreeFormRequiredString(node, "caption"), QString());
  EXPECT_THROW(FreeFormRequiredString(node, "color"), EConvertError);
  EXPECT_EQ(FreeFormRequiredInt64(node, "big"), 99999999999LL);
}

// 400 is 256 + 144 and leaves 144; 256 leaves 0. The colour table number is not a byte and keeps
// its 300, and the missing `MIDIFeedbackData2Off` reads as 0.
TEST(FreeFormPersistence, FeedbackBytesKeepTheirLowEightBits) {
  pugi::xml_document doc;
  TFreeFormMIDIFeedbackData d;
  d.Define(parse(doc, "<control MIDIFeedbackData=\"400\" MIDIFeedbackData1=\"256\" MIDIFeedbackData2On=\"127\" "
                      "MIDIFeedbackColorTable=\"300\"/>"));
  EXPECT_EQ(d.Data, 144);
  EXPECT_EQ(d.Data1, 0);
  EXPECT_EQ(d.Data2Off, 0);
  EXPECT_EQ(d.Data2On, 127);
  EXPECT_EQ(d.ColorTable, 300);
}

// ---- fader model

namespace {
// Range and orientation are set before the size, because the tick test reads the marks straight
// after this call without setting a value.
TFreeFormFaderModel fader(int w, int h, int min, int max, TTrackBarOrientation o) {
  TFreeFormFaderModel m;
  m.FMin = min;
  m.FMax = max;
  m.FOrientation = o;
  m.SetSize(w, h);
  return m;
}
}  // namespace

// The middle of the 14-pixel thumb travels from one end of the slider to the other: (14 + 28) / 2
// = 21 at level 255 and (172 + 186) / 2 = 179 at level 0. The marks stand 39 apart, since a
// quarter of 158 is 39.5, so the last one is at 177 and not at 179.
TEST(FreeFormFader, TallFaderGeometryAndTicks) {
  TFreeFormFaderModel m = fader(45, 200, 0, 255, trVertical);
  m.SetValue(m.ValueForLevel(255));
  EXPECT_EQ(m.FRectSlider, (TFreeFormRect{19, 21, 25, 179}));
  EXPECT_EQ(m.FRectThumb.Top, 14);
  EXPECT_EQ(m.FRectThumb.Bottom, 28);
  m.SetValue(m.ValueForLevel(0));
  EXPECT_EQ(m.FRectThumb.Top, 172);
  EXPECT_EQ(m.FRectThumb.Bottom, 186);
  ASSERT_EQ(m.FRectPos.size(), 5u);
  const int tops[] = {21, 60, 99, 138, 177};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.FRectPos[i].Top, tops[i]);
    EXPECT_EQ(m.FRectPos[i].Left, 29);
    EXPECT_EQ(m.FRectPos[i].Right, 31);
  }
}

// Up to a maximum of 15 there is a mark for each value, both ends included, so 12 gives 13 marks.
// From 16 on, the cases get five marks.
TEST(FreeFormFader, TickCountsFollowTheRange) {
  const std::pair<int, size_t> cases[] = {{12, 13}, {16, 5}, {15, 16}, {1, 2}, {255, 5}};
  for (auto [max, marks] : cases)
    EXPECT_EQ(fader(45, 200, 0, max, trVertical).FRectPos.size(), marks) << max;
}

// The input is scaled from 0..maxValue to the range of the fader: 64 * 255 / 127 is 128.5, which
// gives level 128. Both orientations reach the same level, although a vertical fader stores its
// value mirrored.
TEST(FreeFormFader, ExternalInputGivesTheLevel) {
  struct TCase {
    int min, max;
    TTrackBarOrientation o;
    uint8_t x, maxValue;
    int level;
  };
  const TCase cases[] = {
      {0, 255, trVertical, 64, 127, 128},  {0, 255, trVertical, 255, 255, 255},
      {30, 200, trVertical, 127, 127, 200}, {0, 255, trHorizontal, 64, 127, 128},
      {-40, 40, trHorizontal, 0, 127, -40},
  };
  for (const TCase &c : cases) {
    TFreeFormFaderModel m = fader(45, 200, c.min, c.max, c.o);
    int32_t v = 0;
    ASSERT_TRUE(m.ExternalValue(c.x, c.maxValue, v));
    m.SetValue(v);
    EXPECT_EQ(m.GetLevel(), c.level);
  }
  // An empty range, or no maximum, ignores the input.
  int32_t v = 0;
  // ExternalValue returns false here, which tells the caller to leave the fader as it is. The
  // second case would otherwise divide by a maximum of 0.
  EXPECT_FALSE(fader(45, 60, 5, 5, trVertical).ExternalValue(10, 127, v));
  EXPECT_FALSE(fader(45, 60, 0, 255, trVertical).ExternalValue(10, 0, v));
}

// The step follows the width of the range and not its limits, so -127..127 moves by 24 just as
// 0..255 does. Even the narrow 0..12 still moves by 1.
TEST(FreeFormFader, WheelStepPerNotch) {
  const std::pair<std::pair<int, int>, int> cases[] = {{{0, 255}, 24}, {{0, 12}, 1},   {{0, 100}, 9},
                                                       {{30, 200}, 15}, {{-40, 40}, 7}, {{-127, 127}, 24},
                                                       {{0, 246}, 24}, {{0, 350}, 30}};
  for (auto [range, step] : cases) {
    TFreeFormFaderModel m = fader(200, 45, range.first, range.second, trHorizontal);
    // Starting at the minimum leaves room for the full step, so no limit can shorten it.
    m.SetValue(range.first);
    EXPECT_EQ(m.ValueAfterWheel(120) - m.FValue, step) << range.second;
  }
  TFreeFormFaderModel v = fader(45, 200, 0, 255, trVertical);
  v.SetValue(100);
  EXPECT_EQ(v.ValueAfterWheel(120), 76);  // away from the user raises the level
  // An empty range gives 0, not its own limit 3.
  EXPECT_EQ(fader(45, 60, 3, 3, trVertical).ValueAfterWheel(120), 0);
}

// The steps grow with the number of quick repeats: four of 1, two of 2, two of 3, then 4. Key 39
// adds to the value and key 37 takes away from it.
TEST(FreeFormFader, ArrowKeysAccelerateUnderFastRepeat) {
  TFreeFormFaderModel m = fader(200, 45, 0, 255, trHorizontal);
  std::vector<int> steps;
  int64_t t = 1000;
  for (int i = 0; i < 9; ++i, t += 30) {
    const int32_t before = m.FValue;
    m.SetValue(m.ValueAfterKey(39, t));
    steps.push_back(m.FValue - before);
  }
  // The press itself, then repeats 30 ms apart.
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 2, 2, 3, 3, 4}));
  // The time is now 1270, just 30 ms after the last press, so the step of 1 that follows comes
  // from the release and not from a pause.
  m.KeyReleased();
  EXPECT_EQ(m.ValueAfterKey(37, t) - m.FValue, -1);
}

// SetValue compares the number it is given with the stored value and clamps afterwards. With 0
// stored, -5 differs and returns true, while 0 returns false. A true result therefore does not
// prove that the value moved.
TEST(FreeFormFader, SetValueClampsAfterComparing) {
  TFreeFormFaderModel m = fader(45, 60, 0, 255, trVertical);
  EXPECT_TRUE(m.SetValue(-10));
  EXPECT_EQ(m.FValue, 0);
  EXPECT_TRUE(m.SetValue(-5));  // a change is reported though the value stays at the minimum
  EXPECT_EQ(m.FValue, 0);
  EXPECT_FALSE(m.SetValue(0));
  EXPECT_TRUE(m.SetValue(300));
  EXPECT_EQ(m.FValue, 255);
}

// Turning the vertical fader on puts it at level 200, which is the low end of its stored value, so
// the toggle then goes to the other end, 200. Turning off the fader that spans -40..40 goes to
// level 0, the middle, and not to its minimum.
TEST(FreeFormFader, KeyboardTogglesAndTurnOnOff) {
  TFreeFormFaderModel v = fader(45, 60, 30, 200, trVertical);
  v.SetValue(100);
  v.SetValue(v.ValueTurnOn());
  EXPECT_EQ(v.GetLevel(), 200);
  v.SetValue(v.ValueFromKeyboard());
  EXPECT_EQ(v.FValue, 200);
  TFreeFormFaderModel h = fader(60, 45, -40, 40, trHorizontal);
  h.SetValue(h.ValueTurnOff());
  EXPECT_EQ(h.GetLevel(), 0);
  h.SetValue(-40);
  h.SetValue(h.ValueFromKeyboard());
  EXPECT_EQ(h.FValue, 40);
}

// The pan/tilt speed text runs backwards: with a 40 ms period, level 1 shows 246 * 40 = 9840 ms
// and level 246 shows 1 * 40 = 40 ms. This is why the upper limit is handed to the text function.
TEST(FreeFormFader, RoleRangesAndValueTexts) {
  struct TCase {
    TSubDimmersTypes role;
    int min, max, level;
    const char *text;
  };
  const TCase cases[] = {
      {ssMasterStrobe, 0, 12, 0, "Off"},
      {ssMasterStrobe, 0, 12, 7, "7"},
      {ssWizardPanTiltSpeedOverride, 0, 246, 1, "9840 ms"},
      {ssWizardPanTiltSpeedOverride, 0, 246, 246, "40 ms"},
      {ssWizardPanTiltSpeedOverride, 0, 246, 0, "Off"},
      {ssWizardPanTiltZoomOverride, 0, 350, 0, "Off"},
      {ssBPM, 30, 200, 120, "120"},
      {ssPIXMIXSpeedDeck1, -40, 40, -40, "400%"},
      {ssPIXMIXMasterCrossfader, -127, 127, 127, "100%"},
      {ssSceneListCrossfader1, 0, 100, 0, "-100%"},
      {ssPIXMIXR, 0, 255, 3, "3"},
      {ss1, 0, 100, 50, "50"},
  };
  for (const TCase &c : cases) {
    // -1 is the lower or upper limit of no role in the table, so a limit left unset would show up.
    int32_t lo = -1, hi = -1;
    FreeFormRoleRange(c.role, lo, hi);
    EXPECT_EQ(lo, c.min) << c.role;
    EXPECT_EQ(hi, c.max) << c.role;
    EXPECT_EQ(FreeFormRoleValueText(c.role, c.level, hi, 40).toStdString(), c.text) << c.role;
  }
  TFreeFormFaderModel plain = fader(45, 60, 0, 255, trVertical);
  plain.SetValue(plain.ValueForLevel(128));
  // The plain text is a percentage of the range: 128 of 255 is shown as 50.
  EXPECT_EQ(FreeFormPlainValueText(plain), QStringLiteral("50"));
}

// With both parts, the tall button puts the picture below the caption and the 60x40 one puts it on
// the left, with the text starting at 35. At 60x37 the picture is left out and the caption gets
// the full width back.
TEST(FreeFormButton, LayoutOfCaptionAndPicture) {
  struct TCase {
    int w, h;
    bool caption, picture;
    TFreeFormRect box;
    bool drawPicture;
    int px, py;
  };
  const TCase cases[] = {
      {50, 50, true, false, {1, 23, 49, 34}, false, 0, 0},
      {80, 80, true, true, {1, 16, 79, 27}, true, 25, 29},
      {60, 40, true, true, {35, 18, 59, 29}, true, 3, 5},
      {60, 37, true, true, {1, 17, 59, 28}, false, 0, 0},
  };
  for (const TCase &c : cases) {
    const TFreeFormButtonLayout l = FreeFormButtonLayout(c.w, c.h, 1, c.caption, c.picture);
    EXPECT_EQ(l.TextBox, c.box) << c.w << "x" << c.h;
    EXPECT_EQ(l.DrawPicture, c.drawPicture) << c.w << "x" << c.h;
    // The zeros in the rows without a picture are fillers, so the position is compared just where
    // one is drawn.
    if (c.drawPicture) {
      EXPECT_EQ(l.PictureX, c.px);
      EXPECT_EQ(l.PictureY, c.py);
    }
  }
  const TFreeFormButtonLayout empty = FreeFormButtonLayout(50, 50, 1, false, false);
  EXPECT_FALSE(empty.DrawText);
  EXPECT_FALSE(empty.DrawPicture);
}

// ---- manager

namespace {
// Notes the calls it receives as text, in order, so a test can see both which panel was reached
// and with what. UpdateBackground leaves no entry, and FillMidiFeedbackList adds to the caller's
// list instead.
struct TFakePanel final : IFreeFormManagedPanel {
  bool active = false;
  int32_t midi = 1;
  QStringList calls;
  bool FreeFormActive() const override { return active; }
  int32_t MIDIId() const override { return midi; }
  void OS2LCommand(const QString &name, int32_t value, bool state) override {
    calls << QStringLiteral("os2l %1 %2 %3").arg(name).arg(value).arg(state);
  }
  void ProcessMIDIFeedback() override { calls << QStringLiteral("feedback"); }
  void FillMidiFeedbackList(QStringList &list) override { list << QStringLiteral("line"); }
  void RemoveAllFeedbackMidi() override { calls << QStringLiteral("remove"); }
  void SetKiosk(bool on) override { calls << QStringLiteral("kiosk %1").arg(on); }
  void ReleaseMenuButton() override { calls << QStringLiteral("menu up"); }
  void UpdateBackground() override {}
};
}  // namespace

// Panels 1 and 2 share MIDI id 2 but only panel 2 is active, which separates the two conditions.
// Commands and feedback need an active panel; filling the list and removing feedback go by the id
// alone.
TEST(FreeFormManager, RoutesByActivityAndMIDIId) {
  TFakePanel p0, p1, p2;
  p0.active = true;
  p1.active = false;
  p1.midi = 2;
  p2.active = true;
  p2.midi = 2;
  TFreeFormManager m;
  m.frmFreeForm[0] = &p0;
  m.frmFreeForm[1] = &p1;
  m.frmFreeForm[2] = &p2;
  m.OS2LCommand(1, QStringLiteral("GO"), -1, true);
  m.OS2LCommand(0, QStringLiteral("GO"), 5, true);
  // No panel was set for 7 or 99, so both commands have to be dropped without a crash.
  m.OS2LCommand(7, QStringLiteral("GO"), -1, true);
  m.OS2LCommand(99, QStringLiteral("GO"), -1, true);
  EXPECT_EQ(p0.calls, QStringList{QStringLiteral("os2l GO 5 1")});
  EXPECT_TRUE(p1.calls.isEmpty());
  p0.calls.clear();
  m.ProcessMIDIFeedback(2);
  EXPECT_TRUE(p1.calls.isEmpty());
  EXPECT_EQ(p2.calls, QStringList{QStringLiteral("feedback")});
  QStringList lines;
  m.FillMidiFeedbackList(2, lines);
  EXPECT_EQ(lines.size(), 2);  // the inactive panel too
  m.RemoveAllFeedbackMidi(2);
  EXPECT_TRUE(p1.calls.contains(QStringLiteral("remove")));
  EXPECT_TRUE(p0.calls.isEmpty());
}

TEST(FreeFormManager, KioskOnlyForTheChosenActivePanel) {
  TFakePanel p0, p1;
  p0.active = true;
  TFreeFormManager m;
  m.frmFreeForm[0] = &p0;
  m.frmFreeForm[1] = &p1;
  // The kiosk choice is a global, so it is put back at the end for the tests that follow.
  const int32_t saved = wpFreeFormKiosk;
  // -1 chooses no panel and 1 chooses a panel that is not active; neither may switch kiosk mode
  // on.
  for (int32_t kiosk : {-1, 1}) {
    wpFreeFormKiosk = kiosk;
    m.TestKiosk();
  }
  EXPECT_TRUE(p0.calls.isEmpty());
  EXPECT_TRUE(p1.calls.isEmpty());
  wpFreeFormKiosk = 0;
  m.TestKiosk();
  // The 1 in the text is the `on` flag, not the panel number, which is 0 here.
  EXPECT_EQ(p0.calls, QStringList{QStringLiteral("kiosk 1")});
  // Releasing the menu button also reaches panel 1, which is not active.
  m.DisableEditing();
  EXPECT_TRUE(p1.calls.contains(QStringLiteral("menu up")));
  wpFreeFormKiosk = saved;
}
