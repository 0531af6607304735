// Binding sets: the MIDI and DMX paths, the edits, reading with its refusals, and writing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bindings/classAction.h"
#include "common/ChildProcesses.h"

namespace {

// Drives the binding sets directly with status, data 1 and data 2 numbers, without a MIDI device
// or a window. The firing tests bind codes, send a message and compare what the handler received,
// recorded as one of these structs per call; taking the record empties it, so the next comparison
// starts afresh. The reading tests parse XML text into a set and look at its settings, its lists
// and the report of dropped entries. The writing tests load a set, write it again and compare the
// bytes with the source.
struct TFired {
  QString code;
  int32_t value, channel, kind;
  bool operator==(const TFired &o) const {
    return code == o.code && value == o.value && channel == o.channel && kind == o.kind;
  }
};

// GoogleTest finds this operator through the namespace of TFired, so it has to stay beside the
// struct. A failed comparison then prints a call as CB01/20/0/3: code, value, channel, kind.
std::ostream &operator<<(std::ostream &os, const TFired &f) {
  return os << f.code.toStdString() << "/" << f.value << "/" << f.channel << "/" << f.kind;
}

// A set with a recording handler.
struct TRecordedSet {
  TActionsList Set;
  std::vector<TFired> Fired;
  // The handler keeps a pointer to this object, so a copied or moved TRecordedSet would go on
  // recording into the one it came from. Create it where it is used and leave it there. The
  // handler's fifth argument is not recorded.
  TRecordedSet() {
    Set.SetOnExecuteAction([this](const QString &code, int32_t value, int32_t channel, int32_t kind, int32_t) {
      Fired.push_back({code, value, channel, kind});
    });
  }
  // Hands the record over and leaves Fired empty in one step, so an empty result means that
  // nothing fired since the previous Take.
  std::vector<TFired> Take() { return std::exchange(Fired, {}); }
  // Derives the kind from the status: 0x90 gives (144 - 128) / 16 = 1 and 0xB0 gives 3. The
  // integer division drops the channel, so 0x81 gives 0 just as 0x80 does. The feedback flag is
  // thrown away here; a test that needs it calls ProcessMIDI itself.
  void Midi(int status, int data1, int data2) {
    bool feedback = true;
    Set.ProcessMIDI(status, data1, data2, (status - 128) / 16, feedback);
  }
};

// Takes useData2 before shift, the reverse of EditActionCode's order. Both are bool, so the
// compiler does not notice when they are swapped.
TAction &Bind(TActionsList &set, const QString &code, int status, int data1, int data2 = 0, bool useData2 = false,
              bool shift = false) {
  set.EditActionCode(code, status, data1, data2, 0, shift, useData2);
  // Relies on the edit above having put the new action last in the binding that the same message
  // finds. The reference points into the set and must not be used after an edit that removes the
  // action.
  return *set.GetMIDIActions(status, data1, data2, shift)->actions.back();
}

TXMLDocument Parse(const QByteArray &xml) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  return doc;
}

TEST(BindingSets, Data2BindingsComeBeforeTheGeneralOne) {
  TRecordedSet r;
  Bind(r.Set, QStringLiteral("CB01"), 0xB0, 7, 10, true);
  Bind(r.Set, QStringLiteral("CB02"), 0xB0, 7);
  r.Midi(0xB0, 7, 10);
  // Data 2 of 10 arrives doubled, as 20. The general binding for controller 7 matches this message
  // as well, yet CB02 stays silent because the binding with the exact data 2 is taken alone.
  EXPECT_EQ(r.Take(), (std::vector<TFired>{{QStringLiteral("CB01"), 20, 0, 3}}));
  r.Midi(0xB0, 7, 11);
  EXPECT_EQ(r.Take(), (std::vector<TFired>{{QStringLiteral("CB02"), 22, 0, 3}}));
  r.Midi(0xB1, 7, 11);  // another channel: nothing
  EXPECT_TRUE(r.Take().empty());
}

