/*
 * Turns the text of a fixture description, in one of two line-based formats, into a TDevice.
 * ImportFixtureFromText creates the device, picks the loader and turns a refused channel count
 * into a null result with a message. Both loaders pick words out of each line by position; the
 * Avolites one also tracks which block it is in. There the order of lines matters: the channel
 * count makes room for channel names, and the channel rows assign the roles that value ranges are
 * matched against.
 */
#include "model/DeviceImport.h"

#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classDevice.h"
#include "platform/Rtl.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Largest channel count a fixture text may ask for: the whole output space. A larger number
// cannot be patched and would only exhaust memory with channel texts.
constexpr int32_t MAX_IMPORT_CHANNELS = CHANNEL_COUNT_CONST;

// The message goes into the device as well because ImportFixtureFromText reads it from there, not
// from the exception.
[[noreturn]] void fail(TDevice &device, const QString &message) {
  device.ErrorMessage = message;
  throw EFixtureImportError(message.toStdString());
}

// Checks the count before changing anything, then gives each channel an empty text so that channel
// rows can fill them by index. A second call drops the names read so far.
void setChannelCount(TDevice &device, int32_t count) {
  if (count < 0 || count > MAX_IMPORT_CHANNELS)
    fail(device, QStringLiteral("Invalid channel count %1: a fixture has 0 to %2 channels.")
                     .arg(count)
                     .arg(MAX_IMPORT_CHANNELS));
  device.ChannelCount = count;
  device.ChannelDesc.clear();
  for (int i = 0; i < count; ++i)
    device.ChannelDesc << QString();
}

void clearBeforeReading(TDevice &device) {
  device.ChannelDesc.clear();
  device.DimmerChannels.Clear();
  for (TIntList &ring : device.RingChannels)
    ring.Clear();
}

QStringList splitLines(const QString &text) {
  // The two-character ending comes first in the pattern; otherwise each one would split twice and
  // yield an extra empty line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return text.split(lineBreak);
}

// Letters are matched in upper case only. -1 means no role, though the row may still name its
// channel.
int roleOfLetter(const QString &letter) {
  if (letter.size() != 1)
    return -1;
  switch (letter[0].unicode()) {
  case 'A': return CHANNEL_COLOR1;
  case 'E': return CHANNEL_PAN;
  case 'F': return CHANNEL_TILT;
  case 'G': return CHANNEL_SPECIAL2;
  case 'H': return CHANNEL_DIMMER;
  case 'I': return CHANNEL_GOBO1;
  case 'J': return CHANNEL_GOBO2;
  case 'K': return CHANNEL_GOBOROT;
  case 'L': return CHANNEL_FOCUS;
  case 'N': return CHANNEL_COLOR2;
  case 'O': return CHANNEL_STROBE;
  case 'P': return CHANNEL_PRISMA;
  case 'Q': return CHANNEL_ZOOM;
  case 'S': return CHANNEL_FROST;
  default: return -1;
  }
}

bool isInteger(const QString &text, int32_t &value) { return TryStrToInt(text, value); }
} // namespace

// Walks the line once and returns the wanted field, counted from 1, when a space or the line's end
// closes it. A run of spaces is one separator, and quoted text keeps its spaces: in DMX "Pan move"
// 3, field 2 is Pan move and field 3 is 3. A space at the very start closes an empty field 1, so
// an indented line has its first word in field 2.
QString GetStringByPosition(const QString &line, int fieldNumber) {
  enum { InField, Skipping, Quoted } state = InField;
  int field = 1;
  QString current;
  for (const QChar ch : line) {
    switch (state) {
    case InField:
      if (ch == u'"') {
        current.clear();
        state = Quoted;
      } else if (ch == u' ') {
        if (field == fieldNumber)
          return current.trimmed();
        ++field;
        current.clear();
        state = Skipping;
      } else {
        current += ch;
      }
      break;
    case Skipping:
      if (ch == u' ')
        break;
      if (ch == u'"') {
        state = Quoted;
      } else {
        current += ch;
        state = InField;
      }
      break;
    case Quoted:
      if (ch == u'"')
        state = InField;
      else
        current += ch;
      break;
    }
  }
  return field == fieldNumber ? current.trimmed() : QString();
}

