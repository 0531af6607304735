/*
 * Ties the fixed-name actions of a scene button's menu to learning and removing bindings.
 * BuildMenus creates the actions with empty captions, RefreshTexts sets the texts that stay the
 * same for every button, Connect attaches a handler to the actions it finds, and Refresh fills in
 * the captions and states that depend on the target. The object names are the link between these
 * steps. The handlers ask FTarget again when an item is triggered, so a menu built once serves
 * whichever button it is opened on.
 */
#include "bindings/SceneLearnMenu.h"

#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QAction>
#include <QMenu>

namespace {

// Searches the whole tree below owner and gives nullptr when the window leaves an item out, so
// callers test the result.
QAction *item(QObject &owner, const char *name) { return owner.findChild<QAction *>(QLatin1String(name)); }

// The items of one MIDI device; device 2's names end in "2".
struct TMIDINames {
  const char *Scene, *RemoveScene, *Button, *RemoveButton, *Feedback, *RemoveFeedback;
};
// The strings follow the field order of TMIDINames. Windows with their own menu layout use these
// names too, so a name changed here must be changed there as well, or the lookup finds nothing.
constexpr TMIDINames MIDI_NAMES[2] = {
    {"mnuMIDIScene", "mnuMIDIRemoveScene", "mnuMIDISceneButton", "mnuMIDIRemoveSceneButton",
     "mnuMIDIFeedbackSceneButton", "mnuMIDIFeedbackRemoveSceneButton"},
    {"mnuMIDIScene2", "mnuMIDIRemoveScene2", "mnuMIDISceneButton2", "mnuMIDIRemoveSceneButton2",
     "mnuMIDIFeedbackSceneButton2", "mnuMIDIFeedbackRemoveSceneButton2"}};
constexpr const char *DMX_SCENE = "mnuDMXScene";
constexpr const char *DMX_REMOVE_SCENE = "mnuDMXRemoveScene";
constexpr const char *DMX_BUTTON = "mnuDMXSceneButton";
constexpr const char *DMX_REMOVE_BUTTON = "mnuDMXRemoveSceneButton";

void addItem(QMenu &menu, const char *name) {
  QAction *a = menu.addAction(QString());
  a->setObjectName(QLatin1String(name));
}

} // namespace

TSceneLearnMenu::TSceneLearnMenu(QObject &owner, TActionsList &midi1, TActionsList &midi2, TActionsList &dmx,
                                 TActionMIDIDMXType midiKind, TActionMIDIDMXType dmxKind)
    : FOwner(owner), FMIDI1(midi1), FMIDI2(midi2), FDMX(dmx), FMIDIKind(midiKind), FDMXKind(dmxKind) {}

void TSceneLearnMenu::BuildMenus(QMenu &menu, const TSubMenuNames &subMenus) {
  for (int d = 0; d < 2; ++d) {
    QMenu *sub = menu.addMenu(QString());
    sub->setObjectName(QLatin1String(subMenus[d]));
    const TMIDINames &n = MIDI_NAMES[d];
    addItem(*sub, n.Scene);
    addItem(*sub, n.RemoveScene);
    sub->addSeparator();
    addItem(*sub, n.Button);
    addItem(*sub, n.RemoveButton);
    sub->addSeparator();
    addItem(*sub, n.Feedback);
    addItem(*sub, n.RemoveFeedback);
  }
  QMenu *dmx = menu.addMenu(QString());
  dmx->setObjectName(QLatin1String(subMenus[2]));
  addItem(*dmx, DMX_SCENE);
  addItem(*dmx, DMX_REMOVE_SCENE);
  dmx->addSeparator();
  addItem(*dmx, DMX_BUTTON);
  addItem(*dmx, DMX_REMOVE_BUTTON);
}

void TSceneLearnMenu::RefreshTexts(QObject &owner, const TSubMenuNames &subMenus) {
  // The pairs hold the addresses of the language strings, so their present text is read on each
  // call.
  const std::pair<const char *, const QString *> menus[] = {
      {subMenus[0], &lMIDIMap1}, {subMenus[1], &lMIDIMap2}, {subMenus[2], &lDMXMap}};
  for (const auto &[name, text] : menus)
    if (auto *m = owner.findChild<QMenu *>(QLatin1String(name)))
      m->setTitle(*text);
  // The learn items for codes and feedback are left out because their captions carry the code's
  // description, which Refresh adds.
  const std::pair<const char *, const QString *> items[] = {
      {MIDI_NAMES[0].Scene, &lMIDISceneUsed},           {MIDI_NAMES[1].Scene, &lMIDISceneUsed},
      {MIDI_NAMES[0].RemoveScene, &lRemoveMIDI},        {MIDI_NAMES[1].RemoveScene, &lRemoveMIDI},
      {MIDI_NAMES[0].RemoveButton, &lRemoveMIDI},       {MIDI_NAMES[1].RemoveButton, &lRemoveMIDI},
      {MIDI_NAMES[0].RemoveFeedback, &lRemoveMIDIFeedback}, {MIDI_NAMES[1].RemoveFeedback, &lRemoveMIDIFeedback},
      {DMX_SCENE, &lDMXSceneUsed},                      {DMX_REMOVE_SCENE, &lRemoveDMX},
      {DMX_REMOVE_BUTTON, &lRemoveDMX}};
  for (const auto &[name, text] : items)
    if (QAction *a = item(owner, name))
      a->setText(*text);
}

