/*
 * Keeps the order in use and its complement in step: setting the default and loading a text both
 * end by recomputing the kinds left out.
 */
#include "wizards/WizardsUtils.h"

#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <QStringList>
#include <algorithm>

TWizardOrder aWizardOrder{};
TWizardOrder aWizardOrderNotInUse{};

void SetDefaultWizardOrder() {
  aWizardOrder = aWizardOrderDefault;
  UpdateWizardNotInUse();
}

QString GetWizardInUseOrder() {
  QStringList items;
  for (uint8_t kind : aWizardOrder)
    items << QString::number(kind);
  return items.join(u',');
}

void LoadWizardOrder(const QString &s) {
  aWizardOrder.fill(0);
  const QStringList items = CommaTextToList(s);
  const qsizetype count = std::min<qsizetype>(items.size(), TOTAL_WIZARD_TYPES);
  for (qsizetype k = 0; k < count; ++k) {
    int32_t value = 0;
    if (!TryStrToInt(items[k], value))
      break;
    // Stored as a byte, as the file format has always kept it.
    aWizardOrder[static_cast<size_t>(k)] = static_cast<uint8_t>(value);
  }
  // An empty text leaves 0 here, and so does a first item of 256, whose low byte is 0.
  if (aWizardOrder[0] == 0)
    SetDefaultWizardOrder();
  else
    UpdateWizardNotInUse();
}

void UpdateWizardNotInUse() {
  aWizardOrderNotInUse.fill(0);
  // The default order has 19 distinct kinds, so next stays in range: "3,4" leaves 17 kinds, then
  // two zeros.
  size_t next = 0;
  for (uint8_t kind : aWizardOrderDefault)
    if (std::find(aWizardOrder.begin(), aWizardOrder.end(), kind) == aWizardOrder.end())
      aWizardOrderNotInUse[next++] = kind;
}
