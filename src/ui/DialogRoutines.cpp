#include "ui/DialogRoutines.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "ui/DMXUtilsForms.h"
#include "ui/FormExternalNavigation.h"
#include "ui/touchOptions.h"

namespace {

const char *const kDialogRoutinesName = "dialogRoutines";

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

bool HasDialogRoutines(const QWidget *window) {
  return window && window->findChild<QObject *>(QLatin1String(kDialogRoutinesName), Qt::FindDirectChildrenOnly);
}
