// The Portuguese and Spanish values of the UI texts against their English values.
//
// Every text is read the way the program reads it: the language is applied with the two
// pConfigLanguage routines and the text variables are compared with their English values. A
// translation must keep what the windows rely on: the placeholders they fill, one keyboard
// accelerator where English has one, the line breaks of multi-line labels, the blanks at either end
// of fragments that are joined with a value, and the items of list texts.
#include "common/ModalDialogs.h"
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QTabWidget>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "mainwindow/frMain.h"
#include "platform/CommaText.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/frColorDialog.h"
#include "ui/frInputDialog.h"
#include "ui/frListOrganize.h"
#include "ui/sBitBtn.h"
#include "ui/frMessageDialog.h"
#include "ui/frProgress.h"
#include "ui/frWait.h"
#include "ui/frWaitWebServer.h"
#include "ui/sButton.h"
#include "ui/sCheckListBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

#include "common/QStringPrinter.h"

namespace {

std::vector<std::span<const TUITextEntry>> translationTables() {
  return {TextTable_language(), TextTable_language1(), language3D::TextTable_language3D()};
}

void applyTranslation(const QString &code) {
  wpLanguage = code;
  pConfigLanguage();
  language3D::pConfigLanguage();
}

std::map<std::string, QString> valuesIn(const QString &code) {
  applyTranslation(code);
  std::map<std::string, QString> values;
  for (auto table : translationTables())
    for (const TUITextEntry &e : table) values[e.name] = *e.text;
  applyTranslation(QStringLiteral("en"));
  return values;
}

// Texts that read the same in every language (English only), the Portuguese texts that stay
// English ("Live 1" .. "Live 8") and the catalogues, which are English in every language.
const std::set<std::string> &withoutPortuguese() {
  static const std::set<std::string> names = {
      "lShift",      "ltbDimmers",  "lLiveColor1", "lLiveColor2", "lLiveColor3",      "lLiveColor4",
      "lLiveColor5", "lLiveColor6", "lLiveColor7", "lLiveColor8", "lActions",         "lActionsFeedback",
      "lActionsFeedbackType"};
  return names;
}

// Texts that Spanish shows in English: the two that read the same in every language, the two
// with no Spanish wording, and the catalogues.
const std::set<std::string> &withoutSpanish() {
  static const std::set<std::string> names = {"lShift",   "ltbDimmers", "lSelectDesktopArea",  "lHint3D",
                                              "lActions", "lActionsFeedback", "lActionsFeedbackType"};
  return names;
}

// Spanish wordings the desk has always shown with a trailing blank their English text lacks; nothing
// is appended to them, so the blank is harmless and the wording stays as it is.
const std::set<std::string> &spanishTrailingBlankKept() {
  static const std::set<std::string> names = {"lPrepareUSBDiskTimelineNoTimelineError",
                                              "lAutoWizardGroupsRemoveAllGroups"};
  return names;
}

// List texts: split at every comma, or comma texts (blanks and commas inside double quotes).
const std::map<std::string, bool> &listTexts() {
  static const std::map<std::string, bool> lists = {
      {"lLEDColorMode", false},
      {"lSelectMIDIColorTableItems", false},
      {"lExtraFunctionsNames", true},
      {"lExtraFunctionsMastersSubs", true},
      {"lExtraFunctionsSuperLEDFunctionNames", true},
      {"lExtraFunctionsTimelineFunctionNames", true},
      {"lSchedulerOpDays", true},
      {"lSchedulerOpMonths", true},
      {"lSchedulerOpWeekdays", true},
      {"lSchedulerOpHours", true},
      {"lSchedulerOpMinutes", true},
      {"lSchedulerMonthsShort", true},
      {"lSchedulerWeekdaysShort", true},
  };
  return lists;
}

// Keyboard accelerators: an "&" that does not pair with the next one ("&&" shows one ampersand).
int acceleratorCount(const QString &s) {
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == u'&') {
      if (i + 1 < s.size() && s[i + 1] == u'&')
        ++i;
      else
        ++n;
    }
  return n;
}

