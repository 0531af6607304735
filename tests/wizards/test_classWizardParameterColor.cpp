#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ColorWizardTestUtil.h"
#include "WizardControllerTestUtil.h"
#include "wizards/classWizardParameterItem.h"

namespace {
// What each fixture shows: W, R, G, B, "-" for black, "." for nothing written, "?" otherwise.
std::string shown(const TColorShow &show) {
  std::string s;
  for (int f = 0; f < show.devices.Count(); ++f) {
    const std::vector<int> rgb = show.Rgb(f);
    char c = '?';
    if (rgb == std::vector<int>{-1, -1, -1})
      c = '.';
    else if (rgb == std::vector<int>{0, 0, 0})
      c = '-';
    else
      for (auto [code, letter] : {std::pair{cWhite, 'W'}, {cRed, 'R'}, {cGreen, 'G'}, {cBlue, 'B'}})
        if (rgb == RgbOf(code))
          c = letter;
    s += c;
  }
  return s;
}

// Runs cycles and notes what the fixtures show in each.
std::vector<std::string> run(TColorShow &show, TWizardParameterColor &p, int cycles) {
  std::vector<std::string> v;
  for (int i = 0; i < cycles; ++i) {
    show.Run(p);
    v.push_back(shown(show));
  }
  return v;
}

QString colorText(const char *keys) {
  return QStringLiteral("Off=0,UseMasterBPM=1,BPM=12000,BPMDiv=1,") + QLatin1String(keys);
}
}  // namespace

TEST(WizardParameterColor, DefaultEffectSteps) {
  struct Case {
    const char *keys;
    int groups, cycles;
    std::vector<std::string> expected;
  } cases[] = {
      // Blocks of one group, each one colour further; every second cycle a step.
      {"List=Red|Green|Blue,Speed=1,Alternate=1", 4, 4, {"RGBR", "GBRG", "GBRG", "BRGB"}},
      {"List=Red|Green|Blue,Speed=0,Alternate=2", 5, 2, {"GGBBR", "BBRRG"}},
      // One colour: every group, no stepping; strobe marks do not hide the colour.
      {"List=Blue*,Speed=0", 3, 2, {"BBB", "BBB"}},
      // Stop on the list's end; reversed it stops on the first colour.
      {"List=Red|Green|Blue,Speed=0,StopOnListEnd=1", 2, 4, {"GG", "BB", "BB", "BB"}},
      {"List=Red|Green|Blue,Speed=0,StopOnListEnd=1,Reverse=1", 2, 3, {"RR", "RR", "RR"}},
      {"List=Red|Green|Blue,Speed=0,Reverse=1", 2, 3, {"BB", "GG", "RR"}},
      // Mirror: the first half is written and mirrored onto the second.
      {"List=Red|Green|Blue,Speed=1,Alternate=1,Mirror=1", 5, 1, {"RGBGR"}},
      {"List=", 2, 1, {".."}},
  };
  for (const Case &c : cases) {
    TColorShow show;
    show.AddRgb(c.groups);
    auto p = show.Color();
    p->SetParameter(colorText(c.keys), {}, false);
    EXPECT_EQ(run(show, *p, c.cycles), c.expected) << c.keys;
  }
}

TEST(WizardParameterColor, DefaultEffectCrossFades) {
  TColorShow show;
  show.AddRgb(1);
  auto p = show.Color();
  p->SetParameter(colorText("List=Red|Blue,Speed=3,DoFadeIn=1,DoFadeOut=1"), {}, false);
  std::vector<std::vector<int>> v;
  for (int i = 0; i < 5; ++i) {
    show.Run(*p);
    v.push_back(show.Rgb(0));
  }
  // Red to blue over the step's 3 cycles, then blue to red.
  EXPECT_EQ(v, (std::vector<std::vector<int>>{{170, 0, 85}, {85, 0, 170}, {0, 0, 255}, {0, 0, 255}, {85, 0, 170}}));
}

