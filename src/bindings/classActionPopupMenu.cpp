/*
 * Attaches binding entries to context menus and turns a click on one of them into a change of a
 * binding set. addCodes splits a comma list into records in FItems, and buildEntries gives the
 * menu three submenus whose entries carry a role and an action code as Qt properties. RefreshMenu
 * walks those entries and lets refreshAction derive caption and enabled state from the role, while
 * a triggered entry reaches run, which picks the binding set by the same role. A new role
 * therefore needs a case in both switches.
 */
#include "bindings/classActionPopupMenu.h"

#include <QAbstractButton>
#include <QMenu>
#include <algorithm>
#include <set>

#include "bindings/classAction.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {

// refreshAction recognises its entries by the presence of this property, so entries that a window
// put into its own menu stay untouched.
const char *const kRole = "veltranoActionRole";
const char *const kCode = "veltranoActionCode";

}  // namespace

TActionPopupMenu::TActionPopupMenu(TActionsList &MIDIActionsList1, TActionsList &MIDIActionsList2,
                                   TActionsList &DMXActionsList)
    : FMIDIActionsList1(MIDIActionsList1), FMIDIActionsList2(MIDIActionsList2), FDMXActionsList(DMXActionsList) {}

TActionPopupMenu::~TActionPopupMenu() { Clear(); }

// One menu can appear in several records: the list A,B makes two records and one menu. The set
// lets it be deleted once, and the QPointer of the second record reads null after that. It is also
// null when the control was destroyed first, because the control is the parent of the menu.
void TActionPopupMenu::Clear() {
  std::set<QMenu *> freed;
  for (const auto &item : FItems)
    if (item->OwnsMenu && item->PopupMenu && freed.insert(item->PopupMenu.data()).second)
      delete item->PopupMenu.data();
  FItems.clear();
}

void TActionPopupMenu::AddActionMenuButton(QAbstractButton *button, const QString &codes) {
  AddActionMenuControl(button, codes);
}

void TActionPopupMenu::AddActionMenuFader(QWidget *fader, const QString &codes) { AddActionMenuControl(fader, codes); }

void TActionPopupMenu::AddActionMenuControl(QWidget *control, const QString &codes) {
  if (!control)
    return;
  auto *menu = new QMenu(control);
  // Without a usable code the control keeps its former context menu policy, and the empty menu is
  // freed.
  if (addCodes(control, menu, true, codes) == 0) {
    delete menu;
    return;
  }
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is the context object of both connections, so they end with it and the lambdas cannot
  // run on a deleted menu.
  QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                   [control, menu](const QPoint &pos) { menu->popup(control->mapToGlobal(pos)); });
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { RefreshMenu(menu); });
}

void TActionPopupMenu::AddActionMenuExistingMenu(QMenu *menu, const QString &codes) {
  if (!menu)
    return;
  // No aboutToShow handler is connected here, so a later change of the bindings shows up only
  // after another RefreshMenu call.
  if (addCodes(nullptr, menu, false, codes) > 0)
    RefreshMenu(menu);
}

void TActionPopupMenu::RemoveActionFromExistingMenu(const QString &code) {
  std::erase_if(FItems, [&code](const auto &item) { return item->ActionCode == code && !item->OwnsMenu; });
}

QMenu *TActionPopupMenu::MenuOf(const QWidget *control) const {
  for (const auto &item : FItems)
    if (item->Control == control && item->OwnsMenu)
      return item->PopupMenu;
  return nullptr;
}

int TActionPopupMenu::addCodes(QWidget *control, QMenu *menu, bool ownsMenu, const QString &codes) {
  std::vector<int> added;
  for (const QString &raw : codes.split(u',')) {
    const QString code = raw.trimmed();
    if (code.isEmpty())
      continue;
    auto item = std::make_unique<TActionPopupMenuItem>();
    item->ActionCode = code;
    item->Control = control;
    item->PopupMenu = menu;
    item->OwnsMenu = ownsMenu;
    // Count() before the push is the index the new record gets: with three records present, the
    // first new code gets 3.
    added.push_back(Count());
    FItems.push_back(std::move(item));
  }
  if (!added.empty())
    buildEntries(menu, added);
  return static_cast<int>(added.size());
}

QAction *TActionPopupMenu::addEntry(QMenu *menu, TRole role, int attachment) {
  QAction *a = menu->addAction(QString());
  a->setData(attachment);
  a->setProperty(kRole, int(role));
  const QString code = Item(attachment).ActionCode;
  a->setProperty(kCode, code);
  // The entry acts on its own code: later attachments or removals cannot redirect it.
  QObject::connect(a, &QAction::triggered, menu, [this, alive = std::weak_ptr<bool>(FAlive), role, code] {
    // The end of the builder releases FAlive, so lock() fails from then on and this is not
    // touched.
    if (alive.lock())
      run(role, code);
  });
  return a;
}

