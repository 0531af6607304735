/*
 * Runs one free-form panel window: pages of functions held by a controller, and controls that show
 * and trigger them. A control stores a slot number, and slot plus page finds its function, so a
 * page change rebinds the same controls to other functions. Each placeable control has a design
 * rectangle; running scales it to the window, editing shows it at full size and takes the moved
 * positions back on leaving. Reading goes functions, controls, rules, keyboard, because the later
 * parts refer to the earlier ones. Changes to the functions of an active panel go through the
 * guard, which keeps the output cycle out.
 */
#include "freeform/frFreeForm.h"

#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "freeform/FreeFormCells.h"
#include "freeform/FreeFormReader.h"
#include "freeform/classFormDesigner.h"
#include "freeform/classFreeFormLabel.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "model/DMXPublic.h"
#include "ui/WizardGroupNames.h"
#include "platform/Rtl.h"
#include "script/classScriptLibrary.h"
#include "ui/frWizardGroupNamesChoose.h"
#include "ui/ReadErrorText.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "ui/sListBox.h"

Q_LOGGING_CATEGORY(lcFreeForm, "veltrano.freeform")

namespace {
// A control element of a kind this window does not build: kept as read, written back in place.
class TFreeFormKeptControl final : public QWidget {
public:
  // Offers none of the interfaces the panel tests for, so it has no tag and no design rectangle
  // and placeControl leaves it hidden. Its place in FComponents is what puts it back between the
  // same neighbours when the panel is written.
  TFreeFormKeptControl(QWidget *owner, TXMLNode node) : QWidget(owner) {
    hide();
    CloneKorvaneXMLNode(node, FDoc.append_child("control"));
  }
  void getXML(TXMLNode node) const { CloneKorvaneXMLNode(FDoc.first_child(), node); }

private:
  pugi::xml_document FDoc;
};

// The area of the controls: remembers where the mouse last went down on it, where the designer
// places a new control.
class TFreeFormArea final : public QWidget {
public:
  explicit TFreeFormArea(TfrmFreeForm &panel) : FPanel(panel) {}
  // In edit mode: one red dot every 48 pixels, six designer grid steps, over the designer's tile.
  void SetShowGrid(bool on) {
    FShowGrid = on;
    update();
  }
  bool ShowGrid() const { return FShowGrid; }

protected:
  void paintEvent(QPaintEvent *) override {
    if (!FShowGrid)
      return;
    QPainter p(this);
    p.setPen(QColor(255, 0, 0));
    // Whole steps only, with no dots on the left and top edges: an area of 200 by 100 gives 4
    // columns at x 48 to 192 and 2 rows at y 48 and 96.
    for (int i = 0; i < height() / 48; ++i)
      for (int j = 0; j < width() / 48; ++j)
        p.drawPoint((j + 1) * 48, (i + 1) * 48);
  }

  void mousePressEvent(QMouseEvent *event) override {
    // AddComponent moves a newly made control to this point, so it has to be stored before the
    // designer reports that control.
    FPanel.lastX = event->position().toPoint().x();
    FPanel.lastY = event->position().toPoint().y();
    QWidget::mousePressEvent(event);
  }

private:
  TfrmFreeForm &FPanel;
  bool FShowGrid = false;
};

bool isNamed(TXMLNode node, const char *name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

QPushButton *toolButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  // Without focus a clicked tool button cannot take the key presses that the panel turns into
  // control actions.
  b->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(b);
  return b;
}

constexpr int WIZARD_GROUP_NAME_COUNT = TfrmWizardGroupNamesChoose::GROUP_COUNT;
}  // namespace

TfrmFreeForm::TfrmFreeForm(QWidget *owner, TFreeFormSettings settings)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FSettings(std::move(settings)) {
  setMinimumSize(250, 200);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  setFont(f);
  FExtraFunctionController = std::make_unique<TExtraFunctionController>(true, 1, 1, 1, FSettings.Context,
                                                                         FSettings.ActionEvent);
  // The controller gets the guard for its own structural changes; the destructor takes it away
  // again before the controller goes.
  FExtraFunctionController->SetStructuralGuard(FSettings.Guard);
  FExtraFunctionController->SetExecutionStepCount(4);
  FSource = std::make_unique<TFreeFormOutputSource>(*FExtraFunctionController, FFreeFormActive);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("splitter"));
  layout->addWidget(splitter);
  pnlLeft = new QWidget(splitter);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  pnlLeft->setMinimumWidth(145);
  pnlLeft->resize(192, pnlLeft->height());
  auto *left = new QVBoxLayout(pnlLeft);
  left->setContentsMargins(0, 0, 0, 0);
  btAddPage = toolButton(pnlLeft, left, "btAddPage", QString());
  lstPages = new TsListBox(pnlLeft);
  lstPages->setObjectName(QStringLiteral("lstPages"));
  QFont listFont(QStringLiteral("Tahoma"));
  listFont.setPixelSize(16);
  lstPages->setFont(listFont);
  left->addWidget(lstPages);
  auto *pnlRight = new QWidget(splitter);
  pnlRight->setObjectName(QStringLiteral("pnlRight"));
  auto *right = new QVBoxLayout(pnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  pnlToolBox = new QWidget(pnlRight);
  pnlToolBox->setObjectName(QStringLiteral("pnlToolBox"));
  pnlToolBox->setFixedHeight(32);
  auto *tools = new QHBoxLayout(pnlToolBox);
  tools->setContentsMargins(2, 2, 2, 2);
  btReleasePage = toolButton(pnlToolBox, tools, "btReleasePage", QString());
  btReleaseAll = toolButton(pnlToolBox, tools, "btReleaseAll", QString());
  btPrior = toolButton(pnlToolBox, tools, "btPrior", QString());
  lbPage = new QLabel(QStringLiteral("1"), pnlToolBox);
  lbPage->setObjectName(QStringLiteral("lbPage"));
  tools->addWidget(lbPage);
  btNext = toolButton(pnlToolBox, tools, "btNext", QString());
  btPages = toolButton(pnlToolBox, tools, "btPages", QString());
  btPages->setCheckable(true);
  btPages->setChecked(true);
  btKiosk = toolButton(pnlToolBox, tools, "btKiosk", QString());
  tools->addStretch(1);
  btDeleteAll = toolButton(pnlToolBox, tools, "btDeleteAll", QString());
  btDeleteAll->hide();
  btSizeReset = toolButton(pnlToolBox, tools, "btSizeReset", QString());
  btCopyScene = toolButton(pnlToolBox, tools, "btCopyScene", QString());
  btEdit = toolButton(pnlToolBox, tools, "btEdit", QString());
  btEdit->setCheckable(true);
  btMenu = toolButton(pnlToolBox, tools, "btMenu", QString());
  btMenu->setCheckable(true);
  toolCaptions();
  right->addWidget(pnlToolBox);
  pnlMain = new QScrollArea(pnlRight);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setFrameShape(QFrame::NoFrame);
  FArea = new TFreeFormArea(*this);
  FArea->setObjectName(QStringLiteral("pnlMainArea"));
  // The scroll area takes ownership of FArea here. The controls are children of FArea, so their
  // coordinates are relative to it and not to the window.
  pnlMain->setWidget(FArea);
  right->addWidget(pnlMain, 1);
  splitter->setSizes({192, 400});

  connect(btReleasePage, &QPushButton::clicked, this, [this] { ReleasePage(); });
  connect(btReleaseAll, &QPushButton::clicked, this, [this] { ReleaseAll(); });
  connect(btPrior, &QPushButton::clicked, this, [this] { PriorPage(); });
  connect(btNext, &QPushButton::clicked, this, [this] { NextPage(); });
  // Handle 1 is the one between page list and control area. The list takes width from the
  // controls, so showing or hiding it has to end in a new scale.
  connect(btPages, &QPushButton::toggled, this, [this](bool on) {
    splitter->handle(1)->setVisible(on);
    pnlLeft->setVisible(on);
    FormResize();
  });
  connect(btEdit, &QPushButton::toggled, this, [this](bool down) { editToggled(down); });
  connect(btKiosk, &QPushButton::clicked, this, [this] { SetKiosk(!FKiosk); });
  connect(btSizeReset, &QPushButton::clicked, this, [this] { SizeReset(); });
  connect(btDeleteAll, &QPushButton::clicked, this, [this] { DeleteAll(); });

  connect(btCopyScene, &QPushButton::clicked, this, [this] {
    if (FOnAddFreeFormToExtraFunction)
      FOnAddFreeFormToExtraFunction(this);
  });
  // Bound to the click and not to the change of row: refreshPageList sets the row itself, and a
  // row signal would lead back through pageChanged and RefreshControls into refreshPageList. Code
  // that sets the row therefore calls pageChanged on its own.
  connect(lstPages, &QListWidget::itemClicked, this, [this] { pageChanged(); });

  tmrRefresh = new QTimer(this);
  tmrRefresh->setInterval(100);
  connect(tmrRefresh, &QTimer::timeout, this, [this] {
    if (isVisible())
      RefreshStates();
  });
  tmrRefresh->start();
  refreshPageList();
  CreateMenus();
}