TEST(WizardParameterColor, RunningColours) {
  struct Case {
    const char *keys;
    int groups;
    std::vector<std::string> expected;
  } cases[] = {
      // Colours 1.. run over the groups on colour 0: seven positions over 5 groups (speed 0 steps
      // in the first cycle already).
      {"EffectId=1,List=White|Red|Blue,Speed=0", 5, {"BRWWW", "WBRWW", "WWBRW", "WWWBR", "WWWWB", "WWWWW", "RWWWW"}},
      {"EffectId=1,List=White|Red|Blue,Speed=0,Reverse=1", 3, {"WRB", "RBW", "BWW"}},
      {"EffectId=1,List=Green,Speed=0", 2, {"GG", "GG"}},
      // All colours run on black.
      {"EffectId=2,List=Red|Blue,Speed=0", 3, {"BR-", "-BR", "--B", "R--"}},
  };
  for (const Case &c : cases) {
    TColorShow show;
    show.AddRgb(c.groups);
    auto p = show.Color();
    p->SetParameter(colorText(c.keys), {}, false);
    EXPECT_EQ(run(show, *p, static_cast<int>(c.expected.size())), c.expected) << c.keys;
  }
  // With fade-in each group rises from the colour behind it to its own within the step.
  TColorShow show;
  show.AddRgb(2);
  auto p = show.Color();
  p->SetParameter(colorText("EffectId=2,List=Red,Speed=1,DoFadeIn=1"), {}, false);
  EXPECT_EQ(run(show, *p, 4), (std::vector<std::string>{"R-", "R-", "-R", "-R"}));
}

TEST(WizardParameterColor, ColourFade) {
  // N = 1: each colour pair is crossed in two steps; the second holds the target (position 199).
  TColorShow show;
  show.AddRgb(1);
  auto p = show.Color();
  p->SetParameter(colorText("EffectId=3,List=Red|Blue,Speed=3"), {}, false);
  std::vector<int> blue;
  for (int i = 0; i < 9; ++i) {
    show.Run(*p);
    blue.push_back(show.At(0, rsBlue));
  }
  // Sub-steps of 200 / (3 + 1) = 50 per cycle; the clock's first step comes after three cycles.
  EXPECT_EQ(blue, (std::vector<int>{0, 64, 128, 255, 255, 255, 255, 255, 191}));
  // A negative alternation or speed from a hand-edited text fades without dividing by zero.
  for (const char *keys : {"EffectId=3,List=Red|Blue,Alternate=-3,Speed=2", "EffectId=3,List=Red|Blue,Speed=-1",
                           "EffectId=3,List=Red|Blue,Speed=-1,Reverse=1,UseBPM=1,UseMasterBPM=0,BPM=3000"}) {
    p->SetParameter(colorText(keys), {}, false);
    for (int i = 0; i < 20; ++i) {
      show.Run(*p);
      EXPECT_GE(show.At(0, rsRed), 0) << keys;
    }
  }
}

TEST(WizardParameterColor, Gradient) {
  struct Case {
    int groups;
    std::vector<int> blueOfGroups;  // the list is Red, Blue, Green: blue rises, then falls
    char last;
  } cases[] = {
      {10, {0, 63, 127, 191, 255, 255, 192, 128, 64, 0}, 'G'},
      {11, {0, 63, 127, 191, 255, 255, 192, 128, 64, 0, 0}, '-'},  // the eleventh group is black
  };
  for (const Case &c : cases) {
    TColorShow show;
    show.AddRgb(c.groups);
    auto p = show.Color();
    p->SetParameter(colorText("EffectId=5,List=Red|Blue|Green"), {}, false);
    show.Run(*p);
    std::vector<int> blue;
    for (int f = 0; f < c.groups; ++f)
      blue.push_back(show.At(f, rsBlue));
    EXPECT_EQ(blue, c.blueOfGroups) << c.groups;
    EXPECT_EQ(shown(show).back(), c.last);
  }
}

