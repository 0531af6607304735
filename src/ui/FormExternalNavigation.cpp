#include "ui/FormExternalNavigation.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <array>

#include "model/DMXPublicGui.h"
#include "ui/DMXUtils.h"
#include "ui/frMessageDialog.h"
#include "ui/sCheckListBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

Q_LOGGING_CATEGORY(lcExNav, "veltrano.ui.navigation")

namespace {

// Entry 0 stays empty: an empty top entry means that no window takes part.
std::array<TExNavRec, EXNAV_MAX_FORMS + 1> ExNavForms;
int ExNavTop = 0;
// Windows go to entries 1..98; a further window is not recorded.
constexpr int kExNavLastEntry = EXNAV_MAX_FORMS - 2;
TExNavOrigin ExNavCurrentOrigin = exoBinding;

constexpr TColor kExNavHighlight = 0x0000FFFF; // yellow

template <class T> bool exNavIsExactly(const QObject *o) { return o && o->metaObject() == &T::staticMetaObject; }

// Closes the gaps that entries of destroyed windows left, anywhere in the stack.
void exNavDropDestroyed() {
  int kept = 0;
  for (int i = 1; i <= ExNavTop; ++i) {
    if (ExNavForms[i].Used && ExNavForms[i].Form.isNull())
      continue;
    if (++kept != i)
      ExNavForms[kept] = ExNavForms[i];
  }
  for (int i = kept + 1; i <= ExNavTop; ++i)
    ExNavForms[i] = TExNavRec();
  ExNavTop = kept;
}

// The latest entry of the window in front, else nullptr. Windows that closed or hid since their
// activation have left the stack; an entry above the front window's (a window that came to the
// stack behind it) does not take the codes away from the window the operator sees.
TExNavRec *exNavActiveEntry() {
  exNavDropDestroyed();
  QWidget *front = GetTopWindow();
  if (!front)
    return nullptr;
  for (int i = ExNavTop; i > 0; --i)
    if (ExNavForms[i].Form.data() == front)
      return &ExNavForms[i];
  return nullptr;
}

// A window below an open modal window cannot come to the front: its activation is the platform's
// late word on a window the operator no longer sees.
bool exNavBlockedByModal(const QWidget *F) {
  const QWidget *modal = QApplication::activeModalWidget();
  if (!modal || modal == F || !modal->isVisible())
    return false;
  // A window the modal window opened works above it.
  for (const QWidget *p = F->parentWidget(); p; p = p->parentWidget())
    if (p->window() == modal)
      return false;
  if (modal->windowModality() == Qt::ApplicationModal)
    return true;
  // Window-modal: only the windows it was opened from wait for it.
  for (const QWidget *p = modal->parentWidget(); p; p = p->parentWidget())
    if (p->window() == F)
      return true;
  return false;
}

bool exNavTabStop(const QWidget *w, const QWidget *window) {
  // The inner part of a composite control (a spin edit's text, a page control's tab row) is
  // reached through the control itself.
  if (w->parentWidget() && w->parentWidget()->focusProxy() == w)
    return false;
  for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
      return false;
  // A speed or tool button has no window of its own to take the focus, so the walk passes it by
  // rather than resting on a control that NB04 cannot press.
  if (qobject_cast<const QToolButton *>(w))
    return false;
  return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
         !w->isWindow() && !qobject_cast<const THighlightShape *>(w);
}

// Every focusable tab-stop control of the window, in tab order.
QList<QWidget *> exNavTabOrder(QWidget *window) {
  QList<QWidget *> order;
  QWidget *w = window->nextInFocusChain();
  for (int guard = 0; w && w != window && guard < 100000; ++guard, w = w->nextInFocusChain())
    if (window->isAncestorOf(w) && exNavTabStop(w, window) && !order.contains(w))
      order << w;
  return order;
}

// The index after (up) or before the selected one among count items, wrapping; with nothing
// selected up gives the first and down the last.
int exNavStepIndex(int selected, int count, bool up) {
  if (count <= 0)
    return -1;
  if (up)
    return (selected < 0 || selected >= count - 1) ? 0 : selected + 1;
  return (selected <= 0) ? count - 1 : selected - 1;
}

void exNavStepListBox(QListWidget *list, bool up) {
  // The selected row, not the current one (a list gives its first row the current mark on focus).
  const QList<QListWidgetItem *> selected = list->selectedItems();
  const int row = selected.isEmpty() ? -1 : list->row(selected.first());
  const int next = exNavStepIndex(row, list->count(), up);
  if (next < 0)
    return;
  list->setCurrentRow(next);
  if (QListWidgetItem *item = list->item(next))
    emit list->itemClicked(item);
  if (auto *check = qobject_cast<TsCheckListBox *>(list))
    emit check->Click();
}

bool exNavIsOkButton(const QPushButton *b) {
  if (b->objectName() == QLatin1String("btOk"))
    return true;
  if (b->property("ModalResult").isValid() && b->property("ModalResult").toInt() == mrOk)
    return true;
  if (auto *box = qobject_cast<const QDialogButtonBox *>(b->parentWidget()))
    return box->buttonRole(const_cast<QPushButton *>(b)) == QDialogButtonBox::AcceptRole;
  return false;
}

// A message window asking something (more than one button): only the operator answers it.
bool exNavIsQuestion(const QWidget *window) {
  const auto *dialog = qobject_cast<const TfrmMessageDialog *>(window);
  return dialog && dialog->ButtonCount != 1;
}

} // namespace