// The characters that carry the accelerators, in order.
QString acceleratorKeys(const QString &s) {
  QString keys;
  for (qsizetype i = 0; i + 1 < s.size(); ++i)
    if (s[i] == u'&') {
      if (s[i + 1] != u'&') keys += s[i + 1];
      ++i;
    }
  return keys;
}

bool blankAtStart(const QString &s) { return !s.isEmpty() && s.front().isSpace(); }
bool blankAtEnd(const QString &s) { return !s.isEmpty() && s.back() == u' '; }

// Collects for one language every way in which a translation departs from its English value.
std::vector<std::string> translationFaults(const QString &code, bool (*has)(const TUITextEntry &)) {
  const std::map<std::string, QString> english = valuesIn(QStringLiteral("en"));
  const std::map<std::string, QString> translated = valuesIn(code);
  std::vector<std::string> faults;
  auto fault = [&](const char *name, const std::string &what) { faults.push_back(std::string(name) + ": " + what); };
  for (auto table : translationTables())
    for (const TUITextEntry &e : table) {
      if (!has(e)) continue;
      const QString &en = english.at(e.name);
      const QString &tr = translated.at(e.name);
      if (tr.isEmpty()) fault(e.name, "empty");
      for (const char *ph : {"%1", "%2"})
        if (tr.count(QLatin1String(ph)) != en.count(QLatin1String(ph))) fault(e.name, std::string("placeholder ") + ph);
      if (tr.count(u'%') != en.count(u'%')) fault(e.name, "number of %");
      if (acceleratorCount(tr) != acceleratorCount(en)) {
        fault(e.name, "accelerators");
      } else {
        // An accelerator on a letter in English sits on a letter of the translated word too.
        const QString enKeys = acceleratorKeys(en), trKeys = acceleratorKeys(tr);
        for (qsizetype i = 0; i < std::min(enKeys.size(), trKeys.size()); ++i)
          if (enKeys[i].isLetter() && !trKeys[i].isLetter()) fault(e.name, "accelerator not on a letter");
      }
      if (tr.count(u'\r') != en.count(u'\r') || tr.count(u'\n') != en.count(u'\n')) fault(e.name, "line breaks");
      if (blankAtStart(tr) != blankAtStart(en)) fault(e.name, "leading blank");
      if (blankAtEnd(tr) != blankAtEnd(en) && !(code == u"sp" && spanishTrailingBlankKept().count(e.name)))
        fault(e.name, "trailing blank");
      const auto list = listTexts().find(e.name);
      if (list != listTexts().end()) {
        const QStringList enItems = list->second ? CommaTextToList(en) : ListTextToLines(en);
        const QStringList trItems = list->second ? CommaTextToList(tr) : ListTextToLines(tr);
        if (trItems.size() != enItems.size()) {
          fault(e.name, "list items " + std::to_string(trItems.size()) + " instead of " +
                            std::to_string(enItems.size()));
          continue;
        }
        // Numbers and "*" are the same in every language and stay in their places.
        for (qsizetype i = 0; i < enItems.size(); ++i) {
          bool number = false;
          enItems[i].toInt(&number);
          if ((number || enItems[i] == u"*") && trItems[i] != enItems[i]) fault(e.name, "list item " + std::to_string(i));
          if (trItems[i].isEmpty()) fault(e.name, "empty list item " + std::to_string(i));
        }
      }
    }
  return faults;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += "\n  " + l;
  return s;
}

TEST(Translations, EveryTextHasAPortugueseValueExceptTheExemptOnes) {
  std::vector<std::string> missing, unexpected;
  for (auto table : translationTables())
    for (const TUITextEntry &e : table) {
      const bool exempt = withoutPortuguese().count(e.name) > 0;
      if (!exempt && !e.hasPortuguese) missing.push_back(e.name);
      if (exempt && e.hasPortuguese) unexpected.push_back(e.name);
    }
  EXPECT_TRUE(missing.empty()) << "without Portuguese:" << joined(missing);
  EXPECT_TRUE(unexpected.empty()) << "Portuguese where English must stay:" << joined(unexpected);

  // The exempt texts show their English values under "br".
  const auto english = valuesIn(QStringLiteral("en"));
  const auto portuguese = valuesIn(QStringLiteral("br"));
  for (const std::string &name : withoutPortuguese()) EXPECT_EQ(portuguese.at(name), english.at(name)) << name;
}

