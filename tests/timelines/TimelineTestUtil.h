#pragma once
// Small fixtures of the timeline tests: a folder with audio files, XML documents of sections, a
// scripted audio player.

#include "model/XMLUtil.h"
#include "timelines/MP3Player.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A folder holding files whose content does not matter to the model (it only needs them to be
// readable files).
struct TAudioFolder {
  QTemporaryDir dir;
  QString Make(const QString &name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write("ID3");
    return path;
  }
};

// Reads an XML text into a document and gives its root.
struct TXMLText {
  TXMLDocument doc = GetNewXMLDocument();
  explicit TXMLText(const QByteArray &xml) { ReadKorvaneXMLText(doc, xml); }
  TXMLNode root() const { return DocumentElement(doc); }
};

// An audio player whose position the test sets.
class TScriptedPlayer final : public IAudioPlayer {
public:
  struct TState {
    QString file;
    int32_t frames = 1000;
    int32_t position = 0;
    bool playing = false;
    bool paused = false;
    int32_t error = 0;
    int opens = 0, plays = 0, stops = 0, pauses = 0;
  };
  explicit TScriptedPlayer(std::shared_ptr<TState> s) : S(std::move(s)) {}
  void SetFilename(const QString &path) override {
    if (path == S->file)
      return;
    S->file = path;
    ++S->opens;
    S->position = 0;
    S->playing = S->paused = false;
  }
  const QString &Filename() const override { return S->file; }
  int32_t FrameCount() const override { return S->frames; }
  double TimeInSeconds() const override { return S->frames / 25.0; }
  int32_t Error() const override { return S->error; }
  void Play() override {
    ++S->plays;
    if (!S->error) {
      S->playing = true;
      S->paused = false;
    }
  }
  void Pause() override {
    ++S->pauses;
    if (S->playing) {
      S->playing = false;
      S->paused = true;
    }
  }
  void Stop() override {
    ++S->stops;
    S->playing = S->paused = false;
    S->position = 0;
  }
  void GoToStart() override { S->position = 0; }
  void GoToPosition(int32_t frame) override { S->position = frame; }
  int32_t GetCurrentFrame(bool &playing) override {
    playing = S->playing;
    return S->playing || S->paused ? S->position : 0;
  }
  std::shared_ptr<TState> S;
};
