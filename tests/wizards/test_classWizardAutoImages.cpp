// The automatic preset pictures: which picture a preset gets from its kind and its parameter
// text, that every picture is a whole 32 x 32 picture of the program folder, and that a preset
// list read from a file keeps every stored picture.
#include <gtest/gtest.h>

#include <QSet>

#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "wizards/classWizardAutoImages.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterPanTilt.h"

namespace {

// wpBaseDir on the built program folder while it lives.
struct TAutoImageProgramFolder {
  // The initializer runs before the constructor body, so old holds the previous folder by the time
  // the body sets the new one. The destructor puts it back even when an ASSERT leaves the test
  // early, so later tests see the wpBaseDir they expect.
  QString old = wpBaseDir;
  TAutoImageProgramFolder() { wpBaseDir = QStringLiteral(VELTRANO_BIN_DIR "/"); }
  ~TAutoImageProgramFolder() { wpBaseDir = old; }
};

TWizardParameterItem autoImagePreset(const QString &params) {
  TWizardParameterItem item;
  item.Name = QStringLiteral("p");
  item.SetParams(params);
  return item;
}

// A channel-kind preset text as the channel parameter writes it.
QString channelPresetText(int32_t effect, int32_t speed, int32_t alternate, int32_t valueOn) {
  TWizardParameter::TUnpaused unpaused;
  TWizardParameterChannel channel(TWizardParameterChannelOptions{});
  channel.SetEffectId(effect);
  channel.SetSpeed(speed);
  channel.SetAlternateCountOn(alternate);
  channel.SetValueOn(valueOn);
  return channel.GetParameter();
}

// The two locks are passed on unchanged, so a caller can build each of the four lock combinations
// of one effect.
QString panTiltPresetText(int32_t effect, bool lockPan, bool lockTilt) {
  TWizardParameter::TUnpaused unpaused;
  TWizardParameterPanTilt panTilt(TWizardParameterPanTiltOptions{});
  panTilt.SetEffectId(effect);
  panTilt.SetSpinLockPan(lockPan);
  panTilt.SetSpinLockTilt(lockTilt);
  return panTilt.GetParameter();
}

} // namespace

// Each row goes through the real parameter's own writer and then through the naming, so a change
// of the text format on only one side shows up here.
TEST(WizardAutoImages, DimmerPresetsArePicturedByWhatTheirEffectDoes) {
  struct TDimmerCase {
    int32_t effect, speed, alternate, valueOn;
    const char *picture;
  };
  // The rows with speed 14 and 15 pin the border for on/off effects: 14 is still fast, 15 is slow.
  // Any alternate count above zero in the table (1, 2 or 4) selects the ALT picture. An on value
  // of 200 matches no level picture and gives an empty name.
  const TDimmerCase cases[] = {
      {0, 20, 0, 255, "DIMMER_100"},
      {0, 20, 0, 200, ""},
      {0, 20, 0, 127, "DIMMER_50"},
      {0, 20, 0, 50, "DIMMER_20"},
      {5, 20, 0, 255, "DIMMER_100"}, // value list: by the on value
      {1, 14, 0, 255, "DIMMER_ONOFF_FAST_NOALT"},
      {1, 15, 0, 255, "DIMMER_ONOFF_SLOW_NOALT"},
      {1, 14, 2, 255, "DIMMER_ONOFF_FAST_ALT"},
      {2, 40, 1, 255, "DIMMER_ONOFF_SLOW_ALT"}, // random on/off pulses too
      {3, 3, 0, 255, "DIMMER_SINE_FAST_NOALT"},
      {3, 30, 0, 255, "DIMMER_SINE_SLOW_NOALT"},
      {3, 3, 4, 255, "DIMMER_SINE_FAST_ALT"},
      {3, 30, 4, 255, "DIMMER_SINE_SLOW_ALT"},
      {4, 3, 0, 255, "DIMMER_AUDIO"},
  };
  for (const TDimmerCase &c : cases) {
    const TWizardParameterItem item = autoImagePreset(channelPresetText(c.effect, c.speed, c.alternate, c.valueOn));
    // An empty picture in the table matches a null QString as well as an empty one, because the
    // comparison looks only at the characters.
    EXPECT_EQ(WizardAutoImageName(wpitDimmer, item), QLatin1String(c.picture))
        << c.effect << " speed " << c.speed << " alt " << c.alternate << " on " << c.valueOn;
  }
}

