/*
 * Plays one file at a time and takes the position from one of two sources: the sink's played time,
 * or a clock when there is no usable output. A seek drops the sink and moves the base offset, and
 * Play builds a new sink from there. The end of a file is noticed only in GetCurrentFrame, so the
 * caller has to keep polling it. SetFilename must succeed before Play starts anything.
 */
#include "timelines/MP3Player.h"

#include "platform/Clock.h"
#include "timelines/AudioDecoder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <algorithm>
#include <atomic>
#include <cmath>

Q_LOGGING_CATEGORY(lcAudio, "veltrano.timelines.audio", QtWarningMsg)

namespace {
std::atomic<int32_t> gVolume{100};

// The sink pulls decoded samples from here.
class TDecoderDevice final : public QIODevice {
public:
  explicit TDecoderDevice(TDecoder &decoder) : FDecoder(decoder) {}
  bool AtEnd = false;

protected:
  qint64 readData(char *data, qint64 maxSize) override {
    const size_t n = FDecoder.Read(reinterpret_cast<unsigned char *>(data), static_cast<size_t>(maxSize));
    // Read also gives 0 on a decoding error, so a damaged stream ends the same way as a finished
    // one.
    if (n == 0)
      AtEnd = true;
    return static_cast<qint64>(n);
  }
  qint64 writeData(const char *, qint64) override { return -1; }
  bool isSequential() const override { return true; }

private:
  TDecoder &FDecoder;
};

enum TPlayState { psStopped, psPlaying, psPaused };
}  // namespace

IClock *TMP3Player::DefaultClock = nullptr;

void IAudioPlayer::SetVolume0to100(int32_t v) { gVolume = std::clamp(v, 0, 100); }
int32_t IAudioPlayer::GetVolume0to100() { return gVolume.load(); }

struct TMP3Player::TImpl {
  IClock *Clock = nullptr;
  bool Output = false;
  // Members are destroyed in reverse order: the sink goes before the device it pulls from, and the
  // device before the decoder it refers to.
  TDecoder Decoder;
  std::unique_ptr<TDecoderDevice> Device;
  std::unique_ptr<QAudioSink> Sink;
  bool Open = false;
  TPlayState State = psStopped;
  // Position: in silent mode the milliseconds at BaseClockMs plus the time since (while
  // playing); with a sink the start offset plus what the sink has played.
  int64_t BaseMs = 0;
  int64_t BaseClockMs = 0;
  double LengthSeconds = 0;

  int64_t positionMs() const {
    // processedUSecs counts from the sink's start, so BaseMs stays at the offset it started from:
    // 2000 ms plus 500000 us gives 2500.
    if (Output && Sink)
      return BaseMs + Sink->processedUSecs() / 1000;
    return State == psPlaying ? BaseMs + (Clock->NowMs() - BaseClockMs) : BaseMs;
  }
  void stopSink() {
    if (Sink)
      Sink->stop();
    Sink.reset();
    Device.reset();
  }
  void seekMs(int64_t ms) {
    stopSink();
    BaseMs = std::max<int64_t>(ms, 0);
    BaseClockMs = Clock->NowMs();
    // At 44100 Hz, 2000 ms becomes sample 88200. The sink is already gone here, so nothing reads
    // from the decoder while it moves.
    if (Output && Open)
      Decoder.Seek(BaseMs * Decoder.Rate() / 1000);
  }
  bool startSink() {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(Decoder.Rate()));
    format.setChannelCount(Decoder.Channels());
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format))
      return false;
    Device = std::make_unique<TDecoderDevice>(Decoder);
    Device->open(QIODevice::ReadOnly);
    Sink = std::make_unique<QAudioSink>(device, format);
    Sink->setVolume(gVolume.load() / 100.0);
    Sink->start(Device.get());
    if (Sink->error() != QAudio::NoError) {
      stopSink();
      return false;
    }
    return true;
  }
};