// The order matters. The designer's callback is cut first so that it cannot call into a panel
// being torn down, then the controls go while the rules and the controller they are unhooked from
// still exist.
TfrmFreeForm::~TfrmFreeForm() {
  tmrRefresh->stop();
  if (TWindowDesigner *d = FWindowDesigner) {
    d->OnDestroy = nullptr;
    delete d;
  }
  clearComponents();
  FRules.Clear();
  FExtraFunctionController->SetStructuralGuard(nullptr);
}

int TfrmFreeForm::pageCount() const { return FExtraFunctionController->GetPageCount(); }

void TfrmFreeForm::SetFreeFormActive(bool b) {
  // Deactivating closes the window, but activating does not open it; showing the panel is left to
  // the caller.
  FFreeFormActive = b;
  if (!b)
    hide();
}

// ---- pages

int TfrmFreeForm::ShownPage() const {
  // A list without a selection counts as page 0, so callers get a usable index as long as a page
  // exists. With no pages at all the result is still 0, which is why RefreshControls compares it
  // with the page count.
  const int row = lstPages->currentRow();
  return row < 0 ? 0 : row;
}

void TfrmFreeForm::refreshPageList() {
  // Clearing the list loses the selection, so the row is kept first. If it no longer exists the
  // first page is selected: with row 3 selected and the last of four pages deleted, three rows
  // remain and row 0 is taken.
  const int selected = lstPages->currentRow();
  QStringList names;
  for (int p = 0; p < pageCount(); ++p)
    names.append(FExtraFunctionController->PageGetName(p));
  lstPages->clear();
  lstPages->addItems(names);
  if (names.isEmpty())
    return;
  lstPages->setCurrentRow(selected >= 0 && selected < names.size() ? selected : 0);
}

void TfrmFreeForm::pageChanged() {
  // The controller learns the new page before the controls are bound again and before the external
  // controller is told, so both follow the page now shown.
  FExtraFunctionController->SetActivePage(ShownPage());
  RefreshControls();
  UpdateExternalController();
}

void TfrmFreeForm::GotoPage(int id) {
  // Out-of-range pages are ignored without a message. PriorPage and NextPage rely on this at both
  // ends, and so does ActivateButtonPage for a stored page that no longer exists.
  if (id < 0 || id >= pageCount())
    return;
  lstPages->setCurrentRow(id);
  pageChanged();
}

void TfrmFreeForm::PriorPage() { GotoPage(ShownPage() - 1); }
void TfrmFreeForm::NextPage() { GotoPage(ShownPage() + 1); }

void TfrmFreeForm::ReleasePage() {
  FExtraFunctionController->ReleasePage(ShownPage());
  UpdateExternalController();
  RefreshStates();
}

void TfrmFreeForm::ReleaseAll() {
  FExtraFunctionController->ReleaseAll();
  UpdateExternalController();
  // RefreshControls and not RefreshStates, since the latter handles buttons only and the faders
  // have to go back as well.
  RefreshControls();
}

void TfrmFreeForm::ActivateButtonPage(int32_t gotoPage) {
  // The named codes share one number range with plain page indexes, so they are matched first and
  // anything left over is taken as a page index.
  switch (gotoPage) {
    case GOTO_RELEASE_ALL:
      ReleaseAll();
      break;
    case GOTO_RELEASE_PAGE:
      ReleasePage();
      break;
    case GOTO_PAGE_UP:
      PriorPage();
      break;
    case GOTO_PAGE_DOWN:
      NextPage();
      break;
    case GOTO_FIRST_PAGE:
      GotoPage(0);
      break;
    case GOTO_LAST_PAGE:
      GotoPage(pageCount() - 1);
      break;
    default:
      GotoPage(gotoPage);
      break;
  }
}

void TfrmFreeForm::PageListMouseDown(int y) {
  // Below the last entry no item is found and the row becomes -1. ShownPage reads that as 0 and
  // refreshPageList then selects row 0, so such a click leads to the first page.
  QListWidgetItem *item = lstPages->itemAt(QPoint(2, y));
  lstPages->setCurrentRow(item ? lstPages->row(item) : -1);
  pageChanged();
}

void TfrmFreeForm::RemovePage() {
  // The last page cannot be removed, because each control needs a page for its slot to refer to.
  // After a deletion the row number stays, so the page that followed moves into view.
  if (pageCount() < 2)
    return;
  // Deleting frees the page's functions: the controller runs it inside the engine pause.
  FExtraFunctionController->PageDelete(ShownPage());
  RefreshControls();
  UpdateExternalController();
}

// ---- controls

std::vector<IFreeFormComponent *> TfrmFreeForm::taggedComponents() const {
  // Kept controls drop out here, as they do not offer the tag interface. The order of FComponents
  // is preserved, which decides who keeps a tag when two controls share one.
  std::vector<IFreeFormComponent *> list;
  list.reserve(FComponents.size());
  for (QWidget *w : FComponents)
    if (auto *c = dynamic_cast<IFreeFormComponent *>(w))
      list.push_back(c);
  return list;
}

int64_t TfrmFreeForm::freeTag() const {
  // Takes the lowest gap: with tags 0, 1 and 3 in use the result is 2. Call it before the new
  // control joins FComponents, or that control's own tag would count as taken.
  int64_t tag = 0;
  while (GetComponentByTag(tag))
    ++tag;
  return tag;
}

QWidget *TfrmFreeForm::GetComponentByTag(int64_t id) const {
  for (QWidget *w : FComponents)
    if (auto *c = dynamic_cast<IFreeFormComponent *>(w); c && c->GetTag() == id)
      return w;
  return nullptr;
}

QString TfrmFreeForm::GetControlCaptionByActionIndex(int64_t id) const {
  // The id is a control's tag. Page buttons derive from TFreeFormButton and so answer "Button"
  // too; labels, shapes and unknown tags give an empty text.
  QWidget *w = GetComponentByTag(id);
  if (dynamic_cast<TFreeFormButton *>(w))
    return QStringLiteral("Button");
  if (dynamic_cast<TFreeFormFader *>(w))
    return QStringLiteral("Fader");
  return QString();
}

bool TfrmFreeForm::DesignRectOf(const QWidget *control, TFreeFormDesignRect &r) {
  // Buttons and faders keep their rectangle in members of their own, other placeable kinds behind
  // an interface. On false r is left as it was, so callers have to skip the control and not use r.
  if (auto *b = dynamic_cast<const TFreeFormButton *>(control))
    r = b->oRect();
  else if (auto *f = dynamic_cast<const TFreeFormFader *>(control))
    r = f->oRect();
  else if (auto *g = dynamic_cast<const IFreeFormDesignGeometry *>(control))
    r = g->DesignRect();
  else
    return false;
  return true;
}

void TfrmFreeForm::SetDesignRectOf(QWidget *control, const TFreeFormDesignRect &r) {
  if (auto *b = dynamic_cast<TFreeFormButton *>(control)) {
    b->SetoLeft(r.Left), b->SetoTop(r.Top), b->SetoWidth(r.Width), b->SetoHeight(r.Height);
  } else if (auto *f = dynamic_cast<TFreeFormFader *>(control)) {
    f->SetoLeft(r.Left), f->SetoTop(r.Top), f->SetoWidth(r.Width), f->SetoHeight(r.Height);
  } else if (auto *g = dynamic_cast<IFreeFormDesignGeometry *>(control)) {
    g->SetDesignRect(r);
  }
}

void TfrmFreeForm::placeControl(QWidget *control) {
  TFreeFormDesignRect r;
  // Controls without a design rectangle are never shown by this call, which is how kept controls
  // stay hidden.
  if (!DesignRectOf(control, r))
    return;
  // A size that is zero or negative in the file is stored as read and shown as nothing.
  control->setGeometry(r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height));
  control->show();
}

void TfrmFreeForm::bindButton(TFreeFormButton *button) {
  button->SetOnMouse([this](TFreeFormButton *b, Qt::MouseButton mb, bool pressed) { buttonMouse(b, mb, pressed); });
}

