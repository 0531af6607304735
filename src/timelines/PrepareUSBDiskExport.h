#pragma once
// The writing side of the USB-drive exports, without windows: the player models and naming
// tables as data, the length units, the frame files (one reused 512-byte block into a 64 KiB
// buffer) and the removal of an old export folder. The caller drives the engine through two
// callbacks: select what plays, compute one output cycle; the frames are read from the final
// output buffer in between. User-interface thread only.

#include "model/DMXPublic.h"
#include "timelines/PrepareUSBDisk.h"

#include <QFile>
#include <QString>
#include <array>
#include <functional>
#include <vector>

// One scene-player model, in the order of InterfaceId.
struct TPrepareUSBModel {
  const char *RadioName;   // the radio button's object name
  const char *Caption;
  const char *Label;       // the model text before "supports up to %1 scenes"
  int32_t SceneCount;      // programs the player holds
  int32_t SceneMaxTime;    // longest scene, minutes
  int32_t UniverseCount;   // universes per frame
  const char *Path;        // folder on the drive ("" = its root)
  bool ShortNames;         // the 20-name table ("0".."9", "A".."J"), else the 50-name one
};
inline constexpr int PREPARE_USB_MODEL_COUNT = 6;
const std::array<TPrepareUSBModel, PREPARE_USB_MODEL_COUNT> &PrepareUSBModels();
// The model of an InterfaceId; the first model for a value outside the table.
const TPrepareUSBModel &PrepareUSBModel(int32_t interfaceId);

// Entry p of a naming table; empty past its end.
QString PrepareUSBFileName(bool shortNames, int p);
int PrepareUSBNameCount(bool shortNames);

// The scene length units of the dialog.
struct TPrepareUSBLengthUnit {
  int32_t Minimum, Maximum, Factor;  // factor to milliseconds
};
inline constexpr std::array<TPrepareUSBLengthUnit, 4> PREPARE_USB_LENGTH_UNITS{
    {{40, 10000, 1}, {1, 7200, 1000}, {1, 120, 60000}, {1, 4, 3600000}}};
// A length in output cycles: (value x factor) div the output period; 0 for a period of 0.
int32_t PrepareUSBLengthCycles(int32_t value, int unit, int32_t clockTimeMs);

// A frame file written whole blocks at a time through a buffer of 64 KiB. Every failure is
// remembered; Close reports whether everything reached the file.
class TExportFrameFile {
public:
  explicit TExportFrameFile(const QString &fileName);
  ~TExportFrameFile();
  TExportFrameFile(const TExportFrameFile &) = delete;
  TExportFrameFile &operator=(const TExportFrameFile &) = delete;
  bool Open();
  void WriteBlock(const uint8_t *block);
  void Write(const QByteArray &bytes);
  bool Close();
  bool Failed() const { return FFailed; }
  const QString &FileName() const { return FFileName; }

private:
  void flushBuffer();
  QString FFileName;
  QFile FFile;
  std::vector<char> FBuffer;
  size_t FUsed = 0;
  bool FFailed = false;
};

// Removes the folder name directly inside mountPoint with everything in it, never following a
// symbolic link (a link is removed as the link). A name that is empty, holds a "/" or is "." or
// ".." is refused. True when nothing of the folder is left.
bool RemoveExportFolder(const QString &mountPoint, const QString &name);

// How an export reaches the engine.
struct TExportEngine {
  const TDMXArrayExt *Output = nullptr;       // the final output buffer (POMasterOutput)
  std::function<void()> ProcessDMX;          // one complete output cycle, sending nothing
  std::function<void(const QString &)> Step;  // progress (may be empty)
};

// The scene programs onto destination (a folder that exists): program p to the file named by
// entry p of the model's naming table, at most as many files as the table has names. For each
// scene: select it, two settling cycles, then StopTime frames of the given universes, one cycle
// after each frame. False with failedFile set when a file could not be written.
bool WriteScenePrograms(const TPrepareUSBDisk &programs, const TPrepareUSBModel &model,
                        const std::vector<int32_t> &universes, const QString &destination,
                        const std::function<void(int32_t, int32_t)> &changeScene, const TExportEngine &engine,
                        QString *failedFile = nullptr);

// ---- The timeline export

// One Art-Net controller the reelrunner player sends to: its block is the DMX universe's
// channels; its "config" line names the Art-Net universe and the destination.
struct TTimelineExportInterface {
  int32_t DMXUniverse = 0;
  int32_t ArtNetUniverse = 0;
  QString Destination;
};

// One timeline of the chosen list, in list order.
struct TTimelineExportItem {
  QString Name;
  int32_t FrameCount = 0;
  QString AudioFile;
  std::function<void(int32_t frame)> ApplyFrame;  // the player applies one frame
};

struct TTimelineExportJob {
  TPrepareTimelineType Target = ptRaspberryPlayer;
  QString Destination;   // the export folder, made with its parents
  QString PlayerFolder;  // the program folder's "reelrunner"
  std::vector<TTimelineExportItem> Timelines;
  std::vector<TTimelineExportInterface> Interfaces;
  std::array<int32_t, 4> Q7zUniverses{0, 1, 2, 3};
  int32_t Loop = 0;
  int32_t StoppedSceneLoop = 1;
  std::function<void()> StopPlayer;
  std::function<void()> SelectStoppedScene;
  std::function<void(bool down)> SetPreview;  // the "Program" button while the stopped scene records
  std::function<void(const QString &)> Step;
  QString StopSceneStepText;
};

struct TTimelineExportResult {
  bool Ok = true;                  // false: a file could not be written (the write-error message)
  QStringList MissingPlayerFiles;  // full paths of player files not found
  int AudioNotCopied = 0;          // timelines whose audio could not be copied
};

inline constexpr int TIMELINE_EXPORT_Q7Z_MAX = 20;
inline constexpr int TIMELINE_EXPORT_FRAMES_PER_MINUTE = 1500;

// The reelrunner player's "config": one line per interface, then the loop mode; Windows-1252,
// CR LF.
QByteArray TimelineExportConfig(const std::vector<TTimelineExportInterface> &interfaces, int32_t loop);
// The reelrunner player is not part of the program: the export copies its files from the
// program folder's "reelrunner" folder, where an operator who has the player places them.
QStringList ReelrunnerPlayerFiles();
// Whether a player file can be copied: a readable regular file that is not empty (through a
// symbolic link too). Anything else counts as missing, so the export goes on without it.
bool IsUsablePlayerFile(const QString &path);
// The names of ReelrunnerPlayerFiles() that `folder` lacks (in that order).
QStringList MissingReelrunnerPlayerFiles(const QString &folder);
// Writes the job's files into its destination.
TTimelineExportResult WriteTimelineExport(const TTimelineExportJob &job, const TExportEngine &engine);
