#pragma once
// The binding menu of a window's controls: a right-click on a control that stands for action
// codes offers, per code, to bind it to a MIDI message of device 1 or 2 or to a DMX input channel,
// to remove that binding, and (for codes with feedback) to set or remove its MIDI feedback. The
// window attaches comma lists of codes to its controls, or to one of its own pop-up menus; the
// builder makes and maintains the entries. Captions and states are set each time a menu pops up,
// so they follow the UI language and the bindings.
//
// User-interface thread only.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ui/ActionPopupMenu.h"

class QAction;
class QMenu;
class QWidget;
class TActionsList;

struct TActionPopupMenuItem {
  QString ActionCode;
  QPointer<QWidget> Control;   // the control it serves; null for an existing menu
  QPointer<QMenu> PopupMenu;   // the menu that carries its entries
  bool OwnsMenu = false;       // the builder made PopupMenu (a window's own menu is never freed here)
};

class TActionPopupMenu final : public IActionPopupMenu {
public:
  // The three binding sets (MIDI device 1, MIDI device 2, DMX input), not owned.
  TActionPopupMenu(TActionsList &MIDIActionsList1, TActionsList &MIDIActionsList2, TActionsList &DMXActionsList);
  ~TActionPopupMenu() override;
  TActionPopupMenu(const TActionPopupMenu &) = delete;
  TActionPopupMenu &operator=(const TActionPopupMenu &) = delete;

  // Each code of the comma list becomes an attachment of the control; with at least one, the
  // control gets a new pop-up menu over them.
  void AddActionMenuButton(QAbstractButton *button, const QString &codes) override;
  void AddActionMenuFader(QWidget *fader, const QString &codes) override;
  void AddActionMenuControl(QWidget *control, const QString &codes);
  // Appends the three entries to the window's own menu (captions and states set at once).
  void AddActionMenuExistingMenu(QMenu *menu, const QString &codes) override;
  // Frees every attachment of the code (the window removes its menu entries itself).
  void RemoveActionFromExistingMenu(const QString &code) override;
  // Frees every attachment and every menu the builder made.
  void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }
  const TActionPopupMenuItem &Item(int i) const { return *FItems[static_cast<size_t>(i)]; }
  // The menu made for a control; null when it has none.
  QMenu *MenuOf(const QWidget *control) const;
  // Sets the captions and enabled states of a menu's entries from the current texts and sets.
  void RefreshMenu(QMenu *menu) const;
  // Called after an entry changed a binding set (the show is then modified).
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

private:
  enum TRole { rMap1, rMap2, rMapDMX, rLearn1, rRemove1, rFeedback1, rRemoveFeedback1, rLearn2, rRemove2,
               rFeedback2, rRemoveFeedback2, rLearnDMX, rRemoveDMX };
  int addCodes(QWidget *control, QMenu *menu, bool ownsMenu, const QString &codes);
  void buildEntries(QMenu *menu, const std::vector<int> &attachments);
  QAction *addEntry(QMenu *menu, TRole role, int attachment);
  void run(TRole role, const QString &code);
  void refreshAction(QAction *action) const;

  TActionsList &FMIDIActionsList1;
  TActionsList &FMIDIActionsList2;
  TActionsList &FDMXActionsList;
  std::vector<std::unique_ptr<TActionPopupMenuItem>> FItems;
  std::function<void()> FOnChange;
  // Entries of a window's own menu may outlive the builder: they act only while it lives.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
