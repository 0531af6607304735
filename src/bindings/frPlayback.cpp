/*
 * Shows one page of playback scenes as faders and passes their levels to the pool. Faders run
 * inverted: position 255 is off and 0 is full, so a level is 255 minus the position. Fader moves,
 * Level, Level_UD and ClickStateId end in faderChanged, which updates the pool and then the label
 * and button; RefreshPlaybackValues goes the other way and sets the faders from the pool. FQuiet
 * marks fader moves made by code, so that they do not come back as moves of the user.
 */
#include "bindings/frPlayback.h"

#include "bindings/SceneLearnMenu.h"
#include "bindings/classAction.h"
#include "bindings/classActionPopupMenu.h"
#include "ui/TextOr.h"
#include "model/DMXPublic.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "ui/ButtonLooks.h"
#include "ui/DMXUtilsForms.h"
#include "ui/DMXUtils.h"
#include "ui/LabelClick.h"
#include "ui/ScenePagePanel.h"
#include "scenes/frChoosePage.h"
#include "ui/language.h"
#include "ui/sTrackBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int FADER_MAX = 255;

// A missing slot and one flagged empty both count as no scene for the faders.
bool usable(const TState *scene) { return scene && !scene->FEmpty; }

// A JSON string body: quote, backslash and control characters escaped, and "</" written "<\/"
// so that a name cannot close the script element of the page that embeds the levels.
QString jsonEscaped(const QString &text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
    case '"':
      out += QLatin1String("\\\"");
      break;
    case '\\':
      out += QLatin1String("\\\\");
      break;
    case '\n':
      out += QLatin1String("\\n");
      break;
    case '\r':
      out += QLatin1String("\\r");
      break;
    case '\t':
      out += QLatin1String("\\t");
      break;
    case '/':
      out += (i > 0 && text[i - 1] == u'<') ? QLatin1String("\\/") : QLatin1String("/");
      break;
    default:
      if (c.unicode() < 0x20)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        out += c;
    }
  }
  return out;
}

// Both MIDI sets are looked up on the layer that MIDI1 has active, while DMX is looked up with the
// layer off. A scene bound in DMX and in both MIDI sets gets "DM", with a single M; a list that is
// null adds no mark.
QString playbackMarks(const TPlaybackBindingLists &lists, int32_t page, int32_t index) {
  const bool shift = lists.MIDI1 && lists.MIDI1->ShiftActive();
  const auto has = [&](const TActionsList *list, bool withShift, TActionMIDIDMXType kind) {
    return list && list->ActionMIDIDMXList().HasAction(uint32_t(page), uint32_t(index), withShift, kind);
  };
  QString marks;
  if (has(lists.DMX, false, amdScenePlaybackDMX))
    marks += u'D';
  if (has(lists.MIDI1, shift, amdScenePlaybackMIDI) || has(lists.MIDI2, shift, amdScenePlaybackMIDI))
    marks += u'M';
  return marks;
}

}  // namespace

