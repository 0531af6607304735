/*
 * Runs the window that lists the show's timelines and plays, edits, renames and removes them. It
 * owns the timeline controller and creates the editor and the lists window on demand; both work on
 * that same controller, so commands here close the editor before they touch playback. The
 * controller reports back through callbacks that are set while the window is shown and cleared
 * when it closes. Rows carry raw timeline pointers, so a change to the timelines has to be
 * followed by RefreshTimeLinesList.
 */
#include "timelines/frTimeline.h"

#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "timelines/MP3Player.h"
#include "scenes/frSceneListMidiId.h"
#include "timelines/frTimelineEditor.h"
#include "timelines/frTimelineList.h"
#include "ui/CaptionTable.h"
#include "ui/TextOr.h"
#include "ui/language1.h"
#include "ui/DialogRoutines.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds the bare timeline name for dragging. Qt::UserRole beside it holds the pointer, and the
// visible text is the caption.
constexpr int TIMELINE_ROLE = Qt::UserRole + 1;

// The list: rows sorted by caption, dragged out as the timeline's name.
class TTimelineTree final : public TsListView {
public:
  using TsListView::TsListView;

protected:
  QStringList mimeTypes() const override { return {QString::fromLatin1(TIMELINE_MIME_TYPE)}; }
  // Qt takes over the returned object, hence the release(). The list allows a single selection, so
  // the first item is the whole drag.
  QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override {
    if (items.isEmpty())
      return nullptr;
    return TimelineDragMimeData(items.first()->data(0, TIMELINE_ROLE).toString()).release();
  }
};

// The captions of the window's buttons.
const TCaptionEntry TIMELINE_WINDOW_CAPTIONS[] = {
    {"btTImelineEdit", &lTimelineCapEdit, "Timeline Edit"},
    {"btPlay", &lTimelineEditorPlay, "Play"},
    {"btTimelineAdd", &lTimelineCapAdd, "Timeline+"},
    {"btPause", &lTimelineEditorPause, "Pause"},
    {"btStop", &lWizardConfigParamStop, "Stop"},
    {"btTimelineList", &lTimelineCapList, "Timeline List"},
    {"btTimecode", &lSceneListCapTimecode, "Time Code"},
};

// The object name doubles as the key into the caption table. btMIDIID has no entry there, so the
// constructor sets its text by hand.
QPushButton *timelineWindowButton(QWidget *owner, QBoxLayout *layout, const char *name) {
  auto *b = new TsButton(owner);
  b->setText(CaptionOf(TIMELINE_WINDOW_CAPTIONS, name));
  b->setObjectName(QString::fromLatin1(name));
  layout->addWidget(b);
  return b;
}
}  // namespace

// The payload is the process id, a comma and the name in UTF-8, for example "4242,Intro".
std::unique_ptr<QMimeData> TimelineDragMimeData(const QString &name) {
  auto data = std::make_unique<QMimeData>();
  data->setData(QString::fromLatin1(TIMELINE_MIME_TYPE),
                QByteArray::number(QCoreApplication::applicationPid()) + ',' + name.toUtf8());
  return data;
}

// Accepts drags from this same process and gives nothing for a foreign, damaged or nameless
// payload. The split is at the first comma, so commas in a name survive: "4242,Act 1, part 2"
// yields "Act 1, part 2" when 4242 is this process.
std::optional<QString> TimelineDragFromMime(const QMimeData *data) {
  if (!data || !data->hasFormat(QString::fromLatin1(TIMELINE_MIME_TYPE)))
    return std::nullopt;
  const QByteArray bytes = data->data(QString::fromLatin1(TIMELINE_MIME_TYPE));
  const qsizetype comma = bytes.indexOf(',');
  if (comma <= 0)
    return std::nullopt;
  bool ok = false;
  const qint64 pid = bytes.left(comma).toLongLong(&ok);
  if (!ok || pid != QCoreApplication::applicationPid())
    return std::nullopt;
  const QString name = QString::fromUtf8(bytes.mid(comma + 1));
  if (name.isEmpty())
    return std::nullopt;
  return name;
}

