#include "ui/ButtonLooks.h"

#include "ui/language.h"
#include "ui/language1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

namespace {

// Speed buttons: object name, icon of the theme (null: short caption only), short caption (null:
// from the hint), caption kept beside the icon. Icons are names every freedesktop theme knows;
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
    {"btEf1", nullptr, nullptr},
    {"btEf2", nullptr, nullptr},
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
    {"btPad1", nullptr, nullptr},
    {"btPad2", nullptr, nullptr},
    {"btPad3", nullptr, nullptr},
    {"btPad4", nullptr, nullptr},
    {"btPad5", nullptr, nullptr},
    {"btPad6", nullptr, nullptr},
    {"btPad7", nullptr, nullptr},
    {"btPad8", nullptr, nullptr},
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
};

// A picture of the short caption, framed, for a button whose icon the theme lacks.
QIcon drawnIcon(const QString &caption) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  const QString text = caption.isEmpty() ? QStringLiteral("?") : caption;
  const int height = std::max(22, metrics.height() + 6);
  QPixmap picture(metrics.horizontalAdvance(text) + 10, height);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette palette = QApplication::palette();
  painter.setPen(QPen(palette.color(QPalette::ButtonText), 1));
  painter.setBrush(palette.color(QPalette::Button));
  painter.drawRoundedRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, text);
  painter.end();
  return QIcon(picture);
}

// The desk asks its own theme when the platform names none (a bare X server, offscreen).
void chooseTheme() {
  static const bool chosen = [] {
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
  if (!look)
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
  if (!fromTheme)
    button->setIconSize(icon.availableSizes().value(0, QSize(22, 22)));
  else
    button->setIconSize(QSize(22, 22));
  // A drawn picture already says the caption: the button shows it once.
  if (tool)
    tool->setToolButtonStyle(!look->Caption ? Qt::ToolButtonIconOnly
                                            : fromTheme ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
}

void ApplyButtonLooks(QWidget *window) {
  if (!window)
    return;
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
    ApplyButtonLook(button);
}
