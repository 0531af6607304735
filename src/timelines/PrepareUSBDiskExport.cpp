/*
 * Turns computed lighting output into files of consecutive 512-byte universe blocks for external
 * players. WriteScenePrograms and WriteTimelineExport both drive the engine by hand: a callback
 * selects a scene or applies a frame, ProcessDMX computes one cycle, and the blocks are then read
 * from engine.Output, so the order of these calls decides which cycle ends up in which frame.
 * TExportFrameFile is used as Open, writes, Close; an error sticks in it and comes out as the
 * result of Close, which the exporters pass on as their own failure.
 */
#include "timelines/PrepareUSBDiskExport.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcUSBExport, "veltrano.usbexport")

namespace {
constexpr size_t EXPORT_BUFFER_BYTES = 64 * 1024;
constexpr int EXPORT_BLOCK_BYTES = 512;
} // namespace

// Built on the first call and kept until the program ends, so the references PrepareUSBModel hands
// out stay valid.
const std::array<TPrepareUSBModel, PREPARE_USB_MODEL_COUNT> &PrepareUSBModels() {
  static const std::array<TPrepareUSBModel, PREPARE_USB_MODEL_COUNT> models{{
      {"rbJunoQuad", "Juno Quad / Tarn4 (USB)", "Juno Quad ", 20, 60, 4, "korvane", true},
      {"rbJunoOcto", "Juno Octo (USB)", "Juno Octo ", 50, 10, 8, "korvane8", false},
      {"rbVRND8", "VRND/DOTCRATE (8 / double-wire)  (USB)", "DOTCRATE ", 50, 10, 8, "krvnvrnd", false},
      {"rbVRND16", "VRND/DOTCRATE (16 / single-wire)  (USB)", "DOTCRATE ", 50, 5, 16, "krvnvrnd", false},
      {"rbJunoDuo", "Juno Duo (USB)", "Juno Duo ", 20, 60, 2, "korvane", true},
      {"rbPlayer1", "Juno Solo (SD)", "Juno Solo ", 30, 60, 1, "", false},
  }};
  return models;
}

const TPrepareUSBModel &PrepareUSBModel(int32_t interfaceId) {
  return PrepareUSBModels()[interfaceId >= 0 && interfaceId < PREPARE_USB_MODEL_COUNT ? interfaceId : 0];
}

int PrepareUSBNameCount(bool shortNames) { return shortNames ? 20 : 50; }

QString PrepareUSBFileName(bool shortNames, int p) {
  // Keeps the letters below within "J": the last short index, 19, gives 'A' + 9.
  if (p < 0 || p >= PrepareUSBNameCount(shortNames))
    return QString();
  if (shortNames)
    return p < 10 ? QString(QChar('0' + p)) : QString(QChar('A' + p - 10));
  // Two digits with a leading zero: index 7 becomes "07" here and "7" in the short table, index 12
  // becomes "12" here and "C" there.
  return QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0'));
}

int32_t PrepareUSBLengthCycles(int32_t value, int unit, int32_t clockTimeMs) {
  if (unit < 0 || unit >= static_cast<int>(PREPARE_USB_LENGTH_UNITS.size()) || clockTimeMs <= 0)
    return 0;
  // Formed in 64 bits because value is not checked against the unit's limits: 1000 with factor
  // 3600000 is already 3,600,000,000. The division drops the remainder, so 100 ms at a 40 ms
  // period gives 2 cycles.
  const int64_t ms = int64_t(value) * PREPARE_USB_LENGTH_UNITS[static_cast<size_t>(unit)].Factor;
  return static_cast<int32_t>(ms / clockTimeMs);
}

TExportFrameFile::TExportFrameFile(const QString &fileName) : FFileName(fileName), FFile(fileName) {}

TExportFrameFile::~TExportFrameFile() {
  // Covers callers that leave early. The result is lost here, so whoever needs to know about
  // success calls Close first.
  if (FFile.isOpen())
    Close();
}

