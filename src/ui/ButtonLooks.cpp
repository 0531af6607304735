#include "ui/ButtonLooks.h"

#include "ui/language.h"
#include "ui/language1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QToolButton>
#include <QWidget>

namespace {

// Speed buttons: object name, icon of the theme (null: short caption only), short caption (null:
// from the hint), caption kept beside the icon, caption of the design. Icons are names every freedesktop theme knows;
// the full-colour pictures of the desk's theme need no vector-image support.
const std::vector<TButtonLook> kLooks = {
    // Main window, tool bar: the show commands keep their captions.
    {"btNew", "document-new", &lmnuNewShow, true},
    {"btOpen", "document-open", &lmnuOpenShowFile, true},
    {"btSave", "document-save", &lbtSave, true},
    {"btOptions", "preferences-system", &lbtOptions, true},
    {"btWindow", "window-new", &lbtWindow, true},
    {"btShow", "document-properties", &lmnuShowSetup},
    {"btMenu", "preferences-desktop", nullptr},
    {"btScheduler", nullptr, &lScheduler},
    {"btTC", "appointment-soon", nullptr},
    {"btRelease", "process-stop", nullptr},
    {"btFixReset", "view-refresh", nullptr},
    {"btAction", "input-dialpad", nullptr},
    {"bt3D", "applications-graphics", nullptr},
    {"btInterfaces", "network-wired", &lmnuHardwareSetup, true},
    // Main window, scene row: pages, scenes, extra functions and the masters' key buttons.
    {"btPgPrior", "go-previous", &lPriorPage},
    {"btPgNext", "go-next", &lNextPage},
    {"btStatePrior", "media-skip-backward", nullptr},
    {"btStateNext", "media-skip-forward", nullptr},
    {"btSaveScene", "document-save-as", nullptr, true},
    {"btPreview", "document-print-preview", &lPreview, true},
    {"btEFExecScene", "system-run", nullptr},
    {"btExtraFunctionEdit", "accessories-text-editor", nullptr},
    {"btExtraFunctionAddSpecial", "insert-object", nullptr},
    {"btExtraFunctionAdd", "list-add", nullptr},
    {"btChase", "media-playlist-repeat", nullptr},
    {"btFadeChase", nullptr, nullptr},
    {"btSceneFade", nullptr, &lDoFade},
    {"btFadeFade", nullptr, nullptr},
    {"btFadeMasterDimmer", nullptr, nullptr},
    {"btFadeMasterStrobe", nullptr, nullptr},
    {"btFadeDMXInput", nullptr, nullptr},
    {"btBeat", "audio-volume-high", nullptr},
    {"btAutoBeat", "audio-speakers", nullptr},
    {"btPADAudio", "microphone-sensitivity-medium", nullptr},
    {"btPADAudio2x", "microphone-sensitivity-high", nullptr},
    // Main window, wizard row.
    {"btWizard", "applications-science", nullptr},
    {"btWizC", "applications-utilities", nullptr},
    {"btWizCCancel", "window-close", nullptr},
    {"btWizCApply", "emblem-default", nullptr},
    {"btWizCEFDrag", "insert-link", nullptr},
    {"btEf1", nullptr, nullptr, false, "E1"},
    {"btEf2", nullptr, nullptr, false, "E2"},
    // Main window, edit column beside the fixtures.
    {"btZoomIn", "zoom-in", nullptr},
    {"btZoomOut", "zoom-out", nullptr},
    {"btZoomFit", "zoom-fit-best", nullptr},
    {"btBlackout", "system-shutdown", nullptr},
    {"btFreeze", "media-playback-pause", nullptr},
    {"btWizardPanTilt", "go-jump", nullptr},
    {"btWizardPanTiltE", "edit-find", nullptr},
    {"btWSeq", "view-sort-ascending", nullptr},
    {"btDeviceGroupAdd", "folder-new", nullptr},
    // Main window, pads.
    {"btPad1", nullptr, nullptr, false, "P1"},
    {"btPad2", nullptr, nullptr, false, "P2"},
    {"btPad3", nullptr, nullptr, false, "P3"},
    {"btPad4", nullptr, nullptr, false, "P4"},
    {"btPad5", nullptr, nullptr, false, "P5"},
    {"btPad6", nullptr, nullptr, false, "P6"},
    {"btPad7", nullptr, nullptr, false, "P7"},
    {"btPad8", nullptr, nullptr, false, "P8"},
    {"btAddPad", "list-add", nullptr},
    {"btPadDelete", "list-remove", nullptr},
    {"btPadEdit", "edit-find-replace", nullptr},
    {"btPadEf", "preferences-desktop-theme", nullptr},
    {"btPlayPad", "media-playback-start", nullptr},
    {"btPadLoop", "media-playlist-repeat", nullptr},
    {"btPadRandom", "media-playlist-shuffle", nullptr},
    {"btPadExecuteTrajectory", "object-rotate-right", nullptr},
    {"btnPriorPad", "go-previous", nullptr},
    {"btnNextPad", "go-next", nullptr},
    {"btFadePadBuffer", "media-seek-forward", nullptr},
    {"btFadePadprecision", nullptr, nullptr},
    {"btFadePadInterval", nullptr, &lHardwareSetupbtSpeed},
    {"btFadeLens", nullptr, nullptr},
    {"btFadePadAmplitude", nullptr, &lAmplitude},
    {"btFadePadBasePoint", nullptr, &lBasePoint},
    {"btFadePadHeight", nullptr, &lPadHeight},
    // Main window, parameter faders: the views and channel categories say their names.
    {"btFunction", nullptr, &lParameterFunction},
    {"btDescription", nullptr, &lParameterDescription},
    {"btParameterFine", "zoom-original", nullptr},
    {"btccAll", nullptr, &lAll},
    {"btccDimmer", nullptr, &lccDimmer},
    {"btccColor", nullptr, &lccColor},
    {"btccPT", nullptr, &lccPT},
    {"btccGobo", nullptr, &lccGobo},
    {"btccBeamFX", nullptr, &lccBeamFX},
    {"btccControl", nullptr, &lccControl},
    // Sub-dimmer window: the editor of each sub dimmer.
    {"btEdit", "accessories-text-editor", &lEdit},
    // LED panel (in the main window): its captions are its own and change with what the layers
    // hold ("L1" and the layer's effect), so the table keeps them.
    {"btL1", nullptr, nullptr, true},
    {"btL2", nullptr, nullptr, true},
    {"btL3", nullptr, nullptr, true},
    {"btL4", nullptr, nullptr, true},
    {"btM1", nullptr, nullptr, true},
    {"btM2", nullptr, nullptr, true},
    {"btMIXER", nullptr, nullptr, true},
    {"btS1", nullptr, nullptr, true},
    {"btS2", nullptr, nullptr, true},
    {"btZ1", nullptr, nullptr, true},
    {"btZ2", nullptr, nullptr, true},
    {"btZeroMixer", nullptr, nullptr, true},
    {"btSceneSync", nullptr, nullptr, true},
    {"btLEDsOff", nullptr, nullptr, true},
    {"btLEDColor", nullptr, nullptr, true},
    {"btLZ", nullptr, nullptr, true},
    {"btFadeLFTime", nullptr, nullptr, true},
    {"btFadeLEDDimmer", nullptr, nullptr, true},
    {"btFadeLEDStrobe", nullptr, nullptr, true},
    {"btExecPresetList", nullptr, nullptr, true},
    {"btLoadL", nullptr, nullptr, true},
    {"btLoad", nullptr, nullptr, true},
    {"btLoadR", nullptr, nullptr, true},
    // Playback window: the release, copy and master buttons show pictures (their hints say what
    // they do); its menu button takes the main window's "btMenu" look.
    {"btReleaseScenes", "edit-clear", nullptr},
    {"btCopyToScene", "edit-copy", nullptr},
    {"btFadePlaybackMaster", "audio-volume-high", nullptr},
};

// A framed picture of the short caption's first letters, for a button whose icon the theme
// lacks: the caption itself is in the tool tip with the hint.
QIcon drawnIcon(const QString &caption) {
  QString letters;
  for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts))
    if (letters.size() < 2 && word[0].isLetterOrNumber())
      letters += word[0].toUpper();
  if (letters.isEmpty())
    letters = QStringLiteral("?");
  QPixmap picture(24, 24);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette palette = QApplication::palette();
  painter.setPen(QPen(palette.color(QPalette::ButtonText), 1.5));
  painter.setBrush(palette.color(QPalette::Button));
  painter.drawRoundedRect(QRectF(picture.rect()).adjusted(1, 1, -1, -1), 4, 4);
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPixelSize(letters.size() > 1 ? 10 : 13);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, letters);
  painter.end();
  return QIcon(picture);
}

