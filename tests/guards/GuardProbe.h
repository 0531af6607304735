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
  // Called for each modal window as it shows, before the probe closes it.
  std::function<void(QWidget *)> OnModal;
  int Modals = 0;
  int Popups = 0;
  QStringList ModalNames;

  TGuardProbe() { qApp->installEventFilter(this); }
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
    if (qobject_cast<QMenu *>(w)) {
      ++Popups;
      QTimer::singleShot(0, w, [w] { w->hide(); });
      return false;
    }
    if (!w->isModal() && w->windowModality() == Qt::NonModal)
      return false;
    ++Modals;
    ModalNames << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    QPointer<QWidget> guarded(w);
    QTimer::singleShot(0, qApp, [this, guarded] {
      if (!guarded)
        return;
      if (OnModal)
        OnModal(guarded);
      if (!guarded)
        return;
      if (auto *d = qobject_cast<QDialog *>(guarded.data()))
        d->reject();
      else
        guarded->close();
    });
    return false;
  }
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