TEST(WizardParameterColor, Table) {
  // Two rows of Red, Green, Blue and Blue, Red, Green.
  const char *table = "GTable=020306120E0E0612";
  struct Case {
    bool divide;
    std::vector<std::string> expected;
  } cases[] = {
      {false, {"RGBRGB", "BRGBRG", "BRGBRG", "RGBRGB", "RGBRGB"}},
      {true, {"RRGGBB", "BBRRGG", "BBRRGG", "RRGGBB", "RRGGBB"}},
  };
  for (const Case &c : cases) {
    TColorShow show;
    show.AddRgb(6);
    auto p = show.Color();
    p->SetParameter(colorText(table) + QStringLiteral(",EffectId=6,Speed=1,GTableDiv=%1").arg(c.divide), {}, false);
    EXPECT_EQ(p->RowColByteMap().RowCount(), 2);
    EXPECT_EQ(run(show, *p, 5), c.expected) << c.divide;
  }
  // Stop on the last row; a table of bad text is the 1 x 1 "Off" table.
  TColorShow show;
  show.AddRgb(2);
  auto p = show.Color();
  p->SetParameter(colorText(table) + QStringLiteral(",EffectId=6,Speed=0,StopOnListEnd=1"), {}, false);
  EXPECT_EQ(run(show, *p, 3), (std::vector<std::string>{"BR", "BR", "BR"}));
  for (const char *bad : {"GTable=zz", "GTable=0203060c0e0e060c0", "GTable=", "GTable=ffff"}) {
    p->SetParameter(colorText(bad) + QStringLiteral(",EffectId=6"), {}, false);
    EXPECT_EQ(p->RowColByteMap().GetAsText(), "010117") << bad;
    EXPECT_EQ(run(show, *p, 1)[0], "--") << bad;
  }
}

TEST(WizardParameterColor, PixelGroups) {
  TColorShow show;
  TDevice *strip = show.AddStrip(8);
  show.AddRgb(1);
  auto p = show.Color();
  p->SetParameter(colorText("List=Red,UsePixels=1"), {}, false);
  ASSERT_EQ(p->Groups().size(), 9u) << "eight pixel groups and the RGB fixture";
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(p->Groups()[static_cast<size_t>(i)][0].Index(), i);
  EXPECT_EQ(p->MatrixFixtures().size(), 9u);
  show.Run(*p);
  ASSERT_EQ(show.ledFrames.pixels.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(show.ledFrames.pixels[static_cast<size_t>(i)].device, strip);
    EXPECT_EQ(show.ledFrames.pixels[static_cast<size_t>(i)].pixel, i);
  }
  // Without pixels the strip is one runner for the whole fixture.
  p->SetParameter(colorText("List=Red,UsePixels=0"), {}, false);
  ASSERT_EQ(p->Groups().size(), 2u);
  EXPECT_EQ(p->Groups()[0][0].Index(), -1);
  // Matrix mode hands the global image over with every runner's fixture.
  QImage image(8, 8, QImage::Format_ARGB32);
  TColorShow matrix;
  matrix.AddStrip(8);
  TWizardParameterColorOptions o;
  o.Context.ProcessOutput = &matrix.po;
  o.Context.Devices = &matrix.devices;
  o.Context.WizardController = &matrix.controller;
  o.LedFrames = &matrix.ledFrames;
  o.SuperFastEffect = &image;
  TWizardParameterColor m(o);
  m.SetParameter(colorText("EffectId=4,UseMatrixGlobal=1,UsePixels=1"), {}, false);
  matrix.Run(m);
  EXPECT_EQ(matrix.ledFrames.images, 1);
  EXPECT_EQ(matrix.ledFrames.imageFixtures, 8u);
}

