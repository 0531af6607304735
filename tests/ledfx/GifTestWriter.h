#pragma once
// Writes small animated GIF files for tests and benchmarks: every frame full size, one global
// palette of up to 256 colours (the colours the frames use, in order of first use), pixel data
// LZW-coded with a clear code often enough that every code stays 9 bits wide.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace giftest {

inline void putWord(QByteArray &out, int v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}

// Bits LSB first into sub-blocks of at most 255 bytes.
class BitWriter {
public:
  void put(uint32_t code, int bits) {
    FAcc |= code << FCount;
    FCount += bits;
    while (FCount >= 8) {
      FBytes.append(char(FAcc & 0xFF));
      FAcc >>= 8;
      FCount -= 8;
    }
  }
  QByteArray blocks() {
    if (FCount > 0)
      FBytes.append(char(FAcc & 0xFF));
    QByteArray out;
    for (qsizetype i = 0; i < FBytes.size(); i += 255) {
      const qsizetype n = std::min<qsizetype>(255, FBytes.size() - i);
      out.append(char(n));
      out.append(FBytes.mid(i, n));
    }
    out.append(char(0));
    return out;
  }

private:
  QByteArray FBytes;
  uint32_t FAcc = 0;
  int FCount = 0;
};

// The GIF bytes of frames (all of the first frame's size, RGB only).
inline QByteArray EncodeGif(const std::vector<QImage> &frames) {
  const int w = frames.front().width(), h = frames.front().height();
  std::vector<QRgb> palette;
  auto indexOf = [&palette](QRgb c) {
    c |= 0xFF000000u;
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c)
        return int(i);
    if (palette.size() < 256)
      palette.push_back(c);
    return int(palette.size() - 1);
  };
  std::vector<std::vector<uint8_t>> indices;
  for (const QImage &f : frames) {
    const QImage img = f.convertToFormat(QImage::Format_RGB32);
    std::vector<uint8_t> idx;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        idx.push_back(uint8_t(indexOf(img.pixel(x, y))));
    indices.push_back(std::move(idx));
  }
  QByteArray out("GIF89a");
  putWord(out, w);
  putWord(out, h);
  out.append(char(0xF7)); // global table of 256 entries
  out.append(char(0));
  out.append(char(0));
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < int(palette.size()) ? palette[size_t(i)] : 0;
    out.append(char(qRed(c)));
    out.append(char(qGreen(c)));
    out.append(char(qBlue(c)));
  }
  for (const auto &idx : indices) {
    out.append(QByteArray::fromHex("21f904000a000000")); // graphic control: delay 10, no disposal
    out.append(char(0x2C));
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, w);
    putWord(out, h);
    out.append(char(0));
    out.append(char(8)); // minimum code size
    BitWriter bits;
    int sinceClear = 0;
    bits.put(256, 9);
    for (uint8_t i : idx) {
      if (sinceClear == 250) {
        bits.put(256, 9);
        sinceClear = 0;
      }
      bits.put(i, 9);
      ++sinceClear;
    }
    bits.put(257, 9);
    out.append(bits.blocks());
  }
  out.append(char(0x3B));
  return out;
}

inline bool WriteGif(const QString &path, const std::vector<QImage> &frames) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(EncodeGif(frames)) >= 0;
}

// A small file that asks for a lot of decoding: a logical screen of screenW x screenH and
// `frames` frames of frameW x frameH at (0, 0), each holding only one pixel's LZW data (a
// decoder fills the rest), two colours.
inline QByteArray BombGif(int screenW, int screenH, int frameW, int frameH, int frames) {
  QByteArray out("GIF89a");
  putWord(out, screenW);
  putWord(out, screenH);
  out.append(QByteArray::fromHex("800000" "000000" "ffffff"));  // global table of 2 entries
  for (int i = 0; i < frames; ++i) {
    out.append(QByteArray::fromHex("21f904000a000000"));
    out.append(char(0x2C));
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, frameW);
    putWord(out, frameH);
    out.append(char(0));
    out.append(QByteArray::fromHex("0202440100"));  // code size 2: clear, 0, end
  }
  out.append(char(0x3B));
  return out;
}

// The same bytes under another six-byte signature.
inline QByteArray WithSignature(QByteArray gif, const QByteArray &signature) {
  gif.replace(0, 6, signature.left(6));
  return gif;
}

// Hostile files that must be refused before a pixel is decoded, as they were met: a 5,000 x 5,000
// picture of 999 one-pixel frames under the signature "GIF88a"; a 4,096 x 4,096 picture of three
// frames; 64 bytes whose signature is six 0xff bytes.
struct TNamedGif {
  const char *name;
  QByteArray bytes;
};
inline std::vector<TNamedGif> HostileGifs() {
  return {
      {"GIF88a.gif", WithSignature(BombGif(5000, 5000, 1, 1, 999), "GIF88a")},
      {"screen4096x3.gif", BombGif(4096, 4096, 1, 1, 3)},
      {"ff64.gif", WithSignature(BombGif(4096, 4096, 1, 1, 3), QByteArray(6, char(0xff))).left(64)},
  };
}

// A frame of one colour.
inline QImage SolidFrame(int w, int h, QRgb color) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

} // namespace giftest
