#pragma once
// The timeline audio player: plays one MP3 file and reports the play position in timeline frames
// of 1/25 s; it also measures a file's length in frames (seconds x 25, truncated).
//
// TMP3Player decodes with libmpg123 and plays through a QAudioSink; the position comes from the
// samples the sink has played. On a machine without an audio output (no sound card, a CI runner)
// it keeps time on the monotonic clock instead, silently (logged once), so timelines still run
// and end on time. All calls come from the user-interface thread.

#include <QString>
#include <cstdint>
#include <memory>

class IClock;

class IAudioPlayer {
public:
  virtual ~IAudioPlayer() = default;
  // Opens the file; nothing happens when it is the file already named (even after a failed
  // open). An empty path closes the stream. Error() tells the result.
  virtual void SetFilename(const QString &path) = 0;
  virtual const QString &Filename() const = 0;
  // Length of the file last opened without error.
  virtual int32_t FrameCount() const = 0;
  virtual double TimeInSeconds() const = 0;
  // The last error; 0 when there was none.
  virtual int32_t Error() const = 0;
  // Resumes a paused stream where it stopped.
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Back to the start, stopped.
  virtual void Stop() = 0;
  virtual void GoToStart() = 0;
  virtual void GoToPosition(int32_t frame) = 0;
  // The current frame; playing tells whether the stream plays. A stream that is neither playing
  // nor paused (stopped, ended, none) gives 0.
  virtual int32_t GetCurrentFrame(bool &playing) = 0;

  // The output volume, one for every player of the program (0..100, clamped).
  static void SetVolume0to100(int32_t v);
  static int32_t GetVolume0to100();
};

// Error codes of TMP3Player (0 = no error).
inline constexpr int32_t AUDIO_ERROR_INIT = 8;
inline constexpr int32_t AUDIO_ERROR_OPEN = 2;     // file cannot be opened or read
inline constexpr int32_t AUDIO_ERROR_FORMAT = 41;  // not a decodable audio file

struct TMP3PlayerOptions {
  // The clock of the silent mode; null: the program's clock.
  IClock *Clock = nullptr;
  // Never open an audio output (tests, and machines without one).
  bool Silent = false;
};

class TMP3Player final : public IAudioPlayer {
public:
  explicit TMP3Player(const TMP3PlayerOptions &options = {});
  ~TMP3Player() override;

  void SetFilename(const QString &path) override;
  const QString &Filename() const override { return FFilename; }
  int32_t FrameCount() const override { return FFrameCount; }
  double TimeInSeconds() const override { return FTimeInSeconds; }
  int32_t Error() const override { return FError; }
  void Play() override;
  void Pause() override;
  void Stop() override;
  void GoToStart() override;
  void GoToPosition(int32_t frame) override;
  int32_t GetCurrentFrame(bool &playing) override;

  // Whether sound goes to an audio output (false: the silent clock keeps time).
  bool HasAudioOutput() const;

  // The clock of players made without one of their own; null: the program's clock. (Desk tests
  // give the program's player a fake clock here before the program starts.)
  static IClock *DefaultClock;

  // Measures a file without playing it: its length in seconds, or a negative error code.
  static double MeasureSeconds(const QString &path, int32_t &error);

private:
  struct TImpl;
  std::unique_ptr<TImpl> d;
  QString FFilename;
  int32_t FFrameCount = 0;
  double FTimeInSeconds = 0;
  int32_t FError = 0;
};