TfrmTimeline::TfrmTimeline(QWidget *owner, TTimelineControllerSettings settings)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FTimelineController(std::make_unique<TTimelineController>(std::move(settings))) {
  setObjectName(QStringLiteral("frmTimeline"));
  resize(520, 420);
  auto *layout = new QVBoxLayout(this);
  auto *buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btTImelineEdit = timelineWindowButton(this, buttons, "btTImelineEdit");
  btPlay = timelineWindowButton(this, buttons, "btPlay");
  btTimelineAdd = timelineWindowButton(this, buttons, "btTimelineAdd");
  btPause = timelineWindowButton(this, buttons, "btPause");
  btStop = timelineWindowButton(this, buttons, "btStop");
  auto *buttons2 = new QHBoxLayout;
  layout->addLayout(buttons2);
  btTimelineList = timelineWindowButton(this, buttons2, "btTimelineList");
  btTimecode = timelineWindowButton(this, buttons2, "btTimecode");
  btTimecode->setCheckable(true);
  btMIDIID = timelineWindowButton(this, buttons2, "btMIDIID");
  btMIDIID->setText(QStringLiteral("MIDI ID"));  // the protocol's name, the same in every language
  auto *status = new QHBoxLayout;
  layout->addLayout(status);
  pnlPlayerTime = new TsLabel(this);
  pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
  pnlPlayerTime->setObjectName(QStringLiteral("pnlPlayerTime"));
  lbTimelineName = new TsLabel(this);
  lbTimelineName->setObjectName(QStringLiteral("lbTimelineName"));
  status->addWidget(pnlPlayerTime);
  status->addWidget(lbTimelineName, 1);
  auto *volume = new QHBoxLayout;
  layout->addLayout(volume);
  lbVolume = new TsLabel(this);
  vlVolume = new QSlider(Qt::Horizontal, this);
  vlVolume->setObjectName(QStringLiteral("vlVolume"));
  vlVolume->setRange(0, 100);
  vlVolume->setTickInterval(25);
  vlVolume->setTickPosition(QSlider::TicksBelow);
  lbAudioVolume = new TsLabel(this);
  volume->addWidget(lbVolume);
  volume->addWidget(vlVolume, 1);
  volume->addWidget(lbAudioVolume);
  auto *filter = new QHBoxLayout;
  layout->addLayout(filter);
  lbFilter = new TsLabel(this);
  lbFilter->setText(QStringLiteral("Filtro"));
  edFilter = new TsEdit(this);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  filter->addWidget(lbFilter);
  filter->addWidget(edFilter, 1);
  lstTimelines = new TTimelineTree(this);
  lstTimelines->setObjectName(QStringLiteral("lstTimelines"));
  lstTimelines->setColumnCount(2);
  lstTimelines->setRootIsDecorated(false);
  lstTimelines->setSelectionMode(QAbstractItemView::SingleSelection);
  lstTimelines->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstTimelines->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorting makes a row's position differ from the timeline's index in Timelines(), which is why
  // rows store a pointer.
  lstTimelines->setSortingEnabled(true);
  lstTimelines->sortByColumn(0, Qt::AscendingOrder);
  // Rows are dragged into the lists window while it exists.
  lstTimelines->setDragEnabled(false);
  lstTimelines->setDragDropMode(QAbstractItemView::DragOnly);
  lstTimelines->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(lstTimelines, 1);
  mnuPopup = new QMenu(this);
  mnuRename = mnuPopup->addAction(QString());
  mnuRename->setObjectName(QStringLiteral("mnuRename"));
  mnuRemove = mnuPopup->addAction(QString());
  mnuRemove->setObjectName(QStringLiteral("mnuRemove"));

  // The constructor adds no rows, so nothing is selected or playing yet. updateButtons takes over
  // with the first RefreshTimeLinesList.
  for (QPushButton *b : {btTImelineEdit, btPlay, btPause, btStop, btMIDIID})
    b->setEnabled(false);

  connect(btTimelineAdd, &QPushButton::clicked, this, &TfrmTimeline::btTimelineAddClick);
  connect(btTImelineEdit, &QPushButton::clicked, this, &TfrmTimeline::btTImelineEditClick);
  connect(btPlay, &QPushButton::clicked, this, &TfrmTimeline::btPlayClick);
  connect(btStop, &QPushButton::clicked, this, &TfrmTimeline::btStopClick);
  connect(btPause, &QPushButton::clicked, this, &TfrmTimeline::btPauseClick);
  connect(btTimecode, &QPushButton::clicked, this, &TfrmTimeline::btTimecodeClick);
  connect(btMIDIID, &QPushButton::clicked, this, &TfrmTimeline::btMIDIIDClick);
  connect(btTimelineList, &QPushButton::clicked, this, &TfrmTimeline::btTimelineListClick);
  connect(mnuRename, &QAction::triggered, this, &TfrmTimeline::mnuRenameClick);
  connect(mnuRemove, &QAction::triggered, this, &TfrmTimeline::mnuRemoveClick);
  connect(vlVolume, &QSlider::valueChanged, this, &TfrmTimeline::vlVolumeChange);
  connect(edFilter, &QLineEdit::textChanged, this, [this] { RefreshTimeLinesList(); });
  connect(lstTimelines, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  connect(lstTimelines, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    mnuRename->setEnabled(SelectedTimeline());
    mnuRemove->setEnabled(SelectedTimeline());
    mnuPopup->popup(lstTimelines->viewport()->mapToGlobal(p));
  });
  RefreshTexts();
  RegisterDialogRoutines(this);
}