// The desk asks its own theme when the platform names none (a bare X server, offscreen).
void chooseTheme() {
  static const bool chosen = [] {
    // Without a desktop's platform theme Qt looks in its resources only.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
      if (!paths.contains(data + QStringLiteral("/icons")))
        paths << data + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
      QIcon::setThemeName(QLatin1String(kDeskIconTheme));
    QIcon::setFallbackThemeName(QLatin1String(kDeskIconTheme));
    return true;
  }();
  (void)chosen;
}

} // namespace

const std::vector<TButtonLook> &ButtonLooks() { return kLooks; }

const TButtonLook *FindButtonLook(const QString &name) {
  for (const TButtonLook &look : kLooks)
    if (name == QLatin1String(look.Name))
      return &look;
  return nullptr;
}

QString ShortCaptionFromHint(const QString &hint) {
  QString text = hint;
  text.replace(u'\r', u' ').replace(u'\n', u' ');
  text = text.simplified();
  qsizetype cut = text.size();
  for (const char *separator : {" - ", " (", ", ", ": ", ". "}) {
    const qsizetype at = text.indexOf(QLatin1String(separator));
    if (at > 0 && at < cut)
      cut = at;
  }
  text = text.left(cut);
  while (text.endsWith(u'.'))
    text.chop(1);
  return text.trimmed();
}