TEST(Translations, PortugueseKeepsPlaceholdersAcceleratorsBreaksBlanksAndListItems) {
  const auto faults = translationFaults(QStringLiteral("br"), [](const TUITextEntry &e) { return e.hasPortuguese; });
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The texts of a language that read exactly as their English values, apart from list texts and the
// values that may read the same (names, units, protocol words and the trade's own English words).
std::vector<std::string> leftInEnglish(const QString &code, bool (*has)(const TUITextEntry &),
                                       const std::set<QString> &sameInBoth) {
  const auto english = valuesIn(QStringLiteral("en"));
  const auto translated = valuesIn(code);
  std::vector<std::string> same;
  for (auto table : translationTables())
    for (const TUITextEntry &e : table)
      if (has(e) && translated.at(e.name) == english.at(e.name) && !sameInBoth.count(english.at(e.name)) &&
          !listTexts().count(e.name))
        same.push_back(std::string(e.name) + " \"" + english.at(e.name).toStdString() + "\"");
  return same;
}

TEST(Translations, PortugueseIsNotLeftInEnglish) {
  // A value copied from English by mistake reads as a gap under "br". Only names, units, protocol
  // words and the trade's own English words may read the same in both languages.
  static const std::set<QString> sameInBoth = {
      "Art-Net", "Auto", "Avolites (.R20)", "Beam FX", "BPM /", "Blackout", "Chase", "Cloud Remote", "Cues",
      "DJ", "Dimmer", "Dimmers", "Extras", "Fade", "Fade GO+", "Fade GO-", "Fader", "Gobo", "Gobo I",
      "Gobo rot", "HTP", "Horizontal", "Interfaces", "Joystick", "Laser", "LED RGB", "Live", "LTP", "Lumens",
      "MIDI", "MIDI data 1", "MIDI data 2", "Macro", "Macros", "Master dimmer", "Master/Sub Dimmer/Strobe", "Menu",
      "Offline", "P/T", "PAD LED", "PAD PAN/TILT", "PAD XY", "Pan", "Playback", "Preset", "Presets", "Prisma",
      "Regia (.FXT)", "Ribalta", "Script", "Scripts", "Skin...", "Skins", "Solo", "Strobe", "strobe", "Tags", "Tilt",
      "Timecode", "Timecode...", "Timeline", "UV", "Vertical", "Volume", "Wizard", "Wizards", "Zoom",
      "Brut/Mini brut", "INterfaces", "pan/tilt", "wash", "Fade in (ms)", "Fade out (ms)", "Data 1", "Item", "Timeline+",
      "Moving head", "Loop", "Cone", "Tempo", "Tempo (ms)", "Sub dimmers", "Fine pan", "Fine tilt", "Amplitude", "DMX",
      "Sub dimmer",
      // The language question reads the same in every language.
      "Language / Idioma"};
  const auto same =
      leftInEnglish(QStringLiteral("br"), [](const TUITextEntry &e) { return e.hasPortuguese; }, sameInBoth);
  EXPECT_TRUE(same.empty()) << "Portuguese equal to English:" << joined(same);
}

TEST(Translations, EveryTextHasASpanishValueExceptTheExemptOnes) {
  std::vector<std::string> missing, unexpected;
  for (auto table : translationTables())
    for (const TUITextEntry &e : table) {
      const bool exempt = withoutSpanish().count(e.name) > 0;
      if (!exempt && !e.hasSpanish) missing.push_back(e.name);
      if (exempt && e.hasSpanish) unexpected.push_back(e.name);
    }
  EXPECT_TRUE(missing.empty()) << "without Spanish:" << joined(missing);
  EXPECT_TRUE(unexpected.empty()) << "Spanish where English must stay:" << joined(unexpected);

  const auto english = valuesIn(QStringLiteral("en"));
  const auto spanish = valuesIn(QStringLiteral("sp"));
  for (const std::string &name : withoutSpanish()) EXPECT_EQ(spanish.at(name), english.at(name)) << name;
}

TEST(Translations, SpanishKeepsPlaceholdersAcceleratorsBreaksBlanksAndListItems) {
  const auto faults = translationFaults(QStringLiteral("sp"), [](const TUITextEntry &e) { return e.hasSpanish; });
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Translations, SpanishIsNotLeftInEnglish) {
  static const std::set<QString> sameInBoth = {
      "Audio", "Auto", "Avolites (.R20)", "BPM /", "Ballet", "Blackout", "Brut/Mini brut", "Chase", "Cloud Remote",
      "Color", "Color I", "Control", "Cues", "DJ", "Data 1", "Data 2 Off", "Data 2 On", "Data 2 off", "Data 2 on",
      "Dimmer", "Dimmers", "ERROR: ", "Extras", "Fade", "Fade GO+", "Fade GO-", "Fade in (ms)", "Fade out (ms)",
      "Fader", "Gobo", "Gobo I", "HTP", "INterfaces", "Interfaces", "Joystick", "LTP", "Live", "Live 1", "Live 2",
      "Live 3", "Live 4", "Live 5", "Live 6", "Live 7", "Live 8", "MIDI", "MIDI data 1", "MIDI data 2", "Macro",
      "Macros", "Master/Sub Dimmer/Strobe", "No", "Offline", "On", "On/Off", "P/T", "PAD PAN/TILT", "PAD XY", "Preset",
      "PAD XY: Color I x Gobo I", "Pan", "Playback", "Playback visible", "Presets", "Prisma", "Regia (.FXT)",
      "Ribalta", "Script", "Scripts", "Skin...", "Skins", "Solo", "Strobe", "strobe", "Sub dimmers", "Tempo", "Tempo (ms)", "Tilt",
      "Timecode", "Timecode...", "Timeline", "Timeline+", "UV", "Vertical", "Wizards", "Zoom", "pan/tilt", "wash", "Sub dimmer",
      // The language question reads the same in every language.
      "Language / Idioma"};
  const auto same = leftInEnglish(QStringLiteral("sp"), [](const TUITextEntry &e) { return e.hasSpanish; }, sameInBoth);
  EXPECT_TRUE(same.empty()) << "Spanish equal to English:" << joined(same);
}

TEST(Translations, SpanishListsReadAsSpanishInTheirPlaces) {
  const auto spanish = valuesIn(QStringLiteral("sp"));
  const QStringList kinds = CommaTextToList(spanish.at("lExtraFunctionsNames"));
  EXPECT_EQ(kinds.at(5), QString::fromUtf8("Acción"));
  EXPECT_EQ(kinds.at(8), "Botones de la ventana principal (B.O., Freeze)");
  EXPECT_EQ(kinds.at(11), "Lista de cenas");
  EXPECT_EQ(CommaTextToList(spanish.at("lSchedulerOpMonths")).at(1), "Enero");
  EXPECT_EQ(CommaTextToList(spanish.at("lSchedulerOpWeekdays")).at(1), "Domingo");
  // Hours read on the 24-hour clock: item 13 is noon.
  EXPECT_EQ(CommaTextToList(spanish.at("lSchedulerOpHours")).at(13), "12:00");
  EXPECT_EQ(ListTextToLines(spanish.at("lLEDColorMode")).at(2), "3 Canales->RGB");
}

TEST(Translations, SpanishComposedTextsAndMenuNamesFollowTheSpanishValues) {
  applyTranslation(QStringLiteral("sp"));
  EXPECT_TRUE(lrbFillModeDirectMap.contains(QString::fromUtf8("pestaña ") + lMatrixPosition + QStringLiteral(", ")))
      << lrbFillModeDirectMap.toStdString();
  EXPECT_TRUE(lrbFillModeDirectMap.contains(QStringLiteral("campo ") + llbLedColorMode + QLatin1Char(' ')))
      << lrbFillModeDirectMap.toStdString();
  // Plain sentences in Spanish, which name the menu entries as Spanish shows them.
  EXPECT_TRUE(lFirstRunShowHints.endsWith(lmnuShowHints)) << lFirstRunShowHints.toStdString();
  EXPECT_TRUE(lHintDeviceGroups.endsWith(QLatin1Char('"') + lmnuAddToGroup + QLatin1Char('"')))
      << lHintDeviceGroups.toStdString();
  // Fragments joined around page names, placeholders filled by the windows.
  EXPECT_EQ(lMoveScenesToPage1 + "3" + lMoveScenesToPage2 + "S1",
            QString::fromUtf8("Mover todas las escenas de la página 3 a la página S1"));
  EXPECT_EQ(FillPlaceholders(lIntroChannelCount, "24576", "48"), "Canales DMX: 24576 (48 universos)");
  EXPECT_EQ(FillPlaceholders(llbUniversesInUse, "3", "2"),
            "En uso actualmente: \rUniversos para aparatos y frames LED: 3\rUniversos solo para aparatos: 2");
  EXPECT_EQ(QString(lCopyPropertiesTo).replace(u'%', QStringLiteral("PAR 1")), "Copiar propiedades de PAR 1 a:");
  applyTranslation(QStringLiteral("en"));
}

TEST(Translations, SpanishWordingsTheDeskHasAlwaysShownStayExact) {
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"lOk", "C&onfirmar"},
      {"lCancel", "&Anular"},
      {"lYes", "Si"},
      {"lNo", "No"},
      {"lHardwareSetupWait", "Buscando por interfaces Art-Net..."},
      {"lConfirmPageClean", "¿Seguro que deseas borrar todas las escenas de esta página?"},
      {"lErrInvalidVersion", "Versión del archivo no válida o superior a la versión actual del programa. ¿Abrir?"},
      {"lMsgSaveShow", "El show que está actualmente en uso fué alterado, desea guardar el show ?"},
      {"lWebError", "Error en la conexión con el servidor, intente nuevamente"},
      {"lcleanShowStatistic",
       "¿Está seguro de que desea eliminar todas las escenas, programas, PADs e cues?\rCuidado: isso não pode ser "
       "desfeito."},
      {"lPasswordError", "Nuevas contraseñas no coinciden o la contraseña tener menos de 3 caracteres"},
      {"lWizardPostionErrorCannotDeleteSystemPosition",
       "No se puede eliminar una posición del sistema (comenzando con *)."},
      {"lSkinsWarning",
       "¡Atención! El uso de skins puede dejar que el software más lenta, sobre todo en ordenadores antiguos."},
      {"lOptionsCirrovaNewPasswordConfirm",
       "Cuando cambie la contraseña, los controles remotos conectados se desconectarán, ¿desea continuar?"},
      {"lFileNotFoundInfo", "No se encontraron los archivos enumerados a continuación:"},
      {"lInterfacesCompareMessage",
       "Este archivo .show contiene configuraciones de interfaz, cambia la configuración actual y utiliza la "
       "configuración que hay en el archivo?"},
      {"lMoveScenesToPageErr", "La nueva página no está vacía, elija otra página."},
      {"lFATWarning",
       "Este medio no está formateado con el sistema de archivos FAT, FAT o exFAT, será incompatible con los players "
       "e interfaces, ¿proceder de todos modos?"},
      {"lErrTimelineNameAlreadyExists", "Nombre en uso, vuelva a intentarlo."},
      {"lPrepareUSBDiskError", "Error al escribir en la unidad USB/SD card, verifique y vuelva a intentarlo."},
      {"lPrepareUSBDiskTimelineNoTimelineError",
       "No se encontraron listas de líneas de tiempo. Por favor crea algunas listas de cronología e inténtalo de "
       "nuevo. "},
      {"lErrSceneListNameEmpty", "Nombre de lista de escena vacío, rellene el campo con un nombre válido."},
      {"lScriptGENnameInUse", "Ya existe un script con ese nombre, pruebe otro nombre."},
      {"lSceneListStatuslmCountToGoForward", "Contando para GO +"},
      {"lccUnlisted", "No listado"},
      {"lccColor", "Color"},
      {"lccControl", "Control"},
      {"lAutoWizardGroupsRemoveAllGroups",
       "Todos los aparatos están en un grupo Wizard. ¿Desea eliminar todos los grupos de los aparatos y definir "
       "nuevos grupos? "},
      {"lErrThereIsOnlyOneLocation",
       "Existe solamente 1 local en la lista, no es posible remover el último local de la lista"},
      {"lErrInvalidLocationName", "Nombre no es valido, utiliza sólo letras"},
      {"l3DGLError", "No es possible usar OpenGL."},
      {"lErrNotPossible", "No se puede generar una curva con estos valores"},
      {"l3DmnuDistributeObjects", "Distribuir objetos (seleccionar >3 objectos para habilitar)"},
  };
  const auto spanish = valuesIn(QStringLiteral("sp"));
  for (const auto &[name, value] : cases) EXPECT_EQ(spanish.at(name), QString::fromUtf8(value)) << name;
  EXPECT_EQ(CommaTextToList(spanish.at("lExtraFunctionsTimelineFunctionNames")),
            QStringList({"Detener timeline", "Iniciar timeline", "Iniciar lista de timelines"}));
}

