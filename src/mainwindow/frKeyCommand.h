#pragma once
// The key command window: the operator drives the desk by typing. Every speed button of six
// windows (main, cues, playback, DMX signal, LED panel, wizard) has a short command derived from
// its caption; a button that stands for a fader (its name holds "btfade") also takes a number.
// Escape in the main window opens the window empty, the main window's fader buttons open it with
// their caption; the operator types, picks a line with Up and Down and presses Enter: the button
// is clicked, or the fader is set. Nothing is stored: the list is mounted from the windows'
// current buttons each time the window is made. User-interface thread only.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinColor.h"

class QLabel;
class QLineEdit;
class QWidget;
class TsSpeedButton;
class TsTrackBar;

inline constexpr int KEY_COMMAND_WINDOWS = 6;
// A button with this tag never becomes a command.
inline constexpr int KEY_COMMAND_SKIP_TAG = 999;
inline constexpr int KEY_COMMAND_MAX_VALUE_LENGTH = 100;

// The command text of a caption: up to the first ":", without lower-case letters a..z, blanks,
// "(", ")", "*", "#", "ç", "ã", "õ", "ó" and "¿" ("Black Out" gives "BO").
QString KeyCommandShortcut(const QString &caption);
// The characters of a start text the edit keeps: "+", "-", "0".."9", "<", ">" and "A".."Z".
QString KeyCommandGetCommand(const QString &text);
// The unit and the negative permission of a track bar by its name (empty and false for others).
struct TFaderException {
  const char *name;
  const char *unit;
  bool acceptNegativeValue;
};
const TFaderException *FindFaderException(const QString &faderName);
// The typed value after a command: an optional "-" (only when allowed) followed by digits only,
// at most KEY_COMMAND_MAX_VALUE_LENGTH characters; parsed into 64 bits, saturating. False when the
// text is no such value (empty included).
bool ParseKeyCommandValue(const QString &text, bool acceptNegative, int64_t &value);
// The position a typed value gives on a track bar of that orientation, tag and maximum, with the
// output period clockTime in ms; 64-bit, so that any typed number gives a position that the
// track bar then limits.
int64_t KeyCommandFaderPosition(bool vertical, int tag, int64_t maximum, int64_t value, int64_t clockTime);

struct TKeyCommandItem {
  QString shortcut;
  int container = 0;
  QString buttonName;
  QString faderName;
  QString faderUnitDescription;
  bool acceptNegativeValue = false;
  int tempValue = 0;
};

class TKeyCommandList {
public:
  using TContainers = std::array<QPointer<QWidget>, KEY_COMMAND_WINDOWS>;
  explicit TKeyCommandList(const TContainers &containers) : KeyCommandComponents(containers) {}

  // Builds the items from the windows' buttons; the problems found (buttons without hint or
  // without their fader) are returned, one line each.
  QStringList Mount();
  // The lines to show for a typed text, sorted.
  QStringList findKeyCommands(const QString &typed) const;
  const TKeyCommandItem *findKeyCommand(const QString &text) const;
  TsSpeedButton *GetButton(const TKeyCommandItem &item) const;
  TsTrackBar *GetFader(const QString &faderName, int container) const;
  static bool isComponentEnabled(const QWidget *control);
  void UnmarkButtons() const;
  // The speed buttons that belong to window i (not to another of the six inside it).
  std::vector<TsSpeedButton *> Buttons(int container) const;

  TContainers KeyCommandComponents;
  std::vector<TKeyCommandItem> Items;

private:
  QString line(const TKeyCommandItem &item, const TsSpeedButton &button) const;
};

class TfrmKeyCommand : public QDialog {
  Q_OBJECT
public:
  TfrmKeyCommand(QWidget *owner, const TKeyCommandList::TContainers &containers);
  ~TfrmKeyCommand() override;

  void SetColor(TColor background, TColor text);
  // Puts the start text (reduced by KeyCommandGetCommand) into the edit and shows the window
  // modally (ShowModal replaces the modal run in tests).
  void Command(const QString &startText);
  // Prepares the window for a command without showing it.
  void Prepare(const QString &startText);

  // The problems noted at mounting ("Button ... without hint."), shown in one message.
  QStringList MountProblems;
  TKeyCommandList &List() { return *KeyCommandList; }
  QLineEdit *edCommand = nullptr;
  QLabel *lbUnit = nullptr;
  QWidget *pnlKC = nullptr;
  // The lines shown, the selected one.
  QStringList Lines() const;
  int selectedIndex = 0;
  QString SelectedCommand() const;
  void SelectDown();
  void SelectUp();
  // Runs the selected command (Enter); false when nothing ran (the window stays open).
  bool RunSelected();
  // A digit or "-" typed into the edit; true when handled here.
  bool edCommandKeyPress(QChar key);

protected:
  void keyPressEvent(class QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void FindControl();
  void RefreshSelected();
  std::unique_ptr<TKeyCommandList> KeyCommandList;
  std::vector<QLabel *> labelList;
  QStringList FLines;
  TColor FBgColor = 0x000000;
  TColor FForeColor = 0xFFFFFF;
};
