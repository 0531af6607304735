/*
 * Lays out one radio button per fader role in columns and ties them to the function's stored role.
 * A click stores the role and calls RefreshFrame, which checks the buttons again from what is
 * stored, so the stored value and not the click decides what shows.
 */
#include "extrafunctions/frExtraFunctionEditorMastersSubs.h"

#include "extrafunctions/classExtraFunction.h"
#include "platform/CommaText.h"
#include "ui/language.h"

#include <QRadioButton>
#include <algorithm>
#include "ui/sRadioButton.h"

namespace {
constexpr int MASTERS_SUBS_TOP = 15, MASTERS_SUBS_ROW = 24, MASTERS_SUBS_LEFT = 20, MASTERS_SUBS_COLUMN = 250;
}  // namespace

TfrmExtraFunctionEditorMastersSubs::TfrmExtraFunctionEditorMastersSubs(QWidget *parent)
    : TfrmExtraFunctionEditorFrame(parent) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorMastersSubs"));
  const QStringList names = CommaTextToList(lExtraFunctionsMastersSubs);
  // The buttons share no group: a stored role without a button must leave all unchecked.
  int n = 0, right = 0, bottom = 0;
  for (int role = 0; role < ROLE_COUNT; ++role) {
    if (role == ROLE_WITHOUT_BUTTON)
      continue;
    auto *button = new TsRadioButton(role < names.size() ? names[role] : QString::number(role), this);
    button->setObjectName(QStringLiteral("rbMastersSubs%1").arg(role));
    button->setAutoExclusive(false);
    button->setProperty("tag", role);
    button->adjustSize();
    // n counts placed buttons, not roles, so the skipped role leaves no gap: role 3 is button 2
    // and lands at y = 15 + 2 * 24 = 63, while role 26 is button 25 and lands at x = 520, y = 39.
    button->move(MASTERS_SUBS_LEFT + (n / BUTTONS_PER_COLUMN) * MASTERS_SUBS_COLUMN,
                 MASTERS_SUBS_TOP + (n % BUTTONS_PER_COLUMN) * MASTERS_SUBS_ROW);
    right = std::max(right, button->geometry().right());
    bottom = std::max(bottom, button->geometry().bottom());
    FRadios[static_cast<size_t>(role)] = button;
    connect(button, &QRadioButton::clicked, this, [this, role] {
      if (FExtraFunction)
        Store([&] { FExtraFunction->FExtraFunctionMastersSubs.SetMastersSubs(role); });
      // With auto-exclusion off, clicking the checked button unchecks it; this refresh checks it
      // again and clears the button checked before.
      RefreshFrame(0);
    });
    ++n;
  }
  setMinimumSize(right + MASTERS_SUBS_LEFT, bottom + MASTERS_SUBS_TOP);
}

void TfrmExtraFunctionEditorMastersSubs::RefreshFrame(TEFEditorOptions) {
  const int role = FExtraFunction ? FExtraFunction->FExtraFunctionMastersSubs.FMastersSubs : -1;
  for (int r = 0; r < ROLE_COUNT; ++r)
    if (QRadioButton *button = FRadios[static_cast<size_t>(r)])
      button->setChecked(r == role);
}
