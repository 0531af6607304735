#include "ui/DialogRoutines.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <algorithm>

#include "ui/DMXUtilsForms.h"
#include "ui/FormExternalNavigation.h"
#include "ui/ScreenDPI.h"
#include "ui/touchOptions.h"

namespace {

const char *const kDialogRoutinesName = "dialogRoutines";

// A title cut by the title bar reads as another window's: the window grows to hold it.
void keepTitleWhole(QWidget *window) {
  const int needed = std::min(TitleBarWidth(window), window->maximumWidth());
  if (window->width() < needed)
    window->resize(needed, window->height());
}

class TDialogRoutinesFilter final : public QObject {
public:
  TDialogRoutinesFilter(QWidget *window, unsigned options) : QObject(window), FAccelerators(!(options & drNoAccelerators)) {
    setObjectName(QLatin1String(kDialogRoutinesName));
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || watched != parent())
      return false;
    switch (event->type()) {
    case QEvent::Show:
      keepTitleWhole(window);
      UpdateListFontSizeForTouch(window);
      if (FAccelerators)
        PutAccelInForm(window);
      // A window shown active (a modal dialog) may be activated before this filter sees it.
      if (window->isActiveWindow())
        ExNavActivateForm(window);
      break;
    case QEvent::LanguageChange:
      if (FAccelerators)
        PutAccelInForm(window);
      break;
    case QEvent::WindowTitleChange:
      if (window->isVisible())
        keepTitleWhole(window);
      break;
    case QEvent::WindowActivate:
      ExNavActivateForm(window);
      break;
    case QEvent::Hide:
    case QEvent::Close:
      ExNavExitForm(window);
      break;
    default:
      break;
    }
    return false;
  }

private:
  bool FAccelerators;
};

} // namespace

void RegisterDialogRoutines(QWidget *window, unsigned options) {
  if (!window || HasDialogRoutines(window))
    return;
  window->installEventFilter(new TDialogRoutinesFilter(window, options));
  UpdateListFontSizeForTouch(window);
}

int TitleBarWidth(const QWidget *window) {
  if (!window || window->windowTitle().isEmpty())
    return 0;
  // The title bar shows the program's name after the title, as the window system is given it.
  QString shown = window->windowTitle();
  const QString program = QGuiApplication::applicationDisplayName();
  if (!program.isEmpty() && !shown.endsWith(program))
    shown += QStringLiteral(" \u2014 ") + program;
  // In the window manager's title font (a small bold sans) or the window's own bold font,
  // whichever is wider.
  QFont own = window->font();
  own.setBold(true);
  QFont manager(QStringLiteral("Sans"));
  manager.setPointSize(8);
  manager.setBold(true);
  const int text = std::max(QFontMetrics(own).horizontalAdvance(shown), QFontMetrics(manager).horizontalAdvance(shown));
  // The window manager's picture at the left, its three buttons at the right, and margins.
  return text + ScaleToScreen(128);
}

bool HasDialogRoutines(const QWidget *window) {
  return window && window->findChild<QObject *>(QLatin1String(kDialogRoutinesName), Qt::FindDirectChildrenOnly);
}
