// The context menus of a free-form panel and the editing commands behind them: adding, removing,
// duplicating (also into another panel), copying and pasting controls and functions, the
// bindings of controls to MIDI, DMX, feedback and letters, group rules, execution groups, page
// targets, the page list's menu and the drops of scenes and of the wizard constructor's function.
//
// One event filter per panel, put on the area and on every control ahead of the designer's,
// opens the menus (right click with the "right click for menu" setting, or a left click while
// "Menu" is down) and takes the drops, in run and edit mode alike.
//
// User-interface thread. Whatever replaces or frees a function of an active panel runs inside
// the panel's structural guard (the engine pause of the main window).

#include "freeform/frFreeFormMenus.h"

#include "bindings/classAction.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "freeform/FreeFormCells.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/classFreeFormKeyboard.h"
#include "freeform/classFreeFormLabel.h"
#include "freeform/frFreeForm.h"
#include "ui/TextOr.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/frColorDialog.h"
#include "ui/frFreeFormLabelProperties.h"
#include "ui/frInputDialog.h"
#include "ui/frInputDialogInteger.h"
#include "ui/frInputDialogTextColorImage.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "interfaces/frHardwareSetupEditAsText.h"
#include "ui/sSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QCoreApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <array>

Q_DECLARE_LOGGING_CATEGORY(lcFreeForm)

std::function<int(QDialog &)> TfrmFreeForm::RunMenuDialog;

namespace {

// RefreshPopupMenus looks the filter up among the panel's children by this name, as no member
// points to it; the name given in the constructor and the one searched for must stay the same.
constexpr const char *MENU_FILTER_NAME = "freeFormMenuFilter";

// A RunMenuDialog that is set takes the place of exec() and its result is read the same way, so it
// must return QDialog::Accepted for the caller to take over the dialog's values. It can fill in
// the dialog's fields before it returns.
int runDialog(QDialog &dialog) {
  return TfrmFreeForm::RunMenuDialog ? TfrmFreeForm::RunMenuDialog(dialog) : dialog.exec();
}

// The two kinds of control that have a slot in the panel's controller, a group rule and the page 0
// switch. Page buttons are not among them although they take MIDI and DMX bindings too, which is
// why RemoveControl asks for them separately.
bool isBoundControl(const QWidget *w) {
  return dynamic_cast<const TFreeFormButtonEF *>(w) || dynamic_cast<const TFreeFormFaderEF *>(w);
}

// The index of the control's function within a controller page, or -1 for a null pointer and for
// controls without a function. AssignWizardFunction relies on the -1 to turn such controls away.
int32_t slotOf(const QWidget *w) {
  if (auto *b = dynamic_cast<const TFreeFormButtonEF *>(w))
    return b->ExtraFunctionIndex();
  if (auto *f = dynamic_cast<const TFreeFormFaderEF *>(w))
    return f->ExtraFunctionIndex();
  return -1;
}

// Which page a control plays is settled by passing this answer to effectivePage. A null pointer or
// a control without a function gives false.
bool executePage0Of(const QWidget *w) {
  if (auto *b = dynamic_cast<const TFreeFormButtonEF *>(w))
    return b->ExecutePage0();
  if (auto *f = dynamic_cast<const TFreeFormFaderEF *>(w))
    return f->ExecutePage0();
  return false;
}

void setExecutePage0(QWidget *w, bool v) {
  if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w))
    b->SetExecutePage0(v);
  else if (auto *f = dynamic_cast<TFreeFormFaderEF *>(w))
    f->SetExecutePage0(v);
}

// Right click with the setting, or a left click while "Menu" is down.
bool opensMenu(const TfrmFreeForm &panel, const QMouseEvent &m) {
  return (m.button() == Qt::RightButton && wpRightClickForMenu) ||
         (m.button() == Qt::LeftButton && panel.btMenu->isChecked());
}

// The filter is a child of the panel, which deletes it, so nothing else has to free it. An event
// answered with true goes no further: neither the designer's filter nor the control itself sees
// it. Whatever is answered with false carries on as if this filter were not there, which is how an
// ordinary click still plays or selects a control.
class TFreeFormMenuFilter final : public QObject {
public:
  explicit TFreeFormMenuFilter(TfrmFreeForm &panel) : QObject(&panel), FPanel(panel) {
    setObjectName(QLatin1String(MENU_FILTER_NAME));
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
      return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        return mousePress(w, *static_cast<QMouseEvent *>(event));
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // One cast serves both events, because QDragEnterEvent derives from QDragMoveEvent.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (FPanel.AcceptsDrop(w, drag->mimeData()))
          drag->acceptProposedAction();
        else
          drag->ignore();
        // The event ends here even when the drop is refused; ignore() has already told the drag
        // that this place does not take it.
        return true;
      }
      case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The position comes relative to the watched widget. DropOn needs it that way to place a
        // new control on the area, and in screen coordinates as well to open a menu there.
        const QPoint pos = drop->position().toPoint();
        if (FPanel.DropOn(w, drop->mimeData(), pos, w->mapToGlobal(pos)))
          drop->acceptProposedAction();
        else
          drop->ignore();
        return true;
      }
      default:
        return false;
    }
  }

private:
  bool mousePress(QWidget *w, const QMouseEvent &m) {
    const QPoint global = m.globalPosition().toPoint();
    if (w == FPanel.Area()) {
      // The area has a menu in edit mode only. In run mode the press is passed on.
      if (!FPanel.Editing() || !opensMenu(FPanel, m))
        return false;
      // Kept before the menu opens, because AddControlFromMenu runs later, from the chosen item,
      // and puts the new control at this point.
      FPanel.lastX = m.position().toPoint().x();
      FPanel.lastY = m.position().toPoint().y();
      FPanel.PopupMenuFor(w, global);
      return true;
    }
    // Set on each press on a control, even one that opens no menu and goes on to play it. With
    // nothing selected in the designer, DuplicateSelectedComponents falls back on this control.
    FPanel.lastComponent = w;
    if (!opensMenu(FPanel, m))
      return false;
    // A page button's menu opens in kiosk mode too: it is the only way to set it up there.
    if (FPanel.Kiosk() && !dynamic_cast<TFreeFormButtonPage *>(w))
      return false;
    // Opening a button's menu ends a waiting wizard assignment. Otherwise the next left click on a
    // control would still be taken as the place for the wizard's function instead of playing it.
    if (dynamic_cast<TFreeFormButtonEF *>(w) && WizardConstructorCanAssingTo)
      DeActivateWizardConstructorAssingTo();
    FPanel.PopupMenuFor(w, global);
    return true;
  }

  TfrmFreeForm &FPanel;
};

// The action is a child of the panel and not of the menu, and its object name is the key by which
// item() finds it again for its text, tick and visibility. Names must therefore be unique within
// the panel, not just within one menu.
QAction *addItem(TfrmFreeForm &panel, QMenu *menu, const char *name) {
  auto *a = new QAction(&panel);
  a->setObjectName(QLatin1String(name));
  menu->addAction(a);
  return a;
}

// Two objects come out of one name: the entry in the parent menu keeps the plain name and the
// sub-menu adds "Menu". With "mnuDuplicateTo1", item() finds the entry to name or hide it, while
// RebuildFreeFormMenu looks for "mnuDuplicateTo1Menu" to enable or disable the list.
QMenu *addSubMenu(TfrmFreeForm &panel, QMenu *menu, const char *name) {
  auto *sub = new QMenu(&panel);
  sub->setObjectName(QLatin1String(name) + QStringLiteral("Menu"));
  sub->menuAction()->setObjectName(QLatin1String(name));
  menu->addMenu(sub);
  return sub;
}

// Null without a manager, for a place that holds no panel, and for a form of another class. The
// index is not checked here; callers count from 0 to below FREE_FORM_COUNT.
TfrmFreeForm *panelOf(TFreeFormManager *manager, int i) {
  return manager ? dynamic_cast<TfrmFreeForm *>(manager->frmFreeForm[static_cast<size_t>(i)]) : nullptr;
}

// findChild searches the whole tree below the panel and gives null for an unknown name. The
// Prepare methods use the result without a test, so an item they name has to be created in
// CreateMenus first.
QAction *item(const TfrmFreeForm &panel, const QString &name) { return panel.findChild<QAction *>(name); }
QAction *item(const TfrmFreeForm &panel, const char *name) { return item(panel, QLatin1String(name)); }

// The group items: the rule field each sub-menu sets.
struct TGroupMenu {
  const char *Name;
  // A pointer to the rule's member lets one loop build, tick and store the seven menus. Choosing
  // mnuGroupOn_5, for example, writes 5 into FGroupOnId of the control's rule.
  int32_t TFreeFormRule::*Field;
  // True for the menus a fader shows as well. These are the two memberships the group rules read
  // from a fader; the other fields are read from buttons only.
  bool ForFader;
};
// The entries work in pairs: a "turn" number on one button acts on the controls whose membership
// has the same number. With 3 in FGroupTurnOnId of button A and 3 in FGroupOnId of button B, a
// click on A while it is not selected turns B on. The "when off" fields act instead when A is
// clicked while selected.
constexpr std::array<TGroupMenu, 7> GROUP_MENUS{{
    {"mnuButtonGroup", &TFreeFormRule::FGroupId, false},
    {"mnuGroupOn", &TFreeFormRule::FGroupOnId, true},
    {"mnuGroupTurnOn", &TFreeFormRule::FGroupTurnOnId, false},
    {"mnuGroupTurnOnWhenOff", &TFreeFormRule::FGroupTurnOnWhenOffId, false},
    {"mnuGroupOff", &TFreeFormRule::FGroupOffId, true},
    {"mnuGroupTurnOff", &TFreeFormRule::FGroupTurnOffId, false},
    {"mnuGroupTurnOffWhenOff", &TFreeFormRule::FGroupTurnOffWhenOffId, false},
}};

