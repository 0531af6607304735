#pragma once
// Pieces the free-form panel tests share: a panel of the real main window, the first control of
// a class on a panel, left-button mouse events, and the XML of functions and a fader.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include "common/DeskHarness.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/frMain.h"

inline TfrmFreeForm &DeskFreeForm(TDeskHarness &desk, int i) { return *desk.Main().freeForms[static_cast<size_t>(i)]; }

template <class T> T *FirstFreeFormControl(TfrmFreeForm &p) {
  for (QWidget *w : p.Components())
    if (auto *c = dynamic_cast<T *>(w))
      return c;
  return nullptr;
}

// A left-button press, move or release at `pos` of `w` (a move carries no button).
inline void FreeFormMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
  QCoreApplication::sendEvent(w, &e);
}

inline QString FreeFormFaderEF(int tag, int slot) {
  return QStringLiteral("<control left=\"130\" top=\"10\" width=\"45\" height=\"200\" tag=\"%1\" MIDIFeedbackData=\"0\" "
                        "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormFaderEF\" extraFunctionIndex=\"%2\" "
                        "executePage0=\"false\"/>")
      .arg(tag)
      .arg(slot);
}

// An extra-function grid of one column with `pages` named pages.
inline QString FreeFormFunctions(int pages, int rows) {
  QString names;
  for (int p = 0; p < pages; ++p)
    names += QStringLiteral("<page name=\"P%1\" onlyOne=\"false\"/>").arg(p + 1);
  return QStringLiteral("<extraFunctions columnCount=\"1\" rowCount=\"%1\"><pages>%2</pages></extraFunctions>")
      .arg(rows)
      .arg(names);
}
