// The deck and master mixer: weights per mode and crossfader, strobe phases, colourising,
// dimming, flips, the depth switches and the mixer text.
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastMixer.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr TColor32 RED200 = Color32(200, 0, 0);
constexpr TColor32 BLUE100 = Color32(0, 0, 100);

// A mixer over two pictures of 4 x 2: the left one red everywhere, the right one blue at (0, 0)
// and (2, 0) (and in the whole second row), black elsewhere.
struct MixerFixture {
  TSuperFastImage left{4, 2}, right{4, 2};
  TSuperFastColorChanger colours;
  TRandomGenerator random{1234};
  TSuperFastMixer mixer{4, 2, &colours, &random};
  MixerFixture() {
    left.Clear(RED200);
    right.Clear();
    right.ScanLine(0)[0] = BLUE100;
    right.ScanLine(0)[2] = BLUE100;
    for (int x = 0; x < 4; ++x)
      right.ScanLine(1)[x] = BLUE100;
    mixer.SetMasterImageLeft(&left);
    mixer.SetMasterImageRight(&right);
  }
  std::vector<TColor32> Row(int y) {
    std::vector<TColor32> row;
    for (int x = 0; x < mixer.Width(); ++x)
      row.push_back(mixer.Pixel(x, y));
    return row;
  }
};

struct WeightCase {
  int32_t mode, crossfader;
  std::vector<TColor32> row0; // the first row after one render
};

TEST(SuperFastMixer, EachModeMixesAtTheCrossfadersWeights) {
  const TColor32 K = clBlack32;
  const WeightCase cases[] = {
      // Linear: the left picture at 127 - p, then the right one at 127 + p.
      {SUPERFAST_MIX_LINEAR, -127, {Color32(199, 0, 0), Color32(199, 0, 0), Color32(199, 0, 0), Color32(199, 0, 0)}},
      {SUPERFAST_MIX_LINEAR, 0, {Color32(50, 0, 50), Color32(50, 0, 0), Color32(50, 0, 50), Color32(50, 0, 0)}},
      {SUPERFAST_MIX_LINEAR, 127, {BLUE100, K, BLUE100, K}},
      // Addictive: both at 2 x (127 -+ p), summed; 255 and more is full weight.
      {SUPERFAST_MIX_ADDICTIVE, 0, {Color32(199, 0, 100), Color32(199, 0, 0), Color32(199, 0, 100), Color32(199, 0, 0)}},
      {SUPERFAST_MIX_ADDICTIVE, -1, {Color32(200, 0, 99), RED200, Color32(200, 0, 99), RED200}},
      {SUPERFAST_MIX_ADDICTIVE, -127, {RED200, RED200, RED200, RED200}},
      {SUPERFAST_MIX_ADDICTIVE, 127, {BLUE100, K, BLUE100, K}},
      // OR: where both are lit the pixel is black.
      {SUPERFAST_MIX_OR, -1, {K, RED200, K, RED200}},
      // XOR Right / Left: only where both are lit, the right or the left picture.
      {SUPERFAST_MIX_XOR_RIGHT, -1, {Color32(0, 0, 99), K, Color32(0, 0, 99), K}},
      {SUPERFAST_MIX_XOR_LEFT, -1, {RED200, K, RED200, K}},
      // Vertical: the right picture pushes the left one out sideways.
      {SUPERFAST_MIX_VERTICAL, -127, {RED200, RED200, RED200, RED200}},
      {SUPERFAST_MIX_VERTICAL, 0, {RED200, RED200, BLUE100, K}},
      {SUPERFAST_MIX_VERTICAL, 127, {BLUE100, K, BLUE100, K}},
      // Horizontal: upwards; half way the first row shows the left picture's second row.
      {SUPERFAST_MIX_HORIZONTAL, 0, {RED200, RED200, RED200, RED200}},
      {SUPERFAST_MIX_HORIZONTAL, 127, {BLUE100, K, BLUE100, K}},
      // A mode outside the list renders as Linear.
      {9, 127, {BLUE100, K, BLUE100, K}},
      {-3, -127, {Color32(199, 0, 0), Color32(199, 0, 0), Color32(199, 0, 0), Color32(199, 0, 0)}},
  };
  for (const WeightCase &c : cases) {
    MixerFixture f;
    f.mixer.SetMixModeIndex(c.mode);
    f.mixer.SetCrossfaderPosition(c.crossfader);
    f.mixer.Render(false, false);
    EXPECT_EQ(f.Row(0), c.row0) << "mode " << c.mode << " crossfader " << c.crossfader;
  }
}