TEST(BindingSets, ValuesOfMaxAndFixedActions) {
  // Data 2 is doubled, except that 127 becomes 255 instead of 254 so that the top of the range is
  // reached: 126 gives 252, 127 gives 255. The maximum flag turns 1 into 255. The fixed value
  // replaces any of these, even for data 2 of 0, and wins when both flags are set.
  struct TCase {
    int data2;
    bool max, fixed;
    int expected;
  } cases[] = {
      {127, false, false, 255}, {126, false, false, 252}, {64, false, false, 128}, {0, false, false, 0},
      {1, true, false, 255},    {5, false, true, 40},     {127, false, true, 40},  {0, true, true, 40},
  };
  for (const TCase &c : cases) {
    TRecordedSet r;
    TAction &a = Bind(r.Set, QStringLiteral("AF01"), 0xB0, 1);
    a.useMaxValue = c.max;
    a.useFixedValue = c.fixed;
    a.fixedValue = 40;
    r.Midi(0xB0, 1, c.data2);
    // Stops the test here when nothing fired, because the next line reads the first record without
    // looking.
    ASSERT_EQ(r.Fired.size(), 1u) << c.data2;
    EXPECT_EQ(r.Fired[0].value, c.expected) << c.data2 << " max " << c.max << " fixed " << c.fixed;
  }
}

TEST(BindingSets, ShiftCodesSwitchTheFirstSetsLayer) {
  TRecordedSet one, two;
  // From here on the shift codes of set 2 switch the layer held by set 1, while set 2's own layer
  // stays as it is.
  two.Set.SetShiftSet(&one.Set);
  Bind(two.Set, QStringLiteral("SS01"), 0xB0, 1);
  two.Set.GetMIDIActions(0xB0, 1, 0, false)->AddAction(QStringLiteral("DB03"));  // after SS01: never fired
  Bind(two.Set, QStringLiteral("CB04"), 0x90, 5);
  // The same note is bound on both layers of set 2, so the code that fires for it tells which
  // layer the lookup used: CB04 for the plain one, CB05 for the shifted one.
  Bind(two.Set, QStringLiteral("CB05"), 0x90, 5, 0, false, true);

  // SS01 follows the value: 64 switches the layer on here and 63 switches it off below, which puts
  // the threshold between the two. The handler sees neither SS01 nor the DB03 behind it.
  two.Midi(0xB0, 1, 64);
  EXPECT_TRUE(one.Set.ShiftActive());
  EXPECT_FALSE(two.Set.ShiftActive());
  EXPECT_TRUE(two.Take().empty());
  // Set 2 still looks its own bindings up with its own layer.
  two.Midi(0x90, 5, 127);
  EXPECT_EQ(two.Take(), (std::vector<TFired>{{QStringLiteral("CB04"), 255, 0, 1}}));
  two.Midi(0xB0, 1, 63);
  EXPECT_FALSE(one.Set.ShiftActive());

  // The toggle switches at 127 only; any other value reaches the handler like an ordinary code.
  Bind(one.Set, QStringLiteral("SS02"), 0xB0, 2);
  one.Midi(0xB0, 2, 127);
  EXPECT_TRUE(one.Set.ShiftActive());
  // Puts the layer back by hand, so that the next message starts from off and a wrong toggle at
  // value 0 would show as on.
  one.Set.SetShiftActive(false);
  one.Midi(0xB0, 2, 0);
  EXPECT_FALSE(one.Set.ShiftActive());
  // No Take came between the two messages, so the single entry also proves that the toggle at 127
  // never reached the handler.
  EXPECT_EQ(one.Take(), (std::vector<TFired>{{QStringLiteral("SS02"), 0, 0, 3}}));
  // On a Note On its Note Off fires nothing ("SS" is no release code).
  Bind(one.Set, QStringLiteral("SS02"), 0x90, 9);
  one.Midi(0x80, 9, 0);
  EXPECT_TRUE(one.Take().empty());
  EXPECT_FALSE(one.Set.ShiftActive());
}

TEST(BindingSets, ANoteOffReleasesCuesAudioAndTheFirstExtraFunctionKeysOnly) {
  TRecordedSet r;
  // The codes differ in prefix and in number, since both decide about the release: MQ11 is
  // released and MQ13 is not, while MQxx, which has no number to compare, is released too.
  const QString codes[] = {QStringLiteral("CB05"), QStringLiteral("DB03"), QStringLiteral("MQ11"),
                           QStringLiteral("MQ13"), QStringLiteral("MA01"), QStringLiteral("MQxx")};
  for (const QString &code : codes)
    r.Set.EditActionCode(code, 0x90, 36, 0, 0, false, false);
  r.Midi(0x90, 36, 127);
  EXPECT_EQ(r.Take().size(), 6u);
  r.Midi(0x80, 36, 64);
  // The release passes the Note Off velocity on, scaled like any other value: 64 becomes 128. Kind
  // 0 is what tells the handler that this is a release, and the codes come in the order in which
  // they were bound.
  EXPECT_EQ(r.Take(), (std::vector<TFired>{{QStringLiteral("CB05"), 128, 0, 0},
                                           {QStringLiteral("MQ11"), 128, 0, 0},
                                           {QStringLiteral("MA01"), 128, 0, 0},
                                           {QStringLiteral("MQxx"), 128, 0, 0}}));
  // The release keeps the channel: a Note Off of channel 2 releases nothing learned on channel 1.
  r.Midi(0x81, 36, 0);
  EXPECT_TRUE(r.Take().empty());
}