TfrmPlayback::TfrmPlayback(QWidget *parent, TPlaybackController &pool, TStates &states, TPlaybackBindingLists lists)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FPool(pool), wStates(states), FLists(lists) {
  setObjectName(QStringLiteral("frmPlayback"));
  // A playback window left on a monitor that is gone comes back when it is activated.
  KeepFormInMonitor(this);
  setWindowTitle(TextOr(lPlayback, "Playback"));
  setMinimumSize(600, 200);
  resize(1026, 591);
  auto *outer = new QHBoxLayout(this);
  pnlPages = new QWidget(this);
  pnlPages->setObjectName(QStringLiteral("pnlPages"));
  pnlPages->setFixedWidth(40);
  BuildScenePagePanel(pnlPages, {[this](int32_t position, int32_t decade) { SetPage(ScenePagePanelPage(position, decade)); },
                                 [this] { PageBack10(); }, [this] { PageForward10(); }});
  pnlPages->hide();
  outer->addWidget(pnlPages);
  auto *centre = new QVBoxLayout;
  outer->addLayout(centre, 1);

  auto *top = new QHBoxLayout;
  lbPlaybackCapacity = new QLabel(this);
  lbPlaybackCapacity->setObjectName(QStringLiteral("lbPlaybackCapacity"));
  btPgPrior = new QPushButton(QStringLiteral("<"), this);
  btPgPrior->setObjectName(QStringLiteral("btPgPrior"));
  btPgNext = new QPushButton(QStringLiteral(">"), this);
  btPgNext->setObjectName(QStringLiteral("btPgNext"));
  connect(btPgPrior, &QPushButton::clicked, this, [this] { PriorPage(); });
  connect(btPgNext, &QPushButton::clicked, this, [this] { NextPage(); });
  top->addWidget(lbPlaybackCapacity);
  top->addWidget(btPgPrior);
  top->addWidget(btPgNext);
  top->addStretch(1);
  centre->addLayout(top);

  auto *faders = new QHBoxLayout;
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i) {
    auto *column = new QVBoxLayout;
    auto *f = new TsTrackBar(this);
    f->setObjectName(QStringLiteral("wPlaybackFader%1").arg(i));
    f->SetOrientation(trVertical);
    f->SetMin(0);
    f->SetMax(FADER_MAX);
    f->SetFrequency(26);
    f->SetPosition(FADER_MAX);
    // Set after range and position, because faderChanged uses the label and scene button of the
    // same index, which do not exist yet at this point.
    f->SetOnChange([this, i](TsTrackBar *) {
      if (!FQuiet)
        faderChanged(i);
    });
    auto *label = new QLabel(QStringLiteral("0"), this);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(14);
    label->setFont(font);
    label->setFixedHeight(30);
    column->addWidget(f, 1);
    column->addWidget(label);
    faders->addLayout(column);
    wPlaybackFader[size_t(i)] = f;
    wPlaybackStateLabel[size_t(i)] = label;
  }
  centre->addLayout(faders, 1);

  auto *sceneRow = new QHBoxLayout;
  auto *soloRow = new QHBoxLayout;
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i) {
    auto *b = new QPushButton(this);
    // A checkable button flips by itself on a click. ClickStateId and openLearnMenu therefore set
    // the mark again from the fader's position.
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, i] {
      sceneElement(i);
    });
    // A right click opens the learn menu where the show asks for it.
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this, [this, i] {
      if (wpRightClickForMenu)
        openLearnMenu(i);
    });
    sceneRow->addWidget(b);
    wSceneButtons[size_t(i)] = b;
    auto *s = new QPushButton(QStringLiteral("solo"), this);
    s->setCheckable(true);
    s->setFocusPolicy(Qt::NoFocus);
    // Solo is momentary: it plays while the button is held.
    connect(s, &QPushButton::pressed, this, [this, i] { ActivateSolo(i); });
    // Qt toggles a checkable button before it emits released, so the unchecking in DeactivateSolo
    // has the last word.
    connect(s, &QPushButton::released, this, [this] { DeactivateSolo(); });
    soloRow->addWidget(s);
    wSoloButtons[size_t(i)] = s;
  }
  centre->addLayout(sceneRow);
  centre->addLayout(soloRow);

  auto *bottom = new QHBoxLayout;
  lbStateStage = new QLabel(this);
  lbStateStage->setObjectName(QStringLiteral("lbStateStage"));
  QFont bold = lbStateStage->font();
  bold.setBold(true);
  bold.setPixelSize(15);
  lbStateStage->setFont(bold);
  lbStateStage->installEventFilter(new TLabelClick(this, [this](QWidget *) { lbStateStageClick(); }));
  btReleaseScenes = new QPushButton(this);
  btReleaseScenes->setObjectName(QStringLiteral("btReleaseScenes"));
  connect(btReleaseScenes, &QPushButton::clicked, this, [this] { ReleaseAll(); });
  btMenu = new QPushButton(this);
  btMenu->setObjectName(QStringLiteral("btMenu"));
  btMenu->setCheckable(true);
  btCopyToScene = new QPushButton(this);
  btCopyToScene->setObjectName(QStringLiteral("btCopyToScene"));
  connect(btCopyToScene, &QPushButton::clicked, this, [this] {
    if (FOnAddPlaybackToExtraFunction)
      FOnAddPlaybackToExtraFunction(btCopyToScene);
  });
  bottom->addWidget(lbStateStage);
  bottom->addWidget(btReleaseScenes);
  bottom->addStretch(1);
  bottom->addWidget(btMenu);
  bottom->addWidget(btCopyToScene);
  centre->addLayout(bottom);

  auto *right = new QVBoxLayout;
  btFadePlaybackMaster = new QPushButton(this);
  btFadePlaybackMaster->setObjectName(QStringLiteral("btFadePlaybackMaster"));
  connect(btFadePlaybackMaster, &QPushButton::clicked, this, [this] {
    if (FOnCommand)
      FOnCommand(btFadePlaybackMaster);
  });
  fadePlaybackMaster = new TsTrackBar(this);
  fadePlaybackMaster->setObjectName(QStringLiteral("fadePlaybackMaster"));
  fadePlaybackMaster->SetOrientation(trVertical);
  fadePlaybackMaster->SetMin(0);
  fadePlaybackMaster->SetMax(100);
  fadePlaybackMaster->SetFrequency(10);
  fadePlaybackMaster->SetPosition(0);
  // Connected after SetPosition: masterChanged writes to a label that is created further down.
  fadePlaybackMaster->SetOnChange([this](TsTrackBar *) { masterChanged(); });
  // The label says the master's percent from the start (the fader stands at 100 %).
  lbFadePlaybackMaster = new QLabel(QString::number(100 - fadePlaybackMaster->Position()), this);
  lbFadePlaybackMaster->setObjectName(QStringLiteral("lbFadePlaybackMaster"));
  right->addWidget(btFadePlaybackMaster);
  right->addWidget(fadePlaybackMaster, 1);
  right->addWidget(lbFadePlaybackMaster);
  outer->addLayout(right);

  // The learn menu of the scene elements: the scene's own bindings and the fader's code.
  if (FLists.MIDI1 && FLists.MIDI2 && FLists.DMX) {
    popUpState = new QMenu(this);
    popUpState->setObjectName(QStringLiteral("popUpState"));
    TSceneLearnMenu::BuildMenus(*popUpState);
    FSceneLearnMenu = std::make_unique<TSceneLearnMenu>(*popUpState, *FLists.MIDI1, *FLists.MIDI2, *FLists.DMX,
                                                        amdScenePlaybackMIDI, amdScenePlaybackDMX);
    // Reads page, index and code when called, not when set, so it describes the element clicked
    // last. For the index one past the last fader the scene flag is false and just the action code
    // counts. The std::max keeps a negative index from turning into a huge unsigned one.
    FSceneLearnMenu->SetTarget([this] {
      const int32_t index = wPopUpMenuStateIndex;
      const bool scene = index >= 0 && index < PLAYBACK_FADER_COUNT && usable(wStates.Locate(FPage, index));
      return TSceneLearnTarget{uint32_t(FPage), uint32_t(std::max(index, 0)), scene, lastAction};
    });
    FSceneLearnMenu->SetOnChange([this] {
      RefreshStateNames();
      if (FOnBindingsChanged)
        FOnBindingsChanged();
    });
    FSceneLearnMenu->Connect();
  }

  // Comes last because these two calls reach controls from all the sections above.
  pRefreshText();
  RefreshAll();
}

