/*
 * Copies one fixture's definition to others picked in a modal checklist. CopyProperties finds the
 * origin by name, lists the candidates with the similar ones ticked, and after OK leaves the
 * copying to the patch editor, whose refusal is shown as an error and returned as false.
 */
#include "setup/frShowSetUpCopyProperties.h"

#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "fixtures/PatchEditor.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sCheckListBox.h"

#include <QLabel>

TfrmShowSetUpCopyProperties::TfrmShowSetUpCopyProperties(QWidget *parent, TPatchEditor &editor)
    : TPatchCheckListDialog(parent), FEditor(editor) {
  setObjectName(QStringLiteral("frmShowSetUpCopyProperties"));
  setWindowTitle(lCopyProperties);
}

bool TfrmShowSetUpCopyProperties::CopyProperties(TDevices *pDeviceList, const QString &pOriginDeviceName) {
  const TDevice *origin = nullptr;
  // A null list skips the loop and leaves origin null, so the check below also guards the later
  // uses of pDeviceList.
  for (int i = 0; pDeviceList && i < pDeviceList->Count() && !origin; ++i)
    if (pDeviceList->Get(i)->DeviceName == pOriginDeviceName)
      origin = pDeviceList->Get(i);
  if (!origin || origin->IsForSuperColor)
    return false;
  QString text = lCopyPropertiesTo;
  lbText->setText(text.replace(u'%', origin->DeviceName));
  // The list is emptied first because the dialog object can be run again for another origin.
  lst->clear();
  for (int i = 0; i < pDeviceList->Count(); ++i) {
    const TDevice *d = pDeviceList->Get(i);
    if (d != origin && !d->IsForSuperColor)
      AddName(d->DeviceName, d->Manufacturer == origin->Manufacturer && d->Model == origin->Model &&
                                 d->FixType == origin->FixType);
  }
  if (exec() != QDialog::Accepted)
    return false;
  QString error;
  if (!FEditor.CopyProperties(*origin, CheckedDevices(*pDeviceList), error)) {
    pErr(error);
    return false;
  }
  return true;
}
