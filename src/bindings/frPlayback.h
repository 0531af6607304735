#pragma once
// The playback window: the 16 scenes of one page on 16 faders, mixed by the playback pool on
// top of whatever else plays. A row of scene buttons (tap: full or off), a row of momentary solo
// buttons, a master fader, page buttons and keys.
//
// The window drives the pool it is given; the pool merges into the master buffer on the output
// cycle (Execute). Everything else runs on the user-interface thread.

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class TActionPopupMenu;
class TSceneLearnMenu;
class QPushButton;
class TActionsList;
class TPlaybackController;
class TStates;
class TsTrackBar;

inline constexpr int PLAYBACK_FADER_COUNT = 16;
inline constexpr int PLAYBACK_PAGE_COUNT = 100;

// The binding sets the key captions' marks come from and the learn menus write; with any of
// them null the marks show nothing and the learn menus stay closed.
struct TPlaybackBindingLists {
  TActionsList *MIDI1 = nullptr;
  TActionsList *MIDI2 = nullptr;
  TActionsList *DMX = nullptr;
};

class TfrmPlayback : public QWidget {
  Q_OBJECT
public:
  TfrmPlayback(QWidget *parent, TPlaybackController &pool, TStates &states, TPlaybackBindingLists lists = {});
  ~TfrmPlayback() override;

  void Execute(bool audioLevelOn, bool doBlackout);
  int32_t Page() const { return FPage; }
  void SetPage(int32_t page);
  void NextPage();
  void PriorPage();
  // Page buttons: "-10" goes back ten pages (not below 0), "+10" forward ten (not above 99).
  void PageBack10();
  void PageForward10();
  // The page column at the left (hidden by default; the main window's "stagepanel" setting).
  void SetShowPages(bool value);
  QWidget &PagesPanel() const { return *pnlPages; }
  // A click on the page label: the page picker near it chooses the page.
  void lbStateStageClick();
  void RefreshAll();
  void RefreshStateNames();
  void RefreshPlaybackValues();
  void ReleaseAll();
  void ResetFaders();
  void ActivateSolo(int32_t index);
  void DeactivateSolo();
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool isMidi);
  void ActivatePlaybackLevel100(int32_t page, int32_t index, int32_t percent);
  void Level(int32_t id, int32_t position);
  void Level_UD(int32_t id, int32_t step);
  void Master(int32_t level);
  int32_t GetLevel(int32_t id) const;
  void GetPageLevels(int32_t page, QStringList &strings) const;
  // A tap on a scene button: an enabled fader at level 0 goes to full, any other to 0.
  void ClickStateId(int32_t index);
  bool PlaybackFormKeyDown(int key, Qt::KeyboardModifiers shift);
  void MatrixResize(int32_t width, int32_t height);
  // Hints from the UI texts of the current language.
  void pRefreshText();
  // A new show: page 0, the pool emptied and reloaded, the master re-applied, solo off.
  void ShowReplaced();

  void SetOnCommand(std::function<void(QObject *)> handler) { FOnCommand = std::move(handler); }
  void SetOnAddPlaybackToExtraFunction(std::function<void(QObject *)> handler) {
    FOnAddPlaybackToExtraFunction = std::move(handler);
  }
  // The binding menus of the release button ("FF00"), the master fader ("FF99") and the page
  // buttons ("YF98", "YF99").
  void SetActionPopupMenu(std::unique_ptr<TActionPopupMenu> menu);
  // After a learn menu changed a binding set.
  void SetOnBindingsChanged(std::function<void()> handler) { FOnBindingsChanged = std::move(handler); }
  // Key-up events go to the main window's key-up handler.
  void SetOnKeyUp(std::function<void(QKeyEvent *)> handler) { FOnKeyUp = std::move(handler); }

  // The controls, for the main window and tests.
  TsTrackBar &Fader(int i) const { return *wPlaybackFader[size_t(i)]; }
  QLabel &StateLabel(int i) const { return *wPlaybackStateLabel[size_t(i)]; }
  QPushButton &SceneButton(int i) const { return *wSceneButtons[size_t(i)]; }
  QPushButton &SoloButton(int i) const { return *wSoloButtons[size_t(i)]; }
  QString KeyCaption(int i) const { return FKeyCaptions[size_t(i)]; }
  TsTrackBar &MasterFader() const { return *fadePlaybackMaster; }
  QPushButton &MenuButton() const { return *btMenu; }
  QLabel &CapacityLabel() const { return *lbPlaybackCapacity; }
  QLabel &PageLabel() const { return *lbStateStage; }
  // The learn menu's index of the last scene element opened with the menu button down (-1: none).
  int32_t PopUpMenuStateIndex() const { return wPopUpMenuStateIndex; }
  QString LastAction() const { return lastAction; }
  // The learn menu of the scene elements; null without binding sets.
  QMenu *LearnMenu() const { return popUpState; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  void faderChanged(int i);
  void masterChanged();
  void sceneElement(int32_t index);
  void openLearnMenu(int32_t index);
  void setFaderQuiet(int i, int position);

  TPlaybackController &FPool;
  TStates &wStates;
  TPlaybackBindingLists FLists;
  QWidget *pnlPages = nullptr;
  int32_t FPage = 0;
  bool FQuiet = false;
  int32_t wPopUpMenuStateIndex = -1;
  QString lastAction;
  std::array<TsTrackBar *, PLAYBACK_FADER_COUNT> wPlaybackFader{};
  std::array<QLabel *, PLAYBACK_FADER_COUNT> wPlaybackStateLabel{};
  std::array<QPushButton *, PLAYBACK_FADER_COUNT> wSceneButtons{};
  std::array<QPushButton *, PLAYBACK_FADER_COUNT> wSoloButtons{};
  std::array<QString, PLAYBACK_FADER_COUNT> FKeyCaptions;
  TsTrackBar *fadePlaybackMaster = nullptr;
  QLabel *lbFadePlaybackMaster = nullptr;
  QLabel *lbPlaybackCapacity = nullptr;
  QLabel *lbStateStage = nullptr;
  QPushButton *btMenu = nullptr;
  QPushButton *btReleaseScenes = nullptr;
  QPushButton *btPgPrior = nullptr;
  QPushButton *btPgNext = nullptr;
  QPushButton *btFadePlaybackMaster = nullptr;
  QPushButton *btCopyToScene = nullptr;
  std::function<void(QObject *)> FOnCommand;
  std::function<void(QObject *)> FOnAddPlaybackToExtraFunction;
  std::function<void(QKeyEvent *)> FOnKeyUp;
  std::function<void()> FOnBindingsChanged;
  QMenu *popUpState = nullptr;
  std::unique_ptr<TSceneLearnMenu> FSceneLearnMenu;
  std::unique_ptr<TActionPopupMenu> FActionPopupMenu;
};