void TfrmFreeForm::bindFader(TFreeFormFaderEF *fader) {
  // The cast holds because this method is the one that binds the handler and it accepts no other
  // fader type.
  fader->SetOnChangeValue([this](TFreeFormFader *f) { faderLevelChanged(static_cast<TFreeFormFaderEF *>(f)); });
  fader->SetOnFaderMouseDown([this](TFreeFormFader *f) {
    lastComponent = f;
    return assignWizard(f);
  });
}

// Binds every control to the functions of the page now shown and repaints it. It is called after
// anything that changes pages, functions or the set of controls. The selected look of function
// buttons is not touched here; RefreshStates follows it from the timer.
void TfrmFreeForm::RefreshControls() {
  refreshPageList();
  const int page = ShownPage();
  if (page >= pageCount())
    return;
  FCurrentPageName = FExtraFunctionController->PageGetName(page);
  lbPage->setText(QString::number(page + 1));
  const int count = pageCount();
  btNext->setEnabled(page < count - 1 && count >= 2);
  btPrior->setEnabled(page > 0 && count >= 2);
  // Runs before the controls are used any further, because rules, keyboard entries and outside
  // commands find a control by its tag and would reach the first of two equal ones.
  TagComponentsForExternalCommand(taggedComponents());
  for (QWidget *w : FComponents) {
    if (auto *label = dynamic_cast<TFreeFormLabel *>(w)) {
      label->SetCurrentPageName(FCurrentPageName);
      label->SetCurrentPage(page);
    } else if (auto *pb = dynamic_cast<TFreeFormButtonPage *>(w)) {
      bindButton(pb);
      pb->SetSelected(TFreeFormButtonPage::SelectedFor(pb->GotoPage(), page, count));
      pb->update();
    } else if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w)) {
      const int p = effectivePage(b->ExecutePage0());
      // The control's stored page may differ from the shown one, so effectivePage decides. Without
      // a function in that slot the button keeps the look it had.
      TExtraFunction *f = GetExtraFunctionForFreeForm(*FExtraFunctionController, p, b->ExtraFunctionIndex());
      if (f) {
        // The back reference lets a function find its control. It is a bare pointer, so whatever
        // frees the control must clear it, as unconnectExtraFunction and clearComponents do.
        f->FUIComponentOnFreeForm = b;
        b->SetImage(f->GetImage());
        b->SetImageOff(f->GetImageOff());
        b->SetCaption(FExtraFunctionController->GetName(p, b->ExtraFunctionIndex()));
        b->SetColor(static_cast<TColor>(f->GetUIColor()));
        b->SetOS2LName(f->FName);
        int32_t scenePage = -1, scene = -1;
        FreeFormSceneShortcut(*f, scenePage, scene);
        b->SetPageIndex(scenePage);
        b->SetSceneIndex(scene);
        // The function's own button type is moved up by one for TMainWindowButton, so type 0
        // becomes 1. Any other kind of function gives mWButtonNone.
        b->SetMainWindowButton(f->FFunctionType == tefMainWindowButton
                                   ? static_cast<TMainWindowButton>(
                                         f->FExtraFunctionMainWindowButton.FMainWindowButtonType + 1)
                                   : mWButtonNone);
      }
      bindButton(b);
      b->update();
    } else if (auto *fd = dynamic_cast<TFreeFormFaderEF *>(w)) {
      // The handler is detached while levels are set below. Otherwise SetLevel could come back
      // through faderLevelChanged as if the operator had moved the fader. bindFader attaches it
      // again at the end of the branch.
      fd->SetOnChangeValue(nullptr);
      const int p = effectivePage(fd->ExecutePage0());
      TExtraFunction *f = GetExtraFunctionForFreeForm(*FExtraFunctionController, p, fd->ExtraFunctionIndex());
      if (f) {
        f->FUIComponentOnFreeForm = fd;
        fd->SetExtraFunction(f);
        fd->SetCaption(f->FName);
        fd->SetColor(static_cast<TColor>(f->GetUIColor()));
        fd->UpdateMastersSubsFader();
        // Masters and subs faders were brought up to date by the call above and must not be reset.
        // Others return to their lowest and take the function's level only while it is running, so
        // a fader on an idle function does not show a stale level.
        if (f->FFunctionType != tefMastersSubs) {
          fd->ResetFader();
          if (FExtraFunctionController->InExecutionList(f) && fd->GetLevel() != f->FDimmerLevel)
            fd->SetLevel(f->FDimmerLevel);
          fd->RefreshCaptions();
        }
      }
      bindFader(fd);
      fd->update();
    }
  }
  ProcessMIDIFeedback();
}

void TfrmFreeForm::RefreshStates() {
  bool changed = false;
  // Rows times columns is the number of slots on one page. An index outside it belongs to no
  // function and is skipped before the controller is asked.
  const int slotCount = FExtraFunctionController->RowCount() * FExtraFunctionController->ColCount();
  for (QWidget *w : FComponents)
    if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w)) {
      if (b->ExtraFunctionIndex() < 0 || b->ExtraFunctionIndex() >= slotCount)
        continue;
      const int p = effectivePage(b->ExecutePage0());
      bool has = false, active = false;
      FExtraFunctionController->Status(p, b->ExtraFunctionIndex(), has, active);
      // A scene list's name carries its current step, so the caption follows it.
      const QString caption = FExtraFunctionController->GetName(p, b->ExtraFunctionIndex());
      // Unchanged buttons are skipped, because this runs ten times a second and a repaint of each
      // button would be wasted. The external controller is told once at the end, however many
      // buttons changed.
      if (b->Selected() == active && b->Caption() == caption)
        continue;
      changed = true;
      b->SetCaption(caption);
      b->SetSelected(active);
      b->update();
    }
  if (changed)
    UpdateExternalController();
}

void TfrmFreeForm::verifyAndClearExtraFunctions() {
  // Resets the functions that no control refers to any more, on all pages. Run it after controls
  // were removed or read, when FComponents is final; called earlier it would wipe functions whose
  // controls are still to come.
  TExtraFunctionController &c = *FExtraFunctionController;
  const int rows = c.RowCount() * c.ColCount();
  std::vector<bool> used(static_cast<size_t>(std::max(0, c.Count())), false);
  for (QWidget *w : FComponents) {
    int slot = -1;
    if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w))
      slot = b->ExtraFunctionIndex();
    else if (auto *f = dynamic_cast<TFreeFormFaderEF *>(w))
      slot = f->ExtraFunctionIndex();
    if (slot < 0 || slot >= rows)
      continue;
    for (int k = 0; k < c.GetPageCount(); ++k) {
      // Functions lie page after page, so one control claims its slot on each page. With 6 slots a
      // page and 2 pages, slot 4 marks items 4 and 10. The size check covers a list shorter than
      // pages times slots.
      const size_t index = static_cast<size_t>(k * rows + slot);
      if (index < used.size())
        used[index] = true;
    }
  }
  // A running function may be reset here: the output cycle must not see it half done.
  auto reset = [&] {
    c.Edit([&] {
      for (size_t i = 0; i < used.size(); ++i)
        if (!used[i])
          if (TExtraFunction *f = c.Item(static_cast<int>(i)))
            f->ResetAll();
    });
  };
  // The guard is used for an active panel; an inactive one is reset directly.
  if (FSettings.Guard && FFreeFormActive)
    FSettings.Guard(reset);
  else
    reset();
}

void TfrmFreeForm::unconnectExtraFunction(QWidget *control) {
  int slot = -1;
  if (auto *b = dynamic_cast<TFreeFormButtonEF *>(control))
    slot = b->ExtraFunctionIndex();
  else if (auto *f = dynamic_cast<TFreeFormFaderEF *>(control)) {
    slot = f->ExtraFunctionIndex();
    // The fader holds a pointer to the function, which has to go before the function is reset. A
    // button stores just the slot number and needs no such step.
    f->SetExtraFunction(nullptr);
  }
  if (slot < 0)
    return;
  // This handles page 0 only. The same slot on the other pages is dealt with by
  // verifyAndClearExtraFunctions, which both callers run once the control has gone.
  if (TExtraFunction *f = FExtraFunctionController->GetExtraFunction(0, slot)) {
    FExtraFunctionController->Edit([f] { f->ResetAll(); });
    f->FUIComponentOnFreeForm = nullptr;
  }
}