TMP3Player::TMP3Player(const TMP3PlayerOptions &options) : d(std::make_unique<TImpl>()) {
  d->Clock = options.Clock ? options.Clock : DefaultClock ? DefaultClock : &SystemClock();
  d->Output = !options.Silent && !QMediaDevices::defaultAudioOutput().isNull();
  if (!d->Output) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
      qCInfo(lcAudio) << "no audio output: timelines keep time silently on the monotonic clock";
  }
  FError = TDecoder::LibraryReady() ? 0 : AUDIO_ERROR_INIT;
}

TMP3Player::~TMP3Player() { d->stopSink(); }

bool TMP3Player::HasAudioOutput() const { return d->Output; }

double TMP3Player::MeasureSeconds(const QString &path, int32_t &error) {
  TDecoder decoder;
  error = decoder.Open(path);
  return error ? 0 : decoder.Seconds();
}

void TMP3Player::SetFilename(const QString &path) {
  if (path == FFilename)
    return;
  FFilename = path;
  d->stopSink();
  d->Open = false;
  d->State = psStopped;
  d->BaseMs = 0;
  if (path.isEmpty())
    return;
  FError = d->Decoder.Open(path);
  if (FError)
    return;
  d->Open = true;
  FTimeInSeconds = d->Decoder.Seconds();
  // 10.03 s is 250.75 frames, stored as 250.
  FFrameCount = static_cast<int32_t>(std::trunc(FTimeInSeconds * 25));
}

void TMP3Player::Play() {
  if (!d->Open) {
    FError = FError ? FError : AUDIO_ERROR_OPEN;
    return;
  }
  FError = 0;
  if (d->State == psPlaying)
    return;
  if (d->Output) {
    if (d->Sink && d->State == psPaused) {
      d->Sink->resume();
    } else if (!d->startSink()) {
      // The output refused the stream: keep time silently rather than end the timeline.
      qCWarning(lcAudio) << "audio output failed; playing" << FFilename << "silently";
      // Nothing sets Output back, so this player stays silent for later files too. BaseMs is
      // untouched, so time goes on from the wanted position.
      d->Output = false;
      d->Decoder.Seek(0);
    }
  }
  d->BaseClockMs = d->Clock->NowMs();
  d->State = psPlaying;
}

void TMP3Player::Pause() {
  if (d->State != psPlaying)
    return;
  // A suspended sink keeps its played time, so BaseMs must not change then. In silent mode the
  // elapsed time goes into BaseMs while State is still psPlaying, as positionMs adds it only then.
  if (d->Output && d->Sink)
    d->Sink->suspend();
  else
    d->BaseMs = d->positionMs();
  d->State = psPaused;
}

void TMP3Player::Stop() {
  d->seekMs(0);
  d->State = psStopped;
}

void TMP3Player::GoToStart() {
  const TPlayState state = d->State;
  d->seekMs(0);
  // Play returns at once when State is psPlaying, so that is cleared first. A paused player stays
  // paused and gets a new sink on the next Play.
  d->State = state == psPlaying ? psStopped : state;
  if (state == psPlaying)
    Play();
}

void TMP3Player::GoToPosition(int32_t frame) {
  const TPlayState state = d->State;
  // One frame is 40 ms: frame 50 gives 2000 ms, which GetCurrentFrame turns back into 50. A
  // negative frame ends up at 0.
  d->seekMs(static_cast<int64_t>(frame) * 1000 / 25);
  d->State = state == psPlaying ? psStopped : state;
  if (state == psPlaying)
    Play();
}

int32_t TMP3Player::GetCurrentFrame(bool &playing) {
  playing = false;
  if (!d->Open || d->State == psStopped)
    return 0;
  if (d->Sink)
    d->Sink->setVolume(gVolume.load() / 100.0);
  const int64_t ms = d->positionMs();
  // AtEnd alone comes too early, as the sink may still hold samples to play, and idle alone can be
  // a short lack of data; the end needs both.
  const bool ended = d->Output && d->Sink ? d->Device->AtEnd && d->Sink->state() == QAudio::IdleState
                                          : ms >= static_cast<int64_t>(FTimeInSeconds * 1000);
  if (ended) {
    d->seekMs(0);
    d->State = psStopped;
    return 0;
  }
  playing = d->State == psPlaying;
  return static_cast<int32_t>(ms * 25 / 1000);
}
