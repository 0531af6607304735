#pragma once
// Show files: the XML document of one show ("vandrel" root, show-wide settings as root
// attributes, one child section per owner), with opening, saving, the new show and show models.
//
// One table of sections, in the order the file is written, drives reading and writing. Each
// section has an owner (TShowSectionOwner) that reads its element and writes it back; a
// section whose owner is not attached is kept exactly as it was read and written back in its
// place, so saving a show loses nothing that this program does not understand yet. The root
// attributes are a second table: each row's name, conversion, default and target, targets being
// program-wide settings where they exist and otherwise the fields of TShowRootValues.
//
// What the file operations need of the engine (stopping the output timer while a show is
// replaced, pausing the interfaces while a save takes the show into its document) and of the windows (the save dialog,
// the unsaved-changes question, the interface comparison, the progress window, the password
// window) goes through TShowFileHooks, whose defaults do nothing (the dialogs cancel). Each
// stop, pause and progress window is undone however the operation ends, also by an exception.
//
// The device list's sections have their owners in engine/ShowSections.h.
//
// User-interface thread only.

#include "model/XMLUtil.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

// Reads and writes one section of the show file.
class TShowSectionOwner {
public:
  virtual ~TShowSectionOwner() = default;
  // node is the section element; an empty element when the file lacks the section, which
  // resets the owner to empty.
  virtual void ReadSection(TXMLNode node) = 0;
  // Appends the section element (with its name) under the show's root.
  virtual void WriteSection(TXMLNode root) = 0;
  // The same straight as text, for owners of large sections: a save takes their text without
  // building their elements (the writer sits at the section's depth). False, writing nothing,
  // for an owner that writes only through WriteSection.
  virtual bool WriteSectionText(TXMLTextWriter &out) {
    (void)out;
    return false;
  }
  // The owner's state of a new show.
  virtual void NewShow() {}
};

// Values of root attributes whose owners (main window, fixture selector, scheduler, 3D view,
// free-form panels) are not attached as targets of their own. The initial values are those of
// a new show.
struct TShowRootValues {
  bool ActivateLastScheduledSceneWhenLoad = true;
  bool SaveInterfacesConfigInShowFile = false;
  QString ModelHint;
  bool AutoDefaultChannelValues = true;
  bool AutoDefaultChannelValuesUseWizardCenter = true;
  bool ShowMasterDimmer = true;
  bool ShowMasterStrobe = true;
  bool ShowDMXInputFader = false;
  QString BackgroundImage;          // Base64 text of the fixture selector's picture
  int32_t BackgroundWidth = 200;
  int32_t BackgroundHeight = 200;
  bool BackgroundResize = false;
  bool PTCorrActive = false;
  bool LEDMergeFrames = true;
  bool GC01CopyToScene = true;
  bool GC01CopyToScene1 = true;
  bool GC01CopyToScene2 = true;
  int32_t EditDMXFadeSteps = 10;
  bool EditDMXFadeActive = false;
  int32_t PlaybackInputLevel = 0;
  QString ParameterOrder;
  QString WizOrder;
  QString DescriptionOrder;         // comma text
  // Processing-order slots: edit DMX, playback, cues, extra functions, panels 1..8, scene
  // list, timeline, DMX input, cloud remote (the order the file writes them).
  std::array<int32_t, 16> Sequence{5, 0, 4, 15, 6, 7, 8, 9, 10, 11, 12, 13, 2, 3, 1, 14};
  int32_t DeviceSelectorX = 0;
  int32_t DeviceSelectorY = 0;
  int32_t DeviceSelectorZoom = 100;
  QString Author;
  QString Project;
  QString PasswordMd5;              // "lock": uppercase hexadecimal MD5; empty = no password
  bool Preview = true;              // Program button down
  int32_t FreeFormKiosk = -1;
  int32_t FadeMasterLed = 0;
  int32_t FadeMasterDimmer = 0;
  bool SchedulerEnabled = true;
  QString ActiveLocation;
  int32_t ActiveStage = 0;
  int32_t ActiveState = 0;
  int32_t ActiveStagePlayback = 0;
  std::array<bool, 8> WindowFreeFormVisible{};
};

// Conversion of a root attribute.
enum TShowAttrKind {
  sakBool,         // the document's conversion: a bad text aborts the load
  sakBoolLenient,  // default on a bad text; written "True"/"False"
  sakInt,          // the document's conversion
  sakIntLenient,
  sakText,
};

// What a missing attribute gives.
enum TShowAttrMissing {
  samDefault,      // the row's default
  samUnchanged,    // the value the new-show reset left
};