TEST(WizardAutoImages, PanTiltPresetsArePicturedByEffectAndSpinLocks) {
  struct TPanTiltCase {
    int32_t effect;
    bool lockPan, lockTilt;
    const char *picture;
  };
  // The name tells which axis still spins: with pan locked the picture is the tilt one. With both
  // axes locked the pan lock decides, so {2, true, true} gives the same picture as {2, true,
  // false}.
  const TPanTiltCase cases[] = {
      {0, false, false, "PANTILT_PATTERN"}, {1, false, false, "PANTILT_LIST"},
      {2, false, false, "PANTILT_SPIN"},    {2, true, false, "PANTILT_SPIN_TILT"},
      {2, false, true, "PANTILT_SPIN_PAN"}, {2, true, true, "PANTILT_SPIN_TILT"},
      {3, false, false, "PANTILT_RANDOM"},
  };
  for (const TPanTiltCase &c : cases) {
    const TWizardParameterItem item = autoImagePreset(panTiltPresetText(c.effect, c.lockPan, c.lockTilt));
    EXPECT_EQ(WizardAutoImageName(wpitPanTilt, item), QLatin1String(c.picture)) << c.effect;
  }
  // Other kinds have no picture, whatever their text says.
  const TWizardParameterItem full = autoImagePreset(channelPresetText(0, 20, 0, 255));
  // The text used here gives DIMMER_100 for a dimmer preset, so an empty answer can only come from
  // the kind.
  for (TWizardParameterItemType type : {wpitGobo, wpitColor, wpitStrobe, wpitMacro, wpitDimmers}) {
    EXPECT_EQ(WizardAutoImageName(type, full), QString()) << int(type);
    EXPECT_EQ(WizardAutoImage(type, full), QString()) << int(type);
  }
}

// Builds 48 dimmer and 9 pan/tilt presets, fetches each picture, checks its length and its colour
// keys, and counts the different pictures in a set.
TEST(WizardAutoImages, EveryPictureIsAWholePictureInItsColours) {
  // Must stand before the first WizardAutoImage call, because the pictures are looked up in the
  // program folder.
  TAutoImageProgramFolder folder;
  struct TPictureCase {
    TWizardParameterItemType type;
    QString params;
    const char *keys;
  };
  std::vector<TPictureCase> cases;
  // 4 effects, 2 speeds, 2 alternate counts and 3 on values make 48 presets. Many of them share a
  // picture, which the set below folds together.
  for (int32_t effect : {0, 1, 3, 4})
    for (int32_t speed : {3, 30})
      for (int32_t alternate : {0, 2})
        for (int32_t on : {255, 127, 50})
          cases.push_back({wpitDimmer, channelPresetText(effect, speed, alternate, on), "CDX"});
  // The second lock is the opposite of the first, so each of these eight presets has exactly one
  // axis locked. The spin without locks is therefore added separately after the loop.
  for (int32_t effect : {0, 1, 2, 3})
    for (bool lock : {false, true})
      cases.push_back({wpitPanTilt, panTiltPresetText(effect, lock, !lock), "AX"});
  cases.push_back({wpitPanTilt, panTiltPresetText(2, false, false), "AX"});
  QSet<QString> seen;
  for (const TPictureCase &c : cases) {
    const TWizardParameterItem item = autoImagePreset(c.params);
    const QString image = WizardAutoImage(c.type, item);
    // An ASSERT, because the checks below say nothing useful about an empty or cut picture: the
    // loop over the keys would pass on an empty one.
    ASSERT_EQ(image.size(), VANDREL_IMAGE_LENGTH) << WizardAutoImageName(c.type, item).toStdString();
    for (QChar key : image)
      ASSERT_TRUE(QLatin1String(c.keys).contains(key)) << WizardAutoImageName(c.type, item).toStdString();
    // Something is drawn on the black.
    EXPECT_GT(image.count(c.keys[0] == 'A' ? u'A' : u'C'), 20) << WizardAutoImageName(c.type, item).toStdString();
    seen.insert(image);
  }
  // Dimmer gives 12: three levels, four on/off, four sine and one audio. Pan/tilt gives 6:
  // pattern, list, random, and spin with no lock, pan locked or tilt locked. A lower count means
  // two names share the same picture; a new picture reached by these cases needs this number
  // raised.
  EXPECT_EQ(seen.size(), 18);
}

TEST(WizardAutoImages, AListReadFromAFileKeepsEveryStoredPicture) {
  TAutoImageProgramFolder folder;
  const QString full = channelPresetText(0, 20, 0, 255);
  // The three items differ only in the image attribute: filled, present but empty, and absent. The
  // preset text goes into the XML unescaped, so it must contain no quote, ampersand or less-than
  // sign.
  const std::string text = "<w><item name=\"Stored\" image=\"AB\" params=\"" + full.toStdString() +
                           "\"/><item name=\"Empty\" image=\"\" params=\"" + full.toStdString() +
                           "\"/><item name=\"Auto\" params=\"" + full.toStdString() + "\"/></w>";
  TXMLDocument doc = std::make_shared<pugi::xml_document>();
  ASSERT_TRUE(doc->load_string(text.c_str()));
  TWizardParameterList list;
  list.Define(doc->child("w"), wpitDimmer);
  // Stops here on a wrong count, since the lines below use the entries 0 to 2 without a check.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0)->Image, QStringLiteral("AB"));
  // An attribute that is present but empty counts as stored, so a preset saved without a picture
  // stays without one. Only the item that lacks the attribute gets the automatic picture.
  EXPECT_EQ(list.Get(1)->Image, QString());
  EXPECT_EQ(list.Get(2)->Image.size(), VANDREL_IMAGE_LENGTH);
  EXPECT_EQ(list.Get(2)->Image, WizardAutoImage(wpitDimmer, *list.Get(2)));
}