// Page-button targets and their items.
struct TPageTarget {
  const char *Name;
  // Stored as it is in the button's GotoPage. The rest of the menu code takes a value of 0 or more
  // as the zero-based index of a chosen page, so these targets must stay below 0.
  int32_t Target;
};
constexpr std::array<TPageTarget, 6> PAGE_TARGETS{{
    {"mnuButtonPageReleaseAll", GOTO_RELEASE_ALL},
    {"mnuButtonPageReleasePage", GOTO_RELEASE_PAGE},
    {"mnuButtonPageFirst", GOTO_FIRST_PAGE},
    {"mnuButtonPageUp", GOTO_PAGE_UP},
    {"mnuButtonPageDown", GOTO_PAGE_DOWN},
    {"mnuButtonPageLast", GOTO_LAST_PAGE},
}};

}  // namespace

// ---- building the menus

void TfrmFreeForm::CreateMenus() {
  // CreateMenus builds the items once, without texts, and connects them to handlers that look up
  // lastComponent when clicked. The same items thus serve whichever control the menu was opened
  // on. The filter goes on the area here; the controls get it from RefreshPopupMenus.
  auto *filter = new TFreeFormMenuFilter(*this);
  FArea->setAcceptDrops(true);
  FArea->installEventFilter(filter);

  popupMain = new QMenu(this);
  popupMain->setObjectName(QStringLiteral("popupMain"));
  for (const char *name : {"mnuAddButtonEF", "mnuAddFaderEF", "mnuAddText", "mnuAddFrame", "mnuAddPreview",
                           "mnuAddButtonPage"}) {
    QAction *a = addItem(*this, popupMain, name);
    // The item's name doubles as the kind of control to create, so a name added to this list needs
    // a branch in AddControlFromMenu, which returns null for names it does not know. Capturing the
    // bare pointer is enough, since it points to a string literal.
    connect(a, &QAction::triggered, this, [this, name] { AddControlFromMenu(QLatin1String(name)); });
  }
  popupMain->addSeparator();
  QAction *snapMove = addItem(*this, popupMain, "mnuSnapToGridWhenMove");
  snapMove->setCheckable(true);
  // triggered comes from a choice by the user and not from setChecked, so the ticks that
  // PrepareMainMenu sets while opening the menu do not run this handler. With toggled they would.
  connect(snapMove, &QAction::triggered, this, [this](bool on) { SetSnapToGrid(on); });
  connect(addItem(*this, popupMain, "mnuSnapToGrid"), &QAction::triggered, this, [this] { SnapAllToGrid(); });
  popupMain->addSeparator();
  // ".form" files in the program's "form" folder; the panel steps aside while the dialog is open.
  const auto askFormFile = [this](bool save, QString &fileName) {
    // Returns false when the dialog is cancelled or names no file, leaving fileName as it was. On
    // true it holds the full path to write or read.
    QFileDialog dialog(this, QString(), wpBaseDir + QStringLiteral("form"), QStringLiteral("form (*.form)"));
    dialog.setObjectName(save ? QStringLiteral("dlgExportForm") : QStringLiteral("dlgImportForm"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Remembered so that the panel comes back only if it was visible before, whether the dialog
    // was accepted or cancelled.
    const bool shown = isVisible();
    hide();
    const bool ok = runDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (shown)
      show();
    if (!ok)
      return false;
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    // Saving gives the file the extension the import dialog filters for. A last extension that was
    // typed is replaced: "stage" and "stage.txt" both become "stage.form" in the chosen folder.
    fileName = save ? chosen.path() + QLatin1Char('/') + chosen.completeBaseName() + QStringLiteral(".form")
                    : chosen.filePath();
    return true;
  };
  // The reason a file failed goes to the log in English; the operator reads which file, in the
  // desk's language.
  const auto refused = [this](const QString &told, const QString &error) {
    // Two texts for two readers: the error goes to the log in any case, the other one to the
    // operator if the panel was given an Error callback.
    qCWarning(lcFreeForm).noquote() << error;
    if (FSettings.Error)
      FSettings.Error(told);
  };
  connect(addItem(*this, popupMain, "mnuExport"), &QAction::triggered, this, [this, askFormFile, refused] {
    // The order of the test matters: a cancelled dialog ends it before ExportToFile, so cancelling
    // reports nothing.
    QString fileName, error;
    if (askFormFile(true, fileName) && !ExportToFile(fileName, error))
      refused(FillPlaceholders(TextOr(lErrFreeFormFileNotWritten, "The custom window could not be written to \"%1\"."), fileName),
              error);
  });
  connect(addItem(*this, popupMain, "mnuImport"), &QAction::triggered, this, [this, askFormFile, refused] {
    QString fileName, error, told;
    if (askFormFile(false, fileName) && !ImportFromFile(fileName, error, &told))
      refused(told, error);
    // These steps also follow a cancelled or failed import. The two buttons are set from the
    // current mode, and RefreshPopupMenus puts the filter on the controls the panel holds now; a
    // control without it would neither open a menu nor take a drop.
    btDeleteAll->setVisible(Editing());
    btSizeReset->setVisible(!Editing());
    RefreshPopupMenus();
  });
  popupMain->addSeparator();
  QAction *midi1 = addItem(*this, popupMain, "mnuUseMIDI1");
  QAction *midi2 = addItem(*this, popupMain, "mnuUseMIDI2");
  midi1->setCheckable(true);
  midi2->setCheckable(true);
  connect(midi1, &QAction::triggered, this, [this] { SetMIDIId(1); });
  connect(midi2, &QAction::triggered, this, [this] { SetMIDIId(2); });

  // Removing, duplicating and "Duplicate to" of the three control menus.
  const auto editItems = [this](QMenu *menu, const char *duplicate, const char *duplicateTo, const char *remove) {
    // Passing this panel as the target copies within it. The three menus need differently named
    // items for the same commands because item() searches the whole panel, hence the numbered
    // names at the calls below.
    connect(addItem(*this, menu, duplicate), &QAction::triggered, this, [this] { DuplicateSelectedComponents(this); });
    QMenu *to = addSubMenu(*this, menu, duplicateTo);
    // One item is made for each possible panel, whether or not it exists yet, and
    // RebuildFreeFormMenu decides which of them show. The handler asks the manager again when
    // clicked, so it does not keep a pointer to a panel that may have gone.
    for (int i = 0; i < FREE_FORM_COUNT; ++i) {
      auto *a = new QAction(this);
      a->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(duplicateTo)).arg(i));
      a->setData(i);
      to->addAction(a);
      connect(a, &QAction::triggered, this, [this, i] {
        if (TfrmFreeForm *other = panelOf(FSettings.Manager, i))
          DuplicateSelectedComponents(other);
      });
    }
    menu->addSeparator();
    connect(addItem(*this, menu, remove), &QAction::triggered, this, [this] {
      if (lastComponent)
        RemoveControl(lastComponent);
    });
  };
  // The MIDI, DMX, feedback and letter items of the two bound-control menus.
  const auto bindingItems = [this](QMenu *menu, const char *midiMenu, const char *dmxMenu, const char *keyboard,
                                   const QString &suffix) {
    // Called twice, for the extra-function menu and for the page-button menu. The suffix keeps the
    // inner names apart: the first call gives "mnuMIDIExtraFunction", the second
    // "mnuMIDIExtraFunction2". The sub-menu and keyboard names come complete from the caller.
    QMenu *midi = addSubMenu(*this, menu, midiMenu);
    const auto sub = [&](QMenu *m, const char *name, auto handler) {
      auto *a = new QAction(this);
      a->setObjectName(QLatin1String(name) + suffix);
      m->addAction(a);
      connect(a, &QAction::triggered, this, handler);
    };
    sub(midi, "mnuMIDIExtraFunction", [this] {
      auto *c = dynamic_cast<IFreeFormComponent *>(lastComponent.data());
      // A binding is addressed by the panel's window id and the control's tag, not by the control
      // itself. The remove item, the HasAction tests in the Prepare methods and
      // UnconnectExternalCommands use the same pair and must go on doing so to find what was bound
      // here.
      if (c && FSettings.MIDISet1)
        InputMIDIGetValues(*FSettings.MIDISet1, static_cast<uint32_t>(FMyWindowId), static_cast<uint32_t>(c->GetTag()),
                           false, amdFreeFormMIDI, true, FMIDIId);
    });
    sub(midi, "mnuMIDIRemoveExtraFunction", [this] {
      auto *c = dynamic_cast<IFreeFormComponent *>(lastComponent.data());
      if (c && FSettings.MIDIActionsList1)
        FSettings.MIDIActionsList1->RemoveAction(static_cast<uint32_t>(FMyWindowId), static_cast<uint32_t>(c->GetTag()),
                                                 false, amdFreeFormMIDI);
    });
    midi->addSeparator();
    sub(midi, "mnuMIDIFeedbackExtraFunction", [this] {
      if (auto *fb = dynamic_cast<IFreeFormMIDIFeedback *>(lastComponent.data()))
        FeedbackMIDILearnControlFreeForm(*fb, 1);
    });
    sub(midi, "mnuMIDIFeedbackRemoveExtraFunction", [this] {
      if (auto *fb = dynamic_cast<IFreeFormMIDIFeedback *>(lastComponent.data())) {
        // A status of 0 is what counts as no feedback: the menu then disables this item, and the
        // feedback code sends nothing for a status below 128. The other values are cleared along
        // with it so that nothing of the old setting is left.
        fb->SetMIDIFeedbackData(0);
        fb->SetMIDIFeedbackData1(0);
        fb->SetMIDIFeedbackData2Off(0);
        fb->SetMIDIFeedbackData2On(0);
        fb->SetMIDIFeedbackColorTable(0);
      }
    });
    QMenu *dmx = addSubMenu(*this, menu, dmxMenu);
    sub(dmx, "mnuDMXExtraFunction", [this] {
      auto *c = dynamic_cast<IFreeFormComponent *>(lastComponent.data());
      if (c && FSettings.DMXBindings)
        InputDMXGetChannel(*FSettings.DMXBindings, static_cast<uint32_t>(FMyWindowId),
                           static_cast<uint32_t>(c->GetTag()), amdFreeFormDMX);
    });
    sub(dmx, "mnuDMXRemoveExtraFunction", [this] {
      auto *c = dynamic_cast<IFreeFormComponent *>(lastComponent.data());
      if (c && FSettings.DMXActionsList)
        FSettings.DMXActionsList->RemoveAction(static_cast<uint32_t>(FMyWindowId), static_cast<uint32_t>(c->GetTag()),
                                               false, amdFreeFormDMX);
    });
    connect(addItem(*this, menu, keyboard), &QAction::triggered, this, [this] {
      if (!lastComponent)
        return;
      TfrmFreeFormKeyboard dialog(this);
      dialog.Setup(&FKeyboardManager, lastComponent);
      // The dialog gets the key table and the control in Setup, but its choice is applied only on
      // Accepted, so cancelling applies nothing.
      if (runDialog(dialog) == QDialog::Accepted)
        dialog.Apply();
    });
  };

  popupEditSimpleControl = new QMenu(this);
  popupEditSimpleControl->setObjectName(QStringLiteral("popupEditSimpleControl"));
  connect(addItem(*this, popupEditSimpleControl, "mnuFrameChangeColor"), &QAction::triggered, this, [this] {
    if (auto *shape = dynamic_cast<TFreeFormShape *>(lastComponent.data()))
      shape->SetBrushColor(ChooseColor(shape->BrushColor()));
  });
  connect(addItem(*this, popupEditSimpleControl, "mnuTextChangeText"), &QAction::triggered, this, [this] {
    auto *label = dynamic_cast<TFreeFormLabel *>(lastComponent.data());
    if (!label)
      return;
    TfrmFreeFormLabelProperties dialog(this);
    dialog.setWindowTitle(lFreeFormmnuTextChangeTextText);
    dialog.PromptText = lFreeFormmnuTextChangeTextText;
    dialog.ValueText = label->StaticText();
    // The list is shown as one line per entry and split at the line breaks again below. An emptied
    // box yields a list with one empty entry rather than an empty list, because split keeps empty
    // parts.
    dialog.edLines->setPlainText(label->TextList().join(QLatin1Char('\n')));
    dialog.SetFontName(label->FontName());
    dialog.SetFontSize(label->FontSize());
    dialog.SetFontColor(label->FontColor());
    dialog.SetMode(label->Mode());
    if (runDialog(dialog) != QDialog::Accepted)
      return;
    label->SetStaticText(dialog.ValueText);
    label->SetTextList(dialog.edLines->toPlainText().split(QLatin1Char('\n')));
    label->SetFontName(dialog.FFontName);
    label->SetFontSize(dialog.FFontSize);
    label->SetFontColor(dialog.FFontColor);
    label->SetMode(dialog.GetMode());
    label->UpdateCaption();
    label->update();
  });
  connect(addItem(*this, popupEditSimpleControl, "mnuSendToback"), &QAction::triggered, this, [this] {
    QWidget *c = lastComponent;
    // Previews share this menu but do not take part in the reordering; PrepareSimpleControlMenu
    // hides the item for them.
    if (!dynamic_cast<TFreeFormLabel *>(c) && !dynamic_cast<TFreeFormShape *>(c))
      return;
    // The back of the area is the front of the written order.
    c->lower();
    // The control is taken out before it goes in at the front, so that it stays in the list once.
    // A second entry would have it visited twice by the walks over FComponents.
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), c), FComponents.end());
    FComponents.insert(FComponents.begin(), c);
  });
  popupEditSimpleControl->addSeparator();
  editItems(popupEditSimpleControl, "mnuDuplicate1", "mnuDuplicateTo1", "mnuDeleteControl");

  popUpExtraFunction = new QMenu(this);
  popUpExtraFunction->setObjectName(QStringLiteral("popUpExtraFunction"));
  connect(addItem(*this, popUpExtraFunction, "mnuEditExtraFunction"), &QAction::triggered, this,
          [this] { EditControlFunction(); });
  QMenu *execution = addSubMenu(*this, popUpExtraFunction, "mnuExecutionGroup");
  // Items are named from 1 and steps stored from 0: "mnuExecutionGroup3" sets step 2.
  // PrepareExtraFunctionMenu uses the same shift when it ticks the current step.
  for (int k = 0; k < 4; ++k) {
    auto *a = new QAction(this);
    a->setObjectName(QStringLiteral("mnuExecutionGroup%1").arg(k + 1));
    a->setCheckable(true);
    execution->addAction(a);
    connect(a, &QAction::triggered, this, [this, k] {
      // The function is looked up at the click, on the page the control really plays. Without a
      // control or a function in the slot the choice does nothing.
      TExtraFunction *f = lastComponent ? Controller().GetExtraFunction(effectivePage(executePage0Of(lastComponent)),
                                                                        slotOf(lastComponent))
                                        : nullptr;
      if (f)
        FExtraFunctionController->Edit([f, k] { f->SetExecutionStep(k); });
    });
  }
  QAction *page0 = addItem(*this, popUpExtraFunction, "mnuExecutePage0");
  page0->setCheckable(true);
  connect(page0, &QAction::triggered, this, [this] {
    QWidget *c = lastComponent;
    if (!isBoundControl(c))
      return;
    // The new state is the opposite of the control's own and is not read from the item's tick, so
    // the control remains the one place where the setting lives.
    const bool on = !executePage0Of(c);
    // The function of the page shown stops: the control no longer reaches it.
    if (on)
      FExtraFunctionController->DeActivateByValue(ShownPage(), slotOf(c));
    setExecutePage0(c, on);
    RefreshControls();
  });
  popUpExtraFunction->addSeparator();
  for (const TGroupMenu &g : GROUP_MENUS) {
    QMenu *sub = addSubMenu(*this, popUpExtraFunction, g.Name);
    // Seventeen choices: 0 for no group and groups 1 to 16. The group rules act only on numbers
    // above 0, so 0 needs no special treatment here.
    for (int n = 0; n <= 16; ++n) {
      auto *a = new QAction(this);
      a->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(g.Name)).arg(n));
      a->setCheckable(true);
      a->setData(n);
      sub->addAction(a);
      // The member pointer and the number are copied into the handler, so each of the items made
      // here writes its own field and value. The rule belongs to the page shown at the click, so
      // one control can be in different groups on different pages.
      connect(a, &QAction::triggered, this, [this, field = g.Field, n] {
        auto *c = dynamic_cast<IFreeFormComponent *>(lastComponent.data());
        if (c && isBoundControl(lastComponent))
          FRules.GetComponentRule(ShownPage(), c).*field = n;
      });
    }
  }
  popUpExtraFunction->addSeparator();
  connect(addItem(*this, popUpExtraFunction, "mnuCopy"), &QAction::triggered, this, [this] { CopyControlFunction(); });
  connect(addItem(*this, popUpExtraFunction, "mnuPaste"), &QAction::triggered, this, [this] {
    // With no copied text the failure stays silent. A message appears only when there is text and
    // it could not be pasted.
    if (!PasteControlFunction() && !copyPasteExtraFunction.isEmpty() && FSettings.Error)
      FSettings.Error(TextOr(lErrClipboardNoExtraFunction, "The clipboard holds no extra function."));
  });
  popUpExtraFunction->addSeparator();
  editItems(popUpExtraFunction, "mnuDuplicate2", "mnuDuplicateTo2", "mnuDelete");
  popUpExtraFunction->addSeparator();
  bindingItems(popUpExtraFunction, "mnuMIDIMapping1", "mnuDMXMapping1", "mnuKeyboardExtraFunction", QString());

  popupButtonPage = new QMenu(this);
  popupButtonPage->setObjectName(QStringLiteral("popupButtonPage"));
  connect(addItem(*this, popupButtonPage, "mnuButtonPageTextColorImage"), &QAction::triggered, this, [this] {
    auto *b = dynamic_cast<TFreeFormButtonPage *>(lastComponent.data());
    if (!b)
      return;
    TfrmInputDialogTextColorImageImageOff dialog(this);
    dialog.setWindowTitle(windowTitle());
    dialog.PromptText = lName;
    dialog.ValueText = b->Caption();
    dialog.SetImage(b->Image());
    dialog.SetImageOff(b->ImageOff());
    dialog.SetSceneColor(b->Color());
    if (runDialog(dialog) != QDialog::Accepted)
      return;
    // The dialog works on its own copies of the values; the button changes only from here on,
    // after Accepted.
    b->SetImage(dialog.FImage);
    b->SetImageOff(dialog.FImageOff);
    b->SetCaption(dialog.ValueText);
    b->SetColor(dialog.GetSceneColor());
    b->update();
  });
  popupButtonPage->addSeparator();
  for (const TPageTarget &t : PAGE_TARGETS) {
    QAction *a = addItem(*this, popupButtonPage, t.Name);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, target = t.Target] {
      if (auto *b = dynamic_cast<TFreeFormButtonPage *>(lastComponent.data()))
        b->SetGotoPage(target);
      RefreshControls();
    });
    // The item for a page number is inserted right after "page up", so it sits in the middle of
    // the fixed targets. It stays out of PAGE_TARGETS because it stands for many values and has to
    // ask for one.
    if (t.Target == GOTO_PAGE_UP) {
      QAction *custom = addItem(*this, popupButtonPage, "mnuButtonPageCustom");
      custom->setCheckable(true);
      connect(custom, &QAction::triggered, this, [this] {
        auto *b = dynamic_cast<TFreeFormButtonPage *>(lastComponent.data());
        if (!b)
          return;
        TfrmInputDialogInteger dialog(this);
        dialog.setWindowTitle(windowTitle());
        dialog.PromptText = lPageNumber;
        dialog.edValue->setRange(1, pageCount() + 1);
        // People count pages from 1, GotoPage from 0: a stored 4 is offered as 5, and 5 is stored
        // as 4 again. A button that has one of the fixed targets, below 0, starts the dialog at 1.
        dialog.edValue->setValue(b->GotoPage() < 0 ? 1 : b->GotoPage() + 1);
        if (runDialog(dialog) == QDialog::Accepted)
          b->SetGotoPage(dialog.edValue->value() - 1);
        RefreshControls();
      });
    }
  }
  popupButtonPage->addSeparator();
  editItems(popupButtonPage, "mnuDuplicate3", "mnuDuplicateTo3", "mnuDelete3");
  popupButtonPage->addSeparator();
  bindingItems(popupButtonPage, "mnuMIDIMapping2", "mnuDMXMapping2", "mnuButtonPageKeyboard", QStringLiteral("2"));

  popupDrop = new QMenu(this);
  popupDrop->setObjectName(QStringLiteral("popupDrop"));
  // Both drop menus run after DropOn has returned. The item chosen carries only the kind; the
  // scene, the place and the slot wait in the panel's FDrop and FDragDrop fields until then.
  const std::pair<const char *, int> drops[] = {
      {"mnuDropAsButton", fsdButton}, {"mnuDropAsFader", fsdFader}, {"mnuDropAsButtonShortcut", fsdButtonShortcut}};
  for (const auto &[name, kind] : drops)
    connect(addItem(*this, popupDrop, name), &QAction::triggered, this,
            [this, k = kind] { CreateFromDroppedScene(k); });

  popupAddScene = new QMenu(this);
  popupAddScene->setObjectName(QStringLiteral("popupAddScene"));
  const std::pair<const char *, int> adds[] = {
      {"mnuAddScene", fsaAdd}, {"mnuReplaceScene", fsaReplace}, {"mnuAddSceneAsShortCut", fsaShortcut}};
  for (const auto &[name, kind] : adds)
    connect(addItem(*this, popupAddScene, name), &QAction::triggered, this, [this, k = kind] { AddDroppedScene(k); });

  // The page list: its menu, and "Page+".
  popupPages = new QMenu(this);
  popupPages->setObjectName(QStringLiteral("popupPages"));
  connect(addItem(*this, popupPages, "mnuRemovePage"), &QAction::triggered, this, [this] { RemovePage(); });
  const auto askPageName = [this](const QString &value, QString &name) {
    // Asks for a name for both renaming and adding. False means that the user cancelled or left
    // the name empty, and only the empty name is reported. Whether the name is already taken is
    // left to PageRename and PageAdd, whose refusal the callers report.
    TfrmInputDialog dialog(this);
    dialog.setWindowTitle(lPageName);
    dialog.PromptText = lPageNameNew;
    dialog.ValueText = value;
    if (runDialog(dialog) != QDialog::Accepted)
      return false;
    name = dialog.ValueText;
    if (name.isEmpty()) {
      if (FSettings.Error)
        FSettings.Error(lErrPageNameEmpty);
      return false;
    }
    name = clear(name);
    return true;
  };
  connect(addItem(*this, popupPages, "mnuRenamePage"), &QAction::triggered, this, [this, askPageName] {
    if (lstPages->currentRow() < 0)
      return;
    // PageRename finds the page by its old name, so that name is read before the dialog and also
    // serves as the text offered for editing.
    const QString old = FExtraFunctionController->PageGetName(ShownPage());
    QString name;
    if (!askPageName(old, name))
      return;
    if (!FExtraFunctionController->PageRename(old, name) && FSettings.Error)
      FSettings.Error(lErrPageNameAlreadyExists);
    RefreshControls();
  });
  lstPages->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstPages, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    // The press is handed on before the items are enabled, as the rename item depends on the
    // list's current row.
    PageListMouseDown(pos.y());
    // Removing is offered from two pages up, so this menu cannot take away the last one.
    item(*this, "mnuRemovePage")->setEnabled(pageCount() >= 2);
    item(*this, "mnuRenamePage")->setEnabled(lstPages->currentRow() >= 0);
    popupPages->popup(lstPages->mapToGlobal(pos));
  });
  connect(btAddPage, &QPushButton::clicked, this, [this, askPageName] {
    QString name;
    if (!askPageName(QString(), name))
      return;
    if (!FExtraFunctionController->PageAdd(name, false) && FSettings.Error)
      FSettings.Error(lErrPageNameAlreadyExists);
    RefreshControls();
    UpdateExternalController();
  });
  // Has to come last: the items created above have no text until this call, and it finds them by
  // name.
  RefreshMenuTexts();
}