// A text attribute whose owner keeps the setting in a form of its own: the owner gives the text
// a save writes, takes the text an opened show holds, and resets the setting for a new show
// (also before a show is read, so that a show without the attribute keeps the new-show value).
class IShowAttrText {
public:
  virtual ~IShowAttrText() = default;
  virtual QString GetAttrText() const = 0;
  virtual void SetAttrText(const QString &text) = 0;
  virtual void NewShowAttr() = 0;
};

using TShowAttrTarget = std::variant<bool *, int32_t *, uint8_t *, QString *, IShowAttrText *>;
using TShowAttrValue = std::variant<bool, int32_t, QString>;

struct TShowAttribute {
  const char *name;
  TShowAttrKind kind;
  TShowAttrMissing missing;
  TShowAttrValue def;
  TShowAttrTarget target;
  int32_t minValue = INT32_MIN;  // integers are limited to minValue..maxValue
  int32_t maxValue = INT32_MAX;
};

// The engine and window services the file operations call. Every default does nothing; the
// file dialog and the unsaved-changes question cancel.
class TShowFileHooks {
public:
  virtual ~TShowFileHooks() = default;
  // The output timer stops while a show is replaced (nothing may tick over a half-read show).
  virtual void StopOutputTimer() {}
  virtual void StartOutputTimer() {}
  // The interfaces receive nothing while a save builds its document from the live show (the
  // moment no tick may see the show half-changed); the text and the disk write come after.
  virtual void PauseInterfaces() {}
  virtual void ResumeInterfaces() {}
  // A change a save makes to a table the output computes from (the show's fade/priority table
  // brought into line), run where no tick computes: the desk holds an engine pause for it.
  virtual void ChangeOutputTables(const std::function<void()> &change) { change(); }
  // The save dialog: starts in folder with the proposed name; false when cancelled.
  virtual bool ChooseSaveFileName(const QString &folder, const QString &proposed, QString &chosen) {
    (void)folder;
    (void)proposed;
    (void)chosen;
    return false;
  }
  // A show was opened (also one that failed and left a new show) or a new one was made: the
  // windows and the engine take it up. Called while the output timer is still stopped.
  virtual void ShowReplaced() {}
  // A save is about to take the show-wide values: owners that keep their own copy (the fixture
  // map's view and background) put it into them.
  virtual void TakeShowValues(TShowRootValues &values) { (void)values; }
  // A show's "interfaces" section with at least one interface: the operator chooses between it
  // and the current set-up. Called once the opened show is in force and the output runs again.
  virtual void CompareInterfaces(TXMLNode interfaces) { (void)interfaces; }
  // The progress window of opening and saving: shown with its caption and number of steps,
  // one call per step with the step's text, closed at the end (also when the task failed).
  virtual void ProgressBegin(const QString &caption, int steps) {
    (void)caption;
    (void)steps;
  }
  virtual void ProgressStep(const QString &text) { (void)text; }
  virtual void ProgressEnd() {}
  // Asks the operator for the show's password (a modal window); false when cancelled. The
  // typed text is only compared through its digest and wiped afterwards.
  virtual bool AskPassword(QString &password) {
    (void)password;
    return false;
  }
};

class TInterfacesInfo;
class TShowFileProgress;

// The lock digest of a password: its text in the 8-bit code page (a character the page cannot
// hold becomes "?"), as UTF-8, MD5, 32 upper-case hexadecimal digits; so a lock made on another
// machine from the same typed text matches.
QString GetHash(const QString &password);

class TShowFile {
public:
  TShowFile();
  ~TShowFile();
  TShowFile(const TShowFile &) = delete;
  TShowFile &operator=(const TShowFile &) = delete;

  // The section names in the order the file is written.
  static const std::vector<const char *> &SectionNames();

  // Attaches the owner of a section (null detaches it: the section is kept as read).
  void SetSectionOwner(const char *name, TShowSectionOwner *owner);
  TShowSectionOwner *SectionOwner(const char *name) const;
  // The kept copy of a section without owner (a null node when there is none).
  TXMLNode KeptSection(const char *name) const;

  // The interface list written when SaveInterfacesConfigInShowFile is on.
  void SetInterfaces(TInterfacesInfo *interfaces) { FInterfaces = interfaces; }
  void SetHooks(TShowFileHooks *hooks);
  TShowFileHooks *Hooks() const { return FHooks; }

  // Points a root attribute at another variable (an owner that holds its own setting), or at the
  // owner of a text attribute.
  void BindTarget(const char *name, TShowAttrTarget target);
  const std::vector<TShowAttribute> &Attributes() const { return FAttributes; }