// Every text a window shows: its title and the captions and items of its visible controls.
QStringList visibleTexts(QWidget *window) {
  QStringList texts;
  texts << window->windowTitle();
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window)) continue;
    if (auto *label = qobject_cast<QLabel *>(w)) texts << label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w)) texts << button->text();
    if (auto *group = qobject_cast<QGroupBox *>(w)) texts << group->title();
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    if (auto *combo = qobject_cast<QComboBox *>(w))
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    if (auto *list = qobject_cast<QListWidget *>(w))
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  }
  texts.removeAll(QString());
  return texts;
}

// Under "br" or "sp" a window may show only that language's values, the texts that stay English in
// it, product names and what the test itself put into it.
class TranslatedWindows : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    code = QString::fromLatin1(GetParam());
    applyTranslation(code);
    for (auto table : translationTables())
      for (const TUITextEntry &e : table) allowed.insert(*e.text);
    allowed.insert(QStringLiteral("Veltrano"));
  }
  void TearDown() override { applyTranslation(QStringLiteral("en")); }

  // Grabs the window as the operator would see it and checks every text it shows. With
  // VELTRANO_GRAB_DIR set, the picture is kept there for a look.
  void expectInLanguage(QWidget *window, const char *name, const QStringList &given = {}) {
    window->show();
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    EXPECT_FALSE(picture.isNull()) << name;
    const QString dir = qEnvironmentVariable("VELTRANO_GRAB_DIR");
    if (!dir.isEmpty()) picture.save(QDir(dir).filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(name), code)));
    // An accelerator letter the window routines gave a caption is no text of its own.
    const auto known = [&](const QString &text) { return allowed.count(text) || given.contains(text); };
    const auto withoutAccelerator = [](QString text) {
      for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
          continue;
        if (text[i + 1] != u'&')
          return text.remove(i, 1);
        ++i;
      }
      return text;
    };
    for (const QString &text : visibleTexts(window))
      EXPECT_TRUE(known(text) || known(withoutAccelerator(text))) << name << " shows \"" << text.toStdString() << '"';
  }

  QString code;
  std::set<QString> allowed;
};