bool ExNavOriginIsNetwork(TExNavOrigin origin) {
  switch (origin) {
  case exoUDPPort:
  case exoOS2L:
  case exoWebRemote:
  case exoCloudRelay:
    return true;
  case exoBinding:
  case exoKeyboard:
    break;
  }
  return false;
}

QWidget *GetTopWindow() {
  if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->isVisible())
    return popup->window();
  if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
    return modal->window();
  if (QWidget *active = QApplication::activeWindow())
    return active->window();
  return nullptr;
}

void ExNavActivateForm(QWidget *F) {
  if (!F)
    return;
  // An activation handled after its window hid or closed (the platform may deliver it a turn
  // later), or of a window under a modal one, never puts that window above the one in front.
  if (!F->isVisible() || exNavBlockedByModal(F)) {
    qCDebug(lcExNav) << "activation of a window not in front ignored:" << F->objectName();
    return;
  }
  exNavDropDestroyed();
  if (ExNavForms[ExNavTop].Form.data() != F) {
    if (ExNavTop < kExNavLastEntry) {
      ++ExNavTop;
      ExNavForms[ExNavTop] = TExNavRec{F, nullptr, true};
    } else {
      qCInfo(lcExNav) << "navigation stack full:" << F->objectName() << "not recorded";
    }
  }
  if (!F->isActiveWindow()) {
    F->raise();
    F->activateWindow();
  }
}

// A window that exits leaves every entry it holds, wherever it stands: a window closed behind
// another never comes back on top once the windows above it close.
void ExNavExitForm(QWidget *F) {
  if (!F)
    return;
  for (int i = 1; i <= ExNavTop; ++i)
    if (ExNavForms[i].Form.data() == F)
      ExNavForms[i] = TExNavRec{nullptr, nullptr, true}; // dropped with the destroyed ones
  exNavDropDestroyed();
}

void ExNavForm(bool forward) {
  TExNavRec *entry = exNavActiveEntry();
  if (!entry)
    return;
  QWidget *window = entry->Form.data();
  const QList<QWidget *> order = exNavTabOrder(window);
  QWidget *next = nullptr;
  if (!order.isEmpty()) {
    const qsizetype at = entry->Control ? order.indexOf(entry->Control.data()) : -1;
    if (at < 0)
      next = forward ? order.first() : order.last();
    else
      next = order[(at + (forward ? 1 : order.size() - 1)) % order.size()];
  }
  entry->Control = next;
  RemoveHighlightComponents(window);
  if (next) {
    HighlightComponent(next, kExNavHighlight);
    next->setFocus(Qt::TabFocusReason);
  }
}