  // Replaces the show by the file's. False only when the file does not exist (also below
  // "shows"). A file that is not a show, or that the version check refuses, leaves the show as
  // it was; a file that fails while loading leaves a new show made from the template. Both are
  // reported. The output timer stops only while the show is replaced: the file is read and its
  // version questioned before, and every message and question comes after the windows took the
  // show in force and the timer runs again.
  bool Open(const QString &fileName);

  // Writes the show. A name without extension gets ".show". The document is built with the
  // interfaces paused (the large sections straight as text); then, with the output flowing, the
  // previous file is kept as its name + "_backup" (one generation, made whole) and the text goes
  // to the new file as it is produced, which replaces the old one whole; a failed write is
  // reported and leaves the previous file in place. Returns whether it was written.
  bool Save(const QString &fileName);
  // The save dialog, then Save; false when cancelled or when the write failed.
  bool SaveAs();
  // Asks whether to save unsaved changes; true when the caller may go on (saved, or No).
  bool verifyModified();
  // The main window's close request: whether it may close.
  bool CloseRequest() { return verifyModified(); }

  // Whether a menu save may go on: true without a password or once it was given for this
  // show; otherwise asks (a wrong one is reported and asked again) until right or cancelled.
  bool VerifyPassword();
  // The Save and Save as menu commands: the password first, then Save to the show's file (or
  // Save as for a show without one), or Save as. False when refused, cancelled or not written.
  bool mnuSaveClick();
  bool mnuSaveShowAsClick();
  // The "lock" value of a password (GetHash).
  static QString PasswordDigest(const QString &password);

  // Resets the show to a new one (after the unsaved-changes question; false when cancelled).
  bool pNewShow(bool openingFile, bool offerModels, bool loadTemplate);
  // Reads the reusable sections of a show file into the current show. Its fixtures are not
  // added: they only bring their named parameter values into the show-wide lists of their
  // channel families, marked persistent when persistent is set.
  void OpenModel(const QString &fileName, const QString &modelName, bool persistent);
  void LoadDefaultWizardParameterList();

  // The whole document the save would write.
  TXMLDocument BuildDocument();
  // What a save takes from the show while the interfaces are held: the document, in which the
  // sections whose owners write text stand empty, and their text. Valid until the next call.
  TXMLDocument BuildSaveDocument();
  const TXMLTextParts &SaveTextParts() const { return FSaveParts; }

  TShowRootValues Values;
  QString FileName;          // the open show's file (wpFileName)
  bool Modified = false;     // wModified
  bool PasswordLock = false; // wPasswordLock
  QString TempFilenameForLocatingFiles;
  // Set by the last Open: the version check asked for the template's wizard parameter lists.
  bool LoadedDefaultWizardTemplates = false;

private:
  struct TSection {
    const char *name;
    TShowSectionOwner *owner = nullptr;
  };
  TSection *findSection(const char *name);
  const TSection *findSection(const char *name) const;
  void readSection(TXMLNode root, const char *name, bool findOnly = false);
  void writeSection(TXMLNode root, const char *name, TXMLTextWriter *text);
  void keepSection(const char *name, TXMLNode source);
  void clearKept();
  void readAttributes(TXMLNode root);
  // A "lock" that is not 32 hexadecimal digits is reported and dropped; a digest is upper-cased.
  void acceptLock();
  void readAttribute(const TXMLAttributeSet &attrs, size_t index);
  void writeAttribute(TXMLNode root, const TShowAttribute &row);
  void resetAttributes();
  void readSequences(const TXMLAttributeSet &attrs);
  // Every owner to its new-show state, nothing kept, the show-wide settings to their defaults.
  void resetShow();
  // With textSections, the owners that write text put their sections into FSaveParts.
  TXMLDocument buildDocument(TShowFileProgress *progress, bool textSections);
  const TShowAttribute *attribute(const char *name) const;

  std::vector<TSection> FSections;
  std::vector<TShowAttribute> FAttributes;
  // The rows' names, for reading the root's attributes in one pass.
  std::unique_ptr<TXMLAttributeNames> FAttributeNames;
  // Copies of sections without owner, and of unknown elements, as read.
  std::unique_ptr<pugi::xml_document> FKept;
  std::vector<std::string> FUnknownSections;
  TInterfacesInfo *FInterfaces = nullptr;
  TShowFileHooks FDefaultHooks;
  TShowFileHooks *FHooks = &FDefaultHooks;
  // The text of the last save and its sections written as text, kept so that the next one
  // reuses their memory.
  QByteArray FSaveText;
  TXMLTextParts FSaveParts;
};