// The message window as non-window code opens it, through the hooks the window layer installs.
struct MessageDialogsInstalled {
  TMessageHooks previousHooks = InstallMessageHooks({});
  TMessageDialogHook previousDialog = InstallMessageDialogHook(nullptr);
  MessageDialogsInstalled() { InstallMessageDialogs([] { return QStringLiteral("Veltrano"); }); }
  ~MessageDialogsInstalled() {
    InstallMessageHooks(previousHooks);
    InstallMessageDialogHook(previousDialog);
  }
};

TEST_P(TranslatedWindows, MainWindow) {
  TfrmMain window;
  expectInLanguage(&window, "frMain");
}

TEST_P(TranslatedWindows, MessageWindowsOfErrorsNoticesAndQuestions) {
  MessageDialogsInstalled installed;
  int shown = 0;
  auto check = [this, &shown](const char *name, const QString &prompt) {
    whenShown<TfrmMessageDialog>([this, &shown, name, prompt](TfrmMessageDialog *d) {
      expectInLanguage(d, name, {prompt});
      ++shown;
      d->btOk->click();
    });
  };
  check("message_err", lDiskIOError);
  pErr(lDiskIOError);
  check("message_msg", lNewPasswordOkRemove);
  pMsg(lNewPasswordOkRemove);
  check("message_question", lConfirmPageClean);
  EXPECT_TRUE(fQuestion(lConfirmPageClean));
  // The version question names its own caption and buttons.
  QTemporaryDir dir;
  bool loadTemplates = false;
  whenShown<TfrmMessageDialog>([this, &shown](TfrmMessageDialog *d) {
    expectInLanguage(d, "message_version");
    // Each with an accelerator letter of its own ("&Yes", "&No" in English).
    EXPECT_EQ(QString(d->btOk->text()).remove(u'&'), QString(lYes).remove(u'&'));
    EXPECT_EQ(QString(d->b2->text()).remove(u'&'), QString(lNo).remove(u'&'));
    EXPECT_TRUE(d->btOk->text().contains(u'&')) << d->btOk->text().toStdString();
    EXPECT_TRUE(d->b2->text().contains(u'&')) << d->b2->text().toStdString();
    EXPECT_NE(d->btOk->text().mid(d->btOk->text().indexOf(u'&') + 1, 1).toUpper(),
              d->b2->text().mid(d->b2->text().indexOf(u'&') + 1, 1).toUpper());
    ++shown;
    d->b2->click();
  });
  EXPECT_FALSE(verifyFileVersion("X10.1", dir.filePath("a.show"), loadTemplates, "2029.0"));
  EXPECT_EQ(shown, 4);
}