void TfrmFreeForm::clearComponents() {
  while (!FComponents.empty()) {
    QWidget *w = FComponents.back();
    // Taken out of the list before it is freed, so FComponents never holds a dead pointer. Its
    // rules are removed while the object still lives, because the cast needs it and the rules are
    // matched by its address.
    FComponents.pop_back();
    if (auto *c = dynamic_cast<IFreeFormComponent *>(w))
      FRules.DeleteComponent(c);
    delete w;
  }
  // No function keeps a reference to a freed control.
  for (int i = 0; i < FExtraFunctionController->Count(); ++i)
    if (TExtraFunction *f = FExtraFunctionController->Item(i))
      f->FUIComponentOnFreeForm = nullptr;
}

void TfrmFreeForm::ClearAllComponents() {
  // Editing ends and key assignments go before any control is freed, since the designer and the
  // keyboard manager both refer to controls.
  FinishEditing();
  FKeyboardManager.Reset();
  // Whether the surface was hidden on purpose, not whether it shows now: a panel cleared while
  // its window is closed (a show opened, a new show) would otherwise keep its surface hidden when
  // the window opens, leaving a tool bar over nothing.
  const bool visible = !pnlMain->isHidden();
  pnlMain->hide();
  btEdit->setChecked(false);
  auto clear = [&] {
    // All controls are unhooked from their functions first and freed afterwards, in one guarded
    // step, so the output cycle cannot run between the two.
    for (auto it = FComponents.rbegin(); it != FComponents.rend(); ++it)
      unconnectExtraFunction(*it);
    clearComponents();
  };
  // Removing every control of an active panel resets its functions while ticks may run them.
  if (FSettings.Guard && FFreeFormActive)
    FSettings.Guard(clear);
  else
    clear();
  FRules.Clear();
  verifyAndClearExtraFunctions();
  pnlMain->setVisible(visible);
}

void TfrmFreeForm::ClearShow() {
  ClearAllComponents();
  // Running functions are released while they still exist; Clear then removes them.
  FExtraFunctionController->ReleaseAll();
  FExtraFunctionController->Clear();
  // A cleared panel holds the one empty page that reading it back gives, so that a new show
  // saves and opens unchanged and a control added at once has a slot.
  FExtraFunctionController->SetColCount(1);
  FExtraFunctionController->SetRowCount(1);
  FExtraFunctionController->PageAdd(QStringLiteral("Page 1"), false);
  verifyAndClearExtraFunctions();
  FFreeFormName.clear();
  SetFreeFormActive(false);
  refreshPageList();
}

void TfrmFreeForm::DeleteComponent(QWidget *control) {
  auto it = std::find(FComponents.begin(), FComponents.end(), control);
  if (it == FComponents.end())
    return;
  // From here on each holder of the control lets go before the delete: its function, the list, the
  // keyboard (-1 takes the key away), the designer's selection and the rules. A step moved behind
  // the delete would work on a freed pointer.
  unconnectExtraFunction(control);
  FComponents.erase(it);
  FKeyboardManager.AssignKeyForComponent(control, -1);
  if (FWindowDesigner)
    FWindowDesigner->Select(nullptr, true);
  if (auto *c = dynamic_cast<IFreeFormComponent *>(control))
    FRules.DeleteComponent(c);
  delete control;
  verifyAndClearExtraFunctions();
  RefreshControls();
}

TFreeFormButtonEF *TfrmFreeForm::AddButtonEF(int x, int y) {
  // A panel cleared by a new show holds no page: the control gets "Page 1" to live on.
  if (pageCount() < 1)
    FExtraFunctionController->PageAdd(QStringLiteral("Page 1"), false);
  // The control is complete, with slot, design rectangle and tag, before it joins FComponents.
  // placeControl needs the rectangle, and RefreshControls then loads caption, colour and image
  // from the function in the slot.
  auto *b = new TFreeFormButtonEF(FArea);
  b->SetRules(&FRules);
  b->SetExtraFunctionIndex(FreeFormGetFreePositionId(*FExtraFunctionController, b));
  b->SetoLeft(std::max(0, x));
  b->SetoTop(std::max(0, y));
  b->SetoWidth(50);
  b->SetoHeight(50);
  b->SetTag(freeTag());
  FComponents.push_back(b);
  placeControl(b);
  RefreshControls();
  return b;
}

TFreeFormFaderEF *TfrmFreeForm::AddFaderEF(int x, int y) {
  if (pageCount() < 1)
    FExtraFunctionController->PageAdd(QStringLiteral("Page 1"), false);
  auto *f = new TFreeFormFaderEF(FArea);
  f->SetRules(&FRules);
  f->SetDimmersUIController(FSettings.DimmersUIController);
  const int slot = FreeFormGetFreePositionId(*FExtraFunctionController, f);
  // Starts with the function on page 0; RefreshControls below replaces it by the one for the page
  // the fader really works on.
  f->SetExtraFunction(FExtraFunctionController->GetExtraFunction(0, slot));
  f->SetExtraFunctionIndex(slot);
  f->SetoLeft(std::max(0, x));
  f->SetoTop(std::max(0, y));
  f->SetoWidth(45);
  f->SetoHeight(60);
  f->SetTag(freeTag());
  FComponents.push_back(f);
  placeControl(f);
  RefreshControls();
  return f;
}

// ---- reading and writing

void TfrmFreeForm::defineControls(TXMLNode controls) {
  for (TXMLNode node = controls.first_child(); node; node = node.next_sibling()) {
    if (!isNamed(node, "control"))
      continue;
    const QString cls = getAttributeString(node, "class", QString());
    // Owned here until it is placed, so a control whose Define throws on a missing attribute is
    // freed and does not enter FComponents. Controls read before it stay in the list.
    std::unique_ptr<QWidget> control;
    // Both class names become the same type, so a plain "TFreeFormButton" element is from then on
    // a button with a function slot.
    if (cls == QLatin1String("TFreeFormButton") || cls == QLatin1String("TFreeFormButtonEF")) {
      auto b = std::make_unique<TFreeFormButtonEF>(FArea);
      b->SetRules(&FRules);
      b->Define(node);
      control = std::move(b);
    } else if (cls == QLatin1String("TFreeFormButtonPage")) {
      auto b = std::make_unique<TFreeFormButtonPage>(FArea);
      b->Define(node);
      control = std::move(b);
    } else if (cls == QLatin1String("TFreeFormFaderEF")) {
      auto f = std::make_unique<TFreeFormFaderEF>(FArea);
      f->SetRules(&FRules);
      f->SetDimmersUIController(FSettings.DimmersUIController);
      f->Define(node);
      control = std::move(f);
    } else if (cls == QLatin1String("TFreeFormFaderMastersSubs")) {
      continue;  // converted in the second pass
    } else if (cls == QLatin1String("TFreeFormLabel")) {
      auto l = std::make_unique<TFreeFormLabel>(FArea);
      l->Define(node);
      control = std::move(l);
    } else if (cls == QLatin1String("TFreeFormShape")) {
      auto f = std::make_unique<TFreeFormShape>(FArea);
      f->Define(node);
      control = std::move(f);
    } else if (cls == QLatin1String("TFreeFormPreview")) {
      auto f = std::make_unique<TFreeFormPreview>(FArea);
      f->Define(node);
      createPassive(f.get());
      control = std::move(f);
    } else {
      // Classes unknown here stay as they were read.
      control = std::make_unique<TFreeFormKeptControl>(FArea, node);
    }
    placeControl(control.get());
    FComponents.push_back(control.release());
  }
}

void TfrmFreeForm::convertMastersSubsFaders(TXMLNode controls) {
  // The names are indexed by the role number, so the order within this comma-separated text has to
  // match TSubDimmersTypes.
  const QStringList names = lExtraFunctionsMastersSubs.split(QLatin1Char(','));
  for (TXMLNode node = controls.first_child(); node; node = node.next_sibling()) {
    if (!isNamed(node, "control") ||
        getAttributeString(node, "class", QString()) != QLatin1String("TFreeFormFaderMastersSubs"))
      continue;
    // Turns an element that names a masters role directly into an ordinary function fader: it
    // takes a free slot, sets the slot's function up for that role and uses it. These faders go to
    // the end of FComponents, behind the controls of the first pass.
    auto f = std::make_unique<TFreeFormFaderEF>(FArea);
    f->SetRules(&FRules);
    f->SetDimmersUIController(FSettings.DimmersUIController);
    // The qualified call reads just the common fader part. The function slot does not come from
    // the element; it is chosen in the next step.
    f->TFreeFormFader::Define(node);
    const int slot = FreeFormGetFreePositionId(*FExtraFunctionController, f.get());
    TExtraFunction *ef = FExtraFunctionController->GetExtraFunction(0, slot);
    // Without a function in the slot there is nothing to control, so the fader is freed again and
    // the element skipped.
    if (!ef)
      continue;
    const int32_t role = getAttributeInteger(node, "mastersSubs", 0);
    FExtraFunctionController->Edit([&] {
      // The role is clamped for the function but not for the name: a role of -1 becomes
      // ssMasterDimmer and gets an empty name.
      FreeFormSetMastersSubs(*ef, static_cast<TSubDimmersTypes>(
                                      std::clamp<int32_t>(role, ssMasterDimmer, ssSceneListCrossfader1)));
      ef->SetUIColor(static_cast<uint32_t>(getAttributeInteger(node, "color", 0)));
      ef->SetName(role >= 0 && role < names.size() ? names[role].trimmed() : QString());
    });
    f->SetExtraFunction(ef);
    f->SetExtraFunctionIndex(slot);
    placeControl(f.get());
    FComponents.push_back(f.release());
  }
}