void TActionPopupMenu::buildEntries(QMenu *menu, const std::vector<int> &attachments) {
  struct TTop {
    TRole top, learn, remove, feedback, removeFeedback;
    int tag;
  };
  // The DMX row repeats its learn and remove roles only to fill the feedback columns, which the
  // test on rMapDMX below keeps unused. The negative tags cannot collide with attachment indexes,
  // which start at 0.
  const TTop tops[] = {{rMap1, rLearn1, rRemove1, rFeedback1, rRemoveFeedback1, -1},
                       {rMap2, rLearn2, rRemove2, rFeedback2, rRemoveFeedback2, -2},
                       {rMapDMX, rLearnDMX, rRemoveDMX, rLearnDMX, rRemoveDMX, -3}};
  for (const TTop &t : tops) {
    QMenu *sub = menu->addMenu(QString());
    QAction *top = sub->menuAction();
    top->setData(t.tag);
    top->setProperty(kRole, int(t.top));
    bool first = true;
    for (int i : attachments) {
      if (!first)
        sub->addSeparator();
      first = false;
      addEntry(sub, t.learn, i);
      addEntry(sub, t.remove, i);
      if (t.top != rMapDMX && MidiHasFeedback(Item(i).ActionCode)) {
        sub->addSeparator();
        addEntry(sub, t.feedback, i);
        addEntry(sub, t.removeFeedback, i);
      }
    }
  }
}

void TActionPopupMenu::RefreshMenu(QMenu *menu) const {
  if (!menu)
    return;
  for (QAction *a : menu->actions()) {
    refreshAction(a);
    if (a->menu())
      RefreshMenu(a->menu());
  }
}

void TActionPopupMenu::refreshAction(QAction *a) const {
  const QVariant roleValue = a->property(kRole);
  if (!roleValue.isValid())
    return;
  const QString code = a->property(kCode).toString();
  const QString description = ActionGetDescriptionForPopupMenu(code);
  // The shift state of device 1 counts for both MIDI sets, here and in run; DMX codes are looked
  // up with shift false.
  const bool shift = FMIDIActionsList1.ShiftActive();
  const auto hasFeedback = [&](const TActionsList &set) {
    return set.ActionFeedbackList().FindByActionCode(code, shift) != nullptr;
  };
  switch (static_cast<TRole>(roleValue.toInt())) {
  case rMap1: a->setText(lMIDIMap1); break;
  case rMap2: a->setText(lMIDIMap2); break;
  case rMapDMX: a->setText(lDMXMap); break;
  case rLearn1:
  case rLearn2: a->setText(lMIDIControlUsed + description); break;
  case rLearnDMX: a->setText(lDMXControlUsed + description); break;
  case rFeedback1:
  case rFeedback2: a->setText(lMIDIControlFeedback + description); break;
  case rRemove1:
    a->setText(lRemoveMIDI);
    a->setEnabled(FMIDIActionsList1.HasActionCode(code, shift));
    break;
  case rRemove2:
    a->setText(lRemoveMIDI);
    a->setEnabled(FMIDIActionsList2.HasActionCode(code, shift));
    break;
  case rRemoveDMX:
    a->setText(lRemoveDMX);
    a->setEnabled(FDMXActionsList.HasActionCode(code, false));
    break;
  case rRemoveFeedback1:
    a->setText(lRemoveMIDIFeedback);
    a->setEnabled(hasFeedback(FMIDIActionsList1));
    break;
  case rRemoveFeedback2:
    a->setText(lRemoveMIDIFeedback);
    a->setEnabled(hasFeedback(FMIDIActionsList2));
    break;
  }
}

void TActionPopupMenu::run(TRole role, const QString &code) {
  const bool shift = FMIDIActionsList1.ShiftActive();
  // Only the learn calls report whether something changed; removals and feedback calls are taken
  // as a change, and heading roles fall to default and report none.
  bool changed = true;
  switch (role) {
  case rLearn1: changed = InputMIDIActionGetValues(FMIDIActionsList1, shift, true, 1, code); break;
  case rLearn2: changed = InputMIDIActionGetValues(FMIDIActionsList2, shift, true, 2, code); break;
  case rRemove1: FMIDIActionsList1.RemoveActionCode(code, shift); break;
  case rRemove2: FMIDIActionsList2.RemoveActionCode(code, shift); break;
  case rFeedback1: FeedbackMIDILearn(FMIDIActionsList1, code, shift, 1); break;
  case rFeedback2: FeedbackMIDILearn(FMIDIActionsList2, code, shift, 2); break;
  case rRemoveFeedback1: FMIDIActionsList1.ActionFeedbackList().RemoveByActionCode(code, shift); break;
  case rRemoveFeedback2: FMIDIActionsList2.ActionFeedbackList().RemoveByActionCode(code, shift); break;
  case rLearnDMX: changed = InputDMXGetActionChannel(FDMXActionsList, code); break;
  case rRemoveDMX: FDMXActionsList.RemoveActionCode(code, false); break;
  default: changed = false; break;
  }
  if (changed && FOnChange)
    FOnChange();
}
