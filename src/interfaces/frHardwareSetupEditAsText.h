#pragma once
// TfrmHardwareSetupEditAsText: the "Manual edit" window. The interface list as lines of text in
// an editor with line numbers; every line that is not blank and cannot be read is drawn white
// on red and keeps OK disabled, so the list is only ever replaced from lines that are all valid.

#include <QDialog>
#include <QList>

#include "ui/LineNumberMemo.h"
#include "ui/sBitBtn.h"

class TInterfacesInfo;
class TsEdit;
class TsLabel;

class TfrmHardwareSetupEditAsText : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHardwareSetupEditAsText(QWidget *parent = nullptr);

  // Fills the editor from the list and shows the window modally; with OK the list is replaced
  // from the text (an output whose line reads back unchanged keeps its half speed, the others go
  // at full speed), with Cancel it stays as it was. True with OK.
  bool Edit(TInterfacesInfo &list);
  // Fills the editor with one line per entry and runs the check.
  void InterfacesToText(const TInterfacesInfo &list);
  // Checks every line: marks the bad ones and enables OK exactly when there is none.
  bool Verify();
  void btReplaceClick();

  TsLabel *lbController;
  TsLabel *lbControllerSyntax;
  TsLabel *lbControllerSample;
  TsLabel *lbNode;
  TsLabel *lbNodeSyntax;
  TsLabel *lbNodeSample;
  TLineNumberMemo *memo;
  TsLabel *lbSearchFor;
  TsEdit *edSearch;
  TsLabel *lbReplaceBy;
  TsEdit *edReplace;
  TsBitBtn *btReplace;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;
};