// Reads a whole panel. With importControls false the present controls and the window and design
// sizes stay, while name, position, functions and rules are still replaced. Required attributes
// that are missing throw out of this method with the panel partly read, which is why
// ImportFromFile tries a file elsewhere first.
void TfrmFreeForm::Define(TXMLNode pXMLNode, bool importExternalCommandMapping, bool testWizardNames,
                          bool importControls) {
  pnlMain->hide();
  if (importControls)
    ClearAllComponents();
  FFreeFormName = getAttributeString(pXMLNode, "freeFormName", QString());
  SetFreeFormActive(getAttributeBoolean(pXMLNode, "freeFormActive", false));
  btPages->setChecked(getAttributeBoolean(pXMLNode, "freeFormShowPagePanel", true));
  // Set explicitly, as setChecked emits nothing when the state is unchanged and the toggle handler
  // would then not run.
  pnlLeft->setVisible(btPages->isChecked());
  FMIDIId = getAttributeInteger(pXMLNode, "freeFormMIDIId", 1);
  FSnapToGrid = getAttributeBoolean(pXMLNode, "freeFormSnapToGrid", false);
  // A file with neither coordinate leaves the window where it is; with just one of them the other
  // keeps its present value.
  if (hasAttribute(pXMLNode, "top") || hasAttribute(pXMLNode, "left"))
    move(getAttributeInteger(pXMLNode, "left", x()), getAttributeInteger(pXMLNode, "top", y()));
  if (importControls) {
    // Resized first, because the new width and height are the defaults for a missing design size.
    resize(getAttributeInteger(pXMLNode, "width", width()), getAttributeInteger(pXMLNode, "height", height()));
    // A design size below 1 is taken as none: the run scale then falls back to the window.
    FEditWidth = std::max(0, getAttributeInteger(pXMLNode, "eWidth", width()));
    FEditHeight = std::max(0, getAttributeInteger(pXMLNode, "eHeight", height()));
  }
  const TXMLNode controls = FindNode(pXMLNode, "controls");
  if (const TXMLNode functions = FindNode(controls, "extraFunctions")) {
    FExtraFunctionController->Define(functions);
    FExtraFunctionController->ReloadAll();
  } else {
    // A file without functions still yields one page, so that the page list is not empty and
    // controls have something to refer to.
    FExtraFunctionController->Clear();
    FExtraFunctionController->PageAdd(QStringLiteral("Page 1"), false);
  }
  if (controls && importControls) {
    defineControls(controls);
    // This refresh makes duplicate tags unique and enters each control in its function. It comes
    // before the conversion, which looks for free slots among those functions.
    RefreshControls();
    convertMastersSubsFaders(controls);
  }
  if (controls) {
    // Rules name controls by tag, so they follow once the controls are all there. Rules whose
    // control is missing are dropped.
    if (const TXMLNode rules = FindNode(controls, "rules"))
      FRules.Define(rules, taggedComponents());
  }
  if (importExternalCommandMapping && FSettings.MIDIActionsList1 && FSettings.DMXActionsList) {
    // Whichever MIDI element name comes first in the file is the one used, and entries of the
    // other name are ignored. If "actionmidi2" comes first, those entries are read and later
    // "actionmidi1" ones are not.
    const char *midiName = nullptr;
    for (TXMLNode child = pXMLNode.first_child(); child; child = child.next_sibling()) {
      const bool midi = isNamed(child, "actionmidi1") || isNamed(child, "actionmidi2");
      if (midi && !midiName)
        midiName = child.name();
      TActionMIDIDMXList *list = nullptr;
      if (midi && std::strcmp(child.name(), midiName) == 0)
        list = FSettings.MIDIActionsList1;
      else if (isNamed(child, "actiondmx"))
        list = FSettings.DMXActionsList;
      if (!list)
        continue;
      auto entry = std::make_unique<TActionMIDIDMX>();
      TBindingReadReport report;
      if (!entry->Define(child, report))
        continue;
      // The page read from the file is overwritten with this window's id, so a panel exported from
      // one window and read into another brings its bindings along to the new place.
      entry->Page = static_cast<uint32_t>(FMyWindowId);
      list->AddWithTest(entry);
    }
  }
  RefreshControls();
  if (controls) {
    RefreshPopupMenus();
    // The lookup runs over tags too, so it has to come after the controls and the refresh that
    // made the tags unique.
    if (const TXMLNode keyboard = FindNode(controls, "keyboard"))
      FKeyboardManager.Define(keyboard, [this](int64_t tag) { return GetComponentByTag(tag); });
  }
  if (testWizardNames)
    mapWizardGroups(pXMLNode.child("wizardGroupNames"));
  // A loaded panel starts released, and every control then shows what is sent: a fader stored
  // at a level whose function no longer runs goes back to its lowest.
  ReleaseAll();
  // Comes last, once converted faders have their slots too; functions left without a control are
  // reset here.
  verifyAndClearExtraFunctions();
  FArea->resize(std::max(FEditWidth, 1), std::max(FEditHeight, 1));
  pnlMain->show();
  // A hidden window is not scaled yet, as its size may still change; showEvent does it later.
  if (isVisible())
    SetExecScale();
}

// A panel file made in another show names its wizard groups: when the names differ from this
// show's, the operator maps each file group onto one of the show's and the functions follow.
void TfrmFreeForm::mapWizardGroups(TXMLNode names) {
  const IWizardGroupNames *groups = FSettings.WizardGroups ? FSettings.WizardGroups() : nullptr;
  if (!names || !groups)
    return;
  QStringList fileNames;
  bool differ = false;
  for (int i = 0; i < WIZARD_GROUP_NAME_COUNT; ++i) {
    // The attributes are "w0", "w1" and so on. A missing one reads as an empty name and counts as
    // different unless the show's own name is empty as well.
    fileNames.append(getAttributeString(names, ("w" + std::to_string(i)).c_str(), QString()));
    differ = differ || fileNames.back() != groups->GetDisplayName(i);
  }
  if (!differ)
    return;
  TfrmWizardGroupNamesChoose dialog(this);
  // A dialog runner from the settings takes the place of the built-in run when one is set.
  // Cancelling leaves the functions with the group numbers of the file.
  const bool confirmed = FSettings.RunWizardGroupsDialog ? FSettings.RunWizardGroupsDialog(dialog, groups, fileNames)
                                                         : dialog.VerifyGroups(groups, fileNames);
  if (!confirmed)
    return;
  const auto replace = [&] {
    for (int i = 0; i < WIZARD_GROUP_NAME_COUNT; ++i)
      if (const int id = dialog.GetGroupId(i); id >= 0)
        FExtraFunctionController->ReplaceWizardGroup(i, id);
    FExtraFunctionController->EndReplaceWizardGroup();
  };
  if (FSettings.Guard && FFreeFormActive)
    FSettings.Guard(replace);
  else
    replace();
}