// CloseEditor passes over a hidden editor, so the reset() below it frees that one. Both windows
// use the controller and must go before it, and freeTimelineList still needs lstTimelines, which
// lives until the base class destructor.
TfrmTimeline::~TfrmTimeline() {
  CloseEditor();
  FTimelineEditor.reset();
  freeTimelineList();
}

void TfrmTimeline::RefreshTexts() {
  setWindowTitle(lTimeline);
  mnuRename->setText(lTimelineRename);
  mnuRemove->setText(lTimelineRemove);
  lstTimelines->setHeaderLabels({lTimelineListName, lTimelineListTotalTime});
  lbVolume->setText(lVolume);
  ApplyCaptions(*this, TIMELINE_WINDOW_CAPTIONS);
  // While a timeline plays, the label shows its time and must not be overwritten.
  if (!FTimelineController->IsPlaying())
    pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
  if (FTimelineList)
    FTimelineList->RefreshText();
  if (FTimelineEditor)
    FTimelineEditor->RefreshText();
}

void TfrmTimeline::RefreshAll() {
  RefreshTexts();
  RefreshTimeLinesList();
  if (FTimelineList) {
    FTimelineList->RefreshTimeLineLists(FTimelineList->SelectedList() ? FTimelineList->SelectedList()->TimelineListName()
                                                                        : QString());
    FTimelineList->TimelineListUpdate();
  }
}

// The pointer is looked up in Timelines() before anyone uses it, so a row left over from a removed
// timeline gives null, the same as no selection.
TTimeline *TfrmTimeline::SelectedTimeline() const {
  const QList<QTreeWidgetItem *> items = lstTimelines->selectedItems();
  if (items.isEmpty())
    return nullptr;
  auto *t = static_cast<TTimeline *>(items.first()->data(0, Qt::UserRole).value<void *>());
  return FTimelineController->Timelines().Contains(t) ? t : nullptr;
}

// Selects the first row with this caption. When no row matches, for example because the filter
// hides it, the selection stays as it is.
void TfrmTimeline::selectByCaption(const QString &caption) {
  for (int i = 0; i < lstTimelines->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *item = lstTimelines->topLevelItem(i); item->text(0) == caption) {
      lstTimelines->setCurrentItem(item);
      item->setSelected(true);
      return;
    }
}

// The caption is copied before clear() deletes the items, then used to select the same row again.
// A timeline whose caption has changed or that no longer passes the filter loses its selection;
// mnuRenameClick therefore selects again by the new caption.
void TfrmTimeline::RefreshTimeLinesList() {
  const QList<QTreeWidgetItem *> selected = lstTimelines->selectedItems();
  const QString remembered = selected.isEmpty() ? QString() : selected.first()->text(0);
  lstTimelines->clear();
  const QString filter = edFilter->text().trimmed();
  const TTimelines &timelines = FTimelineController->Timelines();
  for (int i = 0; i < timelines.Count(); ++i) {
    TTimeline *t = timelines.Item(i);
    if (!TTimelines::PassesFilter(*t, filter))
      continue;
    auto *item = new QTreeWidgetItem({TTimelines::Caption(*t), TimelineTimeText(t->GetFrameCount())});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(t)));
    item->setData(0, TIMELINE_ROLE, t->Name());
    lstTimelines->addTopLevelItem(item);
  }
  if (!remembered.isEmpty())
    selectByCaption(remembered);
  updateButtons();
}