// The additive mix over pictures of every kind of pixel (opaque, transparent, half-transparent,
// bytes from 0 to 255) and at crossfader positions between the stops gives, byte for byte, each
// picture drawn at its weight onto black and the two added; also when the right picture is
// smaller than the mixer (drawn in its top-left corner).
TEST(SuperFastMixer, TheAdditiveMixIsBothPicturesDrawnOntoBlackAndAdded) {
  constexpr int W = 16, H = 16;
  for (const int rightSize : {W, 9}) {
    TSuperFastImage left(W, H), right(rightSize, rightSize);
    TRandomGenerator bytes(77);
    for (TSuperFastImage *image : {&left, &right})
      for (int i = 0; i < image->Width() * image->Height(); ++i) {
        const uint32_t kind = uint32_t(bytes.Random(4));
        const auto alpha = static_cast<uint8_t>(kind == 0 ? 255 : kind == 1 ? 0 : bytes.Random(256));
        // Drawn in a stated order (the last channel first), the same pictures for every compiler.
        const auto b = uint8_t(bytes.Random(256)), g = uint8_t(bytes.Random(256)), r = uint8_t(bytes.Random(256));
        image->Bits()[i] = Color32(r, g, b, kind == 3 ? 255 : alpha);
      }
    for (const int32_t crossfader : {-127, -100, -1, 0, 1, 64, 126, 127}) {
      TSuperFastColorChanger colours;
      TSuperFastMixer mixer(W, H, &colours);
      mixer.SetMasterImageLeft(&left);
      mixer.SetMasterImageRight(&right);
      mixer.SetMixModeIndex(SUPERFAST_MIX_ADDICTIVE);
      mixer.SetCrossfaderPosition(crossfader);
      mixer.Render(false, false);

      TSuperFastImage onBlack[2] = {TSuperFastImage(W, H), TSuperFastImage(W, H)};
      left.SetMasterAlpha(uint8_t(std::clamp(2 * (127 - crossfader), 0, 255)));
      right.SetMasterAlpha(uint8_t(std::clamp(2 * (127 + crossfader), 0, 255)));
      if (left.MasterAlpha() > 0)
        onBlack[0].Draw(0, 0, left);
      if (right.MasterAlpha() > 0)
        onBlack[1].Draw(0, 0, right);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const TColor32 a = onBlack[0].Pixel(x, y), b = onBlack[1].Pixel(x, y);
          const auto add = [](uint8_t u, uint8_t v) { return uint8_t(std::min(255, u + v)); };
          ASSERT_EQ(mixer.Pixel(x, y), Color32(add(RedComponent(a), RedComponent(b)),
                                               add(GreenComponent(a), GreenComponent(b)),
                                               add(BlueComponent(a), BlueComponent(b))))
              << "crossfader " << crossfader << " right picture " << rightSize << " at " << x << "," << y;
        }
    }
  }
}