// Fills in the texts from the language strings. The table holds pointers to the strings, so each
// call shows their present contents and calling it again after a change of language renames the
// menus. Before CreateMenus has run there is nothing to name and it returns.
void TfrmFreeForm::RefreshMenuTexts() {
  if (!popupMain)
    return;
  const std::pair<const char *, const QString *> texts[] = {
      {"mnuAddButtonEF", &lFreeFormmnuAddButtonEF},
      {"mnuAddFaderEF", &lFreeFormmnuAddFaderEF},
      {"mnuAddText", &lFreeFormmnuAddText},
      {"mnuAddFrame", &lFreeFormmnuAddFrame},
      {"mnuAddPreview", &lFreeFormmnuAddPreview},
      {"mnuAddButtonPage", &lFreeFormmnuAddButtonPage},
      {"mnuSnapToGridWhenMove", &lFreeFormSnapToGridWhenMove},
      {"mnuSnapToGrid", &lFreeFormSnapToGrid},
      {"mnuExport", &lFreeFormmnuExport},
      {"mnuImport", &lFreeFormmnuImport},
      {"mnuUseMIDI1", &lFreeFormUseMIDI1},
      {"mnuUseMIDI2", &lFreeFormUseMIDI2},
      {"mnuFrameChangeColor", &lFreeFormmnuFrameChangeColor},
      {"mnuTextChangeText", &lFreeFormmnuTextChangeText},
      {"mnuSendToback", &lFreeFormmnuSendToback},
      {"mnuDuplicate1", &lFreeFormDuplicate},
      {"mnuDuplicate2", &lFreeFormDuplicate},
      {"mnuDuplicate3", &lFreeFormDuplicate},
      {"mnuDuplicateTo1", &lFreeFormDuplicateTo},
      {"mnuDuplicateTo2", &lFreeFormDuplicateTo},
      {"mnuDuplicateTo3", &lFreeFormDuplicateTo},
      {"mnuDeleteControl", &lFreeFormmnuDeleteControl},
      {"mnuDelete", &lFreeFormmnuDelete},
      {"mnuDelete3", &lFreeFormmnuDelete},
      {"mnuEditExtraFunction", &lEdit},
      {"mnuExecutionGroup", &lFreeFormmnuExecutionGroup},
      {"mnuExecutePage0", &lFreeFormmnuExecutePage0},
      {"mnuButtonGroup", &lFreeFormmnuButtonGroupOnlyOne},
      {"mnuGroupOn", &lFreeFormmnuButtonGroupTurnOn},
      {"mnuGroupTurnOn", &lFreeFormmnuButtonTurnGroupOnWhenClick},
      {"mnuGroupTurnOnWhenOff", &lFreeFormmnuButtonTurnGroupOnWhenOff},
      {"mnuGroupOff", &lFreeFormmnuButtonGroupTurnOff},
      {"mnuGroupTurnOff", &lFreeFormmnuButtonTurnGroupOffWhenClick},
      {"mnuGroupTurnOffWhenOff", &lFreeFormmnuButtonTurnGroupOffWhenOff},
      {"mnuCopy", &lCopyExtraFunction},
      {"mnuPaste", &lPasteExtraFunction},
      {"mnuMIDIMapping1", &lMIDIMap},
      {"mnuMIDIMapping2", &lMIDIMap},
      {"mnuDMXMapping1", &lDMXMap},
      {"mnuDMXMapping2", &lDMXMap},
      {"mnuKeyboardExtraFunction", &lKeyboardFreeForm},
      {"mnuButtonPageKeyboard", &lKeyboardFreeForm},
      {"mnuButtonPageTextColorImage", &lFreeFrommnuButtonPageTextColorImage},
      {"mnuButtonPageReleaseAll", &lFreeFrommnuButtonPageReleaseAll},
      {"mnuButtonPageReleasePage", &lFreeFrommnuButtonPageReleasePage},
      {"mnuButtonPageFirst", &lFreeFrommnuButtonPageFirst},
      {"mnuButtonPageUp", &lFreeFrommnuButtonPageUp},
      {"mnuButtonPageCustom", &lFreeFrommnuButtonPageCustom},
      {"mnuButtonPageDown", &lFreeFrommnuButtonPageDown},
      {"mnuButtonPageLast", &lFreeFrommnuButtonPageLast},
      {"mnuDropAsButton", &lFreeFormmnuDropAsButton},
      {"mnuDropAsFader", &lFreeFormmnuDropAsFader},
      {"mnuDropAsButtonShortcut", &lFreeFormmnuDropAsButtonShortcut},
      {"mnuAddScene", &lAdd},
      {"mnuReplaceScene", &lReplace},
      {"mnuAddSceneAsShortCut", &lEditDMXActivateSceneMainWindow},
      {"mnuRemovePage", &lmnuRemovePage},
      {"mnuRenamePage", &lmnuRenamePage},
  };
  // A name without an item is passed over without a message, so a typing error in the table shows
  // up only as an entry with no text.
  for (const auto &[name, text] : texts)
    if (QAction *a = item(*this, name))
      a->setText(*text);
  // The binding items exist twice, once plain and once with the "2" of the page-button menu; the
  // suffixes must match those given to bindingItems in CreateMenus.
  for (const QString &suffix : {QString(), QStringLiteral("2")}) {
    const std::pair<const char *, const QString *> bindings[] = {
        {"mnuMIDIExtraFunction", &lMIDIControlUsed},
        {"mnuMIDIRemoveExtraFunction", &lRemoveMIDI},
        {"mnuMIDIFeedbackExtraFunction", &lMIDIControlFeedback},
        {"mnuMIDIFeedbackRemoveExtraFunction", &lRemoveMIDIFeedback},
        {"mnuDMXExtraFunction", &lDMXControlUsed},
        {"mnuDMXRemoveExtraFunction", &lRemoveDMX},
    };
    for (const auto &[name, text] : bindings)
      if (QAction *a = item(*this, QLatin1String(name) + suffix))
        a->setText(*text);
  }
  for (const TGroupMenu &g : GROUP_MENUS)
    for (int n = 0; n <= 16; ++n)
      if (QAction *a = item(*this, QStringLiteral("%1_%2").arg(QLatin1String(g.Name)).arg(n)))
        a->setText(n == 0 ? lFreeFormmnuButtonGroupNoGroup : lFreeFormmnuButtonGroup + QStringLiteral(" %1").arg(n));
  // The words for first and last belong to the outer two steps, the middle two show just their
  // number. Index k is the stored step, so step 0 reads as group 1.
  const QString steps[] = {QStringLiteral(" 1 ") + lFreeFormmnuExecutionGroupFirst, QStringLiteral(" 2"),
                           QStringLiteral(" 3"), QStringLiteral(" 4 ") + lFreeFormmnuExecutionGroupLast};
  for (int k = 0; k < 4; ++k)
    if (QAction *a = item(*this, QStringLiteral("mnuExecutionGroup%1").arg(k + 1)))
      a->setText(lFreeFormmnuButtonGroup + steps[k]);
  RebuildFreeFormMenu();
}