bool TExportFrameFile::Open() {
  // The buffer gets its size only here, so Open has to come before the first WriteBlock. After a
  // failed Open, FFailed turns the later writes into no-ops.
  FBuffer.resize(EXPORT_BUFFER_BYTES);
  FUsed = 0;
  // Our own buffer does the batching; the file below takes whole 64 KiB writes.
  FFailed = !FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
  if (FFailed)
    qCWarning(lcUSBExport).noquote() << "cannot create" << FFileName << FFile.errorString();
  return !FFailed;
}

void TExportFrameFile::flushBuffer() {
  if (FUsed == 0 || FFailed)
    return;
  const qint64 written = FFile.write(FBuffer.data(), static_cast<qint64>(FUsed));
  // A short write counts as failure just like -1. The buffered blocks are dropped either way and
  // not retried.
  if (written != static_cast<qint64>(FUsed)) {
    FFailed = true;
    qCWarning(lcUSBExport).noquote() << "cannot write" << FFileName << FFile.errorString();
  }
  FUsed = 0;
}

void TExportFrameFile::WriteBlock(const uint8_t *block) {
  if (FFailed)
    return;
  // 128 blocks fill the buffer, and the 129th flushes it first. A failed flush also resets FUsed,
  // so the copy below stays within bounds.
  if (FUsed + EXPORT_BLOCK_BYTES > FBuffer.size())
    flushBuffer();
  std::memcpy(FBuffer.data() + FUsed, block, EXPORT_BLOCK_BYTES);
  FUsed += EXPORT_BLOCK_BYTES;
}

void TExportFrameFile::Write(const QByteArray &bytes) {
  // The bytes bypass the buffer, so pending blocks must go out first to keep the file in call
  // order.
  flushBuffer();
  if (!FFailed && FFile.write(bytes) != bytes.size())
    FFailed = true;
}

bool TExportFrameFile::Close() {
  if (!FFile.isOpen())
    return !FFailed;
  // Must precede fsync, which reaches only data already handed to the system, not what still sits
  // in FBuffer.
  flushBuffer();
  // A stick is pulled soon after the export: what was written must be on it.
  if (!FFailed && ::fsync(FFile.handle()) != 0)
    FFailed = true;
  FFile.close();
  if (FFile.error() != QFileDevice::NoError)
    FFailed = true;
  return !FFailed;
}

bool RemoveExportFolder(const QString &mountPoint, const QString &name) {
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  const QString path = QDir(mountPoint).filePath(name);
  const QFileInfo info(path);
  // exists() follows links, so a dangling link looks absent; the second test makes sure it is
  // still removed.
  if (!info.exists() && !info.isSymLink())
    return true;
  // The link test comes first because isDir() is also true for a link to a folder. A plain file of
  // that name is removed as well.
  if (info.isSymLink() || !info.isDir())
    return QFile::remove(path);
  // removeRecursively removes links inside as links and never descends into them.
  return QDir(path).removeRecursively();
}

