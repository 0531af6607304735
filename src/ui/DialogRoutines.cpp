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
  explicit TDialogRoutinesFilter(QWidget *window) : QObject(window) { setObjectName(QLatin1String(kDialogRoutinesName)); }

  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || watched != parent())
      return false;
    switch (event->type()) {
    case QEvent::Show:
      UpdateListFontSizeForTouch(window);
      PutAccelInForm(window);
      // A window shown active (a modal dialog) may be activated before this filter sees it.
      if (window->isActiveWindow())
        ExNavActivateForm(window);
      break;
    case QEvent::LanguageChange:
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
};

} // namespace

void RegisterDialogRoutines(QWidget *window) {
  if (!window || HasDialogRoutines(window))
    return;
  window->installEventFilter(new TDialogRoutinesFilter(window));
  UpdateListFontSizeForTouch(window);
}

bool HasDialogRoutines(const QWidget *window) {
  return window && window->findChild<QObject *>(QLatin1String(kDialogRoutinesName), Qt::FindDirectChildrenOnly);
}
