#pragma once
// The cue picker: a page of an extra-function controller (the cues, the cloud remote's buttons)
// and one place of that page, listed as "3 - name" for a function or "None" for an empty place.

#include <QDialog>
#include <cstdint>
#include "ui/sBitBtn.h"

class QLabel;
class TExtraFunctionController;
class TsListBox;

class TfrmChooseCues : public QDialog {
  Q_OBJECT
public:
  explicit TfrmChooseCues(QWidget *parent = nullptr);

  // Page and Index in and out. With no pages nothing is shown and both stay; otherwise the page
  // Page opens (the first when Page is no page), its first place selected. OK gives the selected
  // page and place (-1 without one); Cancel leaves both. True after OK.
  bool Choose(const TExtraFunctionController &ExtraFunctionController, int32_t &Page, int32_t &Index);
  // Lists the places of the selected page and selects the first.
  void lstPageClick();

  const TExtraFunctionController *FExtraFunctionController = nullptr;
  QLabel *lbPage = nullptr, *lbCue = nullptr;
  TsListBox *lstPage = nullptr, *lstIndex = nullptr;
  TsBitBtn *btOk = nullptr, *btCancel = nullptr;
};
