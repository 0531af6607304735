#pragma once
// The X/Y pad's channel picker: the channels that take the pad's X value and those that take
// its Y value, each chosen from the same sources; a channel chosen for one axis is not offered
// for the other. A double-click on the available list adds to the axis whose list was clicked
// last. See frPadSelectChannel.h for the sources and the entries.

#include "pads/frPadSelectChannel.h"

class TfrmPadSelectXYChannel : public TPadSelectChannelBase {
  Q_OBJECT
public:
  explicit TfrmPadSelectXYChannel(QWidget *parent = nullptr);

  // Opens the picker on the pad's X and Y lists and runs it modally; nothing without a pad.
  void SetUp(TPad *pPad, TDevices *pDevices, TPads *pads = nullptr);
  bool Load(TPad *pPad, TDevices *pDevices, TPads *pads = nullptr);

  // The chosen list clicked last (X at creation).
  TsListBox *lastListBox = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