TfrmPlayback::~TfrmPlayback() = default;

void TfrmPlayback::pRefreshText() {
  btReleaseScenes->setToolTip(lHintbtReleaseScenes);
  btPgNext->setToolTip(lNextPage);
  btPgPrior->setToolTip(lPriorPage);
  btFadePlaybackMaster->setToolTip(lbtFadePlaybackMaster);
  fadePlaybackMaster->setToolTip(lbtFadePlaybackMaster);
  btMenu->setToolTip(lbtEditPlayback);
  btCopyToScene->setToolTip(lbtPlaybackAddToSceneHint);
  // Pictures or short captions from the desk's one table, never a blank button.
  for (QAbstractButton *b : {static_cast<QAbstractButton *>(btReleaseScenes), static_cast<QAbstractButton *>(btMenu),
                             static_cast<QAbstractButton *>(btCopyToScene),
                             static_cast<QAbstractButton *>(btFadePlaybackMaster)})
    ApplyButtonLook(b);
  if (popUpState)
    TSceneLearnMenu::RefreshTexts(*popUpState);
}

void TfrmPlayback::Execute(bool audioLevelOn, bool doBlackout) { FPool.Execute(0, audioLevelOn, doBlackout); }

// A page out of range is ignored, not limited, so a key for a page that does not exist changes
// nothing. PageBack10 and PageForward10 limit the page themselves: 10 back from page 4 gives page
// 0.
void TfrmPlayback::SetPage(int32_t page) {
  if (page < 0 || page >= PLAYBACK_PAGE_COUNT || page == FPage)
    return;
  FPage = page;
  RefreshAll();
}