// A master that knows its decks' pictures are black (decks given as mixers) skips the mixing
// and, once black, the clearing and the preview copy; it must give the very bytes that mixing the
// same pictures gives (the same decks given as plain pictures), frame after frame, in every mode
// and with every setting after the mix, as the decks go dark and light again. Its previews hold
// each frame although their buffers are reused.
TEST(SuperFastMixer, AMasterOverBlackDecksGivesTheBytesOfTheFullMix) {
  constexpr int W = 8, H = 4;
  TSuperFastImage red(W, H), mixed(W, H);
  red.Clear(RED200);
  TRandomGenerator bytes(5);
  for (int i = 0; i < W * H; ++i) {
    // Drawn in a stated order (the last channel first), the same picture for every compiler.
    const auto a = i % 3 == 0 ? uint8_t(bytes.Random(256)) : uint8_t(255);
    const auto b = uint8_t(bytes.Random(256)), g = uint8_t(bytes.Random(256)), r = uint8_t(bytes.Random(256));
    mixed.Bits()[i] = Color32(r, g, b, a);
  }
  struct Setting {
    const char *name;
    int32_t mode, crossfader, dimmer, strobe;
    bool masterColour, flip;
  };
  const Setting settings[] = {
      {"linear", SUPERFAST_MIX_LINEAR, 0, 100, 0, false, false},
      {"linear at the left stop", SUPERFAST_MIX_LINEAR, -127, 100, 0, false, false},
      {"additive", SUPERFAST_MIX_ADDICTIVE, 0, 100, 0, false, false},
      {"additive at the right stop", SUPERFAST_MIX_ADDICTIVE, 127, 100, 0, false, false},
      {"or", SUPERFAST_MIX_OR, 64, 100, 0, false, false},
      {"vertical", SUPERFAST_MIX_VERTICAL, 0, 100, 0, false, false},
      {"horizontal", SUPERFAST_MIX_HORIZONTAL, -64, 100, 0, false, false},
      {"xor right", SUPERFAST_MIX_XOR_RIGHT, 0, 100, 0, false, false},
      {"xor left", SUPERFAST_MIX_XOR_LEFT, 0, 100, 0, false, false},
      {"a mode outside the list", 9, 30, 100, 0, false, false},
      {"dimmed", SUPERFAST_MIX_ADDICTIVE, 0, 50, 0, false, false},
      {"dimmer at 0", SUPERFAST_MIX_ADDICTIVE, 0, 0, 0, false, false},
      {"dimmer below 0", SUPERFAST_MIX_LINEAR, 0, -5, 0, false, false},
      {"coloured and flipped", SUPERFAST_MIX_ADDICTIVE, 0, 100, 0, true, true},
      {"strobed", SUPERFAST_MIX_ADDICTIVE, 0, 100, 10, false, false},
  };
  // Per frame, whether each deck is dark (its dimmer at 0) or shows its picture.
  const bool frames[][2] = {{true, true}, {true, true}, {false, true}, {true, true}, {true, false},
                            {false, false}, {true, true}, {true, true}, {true, true}, {false, true}};
  for (const Setting &s : settings) {
    TSuperFastColorChanger colours;
    TSuperFastMixer deckL(W, H, &colours), deckR(W, H, &colours), fast(W, H, &colours), plain(W, H, &colours);
    deckL.SetMasterImageLeft(&red);
    deckL.SetMasterImageRight(&mixed);
    deckR.SetMasterImageLeft(&mixed);
    deckR.SetMixModeIndex(SUPERFAST_MIX_LINEAR);
    fast.SetMasterImageLeft(&deckL);
    fast.SetMasterImageRight(&deckR);
    plain.SetMasterImageLeft(static_cast<const TSuperFastImage *>(&deckL));
    plain.SetMasterImageRight(static_cast<const TSuperFastImage *>(&deckR));
    for (TSuperFastMixer *m : {&fast, &plain}) {
      m->SetMixModeIndex(s.mode);
      m->SetCrossfaderPosition(s.crossfader);
      m->SetDimmer(s.dimmer);
      m->SetStrobe(s.strobe);
      m->SetMasterColor(0x00C08040);
      m->SetUseMasterColor(s.masterColour);
      m->SetInvertHorizontal(s.flip);
      m->SetInvertVertical(s.flip);
    }
    for (size_t k = 0; k < std::size(frames); ++k) {
      deckL.SetDimmer(frames[k][0] ? 0 : 100);
      deckR.SetDimmer(frames[k][1] ? 0 : 100);
      deckL.Render(false, false);
      deckR.Render(false, false);
      for (const TSuperFastMixer *deck : {&deckL, &deckR}) {
        if (deck->Dimmer() == 0) {
          ASSERT_TRUE(std::all_of(deck->Bits(), deck->Bits() + W * H, [](TColor32 c) { return c == clBlack32; }))
              << s.name << ", frame " << k;
        }
      }
      fast.Render(false, false);
      plain.Render(false, false);
      ASSERT_TRUE(std::equal(fast.Bits(), fast.Bits() + W * H, plain.Bits())) << s.name << ", frame " << k;
      const TSuperFastImage &preview = fast.AcquirePreview();
      ASSERT_TRUE(std::equal(fast.Bits(), fast.Bits() + W * H, preview.Bits())) << s.name << " preview, frame " << k;
    }
  }
}

TEST(SuperFastMixer, HorizontalHalfWayShowsBothPicturesStacked) {
  MixerFixture f;
  f.mixer.SetMixModeIndex(SUPERFAST_MIX_HORIZONTAL);
  f.mixer.SetCrossfaderPosition(0); // dy = -(127 x 2) / 254 = -1
  f.mixer.Render(false, false);
  EXPECT_EQ(f.Row(0), (std::vector<TColor32>(4, RED200)));
  EXPECT_EQ(f.Row(1), (std::vector<TColor32>{BLUE100, clBlack32, BLUE100, clBlack32}));
}

