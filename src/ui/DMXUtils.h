#pragma once
// The program's box of small shared routines that need no window: number parsing and scaling,
// tokens, port descriptions, IPv4 checks, file sizes, switching the computer off, the short
// names of pages and scenes and the version check of show files. pErr, pMsg and fQuestion live
// in platform/MessageHooks.h and are re-exported here for the callers of this unit.

#include "platform/MessageHooks.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

// Modal results of the program's dialogs (the values stored and compared everywhere).
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// ---- numbers and values ----------------------------------------------------------------------

// True one time in three (a uniform draw of 0, 1 or 2 gives 2).
bool RndBool(TRandomGenerator &generator = GlobalRandom());

// Reads a number the operator typed in any notation: "." and "," are both decimal separators,
// every other character but digits is dropped ("12,5 %" gives 12.5), nothing left gives 1, and
// a "-" anywhere negates when allowMinus is set. More than one separator left ("1.234,5")
// throws EConvertError.
double RealValue(const QString &text, bool allowMinus);

QString iif(const QVariant &condition, const QString &whenTrue, const QString &whenFalse);
int iifInt(bool condition, int whenTrue, int whenFalse);

// RangeMin + (value × (RangeMax − RangeMin)) div 127 in 32-bit arithmetic; no clamping.
int32_t PropMidiValue(uint8_t MIDIValue, int32_t RangeMin, int32_t RangeMax);

// value clamped to [valueMin, valueMax], scaled to [resultMin, resultMax] (truncated), clamped.
int ProportionalInt(int value, int valueMin, int valueMax, int resultMin, int resultMax);

// "1.5 MB" style text of a byte count, with the decimal separator of the UI language (wpLanguage:
// "1,5 MB" in Portuguese and Spanish).
QString ConvertBytes(int64_t bytes);

// −1 for a missing file, 0 for one that can't be opened, else its size (low 32 bits).
int32_t GetFileSizeInBytes(const QString &fileName);

// ---- texts and tokens --------------------------------------------------------------------------

// The part of text before the first separator; text keeps what follows the separator's first
// character. Without a separator the whole text is returned and text becomes empty.
QString NextToken(QString &text, const QString &separator);

// The text between the first "(" and the first ")" after it ("Art-Net (10.0.0.1)" gives
// "10.0.0.1"); empty without ")".
QString GetIPPort(const QString &description);
// The port number inside the brackets ("USB (COM7)" gives 7); empty brackets give 0; anything
// else that is no integer throws EConvertError.
int GetIntPort(const QString &description);

// ---- IPv4 --------------------------------------------------------------------------------------

bool validateIP(const QString &text);
// Splits a dotted text into four numbers; numbers that are missing or follow a part that is no
// integer are −1.
void parseIP(const QString &text, int &n1, int &n2, int &n3, int &n4);
// The first IPv4 address of this computer's adapters (loopback when it has no other); "0.0.0.0"
// when it has none.
QString GetIPAddress();

// ---- switching the computer off ----------------------------------------------------------------

class IPowerOffBackend {
public:
  virtual ~IPowerOffBackend() = default;
  virtual void PowerOff() = 0;
};

// Asks the service manager to power the machine off (`systemctl poweroff`).
class TSystemctlPowerOff : public IPowerOffBackend {
public:
  void PowerOff() override;
};

// Replaces the backend (tests install a double); returns the previous one.
std::unique_ptr<IPowerOffBackend> SetPowerOffBackend(std::unique_ptr<IPowerOffBackend> backend);
// Switches the computer off through the installed backend.
void TurnWindowsOff();

// ---- page and scene names ----------------------------------------------------------------------

// Key letters of the 16 scene positions of a page.
inline const QString sceneKeys = QStringLiteral("ASDFGHJKLZXCVBNM");

// "1".."10", "S1".."S10", "C1".."C10", "CS1".."CS10" for pages 0..39, else page + 1; with cr a
// line break separates the bank prefix from the number.
QString GetScenePageDescription(int page, bool cr);
// The page name, a blank and the scene's key letter ("S3 D"); the page name alone for a state
// outside 0..15.
QString GetStateDescription(int page, int state);
// "[None]" without a scene, "[1 A] - Intro" for a named one, "[1 A]" for one without a name.
QString GetStateDescriptionForExtraFunction(bool hasScene, int pageIndex, int stateIndex,
                                            const QString &stateName);
// The same for any scene type with StateName, pageIndex and stateIndex (nullptr: no scene).
template <class TSceneLike>
QString GetStateDescriptionForExtraFunction(const TSceneLike *scene) {
  if (!scene)
    return GetStateDescriptionForExtraFunction(false, 0, 0, QString());
  return GetStateDescriptionForExtraFunction(true, scene->pageIndex, scene->stateIndex,
                                             scene->StateName);
}

// ---- show file versions ------------------------------------------------------------------------

// A message window with up to three buttons, for questions other than OK/Cancel. The window
// layer installs the real window; without it the request is logged and answered with
// DefaultResult.
struct TMessageDialogRequest {
  QString PromptText;
  QString Title;
  int ButtonCount = 1;
  QString Button1Caption;
  int Button1ModalResult = mrOk;
  QString Button2Caption;
  int Button2ModalResult = mrCancel;
  QString Button3Caption;
  int Button3ModalResult = mrCancel;
  int DefaultResult = mrCancel;
};
using TMessageDialogHook = std::function<int(const TMessageDialogRequest &)>;
// Installs the window that answers ShowMessageDialog; returns the previous hook.
TMessageDialogHook InstallMessageDialogHook(TMessageDialogHook hook);
int ShowMessageDialog(const TMessageDialogRequest &request);

// Orders two version texts: negative, zero or positive. Numbers that follow a prefix ("X10.1")
// compare by value, so X10 is newer than X9; a leading run of digits (the old numbering, where
// "54" is 5.4) compares digit by digit as before, so "100" stays older than "54".
int CompareVersionText(const QString &a, const QString &b);

// The show version the program writes: its version with every "202" replaced by "X".
QString StoredVersionText(const QString &programVersion);

// Checks a show file's version before it is read. localVersion is the program's version
// (wpVersion). A newer file asks whether to open it anyway; a file of version "54" or older is
// copied beside itself (never over an existing file) and LoadDefaultWizardTemplates is set.
// Returns whether the caller may read the file.
bool verifyFileVersion(const QString &version, const QString &filename,
                       bool &LoadDefaultWizardTemplates, const QString &localVersion);
// The same against the program's own version wpVersion.
bool verifyFileVersion(const QString &version, const QString &filename,
                       bool &LoadDefaultWizardTemplates);