void TfrmFreeForm::getXML(TXMLNode pXMLnode, bool insertExternalCommandMapping, bool includeWizardNames) {
  // Editing has to end first: design rectangles and design size are taken from the screen only
  // when edit mode is left, so anything moved since would be missing from the output.
  FinishEditing();
  addAttributeString(pXMLnode, "freeFormName", FFreeFormName);
  addAttributeBoolLower(pXMLnode, "freeFormActive", FFreeFormActive);
  addAttributeBoolLower(pXMLnode, "freeFormShowPagePanel", btPages->isChecked());
  addAttributeInteger(pXMLnode, "freeFormMIDIId", FMIDIId);
  addAttributeBoolLower(pXMLnode, "freeFormSnapToGrid", FSnapToGrid);
  addAttributeInteger(pXMLnode, "top", y());
  addAttributeInteger(pXMLnode, "left", x());
  addAttributeInteger(pXMLnode, "width", width());
  addAttributeInteger(pXMLnode, "height", height());
  addAttributeInteger(pXMLnode, "eWidth", FEditWidth);
  addAttributeInteger(pXMLnode, "eHeight", FEditHeight);
  TXMLNode controls = pXMLnode.append_child("controls");
  FExtraFunctionController->getXML(controls.append_child("extraFunctions"));
  for (QWidget *w : FComponents) {
    // Kept controls are copied back as read. Labels are tested before the general interface
    // because their writer also needs the page count.
    if (auto *kept = dynamic_cast<TFreeFormKeptControl *>(w))
      kept->getXML(controls.append_child("control"));
    else if (auto *label = dynamic_cast<TFreeFormLabel *>(w))
      label->getXML(controls.append_child("control"), pageCount());
    else if (auto *c = dynamic_cast<IXMLInterface *>(w))
      c->getXML(controls.append_child("control"));
  }
  // Empty keyboard and rule lists write no element; reading treats the missing element as nothing
  // to define.
  if (FKeyboardManager.Count() > 0)
    FKeyboardManager.getXML(controls.append_child("keyboard"));
  if (FRules.Count() > 0)
    FRules.getXML(controls.append_child("rules"));
  if (insertExternalCommandMapping) {
    // This panel's bindings: its window id is their page.
    auto write = [&](const TActionMIDIDMXList *list, TActionMIDIDMXType kind, const char *name) {
      // A missing list is caught by the loop condition, so write can be called without a check.
      for (int i = 0; list && i < list->Count(); ++i) {
        const TActionMIDIDMX &a = list->Item(i);
        if (a.ActionType == kind && a.Page == static_cast<uint32_t>(FMyWindowId))
          a.getXML(pXMLnode.append_child(name));
      }
    };
    // Written under "actionmidi1" whatever name the entries had when they were read.
    write(FSettings.MIDIActionsList1, amdFreeFormMIDI, "actionmidi1");
    write(FSettings.DMXActionsList, amdFreeFormDMX, "actiondmx");
  }
  const IWizardGroupNames *groups = includeWizardNames && FSettings.WizardGroups ? FSettings.WizardGroups() : nullptr;
  if (groups) {
    TXMLNode names = pXMLnode.append_child("wizardGroupNames");
    for (int i = 0; i < WIZARD_GROUP_NAME_COUNT; ++i)
      addAttributeString(names, ("w" + std::to_string(i)).c_str(), groups->GetDisplayName(i));
  }
}

// ---- ".form" files

bool TfrmFreeForm::ExportToFile(const QString &fileName, QString &error) {
  try {
    TXMLDocument doc = GetNewXMLDocument();
    // The same writer as for the show, under a "form" root, with bindings and group names included
    // so that the file can be used in another show.
    TXMLNode root = doc->append_child("form");
    getXML(root, true, true);
    // The scripts the panel's script functions run go along with it.
    if (const TScripts *scripts = FSettings.Scripts ? FSettings.Scripts() : nullptr)
      scripts->getXML(root.append_child("dmxscripts"));
    WriteKorvaneXMLFile(doc, fileName);
    return true;
  } catch (const std::exception &e) {
    // Errors do not leave this method; the caller gets false and the text.
    error = QString::fromStdString(e.what());
    return false;
  }
}

bool TfrmFreeForm::ImportFromFile(const QString &fileName, QString &error, QString *told) {
  // Two texts are kept apart: error carries the bare reason, while told, if wanted, is the full
  // message for the operator, with the reason on a second line.
  const QString refused = FillPlaceholders(TextOr(lErrFreeFormFileUnreadable, "The file \"%1\" is not a custom window file that can be read."), fileName);
  TFreeFormFile form;
  QString reason;
  if (!ReadFreeFormFile(fileName, form, error, &reason)) {
    if (told)
      *told = reason.isEmpty() ? refused : refused + u'\r' + reason;
    return false;
  }
  const TXMLNode root = form.Root;
  // The file is first read into a scratch panel: a file that fails leaves this panel whole.
  try {
    // The trial panel gets no binding lists, no dimmers controller and no guard, so it cannot add
    // bindings to the program's lists or pause the engine. Its controls and functions vanish with
    // it at the end of the block.
    TFreeFormSettings scratchSettings = FSettings;
    scratchSettings.MIDIActionsList1 = nullptr;
    scratchSettings.DMXActionsList = nullptr;
    scratchSettings.DimmersUIController = nullptr;
    scratchSettings.Guard = nullptr;
    TfrmFreeForm scratch(nullptr, scratchSettings);
    scratch.SetMyWindowId(FMyWindowId);
    scratch.Define(root, false, false, true);
  } catch (const std::exception &e) {
    error = QString::fromStdString(e.what());
    if (told)
      *told = refused + u'\r' + ReadErrorText(e);
    return false;
  }
  // Bindings and scripts from the file join the program's only when the operator agrees: a
  // script of the file replaces the library's script of the same name.
  const QStringList &bindings = form.Bindings;
  TScripts *scripts = FSettings.Scripts ? FSettings.Scripts() : nullptr;
  // Empty without a script library, so a non-empty list below also proves that scripts is not
  // null.
  const QStringList scriptNames = scripts ? form.ScriptNames : QStringList();
  // Stays false when the file brings nothing to ask about or no question can be put. The panel is
  // then read without its bindings and scripts, not refused.
  bool take = false;
  if ((!bindings.isEmpty() || !scriptNames.isEmpty()) && FSettings.Question) {
    // The file's names go in as they are: filled in one pass, a name holding "%1" stays so.
    QStringList question;
    if (!bindings.isEmpty())
      question << FillPlaceholders(TextOr(lFreeFormImportBindings, "The file brings these bindings:\r%1"), bindings.join(u'\r'));
    if (!scriptNames.isEmpty())
      question << FillPlaceholders(TextOr(lFreeFormImportScripts, "The file brings these scripts (they replace scripts of the same name):\r%1"),
                                   scriptNames.join(u'\r'));
    question << TextOr(lFreeFormImportAddThem, "Add them?");
    take = FSettings.Question(question.join(u'\r'));
  }
  // Merged first, so that the panel's script functions find their scripts as they are read.
  if (take && !scriptNames.isEmpty())
    scripts->Define(root.child("dmxscripts"), true);
  // The file decides whether the panel is active afterwards, so the present state has to be noted
  // before reading.
  const bool wasActive = FFreeFormActive;
  Define(root, take, true, true);
  if (wasActive && !FFreeFormActive)
    hide();
  if (FOnChangeFreeFormName)
    FOnChangeFreeFormName(this);
  return true;
}

// ---- program-wide requests

void TfrmFreeForm::FillMidiFeedbackList(QStringList &list) {
  for (QWidget *w : FComponents) {
    auto *fb = dynamic_cast<IFreeFormMIDIFeedback *>(w);
    // MIDI status bytes begin at 128, so a smaller first value means that no feedback is set and
    // the control is left out of the list.
    if (!fb || fb->GetMIDIFeedbackData() < 128)
      continue;
    QString caption;
    QString kind;
    if (auto *b = dynamic_cast<TFreeFormButton *>(w))
      kind = lButton, caption = b->Caption();
    else if (auto *f = dynamic_cast<TFreeFormFader *>(w))
      kind = lFader, caption = f->Caption();
    if (!caption.isEmpty())
      kind += QStringLiteral(" (") + caption + QLatin1Char(')');
    // Window ids count from 0 and are shown from 1. The "|" separates description, message, first
    // data value, off value and on value.
    list.append(QStringLiteral("*%1 %2, %3|%4|%5|%6|%7")
                    .arg(lFreeForm)
                    .arg(FMyWindowId + 1)
                    .arg(kind)
                    .arg(MidiDataToString(fb->GetMIDIFeedbackData()))
                    .arg(MidiDataToString(fb->GetMIDIFeedbackData1()))
                    .arg(MidiDataToString(fb->GetMIDIFeedbackData2Off()))
                    .arg(MidiDataToString(fb->GetMIDIFeedbackData2On())));
  }
}

void TfrmFreeForm::RemoveAllFeedbackMidi() {
  for (QWidget *w : FComponents)
    if (auto *fb = dynamic_cast<IFreeFormMIDIFeedback *>(w)) {
      // With the message at 0 FillMidiFeedbackList no longer lists the control.
      fb->SetMIDIFeedbackData(0);
      fb->SetMIDIFeedbackData1(0);
      fb->SetMIDIFeedbackData2Off(0);
      fb->SetMIDIFeedbackData2On(0);
    }
}


void TfrmFreeForm::ReleaseMenuButton() { btMenu->setChecked(false); }