TEST(SuperFastMixer, AModeOutsideTheListIsDescribedAsLinearAndKeptInItsText) {
  MixerFixture f;
  const std::pair<int32_t, const char *> cases[] = {
      {0, ": Linear"}, {1, ": Addictive"}, {2, ": OR"}, {3, ": Vertical"}, {4, ": Horizontal"},
      {5, ": XOR Right"}, {6, ": XOR Left"}, {7, ": Linear"}, {-1, ": Linear"}, {1000, ": Linear"}};
  for (auto [mode, description] : cases) {
    f.mixer.SetMixModeIndex(mode);
    EXPECT_EQ(f.mixer.GetDescriptionForUI(), QLatin1String(description)) << mode;
  }
  f.mixer.SetMixModeIndex(7);
  EXPECT_TRUE(f.mixer.GetParametersAsString("P").contains(QLatin1String("\"PMixerMixMode=7\",")));
}

// Lit (true) or black (false) for each of n renders.
std::vector<bool> StrobePhases(int32_t strobe, int n) {
  MixerFixture f;
  f.mixer.SetMixModeIndex(SUPERFAST_MIX_LINEAR);
  f.mixer.SetCrossfaderPosition(-127);
  f.mixer.SetStrobe(strobe);
  std::vector<bool> lit;
  for (int i = 0; i < n; ++i) {
    f.mixer.Render(false, false);
    lit.push_back(f.mixer.Pixel(0, 0) != clBlack32);
  }
  return lit;
}

TEST(SuperFastMixer, StrobeGivesBlackCyclesThenOneLit) {
  EXPECT_EQ(StrobePhases(12, 7), (std::vector<bool>{true, false, false, true, false, false, true}));
  std::vector<bool> one(11, false);
  one.push_back(true);
  one.insert(one.end(), 13, false);
  one.push_back(true);
  EXPECT_EQ(StrobePhases(1, 26), one);
  EXPECT_EQ(StrobePhases(0, 3), (std::vector<bool>{true, true, true}));
}

TEST(SuperFastMixer, BlackoutDarkensTheFrameAndItsPreview) {
  MixerFixture f;
  f.mixer.SetCrossfaderPosition(-127);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.mixer.AcquirePreview().Pixel(1, 1), RED200);
  f.mixer.Render(true, false);
  EXPECT_EQ(f.mixer.Pixel(1, 1), clBlack32);
  EXPECT_EQ(f.mixer.AcquirePreview().Pixel(1, 1), clBlack32);
}

TEST(SuperFastMixer, ColouringDimmingAndFlipsFollowTheMix) {
  MixerFixture f;
  f.mixer.SetCrossfaderPosition(-127);
  f.mixer.SetMixModeIndex(SUPERFAST_MIX_ADDICTIVE);
  // The master colour (a Windows colour: green in the second byte) scaled by each pixel's
  // brightest channel.
  f.mixer.SetMasterColor(0x00FF00);
  f.mixer.SetUseMasterColor(true);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.mixer.Pixel(0, 0), Color32(0, 200, 0));
  // The colour source's colour when the master colour is off.
  f.mixer.SetUseMasterColor(false);
  f.mixer.SetUsePixMixColor(true);
  f.colours.SetRGB(255, 0, 128);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.mixer.Pixel(0, 0), Color32(200, 0, 100));
  // Dimmer 50: the picture at weight 127 over black.
  f.mixer.SetUsePixMixColor(false);
  f.mixer.SetDimmer(50);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.mixer.Pixel(0, 0), Color32(100, 0, 0));
  f.mixer.SetDimmer(0);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.mixer.Pixel(0, 0), clBlack32);
  // Flips: the right picture's blue corner at (0, 0) goes to the other corners.
  f.mixer.SetDimmer(100);
  f.mixer.SetCrossfaderPosition(127);
  f.mixer.SetInvertHorizontal(true);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.Row(0), (std::vector<TColor32>{clBlack32, BLUE100, clBlack32, BLUE100}));
  f.mixer.SetInvertVertical(true);
  f.mixer.SetInvertHorizontal(false);
  f.mixer.Render(false, false);
  EXPECT_EQ(f.Row(0), (std::vector<TColor32>(4, BLUE100)));
  EXPECT_EQ(f.Row(1), (std::vector<TColor32>{BLUE100, clBlack32, BLUE100, clBlack32}));
}