// Puts the filter and the drop setting on the controls the panel holds at this moment. It has to
// run again whenever controls are added, as after an import, a new control or a copy. Before
// CreateMenus there is no filter and it does nothing.
void TfrmFreeForm::RefreshPopupMenus() {
  auto *filter = findChild<QObject *>(QLatin1String(MENU_FILTER_NAME));
  if (!filter)
    return;
  FLastRightButton = wpRightClickForMenu;
  // Put again, the filter runs before the designer's and sees presses first.
  FArea->removeEventFilter(filter);
  FArea->installEventFilter(filter);
  for (QWidget *w : FComponents) {
    // Qt calls the filter installed last first. Taking it off and putting it on again moves it
    // ahead of any filter that came later and also keeps it from being installed twice.
    w->removeEventFilter(filter);
    w->installEventFilter(filter);
    // Matches AcceptsDrop, which takes drops on these controls and on the area and refuses the
    // rest.
    w->setAcceptDrops(isBoundControl(w));
  }
}

// Brings the three "Duplicate to" lists in line with the panels that exist now. Active panels
// other than this one are shown, under their own name or, without one, under the general name and
// their number from 1. The Prepare methods call it on opening, so a panel activated or renamed
// since then appears correctly.
void TfrmFreeForm::RebuildFreeFormMenu() {
  for (const char *menu : {"mnuDuplicateTo1", "mnuDuplicateTo2", "mnuDuplicateTo3"}) {
    bool any = false;
    for (int i = 0; i < FREE_FORM_COUNT; ++i) {
      QAction *a = item(*this, QStringLiteral("%1_%2").arg(QLatin1String(menu)).arg(i));
      if (!a)
        continue;
      TfrmFreeForm *other = panelOf(FSettings.Manager, i);
      const bool visible = other && other != this && other->FreeFormActive();
      a->setVisible(visible);
      if (other)
        a->setText(other->FreeFormName().isEmpty() ? lmnuFreeForm + QStringLiteral(" %1").arg(i + 1)
                                                   : other->FreeFormName());
      any = any || visible;
    }
    // With no other active panel the list would open empty, so it is disabled instead.
    if (auto *sub = findChild<QMenu *>(QLatin1String(menu) + QStringLiteral("Menu")))
      sub->setEnabled(any);
  }
}

