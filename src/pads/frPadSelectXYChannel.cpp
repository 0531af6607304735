/*
 * Binds the shared channel picker to a pad's two lists, column 0 for X and column 1 for Y, and
 * follows mouse presses so that a double-click on the available list adds to the right column.
 */
#include "pads/frPadSelectXYChannel.h"

#include "pads/classPad.h"
#include "ui/language.h"
#include "ui/sListBox.h"

#include <QEvent>

TfrmPadSelectXYChannel::TfrmPadSelectXYChannel(QWidget *parent)
    : TPadSelectChannelBase(parent, 2, QStringLiteral(": X"), QStringLiteral(": Y")) {
  setObjectName(QStringLiteral("frmPadSelectXYChannel"));
  lastListBox = Columns[0].lstPad;
  // A list widget's mouse presses arrive at its viewport, so the filter is installed there.
  for (const TChosenColumn &c : Columns)
    c.lstPad->viewport()->installEventFilter(this);
}

bool TfrmPadSelectXYChannel::Load(TPad *pPad, TDevices *pDevices, TPads *pads) {
  if (!pPad)
    return false;
  // The columns must point at the pad's lists before setUpLists shows them.
  Columns[0].channels = &pPad->SelectedChannelsX;
  Columns[1].channels = &pPad->SelectedChannelsY;
  setUpLists(pPad, pads, pDevices);
  return true;
}

void TfrmPadSelectXYChannel::SetUp(TPad *pPad, TDevices *pDevices, TPads *pads) {
  if (Load(pPad, pDevices, pads))
    exec();
}

bool TfrmPadSelectXYChannel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress)
    for (int k = 0; k < static_cast<int>(Columns.size()); ++k)
      if (watched == Columns[static_cast<size_t>(k)].lstPad->viewport()) {
        lastListBox = Columns[static_cast<size_t>(k)].lstPad;
        FLastColumn = k;
      }
  return TPadSelectChannelBase::eventFilter(watched, event);
}