bool WriteScenePrograms(const TPrepareUSBDisk &programs, const TPrepareUSBModel &model,
                        const std::vector<int32_t> &universes, const QString &destination,
                        const std::function<void(int32_t, int32_t)> &changeScene, const TExportEngine &engine,
                        QString *failedFile) {
  uint8_t block[EXPORT_BLOCK_BYTES];
  const int files = std::min(programs.Count(), PrepareUSBNameCount(model.ShortNames));
  // Fewer universes than the model holds make shorter frames: two universes give 1024 bytes per
  // frame, whatever the model.
  const size_t universeCount = std::min(universes.size(), static_cast<size_t>(model.UniverseCount));
  for (int p = 0; p < files; ++p) {
    const TPrepareUSBDiskProgram *program = programs.Items(p);
    TExportFrameFile file(QDir(destination).filePath(PrepareUSBFileName(model.ShortNames, p)));
    if (!file.Open()) {
      if (failedFile)
        *failedFile = file.FileName();
      return false;
    }
    // Scenes follow each other without header or separator. StopTimes of 100 and 50 with four
    // universes make 150 x 4 x 512 = 307,200 bytes.
    for (int s = 0; s < program->Count(); ++s) {
      const TPrepareUSBDiskScene *scene = program->Items(s);
      // This callback and engine.Step may be empty, but ProcessDMX and Output are used untested
      // and must be set.
      if (changeScene)
        changeScene(scene->PageIndex, scene->SceneIndex);
      // Two cycles let the scene settle before its first frame.
      engine.ProcessDMX();
      engine.ProcessDMX();
      for (int32_t j = 0; j < scene->StopTime; ++j) {
        if (j % 25 == 0 && engine.Step)
          engine.Step(file.FileName());
        for (size_t u = 0; u < universeCount; ++u) {
          ReadUniverseBlock(*engine.Output, universes[u], block);
          file.WriteBlock(block);
        }
        // Leaves the frame loop, and the same test below leaves the scene loop, so that Close
        // reports the error in one place.
        if (file.Failed())
          break;
        // Runs after the write, so the first frame shows the second settling cycle, and one more
        // cycle follows the last frame.
        engine.ProcessDMX();
      }
      if (file.Failed())
        break;
    }
    if (!file.Close()) {
      if (failedFile)
        *failedFile = file.FileName();
      return false;
    }
  }
  return true;
}

QByteArray TimelineExportConfig(const std::vector<TTimelineExportInterface> &interfaces, int32_t loop) {
  QString text;
  // Line N describes the Nth block of each frame, since the frame writer walks the same list in
  // the same order. The destination is filled in last, so a "%1" inside it is not taken for a
  // placeholder.
  for (size_t k = 0; k < interfaces.size(); ++k)
    text += QStringLiteral("interface%1=%2,%3\r\n")
                .arg(k + 1)
                .arg(interfaces[k].ArtNetUniverse)
                .arg(interfaces[k].Destination);
  text += QStringLiteral("loopmode=%1\r\n").arg(loop);
  return ToCodePage1252(text);
}

namespace {

// A byte copy of a regular file; false for anything else or on any failure.
bool copyRegularFile(const QString &from, const QString &to) {
  if (from.isEmpty() || !QFileInfo(from).isFile())
    return false;
  // QFile::copy refuses an existing target. The source is checked before this, so a missing source
  // leaves the old target in place.
  QFile::remove(to);
  return QFile::copy(from, to);
}

} // namespace

QStringList ReelrunnerPlayerFiles() {
  return {QStringLiteral("start.sh"), QStringLiteral("reelrunner.jar"), QStringLiteral("reelrunner-no-audio.jar")};
}

bool IsUsablePlayerFile(const QString &path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.isReadable() && info.size() > 0;
}

QStringList MissingReelrunnerPlayerFiles(const QString &folder) {
  const QDir dir(folder);
  QStringList missing;
  for (const QString &name : ReelrunnerPlayerFiles())
    if (!IsUsablePlayerFile(dir.filePath(name)))
      missing << name;
  return missing;
}