TEST(WizardParameterColor, TextsOldAndNew) {
  TColorShow show;
  show.AddRgb(1);
  auto p = show.Color();
  p->SetParameter(QStringLiteral("List=Red"), {}, false);
  EXPECT_TRUE(p->UseRGB()) << "a text without UseRGB keeps RGB on";
  p->SetParameter(QStringLiteral("List=Red,Fade=1,FadeSpeed=5,DoFadeIn=0,DoFadeTimeIn=9"), {}, false);
  EXPECT_TRUE(p->DoFadeIn());
  EXPECT_TRUE(p->DoFadeOut());
  EXPECT_EQ(p->DoFadeTimeIn(), 5);
  EXPECT_EQ(p->DoFadeTimeOut(), 5);
  // "ColorList" wins over "List"; unknown names are white; "*" marks strobe.
  p->SetParameter(QStringLiteral("List=Red,ColorList=Green|Nothing|Blue*"), {}, false);
  ASSERT_EQ(p->WizardColorList().size(), 3u);
  EXPECT_EQ(p->WizardColorList()[0].colorIndex, cGreen);
  EXPECT_EQ(p->WizardColorList()[1].colorIndex, cWhite);
  EXPECT_EQ(p->WizardColorList()[2].colorIndex, cBlue);
  EXPECT_TRUE(p->WizardColorList()[2].hasStrobe);
  // Bad numbers give what a byte or the effects make of them.
  p->SetParameter(QStringLiteral("List=Red,Strobe=300,Alternate=-2"), {}, false);
  EXPECT_EQ(p->StrobeValue(), 44);
  EXPECT_EQ(p->Alternate(), -2);
  show.Run(*p);

  // A text written and read again is the same.
  const QString full = QStringLiteral(
      "List=Red|Blue_L|\"Green*\",EffectId=6,Speed=12,Solo=0,Off=0,UseRGB=0,UseWhite=1,UseAmbar=0,UseUV=1,"
      "OffDimmeOff=1,StopOnListEnd=1,Alternate=2,DoFadeIn=1,DoFadeTimeIn=3,DoFadeOut=0,DoFadeTimeOut=4,Strobe=99,"
      "Mirror=1,GroupAsFixture=0,Reverse=1,MatrixEffect=fx|kept,UseMatrixGlobal=0,UsePixels=0,UseBPM=1,"
      "UseMasterBPM=0,BPM=9000,BPMDiv=2,MaxSpeedOnAudio=1,MatrixSpeed=5,SelectedName=my*colours,"
      "GTable=0102060E,GTableDiv=1");
  p->SetParameter(full, {}, true);
  const QString written = p->GetParameter();
  auto q = show.Color();
  q->SetParameter(written, {}, true);
  EXPECT_EQ(q->GetParameter(), written);
  EXPECT_TRUE(written.startsWith(QStringLiteral("List=Red|$Blue_L$|Green*,EffectId=6,")));
  EXPECT_TRUE(written.endsWith(QStringLiteral(",GTable=0102060E,GTableDiv=1")));
  EXPECT_EQ(q->SelectedName(), "my colours");
  EXPECT_EQ(q->ColorList, (QStringList{"Red", "Blue L", "Green*"}));

  // A huge list is read whole.
  QStringList many;
  for (int i = 0; i < 2000; ++i)
    many.append(QStringLiteral("Red"));
  p->SetParameter(QStringLiteral("Off=0,Speed=0,List=") + many.join(u'|'), {}, false);
  EXPECT_EQ(p->WizardColorList().size(), 2000u);
  show.Run(*p);
  EXPECT_EQ(shown(show), "R");
}

TEST(WizardParameterColor, PresetSwatches) {
  TWizardParameterList presets;
  for (const char *t : {"List=Red|Blue", "List=Red|Green|Blue|Yellow", "List=Blue", "List=", "EffectId=4"}) {
    auto item = std::make_unique<TWizardParameterItem>();
    item->SetParams(QLatin1String(t));
    presets.Add(std::move(item));
  }
  struct Case {
    int index;
    std::vector<QRgb> quarters;  // top left, top right, bottom left, bottom right
  } cases[] = {
      {0, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)}},
      {1, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)}},
      {2, {qRgb(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 255)}},
      {3, {qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3)}},  // the list's brush colour
      {-1, {qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(1, 2, 3)}},
  };
  for (const Case &c : cases) {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      painter.setBrush(QColor(1, 2, 3));
      TWizardParameterColor::DrawWizardMultiColorItem(painter, c.index, QRect(0, 0, 40, 20), presets);
      EXPECT_EQ(painter.brush().color(), QColor(1, 2, 3)) << "the brush is restored";
    }
    const std::vector<QRgb> got{image.pixel(5, 3), image.pixel(35, 3), image.pixel(5, 17), image.pixel(35, 17)};
    EXPECT_EQ(got, c.quarters) << c.index;
  }
  // A matrix preset: red, lime and blue nested.
  QImage image(40, 20, QImage::Format_ARGB32);
  QPainter painter(&image);
  TWizardParameterColor::DrawWizardMultiColorItem(painter, 4, QRect(0, 0, 40, 20), presets);
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(3, 3), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
}