void TfrmPlayback::NextPage() {
  if (FPage < PLAYBACK_PAGE_COUNT - 1)
    SetPage(FPage + 1);
}

void TfrmPlayback::PriorPage() {
  if (FPage > 0)
    SetPage(FPage - 1);
}

void TfrmPlayback::SetShowPages(bool value) { pnlPages->setVisible(value); }

void TfrmPlayback::lbStateStageClick() { SetPage(ChoosePage(wStates, lbStateStage, FPage)); }

void TfrmPlayback::PageBack10() { SetPage(std::max(0, FPage - 10)); }

void TfrmPlayback::PageForward10() { SetPage(std::min(PLAYBACK_PAGE_COUNT - 1, FPage + 10)); }

void TfrmPlayback::RefreshAll() {
  RefreshStateNames();
  RefreshPlaybackValues();
}

void TfrmPlayback::RefreshStateNames() {
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i) {
    // Tests for a missing scene, not with usable: a scene flagged empty still shows its name and
    // colour here, while RefreshPlaybackValues disables its fader.
    const TState *scene = wStates.Locate(FPage, i);
    const QString marks = scene ? playbackMarks(FLists, FPage, i) : QString();
    const QString key(sceneKeys[i]);
    // With key A and marks "DM" the caption is "A[DM]"; without marks it is the key alone.
    FKeyCaptions[size_t(i)] = marks.isEmpty() ? key : key + u'[' + marks + u']';
    QPushButton &b = *wSceneButtons[size_t(i)];
    b.setText(scene ? scene->StateName : QString());
    b.setToolTip(FKeyCaptions[size_t(i)]);
    const TColor colour = scene ? TColor(scene->FUIColor) : TColor(0);
    wPlaybackFader[size_t(i)]->SetBgColor(colour);
  }
  lbStateStage->setText(GetScenePageDescription(FPage, false));
}

// Moves a fader without running faderChanged, so the caller has to update the pool, label and
// button itself. The flag ends as false whatever it was before, so calls must not be placed inside
// another quiet section.
void TfrmPlayback::setFaderQuiet(int i, int position) {
  FQuiet = true;
  wPlaybackFader[size_t(i)]->SetPosition(position);
  FQuiet = false;
}

void TfrmPlayback::RefreshPlaybackValues() {
  lbPlaybackCapacity->setText(FPool.GetLoadAsString());
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i) {
    TsTrackBar &f = *wPlaybackFader[size_t(i)];
    const TState *scene = wStates.Locate(FPage, i);
    int p = FADER_MAX;
    if (!usable(scene)) {
      setFaderQuiet(i, FADER_MAX);
      f.setEnabled(false);
    } else {
      // The pool holds the level and the fader shows its complement: a dimmer of 255 puts the
      // fader at 0.
      setFaderQuiet(i, f.Max() - FPool.GetPlaybackSceneDimmer(scene));
      f.setEnabled(true);
      p = f.Position();
    }
    // Position 0 reads 100, 128 reads 50 and 255 reads 0. The division truncates, so a fader one
    // step from off (254) already reads 1, not 0.
    wPlaybackStateLabel[size_t(i)]->setText(QString::number(100 - p * 100 / 255));
    wSceneButtons[size_t(i)]->setChecked(p != FADER_MAX);
  }
}