// ---- opening the menus

void TfrmFreeForm::PopupMenuFor(QWidget *control, const QPoint &global) {
  // popup() returns at once and the chosen item runs later. The Prepare method called first must
  // therefore leave behind what the handlers will read, such as lastComponent and
  // lastExtraFunctionId, and set ticks and visibility for this control. A widget of another kind
  // opens nothing.
  QMenu *menu = nullptr;
  if (control == FArea) {
    PrepareMainMenu();
    menu = popupMain;
  } else if (isBoundControl(control)) {
    PrepareExtraFunctionMenu(control);
    menu = popUpExtraFunction;
  } else if (dynamic_cast<TFreeFormButtonPage *>(control)) {
    PrepareButtonPageMenu(control);
    menu = popupButtonPage;
  } else if (dynamic_cast<TFreeFormLabel *>(control) || dynamic_cast<TFreeFormShape *>(control) ||
             dynamic_cast<TFreeFormPreview *>(control)) {
    PrepareSimpleControlMenu(control);
    menu = popupEditSimpleControl;
  }
  if (menu)
    menu->popup(global);
}

void TfrmFreeForm::PrepareMainMenu() {
  ReleaseMenuButton();
  // The two items are ticked as a pair, and an id other than 2 shows as the first output.
  item(*this, "mnuUseMIDI1")->setChecked(FMIDIId != 2);
  item(*this, "mnuUseMIDI2")->setChecked(FMIDIId == 2);
  item(*this, "mnuSnapToGridWhenMove")->setChecked(FSnapToGrid);
}

// One menu serves labels, frames and previews, and visibility sorts out what applies. Outside edit
// mode a frame keeps its colour item and a label its text item; duplicating, deleting and
// reordering need edit mode, and a preview can be deleted but not copied from here.
void TfrmFreeForm::PrepareSimpleControlMenu(QWidget *control) {
  ReleaseMenuButton();
  lastComponent = control;
  const bool edit = Editing();
  const bool preview = dynamic_cast<TFreeFormPreview *>(control) != nullptr;
  item(*this, "mnuDuplicate1")->setVisible(edit && !preview);
  item(*this, "mnuDuplicateTo1")->setVisible(edit && !preview);
  item(*this, "mnuDeleteControl")->setVisible(edit);
  item(*this, "mnuSendToback")->setVisible(edit && !preview);
  item(*this, "mnuFrameChangeColor")->setVisible(dynamic_cast<TFreeFormShape *>(control) != nullptr);
  item(*this, "mnuTextChangeText")->setVisible(dynamic_cast<TFreeFormLabel *>(control) != nullptr);
  RebuildFreeFormMenu();
}

