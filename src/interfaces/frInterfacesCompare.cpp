/*
 * Puts two interface lists side by side as read-only text and asks which one to use. SetInterfaces
 * fills both memos and has to run before UseShowConfig, which opens the window and turns the
 * pressed button into a bool. Nothing here changes either list: the caller acts on the answer.
 */
#include "interfaces/frInterfacesCompare.h"

#include "interfaces/HardwareSetupEditAsText.h"
#include "interfaces/InterfacesInfo.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sMemo.h"

TfrmInterfacesCompare::TfrmInterfacesCompare(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  // CustomizeWindowHint turns off the default title bar buttons, so only the title and the close
  // button named here remain.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(lInterfacesCompareCaption);
  setFixedSize(ScaleToScreen(1052), ScaleToScreen(437));
  lbInfo = new TsLabel(this);
  lbInfo->setGeometry(ScaleToScreen(10), ScaleToScreen(7), ScaleToScreen(1031), ScaleToScreen(30));
  lbInfo->setAlignment(Qt::AlignCenter);
  lbInfo->setWordWrap(true);
  lbInfo->setText(lInterfacesCompareMessage);
  lbMine = new TsLabel(this);
  lbMine->setGeometry(ScaleToScreen(8), ScaleToScreen(42), ScaleToScreen(513), ScaleToScreen(18));
  lbMine->setAlignment(Qt::AlignCenter);
  lbMine->setText(lInterfacesCompareMine);
  lbShow = new TsLabel(this);
  lbShow->setGeometry(ScaleToScreen(528), ScaleToScreen(42), ScaleToScreen(513), ScaleToScreen(18));
  lbShow->setAlignment(Qt::AlignCenter);
  lbShow->setText(lInterfacesCompareShow);
  mine = new TsMemo(this);
  mine->setGeometry(ScaleToScreen(8), ScaleToScreen(64), ScaleToScreen(513), ScaleToScreen(316));
  mine->setReadOnly(true);
  // This member hides QWidget::show() within the class; the window is opened through exec().
  show = new TsMemo(this);
  show->setGeometry(ScaleToScreen(528), ScaleToScreen(64), ScaleToScreen(513), ScaleToScreen(316));
  show->setReadOnly(true);
  btMine = new TsBitBtn(this);
  btMine->setGeometry(ScaleToScreen(144), ScaleToScreen(392), ScaleToScreen(233), ScaleToScreen(33));
  btMine->setText(lInterfacesComparebtUseMine);
  // Enter therefore picks the current interfaces, the choice that changes nothing.
  btMine->setDefault(true);
  btShow = new TsBitBtn(this);
  btShow->setGeometry(ScaleToScreen(664), ScaleToScreen(392), ScaleToScreen(233), ScaleToScreen(33));
  btShow->setText(lInterfacesComparebtUseShow);
  HDPIResizeButtons(this);
  connect(btMine, &QPushButton::clicked, this, [this] { done(mrOk); });
  // The two buttons need different result codes, since UseShowConfig tests for mrYes alone.
  connect(btShow, &QPushButton::clicked, this, [this] { done(mrYes); });
}

bool TfrmInterfacesCompare::UseShowConfig() {
  // Only the explicit choice redirects the desk's output: Escape and the close box keep the
  // current interfaces.
  return exec() == mrYes;
}

QString TfrmInterfacesCompare::InterfacesText(const TInterfacesInfo &list) {
  QString lines = InterfacesToText(list);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The mode matters as much as the entries: two lists that differ only in it look alike else.
  const QString mode = list.SimpleMode() ? lHardwareConfigSimple : lHardwareConfigAdvanced;
  // The mode is the first line and the entries follow, one per line. An empty list gives the mode
  // alone, with no line break after it.
  return list.Count() == 0 ? mode : mode + u'\n' + lines;
}

// The order of the arguments matters: the first list goes to the left memo, above btMine, and the
// second to the right one, above btShow.
void TfrmInterfacesCompare::SetInterfaces(const TInterfacesInfo &current, const TInterfacesInfo &fromShow) {
  mine->setPlainText(InterfacesText(current));
  show->setPlainText(InterfacesText(fromShow));
}