TEST_P(TranslatedWindows, InputColourListAndWaitWindows) {
  {
    TfrmInputDialog d;
    d.setWindowTitle(lPageNameNew);
    d.PromptText = lPageName;
    d.ValueText = QStringLiteral("Abertura");
    d.FormActivate();
    expectInLanguage(&d, "input", {d.ValueText});
  }
  {
    TfrmColorDialog d;
    d.SetColor(clBlack);
    expectInLanguage(&d, "colour");
  }
  {
    TfrmListOrganize d;
    const QStringList entries = {QStringLiteral("Cena 1"), QStringLiteral("Cena 2")};
    d.lst->addItems(entries);
    d.lst->setCurrentRow(0);
    d.UpdateButtons();
    expectInLanguage(&d, "list_organize", entries);
  }
  {
    TfrmProgress d;
    d.setWindowTitle(lEndingProcesses);
    d.progress->setMaximum(3);
    d.show();
    d.MoveNext(lFixtures);
    expectInLanguage(&d, "progress");
  }
  {
    TfrmWait d;
    d.lbWait->setText(lImportGIFWait);
    expectInLanguage(&d, "wait");
  }
  // The shared "connecting" window takes the language it is made in.
  delete waitweb.data();
  pShowWaitWEB();
  ASSERT_FALSE(waitweb.isNull());
  expectInLanguage(waitweb.data(), "wait_web");
  pHideWaitWEB();
  delete waitweb.data();
}

TEST_P(TranslatedWindows, CheckListMenu) {
  TsCheckListBox list;
  list.AddItem(QStringLiteral("Par 1"))->setCheckState(Qt::Checked);
  list.AddItem(QStringLiteral("Par 2"));
  list.setCurrentRow(0);
  list.CustomOnPopup();
  QStringList captions;
  for (QAction *action : list.CustomPopupMenu()->actions())
    if (!action->isSeparator() && action->isVisible()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{lAll, lNone, lInverse + " (1 " + lItems + ")",
                                   lMenuSelectStartingWith + " \"Par \""}));
  EXPECT_EQ(captions.at(2), code == u"br" ? QString::fromUtf8("Inverter (1 item(ns))")
                                          : QString::fromUtf8("Invertir (1 ítem(s))"));
}

INSTANTIATE_TEST_SUITE_P(PortugueseAndSpanish, TranslatedWindows, ::testing::Values("br", "sp"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

}  // namespace