TEST(WizardParameterColor, MasterTakesTheGroupsThatFollowIt) {
  TControllerShow show;
  for (int i = 0; i < 3; ++i) {
    auto d = WizFixture(QStringLiteral("C%1").arg(i + 1), 1 + i * RGB_SLOTS, i, {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN,
                                                                                 CHANNEL_YELLOWBLUE});
    show.devices.AddDevice(std::move(d));
  }
  TWizardController &c = show.Make();
  EXPECT_EQ(c.GetWizard(1)->WizardParameterColor->Groups().size(), 1u);
  c.GetWizard(0)->WizardParameterColor->SetSolo(false);
  c.GetWizard(2)->WizardParameterColor->SetSolo(false);
  TWizardParameterColor *master = c.MasterWizard->WizardParameterColor;
  EXPECT_EQ(master->Groups().size(), 2u);
  master->SetParameter(colorText("List=Green,GroupAsFixture=1"), {}, false);
  EXPECT_EQ(master->Groups().size(), 2u) << "one group per wizard group";
  show.Tick();
  EXPECT_EQ(show.Channel(2), 255) << "group 0 green";
  EXPECT_EQ(show.Channel(1 + RGB_SLOTS + 1), -1) << "group 1 is solo";
  EXPECT_EQ(c.GetColorEffectFadeTime(99), 0);
  master->SetDoFadeTimeOut(7);
  EXPECT_EQ(c.GetColorEffectFadeTime(99), 7);
}

namespace {
// An effect container that notes what the colour kind asks of it.
struct TNotingContainer final : IWizardEffectContainer {
  static inline int width = 0, height = 0, renders = 0;
  static inline QString prefix, text;
  QImage image{4, 4, QImage::Format_ARGB32};
  bool HasEffect() const override { return true; }
  void Render(bool) override { ++renders; }
  const QImage &Image() const override { return image; }
  void Resize(int32_t w, int32_t h) override {
    width = w;
    height = h;
  }
  void SetEffectId(int32_t) override {}
  void Reset() override {}
  QString GetParametersAsString(const QString &p) const override { return p + QStringLiteral(":") + text; }
  void SetParametersAsString(const QString &p, const QString &t) override {
    prefix = p;
    text = t;
  }
};
}  // namespace

TEST(WizardParameterColor, OwnMatrixEffect) {
  TControllerShow show;
  TRecordingColorLedFrames frames;
  TWizardRefs refs = show.Refs();
  refs.ColorLedFrames = &frames;
  refs.MatrixWidth = 8;
  refs.MatrixHeight = 6;
  refs.MatrixFactory = [](int32_t w, int32_t h) -> std::unique_ptr<IWizardEffectContainer> {
    auto c = std::make_unique<TNotingContainer>();
    c->Resize(w, h);
    return c;
  };
  show.controller = std::make_unique<TWizardController>(refs);
  TWizardParameterColor *p = show.controller->GetWizard(0)->WizardParameterColor;
  EXPECT_EQ(TNotingContainer::width, 8);
  p->SetParameter(QStringLiteral("Off=0,EffectId=4,MatrixSpeed=0,MatrixEffect=a_b|c"), {}, false);
  EXPECT_EQ(TNotingContainer::prefix, "colwiz");
  EXPECT_EQ(TNotingContainer::text, "a b,c");
  EXPECT_TRUE(p->GetParameter().contains(QStringLiteral(",MatrixEffect=colwiz:a_b|c,")));
  TNotingContainer::renders = 0;
  show.Tick();
  show.Tick();
  EXPECT_EQ(TNotingContainer::renders, 2) << "one render per cycle at matrix speed 0";
  EXPECT_EQ(frames.images, 2);
  show.controller->GetWizard(0)->MatrixResize(16, 12);
  EXPECT_EQ(TNotingContainer::width, 16);
  EXPECT_EQ(TNotingContainer::height, 12);
}