TEST(BindingSets, NoFeedbackAndNoHandler) {
  TRecordedSet r;
  Bind(r.Set, QStringLiteral("XF01"), 0xB0, 3).noFeedback = true;
  bool feedback = true;
  // The flag goes in as true and comes back false, because the action that fired carries
  // noFeedback. The caller has to set it again before each message, as is done further down.
  r.Set.ProcessMIDI(0xB0, 3, 1, 3, feedback);
  EXPECT_FALSE(feedback);
  TActionsList silent;
  Bind(silent, QStringLiteral("XF01"), 0xB0, 3);
  feedback = true;
  silent.ProcessMIDI(0xB0, 3, 1, 3, feedback);  // nothing to fire to, nothing happens
  silent.doAction(1, 10, false);
  EXPECT_TRUE(feedback);
}

// A handler that reloads the set while a message is handled: what the message fires was settled
// before, nothing reads freed bindings.
TEST(BindingSets, AHandlerMayReplaceTheBindingsWhileTheyFire) {
  TActionsList set;
  Bind(set, QStringLiteral("CB01"), 0x90, 1);
  Bind(set, QStringLiteral("CB02"), 0x90, 1);
  QStringList fired;
  // The first call empties the set while the message is still being handled. CB02 can only arrive
  // afterwards if its code was taken out of the bindings before the first handler ran; walking the
  // live list would read destroyed objects.
  set.SetOnExecuteAction([&](const QString &code, int32_t, int32_t, int32_t, int32_t) {
    fired << code;
    set.Clear();
  });
  bool feedback = true;
  set.ProcessMIDI(0x90, 1, 127, 1, feedback);
  EXPECT_EQ(fired, (QStringList{QStringLiteral("CB01"), QStringLiteral("CB02")}));
}

TEST(BindingSets, DMXInputFiresTheChannelsActionsWithKindThree) {
  TRecordedSet r;
  r.Set.AddToDMXChannel(12, QStringLiteral("AF01"));
  r.Set.AddToDMXChannel(12, QStringLiteral("GC01"));
  // The last action on channel 12 is GC01, added just before. Its destination channel reaches the
  // handler as the third field, while AF01 keeps the default 0.
  r.Set.GetActionsByChannel(12)->actions.back()->destinationChannel = 300;
  r.Set.AddToDMXChannel(13, QStringLiteral("DB03"));
  r.Set.doAction(12, 77, false);
  // A DMX value is passed on as it is, 77 for 77, without the doubling of MIDI data. Kind 3 is the
  // same number a Control Change gets.
  EXPECT_EQ(r.Take(), (std::vector<TFired>{{QStringLiteral("AF01"), 77, 0, 3}, {QStringLiteral("GC01"), 77, 300, 3}}));
  r.Set.doAction(14, 77, false);
  EXPECT_TRUE(r.Take().empty());
  r.Set.RemoveActionsExceptChannelCopy();
  // Of two bindings with three actions in all, one binding with one action is left; a binding that
  // loses its last action does not stay behind empty.
  ASSERT_EQ(r.Set.actionslist.size(), 1u);
  EXPECT_EQ(r.Set.actionslist[0]->actions.size(), 1u);
}

TEST(BindingSets, EditActionCodeMovesACodeAndRemovesBindingsLeftEmpty) {
  TActionsList set;
  set.EditActionCode(QStringLiteral("DB03"), 0x90, 1, 0, 0, false, false);
  set.EditActionCode(QStringLiteral("DB03"), 0x90, 2, 0, 0, false, false);
  // A code has one input per layer. The second edit took DB03 away from note 1, and that binding,
  // now without actions, was removed, which leaves the one for note 2.
  ASSERT_EQ(set.actionslist.size(), 1u);
  EXPECT_EQ(set.actionslist[0]->data1, 2);
  EXPECT_EQ(set.GetActionByActionCode(QStringLiteral("DB03"), true), set.actionslist[0].get());
  // Only the layer named loses the code; a binding of the other layer left without actions goes too.
  set.EditActionCode(QStringLiteral("DB03"), 0x90, 2, 0, 0, true, false);
  set.actionslist.push_back(std::make_unique<TActions>());
  EXPECT_TRUE(set.HasActionCode(QStringLiteral("DB03"), false));
  EXPECT_TRUE(set.HasActionCode(QStringLiteral("DB03"), true));
  set.RemoveActionCode(QStringLiteral("DB03"), false);
  // Three bindings went in: the plain one, the shifted one and the empty one pushed in directly.
  // The first loses its only code and goes, the third is swept out with it, and the shifted one
  // stays.
  ASSERT_EQ(set.actionslist.size(), 1u);
  EXPECT_TRUE(set.actionslist[0]->Shift);
}