QString GetRegiaStringByPosition(const QString &line, int fieldNumber) {
  QString s = line;
  // DMX_CHANNELS=12 thus gives 12 as field 2. The replacement reaches inside quotes too: "Spot,
  // big" is read as Spot big.
  s.replace(u'=', u' ').replace(u',', u' ');
  static const QRegularExpression blanks(QStringLiteral(" {2,}"));
  s.replace(blanks, QStringLiteral(" "));
  return GetStringByPosition(s, fieldNumber);
}

QString newImage(int sequenceNumber, const QString &valueName) {
  auto has = [&](const char *word) { return valueName.contains(QLatin1String(word)); };
  QChar letter;
  // The first match wins, so the order matters: DARKGREEN must meet the test for DARK with GREEN
  // before the one for GREEN alone. Matching is case-sensitive.
  if (has("WHITE")) letter = u'A';
  else if (has("YELLOW")) letter = u'C';
  else if (has("LAVAND")) letter = u'B';
  else if (has("RED")) letter = u'G';
  else if (has("ROSE") || has("PINK")) letter = u'I';
  else if (has("PURPLE") || has("MAGENTA")) letter = u'J';
  else if (has("VIOLET")) letter = u'K';
  else if (has("CYAN") || has("MARINE")) letter = u'M';
  else if (has("BLUE")) letter = u'O';
  else if (has("DARK") && has("GREEN")) letter = u'S';
  else if (has("GREEN")) letter = u'R';
  else if (has("AMBER") || has("ORANGE")) letter = u'V';
  else if (has("MARRON")) letter = u'X';
  if (letter.isNull())
    return ImageFromNumber(sequenceNumber);
  return QString(1024, letter);
}

