#pragma once
// What the wizard parameter editors share to build and fill their controls: placing a control at
// its 96-dpi position, the small constructors, and the conversions between the parameters'
// output cycles and the milliseconds the editors show.
//
// User-interface thread only.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <algorithm>

#include "model/DMXPublic.h"
#include "wizards/ui/WizardUiScale.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sSpinEdit.h"

namespace wizardui {

template <typename T>
T *place(T *w, const char *name, int x, int y, int width, int height) {
  w->setObjectName(QLatin1String(name));
  w->setGeometry(S(x), S(y), S(width), S(height));
  return w;
}
// A command button of an editor: the program's bitmap button, so that it takes an accelerator
// letter beside OK.
inline TsBitBtn *commandButton(const QString &text, QWidget *parent) {
  auto *b = new TsBitBtn(parent);
  b->setText(text);
  return b;
}
inline QSpinBox *spinBox(QWidget *parent, const char *name, int x, int y, int min, int max, int step, int value) {
  auto *e = place(new TsSpinEdit(parent), name, x, y, 80, 24);
  e->setRange(min, max);
  e->setSingleStep(step);
  e->setValue(value);
  return e;
}
inline QLabel *labelAt(QWidget *parent, const char *name, const QString &text, int x, int y, int w) {
  return place(new QLabel(text, parent), name, x, y, w, 20);
}
inline QCheckBox *tick(QWidget *parent, const char *name, const QString &text, int x, int y, int w) {
  return place(new TsCheckBox(text, parent), name, x, y, w, 20);
}
inline QFrame *bevel(QWidget *parent, const char *name, int x, int y, int w) {
  auto *f = place(new QFrame(parent), name, x, y, w, 2);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}
// Times the parameters hold in output cycles, shown in ms; written back with the remainder dropped.
inline int cycles(int ms) { return ms / std::max(1, static_cast<int>(CLOCK_TIME.load(std::memory_order_relaxed))); }
inline int milliseconds(int cycleCount) {
  return cycleCount * std::max(1, static_cast<int>(CLOCK_TIME.load(std::memory_order_relaxed)));
}
// Shows a value clamped to its spin edit's range without running its change handler.
inline void setQuietly(QSpinBox *e, int v) {
  const QSignalBlocker block(e);
  e->setValue(std::clamp(v, e->minimum(), e->maximum()));
}
inline void setQuietly(QAbstractButton *b, bool v) {
  const QSignalBlocker block(b);
  b->setChecked(v);
}
// Widens a control whose caption needs more room than its place gives, so that no text is cut (a
// push button by its text, not by the style's minimum width).
inline void fitCaption(QWidget *w) {
  int need = w->sizeHint().width();
  if (auto *b = qobject_cast<QPushButton *>(w))
    need = b->fontMetrics().horizontalAdvance(b->text()) + S(16);
  if (need > w->width())
    w->resize(need, w->height());
}
// Gives a list's entries their texts (the entries it lacks are added), keeping the entry chosen
// and running no change handler: a change of language changes what the entries read, not which
// one is chosen.
inline void setItemTexts(QComboBox *combo, const QStringList &texts) {
  const QSignalBlocker block(combo);
  for (int i = 0; i < texts.size(); ++i) {
    if (i < combo->count())
      combo->setItemText(i, texts[i]);
    else
      combo->addItem(texts[i]);
  }
}
// Shows the listed controls.
inline void showAll(std::initializer_list<QWidget *> widgets) {
  for (QWidget *w : widgets)
    w->setVisible(true);
}

}  // namespace wizardui