TEST(BindingSets, TargetBindingsOfAMessage) {
  TActionMIDIDMXList list;
  // The arguments are page, index, shift, kind, the three message numbers and whether data 2 has
  // to match. For a DMX kind the first message number is the input channel, 36 in the last entry.
  // Each entry has its own page, so the pages found identify the entries.
  list.EditAction(0, 3, false, amdExtraFunctionCueMIDI, 0x90, 36, 0, false);
  list.EditAction(1, 4, false, amdSceneMainMIDI, 0x90, 36, 0, false);
  list.EditAction(2, 5, false, amdFreeFormMIDI, 0x92, 36, 9, true);
  list.EditAction(3, 6, false, amdExtraFunctionCueDMX, 36, 0, 0, false);
  struct TCase {
    int status, data1, data2;
    std::vector<uint32_t> pages;
  } cases[] = {
      {0x90, 36, 127, {0, 1}},  // pressed directly
      {0x81, 36, 0, {0}},       // a Note Off of another channel releases the cue learned on a Note On
      {0x81, 36, 9, {0, 2}},    // the free-form control too, its data 2 matching
      {0x90, 37, 127, {}},
  };
  for (const TCase &c : cases) {
    std::vector<const TActionMIDIDMX *> found;
    // The pointers found belong to the list and hold only until it is edited, so the pages are
    // copied out at once. They are compared in list order, which makes the order of the entries
    // part of the expectation.
    list.GetMIDIActionsWithNoteTest(c.status, c.data1, c.data2, false, found);
    std::vector<uint32_t> pages;
    for (const auto *e : found)
      pages.push_back(e->Page);
    EXPECT_EQ(pages, c.pages) << c.status << " " << c.data1 << " " << c.data2;
  }
  std::vector<const TActionMIDIDMX *> dmx;
  list.GetDMXActions(36, dmx);
  ASSERT_EQ(dmx.size(), 1u);
  EXPECT_EQ(dmx[0]->Page, 3u);
  EXPECT_TRUE(list.HasDMXAction(36));
  EXPECT_FALSE(list.HasDMXAction(37));
  // One input per target, kind and layer.
  auto again = std::make_unique<TActionMIDIDMX>();
  // Page, index, kind and layer equal those of the first entry, and no input is set. The refusal
  // therefore rests on the target alone and not on the message bound to it.
  again->Page = 0;
  again->Index = 3;
  again->ActionType = amdExtraFunctionCueMIDI;
  EXPECT_FALSE(list.AddWithTest(again));
  // A refused entry stays with the caller, since the list takes the pointer by reference. That is
  // why the same object can be moved to the shifted layer and offered again.
  EXPECT_TRUE(again);
  again->Shift = true;
  EXPECT_TRUE(list.AddWithTest(again));
  uint16_t data = 0, data1 = 0;
  EXPECT_TRUE(list.GetActionByPageIndex(0, 3, false, amdExtraFunctionCueMIDI, data, data1));
  EXPECT_EQ(data, 0x90);
  // Removes the plain entry only; the shifted one for the same target, added above, has to
  // survive.
  list.RemoveAction(0, 3, false, amdExtraFunctionCueMIDI);
  EXPECT_FALSE(list.HasAction(0, 3, false, amdExtraFunctionCueMIDI));
  EXPECT_TRUE(list.HasAction(0, 3, true, amdExtraFunctionCueMIDI));
}

TEST(BindingSets, FeedbackEntriesByCodeAndLayer) {
  TActionFeedbackList list;
  list.SetByActionCode(QStringLiteral("CB01"), 0x90, 1, 0, 127, false, 0);
  list.SetByActionCode(QStringLiteral("CB01"), 0x90, 2, 0, 5, true, 1);
  list.SetByActionCode(QStringLiteral("CB01"), 0x91, 1, 3, 4, false, 2);
  // Three calls leave two entries: the third has the code and layer of the first and replaces it,
  // so 0x91 is found where 0x90 was.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindByActionCode(QStringLiteral("CB01"), false)->Data, 0x91);
  list.RemoveByActionCode(QStringLiteral("CB01"), false);
  EXPECT_EQ(list.FindByActionCode(QStringLiteral("CB01"), false), nullptr);
  EXPECT_NE(list.FindByActionCode(QStringLiteral("CB01"), true), nullptr);
}