// The control must be an extra-function button or fader, as PopupMenuFor makes sure: the result of
// the cast to IFreeFormComponent is used without a test.
void TfrmFreeForm::PrepareExtraFunctionMenu(QWidget *control) {
  ReleaseMenuButton();
  lastComponent = control;
  const bool edit = Editing();
  for (const char *name : {"mnuDelete", "mnuDuplicate2", "mnuDuplicateTo2"})
    item(*this, name)->setVisible(edit);
  const auto tag = static_cast<uint32_t>(dynamic_cast<IFreeFormComponent *>(control)->GetTag());
  const auto id = static_cast<uint32_t>(FMyWindowId);
  item(*this, "mnuMIDIRemoveExtraFunction")
      ->setEnabled(FSettings.MIDIActionsList1 &&
                   FSettings.MIDIActionsList1->HasAction(id, tag, false, amdFreeFormMIDI));
  item(*this, "mnuDMXRemoveExtraFunction")
      ->setEnabled(FSettings.DMXActionsList && FSettings.DMXActionsList->HasAction(id, tag, false, amdFreeFormDMX));
  auto *fb = dynamic_cast<IFreeFormMIDIFeedback *>(control);
  item(*this, "mnuMIDIFeedbackRemoveExtraFunction")->setEnabled(fb && fb->GetMIDIFeedbackData() != 0);
  item(*this, "mnuExecutePage0")->setChecked(executePage0Of(control));
  // EditControlFunction, CopyControlFunction and PasteControlFunction take the slot from here, and
  // the editor its set of options from the fader flag. Both must be set before the menu opens.
  lastExtraFunctionId = slotOf(control);
  lastExtraFunctionIsFader = dynamic_cast<TFreeFormFaderEF *>(control) != nullptr;
  const int shown = ShownPage();
  // Group rules go by the page shown, even for a control that executes page 0, while the function
  // further down comes from the effective page. The input code makes the same distinction when it
  // applies the rules.
  TFreeFormRule &rule = FRules.GetComponentRule(shown, dynamic_cast<IFreeFormComponent *>(control));
  for (const TGroupMenu &g : GROUP_MENUS) {
    // A fader is left with the two membership menus, since it can be turned on or off by a group
    // but does not set one off.
    item(*this, g.Name)->setVisible(!lastExtraFunctionIsFader || g.ForFader);
    for (int n = 0; n <= 16; ++n)
      item(*this, QStringLiteral("%1_%2").arg(QLatin1String(g.Name)).arg(n))->setChecked(rule.*g.Field == n);
  }
  // An empty slot gives null. Then no execution step is ticked and copying is disabled.
  TExtraFunction *f = Controller().GetExtraFunction(effectivePage(executePage0Of(control)), lastExtraFunctionId);
  for (int k = 0; k < 4; ++k)
    item(*this, QStringLiteral("mnuExecutionGroup%1").arg(k + 1))->setChecked(f && f->FexecutionStep == k);
  // The same condition as in CopyControlFunction, so the item is not offered where copying would
  // refuse.
  item(*this, "mnuCopy")->setEnabled(f && f->FFunctionType != tefOff);
  item(*this, "mnuPaste")->setEnabled(!copyPasteExtraFunction.isEmpty());
  RebuildFreeFormMenu();
}

// Page buttons have no slot and no group rule, so this menu sets lastComponent but leaves
// lastExtraFunctionId alone. Its target ticks and its binding items come from the button itself.
void TfrmFreeForm::PrepareButtonPageMenu(QWidget *control) {
  auto *b = dynamic_cast<TFreeFormButtonPage *>(control);
  if (!b)
    return;
  ReleaseMenuButton();
  lastComponent = control;
  const bool edit = Editing();
  for (const char *name : {"mnuDelete3", "mnuDuplicate3", "mnuDuplicateTo3"})
    item(*this, name)->setVisible(edit);
  for (const TPageTarget &t : PAGE_TARGETS)
    item(*this, t.Name)->setChecked(b->GotoPage() == t.Target);
  QAction *custom = item(*this, "mnuButtonPageCustom");
  // A target of 0 or more is a page chosen by number and is ticked here, since none of the fixed
  // items matches it. With a stored 4 the text ends in "[5]"; for a fixed target the plain text
  // comes back.
  custom->setChecked(b->GotoPage() >= 0);
  custom->setText(b->GotoPage() < 0 ? lFreeFrommnuButtonPageCustom
                                    : lFreeFrommnuButtonPageCustom + QStringLiteral(" [%1]").arg(b->GotoPage() + 1));
  const auto tag = static_cast<uint32_t>(b->GetTag());
  const auto id = static_cast<uint32_t>(FMyWindowId);
  item(*this, "mnuMIDIRemoveExtraFunction2")
      ->setEnabled(FSettings.MIDIActionsList1 &&
                   FSettings.MIDIActionsList1->HasAction(id, tag, false, amdFreeFormMIDI));
  item(*this, "mnuDMXRemoveExtraFunction2")
      ->setEnabled(FSettings.DMXActionsList && FSettings.DMXActionsList->HasAction(id, tag, false, amdFreeFormDMX));
  item(*this, "mnuMIDIFeedbackRemoveExtraFunction2")->setEnabled(b->GetMIDIFeedbackData() != 0);
  RebuildFreeFormMenu();
}

// ---- adding and removing controls

QWidget *TfrmFreeForm::AddControlFromMenu(const QString &itemName) {
  // New controls go through the designer, which exists only while this panel is being edited, so
  // without one nothing is added. The item name picks a factory, the designer calls it, and the
  // steps after that make the control usable. Null is returned for an unknown name or when the
  // designer creates nothing.
  if (!FWindowDesigner)
    return nullptr;
  // Shared by the kinds without a function: gives the control its place and size, enters it in
  // FComponents and places it. Negative coordinates become 0, so a control cannot start beyond the
  // left or upper edge. The area is the widget's parent and so owns it.
  const auto adopt = [this](QWidget *w, int width, int height) {
    SetDesignRectOf(w, TFreeFormDesignRect{std::max(0, lastX), std::max(0, lastY), width, height});
    FComponents.push_back(w);
    placeControl(w);
    return w;
  };
  // The parent handed in by the designer is not used: the controls are always created on this
  // panel's area.
  std::function<QWidget *(QWidget *)> factory;
  if (itemName == QLatin1String("mnuAddButtonEF"))
    factory = [this](QWidget *) -> QWidget * { return AddButtonEF(lastX, lastY); };
  else if (itemName == QLatin1String("mnuAddFaderEF"))
    factory = [this](QWidget *) -> QWidget * { return AddFaderEF(lastX, lastY); };
  else if (itemName == QLatin1String("mnuAddText"))
    factory = [this, adopt](QWidget *) { return adopt(new TFreeFormLabel(FArea), 120, 30); };
  else if (itemName == QLatin1String("mnuAddFrame"))
    factory = [this, adopt](QWidget *) { return adopt(new TFreeFormShape(FArea), 100, 100); };
  else if (itemName == QLatin1String("mnuAddPreview"))
    factory = [this, adopt](QWidget *) {
      QWidget *w = adopt(new TFreeFormPreview(FArea), 200, 150);
      createPassive(w);
      return w;
    };
  else if (itemName == QLatin1String("mnuAddButtonPage"))
    factory = [this, adopt](QWidget *) {
      auto *b = new TFreeFormButtonPage(FArea);
      // Set to -1 first so that the button does not hold its initial tag while freeTag picks one.
      // The tag has to be its own, because MIDI and DMX input reach every control that carries the
      // tag they are bound to.
      b->SetTag(-1);
      b->SetTag(freeTag());
      return adopt(b, 50, 50);
    };
  else
    return nullptr;
  // Painting is held back while the control is created and placed, and switched on again before
  // the result is tested, so a failure does not leave the area frozen.
  FArea->setUpdatesEnabled(false);
  QWidget *control = FWindowDesigner->CreateNew(factory, lastX, lastY);
  FArea->setUpdatesEnabled(true);
  if (!control)
    return nullptr;
  // Without this the new control would have no event filter and so neither menu nor drops.
  RefreshPopupMenus();
  if (itemName == QLatin1String("mnuAddText")) {
    // A new label asks for its text straight away. The handler works on lastComponent, so that is
    // set first, and trigger() runs it at once: the dialog is finished before the refresh below.
    lastComponent = control;
    item(*this, "mnuTextChangeText")->trigger();
  }
  RefreshControls();
  SetComponentPosition(control);
  return control;
}

// Removes the MIDI and DMX bindings stored under this window id and tag. The lists live outside
// the panel, so deleting the control alone would leave them in place. Controls without a tag are
// passed over.
void TfrmFreeForm::UnconnectExternalCommands(QWidget *control) {
  auto *c = dynamic_cast<IFreeFormComponent *>(control);
  if (!c)
    return;
  const auto id = static_cast<uint32_t>(FMyWindowId);
  const auto tag = static_cast<uint32_t>(c->GetTag());
  if (FSettings.MIDIActionsList1)
    FSettings.MIDIActionsList1->RemoveAction(id, tag, false, amdFreeFormMIDI);
  if (FSettings.DMXActionsList)
    FSettings.DMXActionsList->RemoveAction(id, tag, false, amdFreeFormDMX);
}

void TfrmFreeForm::RemoveControl(QWidget *control) {
  // Only a control still in the panel's list can be removed, so a repeated call or a widget from
  // another panel does nothing.
  if (std::find(FComponents.begin(), FComponents.end(), control) == FComponents.end())
    return;
  if (FWindowDesigner)
    FWindowDesigner->Select(nullptr, true);
  // A control that goes takes its bindings: a later control with the same tag starts unbound.
  if (isBoundControl(control) || dynamic_cast<TFreeFormButtonPage *>(control))
    UnconnectExternalCommands(control);
  if (lastComponent == control)
    lastComponent = nullptr;
  const auto remove = [&] { DeleteComponent(control); };
  // Only an active panel needs the guard; for an inactive one the control is deleted directly, as
  // it is when no guard was given.
  if (FSettings.Guard && FFreeFormActive)
    FSettings.Guard(remove);
  else
    remove();
  // The slot belonged to the last menu opened and may have gone with the control. With -1,
  // editing, copying and pasting do nothing until a menu is opened or a wizard function assigned
  // again.
  lastExtraFunctionId = -1;
}

// ---- duplicating