void TfrmFreeForm::toolCaptions() {
  btAddPage->setText(TextOr(lFreeFormbtAddPage, "Page+"));
  btReleasePage->setText(TextOr(lFreeFormbtReleasePage, "Release Page"));
  btReleaseAll->setText(TextOr(lFreeFormbtReleaseAll, "Release All"));
  btPrior->setText(TextOr(lFreeFormbtPrior, "Pg Up"));
  btNext->setText(TextOr(lFreeFormbtNext, "Pg Dw"));
  btPages->setText(TextOr(lFreeFormbtPages, "Pages"));
  btKiosk->setText(TextOr(lFreeFormbtKiosk, "Kiosk (Ctrl+K)"));
  btDeleteAll->setText(TextOr(lFreeFormbtDeleteAll, "Delete all"));
  btSizeReset->setText(TextOr(lFreeFormbtSizeReset, "Size reset"));
  btCopyScene->setText(TextOr(lFreeFormbtCopyScene, "Copy Scene"));
  btEdit->setText(TextOr(lFreeFormbtEdit, "Edit"));
  btMenu->setText(TextOr(lFreeFormbtMenu, "Menu"));
}

void TfrmFreeForm::RefreshText() {
  toolCaptions();
  RefreshMenuTexts();
  // Captions are set again by the main menu's refresh; the window title follows its item.
}

void TfrmFreeForm::MatrixResize(uint32_t width, uint32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  FExtraFunctionController->MatrixResize(width, height);
}

// ---- modes and geometry

void TfrmFreeForm::createPassive(QWidget *control) {
  if (auto *p = dynamic_cast<TFreeFormPreview *>(control)) {
    // The device selector is handed over before the first background is drawn, so the preview has
    // its fixture map by then. Other kinds of control need nothing and are ignored.
    p->SetDeviceSelector(FSettings.FixtureMap ? FSettings.FixtureMap() : nullptr, FSettings.FixtureColors);
    p->UpdateBackground();
  }
}

void TfrmFreeForm::UpdateBackground() {
  for (QWidget *w : FComponents)
    if (auto *p = dynamic_cast<TFreeFormPreview *>(w))
      p->UpdateBackground();
}

// isVisible is also false while the whole window is closed, so the kiosk flag is tested as well.
// Only a hidden bar in kiosk mode counts as 0.
int TfrmFreeForm::ToolBarHeight() const { return pnlToolBox->isVisible() || !FKiosk ? pnlToolBox->height() : 0; }

void TfrmFreeForm::pageWidthAndSplitter(int &extra) const {
  // Width the page list takes from the controls, including the splitter handle. It goes by the
  // button and not by visibility, so it is right for a closed window too.
  extra = btPages->isChecked() ? pnlLeft->width() + splitter->handleWidth() : 0;
}

void TfrmFreeForm::SetComponentPosition(QWidget *control) {
  TFreeFormDesignRect r;
  if (!DesignRectOf(control, r))
    return;
  // The shown geometry becomes the design rectangle, which is valid only while controls are shown
  // at full size, as in edit mode. Called at run scale it would store scaled numbers and the
  // control would drift.
  r.Left = control->x();
  r.Top = control->y();
  r.Width = control->width();
  r.Height = control->height();
  SetDesignRectOf(control, r);
}

void TfrmFreeForm::SetPositions() {
  pnlMain->ensureVisible(0, 0, 0, 0);
  for (QWidget *w : FComponents)
    SetComponentPosition(w);
}

void TfrmFreeForm::SetEditScale() {
  pnlMain->ensureVisible(0, 0, 0, 0);
  int right = 0, bottom = 0;
  for (QWidget *w : FComponents) {
    TFreeFormDesignRect r;
    if (!DesignRectOf(w, r))
      continue;
    w->setGeometry(r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height));
    // Example: a design width of 800 and a control at 900 with width 100 give an area at least
    // 1000 wide.
    right = std::max(right, r.Left + r.Width);
    bottom = std::max(bottom, r.Top + r.Height);
  }
  // The area covers the design size and every control, so far-off controls can be scrolled to.
  const QSize view = pnlMain->viewport()->size();
  FArea->resize(std::max({FEditWidth, right, view.width()}), std::max({FEditHeight, bottom, view.height()}));
}

void TfrmFreeForm::SetExecScale() {
  pnlMain->ensureVisible(0, 0, 0, 0);
  // Without a design size the present window serves as one, so the panel starts at about its own
  // scale.
  if (FEditWidth == 0)
    FEditWidth = width() + 1;
  if (FEditHeight == 0)
    FEditHeight = height() + 1;
  const int T = ToolBarHeight();
  // Tool bar and a fixed 30 are taken off both heights before they are compared, as neither
  // scales. The result is a divisor, so 0 is replaced by 1.
  int d = FEditHeight - T - 30;
  if (d == 0)
    d = 1;
  int extra = 0;
  pageWidthAndSplitter(extra);
  // Example without page list: window 1200 by 362, design 800 by 662, tool bar 32. fx is 1200/800
  // = 1.5 and fy is 300/600 = 0.5, so a control at 10, 20 sized 100 by 50 is shown at 15, 10 sized
  // 150 by 25.
  const double fx = static_cast<double>(width() - extra) / FEditWidth;
  const double fy = static_cast<double>(height() - T - 30) / d;
  for (QWidget *w : FComponents) {
    TFreeFormDesignRect r;
    if (!DesignRectOf(w, r))
      continue;
    const int W = static_cast<int>(std::trunc(r.Width * fx)), H = static_cast<int>(std::trunc(r.Height * fy));
    // A window lower than tool bar plus 30 gives a negative factor, so sizes are held at 0. The
    // design rectangle itself is not changed, and rounding does not add up over repeated resizes.
    w->setGeometry(static_cast<int>(std::trunc(r.Left * fx)), static_cast<int>(std::trunc(r.Top * fy)),
                   std::max(0, W), std::max(0, H));
  }
  // Exactly the visible size, so no scroll bars appear while running.
  FArea->resize(pnlMain->viewport()->size());
}

void TfrmFreeForm::fitToolBar() {
  // Narrow windows drop the left-hand buttons that would run into the right-hand group.
  int rightGroup = 0;
  // "Delete all" and "Size reset" share one place, so just one of them is counted. Hints are used
  // instead of actual widths, since they do not depend on the current layout.
  for (QWidget *b : {static_cast<QWidget *>(btDeleteAll->isVisible() ? btDeleteAll : btSizeReset),
                     static_cast<QWidget *>(btCopyScene), static_cast<QWidget *>(btEdit),
                     static_cast<QWidget *>(btMenu)})
    rightGroup += b->sizeHint().width() + 6;
  const int limit = pnlToolBox->width() - rightGroup - 4;
  int right = 2;
  for (QWidget *w : {static_cast<QWidget *>(btReleasePage), static_cast<QWidget *>(btReleaseAll),
                     static_cast<QWidget *>(btPrior), static_cast<QWidget *>(lbPage), static_cast<QWidget *>(btNext),
                     static_cast<QWidget *>(btPages), static_cast<QWidget *>(btKiosk)}) {
    // Hidden widgets are counted too, so after the first one that does not fit all further ones
    // are hidden as well. With a limit of 200 and hints of 90, right runs 98, 194, 290: two stay
    // and the third goes.
    right += w->sizeHint().width() + 6;
    w->setVisible(right < limit);
  }
}

void TfrmFreeForm::FormResize() {
  // The edit steps clear this flag while they resize the window, so that half-finished sizes are
  // not scaled; they call FormResize themselves once done.
  if (!FResizeBound)
    return;
  // During editing the controls stay at full size, because scaled geometry would be read back as
  // design geometry.
  if (!FWindowDesigner && isVisible())
    SetExecScale();
  setMinimumWidth(btPages->isChecked() ? 450 : 250);
  fitToolBar();
}

void TfrmFreeForm::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TfrmFreeForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The first resize comes before the window counts as visible: scale once it does.
  FormResize();
}

