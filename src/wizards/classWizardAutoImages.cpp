/*
 * Picks a ready-made picture for a dimmer or pan/tilt preset. The preset's text is loaded into a
 * temporary parameter, the settings read back from it select a picture name, and the name selects
 * a text file that is loaded once and then kept in memory. An empty name means no picture fits,
 * and the file step is then skipped.
 */
#include "wizards/classWizardAutoImages.h"

#include "model/DMXPublic.h"
#include "model/VandrelImageFile.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterPanTilt.h"

#include <QHash>
#include <QStringList>

namespace {

// The channel kind's effects, by number.
enum TAutoImageChannelEffect : int32_t {
  // Compared directly with the channel parameter's EffectId(), so these numbers must stay equal to
  // the ones that kind uses.
  aiceOnOff = 1,
  aiceOnOffRandom = 2,
  aiceSine = 3,
  aiceAudio = 4,
};

// Lets the parameter class itself read the preset text, so the format is not parsed a second time
// here. The getters are meaningful only after SetParameter.
QString dimmerImageName(const TWizardParameterItem &item) {
  // A parameter attached to nothing: no fixtures, buffer, wizard or controller, and no tick to
  // hold back.
  TWizardParameter::TUnpaused unpaused;
  TWizardParameterChannelOptions options;
  options.ChannelType = frfDimmer;
  TWizardParameterChannel channel(options);
  channel.SetParameter(item.GetParams(), QString(), false);
  const bool alternating = channel.AlternateCountOn() > 0;
  // Speed 14 counts as fast, 15 as slow.
  const bool fast = channel.Speed() < 15;
  // The pictures follow what the effect does: both on/off effects the pulses, the sine the wave,
  // audio the loudspeaker.
  switch (channel.EffectId()) {
  case aiceOnOff:
  case aiceOnOffRandom:
    return alternating ? (fast ? QStringLiteral("DIMMER_ONOFF_FAST_ALT") : QStringLiteral("DIMMER_ONOFF_SLOW_ALT"))
                       : (fast ? QStringLiteral("DIMMER_ONOFF_FAST_NOALT") : QStringLiteral("DIMMER_ONOFF_SLOW_NOALT"));
  case aiceSine:
    return alternating ? (fast ? QStringLiteral("DIMMER_SINE_FAST_ALT") : QStringLiteral("DIMMER_SINE_SLOW_ALT"))
                       : (fast ? QStringLiteral("DIMMER_SINE_FAST_NOALT") : QStringLiteral("DIMMER_SINE_SLOW_NOALT"));
  case aiceAudio:
    return QStringLiteral("DIMMER_AUDIO");
  default:
    break;
  }
  // Reached only when the effect is none of the four above; the level must match exactly, so 127
  // gives DIMMER_50 but 128 gives no name.
  switch (channel.ValueOn()) {
  case 255:
    return QStringLiteral("DIMMER_100");
  case 127:
    return QStringLiteral("DIMMER_50");
  case 50:
    return QStringLiteral("DIMMER_20");
  default:
    return QString();
  }
}

QString panTiltImageName(const TWizardParameterItem &item) {
  TWizardParameter::TUnpaused unpaused;
  TWizardParameterPanTiltOptions options;
  TWizardParameterPanTilt panTilt(options);
  panTilt.SetParameter(item.GetParams(), QString(), false);
  switch (panTilt.EffectId()) {
  case 0:
    return QStringLiteral("PANTILT_PATTERN");
  case 1:
    return QStringLiteral("PANTILT_LIST");
  // With both axes locked the result is therefore PANTILT_SPIN_TILT.
  case 2:
    // The pan lock is tested first.
    if (panTilt.SpinLockPan())
      return QStringLiteral("PANTILT_SPIN_TILT");
    if (panTilt.SpinLockTilt())
      return QStringLiteral("PANTILT_SPIN_PAN");
    return QStringLiteral("PANTILT_SPIN");
  case 3:
    return QStringLiteral("PANTILT_RANDOM");
  default:
    return QString();
  }
}

// The pictures, read from the program folder on first use; a missing file gives no picture.
QString autoImageByName(const QString &name) {
  // Shared by all callers and not locked, so calls must not overlap between threads.
  static QHash<QString, QString> loaded;
  const auto found = loaded.constFind(name);
  if (found != loaded.constEnd())
    return *found;
  // DIMMER_100 is read from wizardimages/dimmer_100.txt, so the files need lower-case names where
  // the file system distinguishes case.
  const QString image = LoadVandrelImageFile(wpBaseDir + QStringLiteral("wizardimages/") + name.toLower() +
                                             QStringLiteral(".txt"));
  // An empty result is stored too: a file added or changed later shows up only after a restart.
  loaded.insert(name, image);
  return image;
}

} // namespace

QString WizardAutoImageName(TWizardParameterItemType type, const TWizardParameterItem &item) {
  switch (type) {
  case wpitDimmer:
    return dimmerImageName(item);
  case wpitPanTilt:
    return panTiltImageName(item);
  default:
    return QString();
  }
}

void TWizardParameterItemAutoImage::GetAutoImage(const TWizardParameterItem &wpi, TWizardParameterItemType wtype,
                                                 QString &image) {
  // Cleared first, so a picture the caller already held does not survive when no name fits.
  image.clear();
  const QString name = WizardAutoImageName(wtype, wpi);
  if (!name.isEmpty())
    image = autoImageByName(name);
}

QString WizardAutoImage(TWizardParameterItemType type, const TWizardParameterItem &item) {
  QString image;
  TWizardParameterItemAutoImage().GetAutoImage(item, type, image);
  return image;
}