TEST(BindingSets, SettingsFallBackToTheirDefaultsOutsideTheirRanges) {
  // A value out of range gives the default and is not moved to the nearest limit: a refresh of 300
  // becomes 10, not 200. The accepted refresh runs from 5 to 200 and the percentage from 0 to 100,
  // both ends included; for the encoder count 0 is refused, and 1 and 4 are accepted.
  struct TCase {
    const char *attribute;
    int value, expected;
  } cases[] = {
      {"refreshaftercommand", 300, 10}, {"refreshaftercommand", 4, 10},  {"refreshaftercommand", 5, 5},
      {"refreshaftercommand", 200, 200}, {"editencodercount", 0, 3},     {"editencodercount", 4, 4},
      {"editencodercount", 1, 1},        {"feedbackinactivecolorpercent", 150, 20},
      {"feedbackinactivecolorpercent", -1, 20}, {"feedbackinactivecolorpercent", 0, 0},
      {"feedbackinactivecolorpercent", 100, 100},
  };
  for (const TCase &c : cases) {
    TActionsList set;
    const TXMLDocument doc = Parse(QStringLiteral("<s %1=\"%2\"/>").arg(QLatin1String(c.attribute)).arg(c.value).toUtf8());
    set.Define(DocumentElement(doc), true);
    const std::string a = c.attribute;
    // A name that matches neither comparison falls through to the colour percentage, so a row for
    // another attribute needs a branch of its own here.
    const int got = a == "refreshaftercommand" ? set.MIDIFeedbackRefreshAfterCommand()
                    : a == "editencodercount"  ? set.MIDIEditEncoderCount()
                                               : set.MIDIFeedbackInactiveColorPercent();
    EXPECT_EQ(got, c.expected) << c.attribute << "=" << c.value;
  }
}

TEST(BindingSets, LegacyAttributes) {
  TActionsList set;
  const TXMLDocument doc = Parse(
      "<s colortable=\"0102030405060708090A0B0C0D0E0F10\">"
      "<actions channel=\"0\" data1=\"1\" midimessage=\"176\">"
      "<action destinationUniverse=\"1\" destinationChannel=\"5\" action=\"GC01\"/></actions>"
      "<feedbacklist><item actionCode=\"CB01\" usecolortable=\"false\"/><item actionCode=\"CB02\"/></feedbacklist>"
      "</s>");
  set.Define(DocumentElement(doc), false);
  ASSERT_EQ(set.actionslist.size(), 1u);
  // The old universe and channel are folded into one number with 512 channels to a universe: 1 *
  // 512 + 5 = 517.
  EXPECT_EQ(set.actionslist[0]->actions[0]->destinationChannel, 517);
  EXPECT_EQ(set.ActionFeedbackList().Item(0).ColorTable, 1u);  // the attribute's presence counts
  EXPECT_EQ(set.ActionFeedbackList().Item(1).ColorTable, 0u);
  // The older 32-character table (eight on, eight off values) loads both tables; the inactive
  // entries stay 0.
  EXPECT_EQ(set.MIDIFeedbackColorTable1().GetAsString(), QStringLiteral("010203040506070800090A0B0C0D0E0F1000"));
  EXPECT_EQ(set.MIDIFeedbackColorTable2().GetAsString(), QStringLiteral("010203040506070800090A0B0C0D0E0F1000"));
  // Written in today's form: one channel, both tables by name.
  TXMLDocument out = GetNewXMLDocument();
  // The universe has been folded away by now, so writing gives only the combined channel, and
  // reading the result again does not add 512 a second time.
  set.getXML(out->append_child("s"), false);
  const QByteArray text = KorvaneXMLText(out);
  EXPECT_TRUE(text.contains("destinationChannel=\"517\"")) << text.constData();
  EXPECT_FALSE(text.contains("destinationUniverse")) << text.constData();
  EXPECT_TRUE(text.contains("colortable1=\"010203040506070800090A0B0C0D0E0F1000\"")) << text.constData();
}

