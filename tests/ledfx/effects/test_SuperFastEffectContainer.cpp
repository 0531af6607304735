// The effect slot: the factory table, recreating with parameters carried across, the slot text
// and the brightness read back by the wizards.
#include "ledfx/effects/SuperFastEffectFixedColor.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(SuperFastEffectContainer, TheChooserListHoldsEveryIdOnceInItsOrder) {
  TSuperFastEffectContainer c(8, 8, nullptr);
  std::vector<TSuperFastEffectListEntry> list;
  c.PopulateEffectList(list);
  QStringList names;
  std::set<int32_t> ids;
  for (const auto &e : list) {
    names << e.Name;
    ids.insert(e.Id);
  }
  EXPECT_EQ(names.join(u','),
            QStringLiteral("Off,Accumulate,Audio balls,Audio corners,Arrow,Balls,Chars,Chessboard,Crossfader,Escape,"
                           "Fire,Fixed color,GIF,Mosaic,Open/close,Patterns,Pizza slice,Plasma,Radar,Rotating cubes,"
                           "Screen capture,Script,Scroll,Scroll bars,Scrolling text,Sine,Shapes,Spiral,Starwars,"
                           "Triangles,Vertices,VU,Walking pixels,Waterfall,Waves,YoYo"));
  EXPECT_EQ(ids.size(), 36u);
  for (int32_t id = 0; id <= 34; ++id)
    EXPECT_TRUE(ids.count(id)) << id;
  EXPECT_TRUE(ids.count(999));
}

TEST(SuperFastEffectContainer, IdsMakeTheirEffects) {
  struct Case {
    int32_t set;
    int32_t id;
    bool effect;
    const char *description;
  };
  const Case cases[] = {
      {1, 1, true, ": Fixed color"}, {4, 4, true, ": Fire"},    {5, 5, true, ": Balls"},
      {0, 0, false, ": Off"},        {-5, 999, true, ": Script"},
      {2, 2, true, ": Radar"},       {16, 16, true, ": Triangles"}, {28, 28, true, ": Pizza slice"},
      {34, 34, true, ": Vertices"},  {26, 26, true, ": Patterns"}, {40, 40, false, ": 40"},
  };
  for (const Case &c : cases) {
    TSuperFastEffectContainer container(8, 8, nullptr);
    container.SetEffectId(c.set);
    EXPECT_EQ(container.EffectId(), c.id) << c.set;
    EXPECT_EQ(container.Effect() != nullptr, c.effect) << c.set;
    EXPECT_EQ(container.GetDescriptionForUI(), QString::fromLatin1(c.description)) << c.set;
    container.Render(false); // nothing without an effect, and no fault
    // The text keeps the id, also of an id without an effect.
    EXPECT_TRUE(container.GetParametersAsString(QStringLiteral("A"))
                    .startsWith(QStringLiteral("\"AEffectId=%1\"").arg(c.id)));
  }
}

TEST(SuperFastEffectContainer, TheSameIdKeepsTheEffectAndNewOnesGetSpeedAndMerge) {
  TSuperFastEffectContainer c(8, 8, nullptr);
  c.SetMasterSpeed(-20);
  c.SetMergeFrames(false);
  c.SetEffectId(1);
  TSuperFastEffect *first = c.Effect();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MasterSpeed(), -20);
  EXPECT_FALSE(first->Merge());
  c.SetEffectId(1);
  EXPECT_EQ(c.Effect(), first);
  c.SetMasterSpeed(10);
  c.SetMergeFrames(true);
  EXPECT_EQ(first->MasterSpeed(), 10);
  EXPECT_TRUE(first->Merge());
}