TEST(SuperFastMixer, ANoSourceMixerRendersBlack) {
  TSuperFastMixer mixer(3, 3, nullptr);
  mixer.Render(false, false);
  EXPECT_EQ(mixer.Pixel(2, 2), clBlack32);
  EXPECT_EQ(mixer.AcquirePreview().Pixel(2, 2), clBlack32);
}

TEST(SuperFastMixer, TheTextIsWrittenAsSpelledAndReadBack) {
  MixerFixture f;
  f.mixer.SetCrossfaderPosition(-20);
  f.mixer.SetMixModeIndex(3);
  f.mixer.SetMixerSpeed(-40);
  f.mixer.SetUsePixMixColor(true);
  f.mixer.SetStrobe(4);
  f.mixer.SetGChannel(false);
  f.mixer.SetInvertVertical(true);
  f.mixer.SetZX(true);
  f.mixer.SetZY(true);
  const QString text = f.mixer.GetParametersAsString(QStringLiteral("MM"));
  EXPECT_EQ(text, QStringLiteral("\"MMMixerCrossfaderPosition=-20\",\"MMMixerMixMode=3\",\"MMMixerSpeed=-40\","
                                 "\"MMMixerUsePixMixColor=true\",\"MMMixerStrobe=4\",\"MMMixerRChannel=-1\","
                                 "\"MMMixerGChannel=0\",\"MMMixerBChannel=-1\",\"MMMixerAChannel=-1\","
                                 "\"MMMixerWChannel=-1\",\"MMMixerIVert=-1\",\"MMMixerIHorz=0\",\"MMZX=-1\","
                                 "\"MMZY=-1\","));

  MixerFixture g;
  g.mixer.SetParametersAsString(QStringLiteral("MM"), text);
  EXPECT_EQ(g.mixer.GetParametersAsString(QStringLiteral("MM")), text);
  // Another prefix's items are not this mixer's.
  MixerFixture h;
  h.mixer.SetParametersAsString(QStringLiteral("ML"), text);
  EXPECT_EQ(h.mixer.MixModeIndex(), SUPERFAST_MIX_ADDICTIVE);
  EXPECT_TRUE(h.mixer.GChannel());
}

TEST(SuperFastMixer, EmptyKeylessAndBadTexts) {
  const auto configured = [](MixerFixture &f) {
    f.mixer.SetCrossfaderPosition(50);
    f.mixer.SetMixModeIndex(4);
    f.mixer.SetMixerSpeed(7);
    f.mixer.SetStrobe(3);
    f.mixer.SetUsePixMixColor(true);
    f.mixer.SetRChannel(false);
    f.mixer.SetInvertHorizontal(true);
    f.mixer.SetZRotate(true);
    f.mixer.SetZAuto(true);
  };
  // An empty text changes nothing.
  MixerFixture a;
  configured(a);
  const QString before = a.mixer.GetParametersAsString(QString());
  a.mixer.SetParametersAsString(QString(), QString());
  EXPECT_EQ(a.mixer.GetParametersAsString(QString()), before);

  // A text without this mixer's keys resets it; a bad number or flag counts as absent. Dimmer
  // and master colour are not part of the text.
  for (const QString &text : {QStringLiteral("\"Other=1\""), QStringLiteral("no equals sign"),
                             QStringLiteral("\"MixerMixMode=abc\",\"MixerCrossfaderPosition=1.5\","
                                            "\"MixerStrobe=\",\"MixerRChannel=maybe\",\"ZAuto=yes\","),
                             QStringLiteral(",,,\"=\",\"MixerSpeed=99999999999999999999\"")}) {
    MixerFixture f;
    configured(f);
    f.mixer.SetDimmer(40);
    f.mixer.SetParametersAsString(QString(), text);
    EXPECT_EQ(f.mixer.CrossfaderPosition(), 0) << text.toStdString();
    EXPECT_EQ(f.mixer.MixModeIndex(), SUPERFAST_MIX_ADDICTIVE);
    EXPECT_EQ(f.mixer.MixerSpeed(), 0);
    EXPECT_EQ(f.mixer.Strobe(), 0);
    EXPECT_FALSE(f.mixer.UsePixMixColor());
    EXPECT_TRUE(f.mixer.RChannel());
    EXPECT_FALSE(f.mixer.InvertHorizontal());
    EXPECT_FALSE(f.mixer.ZAuto());
    EXPECT_FALSE(f.mixer.ZRotate());
    EXPECT_EQ(f.mixer.Dimmer(), 40);
  }
  // Flags read "-1", "true" and non-zero numbers as on, "0" and "false" as off.
  const std::pair<const char *, bool> flags[] = {{"-1", true}, {"true", true}, {"TRUE", true}, {"7", true},
                                                 {"0", false}, {"false", false}, {"False", false}};
  for (auto [value, on] : flags) {
    MixerFixture f;
    f.mixer.SetParametersAsString(QString(), QStringLiteral("\"MixerIVert=%1\",\"MixerBChannel=%1\"").arg(value));
    EXPECT_EQ(f.mixer.InvertVertical(), on) << value;
    EXPECT_EQ(f.mixer.BChannel(), on) << value;
  }
  // Only "true" turns colourising on.
  MixerFixture g;
  g.mixer.SetParametersAsString(QString(), QStringLiteral("\"MixerUsePixMixColor=-1\""));
  EXPECT_FALSE(g.mixer.UsePixMixColor());
}