// Connects run to the named item, if there is one. run returns true when bindings may have
// changed, and FOnChange is called in that case alone. The item is the connection's context, so
// the connection ends with it; the lambda holds this, so this object has to outlive the item's
// last trigger.
void TSceneLearnMenu::on(const char *name, std::function<bool()> run) {
  QAction *a = item(FOwner, name);
  if (!a)
    return;
  QObject::connect(a, &QAction::triggered, a, [this, run = std::move(run)] {
    if (run() && FOnChange)
      FOnChange();
  });
}

// Call it after the items exist, and one time per object: a second call would add second
// connections, and a click would then run its handler twice.
void TSceneLearnMenu::Connect() {
  const auto target = [this] { return FTarget ? FTarget() : TSceneLearnTarget{}; };
  // The scene's bindings and the code's follow the MIDI shift of device 1 (DMX has none).
  const auto shift = [this] { return FMIDI1.ShiftActive(); };
  TActionsList *const sets[2] = {&FMIDI1, &FMIDI2};
  for (int d = 0; d < 2; ++d) {
    // set and device are copied into the lambdas, so each keeps those of its own turn of the loop.
    TActionsList *set = sets[d];
    const TMIDINames &n = MIDI_NAMES[d];
    const int32_t device = d + 1;
    // Without a stored scene the test fails first and the learn dialog is not opened.
    on(n.Scene, [=, this] {
      const TSceneLearnTarget t = target();
      return t.SceneExists && InputMIDIGetValues(*set, t.Page, t.Index, shift(), FMIDIKind, true, device);
    });
    // Reports a change even when no binding was there to remove.
    on(n.RemoveScene, [=, this] {
      const TSceneLearnTarget t = target();
      set->ActionMIDIDMXList().RemoveAction(t.Page, t.Index, shift(), FMIDIKind);
      return true;
    });
    // A code can be bound without a stored scene, so SceneExists is not asked here.
    on(n.Button, [=] { return InputMIDIActionGetValues(*set, shift(), true, device, target().ActionCode); });
    on(n.RemoveButton, [=] {
      set->RemoveActionCode(target().ActionCode, shift());
      return true;
    });
    on(n.Feedback, [=] {
      FeedbackMIDILearn(*set, target().ActionCode, shift(), device);
      return true;
    });
    on(n.RemoveFeedback, [=] {
      set->ActionFeedbackList().RemoveByActionCode(target().ActionCode, shift());
      return true;
    });
  }
  on(DMX_SCENE, [=, this] {
    const TSceneLearnTarget t = target();
    return t.SceneExists && InputDMXGetChannel(FDMX, t.Page, t.Index, FDMXKind);
  });
  on(DMX_REMOVE_SCENE, [=, this] {
    const TSceneLearnTarget t = target();
    FDMX.ActionMIDIDMXList().RemoveAction(t.Page, t.Index, false, FDMXKind);
    return true;
  });
  on(DMX_BUTTON, [=, this] { return InputDMXGetActionChannel(FDMX, target().ActionCode); });
  on(DMX_REMOVE_BUTTON, [=, this] {
    FDMX.RemoveActionCode(target().ActionCode, false);
    return true;
  });
}

void TSceneLearnMenu::Refresh() {
  // With no target callback the default target applies: no scene and an empty code.
  const TSceneLearnTarget t = FTarget ? FTarget() : TSceneLearnTarget{};
  const QString description = ActionGetDescriptionForPopupMenu(t.ActionCode);
  const std::pair<const char *, QString> captions[] = {{MIDI_NAMES[0].Button, lMIDIControlUsed + description},
                                                       {MIDI_NAMES[1].Button, lMIDIControlUsed + description},
                                                       {DMX_BUTTON, lDMXControlUsed + description},
                                                       {MIDI_NAMES[0].Feedback, lMIDIButtonFeedback + description},
                                                       {MIDI_NAMES[1].Feedback, lMIDIButtonFeedback + description}};
  for (const auto &[name, caption] : captions)
    if (QAction *a = item(FOwner, name))
      a->setText(caption);
  const auto enable = [this](const char *name, bool on) {
    if (QAction *a = item(FOwner, name))
      a->setEnabled(on);
  };
  // The states are taken from the same shift layer that the remove handlers use, so an enabled
  // remove item has a binding to remove while the shift stays as it is.
  const bool shift = FMIDI1.ShiftActive();
  TActionsList *const sets[2] = {&FMIDI1, &FMIDI2};
  for (int d = 0; d < 2; ++d) {
    const TMIDINames &n = MIDI_NAMES[d];
    enable(n.Scene, t.SceneExists);
    enable(n.RemoveScene, t.SceneExists && sets[d]->ActionMIDIDMXList().HasAction(t.Page, t.Index, shift, FMIDIKind));
    enable(n.RemoveButton, sets[d]->HasActionCode(t.ActionCode, shift));
    enable(n.RemoveFeedback, sets[d]->ActionFeedbackList().FindByActionCode(t.ActionCode, shift) != nullptr);
  }
  enable(DMX_SCENE, t.SceneExists);
  // DMX bindings have no shift layer.
  enable(DMX_REMOVE_SCENE, t.SceneExists && FDMX.ActionMIDIDMXList().HasAction(t.Page, t.Index, false, FDMXKind));
  enable(DMX_REMOVE_BUTTON, FDMX.HasActionCode(t.ActionCode, false));
}
