/*
 * Checks how samples get in from WAV files and from sound devices, and how the latest FFT_SIZE of
 * them are kept. Small helpers build WAV files byte by byte from a spec, so that the parser meets
 * both valid files and ones broken in a single respect. The ring is tested by itself and then as
 * the target of device frames mixed to mono. File playback runs on a clock variable that the test
 * moves, so an hour passes without waiting and each expected sample can be worked out.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>

#include "companion/AudioDeviceSource.h"
#include "companion/CompanionTestUtil.h"
#include "companion/WavFileSource.h"

using namespace tonwell;
using namespace tonwell::test;

namespace {

// Writes the low byte first, as RIFF files need it, whatever the byte order of the machine.
void Put16(QByteArray &b, uint16_t v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>(v >> 8));
}
void Put32(QByteArray &b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
void PutFloat(QByteArray &b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  Put32(b, v);
}

// The defaults describe a valid 16-bit mono PCM file that lacks only its samples, so a case names
// just the fields it changes. Designated initialisers must keep to the order of declaration here.
struct TWavSpec {
  uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t subFormat = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  QByteArray samples;
  int dataSizeExtra = 0;  // claimed size beyond what is there
  bool withFormat = true;
  bool withData = true;
};

// Builds the body first, because the RIFF header needs its size. Two 16-bit mono samples give 60
// bytes: 12 of header, 24 of format, 12 of LIST and 12 of data.
QByteArray Wav(const TWavSpec &s) {
  QByteArray body = "WAVE";
  if (s.withFormat) {
    QByteArray fmt;
    Put16(fmt, s.format);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    Put32(fmt, s.rate * s.channels * s.bits / 8);
    Put16(fmt, static_cast<uint16_t>(s.channels * s.bits / 8));
    Put16(fmt, s.bits);
    if (s.format == 0xFFFE) {
      // 22 counts the bytes that follow: 2 of valid bits, 4 of channel mask and a 16-byte GUID
      // that begins with the format code.
      Put16(fmt, 22);
      Put16(fmt, s.bits);
      Put32(fmt, 0);
      Put16(fmt, s.subFormat);
      // The rest of the GUID stays zero, so the extensible cases need a reader that goes by the
      // leading code and does not demand the standard tail.
      fmt.append(QByteArray(14, '\0'));
    }
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
  }
  // A chunk the reader must step over, odd-sized and padded.
  body += "LIST";
  Put32(body, 3);
  // The explicit length keeps the pad byte, which the size of 3 leaves out; a reader that skips
  // only 3 bytes would take it for the start of the next chunk's name.
  body += QByteArray("abc\0", 4);
  if (s.withData) {
    body += "data";
    Put32(body, static_cast<uint32_t>(s.samples.size() + s.dataSizeExtra));
    body += s.samples;
  }
  QByteArray riff = "RIFF";
  Put32(riff, static_cast<uint32_t>(body.size()));
  return riff + body;
}

QByteArray Int16s(std::initializer_list<int16_t> v) {
  QByteArray b;
  for (int16_t x : v)
    Put16(b, static_cast<uint16_t>(x));
  return b;
}
QByteArray Floats(std::initializer_list<float> v) {
  QByteArray b;
  for (float x : v)
    PutFloat(b, x);
  return b;
}

TEST(TonwellWav, ReadsTheSupportedFormats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct TCase {
    const char *why;
    TWavSpec spec;
    std::vector<float> mono;
  };
  // 16-bit samples are divided by 32768 and channels averaged: 16384 and 0 give (0.5 + 0) / 2 =
  // 0.25. A non-finite value becomes 0 before the averaging, so its partner still counts: nan and
  // 0.5 give 0.25. In the cut chunk three values make one stereo frame, and the odd one is
  // dropped.
  const TCase cases[] = {
      {"16-bit mono", {.samples = Int16s({0, 16384, -32768, 32767})}, {0.0f, 0.5f, -1.0f, 32767.0f / 32768}},
      {"16-bit stereo mixed to mono", {.channels = 2, .samples = Int16s({16384, 0, -16384, -16384})}, {0.25f, -0.5f}},
      {"float mono", {.format = 3, .bits = 32, .samples = Floats({0.25f, -1.0f})}, {0.25f, -1.0f}},
      {"non-finite floats read as 0",
       {.format = 3, .channels = 2, .bits = 32, .samples = Floats({nan, 0.5f, inf, -inf})},
       {0.25f, 0.0f}},
      {"extensible float", {.format = 0xFFFE, .subFormat = 3, .bits = 32, .samples = Floats({0.75f})}, {0.75f}},
      {"extensible PCM", {.format = 0xFFFE, .subFormat = 1, .samples = Int16s({-16384})}, {-0.5f}},
      {"a data chunk cut short keeps its whole frames",
       {.channels = 2, .samples = Int16s({16384, 16384, 100}), .dataSizeExtra = 1000},
       {0.5f}},
  };
  for (const TCase &c : cases) {
    TWavData data;
    QString error;
    ASSERT_TRUE(ParseWav(Wav(c.spec), data, error)) << c.why << ": " << error.toStdString();
    EXPECT_EQ(data.sampleRate, static_cast<int>(c.spec.rate)) << c.why;
    ASSERT_EQ(data.mono.size(), c.mono.size()) << c.why;
    for (size_t i = 0; i < c.mono.size(); ++i)
      EXPECT_FLOAT_EQ(data.mono[i], c.mono[i]) << c.why << ", sample " << i;
  }
}

TEST(TonwellWav, RefusesWhatItCannotPlay) {
  struct TCase {
    const char *why;
    QByteArray bytes;
  };
  // 60 bytes in all. The first 12 are RIFF, size and WAVE, and a cut at 30 falls 10 bytes into the
  // 16 of the format data.
  const QByteArray good = Wav({.samples = Int16s({1, 2})});
  const TCase cases[] = {
      {"empty", {}},
      {"not RIFF", QByteArray("RIFX") + good.mid(4)},
      {"not WAVE", good.left(8) + "AVI " + good.mid(12)},
      {"header only", good.left(12)},
      {"format chunk cut short", good.left(30)},
      {"8-bit PCM", Wav({.bits = 8, .samples = QByteArray(4, 'x')})},
      {"24-bit PCM", Wav({.bits = 24, .samples = QByteArray(6, 'x')})},
      {"64-bit float", Wav({.format = 3, .bits = 64, .samples = QByteArray(16, 'x')})},
      {"A-law", Wav({.format = 6, .bits = 8, .samples = QByteArray(4, 'x')})},
      {"no channels", Wav({.channels = 0, .samples = Int16s({1})})},
      {"rate 0", Wav({.rate = 0, .samples = Int16s({1})})},
      {"no samples", Wav({.samples = {}})},
      {"no format chunk", Wav({.samples = Int16s({1}), .withFormat = false})},
      {"no data chunk", Wav({.samples = Int16s({1}), .withData = false})},
  };
  for (const TCase &c : cases) {
    TWavData data;
    QString error;
    EXPECT_FALSE(ParseWav(c.bytes, data, error)) << c.why;
    EXPECT_FALSE(error.isEmpty()) << c.why;
  }
  TWavData data;
  QString error;
  EXPECT_FALSE(ReadWav(QStringLiteral("/nonexistent/tone.wav"), data, error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(TonwellCapture, RingKeepsTheLatestSamplesInOrder) {
  TSampleRing ring;
  // The filler -9 never enters the ring, so finding one afterwards would show that CopyLatest left
  // part of the buffer unwritten.
  std::vector<float> out(FFT_SIZE, -9.0f);
  ring.CopyLatest(out.data());
  EXPECT_EQ(out, std::vector<float>(FFT_SIZE, 0.0f)) << "zeros before anything arrived";

  std::vector<float> run(FFT_SIZE + 100);
  for (size_t i = 0; i < run.size(); ++i)
    run[i] = static_cast<float>(i);
  ring.Push(run.data(), 10);
  ring.CopyLatest(out.data());
  EXPECT_EQ(out[FFT_SIZE - 1], 9.0f);
  EXPECT_EQ(out[FFT_SIZE - 10], 0.0f);
  EXPECT_EQ(out[FFT_SIZE - 11], 0.0f);

  ring.Push(run.data(), run.size());  // longer than the ring: only the last FFT_SIZE stay
  ring.CopyLatest(out.data());
  EXPECT_EQ(out.front(), 100.0f);
  EXPECT_EQ(out.back(), static_cast<float>(FFT_SIZE + 99));

  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 0.5f};
  // Non-finite values are replaced by 0 rather than dropped, so the samples keep their places in
  // time.
  ring.Push(bad, 4);
  ring.CopyLatest(out.data());
  EXPECT_EQ(std::vector<float>(out.end() - 4, out.end()), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f}));
}

TEST(TonwellCapture, FilePlaysInRealTimeAndLoops) {
  auto data = std::make_shared<TWavData>();
  data->sampleRate = 1000;  // one sample per millisecond
  for (int i = 0; i < 3000; ++i)
    data->mono.push_back(static_cast<float>(i));
  // In nanoseconds. Beginning at 5 s rather than 0 shows that playback counts from its own start
  // and not from the clock's zero.
  int64_t now = 5'000'000'000;
  TWavFileDevices devices(QStringLiteral("tone.wav"), data, [&] { return now; });
  ASSERT_EQ(devices.Devices().size(), 1u);
  EXPECT_TRUE(devices.Devices()[0].isDefault);
  QString error;
  EXPECT_EQ(devices.Open(1, error), nullptr);
  auto source = devices.Open(0, error);
  ASSERT_NE(source, nullptr);

  std::vector<float> out(FFT_SIZE);
  ASSERT_TRUE(source->Latest(out.data()));
  EXPECT_EQ(out.back(), 0.0f) << "nothing played at the start";

  now += 25'000'000;  // one tick: 25 samples
  source->Latest(out.data());
  EXPECT_EQ(out.back(), 24.0f);
  EXPECT_EQ(out[FFT_SIZE - 25], 0.0f);
  EXPECT_EQ(out[FFT_SIZE - 26], 0.0f) << "silence before the first sample";

  // 3,015 samples have played, so the latest is number 3,014, which is 14 in the second round; 15
  // places earlier lies 2,999, the last of the file.
  now += 2'990'000'000;  // to 3,015 ms: the file ended at 3,000 and starts again
  source->Latest(out.data());
  EXPECT_EQ(out.back(), 14.0f);
  EXPECT_EQ(out[FFT_SIZE - 16], 2999.0f);
  EXPECT_EQ(out.front(), static_cast<float>(3015 - FFT_SIZE));

  // An hour is 1,200 whole rounds of 3 s, so the expected value is 14 again.
  now += 3'600'000'000'000;  // an hour later the latest samples are where the clock says
  source->Latest(out.data());
  EXPECT_EQ(out.back(), static_cast<float>((3015 + 3'600'000 - 1) % 3000));
}

}  // namespace

namespace {

QAudioFormat Format(QAudioFormat::SampleFormat sampleFormat, int channels) {
  QAudioFormat f;
  f.setSampleRate(48000);
  f.setChannelCount(channels);
  f.setSampleFormat(sampleFormat);
  return f;
}

template <typename T>
QByteArray Raw(std::initializer_list<T> values) {
  // Keeps the machine's own byte order, in which Qt hands over device samples, unlike Put16 with
  // its fixed order.
  QByteArray b;
  for (T v : values)
    b.append(reinterpret_cast<const char *>(&v), sizeof v);
  return b;
}

// What a sound device delivers in its preferred format, mixed to mono.
TEST(TonwellCapture, DeviceFramesAreMixedToMono) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct TCase {
    const char *why;
    QAudioFormat format;
    QByteArray bytes;
    qsizetype taken;
    std::vector<float> mono;
  };
  // The number taken is in bytes and covers whole frames: three floats in stereo are 12 bytes, of
  // which 8 make a frame and 4 remain for the caller. Unsigned 8-bit has its zero at 128, so 192
  // gives (192 - 128) / 128 = 0.5.
  const TCase cases[] = {
      {"unsigned 8-bit", Format(QAudioFormat::UInt8, 1), Raw<uint8_t>({128, 192, 0}), 3, {0.0f, 0.5f, -1.0f}},
      {"16-bit stereo", Format(QAudioFormat::Int16, 2), Raw<int16_t>({16384, -16384, 16384, 16384}), 8, {0.0f, 0.5f}},
      {"32-bit", Format(QAudioFormat::Int32, 1), Raw<int32_t>({INT32_MIN, 1 << 30}), 8, {-1.0f, 0.5f}},
      {"float, a partial frame left over", Format(QAudioFormat::Float, 2), Raw<float>({0.25f, 0.75f, 0.5f}), 8, {0.5f}},
      {"float that is not a number", Format(QAudioFormat::Float, 2), Raw<float>({nan, 0.5f}), 8, {0.25f}},
  };
  for (const TCase &c : cases) {
    TSampleRing ring;
    EXPECT_EQ(PushFrames(c.bytes.constData(), c.bytes.size(), c.format, ring), c.taken) << c.why;
    std::vector<float> out(FFT_SIZE);
    ring.CopyLatest(out.data());
    EXPECT_EQ(std::vector<float>(out.end() - static_cast<std::ptrdiff_t>(c.mono.size()), out.end()), c.mono) << c.why;
  }
}

}  // namespace
