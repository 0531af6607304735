/*
 * Checks how a fixture is shown on screen: its default icon, its display colour, and the wheel,
 * gobo and combined pictures computed from the current output values. A shared base class points
 * the program folder at the real data and patches one fixture at channel 101; a derived class adds
 * a colour wheel, a gobo wheel, a dimmer and a shutter. Tests write channel values first and then
 * ask the fixture for a picture. The fixture keeps its last colour and pictures between calls, so
 * the order of calls matters.
 */
#include "model/classDevice.h"

#include "model/classProcessOutputExt.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program folder's data as the build lays it out.
const QString kProgramData = QStringLiteral(VELTRANO_TEST_DATA "/../../data/");

class DevicePictures : public ::testing::Test {
protected:
  void SetUp() override {
    // wpBaseDir is global, so the old value is kept here and put back in TearDown; otherwise later
    // tests would read from the wrong folder.
    savedBaseDir = wpBaseDir;
    wpBaseDir = kProgramData;
    po->ResetChannelsFull();
    d.StartChannel = 101;
    d.ChannelCount = 16;
  }
  void TearDown() override { wpBaseDir = savedBaseDir; }

  // Fixture channel c of the fixture gets the value.
  void set(int32_t fixtureChannel, int32_t value) { po->channels[static_cast<size_t>(100 + fixtureChannel)] = value; }
  // A role counts only when it is both marked available and given a channel. The channel is
  // relative to the fixture and starts at 1.
  void role(int type, int32_t channel) {
    d.SetChannelAvailable(type, true);
    d.ChannelType[static_cast<size_t>(type)] = channel;
  }
  void mixing() {
    for (int t = CHANNEL_CYANRED; t <= CHANNEL_YELLOWBLUE; ++t)
      role(t, t - CHANNEL_CYANRED + 1); // R 1, G 2, B 3
  }

  QString savedBaseDir;
  std::unique_ptr<TProcessOutputExt> po = std::make_unique<TProcessOutputExt>();
  TDevice d;
};

TEST_F(DevicePictures, EveryFixtureTypeHasItsDefaultIcon) {
  QSet<QString> own;
  for (int t = 0; t < FIXTURE_TYPE_COUNT; ++t) {
    SCOPED_TRACE(t);
    d.FixType = static_cast<TFixtureType>(t);
    d.pDefaultImage();
    const QString image = d.GetImage();
    ASSERT_EQ(image.length(), VANDREL_IMAGE_LENGTH);
    for (QChar k : image)
      ASSERT_TRUE(k >= QLatin1Char('A') && k <= QLatin1Char('X'));
    // These three types are left out because they share a picture with another type, which the
    // comparisons further down confirm.
    if (t != ftLED1Round && t != ftLED1Rect && t != ftFog)
      own.insert(image);
  }
  // Ten pictures of their own, the two shared LED pictures and the generic one.
  EXPECT_EQ(own.size(), 13);

  const auto imageOf = [this](TFixtureType t) {
    d.FixType = t;
    d.pDefaultImage();
    return d.GetImage();
  };
  EXPECT_EQ(imageOf(ftLED1Rect), imageOf(ftLEDRGBRect));
  EXPECT_EQ(imageOf(ftLED1Round), imageOf(ftLEDRGBRound));
  EXPECT_EQ(imageOf(ftFog), imageOf(ftNone));
  for (QChar k : imageOf(ftFog))
    EXPECT_TRUE(k == QLatin1Char('A') || k == QLatin1Char('X'));
}

TEST_F(DevicePictures, MissingPictureFilesGiveAPlainFrame) {
  wpBaseDir = QStringLiteral("/nonexistent/");
  d.FixType = ftMovingHead;
  d.pDefaultImage();
  ASSERT_EQ(d.GetImage().length(), VANDREL_IMAGE_LENGTH);
  EXPECT_EQ(d.GetImage().count(QLatin1Char('A')) + d.GetImage().count(QLatin1Char('X')), VANDREL_IMAGE_LENGTH);
}