void LoadFromAvolites(TDevice &device, const QString &text) {
  clearBeforeReading(device);
  enum { Outside, Channels, Values } state = Outside;
  int valueType = 0;
  int family = cfNone;
  int sequence = 1;
  for (const QString &line : splitLines(text)) {
    if (line.startsWith(u';') || TrimText(line).isEmpty())
      continue;
    const QString f1 = GetStringByPosition(line, 1);
    int32_t n = 0;
    if (state == Channels) {
      if (f1 == QLatin1String("END")) {
        state = Outside;
        continue;
      }
      int32_t channel = 0;
      if (!isInteger(GetStringByPosition(line, 4), channel) || channel == 0)
        continue;
      // Channel numbers start at 1, list places at 0. Without an earlier TYPE line the list is
      // empty and the name is dropped, while the role below is still set.
      if (channel >= 1 && channel <= device.ChannelDesc.size())
        device.ChannelDesc[channel - 1] = GetStringByPosition(line, 9);
      const int role = roleOfLetter(GetStringByPosition(line, 7));
      if (role >= 0) {
        device.ChannelType[static_cast<size_t>(role)] = channel;
        device.ChannelAvalability[static_cast<size_t>(role)] = true;
      }
      continue;
    }
    if (state == Values) {
      if (f1 == QLatin1String("REND")) {
        state = Outside;
        continue;
      }
      int32_t low = 0, high = 0;
      if (!isInteger(f1, low) || !isInteger(GetStringByPosition(line, 2), high))
        continue;
      const QString name = clearspaces(GetStringByPosition(line, 3));
      auto &values = device.ParametersValues[static_cast<size_t>(valueType)];
      if (!values)
        values = std::make_unique<TDeviceParametersValues>();
      values->AddParameterValue(name, QString(), static_cast<uint8_t>(low), 0, static_cast<uint8_t>(high), 0, 0,
                                0, 0, 0, 0, 0, 0, 0, u'A');
      TDeviceParameterList *list = GlobalChannelParam(family);
      // The list comes from a global function, not from the device. A known name keeps its
      // picture; a new one is added together with its picture, and a later failure of the import
      // does not take it back.
      if (list && !list->IsInList(name)) {
        const QString picture = newImage(sequence, name);
        list->AddNew(name, picture);
        if (TDeviceParameterImageList *images = GlobalChannelimg(family))
          images->Add(vandrelImageToImageN(picture));
      }
      // Counts rows with known names too, so the number given to newImage follows the row's place
      // among the block's accepted rows.
      ++sequence;
      continue;
    }
    // Outside the blocks.
    if (f1 == QLatin1String("NAME")) {
      device.Manufacturer = GetStringByPosition(line, 2);
      device.Model = GetStringByPosition(line, 3);
    } else if (f1 == QLatin1String("TYPE")) {
      if (isInteger(GetStringByPosition(line, 3), n))
        setChannelCount(device, n);
    } else if (f1 == QLatin1String("MIRROR")) {
      const QString kind = GetStringByPosition(line, 2);
      if (kind == QLatin1String("1"))
        device.FixType = ftDimmer;
      else if (kind == QLatin1String("2"))
        device.FixType = ftScan;
      int32_t pan = 0, tilt = 0;
      // Both angles must be numbers for either to be used; a 0 keeps the device's present angle.
      if (isInteger(GetStringByPosition(line, 3), pan) && isInteger(GetStringByPosition(line, 4), tilt)) {
        if (pan != 0)
          device.Angle3DPan = pan;
        if (tilt != 0)
          device.Angle3DTilt = tilt;
      }
    } else if (f1 == QLatin1String("DMX")) {
      state = Channels;
    } else if (f1 == QLatin1String("RANGE")) {
      int32_t channel = 0;
      if (!isInteger(GetStringByPosition(line, 2), channel))
        channel = 0;
      struct Block { int type; int family; };
      static constexpr Block blocks[] = {{CHANNEL_COLOR1, cfColor}, {CHANNEL_COLOR2, cfColor},
                                         {CHANNEL_GOBO1, cfGobo},   {CHANNEL_GOBO2, cfGobo},
                                         {CHANNEL_PRISMA, cfPrisma}};
      if (channel != 0) {
        for (const Block &b : blocks) {
          // Relies on roles set by earlier channel rows. With CHANNEL_COLOR1 on channel 5, RANGE 5
          // opens the values of that role; without a match the state stays Outside and the
          // following rows are read as ordinary lines.
          if (device.ChannelType[static_cast<size_t>(b.type)] == channel) {
            valueType = b.type;
            family = b.family;
            sequence = 1;
            state = Values;
            break;
          }
        }
      }
    }
  }
  device.pDefaultImage();
}

void LoadFromRegia(TDevice &device, const QString &text) {
  clearBeforeReading(device);
  for (QString line : splitLines(text)) {
    // Cuts at the first double slash, even inside quotes.
    const int comment = line.indexOf(QLatin1String("//"));
    if (comment >= 0)
      line.truncate(comment);
    line = TrimText(line);
    if (line.isEmpty())
      continue;
    const QString f1 = GetRegiaStringByPosition(line, 1);
    if (f1 == QLatin1String("FIXTURE")) {
      device.Model = GetRegiaStringByPosition(line, 2);
    } else if (f1 == QLatin1String("AUTHOR")) {
      device.Manufacturer = GetRegiaStringByPosition(line, 2);
    } else if (f1 == QLatin1String("DMX_CHANNELS")) {
      // Emptied before the number is read, so an unreadable count leaves no channel texts while
      // ChannelCount stays as it was.
      device.ChannelDesc.clear();
      int32_t n = 0;
      if (TryStrToInt(GetRegiaStringByPosition(line, 2), n))
        setChannelCount(device, n);
    }
  }
  device.pDefaultImage();
}

// Any kind other than fikAvolites is read as Regia. Only EFixtureImportError becomes a null
// result; other exceptions pass on to the caller.
std::unique_ptr<TDevice> ImportFixtureFromText(TFixtureImportKind kind, const QString &text, QString &errorMessage) {
  auto device = std::make_unique<TDevice>();
  try {
    if (kind == fikAvolites)
      LoadFromAvolites(*device, text);
    else
      LoadFromRegia(*device, text);
  } catch (const EFixtureImportError &) {
    errorMessage = device->ErrorMessage;
    return nullptr;
  }
  errorMessage.clear();
  return device;
}
