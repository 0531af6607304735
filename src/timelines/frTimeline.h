#pragma once
// The timelines window: the show's timelines with a filter, Play, Pause and Stop, adding,
// renaming and removing timelines, the audio volume, the time-code button and the MIDI-id
// dialog. It owns the timeline player for the whole run; the rest of the program starts, stops
// and queries timelines through it. Rows can be dragged out (MIME TIMELINE_MIME_TYPE, the name).

#include "timelines/TimelineController.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QMimeData;
class TfrmTimelineList;
class TfrmTimelineEditor;
class TState;
class TStates;

inline constexpr const char *TIMELINE_MIME_TYPE = "application/x-veltrano-timeline";
// A timeline dragged out of the timelines window: its name and this process's id, so that a drag
// of the same type from another program is no timeline of ours.
std::unique_ptr<QMimeData> TimelineDragMimeData(const QString &name);
// The dragged timeline's name; nothing for a foreign or malformed drag.
std::optional<QString> TimelineDragFromMime(const QMimeData *data);

class TfrmTimeline : public QWidget {
  Q_OBJECT
public:
  TfrmTimeline(QWidget *owner, TTimelineControllerSettings settings);
  ~TfrmTimeline() override;

  TTimelineController &Controller() { return *FTimelineController; }

  // Asks for a line of text (caption, prompt, value in and out); false: cancelled. Unset: the
  // input dialog.
  std::function<bool(const QString &caption, const QString &prompt, QString &value)> AskText;
  // Runs the MIDI-id dialog on (data 1, identity). Unset: the dialog, modal.
  std::function<void(int32_t &data1, int32_t &id)> AskMIDIId;
  // The play lists changed in the lists window (the show has something new to save).
  std::function<void()> OnListsChanged;
  // Ctrl+W: the main window's window-layout reset.
  std::function<void()> OnResetWindows;

  void RefreshTexts();
  void RefreshAll();
  void RefreshTimeLinesList();
  void ReloadAll() { FTimelineController->ReloadAll(); }
  void StartTimeline(const QString &name);
  // Opens the lists window (made through its button when needed) and plays the list there.
  void StartTimelineList(const QString &name);
  // The timeline lists window; null until "Timeline List" is first pressed.
  TfrmTimelineList *TimelineListWindow() const { return FTimelineList.get(); }
  void PlayById(int32_t id);
  void GetNames(QStringList &list) const { FTimelineController->GetNames(list); }
  void GetStatus(QStringList &list) const { FTimelineController->GetStatus(list); }
  // Closes and frees an open editor (its Stop pressed first); an editor the operator closed
  // stays for the next edit.
  void CloseEditor();
  void RefreshColors();
  // The editor; null until "Timeline Edit" is first pressed.
  TfrmTimelineEditor *TimelineEditor() const { return FTimelineEditor.get(); }
  // The show's scenes, for the editor's track names and scene changes.
  TStates *States = nullptr;
  // The scene picker the editor asks (null: cancelled). Unset: no scene is chosen.
  std::function<TState *()> ChooseScene;
  // The editor's question for an audio file (empty: cancelled). Unset: the open dialog.
  std::function<QString(QWidget *parent)> AskAudioFile;
  void SetVolumeFader(int position);
  void TimelineFormKeyDown() {}
  // The selected row's timeline, or null.
  TTimeline *SelectedTimeline() const;

  void btTimelineAddClick();
  void btTImelineEditClick();
  void btPlayClick();
  void btStopClick();
  void btPauseClick();
  void btTimecodeClick();
  void btTimelineListClick();
  void btMIDIIDClick();
  void mnuRenameClick();
  void mnuRemoveClick();
  void vlVolumeChange(int position);

  QPushButton *btTImelineEdit, *btPlay, *btTimelineAdd, *btPause, *btStop, *btTimelineList, *btTimecode, *btMIDIID;
  QLabel *lbFilter, *pnlPlayerTime, *lbTimelineName, *lbVolume, *lbAudioVolume;
  QLineEdit *edFilter;
  QSlider *vlVolume;
  QTreeWidget *lstTimelines;
  QMenu *mnuPopup;
  QAction *mnuRename, *mnuRemove;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void registerHandlers();
  void removeHandlers();
  void selectByCaption(const QString &caption);
  void updateButtons();
  void showStopped();
  bool askName(const QString &caption, const QString &prompt, QString &name);

  void freeTimelineList();
  void OnCloseEditor();

  std::unique_ptr<TTimelineController> FTimelineController;
  std::unique_ptr<TfrmTimelineList> FTimelineList;
  std::unique_ptr<TfrmTimelineEditor> FTimelineEditor;
};