void ExNavValue(bool up) {
  TExNavRec *entry = exNavActiveEntry();
  if (!entry || !entry->Control)
    return;
  QWidget *c = entry->Control.data();
  if (exNavIsExactly<TsRadioButton>(c)) {
    // The window's own arrow-key handling decides.
    QKeyEvent key(QEvent::KeyPress, up ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(entry->Form.data(), &key);
  } else if (exNavIsExactly<TsPageControl>(c)) {
    auto *pages = static_cast<TsPageControl *>(c);
    const int n = pages->count();
    for (int k = 1; k <= n; ++k) {
      const int i = ((pages->currentIndex() + (up ? k : -k)) % n + n) % n;
      if (pages->isTabVisible(i)) {
        pages->setCurrentIndex(i);
        break;
      }
    }
  } else if (exNavIsExactly<TsListView>(c)) {
    auto *view = static_cast<TsListView *>(c);
    const int n = view->topLevelItemCount();
    int selected = -1;
    for (int i = 0; i < n && selected < 0; ++i)
      if (view->topLevelItem(i)->isSelected())
        selected = i;
    const int next = exNavStepIndex(selected, n, up);
    if (next >= 0) {
      // Every item deselected and the new one selected in one change, so the window reacts once.
      QTreeWidgetItem *item = view->topLevelItem(next);
      view->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      view->scrollToItem(item);
    }
  } else if (exNavIsExactly<TsSpinEdit>(c)) {
    auto *spin = static_cast<TsSpinEdit *>(c);
    const long long v = static_cast<long long>(spin->value()) + (up ? spin->singleStep() : -spin->singleStep());
    spin->setValue(static_cast<int>(std::clamp<long long>(v, spin->minimum(), spin->maximum())));
  } else if (auto *button = qobject_cast<QPushButton *>(c)) {
    if (up)
      button->click();
  } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
    const int next = exNavStepIndex(combo->currentIndex(), combo->count(), up);
    if (next >= 0)
      combo->setCurrentIndex(next);
  } else if (exNavIsExactly<TsListBox>(c) || exNavIsExactly<TsCheckListBox>(c)) {
    exNavStepListBox(static_cast<QListWidget *>(c), up);
  } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
    check->click();
  }
}

void ExNavSecondValue(bool) {
  TExNavRec *entry = exNavActiveEntry();
  if (!entry || !exNavIsExactly<TsCheckListBox>(entry->Control.data()))
    return;
  auto *list = static_cast<TsCheckListBox *>(entry->Control.data());
  QListWidgetItem *item = list->currentItem();
  if (!item || !item->isSelected())
    return;
  {
    const QSignalBlocker quiet(list);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  list->viewport()->update();
}

void ExNavConfirmWindow(TExNavOrigin origin) {
  TExNavRec *entry = exNavActiveEntry();
  if (!entry)
    return;
  QWidget *window = entry->Form.data();
  if (ExNavOriginIsNetwork(origin) && exNavIsQuestion(window)) {
    qCInfo(lcExNav) << "a question window is only answered by the operator: confirm from the network ignored";
    return;
  }
  for (QPushButton *b : window->findChildren<QPushButton *>())
    if (exNavIsOkButton(b)) {
      b->click();
      return;
    }
}

int ExNavPosition() {
  exNavDropDestroyed();
  return ExNavTop;
}

QWidget *ExNavTopForm() {
  exNavDropDestroyed();
  return ExNavForms[ExNavTop].Form.data();
}

QWidget *ExNavTopControl() {
  exNavDropDestroyed();
  return ExNavForms[ExNavTop].Control.data();
}

QList<QWidget *> ExNavStackForms() {
  exNavDropDestroyed();
  QList<QWidget *> forms;
  for (int i = 1; i <= ExNavTop; ++i)
    forms << ExNavForms[i].Form.data();
  return forms;
}

void ExNavReset() {
  for (TExNavRec &e : ExNavForms)
    e = TExNavRec();
  ExNavTop = 0;
}

TExNavOrigin CurrentCommandOrigin() { return ExNavCurrentOrigin; }

TCommandOriginScope::TCommandOriginScope(TExNavOrigin origin) : FPrevious(ExNavCurrentOrigin) {
  ExNavCurrentOrigin = origin;
}

TCommandOriginScope::~TCommandOriginScope() { ExNavCurrentOrigin = FPrevious; }