void TfrmPlayback::faderChanged(int i) {
  TsTrackBar &f = *wPlaybackFader[size_t(i)];
  // Looked up anew at each move, since the slot may have lost its scene after the last refresh.
  // The fader then returns to off and is disabled.
  TState *scene = wStates.Locate(FPage, i);
  int p = FADER_MAX;
  if (!usable(scene)) {
    setFaderQuiet(i, FADER_MAX);
    f.setEnabled(false);
  } else {
    FPool.ChangePlaybackScene(scene, f.Max() - f.Position());
    p = f.Position();
  }
  // Read after ChangePlaybackScene so that the text covers this change.
  lbPlaybackCapacity->setText(FPool.GetLoadAsString());
  wPlaybackStateLabel[size_t(i)]->setText(QString::number(100 - p * 100 / 255));
  wSceneButtons[size_t(i)]->setChecked(p != FADER_MAX);
}

void TfrmPlayback::ReleaseAll() {
  // The pool is released first, as RefreshPlaybackValues reads the levels back from it and would
  // otherwise show the old ones.
  FPool.ReleaseAll();
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i)
    setFaderQuiet(i, FADER_MAX);
  RefreshPlaybackValues();
}

void TfrmPlayback::masterChanged() {
  const int percent = 100 - fadePlaybackMaster->Position();
  lbFadePlaybackMaster->setText(QString::number(percent));
  // Percent to 0..255: position 0 sends 255, position 50 sends 127, position 100 sends 0.
  FPool.SetDimmerMaster(percent * 255 / 100);
}

// Moves no fader, but sends the master's present position to the pool again.
void TfrmPlayback::ResetFaders() { masterChanged(); }

void TfrmPlayback::ActivateSolo(int32_t index) {
  if (index < 0 || index >= PLAYBACK_FADER_COUNT)
    return;
  // The button is marked if the pool reports that the solo started; otherwise it is left as it is.
  if (FPool.SoloOn(FPage, index))
    wSoloButtons[size_t(index)]->setChecked(true);
}

// Clears the whole row and names no scene to the pool, so a solo also ends correctly when the page
// was changed while the button was held.
void TfrmPlayback::DeactivateSolo() {
  for (QPushButton *b : wSoloButtons)
    b->setChecked(false);
  FPool.SoloOff();
}

// Loads a scene of any valid page without switching the page on display; the refresh shows the new
// level if that page is the current one.
void TfrmPlayback::ActivatePlayback(int32_t page, int32_t index, int32_t level, bool isMidi) {
  if (page < 0 || page >= PLAYBACK_PAGE_COUNT || index < 0 || index >= PLAYBACK_FADER_COUNT)
    return;
  if (isMidi)
    level = level < 127 ? std::max(0, level) * 2 : 255;
  FPool.LoadPlaybackWithSceneSettings(page, index, std::clamp(level, 0, 255));
  RefreshPlaybackValues();
}

void TfrmPlayback::ActivatePlaybackLevel100(int32_t page, int32_t index, int32_t percent) {
  if (page < 0 || page >= PLAYBACK_PAGE_COUNT || index < 0 || index >= PLAYBACK_FADER_COUNT)
    return;
  // Limited before scaling: 50 gives 127, and 100 or more gives 255.
  FPool.LoadPlaybackWithSceneSettings(page, index, std::clamp(percent, 0, 100) * 255 / 100);
  RefreshPlaybackValues();
}

// Takes a fader position, not a level: 0 is full and 255 is off. A disabled fader refuses it, so a
// slot without a usable scene is left alone. The quiet move skips the handler, hence the direct
// call of faderChanged.
void TfrmPlayback::Level(int32_t id, int32_t position) {
  if (id < 0 || id >= PLAYBACK_FADER_COUNT || !wPlaybackFader[size_t(id)]->isEnabled())
    return;
  setFaderQuiet(id, std::clamp(position, 0, FADER_MAX));
  faderChanged(id);
}

