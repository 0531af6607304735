/*
 * Wraps one libmpg123 handle that turns an audio file into 16-bit samples. Open must succeed
 * before Seek and Read do anything; once the handle exists, its failures go through fail, which
 * closes it again. A second Open drops the first file.
 */
#include "timelines/AudioDecoder.h"

#include "timelines/MP3Player.h"

#include <QFile>
#include <QFileInfo>
#include <mpg123.h>

bool TDecoder::LibraryReady() {
  static const bool ready = mpg123_init() == MPG123_OK;
  return ready;
}

int32_t TDecoder::Open(const QString &path) {
  close();
  if (!LibraryReady())
    return AUDIO_ERROR_INIT;
  const QFileInfo fi(path);
  if (!fi.isFile() || !fi.isReadable())
    return AUDIO_ERROR_OPEN;
  int err = MPG123_OK;
  FHandle = mpg123_new(nullptr, &err);
  if (!FHandle)
    return AUDIO_ERROR_INIT;
  // Quiet: a damaged file is our error code, not text on the console.
  mpg123_param(FHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  if (mpg123_open(FHandle, QFile::encodeName(path).constData()) != MPG123_OK)
    return fail(AUDIO_ERROR_OPEN);
  int encoding = 0;
  if (mpg123_getformat(FHandle, &FRate, &FChannels, &encoding) != MPG123_OK || FRate <= 0 || FChannels <= 0)
    return fail(AUDIO_ERROR_FORMAT);
  // Clearing the accepted formats and allowing just one pins the output to 16 bits at the file's
  // own rate and channels, which callers rely on when they step through the samples.
  mpg123_format_none(FHandle);
  mpg123_format(FHandle, FRate, FChannels, MPG123_ENC_SIGNED_16);
  // A full scan gives the exact length, also of files without a length header.
  if (mpg123_scan(FHandle) != MPG123_OK)
    return fail(AUDIO_ERROR_FORMAT);
  const off_t samples = mpg123_length(FHandle);
  if (samples <= 0)
    return fail(AUDIO_ERROR_FORMAT);
  FSamples = static_cast<int64_t>(samples);
  return 0;
}

bool TDecoder::Seek(int64_t sample) {
  return FHandle && mpg123_seek(FHandle, static_cast<off_t>(sample), SEEK_SET) >= 0;
}

size_t TDecoder::Read(unsigned char *data, size_t size) {
  if (!FHandle)
    return 0;
  size_t done = 0;
  // The last read can give MPG123_DONE together with bytes, so done still counts then; other codes
  // count as no data.
  const int r = mpg123_read(FHandle, data, size, &done);
  return (r == MPG123_OK || r == MPG123_DONE || r == MPG123_NEW_FORMAT) ? done : 0;
}

int32_t TDecoder::fail(int32_t code) {
  close();
  return code;
}

void TDecoder::close() {
  if (FHandle) {
    mpg123_close(FHandle);
    mpg123_delete(FHandle);
    FHandle = nullptr;
  }
  FSamples = 0;
  FRate = 0;
  FChannels = 0;
}