TEST(SuperFastMixer, AutomaticDepthChangesEvery111CyclesAndAtOnceWhenSwitchedOn) {
  MixerFixture f;
  TRandomGenerator twin{1234};
  const auto draw = [&] {
    const bool x = twin.Random(10) > 5, y = twin.Random(10) > 5, r = twin.Random(10) > 5;
    return std::tuple{x, y, r};
  };
  const auto current = [&] { return std::tuple{f.mixer.CurrentZX(), f.mixer.CurrentZY(), f.mixer.CurrentZRotate()}; };
  f.mixer.SetZAuto(true);
  EXPECT_EQ(current(), draw());
  EXPECT_EQ(f.mixer.ZTimer(), 0);
  f.mixer.SetZAuto(true); // unchanged: no draw
  for (int round = 0; round < 3; ++round) {
    const auto kept = current();
    for (int i = 0; i < 110; ++i) {
      f.mixer.ProcessZTimer();
      ASSERT_EQ(current(), kept) << round << " " << i;
    }
    f.mixer.ProcessZTimer();
    EXPECT_EQ(current(), draw()) << round;
    EXPECT_EQ(f.mixer.ZTimer(), 0);
  }
  // Manual flags are copied while automatic changes are off.
  f.mixer.SetZAuto(false);
  f.mixer.SetZX(true);
  f.mixer.SetZY(false);
  f.mixer.SetZRotate(true);
  f.mixer.ProcessZTimer();
  EXPECT_EQ(current(), (std::tuple{true, false, true}));
}

TEST(SuperFastMixer, ADeckRendersItsSlotsAndCarriesTheirTexts) {
  TSuperFastColorChanger colours;
  TSuperFastEffectContainer l(4, 2, &colours), r(4, 2, &colours);
  TSuperFastMixer deck(4, 2, &colours);
  deck.SetContainerLeft(&l);
  deck.SetContainerRight(&r);
  deck.SetParametersAsString(QString(), QStringLiteral("\"MixerCrossfaderPosition=-127\",\"MixerSpeed=-40\","
                                                       "\"LEffectId=1\",\"LEffect color=4294901760\","
                                                       "\"REffectId=1\",\"REffect color=4278190335\""));
  EXPECT_EQ(l.EffectId(), 1);
  EXPECT_EQ(r.EffectId(), 1);
  EXPECT_EQ(l.MasterSpeed(), -40);
  EXPECT_EQ(r.MasterSpeed(), -40);
  for (int i = 0; i < 3; ++i)
    deck.Render(false, false);
  EXPECT_EQ(deck.Pixel(3, 1), Color32(255, 0, 0));
  const QString text = deck.GetParametersAsString(QString());
  EXPECT_LT(text.indexOf(QLatin1String("\"REffectId=1\"")), text.indexOf(QLatin1String("\"LEffectId=1\"")));
  EXPECT_TRUE(text.endsWith(u','));
  deck.ResetAll();
  EXPECT_EQ(l.EffectId(), 0);
  EXPECT_EQ(r.EffectId(), 0);
  EXPECT_EQ(deck.MixerSpeed(), 0);
}

} // namespace