// A positive step lowers the level, as positions run towards off: 250 with step 10 stops at 255,
// which is off.
void TfrmPlayback::Level_UD(int32_t id, int32_t step) {
  if (id < 0 || id >= PLAYBACK_FADER_COUNT || !wPlaybackFader[size_t(id)]->isEnabled())
    return;
  TsTrackBar &f = *wPlaybackFader[size_t(id)];
  setFaderQuiet(id, std::clamp(f.Position() + step, f.Min(), f.Max()));
  faderChanged(id);
}

void TfrmPlayback::Master(int32_t level) {
  FQuiet = true;
  fadePlaybackMaster->SetPosition(PropMidiValue(uint8_t(std::clamp(level, 0, 127)), 0, 100));
  FQuiet = false;
  // Called directly, so the pool gets the value even when the position did not change.
  masterChanged();
}

// Returns a level, the complement of what Level takes. An id outside the faders, negative ones
// too, reads the master scaled to a byte: position 0 gives 255 and position 50 gives 128.
int32_t TfrmPlayback::GetLevel(int32_t id) const {
  if (id >= 0 && id < PLAYBACK_FADER_COUNT) {
    const TsTrackBar &f = *wPlaybackFader[size_t(id)];
    return f.isEnabled() ? FADER_MAX - f.Position() : 0;
  }
  return uint8_t(255 - int(fadePlaybackMaster->Position() * 2.55));
}

// Reads the pool instead of the faders, so it also works for a page that is not on display. A
// missing scene still adds an entry with an empty name, which keeps list positions equal to fader
// indices.
void TfrmPlayback::GetPageLevels(int32_t page, QStringList &strings) const {
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i) {
    const TState *scene = wStates.Locate(page, i);
    if (!scene) {
      strings << QStringLiteral("{\"name\": \"\"}");
      continue;
    }
    QString line = QStringLiteral("{\"name\": \"%1\"").arg(jsonEscaped(scene->StateName));
    // Colour 0 counts as none and is left out. Red is the low byte: 0x0080FF gives r 255, g 128, b
    // 0.
    if (scene->FUIColor != 0) {
      const uint32_t c = uint32_t(scene->FUIColor);
      line += QStringLiteral(", \"color\": {\"r\":\"%1\",\"g\":\"%2\",\"b\":\"%3\"}")
                  .arg(c & 0xFF)
                  .arg((c >> 8) & 0xFF)
                  .arg((c >> 16) & 0xFF);
    }
    // Each part is formatted on its own and then appended, so a "%1" inside a scene name is not
    // taken for a placeholder.
    line += QStringLiteral(", \"level\": \"%1\"}").arg(FPool.GetPlaybackSceneDimmer(scene));
    strings << line;
  }
}

void TfrmPlayback::ClickStateId(int32_t index) {
  if (index < 0 || index >= PLAYBACK_FADER_COUNT)
    return;
  TsTrackBar &f = *wPlaybackFader[size_t(index)];
  if (!f.isEnabled()) {
    // The click has already flipped the button's mark; the refresh sets it back to off.
    RefreshPlaybackValues();
    return;
  }
  // Full level comes just from a fader that is completely off. From a position in between, such as
  // 100, the click switches off.
  setFaderQuiet(index, f.Position() == f.Max() ? f.Min() : f.Max());
  faderChanged(index);
}

// While btMenu is checked, the element opens its learn menu instead of playing. The index one past
// the last fader has no scene, so outside this mode it does nothing.
void TfrmPlayback::sceneElement(int32_t index) {
  if (btMenu->isChecked()) {
    openLearnMenu(index);
    return;
  }
  if (index < PLAYBACK_FADER_COUNT)
    ClickStateId(index);
}