QString ShortCaption(const TButtonLook &look, const QString &hint) {
  if (look.Designed)
    return QString::fromLatin1(look.Designed);
  QString caption = look.Short && !look.Short->isEmpty() ? *look.Short : ShortCaptionFromHint(hint);
  caption.remove(QStringLiteral("..."));
  // Numbered buttons of one hint (the pads 1 to 8) say their number.
  const QString name = QLatin1String(look.Name);
  qsizetype digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits].isDigit())
    ++digits;
  if (digits > 0)
    caption += u' ' + name.right(digits);
  return caption.trimmed();
}

QIcon ButtonLookIcon(const TButtonLook &look, const QString &shortCaption, bool *fromTheme) {
  chooseTheme();
  if (fromTheme)
    *fromTheme = false;
  if (look.Icon) {
    const QIcon themed = QIcon::fromTheme(QLatin1String(look.Icon));
    if (!themed.isNull() && !themed.availableSizes().isEmpty()) {
      if (fromTheme)
        *fromTheme = true;
      return themed;
    }
  }
  return drawnIcon(shortCaption);
}

void ApplyButtonLook(QAbstractButton *button) {
  const TButtonLook *look = button ? FindButtonLook(button->objectName()) : nullptr;
  // A caption the window keeps (one that says a changing state) is left alone.
  if (!look || (!look->Icon && !look->Short && look->Caption))
    return;
  // The hint without the reason a disabled control adds below it.
  const QString hint = button->toolTip().section(u'\n', 0, 0);
  const QString caption = ShortCaption(*look, hint);
  button->setText(caption);
  if (button->toolTip().isEmpty())
    button->setToolTip(caption);
  auto *tool = qobject_cast<QToolButton *>(button);
  if (!look->Icon) {
    button->setIcon(QIcon());
    if (tool)
      tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return;
  }
  bool fromTheme = false;
  const QIcon icon = ButtonLookIcon(*look, caption, &fromTheme);
  button->setIcon(icon);
  button->setIconSize(QSize(22, 22));
  if (tool) {
    tool->setToolButtonStyle(look->Caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  } else if (!look->Caption) {
    // A push button shows every text it has: the caption is its accessible name only.
    button->setText(QString());
    button->setAccessibleName(caption);
  }
}

void ApplyButtonLooks(QWidget *window) {
  if (!window)
    return;
  // Only the window's own buttons: the windows it owns have buttons of the same names.
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
    if (button->window() == window->window())
      ApplyButtonLook(button);
}

namespace {

void growNow(QWidget *window) {
  const QSize need = window->minimumSize().expandedTo(window->layout()->totalMinimumSize());
  if (need != window->minimumSize())
    window->setMinimumSize(need);
  if (window->width() < need.width() || window->height() < need.height())
    window->resize(window->size().expandedTo(need));
}

} // namespace

void GrowToCaptions(QWidget *window) {
  if (!window || !window->layout())
    return;
  growNow(window);
}