QWidget *TfrmFreeForm::Duplicate(TfrmFreeForm *pTo, QWidget *C) {
  // Copies one control of this panel into pTo, which may be this same panel, and returns the copy.
  // pTo must be in edit mode, because its designer creates the control; otherwise the answer is
  // null. DuplicateSelectedComponents prepares that state and the guard around this call.
  TWindowDesigner *designer = pTo ? pTo->WindowDesigner() : nullptr;
  if (!designer || !C)
    return nullptr;
  const int shown = ShownPage();
  // A panel without pages gets "Page 1"; one with fewer pages takes the copy on its page shown.
  if (isBoundControl(C) && pTo->pageCount() < 1)
    pTo->Controller().PageAdd(QStringLiteral("Page 1"), false);
  // The copy belongs on the page with the same index where there is one. With index 3 shown here
  // and two pages over there, 3 is not below 2 and the other panel's shown page is taken.
  const int target = shown < pTo->pageCount() ? shown : pTo->ShownPage();
  QWidget *copy = nullptr;
  // The designer calls this once it is ready to take a control. The copy is kept in an outer
  // variable as well, because the code below needs it after CreateNew; a kind that matches no
  // branch leaves it null and ends the duplication.
  const auto factory = [&](QWidget *) -> QWidget * {
    if (dynamic_cast<TFreeFormButtonEF *>(C))
      copy = new TFreeFormButtonEF(pTo->FArea);
    else if (dynamic_cast<TFreeFormButtonPage *>(C))
      copy = new TFreeFormButtonPage(pTo->FArea);
    else if (dynamic_cast<TFreeFormFaderEF *>(C))
      copy = new TFreeFormFaderEF(pTo->FArea);
    else if (dynamic_cast<TFreeFormShape *>(C))
      copy = new TFreeFormShape(pTo->FArea);
    else if (dynamic_cast<TFreeFormPreview *>(C))
      copy = new TFreeFormPreview(pTo->FArea);
    else if (dynamic_cast<TFreeFormLabel *>(C))
      copy = new TFreeFormLabel(pTo->FArea);
    if (auto *t = dynamic_cast<IFreeFormComponent *>(copy)) {
      // The copy gets a tag of its own in the target panel. With the original's tag it would
      // answer to the original's MIDI and DMX bindings when both are in the same panel.
      t->SetTag(-1);
      t->SetTag(pTo->freeTag());
    }
    if (copy)
      pTo->FComponents.push_back(copy);
    return copy;
  };
  if (!designer->CreateNew(factory, C->x() + 10, C->y() + 10) || !copy)
    return nullptr;
  // Ten pixels to the right and down, so that a copy in the same panel does not cover its
  // original. The size is taken over here, since CreateNew was given a position only.
  copy->setGeometry(C->x() + 10, C->y() + 10, C->width(), C->height());
  pTo->SetComponentPosition(copy);

  // The function of the page shown here becomes a new slot of the other panel, on every page.
  const auto cloneFunction = [&]() {
    // Returns the slot the copy will use. After a successful clone the new function is in the last
    // cell, so a grid of 4 by 5 gives 4 * 5 - 1 = 19. If there is no function to clone, or cloning
    // fails, the copy takes a free position in the target instead.
    TExtraFunction *f = Controller().GetExtraFunction(shown, slotOf(C));
    TExtraFunctionController &to = pTo->Controller();
    int slot = -1;
    if (f && to.CloneAndAdd(f, target))
      slot = to.RowCount() * to.ColCount() - 1;
    else
      slot = FreeFormGetFreePositionId(to, copy);
    // Page 0 holds the link from the function back to its control, so the cell there is pointed at
    // the copy.
    if (TExtraFunction *cell = to.GetExtraFunction(0, slot))
      cell->FUIComponentOnFreeForm = copy;
    return slot;
  };
  TFreeFormRule &from = FRules.GetComponentRule(shown, dynamic_cast<IFreeFormComponent *>(C));
  if (auto *b = dynamic_cast<TFreeFormButtonEF *>(copy)) {
    b->SetRules(&pTo->FRules);
    b->SetExtraFunctionIndex(cloneFunction());
    b->SetExecutePage0(static_cast<TFreeFormButtonEF *>(C)->ExecutePage0());
    TFreeFormRule &r = pTo->FRules.GetComponentRule(target, b);
    r.FGroupId = from.FGroupId;
    r.FGroupOffId = from.FGroupOffId;
    r.FGroupTurnOffId = from.FGroupTurnOffId;
    r.FGroupOnId = from.FGroupOnId;
    r.FGroupTurnOnId = from.FGroupTurnOnId;
  } else if (auto *p = dynamic_cast<TFreeFormButtonPage *>(copy)) {
    auto *src = static_cast<TFreeFormButtonPage *>(C);
    p->SetImage(src->Image());
    p->SetImageOff(src->ImageOff());
    p->SetCaption(src->Caption());
    p->SetColor(src->Color());
    p->SetGotoPage(src->GotoPage());
  } else if (auto *fd = dynamic_cast<TFreeFormFaderEF *>(copy)) {
    fd->SetDimmersUIController(pTo->FSettings.DimmersUIController);
    fd->SetRules(&pTo->FRules);
    const int slot = cloneFunction();
    fd->SetExtraFunctionIndex(slot);
    fd->SetExtraFunction(pTo->Controller().GetExtraFunction(0, slot));
    fd->SetExecutePage0(static_cast<TFreeFormFaderEF *>(C)->ExecutePage0());
    TFreeFormRule &r = pTo->FRules.GetComponentRule(target, fd);
    // For a fader the two memberships are copied; the group rules read nothing else from a fader's
    // rule.
    r.FGroupOffId = from.FGroupOffId;
    r.FGroupOnId = from.FGroupOnId;
  } else if (auto *s = dynamic_cast<TFreeFormShape *>(copy)) {
    s->SetBrushColor(static_cast<TFreeFormShape *>(C)->BrushColor());
  } else if (dynamic_cast<TFreeFormPreview *>(copy)) {
    // A preview needs this step after creation, just as in AddControlFromMenu.
    pTo->createPassive(copy);
  } else if (auto *l = dynamic_cast<TFreeFormLabel *>(copy)) {
    auto *src = static_cast<TFreeFormLabel *>(C);
    l->SetFontName(src->FontName());
    l->SetFontSize(src->FontSize());
    l->SetFontColor(src->FontColor());
    l->SetStaticText(src->StaticText());
    l->SetTextList(src->TextList());
    l->SetMode(src->Mode());
    l->UpdateCaption();
  }
  return copy;
}

// Copies the selection, or the last control touched, into pTo. The order is what makes it work:
// show the target, note the sources, switch the target to edit mode so that it has the designer,
// copy, then turn painting back on for both panels.
void TfrmFreeForm::DuplicateSelectedComponents(TfrmFreeForm *pTo) {
  if (!pTo)
    return;
  pTo->show();
  // Lets the target's show take effect before copying starts. Handlers may run in the meantime, so
  // whether this panel still has its designer is tested after the call and not before.
  QCoreApplication::processEvents();
  if (!FWindowDesigner)
    return;
  // What to copy, taken before this panel may lose the one designer to the other.
  std::vector<QPointer<QWidget>> sources;
  TSelectionMgr &selection = FWindowDesigner->SelectionMgr();
  for (int i = 0; i < selection.Count(); ++i)
    if (auto *w = qobject_cast<QWidget *>(selection.Items(i)))
      sources.emplace_back(w);
  // With nothing selected the command applies to the control whose menu was opened.
  if (sources.empty() && lastComponent)
    sources.emplace_back(lastComponent);
  FArea->setUpdatesEnabled(false);
  // Both areas stop painting and the target's content is hidden until the copies are in place.
  // These are plain switches, not counters, so it does no harm that the calls hit the same area
  // twice when a panel copies into itself.
  pTo->FArea->setUpdatesEnabled(false);
  pTo->pnlMain->hide();
  // Pressing the button in code starts editing over there as a click would. Should the target
  // still have no designer afterwards, nothing is copied and the display is restored below.
  if (!pTo->Editing())
    pTo->btEdit->setChecked(true);
  if (TWindowDesigner *d = pTo->WindowDesigner()) {
    d->Select(nullptr, true);
    // Copying changes the other panel's controller and so runs where no tick sees it half done.
    const auto copyAll = [&] {
      // The sources are guarded pointers: a control deleted since the list was made reads as null
      // and is left out.
      for (const QPointer<QWidget> &c : sources)
        if (c)
          Duplicate(pTo, c);
    };
    // What counts is whether the target is active, because it is the target's controller that
    // gains functions.
    if (FSettings.Guard && pTo->FreeFormActive())
      FSettings.Guard(copyAll);
    else
      copyAll();
    d->Select(nullptr, true);
    pTo->RefreshPopupMenus();
    pTo->RefreshControls();
    pTo->UpdateExternalController();
  }
  pTo->pnlMain->show();
  FArea->setUpdatesEnabled(true);
  pTo->FArea->setUpdatesEnabled(true);
  FArea->update();
  pTo->FArea->update();
  // When copying within one panel the refresh above has already covered it.
  if (pTo != this)
    RefreshControls();
}

// ---- functions of controls