void TfrmFreeForm::editToggled(bool down) {
  if (FSettings.MarkModified)
    FSettings.MarkModified();
  FResizeBound = false;
  int extra = 0;
  if (down) {
    btDeleteAll->show();
    btSizeReset->hide();
    // An old designer is freed without its callback, which would otherwise uncheck the edit button
    // in the middle of switching edit mode on.
    if (TWindowDesigner *old = FWindowDesigner) {
      old->OnDestroy = nullptr;
      delete old;
    }
    pageWidthAndSplitter(extra);
    // The run width is stored without the page list, so that the right size comes back even if the
    // list is shown or hidden during editing.
    FExecWidth = width() - extra;
    FExecHeight = height();
    resize(extra + FEditWidth, FEditHeight);
    // Full-size geometry has to be in place before the designer starts, since whatever is on
    // screen when editing ends becomes the design.
    SetEditScale();
    auto *designer = new TWindowDesigner(this);
    FWindowDesigner = designer;
    designer->SetComponentOwner(FArea);
    designer->OnNewComponentCreated = [this](TWindowDesigner *d, QWidget *c) { AddComponent(d, c); };
    designer->OnDestroy = [this](TWindowDesigner *) { WindowDesignerDestroy(); };
    designer->SetSnapToGrid(FSnapToGrid);
    designer->SetDesignerCtl(FArea);
    static_cast<TFreeFormArea *>(FArea)->SetShowGrid(true);
    RefreshPopupMenus();
  } else {
    btDeleteAll->hide();
    btSizeReset->show();
    leaveEditSteps();
  }
  FResizeBound = true;
  FormResize();
}

void TfrmFreeForm::leaveEditSteps() {
  if (TWindowDesigner *d = FWindowDesigner) {
    // The designer is forgotten before it is freed and cannot call back, so WindowDesignerDestroy
    // does not run on an orderly exit.
    d->OnDestroy = nullptr;
    FWindowDesigner = nullptr;
    delete d;
  }
  static_cast<TFreeFormArea *>(FArea)->SetShowGrid(false);
  // Positions and design size are read from the window as the operator left it. Both must happen
  // before the resize below, which starts scaling again.
  SetPositions();
  int extra = 0;
  pageWidthAndSplitter(extra);
  FEditWidth = width() - extra;
  FEditHeight = height();
  // Both are 0 or less when no run size was stored; the window then keeps its size.
  if (FExecWidth > 0 && FExecHeight > 0)
    resize(extra + FExecWidth, FExecHeight);
  if (isVisible())
    SetExecScale();
}

void TfrmFreeForm::FinishEditing() {
  {
    // The signal is held back so that editToggled does not run. It would mark the show as modified
    // and go through the leaving steps a second time; saving or closing must do neither.
    QSignalBlocker block(btEdit);
    btEdit->setChecked(false);
  }
  // Without a designer nothing needs to be taken over, so this can be called in any state.
  if (!FWindowDesigner)
    return;
  btDeleteAll->hide();
  btSizeReset->show();
  FResizeBound = false;
  leaveEditSteps();
  FResizeBound = true;
  FormResize();
}

void TfrmFreeForm::WindowDesignerDestroy() {
  // Another panel took the one designer: this one drops edit mode but keeps what it shows.
  FWindowDesigner = nullptr;
  static_cast<TFreeFormArea *>(FArea)->SetShowGrid(false);
  // Blocked because editToggled would run leaveEditSteps and resize the window.
  QSignalBlocker block(btEdit);
  btEdit->setChecked(false);
  btDeleteAll->hide();
  btSizeReset->show();
}

void TfrmFreeForm::AddComponent(TWindowDesigner *designer, QWidget *control) {
  // Moved before its position is recorded, so the design rectangle holds the point of the last
  // mouse press.
  control->move(lastX, lastY);
  SetComponentPosition(control);
  designer->Select(control, true);
  RefreshPopupMenus();
}

void TfrmFreeForm::SizeReset() {
  FResizeBound = false;
  int extra = 0;
  pageWidthAndSplitter(extra);
  // With the window at design size plus page list, the scale computed by FormResize comes out as
  // 1. The minimum of 1 covers a panel whose design size is still 0.
  resize(extra + std::max(1, FEditWidth), std::max(1, FEditHeight));
  SetEditScale();
  FResizeBound = true;
  FormResize();
}

void TfrmFreeForm::DeleteAll() {
  ClearAllComponents();
  // ClearAllComponents leaves edit mode, so it is switched on again for the operator to go on
  // designing.
  btEdit->setChecked(true);
}

void TfrmFreeForm::SetSnapToGrid(bool v) {
  FSnapToGrid = v;
  if (FWindowDesigner)
    FWindowDesigner->SetSnapToGrid(v);
}

void TfrmFreeForm::SnapAllToGrid() {
  if (!FWindowDesigner)
    return;
  const int g = FWindowDesigner->GridSizeX();
  // Rounds to the nearest step, and halves go to the even multiple in the default rounding mode:
  // with a step of 8, both 12 and 20 become 16. The horizontal step serves all four values.
  auto snap = [g](int v) { return g * static_cast<int>(std::nearbyint(static_cast<double>(v) / g)); };
  pnlMain->ensureVisible(0, 0, 0, 0);
  for (QWidget *w : FComponents) {
    // Takes over what was just dragged; without it the snap would work on the rectangle from
    // before the move and undo it.
    SetComponentPosition(w);
    TFreeFormDesignRect r;
    if (!DesignRectOf(w, r))
      continue;
    r.Left = snap(r.Left), r.Top = snap(r.Top), r.Width = snap(r.Width), r.Height = snap(r.Height);
    SetDesignRectOf(w, r);
  }
  SetEditScale();
}

void TfrmFreeForm::SetKiosk(bool on) {
  if (on == FKiosk)
    return;
  if (on) {
    if (FWindowDesigner)
      FinishEditing();
    // Set before the widgets change, because unchecking "Pages" can call FormResize, which reads
    // the flag for the tool bar height.
    FKiosk = true;
    btMenu->setChecked(false);
    pnlToolBox->hide();
    // Changing the window flags hides the window in Qt, so its visibility is noted beforehand and
    // it is shown again afterwards. A closed panel just gets the maximized state and stays closed.
    const bool shown = isVisible();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    btPages->setChecked(false);
    RefreshPopupMenus();
    if (shown)
      showMaximized();
    else
      setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    FKiosk = false;
    pnlToolBox->show();
    const bool shown = isVisible();
    setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    setWindowState(windowState() & ~Qt::WindowMaximized);
    if (shown)
      showNormal();
  }
  FormResize();
}

void TfrmFreeForm::closeEvent(QCloseEvent *event) {
  FinishEditing();
  QWidget::closeEvent(event);
}

void TfrmFreeForm::KeyDownUp(QWidget *control, bool down) {
  if (auto *b = dynamic_cast<TFreeFormButtonEF *>(control)) {
    lastComponent = b;
    // The page is settled once, before the rules run, so that activation works on the page that
    // was valid when the key moved.
    const int p = effectivePage(b->ExecutePage0());
    // The press rules run on the key going down and again on its release.
    ProcessGroupIdsOn(b);
    if (down)
      FExtraFunctionController->Activate(p, b->ExtraFunctionIndex());
    else
      FExtraFunctionController->DeActivateWithTest(p, b->ExtraFunctionIndex());
    TriggerMIDIFeedback(b);
    UpdateExternalController();
    RefreshStates();
  } else if (auto *pb = dynamic_cast<TFreeFormButtonPage *>(control)) {
    // Page buttons act on the release, faders on the press. A page change thus does not happen
    // while the key is still down.
    if (!down)
      ActivateButtonPage(pb->GotoPage());
  } else if (auto *f = dynamic_cast<TFreeFormFader *>(control)) {
    if (down)
      f->ChangeFromKeyboard();
  }
}

void TfrmFreeForm::keyPressEvent(QKeyEvent *event) {
  // Keys do nothing during editing and are not forwarded either, so a design session cannot
  // trigger functions.
  if (FWindowDesigner)
    return;
  // The mask drops flags such as the keypad one, so the shortcut needs Ctrl and neither Shift nor
  // Alt.
  const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier && event->key() == Qt::Key_K) {
    SetKiosk(!FKiosk);
    return;
  }
  // Automatic repeats are not offered to the panel's keys, so a held key activates its control
  // once. They go on to the forwarder like any key the panel does not use.
  if (!event->isAutoRepeat() && FKeyboardManager.ProcessKeyDown(event->key())) {
    KeyDownUp(FKeyboardManager.Control(event->key()), true);
    return;
  }
  if (FSettings.ForwardKey)
    FSettings.ForwardKey(event, true);
}

void TfrmFreeForm::keyReleaseEvent(QKeyEvent *event) {
  if (FWindowDesigner)
    return;
  // Mirrors the press: repeats are left out here too, so one release ends what one press began.
  if (!event->isAutoRepeat() && FKeyboardManager.ProcessKeyUp(event->key())) {
    KeyDownUp(FKeyboardManager.Control(event->key()), false);
    return;
  }
  if (FSettings.ForwardKey)
    FSettings.ForwardKey(event, false);
}