// Bad entries are dropped with a message each; what is sound is kept.
TEST(BindingSets, BadEntriesAreDroppedAndCounted) {
  const char *good = "<actions channel=\"0\" data1=\"1\" midimessage=\"144\"><action destinationChannel=\"0\" action=\"CB01\"/></actions>";
  struct TCase {
    const char *xml;
    const char *problem;
    // The counts include the sound entry that stands in every document. One binding means the bad
    // one was dropped whole; two mean that only its action was dropped and the binding itself
    // stayed. The universe row is refused for its sum, 200 * 512 + 100 = 102500, and the doubly
    // bound target keeps one of its two entries.
    int bindings, targets, feedback;
  } cases[] = {
      {"<actions data1=\"1\" midimessage=\"144\"/>", "\"channel\" is missing", 1, 0, 0},
      {"<actions channel=\"0\" midimessage=\"144\"/>", "\"data1\" is missing", 1, 0, 0},
      {"<actions channel=\"0\" data1=\"1\"/>", "\"midimessage\" is missing", 1, 0, 0},
      {"<actions channel=\"0\" data1=\"70000\" midimessage=\"144\"/>", "\"data1\" 70000 is outside", 1, 0, 0},
      {"<actions channel=\"9000\" data1=\"0\" midimessage=\"0\"/>", "\"channel\" 9000 is outside", 1, 0, 0},
      {"<actions channel=\"0\" data1=\"x\" midimessage=\"144\"/>", "\"data1\" is not a number", 1, 0, 0},
      {"<actions channel=\"5\" data1=\"0\" midimessage=\"0\"><action action=\"DB03\"/></actions>",
       "\"destinationChannel\" is missing", 2, 0, 0},
      {"<actions channel=\"5\" data1=\"0\" midimessage=\"0\"><action destinationChannel=\"0\" fixedValue=\"300\"/></actions>",
       "\"fixedValue\" 300 is outside", 2, 0, 0},
      {"<actions channel=\"5\" data1=\"0\" midimessage=\"0\"><action destinationChannel=\"100\" destinationUniverse=\"200\"/></actions>",
       "beyond the channels", 2, 0, 0},
      {"<mididmxlist><item type=\"12\"/><item type=\"0\"/></mididmxlist>", "\"type\" 12 is not a target kind", 1, 1, 0},
      {"<mididmxlist><item type=\"1\"/></mididmxlist>", "\"type\" 1 is not a target kind", 1, 0, 0},
      {"<mididmxlist><item type=\"6\" data=\"9000\"/></mididmxlist>", "DMX input channel 9000", 1, 0, 0},
      {"<mididmxlist><item data=\"70000\"/></mididmxlist>", "\"data\" 70000 is outside", 1, 0, 0},
      {"<mididmxlist><item page=\"1\" index=\"3\" data=\"144\"/><item page=\"1\" index=\"3\" data=\"145\"/></mididmxlist>",
       "bound twice", 1, 1, 0},
      {"<feedbacklist><item data2on=\"70000\"/><item actionCode=\"CB01\"/></feedbacklist>", "\"data2on\" 70000", 1, 0, 1},
  };
  for (const TCase &c : cases) {
    TActionsList set;
    const TXMLDocument doc = Parse(QByteArray("<s>") + good + c.xml + "</s>");
    set.Define(DocumentElement(doc), false);
    const TBindingReadReport &report = set.LastReadReport();
    // Each row has exactly one fault, so a single drop is expected. The check ends the test on
    // failure because the next line reads the first problem.
    ASSERT_EQ(report.Dropped, 1) << c.xml;
    EXPECT_TRUE(report.Problems[0].contains(QLatin1String(c.problem))) << report.Problems[0].toStdString();
    EXPECT_EQ(static_cast<int>(set.actionslist.size()), c.bindings) << c.xml;
    EXPECT_EQ(set.ActionMIDIDMXList().Count(), c.targets) << c.xml;
    EXPECT_EQ(set.ActionFeedbackList().Count(), c.feedback) << c.xml;
  }
}