void TfrmTimeline::updateButtons() {
  const bool selected = SelectedTimeline() != nullptr;
  btPlay->setEnabled(selected);
  btTImelineEdit->setEnabled(selected);
  btMIDIID->setEnabled(selected);
  btStop->setEnabled(FTimelineController->GetIsReadyForPlay());
  // Enabled here just while paused. During playback OnChangeTime sets the button from
  // GetIsReadyForPlay.
  btPause->setEnabled(FTimelineController->IsPaused());
}

// Updates the display alone and does not stop the player, so the controller's stop callbacks can
// use it without calling back into the controller's stop.
void TfrmTimeline::showStopped() {
  lbTimelineName->clear();
  pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
  updateButtons();
  if (FTimelineList)
    FTimelineList->TimelineListStop();
}

// Assigns the callbacks, so calling it again does no harm. OnCloseEditor does so because the
// editor works on the same controller. The lambdas capture this, hence removeHandlers on close.
void TfrmTimeline::registerHandlers() {
  TTimelineController &p = *FTimelineController;
  p.OnChangeTime = [this](int32_t &) {
    pnlPlayerTime->setText(FTimelineController->PlayerTimeAsString());
    btStop->setEnabled(FTimelineController->GetIsReadyForPlay());
    btPause->setEnabled(FTimelineController->GetIsReadyForPlay());
  };
  p.OnAutoStop = [this] { showStopped(); };
  p.OnStopTimelineList = [this] { showStopped(); };
  p.OnPlay = [this] {
    TTimelineController &c = *FTimelineController;
    // Relies on the controller having a current timeline whenever it raises OnPlay. Within a list
    // the label reads like "Intro [Evening]".
    QString name = c.CurrentTimeline()->Name();
    if (c.IsPlayingList() && c.CurrentList())
      name += QStringLiteral(" [") + c.CurrentList()->TimelineListName() + u']';
    lbTimelineName->setText(name);
    if (FTimelineList)
      FTimelineList->TimelineListPlay();
  };
  // An id of 0 stops playback whatever data1 holds. Otherwise the pair is looked up, and one that
  // no timeline has changes nothing.
  p.OnChangeTrack = [this](int32_t data1, int32_t id) {
    if (id == 0) {
      btStopClick();
      return;
    }
    if (TTimeline *t = FTimelineController->Timelines().FindByMIDIId(data1, id)) {
      FTimelineController->PlayTimeline(t);
      lbTimelineName->setText(t->Name());
    }
  };
}

void TfrmTimeline::removeHandlers() {
  TTimelineController &p = *FTimelineController;
  p.OnChangeTime = nullptr;
  p.OnAutoStop = nullptr;
  p.OnStopTimelineList = nullptr;
  p.OnPlay = nullptr;
  p.OnChangeTrack = nullptr;
}

void TfrmTimeline::showEvent(QShowEvent *event) {
  registerHandlers();
  SetVolumeFader(IAudioPlayer::GetVolume0to100());
  QWidget::showEvent(event);
}

// The handlers go after the stop: btStopClick may close the editor, and OnCloseEditor registers
// them again because the window still counts as visible here. In the other order they would stay
// set on a closed window.
void TfrmTimeline::closeEvent(QCloseEvent *event) {
  btStopClick();
  removeHandlers();
  freeTimelineList();
  QWidget::closeEvent(event);
}

void TfrmTimeline::btTimelineListClick() {
  if (!FTimelineList) {
    TTimelineController &c = *FTimelineController;
    FTimelineList = std::make_unique<TfrmTimelineList>(this, c.Timelines(), c.TimelineLists(), c);
    FTimelineList->SetOnRefreshParent([this] { RefreshTimeLinesList(); });
    FTimelineList->OnListsChanged = [this] {
      if (OnListsChanged)
        OnListsChanged();
    };
    FTimelineList->AskText = [this](const QString &caption, const QString &prompt, QString &value) {
      return AskText ? AskText(caption, prompt, value) : InputDialogQuery(FTimelineList.get(), caption, prompt, value);
    };
    lstTimelines->setDragEnabled(true);
  }
  FTimelineList->show();
  FTimelineList->raise();
  // Makes the same call as OnPlay, since a lists window opened during playback has missed that
  // event.
  FTimelineList->TimelineListPlay();
}