TEST(SuperFastEffectContainer, TextsOfTheSlot) {
  TSuperFastEffectContainer off(8, 8, nullptr);
  EXPECT_EQ(off.GetParametersAsString(QString()), QStringLiteral("\"EffectId=0\""));

  TSuperFastEffectContainer c(8, 8, nullptr);
  // Another prefix's id changes nothing; so does an id that is not a number (logged).
  c.SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"REffectId=1\""));
  EXPECT_EQ(c.EffectId(), 0);
  c.SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"LEffectId=one\",\"LEffectId=1\""));
  EXPECT_EQ(c.EffectId(), 0);
  c.SetEffectId(5);
  c.SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"LEffectId=x\""));
  EXPECT_EQ(c.EffectId(), 5);

  // The first id item counts; the whole text reaches the effect.
  c.SetParametersAsString(QStringLiteral("L"),
                          QStringLiteral("\"LStrobe=4\",\"LEffectId=1\",\"LEffectId=4\",\"LVertical mirror=true\""));
  ASSERT_EQ(c.EffectId(), 1);
  EXPECT_EQ(c.Effect()->Parameters().GetIntegerValue(QStringLiteral("Strobe")), 4);
  EXPECT_TRUE(c.Effect()->VerticalMirror());
  const QString text = c.GetParametersAsString(QStringLiteral("L"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("\"LEffectId=1\",\"LUse audio=false\"")));

  // The same id again changes only the parameters named, and restarts the frames.
  TSuperFastEffect *before = c.Effect();
  c.SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"LEffectId=1\",\"LStrobe=2\""));
  EXPECT_EQ(c.Effect(), before);
  EXPECT_EQ(c.Effect()->Parameters().GetIntegerValue(QStringLiteral("Strobe")), 2);
  EXPECT_TRUE(c.Effect()->VerticalMirror());
  EXPECT_TRUE(c.Effect()->ChangeNow);

  // A slot read from another's text reads back the same text.
  TSuperFastEffectContainer copy(8, 8, nullptr);
  copy.SetParametersAsString(QStringLiteral("L"), c.GetParametersAsString(QStringLiteral("L")));
  EXPECT_EQ(copy.GetParametersAsString(QStringLiteral("L")), c.GetParametersAsString(QStringLiteral("L")));
}

// A slot whose id makes no effect here (an id a later version wrote)
// keeps the items of its own prefix and writes them back unchanged after its id; an id that
// makes an effect, or "Off", drops them.
TEST(SuperFastEffectContainer, ASlotWithoutAnEffectKeepsItsSettings) {
  const struct {
    const char *name;
    const char *prefix;
    const char *text;
    const char *written;
  } cases[] = {
      {"a later id", "", R"("EffectId=41","Pattern=XAX","Direction X=2")", R"("EffectId=41","Pattern=XAX","Direction X=2")"},
      {"another later id behind a prefix, other prefixes left out", "ML",
       R"("MLEffectId=42","MREffectId=5","MLArea=1,2,3,4","MRSpeed=3","MLSpeed=7")",
       R"("MLEffectId=42","MLArea=1,2,3,4","MLSpeed=7")"},
      {"an unknown id, quotes inside a value", "", R"("EffectId=40","Text=say ""hi""","Plain")",
       R"("EffectId=40","Text=say ""hi""")"},
      {"off keeps nothing", "", R"("EffectId=0","Pattern=XAX")", R"("EffectId=0")"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString prefix = QLatin1String(c.prefix);
    TSuperFastEffectContainer slot(8, 8, nullptr);
    slot.SetParametersAsString(prefix, QString::fromUtf8(c.text));
    EXPECT_EQ(slot.Effect(), nullptr);
    EXPECT_EQ(slot.GetParametersAsString(prefix), QString::fromUtf8(c.written));
    // A resize and a reset keep them; another prefix writes them behind it.
    slot.Resize(16, 4);
    slot.Reset();
    EXPECT_EQ(slot.GetParametersAsString(prefix), QString::fromUtf8(c.written));
  }

  TSuperFastEffectContainer slot(8, 8, nullptr);
  slot.SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"LEffectId=41\",\"LPattern=XAX\""));
  EXPECT_EQ(slot.GetParametersAsString(QStringLiteral("RR")), QStringLiteral("\"RREffectId=41\",\"RRPattern=XAX\""));
  // A second read of the same id replaces what was kept.
  slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=41\",\"Pattern=AXA\""));
  EXPECT_EQ(slot.GetParametersAsString(QString()), QStringLiteral("\"EffectId=41\",\"Pattern=AXA\""));
  // An effect that exists takes the text itself: the kept items go.
  slot.SetEffectId(1);
  slot.SetEffectId(41);
  EXPECT_EQ(slot.GetParametersAsString(QString()), QStringLiteral("\"EffectId=41\""));
}

