#pragma once
// One libmpg123 decoder on an audio file, giving signed 16-bit interleaved samples at the file's
// rate and channel count. The audio player plays through it and the level analyser measures
// with it, so both see the same samples and the same length.

#include <QString>
#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

class TDecoder {
public:
  TDecoder() = default;
  ~TDecoder() { close(); }
  TDecoder(const TDecoder &) = delete;
  TDecoder &operator=(const TDecoder &) = delete;

  // Opens the file and scans it for its exact length; 0, or AUDIO_ERROR_INIT, AUDIO_ERROR_OPEN,
  // AUDIO_ERROR_FORMAT (MP3Player.h).
  int32_t Open(const QString &path);
  double Seconds() const { return FRate > 0 ? static_cast<double>(FSamples) / FRate : 0; }
  long Rate() const { return FRate; }
  int Channels() const { return FChannels; }
  // Samples per channel.
  int64_t Samples() const { return FSamples; }
  bool Seek(int64_t sample);
  // Decoded bytes into data; 0 at the end or on an error.
  size_t Read(unsigned char *data, size_t size);

  // Whether libmpg123 could be initialised (once per program).
  static bool LibraryReady();

private:
  int32_t fail(int32_t code);
  void close();
  mpg123_handle_struct *FHandle = nullptr;
  long FRate = 0;
  int FChannels = 0;
  int64_t FSamples = 0;
};