void TfrmTimeline::freeTimelineList() {
  if (!FTimelineList)
    return;
  lstTimelines->setDragEnabled(false);
  FTimelineList.reset();
}

void TfrmTimeline::keyPressEvent(QKeyEvent *event) {
  // The modifiers must be Ctrl alone. Without an OnResetWindows handler the key goes on to the
  // base class.
  if (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier && OnResetWindows) {
    OnResetWindows();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmTimeline::StartTimeline(const QString &name) {
  if (TTimeline *t = FTimelineController->Timelines().FindByName(name)) {
    CloseEditor();
    FTimelineController->PlayTimeline(t);
  }
}

void TfrmTimeline::StartTimelineList(const QString &name) {
  if (!FTimelineList || !FTimelineList->isVisible())
    btTimelineListClick();
  FTimelineList->PlayList(name);
}

// The id is the position in Timelines(), neither the MIDI id nor the row in the sorted list. With
// three timelines 0 to 2 are valid; -1 and 3 do nothing and leave the editor open.
void TfrmTimeline::PlayById(int32_t id) {
  if (id < 0 || id > FTimelineController->Timelines().Count() - 1)
    return;
  CloseEditor();
  FTimelineController->PlayTimeline(FTimelineController->Timelines().Item(id));
}

// Shows a volume without setting it. The blocked signal keeps vlVolumeChange from writing the
// value to the player and passing it back to the editor, so the number beside the slider has to be
// updated here.
void TfrmTimeline::SetVolumeFader(int position) {
  const QSignalBlocker block(vlVolume);
  vlVolume->setValue(position);
  lbAudioVolume->setText(QString::number(position));
}

bool TfrmTimeline::askName(const QString &caption, const QString &prompt, QString &name) {
  name.clear();
  if (AskText) {
    if (!AskText(caption, prompt, name))
      return false;
  } else {
    TfrmInputDialog dialog(this);
    dialog.setWindowTitle(caption);
    dialog.PromptText = prompt;
    if (dialog.exec() != QDialog::Accepted)
      return false;
    name = dialog.ValueText;
  }
  if (name.isEmpty()) {
    pErr(lErrTimelineNameEmpty);
    return false;
  }
  // Callers get the name as clear() returns it, so their checks for duplicates work on that form.
  name = clear(name);
  return true;
}

void TfrmTimeline::btTimelineAddClick() {
  btStopClick();
  QString name;
  if (!askName(lTimelineListName, lTimelineName, name))
    return;
  if (!FTimelineController->Timelines().AddTimeline(name)) {
    pErr(lErrTimelineNameAlreadyExists);
    return;
  }
  RefreshTimeLinesList();
  selectByCaption(name);
  // click() does nothing on a disabled button, so the edit button must reflect the new selection
  // first.
  updateButtons();
  // The new timeline opens in the editor, which asks for its audio file at once.
  btTImelineEdit->click();
}

void TfrmTimeline::btTImelineEditClick() {
  btStopClick();
  TTimeline *t = SelectedTimeline();
  if (!t)
    return;
  // Has to come after btStopClick: closing an open editor runs OnCloseEditor, which switches
  // editing off again. That same callback ends the state set here.
  FTimelineController->SetEditing(true);
  if (!FTimelineEditor) {
    FTimelineEditor = std::make_unique<TfrmTimelineEditor>(this);
    FTimelineEditor->SetOnCloseEditor([this] { OnCloseEditor(); });
    FTimelineEditor->SetOnRefreshParent([this] { RefreshTimeLinesList(); });
    FTimelineEditor->OnVolumeChange = [this](int pos) { SetVolumeFader(pos); };
    FTimelineEditor->OnModified = [this] {
      if (OnListsChanged)
        OnListsChanged();
    };
  }
  // Passed on at each edit, because an editor closed by the operator is kept and reused with
  // whatever hooks are set by then.
  FTimelineEditor->ChooseScene = ChooseScene;
  FTimelineEditor->AskAudioFile = AskAudioFile;
  FTimelineEditor->Edit(FTimelineController.get(), States, t);
}

// The editor can close while this window is hidden, and a hidden window must not keep its handlers
// on the controller.
void TfrmTimeline::OnCloseEditor() {
  FTimelineController->StopTimeline();
  if (isVisible())
    registerHandlers();
  else
    removeHandlers();
  FTimelineController->SetEditing(false);
}

// Does nothing unless the editor is visible, so commands can call it freely. close() leads to
// OnCloseEditor while the editor still exists, then reset() destroys it. Don't call this from a
// callback the editor is running, as it would be deleted under its own code.
void TfrmTimeline::CloseEditor() {
  if (!FTimelineEditor || !FTimelineEditor->isVisible())
    return;
  FTimelineEditor->btStopClick();
  FTimelineEditor->close();
  FTimelineEditor.reset();
}

void TfrmTimeline::RefreshColors() {
  if (FTimelineEditor)
    FTimelineEditor->RefreshColors();
}

void TfrmTimeline::btPlayClick() {
  TTimeline *t = SelectedTimeline();
  if (!t)
    return;
  CloseEditor();
  // A running list is stopped first, so that the chosen timeline plays on its own.
  if (FTimelineController->IsPlayingList())
    FTimelineController->StopTimeline();
  FTimelineController->PlayTimeline(t);
  updateButtons();
}

// Also the first step of adding, editing, renaming, removing, switching time code and closing the
// window. It calls showStopped itself, so the display is right even while no handlers are
// registered.
void TfrmTimeline::btStopClick() {
  CloseEditor();
  FTimelineController->StopTimeline();
  showStopped();
}

void TfrmTimeline::btPauseClick() {
  CloseEditor();
  FTimelineController->PauseTimeline();
  updateButtons();
}

void TfrmTimeline::btTimecodeClick() {
  btStopClick();
  // The button has already toggled when clicked arrives, so isChecked() is the new state.
  FTimelineController->SetMTCEnabled(btTimecode->isChecked());
}

void TfrmTimeline::btMIDIIDClick() {
  TTimeline *t = SelectedTimeline();
  if (!t)
    return;
  int32_t data1 = t->MIDIData1(), id = t->MIDIId();
  if (AskMIDIId) {
    AskMIDIId(data1, id);
  } else {
    TfrmSceneListMidiId dialog(this);
    dialog.SetValues(data1, id);
    dialog.exec();
    dialog.GetValues(data1, id);
  }
  t->SetMIDIData1(data1);
  t->SetMIDIId(id);
  RefreshTimeLinesList();
}

void TfrmTimeline::mnuRenameClick() {
  TTimeline *t = SelectedTimeline();
  if (!t)
    return;
  btStopClick();
  QString name;
  if (!askName(lTimelineName, lTimelineListName, name))
    return;
  // The timeline itself is still in the collection, so entering its present name is refused as
  // well.
  if (FTimelineController->Timelines().FindByName(name)) {
    pErr(lErrTimelineNameAlreadyExists);
    return;
  }
  // The lists refer to timelines by name, so the old name must be saved before SetName for
  // RenameTimeline to find the entries to change.
  const QString old = t->Name();
  t->SetName(name);
  FTimelineController->TimelineLists().RenameTimeline(old, name);
  RefreshTimeLinesList();
  selectByCaption(TTimelines::Caption(*t));
}

void TfrmTimeline::mnuRemoveClick() {
  TTimeline *t = SelectedTimeline();
  if (!t)
    return;
  btStopClick();
  // Playback was stopped above, and t must not be used after this line. Rows keep the old pointer
  // until the rebuild; the lookup in SelectedTimeline covers that gap.
  FTimelineController->Timelines().Remove(t);
  RefreshTimeLinesList();
}

// Runs when the slider itself changes and passes the value on to the editor. Changes from the
// editor come in through SetVolumeFader, which blocks this signal, so the two don't answer each
// other endlessly.
void TfrmTimeline::vlVolumeChange(int position) {
  IAudioPlayer::SetVolume0to100(position);
  lbAudioVolume->setText(QString::number(position));
  if (FTimelineEditor)
    FTimelineEditor->SetVolumeFader(position);
}