// The fixture: a set with every child, as the program writes it.
const char *const kEverySet =
    "<?xml version=\"1.0\"?>\n"
    "<midiinputaction colortable1=\"0102030405060708090A0B0C0D0E0F101112\" "
    "colortable2=\"000000000000000000000000000000000000\" refreshaftercommand=\"50\" "
    "feedbackinactivecolorpercent=\"35\" editencodercount=\"2\">\n"
    "  <actions channel=\"0\" data1=\"36\" data2=\"10\" midimessage=\"144\" shift=\"true\" usedata2=\"true\">\n"
    "    <action destinationChannel=\"0\" action=\"CB05\" inverse=\"true\" useFixedValue=\"true\" fixedValue=\"40\" "
    "useMaxValue=\"true\" noFeedback=\"true\" />\n"
    "    <action destinationChannel=\"517\" action=\"GC01\" inverse=\"false\" useFixedValue=\"false\" "
    "fixedValue=\"0\" useMaxValue=\"false\" noFeedback=\"false\" />\n"
    "  </actions>\n"
    "  <actions channel=\"8192\" data1=\"0\" data2=\"0\" midimessage=\"0\" shift=\"false\" usedata2=\"false\">\n"
    "    <action destinationChannel=\"0\" action=\"DB03\" inverse=\"false\" useFixedValue=\"false\" "
    "fixedValue=\"0\" useMaxValue=\"false\" noFeedback=\"false\" />\n"
    "  </actions>\n"
    "  <mididmxlist>\n"
    "    <item data=\"144\" data1=\"36\" data2=\"0\" page=\"0\" index=\"3\" type=\"2\" shift=\"false\" usedata2=\"false\" />\n"
    "    <item data=\"1\" data1=\"0\" data2=\"0\" page=\"7\" index=\"15\" type=\"6\" shift=\"true\" usedata2=\"true\" />\n"
    "  </mididmxlist>\n"
    "  <feedbacklist>\n"
    "    <item data=\"144\" data1=\"36\" data2off=\"0\" data2on=\"127\" actionCode=\"CB05\" shift=\"false\" colortable=\"1\" />\n"
    "  </feedbacklist>\n"
    "  <encoders>\n"
    "    <item data=\"176\" data1=\"7\" data2dec=\"1\" data2inc=\"127\" proportional=\"false\" />\n"
    "  </encoders>\n"
    "</midiinputaction>\n";

// Gives an empty array when the file cannot be opened. Compared with a text that is not empty,
// this fails the test instead of hiding the missing file.
QByteArray ReadFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(BindingSets, ASetWithEveryChildIsWrittenBackByteForByte) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("every.midiinputaction"));
  {
    // The file lives in a block of its own so that its destructor writes out the buffer and closes
    // it before LoadBindingFile opens the same path.
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kEverySet);
  }
  TActionsList set;
  QString error;
  ASSERT_TRUE(LoadBindingFile(set, bfkMIDI, source, error)) << error.toStdString();
  EXPECT_EQ(set.LastReadReport().Dropped, 0);
  const QString copy = dir.filePath(QStringLiteral("copy.midiinputaction"));
  ASSERT_TRUE(SaveBindingFile(set, bfkMIDI, copy, error)) << error.toStdString();
  // Comparing bytes makes attribute order, indentation and line ends part of the format, so any
  // change in the writer has to be made in the fixture as well.
  EXPECT_EQ(ReadFile(copy), QByteArray(kEverySet));

  // The DMX form and the show form (with the name) the same way.
  QByteArray dmxText = QByteArray(kEverySet).replace("midiinputaction", "dmxinputaction");
  TXMLDocument dmx = Parse(dmxText);
  TActionsList dmxSet;
  // The replacement above renamed the opening and the closing tag together. The DMX form goes
  // through importXML and exportXML, the show form below through Define and getXML, so both pairs
  // are held to the same text.
  dmxSet.importXML(DocumentElement(dmx));
  TXMLDocument dmxOut = GetNewXMLDocument();
  dmxSet.exportXML(dmxOut->append_child("dmxinputaction"));
  EXPECT_EQ(KorvaneXMLText(dmxOut), dmxText);

  QByteArray showText = QByteArray(kEverySet).replace("<midiinputaction ", "<midiinputactions name=\"Desk &amp; co\" ");
  // The first replacement looks for the opening tag with its trailing space and so misses the
  // closing tag, which needs this second one to keep the document well formed.
  showText.replace("</midiinputaction>", "</midiinputactions>");
  TXMLDocument show = Parse(showText);
  TActionsList showSet;
  showSet.Define(DocumentElement(show), true);
  // The escaped ampersand is read as a plain character; the comparison at the end shows that it is
  // escaped again when written.
  EXPECT_EQ(showSet.name, QStringLiteral("Desk & co"));
  TXMLDocument showOut = GetNewXMLDocument();
  showSet.getXML(showOut->append_child("midiinputactions"), true);
  EXPECT_EQ(KorvaneXMLText(showOut), showText);
}