void TfrmPlayback::openLearnMenu(int32_t index) {
  // The menu mode lasts for one element and ends even when the index is refused.
  btMenu->setChecked(false);
  // PLAYBACK_FADER_COUNT itself is let through: it stands for the element without a scene, whose
  // menu opens over btMenu.
  if (index < 0 || index > PLAYBACK_FADER_COUNT)
    return;
  // Index and code are kept in members because popup returns at once, and the target callback
  // reads them later.
  wPopUpMenuStateIndex = index;
  // Codes count from 1 with two digits: index 0 gives FF01 and index 9 gives FF10.
  lastAction = QStringLiteral("FF%1").arg(index + 1, 2, 10, QLatin1Char('0'));
  RefreshPlaybackValues();
  if (!popUpState)
    return;
  FSceneLearnMenu->Refresh();
  // Keys typed before the menu opened are not meant for it.
  QCoreApplication::removePostedEvents(this, QEvent::KeyPress);
  QWidget *anchor = index < PLAYBACK_FADER_COUNT ? static_cast<QWidget *>(wSceneButtons[size_t(index)]) : btMenu;
  const QSize size = popUpState->sizeHint();
  popUpState->popup(anchor->mapToGlobal(anchor->rect().center()) - QPoint(size.width() / 2, size.height() / 2));
}

// Takes ownership of the menu; null just drops the one held before. FF00 lies outside the fader
// codes of openLearnMenu, which start at FF01.
void TfrmPlayback::SetActionPopupMenu(std::unique_ptr<TActionPopupMenu> menu) {
  FActionPopupMenu = std::move(menu);
  if (!FActionPopupMenu)
    return;
  FActionPopupMenu->AddActionMenuButton(btReleaseScenes, QStringLiteral("FF00"));
  FActionPopupMenu->AddActionMenuFader(fadePlaybackMaster, QStringLiteral("FF99"));
  FActionPopupMenu->AddActionMenuButton(btPgPrior, QStringLiteral("YF98"));
  FActionPopupMenu->AddActionMenuButton(btPgNext, QStringLiteral("YF99"));
}

bool TfrmPlayback::PlaybackFormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Drops other flags such as the keypad one, so that digits of the keypad count as having no
  // modifier.
  shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    int bank = -1;
    if (shift == Qt::NoModifier)
      bank = 0;
    else if (shift == Qt::ShiftModifier)
      bank = 10;
    else if (shift == Qt::ControlModifier)
      bank = 20;
    else if (shift == (Qt::ControlModifier | Qt::ShiftModifier))
      bank = 30;
    if (bank < 0)
      return false;
    // Keys 1 to 9 are pages 0 to 8 and key 0 is page 9 of the bank: Ctrl with 3 gives 2 + 20, page
    // 22. The key counts as handled even if SetPage ignores the page.
    const int digit = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
    SetPage(digit + bank);
    return true;
  }
  if (shift != Qt::NoModifier)
    return false;
  switch (key) {
  case Qt::Key_P:
    sceneElement(PLAYBACK_FADER_COUNT);
    return true;
  case Qt::Key_R:
    btReleaseScenes->click();
    return true;
  case Qt::Key_PageDown:
    NextPage();
    return true;
  case Qt::Key_PageUp:
    PriorPage();
    return true;
  default:
    break;
  }
  // Tested after the fixed keys, so P, R and the paging keys win over an equal scene key. Qt key
  // codes of letters are the upper-case characters, which is the form sceneKeys must use to match.
  for (int i = 0; i < PLAYBACK_FADER_COUNT; ++i)
    if (key == sceneKeys[i].unicode()) {
      sceneElement(i);
      return true;
    }
  return false;
}

void TfrmPlayback::MatrixResize(int32_t width, int32_t height) { FPool.MatrixResize(width, height); }

// Solo and running scenes end before the pool is cleared and reloaded.
void TfrmPlayback::ShowReplaced() {
  DeactivateSolo();
  FPool.ReleaseAll();
  FPool.ClearAllPlaybacks();
  FPool.ReloadAll();
  // Set directly, because SetPage(0) would return early on page 0 and leave the old names on the
  // faders.
  FPage = 0;
  RefreshAll();
  // Gives the reloaded pool the master level that the window shows.
  ResetFaders();
}

void TfrmPlayback::keyPressEvent(QKeyEvent *event) {
  if (!PlaybackFormKeyDown(event->key(), event->modifiers()))
    QWidget::keyPressEvent(event);
}

void TfrmPlayback::keyReleaseEvent(QKeyEvent *event) {
  // A callback, where set, replaces the default handling of key releases instead of adding to it.
  if (FOnKeyUp)
    FOnKeyUp(event);
  else
    QWidget::keyReleaseEvent(event);
}