void TfrmFreeForm::EditControlFunction() {
  // Works on what the last menu or wizard assignment left in lastComponent and
  // lastExtraFunctionId, and does nothing if either is missing. A control that executes page 0 has
  // its page 0 function edited, whichever page is shown.
  if (lastExtraFunctionId < 0 || !lastComponent)
    return;
  TExtraFunction *f =
      Controller().GetExtraFunction(effectivePage(executePage0Of(lastComponent)), lastExtraFunctionId);
  if (!f)
    return;
  TEFEditorOptions options = 0;
  // The options decide what the editor offers. Only a fader gets the masters and subs; only a
  // button gets the full list of functions, the image, "only when pressed" and the automatic
  // switching off.
  if (lastExtraFunctionIsFader) {
    for (TEFEditorOption o : {efeoColor, efeoShowBlackout, efeoShowSolo, efeoShowFade, efeoShowMastersSubs})
      options |= EFEditorOption(o);
  } else {
    for (TEFEditorOption o : {efeoAllExtraFunctions, efeoColor, efeoImage, efeoShowOnlyWhenPressed, efeoShowBlackout,
                              efeoShowSolo, efeoShowFade, efeoShowAutoOff})
      options |= EFEditorOption(o);
  }
  EditExtraFunction(this, f, FExtraFunctionController.get(), options);
  RefreshControls();
  UpdateExternalController();
}

bool TfrmFreeForm::CopyControlFunction() {
  if (lastExtraFunctionId < 0 || !lastComponent)
    return false;
  TExtraFunction *f =
      Controller().GetExtraFunction(effectivePage(executePage0Of(lastComponent)), lastExtraFunctionId);
  if (!f || f->FFunctionType == tefOff)
    return false;
  // The function is kept as text and not as a pointer, so the copy survives later changes to the
  // original and its deletion.
  copyPasteExtraFunction = f->getXMLAsString();
  return true;
}

// False covers both nothing to do (no control, no slot, no copied text) and a text the controller
// refused; the menu handler tells them apart by whether there was any text. The panel and the
// external controller are refreshed only after a success.
bool TfrmFreeForm::PasteControlFunction() {
  if (lastExtraFunctionId < 0 || !lastComponent || copyPasteExtraFunction.isEmpty())
    return false;
  QString error;
  // The controller replaces the function inside its structural guard; a text that is not a
  // function leaves it as it was.
  if (!Controller().PasteFromClipboard(effectivePage(executePage0Of(lastComponent)), lastExtraFunctionId, &error))
    return false;
  RefreshControls();
  UpdateExternalController();
  return true;
}

// Puts the prepared wizard function into the control and opens the editor on it. It is reached by
// a press on a control while the wizard waits and by a drop. False means that nothing was prepared
// or that the control has no function to fill; the control is then unchanged.
bool TfrmFreeForm::AssignWizardFunction(QWidget *control) {
  TExtraFunction *wizard = FSettings.TempWizardFunction ? FSettings.TempWizardFunction() : nullptr;
  const int slot = slotOf(control);
  if (!wizard || slot < 0)
    return false;
  // The function the control runs: page 0 for a control that executes page 0.
  TExtraFunction *f = GetExtraFunctionForFreeForm(Controller(), effectivePage(executePage0Of(control)), slot);
  if (!f)
    return false;
  const auto assign = [&] {
    FExtraFunctionController->Edit([&] {
      // The old contents are cleared and the type set to off before the wizard's function is
      // copied in. The name is set after Assign so that it is the one that stays, and ReloadAll
      // comes last, when the function is complete.
      f->ResetAll();
      f->SetFunctionType(tefOff);
      f->Assign(*wizard);
      f->SetName(QStringLiteral("Wizard"));
      f->ReloadAll();
    });
  };
  if (FSettings.Guard && FFreeFormActive)
    FSettings.Guard(assign);
  else
    assign();
  // EditControlFunction reads these fields, which are normally set by opening a menu. No menu was
  // opened on this path, so they are set here.
  lastComponent = control;
  lastExtraFunctionId = slot;
  lastExtraFunctionIsFader = dynamic_cast<TFreeFormFaderEF *>(control) != nullptr;
  RefreshControls();
  // The wait ends before the editor opens, so that a further press does not assign the wizard's
  // function a second time.
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
  EditControlFunction();
  return true;
}

// The drag carries no function, only the id of this process as decimal text. The function itself
// is fetched through TempWizardFunction at the drop, which works only inside the program that
// prepared it.
std::unique_ptr<QMimeData> WizardConstructorDragMimeData() {
  auto data = std::make_unique<QMimeData>();
  data->setData(QString::fromLatin1(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE),
                QByteArray::number(QCoreApplication::applicationPid()));
  return data;
}

// A drag from a second running copy of the program has the same format but another process id and
// is refused, as its function cannot be reached from here. Data that is not a number is refused as
// well.
bool IsWizardConstructorDrag(const QMimeData *data) {
  if (!data || !data->hasFormat(QString::fromLatin1(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE)))
    return false;
  bool ok = false;
  const qint64 pid = data->data(QString::fromLatin1(WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE)).toLongLong(&ok);
  return ok && pid == QCoreApplication::applicationPid();
}

// ---- drops

bool TfrmFreeForm::AcceptsDrop(QWidget *target, const QMimeData *data) const {
  // Asked on entering, on moving and again by DropOn, so what the pointer promises and what the
  // drop does follow one rule. A wizard drag counts only while a function is prepared. The area
  // takes drops in edit mode, where controls can be created; buttons and faders with functions
  // take them in either mode.
  if (!data)
    return false;
  const bool scene = SceneDragFromMime(data).has_value();
  const bool wizard = IsWizardConstructorDrag(data) && FSettings.TempWizardFunction &&
                      FSettings.TempWizardFunction();
  if (!scene && !wizard)
    return false;
  if (target == FArea)
    return Editing();
  return isBoundControl(target);
}

// Four cases come from two kinds of drag and two kinds of target. A wizard function is applied at
// once. A scene is only noted together with its place, and a menu asks what to do with it;
// CreateFromDroppedScene or AddDroppedScene then finishes the job.
bool TfrmFreeForm::DropOn(QWidget *target, const QMimeData *data, const QPoint &pos, const QPoint &global) {
  if (!AcceptsDrop(target, data))
    return false;
  const auto scene = SceneDragFromMime(data);
  if (target == FArea) {
    if (scene) {
      // A drop on the area and one on a control keep the scene's page in different fields, each
      // read by the method behind its own menu. The scene index is shared, so it always belongs to
      // the latest drop.
      FDragDropScenePage = scene->first;
      FDragDropSceneIndex = scene->second;
      FWindowDesigner->Select(nullptr, true);
      FDropX = pos.x();
      FDropY = pos.y();
      popupDrop->popup(global);
      return true;
    }
    // A wizard function dropped on the area needs a control first: a button is created at the drop
    // point and then filled like an existing one.
    lastX = pos.x();
    lastY = pos.y();
    QWidget *button = AddControlFromMenu(QStringLiteral("mnuAddButtonEF"));
    if (!button)
      return false;
    AssignWizardFunction(button);
    SetComponentPosition(button);
    return true;
  }
  if (!scene)
    return AssignWizardFunction(target);
  lastComponent = target;
  const int slot = slotOf(target);
  // Replacing makes sense only if the function already holds scenes, and the shortcut is a
  // button's function, so a fader does not show that item.
  item(*this, "mnuReplaceScene")
      ->setEnabled(Controller().GetSceneCount(effectivePage(executePage0Of(target)), slot) > 0);
  item(*this, "mnuAddSceneAsShortCut")->setVisible(dynamic_cast<TFreeFormButtonEF *>(target) != nullptr);
  FDragDropButtonIndex = slot;
  FDragDropPageIndex = scene->first;
  FDragDropSceneIndex = scene->second;
  popupAddScene->popup(global);
  return true;
}

// Finishes a scene drop on the area: creates the button or fader, gives it the scene and returns
// it. Null means that edit mode ended while the menu was open or that no control could be created.
QWidget *TfrmFreeForm::CreateFromDroppedScene(int kind) {
  if (!FWindowDesigner)
    return nullptr;
  // The drop point is kept apart from lastX and lastY, which a press on the area overwrites, and
  // is handed over only now because AddControlFromMenu takes the position from them.
  lastX = FDropX;
  lastY = FDropY;
  QWidget *control = AddControlFromMenu(kind == fsdFader ? QStringLiteral("mnuAddFaderEF")
                                                         : QStringLiteral("mnuAddButtonEF"));
  if (!control)
    return nullptr;
  const int slot = slotOf(control);
  // The new control's own slot receives the scene. The last argument of DragDropScene is the one
  // AddDroppedScene uses to choose replacing, so the new function starts with just this scene.
  if (kind == fsdButtonShortcut)
    Controller().DragDropSceneAsShortcut(ShownPage(), slot, FDragDropScenePage, FDragDropSceneIndex);
  else
    Controller().DragDropScene(ShownPage(), slot, FDragDropScenePage, FDragDropSceneIndex, true);
  // The control is moved to the exact drop point first; SetComponentPosition comes after it and so
  // works with the final place.
  control->move(FDropX, FDropY);
  if (FWindowDesigner)
    FWindowDesigner->Select(control, true);
  SetComponentPosition(control);
  RefreshControls();
  UpdateExternalController();
  return control;
}

// Finishes a scene drop on an existing control, using the slot and scene that DropOn noted. Adding
// and replacing are the same call and differ only in its last argument; a shortcut has its own.
void TfrmFreeForm::AddDroppedScene(int kind) {
  if (kind == fsaShortcut)
    Controller().DragDropSceneAsShortcut(ShownPage(), FDragDropButtonIndex, FDragDropPageIndex, FDragDropSceneIndex);
  else
    Controller().DragDropScene(ShownPage(), FDragDropButtonIndex, FDragDropPageIndex, FDragDropSceneIndex,
                               kind == fsaReplace);
  RefreshControls();
  UpdateExternalController();
}