// Slots of the patterns and screen-capture effects, written before this desk built them, reach
// the effects now: their stored settings are applied, not kept aside.
TEST(SuperFastEffectContainer, OldSlotsOfPatternsAndScreenCaptureReachTheirEffects) {
  TSuperFastEffectContainer slot(8, 8, nullptr);
  slot.SetParametersAsString(QStringLiteral("L"),
                             QStringLiteral("\"LEffectId=26\",\"LPattern Width=3\",\"LPattern Height=1\","
                                            "\"LPattern=XAX\",\"LDirection X=2\""));
  ASSERT_NE(slot.Effect(), nullptr);
  const TSuperFastEffectParameters &p = slot.Effect()->Parameters();
  EXPECT_EQ(p.GetFreeTextValue(QStringLiteral("Pattern")), QStringLiteral("XAX"));
  EXPECT_EQ(p.GetIntegerValue(QStringLiteral("Direction X")), 2);
  EXPECT_TRUE(slot.GetParametersAsString(QStringLiteral("L")).contains(QStringLiteral("\"LPattern=XAX\"")));
  slot.SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"LEffectId=18\",\"LScreen area=30,30,10,10\""));
  ASSERT_NE(slot.Effect(), nullptr);
  EXPECT_EQ(slot.Effect()->Parameters().GetFreeTextValue(QStringLiteral("Screen area")), QStringLiteral("30,30,10,10"));
}

// Thousands of items: at most the bound is kept, the rest is dropped with one warning.
TEST(SuperFastEffectContainer, KeptItemsAreBounded) {
  QString text = QStringLiteral("\"EffectId=41\"");
  for (int i = 0; i < 3000; ++i)
    text += QStringLiteral(",\"Item%1=%1\"").arg(i);
  static int warnings = 0;
  warnings = 0;
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
    if (type == QtWarningMsg && m.contains(QLatin1String("drops")))
      ++warnings;
  });
  TSuperFastEffectContainer slot(8, 8, nullptr);
  slot.SetParametersAsString(QString(), text);
  qInstallMessageHandler(previous);
  const QString written = slot.GetParametersAsString(QString());
  EXPECT_EQ(written.count(u'='), 1 + TSuperFastEffectContainer::MAX_KEPT_ITEMS);
  EXPECT_TRUE(written.endsWith(QStringLiteral(",\"Item999=999\"")));
  EXPECT_EQ(warnings, 1);
}

TEST(SuperFastEffectContainer, ResizeAndResetKeepTheParameters) {
  TSuperFastEffectContainer c(8, 8, nullptr);
  c.SetEffectId(4);
  c.Effect()->SetParameter(QStringLiteral("Fire count"), int32_t(77));
  c.Effect()->SetParameter(QStringLiteral("Horizontal mirror"), true);
  const QString before = c.GetParametersAsString(QString());
  c.Resize(16, 4);
  ASSERT_NE(c.Effect(), nullptr);
  EXPECT_EQ(c.Effect()->Width(), 16);
  EXPECT_EQ(c.Effect()->Height(), 4);
  EXPECT_EQ(c.GetParametersAsString(QString()), before);
  c.Effect()->Render(false);
  c.Reset();
  ASSERT_NE(c.Effect(), nullptr);
  EXPECT_EQ(c.GetParametersAsString(QString()), before);
  // Sizes below 1 count as 1.
  c.Resize(0, -3);
  EXPECT_EQ(c.Effect()->Width(), 1);
  EXPECT_EQ(c.Effect()->Height(), 1);
  c.Render(false);
}

TEST(SuperFastEffectContainer, IntensityOfAPixel) {
  struct Case {
    TColor32 pixel;
    uint8_t intensity;
  };
  const Case cases[] = {{Color32(255, 255, 255), 255}, {Color32(255, 0, 0), 29}, {Color32(0, 255, 0), 150},
                        {Color32(0, 0, 255), 76},      {clBlack32, 0}};
  TSuperFastEffectContainer c(4, 4, nullptr);
  EXPECT_EQ(c.GetIntensityFromPixel(0, 0), 0); // no effect
  c.SetEffectId(1);
  for (const Case &k : cases) {
    c.Effect()->ScanLine(1)[2] = k.pixel;
    EXPECT_EQ(c.GetIntensityFromPixel(2, 1), k.intensity) << std::hex << k.pixel;
  }
  c.Effect()->Clear(Color32(255, 255, 255));
  EXPECT_EQ(c.GetIntensityFromPixel(4, 0), 0);
  EXPECT_EQ(c.GetIntensityFromPixel(-1, 2), 0);
}

} // namespace
