// How a fixture shows itself in the user interface: its icon (a built-in picture per fixture
// type unless the user drew one), its current display colour and a 32 x 32 picture of its
// current look, all computed from an output buffer with no display needed.

#include "model/classDevice.h"

#include "model/classProcessOutputExt.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/VandrelImageFile.h"
#include "platform/Rtl.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <array>

Q_LOGGING_CATEGORY(lcDevicePictures, "veltrano.model.device.pictures")

namespace {

// Built-in pictures, files of the program folder's "icons" folder (32 lines of 32 colour keys).
const char *defaultImageFile(TFixtureType type) {
  switch (type) {
  case ftDimmer: return "dimmer";
  case ftScan: return "scan";
  case ftMovingHead: return "movinghead";
  case ftLEDRGBRound:
  case ftLED1Round: return "ledround";
  case ftLEDRGBRect:
  case ftLED1Rect: return "ledrect";
  case ftLEDPanel: return "ledpanel";
  case ftStrobe: return "strobe";
  case ftLaser: return "laser";
  case ftMovingPanel: return "movingpanel";
  case ftMiniBrut: return "minibrut";
  case ftRibalta: return "ribalta";
  case ftMovingPanelRound: return "movingpanelround";
  case ftNone:
  case ftFog:
  default: return "generic";
  }
}

// A white frame on black: what a fixture shows when the program folder lacks its picture.
QString fallbackImage() {
  QString image(VANDREL_IMAGE_LENGTH, QLatin1Char('X'));
  for (int i = 2; i < VANDREL_IMAGE_SIZE - 2; ++i) {
    image[2 * VANDREL_IMAGE_SIZE + i] = image[(VANDREL_IMAGE_SIZE - 3) * VANDREL_IMAGE_SIZE + i] = QLatin1Char('A');
    image[i * VANDREL_IMAGE_SIZE + 2] = image[i * VANDREL_IMAGE_SIZE + VANDREL_IMAGE_SIZE - 3] = QLatin1Char('A');
  }
  return image;
}


// Raises a byte toward white by v, in proportion to the headroom left.
void raise(int &c, int v) {
  v &= 0xFF;
  if (c != 255)
    c += ((255 - c) * v) / 255;
}

inline int picturesClampByte(int v) { return std::clamp(v, 0, 255); }

QImage opaqueBitmap(uint32_t argb) {
  QImage image(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

void fillOpaque(QImage &image, uint32_t argb) {
  if (image.size() != QSize(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE) || image.format() != QImage::Format_ARGB32)
    image = opaqueBitmap(argb);
  else
    image.fill(argb);
}

} // namespace

QString LoadVandrelImageFile(const QString &fileName) {
  QFile file(fileName);
  // A picture file is 1,024 keys and line ends; anything much larger is not one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * VANDREL_IMAGE_LENGTH) {
    qCWarning(lcDevicePictures) << "built-in picture" << fileName << "cannot be read";
    return QString();
  }
  QString image;
  image.reserve(VANDREL_IMAGE_LENGTH);
  for (const char c : file.readAll())
    if (c >= 'A' && c <= 'Z')
      image += QLatin1Char(c);
    else if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
      return QString();
  if (image.length() != VANDREL_IMAGE_LENGTH) {
    qCWarning(lcDevicePictures) << "built-in picture" << fileName << "is not 32 x 32 keys";
    return QString();
  }
  return image;
}

// The value of a fixture channel in the buffer; ok is false when the channel lies outside the
// ordinary output space.
static int32_t channelValue(const TDevice &d, const TProcessOutputExt &po, int32_t fixtureChannel, bool &ok) {
  const int64_t ch = static_cast<int64_t>(d.StartChannel) + fixtureChannel - 1;
  ok = ch >= 1 && ch <= CHANNEL_COUNT_CONST;
  return ok ? po.channels[static_cast<size_t>(ch)] : 0;
}

// Level of a fixture channel: 0 when outside the ordinary output space or unset.
static int channelLevel(const TDevice &d, const TProcessOutputExt &po, int32_t fixtureChannel) {
  bool ok = false;
  return std::max(channelValue(d, po, fixtureChannel, ok), 0);
}

// A role's level, 0 when the fixture lacks it.
static int roleLevel(const TDevice &d, const TProcessOutputExt &po, int type) {
  return d.GetChannelAvailable(type) ? channelLevel(d, po, d.ChannelType[static_cast<size_t>(type)]) : 0;
}

void TDevice::pDefaultImage() {
  QString image = LoadVandrelImageFile(wpBaseDir + QStringLiteral("icons/") + QLatin1String(defaultImageFile(FixType)) +
                                QStringLiteral(".txt"));
  if (image.isEmpty())
    image = fallbackImage();
  SetImage(image);
}

TColor TDevice::GetRGBColorToUI(const TProcessOutputExt &po) {
  const bool mixes = GetChannelAvailable(CHANNEL_CYANRED);
  // The flag of the red/cyan channel stands for all three mixing channels.
  const int R = mixes ? channelLevel(*this, po, GetCChannel()) : 0;
  const int G = mixes ? channelLevel(*this, po, GetMChannel()) : 0;
  const int B = mixes ? channelLevel(*this, po, GetYChannel()) : 0;
  const int W = roleLevel(*this, po, CHANNEL_WHITE);
  const int A = roleLevel(*this, po, CHANNEL_AMBAR);
  const int U = roleLevel(*this, po, CHANNEL_UV);
  int D = 255;
  if (GetDimmerAvailable()) {
    bool ok = false;
    D = channelValue(*this, po, GetDimmerChannel(), ok); // an unset dimmer (negative) shows black
  }

  int r = 0, g = 0, b = 0;
  if (D > 0) {
    if (!GetWhiteAvailable() && !GetUVAvailable() && !GetAmbarAvailable() && !mixes) {
      r = GetRValue(Color3d) * D / 255;
      g = GetGValue(Color3d) * D / 255;
      b = GetBValue(Color3d) * D / 255;
    } else {
      if (W > 0)
        r = g = b = W;
      if (A > 0 && W == 0) {
        r = A;
        g = A / 2;
      }
      if (A > 0 && W > 0) {
        raise(r, A);
        raise(g, A / 2);
      }
      if (U > 0) {
        raise(r, U / 2);
        raise(b, U);
      }
      if (D != 255) {
        r = r * D / 255;
        g = g * D / 255;
        b = b * D / 255;
      }
      raise(r, R * D / 255);
      raise(g, G * D / 255);
      raise(b, B * D / 255);
    }
  }
  FUIColor = RGBColor(picturesClampByte(r), picturesClampByte(g), picturesClampByte(b));
  return FUIColor;
}

// Steps of the colour and gobo pictures shared by both wheels: the value list's picture of the
// wheel's current value, redrawn only when the value changed.
static void wheelPicture(const TDevice &d, const TProcessOutputExt &po, int type, int32_t &lastValue, QImage &bitmap,
                         bool &imageChanged) {
  const TDeviceParametersValues *list = d.ParametersValues[static_cast<size_t>(type)].get();
  bool ok = false;
  const int32_t raw = channelValue(d, po, d.ChannelType[static_cast<size_t>(type)], ok);
  if (!ok)
    return;
  const int32_t v = std::max(raw, 0);
  if (v == lastValue)
    return;
  const TDeviceParameterValue *entry = list->GetParameter(v);
  if (entry && entry->TempBitmap32().size() == QSize(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE))
    bitmap = entry->TempBitmap32().convertToFormat(QImage::Format_ARGB32);
  else
    fillOpaque(bitmap, 0xFF000000u);
  imageChanged = true;
  lastValue = v;
}

const QImage &TDevice::GetColorBitmap32(const TProcessOutputExt &po, bool &imageChanged) {
  if (GetChannelAvailable(CHANNEL_CYANRED)) {
    fillOpaque(FLastColorBitmap, ColorToRgb(GetRGBColorToUI(po)));
    imageChanged = true;
  } else if (GetColorIAvailable() && ParametersValues[CHANNEL_COLOR1] && ParametersValues[CHANNEL_COLOR1]->Count() > 0) {
    wheelPicture(*this, po, CHANNEL_COLOR1, FLastColorValue, FLastColorBitmap, imageChanged);
  }
  return FLastColorBitmap;
}

const QImage &TDevice::GetGoboBitmap32(const TProcessOutputExt &po, bool &imageChanged) {
  if (!GetGoboIAvailable() || !ParametersValues[CHANNEL_GOBO1] || ParametersValues[CHANNEL_GOBO1]->Count() == 0)
    fillOpaque(FLastGoboBitmap, 0xFFFFFFFFu);
  else
    wheelPicture(*this, po, CHANNEL_GOBO1, FLastGoboValue, FLastGoboBitmap, imageChanged);
  return FLastGoboBitmap;
}

const QImage &TDevice::GetBitmap32ForUI(const TProcessOutputExt &po) {
  bool changed = false;
  GetColorBitmap32(po, changed);
  GetGoboBitmap32(po, changed);

  bool ok = false;
  if (GetDimmerAvailable()) {
    const int32_t v = channelValue(*this, po, GetDimmerChannel(), ok);
    if (ok && std::max(v, 0) != FLastDimmerValue) {
      changed = true;
      FLastDimmerValue = std::max(v, 0);
    }
  } else {
    FLastDimmerValue = 255;
  }
  if (GetStrobeAvailable()) {
    const int32_t v = channelValue(*this, po, GetStrobeChannel(), ok);
    if (ok && std::max(v, 0) != FLastStrobeValue) {
      changed = true;
      FLastStrobeValue = std::max(v, 0);
    }
  }

  if (!changed)
    return FUIBitmap;
  fillOpaque(FUIBitmap, 0xFF000000u);
  const bool shutterClosed = GetStrobeAvailable() && Strobe3dCloseStart <= FLastStrobeValue &&
                             FLastStrobeValue <= Strobe3dCloseEnd;
  if (shutterClosed)
    return FUIBitmap;
  const QImage colour = FLastColorBitmap.convertToFormat(QImage::Format_ARGB32);
  const QImage gobo = FLastGoboBitmap.convertToFormat(QImage::Format_ARGB32);
  // The dimmer scales the overlap of colour and gobo: one table of the 256 levels per picture
  // instead of a division per channel of every pixel (v * dimmer / 255, truncated, exactly as the
  // floating form gives it: a quotient of two small integers never lies within rounding of the
  // next whole number unless it is one).
  const int64_t dimmer = std::max(FLastDimmerValue, 0);
  std::array<uint8_t, 256> dimmed{};
  for (int64_t v = 0; v < 256; ++v)
    dimmed[static_cast<size_t>(v)] = static_cast<uint8_t>(std::min<int64_t>(v * dimmer / 255, 255));
  for (int y = 0; y < VANDREL_IMAGE_SIZE; ++y) {
    if (y >= colour.height() || y >= gobo.height() || colour.width() < VANDREL_IMAGE_SIZE ||
        gobo.width() < VANDREL_IMAGE_SIZE)
      continue;
    const auto *c = reinterpret_cast<const QRgb *>(colour.constScanLine(y));
    const auto *p = reinterpret_cast<const QRgb *>(gobo.constScanLine(y));
    auto *out = reinterpret_cast<QRgb *>(FUIBitmap.scanLine(y));
    for (int x = 0; x < VANDREL_IMAGE_SIZE; ++x) {
      const auto mix = [&dimmed](int cc, int pp) { return int(dimmed[static_cast<size_t>(std::clamp(cc + pp - 255, 0, 255))]); };
      out[x] = qRgba(mix(qRed(c[x]), qRed(p[x])), mix(qGreen(c[x]), qGreen(p[x])), mix(qBlue(c[x]), qBlue(p[x])), 255);
    }
  }
  return FUIBitmap;
}
