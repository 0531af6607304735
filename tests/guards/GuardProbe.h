#pragma once
// What the guards watch while they click the real desk: every window that shows (a modal one is
// walked by the caller's hook and then closed, so that no click can leave the case hanging), every
// menu that pops up (closed at once), and a fingerprint of everything an operator can see of the
// desk's windows, so that a click that changed nothing is told from one that did.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>

class TGuardProbe : public QObject {
public:
  // Called for each modal window while it shows, before the probe closes it.
  std::function<void(QWidget *)> OnModal;
  int Modals = 0;
  int Popups = 0;
  QStringList ModalNames;

  TGuardProbe() {
    qApp->installEventFilter(this);
    // A timer, not a posted call: a window that processes posted events while it shows (before
    // its modal loop runs) would be closed before the loop and leave the loop waiting forever.
    FCloser.setInterval(5);
    QObject::connect(&FCloser, &QTimer::timeout, this, [this] { closeShown(); });
    FCloser.start();
  }
  ~TGuardProbe() override { qApp->removeEventFilter(this); }
  TGuardProbe(const TGuardProbe &) = delete;
  TGuardProbe &operator=(const TGuardProbe &) = delete;

  void Reset() {
    Modals = Popups = 0;
    ModalNames.clear();
  }

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType())
      return false;
    auto *w = static_cast<QWidget *>(o);
    if (!w->isWindow())
      return false;
    if (qobject_cast<QMenu *>(w))
      ++Popups;
    else if (w->isModal()) {
      ++Modals;
      ModalNames << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return false;
  }

private:
  void closeShown() {
    if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->isVisible())
      popup->hide();
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
      return;
    if (OnModal)
      OnModal(modal);
    if (!modal)
      return;
    if (auto *d = qobject_cast<QDialog *>(modal.data()))
      d->reject();
    else
      modal->close();
  }

  QTimer FCloser;
};

// The visible top-level windows, by object name (class name when unnamed).
inline QStringList GuardWindows() {
  QStringList names;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu *>(w))
      names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
  names.sort();
  return names;
}

// What the operator sees of one window's controls: states, texts and positions.
inline void GuardFingerprint(const QWidget *window, QString &out) {
  for (const QWidget *w : window->findChildren<QWidget *>()) {
    if (w->window() != window)
      continue;
    out += w->isVisible() ? u'v' : u'h';
    out += w->isEnabled() ? u'e' : u'd';
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
      out += QStringLiteral("%1%2").arg(b->isChecked()).arg(b->text());
    else if (const auto *s = qobject_cast<const QAbstractSlider *>(w))
      out += QString::number(s->value());
    else if (const auto *l = qobject_cast<const QLabel *>(w))
      out += l->text();
    else if (const auto *e = qobject_cast<const QLineEdit *>(w))
      out += e->text();
    else if (const auto *c = qobject_cast<const QComboBox *>(w))
      out += QStringLiteral("%1/%2").arg(c->currentIndex()).arg(c->count());
    else if (const auto *sp = qobject_cast<const QAbstractSpinBox *>(w))
      out += sp->text();
    else if (const auto *t = qobject_cast<const QTabWidget *>(w))
      out += QString::number(t->currentIndex());
    else if (const auto *v = qobject_cast<const QAbstractItemView *>(w))
      out += QStringLiteral("%1/%2").arg(v->currentIndex().row()).arg(v->model() ? v->model()->rowCount() : -1);
    out += u'|';
  }
  for (const QAction *a : window->findChildren<QAction *>())
    out += QStringLiteral("%1%2%3%4|").arg(a->isEnabled()).arg(a->isChecked()).arg(a->isVisible()).arg(a->text());
  out += window->windowTitle();
}