TEST(BindingSets, ABindingFileOfAnotherKindOrBrokenLeavesTheSetAsItWas) {
  QTemporaryDir dir;
  TActionsList set;
  set.name = QStringLiteral("kept");
  // This one binding is the marker: each refused file below must leave it in place, and the good
  // file at the end must remove it.
  set.AddToDMXChannel(1, QStringLiteral("DB03"));
  struct TCase {
    const char *file, *text, *message;
  } cases[] = {
      {"a.dmxinputaction", "<midiinputaction/>", "is not a DMX input binding file"},
      {"b.dmxinputaction", "<dmxinputaction><actions", "cannot be read"},
      {"missing.dmxinputaction", nullptr, "cannot be read"},
  };
  for (const TCase &c : cases) {
    const QString path = dir.filePath(QLatin1String(c.file));
    if (c.text) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.text);
    }
    QString error;
    EXPECT_FALSE(LoadBindingFile(set, bfkDMX, path, error)) << c.file;
    EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
    ASSERT_EQ(set.actionslist.size(), 1u);
  }
  // A binding file carries no name: loading keeps the set's own.
  const QString good = dir.filePath(QStringLiteral("good.dmxinputaction"));
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<dmxinputaction name=\"other\"/>");
  // Unlike the files in the loop, this one stays in scope until the test ends, so it has to be
  // closed by hand before it is loaded or its text might still sit in the buffer.
  f.close();
  QString error;
  ASSERT_TRUE(LoadBindingFile(set, bfkDMX, good, error));
  // The good file holds no bindings, and the marker is gone: loading replaces what the set held
  // and does not add to it.
  EXPECT_TRUE(set.actionslist.empty());
  EXPECT_EQ(set.name, QStringLiteral("kept"));
}

TEST(BindingSets, ClearKeepsNameHandlerShiftAndSettings) {
  TRecordedSet r;
  r.Set.name = QStringLiteral("n");
  r.Set.SetShiftActive(true);
  r.Set.SetMIDIFeedbackRefreshAfterCommand(50);
  r.Set.AddToDMXChannel(1, QStringLiteral("DB03"));
  r.Set.ActionMIDIDMXList().EditAction(0, 0, false, amdSceneMainDMX, 1, 0, 0, false);
  r.Set.ActionFeedbackList().SetByActionCode(QStringLiteral("DB03"), 1, 2, 3, 4, false, 0);
  r.Set.MIDIFeedbackColorTable1().SetAsString(QStringLiteral("x"));
  r.Set.Clear();
  EXPECT_TRUE(r.Set.actionslist.empty());
  EXPECT_EQ(r.Set.ActionMIDIDMXList().Count(), 0);
  EXPECT_EQ(r.Set.ActionFeedbackList().Count(), 0);
  // An empty table reads as 36 zeros, two hexadecimal digits for each of its 18 entries.
  EXPECT_EQ(r.Set.MIDIFeedbackColorTable1().GetAsString(), QString(36, u'0'));
  EXPECT_EQ(r.Set.name, QStringLiteral("n"));
  EXPECT_TRUE(r.Set.ShiftActive());
  EXPECT_EQ(r.Set.MIDIFeedbackRefreshAfterCommand(), 50);
  r.Set.AddToDMXChannel(1, QStringLiteral("DB03"));
  // A call can be recorded only if the handler outlived Clear. The shift layer is still on at this
  // point, yet the call with false as its last argument finds the binding just added.
  r.Set.doAction(1, 5, false);
  EXPECT_EQ(r.Fired.size(), 1u);
}

}  // namespace

namespace {

// Peers: xmllint reads every written binding file as well-formed XML.
TEST(BindingFilesPeers, XmllintAcceptsWrittenBindingFiles) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // Without the program the case is reported as skipped and not as failed, so the suite also runs
  // on machines that lack it.
  if (xmllint.isEmpty())
    GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
  QTemporaryDir dir;
  TActionsList set;
  set.EditActionCode(QStringLiteral("CB01"), 0x90, 36, 0, 0, false, false);
  set.AddToDMXChannel(5, QStringLiteral("GC01"));
  set.ActionMIDIDMXList().EditAction(0, 1, false, amdSceneMainDMX, 7, 0, 0, false);
  set.ActionFeedbackList().SetByActionCode(QStringLiteral("CB01"), 0x90, 36, 0, 127, false, 0);
  // Holds the five characters that XML reserves, any of which could break the markup if the name
  // were written without escaping.
  set.name = QStringLiteral("<&\"'>");
  // The set mixes MIDI and DMX entries in all its lists, and the same set is written as both
  // kinds, so both root elements are checked with the same content.
  for (TBindingFileKind kind : {bfkMIDI, bfkDMX}) {
    const QString file = dir.filePath(kind == bfkDMX ? QStringLiteral("a.dmxinputaction") : QStringLiteral("a.midiinputaction"));
    QString error;
    ASSERT_TRUE(SaveBindingFile(set, kind, file, error)) << error.toStdString();
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), file});
    // Waits up to 30 seconds. The exit code below means something only once the program has ended,
    // so a timeout or a failed start stops the test here.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
}

}  // namespace