TEST_F(DevicePictures, DisplayColour) {
  struct Case {
    const char *what;
    std::function<void()> setUp;
    TColor expected;
  };
  // Products are divided by 255 and truncated: at dimmer 51, green 100 gives 100 * 51 / 255 = 20.
  // Unset colour channels count as 0, and a dimmer that exists but is unset gives black. In the
  // last case set(1, 255) still writes channel 101, which the moved fixture no longer reads.
  const Case cases[] = {
      {"RGB, no dimmer, red", [&] { mixing(); set(1, 255); set(2, 0); set(3, 0); }, RGBColor(255, 0, 0)},
      {"RGB, dimmer 128", [&] { mixing(); role(CHANNEL_DIMMER, 4); set(1, 255); set(4, 128); }, RGBColor(128, 0, 0)},
      {"RGB, unset dimmer", [&] { mixing(); role(CHANNEL_DIMMER, 4); set(1, 255); }, clBlack},
      {"single colour, no dimmer", [&] { d.Color3d = clWhite; }, clWhite},
      {"single colour, dimmer 0", [&] { role(CHANNEL_DIMMER, 1); set(1, 0); }, clBlack},
      {"single colour, dimmer 51", [&] { d.Color3d = RGBColor(255, 100, 0); role(CHANNEL_DIMMER, 1); set(1, 51); },
       RGBColor(51, 20, 0)},
      {"white only at 100", [&] { role(CHANNEL_WHITE, 1); set(1, 100); }, RGBColor(100, 100, 100)},
      {"amber 200 without white", [&] { role(CHANNEL_AMBAR, 1); set(1, 200); }, RGBColor(200, 100, 0)},
      // White 100, then amber 200 raises red by (155 * 200) / 255 and green by (155 * 100) / 255.
      {"amber over white", [&] { role(CHANNEL_WHITE, 1); role(CHANNEL_AMBAR, 2); set(1, 100); set(2, 200); },
       RGBColor(221, 160, 100)},
      {"UV 200", [&] { role(CHANNEL_UV, 1); set(1, 200); }, RGBColor(100, 0, 200)},
      // A full byte is not raised further.
      {"white 255 plus red", [&] { mixing(); role(CHANNEL_WHITE, 4); set(4, 255); set(1, 255); }, clWhite},
      {"RGB channel outside the output space", [&] { mixing(); d.StartChannel = CHANNEL_COUNT_CONST; set(1, 255); },
       clBlack},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // One fixture serves all the cases, so roles, address, colour and output are reset before each
    // setup. Old channel numbers stay in ChannelType, but without availability they have no
    // effect.
    d.ChannelAvalability.fill(false);
    d.StartChannel = 101;
    d.Color3d = clWhite;
    po->ResetChannelsFull();
    c.setUp();
    EXPECT_EQ(d.GetRGBColorToUI(*po), c.expected);
    // GetUIColor returns what the call before it computed, so this order is required.
    EXPECT_EQ(d.GetUIColor(), c.expected);
  }
}

class DeviceWheelPictures : public DevicePictures {
protected:
  void SetUp() override {
    // The base setup must come first: it resets the output, which would wipe the values set at the
    // end, and it saves the folder that TearDown restores.
    DevicePictures::SetUp();
    role(CHANNEL_COLOR1, 1);
    role(CHANNEL_GOBO1, 2);
    role(CHANNEL_DIMMER, 3);
    role(CHANNEL_STROBE, 4);
    d.Strobe3dCloseStart = 0;
    d.Strobe3dCloseEnd = 9;
    auto &colours = *d.ParametersValues[CHANNEL_COLOR1];
    // A picture of one repeated letter is a plain colour: G red, O blue, A white, X black. Red
    // covers 0 to 127 and Blue 128 to 200, which leaves 201 to 255 without an entry.
    colours.AddParameterValue("Red", QString(1024, QLatin1Char('G')), 0, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, QChar());
    colours.AddParameterValue("Blue", QString(1024, QLatin1Char('O')), 128, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, QChar());
    auto &gobos = *d.ParametersValues[CHANNEL_GOBO1];
    gobos.AddParameterValue("Open", QString(1024, QLatin1Char('A')), 0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, QChar());
    gobos.AddParameterValue("Closed", QString(1024, QLatin1Char('X')), 100, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, QChar());
    set(1, 10);
    set(2, 10);
    set(3, 255);
    set(4, 100);
  }
};

