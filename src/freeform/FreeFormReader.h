#pragma once
// A ".form" file (a free-form panel exported with its bindings, its scripts and the show's wizard
// group names) read from bytes or from a file into plain data, without a window: the import
// checks every control, key and rule with it and asks about the bindings and scripts it lists
// before anything of the panel or the program changes. A file that does not read gives the error
// the panel shows and no data.

#include "freeform/classFreeFormMIDIFeedback.h"
#include "freeform/classXMLInterface.h"
#include "model/XMLUtil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

enum class TFreeFormControlKind {
  Label,
  Shape,
  Preview,
  ButtonEF,  // also the older class name "TFreeFormButton"
  ButtonPage,
  FaderEF,
  FaderMastersSubs,  // an older fader class, converted to a function fader when the panel reads it
  Kept,              // a class this desk does not build: kept as read
};

// One "control" element as the panel's controls read it; what a kind does not read stays default.
struct TFreeFormControlData {
  TFreeFormControlKind Kind = TFreeFormControlKind::Kept;
  QString ClassName;
  TFreeFormDesignRect Rect;                // all but kept controls
  int64_t Tag = 0;                         // buttons and faders
  TFreeFormMIDIFeedbackData MIDIFeedback;  // buttons and faders
  int32_t ExtraFunctionIndex = 0;          // function buttons and faders
  bool ExecutePage0 = false;
  QString Caption;                         // texts and page buttons
  QString Image, ImageOff;                 // page buttons
  int32_t Color = 0;                       // frames, page buttons, masters/sub-dimmer faders
  int32_t GotoPage = 0;                    // page buttons
  int32_t Mode = 0;                        // texts: 2 shows one text per page
  QStringList PageTexts;                   // texts in mode 2
  int32_t MastersSubs = 0;                 // masters/sub-dimmer faders: the role as written
};

struct TFreeFormKeyData {
  int32_t Id = 0;  // the letter key 'A' .. 'Z'
  int64_t Tag = 0;
};

struct TFreeFormRuleData {
  int64_t Tag = -1;  // -1: no control (the panel drops the rule)
  int32_t Page = 0;
};

struct TFreeFormFile {
  TXMLDocument Doc;  // the document read: Root and its children live as long as it does
  TXMLNode Root;     // its "form" element, which the panel reads itself
  QString Name;
  bool Active = false;
  bool ShowPagePanel = true;
  int32_t MIDIId = 1;
  bool SnapToGrid = false;
  std::optional<int32_t> Left, Top, Width, Height, EditWidth, EditHeight;
  bool HasControls = false, HasExtraFunctions = false;
  std::vector<TFreeFormControlData> Controls;  // in document order
  std::vector<TFreeFormKeyData> Keys;
  std::vector<TFreeFormRuleData> Rules;
  // What the import would add to the program once the operator agrees: the bindings as
  // "actionmidi1 3" (element and index) and the names of the scripts.
  QStringList Bindings;
  QStringList ScriptNames;
  std::optional<QStringList> WizardGroupNames;  // "w0" .. "w19" when the file names them
};

// The bytes of a ".form" file; `fileName` names it in the errors.
// `told`, when given, receives the reason a refused file was refused in the desk's language
// (empty where the reader has no words for it); `error` keeps it in English, for the log.
bool ReadFreeFormText(const QByteArray &bytes, const QString &fileName, TFreeFormFile &form, QString &error,
                      QString *told = nullptr);
bool ReadFreeFormFile(const QString &fileName, TFreeFormFile &form, QString &error, QString *told = nullptr);