TTimelineExportResult WriteTimelineExport(const TTimelineExportJob &job, const TExportEngine &engine) {
  TTimelineExportResult result;
  const QDir dest(job.Destination);
  uint8_t block[EXPORT_BLOCK_BYTES];
  const bool reel = job.Target == ptRaspberryPlayer;
  const auto writeFrame = [&](TExportFrameFile &file) {
    if (reel) {
      for (const TTimelineExportInterface &i : job.Interfaces) {
        ReadUniverseBlock(*engine.Output, i.DMXUniverse, block);
        file.WriteBlock(block);
      }
    } else {
      for (int32_t u : job.Q7zUniverses) {
        ReadUniverseBlock(*engine.Output, u, block);
        file.WriteBlock(block);
      }
    }
  };
  if (!QDir().mkpath(job.Destination)) {
    result.Ok = false;
    return result;
  }
  if (reel) {
    const QDir player(job.PlayerFolder);
    // Loop mode 3 takes the jar without audio but stores it under the regular name; the same mode
    // skips the audio files below.
    const QString jar = job.Loop == 3 ? QStringLiteral("reelrunner-no-audio.jar") : QStringLiteral("reelrunner.jar");
    const std::pair<QString, QString> copies[] = {{QStringLiteral("start.sh"), QStringLiteral("start.sh")},
                                                  {jar, QStringLiteral("reelrunner.jar")}};
    for (const auto &[source, target] : copies) {
      const QString from = player.filePath(source);
      // A missing player file is only noted and the export goes on, whereas a failed copy ends it.
      if (!IsUsablePlayerFile(from))
        result.MissingPlayerFiles << from;
      else if (!copyRegularFile(from, dest.filePath(target))) {
        result.Ok = false;
        return result;
      }
    }
    TExportFrameFile config(dest.filePath(QStringLiteral("config")));
    if (!config.Open()) {
      result.Ok = false;
      return result;
    }
    config.Write(TimelineExportConfig(job.Interfaces, job.Loop));
    if (!config.Close()) {
      result.Ok = false;
      return result;
    }
  }
  for (size_t i = 0; i < job.Timelines.size(); ++i) {
    const TTimelineExportItem &t = job.Timelines[i];
    if (job.StopPlayer)
      job.StopPlayer();
    QString name;
    if (reel) {
      // Numbering starts at 1 because "0.dat" is kept for the stopped scene. The first timeline
      // becomes "1.mp3" and "1.dat"; a failed audio copy is counted, not fatal.
      name = QString::number(i + 1);
      if (job.Loop != 3 && !t.AudioFile.isEmpty() &&
          !copyRegularFile(t.AudioFile, dest.filePath(name + QStringLiteral(".mp3"))))
        ++result.AudioNotCopied;
      name += QStringLiteral(".dat");
    } else {
      // The short table has 20 names; past it the name would be empty and the path would be the
      // folder itself.
      if (static_cast<int>(i) >= TIMELINE_EXPORT_Q7Z_MAX)
        break;
      name = PrepareUSBFileName(true, static_cast<int>(i));
    }
    TExportFrameFile file(dest.filePath(name));
    if (!file.Open()) {
      result.Ok = false;
      return result;
    }
    if (job.Step)
      job.Step(file.FileName());
    for (int32_t j = 0; j < t.FrameCount && !file.Failed(); ++j) {
      if (t.ApplyFrame)
        t.ApplyFrame(j);
      // Here the cycle runs before the write, so frame j of the file shows the levels just applied
      // for j.
      engine.ProcessDMX();
      writeFrame(file);
    }
    if (!file.Close()) {
      result.Ok = false;
      return result;
    }
  }
  if (job.StopPlayer)
    job.StopPlayer();
  if (reel) {
    // The stopped scene as the player shows it while no timeline plays.
    if (job.SetPreview)
      job.SetPreview(true);
    engine.ProcessDMX();
    engine.ProcessDMX();
    if (job.Step)
      job.Step(job.StopSceneStepText);
    TExportFrameFile file(dest.filePath(QStringLiteral("0.dat")));
    if (!file.Open()) {
      result.Ok = false;
      return result;
    }
    if (job.SelectStoppedScene)
      job.SelectStoppedScene();
    engine.ProcessDMX();
    engine.ProcessDMX();
    // The minutes are held to 1 to 60, so 0 counts as 1 and gives 1500. The inclusive loop bound
    // then writes 1501 frames.
    const int64_t frames = int64_t(std::clamp(job.StoppedSceneLoop, 1, 60)) * TIMELINE_EXPORT_FRAMES_PER_MINUTE;
    for (int64_t j = 0; j <= frames && !file.Failed(); ++j) {
      writeFrame(file);
      engine.ProcessDMX();
    }
    if (!file.Close()) {
      result.Ok = false;
      return result;
    }
  }
  // Ok can be true while player files are missing or audio was not copied, so the caller has to
  // look at all three fields.
  return result;
}