TEST_F(DeviceWheelPictures, ColourPictureRedrawsOnlyOnChange) {
  bool changed = false;
  EXPECT_EQ(d.GetColorBitmap32(*po, changed).pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_TRUE(changed);
  // The flag is cleared by the caller, because the picture call sets it on a redraw but does not
  // take it back.
  changed = false;
  d.GetColorBitmap32(*po, changed);
  EXPECT_FALSE(changed);
  set(1, 150);
  EXPECT_EQ(d.GetColorBitmap32(*po, changed).pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_TRUE(changed);
  set(1, 230); // no entry holds the value: black
  EXPECT_EQ(d.GetColorBitmap32(*po, changed).pixel(0, 0), qRgb(0, 0, 0));

  // A colour-mixing fixture shows its display colour, redrawn every time.
  mixing();
  // Channel 3 is now blue as well as the dimmer. With the dimmer left on, its value 0 would turn
  // the expected green black.
  d.SetDimmerAvailable(false);
  set(1, 0);
  set(2, 255);
  set(3, 0);
  changed = false;
  EXPECT_EQ(d.GetColorBitmap32(*po, changed).pixel(31, 31), qRgb(0, 255, 0));
  EXPECT_TRUE(changed);
}

TEST_F(DeviceWheelPictures, GoboPicture) {
  bool changed = false;
  EXPECT_EQ(d.GetGoboBitmap32(*po, changed).pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_TRUE(changed);

  TDevice plain; // no gobo wheel: white, without a change flag
  changed = false;
  EXPECT_EQ(plain.GetGoboBitmap32(*po, changed).pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_FALSE(changed);
}

TEST_F(DeviceWheelPictures, CombinedPicture) {
  // Full dimmer, open gobo: the colour unchanged.
  EXPECT_EQ(d.GetBitmap32ForUI(*po).pixel(16, 16), qRgb(255, 0, 0));
  // Half dimmer: 255 * 128 / 255 truncated.
  set(3, 128);
  EXPECT_EQ(d.GetBitmap32ForUI(*po).pixel(16, 16), qRgb(128, 0, 0));
  // Black gobo: black.
  set(2, 150);
  EXPECT_EQ(d.GetBitmap32ForUI(*po).pixel(16, 16), qRgb(0, 0, 0));
  set(2, 10);
  // Opening the gobo again must bring back 128, which shows that the picture is rebuilt from its
  // sources and not darkened step by step.
  EXPECT_EQ(d.GetBitmap32ForUI(*po).pixel(16, 16), qRgb(128, 0, 0));
  // Shutter closed up to Strobe3dCloseEnd, open one value above.
  set(4, 9);
  EXPECT_EQ(d.GetBitmap32ForUI(*po).pixel(16, 16), qRgb(0, 0, 0));
  set(4, 10);
  EXPECT_EQ(d.GetBitmap32ForUI(*po).pixel(16, 16), qRgb(128, 0, 0));
  // Addresses are compared on purpose: the returned reference is the fixture's own bitmap, not a
  // copy.
  EXPECT_EQ(&d.GetBitmap32ForUI(*po), &d.GetUIBitmap());
}

TEST_F(DeviceWheelPictures, ChannelsOutsideTheSpaceLeaveThePictures) {
  d.StartChannel = -40; // a damaged patch: no channel of the fixture is in the output space
  bool changed = false;
  // With channels -40 to -37 there is nothing to read, so the call must neither index the output
  // nor report a change.
  d.GetColorBitmap32(*po, changed);
  d.GetBitmap32ForUI(*po);
  EXPECT_FALSE(changed);
  EXPECT_EQ(d.GetRGBColorToUI(*po), clBlack);
}

} // namespace
