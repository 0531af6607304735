/*
 * Swaps chosen fixtures of the show for another fixture definition read from a file. Replace runs
 * as a chain of steps, each of which can end it: pick a file, read it and find its device node,
 * let the user tick the fixtures, then pass them to the patch editor. The show is not touched
 * before that last step.
 */
#include "setup/frShowSetupReplace.h"

#include "fixtures/DeviceLite.h"
#include "fixtures/frImportFixture.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "fixtures/PatchEditor.h"
#include "ui/ReadErrorText.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sCheckListBox.h"

#include <QFileInfo>
#include <QLabel>

TfrmShowSetupReplace::TfrmShowSetupReplace(QWidget *parent, TPatchEditor &editor)
    : TPatchCheckListDialog(parent), FEditor(editor) {
  setObjectName(QStringLiteral("frmShowSetupReplace"));
  setWindowTitle(lReplaceDevice);
}

TfrmShowSetupReplace::~TfrmShowSetupReplace() = default;

void TfrmShowSetupReplace::Replace(TDevices *pDeviceList, const QString &pOriginDeviceName) {
  if (!pDeviceList)
    return;
  QString fileName;
  {
    TfrmImportFixture picker(this);
    if (!picker.Import(false) || picker.FileName.isEmpty())
      return;
    fileName = picker.FileName;
  }
  const TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadFixtureDocument(doc, fileName);
  } catch (const std::exception &e) {
    pErr(lErrInvalidFile + u'\r' + ReadErrorText(e));
    return;
  }
  const TXMLNode definition = FixtureDeviceNode(doc);
  if (!definition) {
    pErr(lErrInvalidFile);
    return;
  }
  lbText->setText(lReplaceDeviceTo + QFileInfo(fileName).fileName());
  const TDevice *origin = pDeviceList->GetDevice(pOriginDeviceName);
  if (!origin)
    return;
  lst->clear();
  for (int i = 0; i < pDeviceList->Count(); ++i) {
    const TDevice *d = pDeviceList->Get(i);
    if (!d->IsForSuperColor)
      AddName(d->DeviceName, d->Manufacturer == origin->Manufacturer && d->Model == origin->Model);
  }
  if (exec() != QDialog::Accepted)
    return;
  const std::vector<TDevice *> targets = CheckedDevices(*pDeviceList);
  QStringList moved;
  QString error;
  if (!FEditor.Replace(targets, definition, moved, error)) {
    pErr(error);
    return;
  }
  // The replacement has succeeded at this point; each fixture name the editor returned in moved
  // gets a message of its own.
  for (const QString &name : moved)
    pErr(lReplaceDeviceErr + name);
}
