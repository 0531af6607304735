// What the desk's readability cases check of a window (ReadableChecks.h).
#include "ReadableChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/DeskHarness.h"
#include "mainwindow/controls/classParameterFader.h"
#include "ui/ButtonLooks.h"
#include "ui/DMXUtilsForms.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"
#include "ui/sBitBtn.h"
#include "ui/sTrackBar.h"

namespace readable {
namespace {

// The name without its lower-case type prefix ("btPgPrior" gives "PgPrior").
QString withoutPrefix(const QString &name) {
  qsizetype i = 0;
  while (i < name.size() && name[i].isLower())
    ++i;
  return name.mid(i);
}

// A caption reads as the control's name when it is the name itself, or the name without its
// prefix where that is no plain word ("PgPrior", "WizCCancel", "SDim"; not "Play" on btPlay). A
// button the look table leaves its window's own caption shows that caption by design ("LoadL" on
// btLoadL).
bool showsItsName(const QObject *o, const QString &text, const std::set<QString> &texts) {
  const QString name = o->objectName();
  if (name.isEmpty() || text.isEmpty() || texts.count(text))
    return false;
  if (const TButtonLook *look = FindButtonLook(name); look && look->Caption && !look->Icon && !look->Short)
    return false;
  if (text == name)
    return true;
  const QString bare = withoutPrefix(name);
  if (bare.size() < 2 || text != bare)
    return false;
  for (qsizetype i = 1; i < bare.size(); ++i)
    if (!bare[i].isLower())
      return true;
  return false;
}

// The widest line a text needs: the longest word when the control wraps, else each line whole.
int neededWidth(const QFontMetrics &metrics, const QString &text, bool wraps) {
  int widest = 0;
  for (const QString &line : text.split(u'\n'))
    if (wraps) {
      for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    } else {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
  return widest;
}

// The width a control gives its caption, and whether the caption wraps; -1 when the control's
// text is not drawn (an icon-only tool button) or sizes itself (tab bars, menus).
int captionRoom(QWidget *w, bool &wraps) {
  wraps = false;
  const QStyle *style = w->style();
  if (auto *tool = qobject_cast<QToolButton *>(w)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
      return -1;
    // The text is drawn inside the frame, beside the icon and clear of the menu arrow.
    int room = tool->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) - 2;
    if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
      room -= tool->iconSize().width() + 4;
    if (tool->menu() && tool->popupMode() == QToolButton::MenuButtonPopup)
      room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, w);
    else if (tool->menu())
      room -= 6;
    return room;
  }
  if (auto *push = qobject_cast<QPushButton *>(w)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    option.icon = push->icon();
    option.iconSize = push->iconSize();
    int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    if (!push->icon().isNull())
      room -= push->iconSize().width() + 4;
    wraps = push->inherits("TsBitBtn");
    return room;
  }
  if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
    const bool check = qobject_cast<QCheckBox *>(w);
    return w->width() -
           style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) -
           style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
                              w);
  }
  if (auto *label = qobject_cast<QLabel *>(w)) {
    wraps = label->wordWrap();
    return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
  }
  if (auto *box = qobject_cast<QGroupBox *>(w))
    return box->width() - 16;
  return -1;
}

// Every drawn control of the window whose knob or caption has the colour of its background: a
// fader's knob beside its track against the fader's corner, a parameter fader's caption against
// its background (some pixel of the caption's line must differ from it).
void checkDrawnControls(QWidget *window,
                        const std::function<void(const QObject *, const QString &, const QString &)> &fault) {
  for (TsTrackBar *f : window->findChildren<TsTrackBar *>()) {
    if (f->window() != window || !f->isVisibleTo(window) || f->width() < 4 || f->height() < 4 || f->Max() <= f->Min())
      continue;
    f->DoPaintBuffer();
    const QImage &image = f->Buffer();
    const TTrackBarRect &t = f->RectThumb();
    const QPoint knob = f->Orientation() == trVertical ? QPoint(t.Left, (t.Top + t.Bottom) / 2)
                                                        : QPoint((t.Left + t.Right) / 2, t.Top);
    if (!image.rect().contains(knob))
      continue;
    if ((image.pixel(knob) | 0xFF000000u) == (image.pixel(1, 1) | 0xFF000000u))
      fault(f, QString(), QStringLiteral("knob in its background colour"));
  }
  for (QWidget *w : window->findChildren<QWidget *>()) {
    auto *f = dynamic_cast<TParameterFader *>(w);  // a class without meta-object of its own
    if (!f || f->window() != window || !f->isVisibleTo(window) || f->width() < 4)
      continue;
    const QImage image = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = image.pixel(0, image.height() - 1);
    const QRect name = f->Layout().Name.intersected(image.rect());
    bool inked = false;
    for (int y = name.top(); y <= name.bottom() && !inked; ++y)
      for (int x = name.left(); x <= name.right() && !inked; ++x)
        inked = image.pixel(x, y) != back;
    if (!inked)
      fault(f, f->NameText(), QStringLiteral("caption in its background colour"));
  }
}

// Where a control draws its caption: the caption's lines as the control aligns them (wrapped
// where it wraps), no larger than the control.
QRect captionRect(QWidget *w, const QString &text) {
  const QFontMetrics metrics = w->fontMetrics();
  const auto block = [&](const QRect &room, Qt::Alignment align, bool wraps) {
    const QSize size = metrics
                           .boundingRect(QRect(0, 0, std::max(1, room.width()), 100000),
                                         int(align) | (wraps ? Qt::TextWordWrap : 0), text)
                           .size()
                           .boundedTo(room.size());
    return QStyle::alignedRect(w->layoutDirection(), align, size, room);
  };
  if (auto *label = qobject_cast<QLabel *>(w))
    return block(label->contentsRect(), label->alignment(), label->wordWrap());
  if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
    bool wraps = false;
    const int room = captionRoom(w, wraps);
    return block(QRect(w->width() - room, 0, room, w->height()), Qt::AlignLeft | Qt::AlignVCenter, false);
  }
  if (qobject_cast<QGroupBox *>(w))
    return block(w->rect(), Qt::AlignLeft | Qt::AlignTop, false);
  return block(w->rect(), Qt::AlignCenter, w->inherits("TsBitBtn"));
}

// Whether a panel moves its content within itself: a scroll area's viewport, or a panel with a
// scroll bar of its own shown (the wizard views): what lies past its edge is scrolled to.
bool scrollsItsContent(const QWidget &panel) {
  if (auto *area = qobject_cast<const QAbstractScrollArea *>(panel.parentWidget()); area && area->viewport() == &panel)
    return true;
  for (QObject *o : panel.children())
    if (auto *bar = qobject_cast<QScrollBar *>(o); bar && !bar->isHidden())
      return true;
  return false;
}

}  // namespace

QString ReadableText(QString text) {
  text.remove(u'&');
  return text.trimmed();
}

// A window's name for messages and picture files: its object name, else its class.
QString WindowNameOf(const QWidget *window) {
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

// Every text of the language tables in the active language: a caption that is one of them is the
// caption the desk means, even where it reads like the control's name ("Stop" on btStop).
std::set<QString> TableTexts() {
  std::set<QString> texts;
  for (const auto table : {TextTable_language(), TextTable_language1(), language3D::TextTable_language3D()})
    for (const TUITextEntry &e : table)
      texts.insert(ReadableText(*e.text));
  return texts;
}

QString TextOf(QWidget *w) {
  if (auto *b = qobject_cast<QAbstractButton *>(w))
    return b->text();
  if (auto *l = qobject_cast<QLabel *>(w))
    return Qt::mightBeRichText(l->text()) ? QString() : l->text();
  if (auto *g = qobject_cast<QGroupBox *>(w))
    return g->title();
  return {};
}

// Every fault of a window's visible controls and of the menus its buttons and controls open.
void CheckWindow(QWidget *window, const QString &where, const std::set<QString> &texts, QStringList &faults) {
  const auto fault = [&](const QObject *o, const QString &text, const QString &what) {
    faults << where + u' ' + WindowNameOf(window) + u'.' + o->objectName() + QStringLiteral(" \"") + text +
                  QStringLiteral("\": ") + what;
  };
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0)
      continue;
    const QString text = ReadableText(TextOf(w));
    // A command button shows what it does: a caption or a picture (the cells of a row of scene
    // slots, which have no name, stay empty while their slot is).
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->objectName().isEmpty() && text.isEmpty() && b->icon().isNull() &&
                                                       !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w))
      fault(w, QString(), QStringLiteral("shows neither caption nor picture"));
    if (text.isEmpty())
      continue;
    bool wraps = false;
    const int room = captionRoom(w, wraps);
    if (room < 0)
      continue; // the text is not drawn
    if (showsItsName(w, text, texts))
      fault(w, text, QStringLiteral("shows its object name"));
    const int needed = neededWidth(w->fontMetrics(), text, wraps);
    if (needed > room + 1)
      fault(w, text, QStringLiteral("needs %1 px, has %2").arg(needed).arg(room));
    // A label's lines, wrapped at its width, must all show: none cut at its bottom.
    if (auto *label = qobject_cast<QLabel *>(w); label && needed <= room + 1) {
      const QRect inside = label->contentsRect();
      const int high = label->fontMetrics()
                           .boundingRect(QRect(0, 0, std::max(1, room), 100000), int(label->alignment()) | (wraps ? Qt::TextWordWrap : 0), text)
                           .height();
      if (high > inside.height() + 1)
        fault(w, text, QStringLiteral("needs %1 px high, has %2").arg(high).arg(inside.height()));
    }
  }
  // A caption must not run under another control: no two visible captioned siblings overlap.
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->window() != window || !w->isVisibleTo(window) || ReadableText(TextOf(w)).isEmpty())
      continue;
    for (QObject *o : w->parent()->children()) {
      auto *other = qobject_cast<QWidget *>(o);
      if (!other || other <= w || !other->isVisibleTo(window) || ReadableText(TextOf(other)).isEmpty())
        continue;
      if (w->geometry().intersects(other->geometry()))
        fault(w, ReadableText(TextOf(w)), QStringLiteral("overlaps ") + other->objectName());
    }
  }
  // Nor under a panel stacked above it or above one of the panels it stands in (a panel laid out
  // lower than its controls need lets the next one cover them), nor past the edge of a panel
  // that does not scroll.
  for (QWidget *w : window->findChildren<QWidget *>()) {
    const QString text = ReadableText(TextOf(w));
    if (w->window() != window || !w->isVisibleTo(window) || text.isEmpty())
      continue;
    QRect r = captionRect(w, text);
    for (QWidget *c = w; c != window && c->parentWidget(); c = c->parentWidget()) {
      QWidget *parent = c->parentWidget();
      r.translate(c->pos());
      const QObjectList &siblings = parent->children();
      for (qsizetype i = siblings.indexOf(c) + 1; i < siblings.size(); ++i) {
        auto *above = qobject_cast<QWidget *>(siblings[i]);
        // (A captioned control beside it is the check above's.)
        if (above && !above->isWindow() && above->isVisibleTo(window) && above->geometry().intersects(r) &&
            (c != w || ReadableText(TextOf(above)).isEmpty()))
          fault(w, text, QStringLiteral("covered by ") + WindowNameOf(above));
      }
      if (!parent->rect().contains(r) && !scrollsItsContent(*parent))
        fault(w, text, QStringLiteral("cut at the edge of ") + WindowNameOf(parent));
      // What a panel cuts is not looked at again above it; what it scrolls away is not shown.
      r &= parent->rect();
      if (r.isEmpty())
        break;
    }
  }
  // A tool bar too short for its controls hides the rest behind its extension arrow: every
  // control of a shown action is shown, and it and the buttons inside it lie within the bar.
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    if (bar->window() != window || !bar->isVisibleTo(window))
      continue;
    if (QWidget *arrow = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")); arrow && arrow->isVisibleTo(window))
      fault(bar, QString(), QStringLiteral("tool bar hides controls behind its extension arrow"));
    for (QAction *a : bar->actions()) {
      QWidget *control = a->isVisible() ? bar->widgetForAction(a) : nullptr;
      if (!control)
        continue;
      if (!control->isVisibleTo(window))
        fault(control, ReadableText(TextOf(control)), QStringLiteral("hidden by its tool bar"));
      QList<QAbstractButton *> buttons = control->findChildren<QAbstractButton *>();
      if (auto *b = qobject_cast<QAbstractButton *>(control))
        buttons << b;
      for (QAbstractButton *b : buttons)
        if (b->isVisibleTo(window) && !bar->rect().contains(QRect(b->mapTo(bar, QPoint(0, 0)), b->size())))
          fault(b, ReadableText(b->text()), QStringLiteral("reaches past its tool bar"));
    }
  }
  // The controls the desk draws itself: a knob or a caption in its own background colour is
  // as unreadable as a cut caption.
  checkDrawnControls(window, fault);
  // Menus size themselves to their items: their texts only must not be object names.
  for (QMenu *menu : window->findChildren<QMenu *>())
    for (QAction *a : menu->actions())
      if (a->isVisible() && !a->isSeparator() && showsItsName(a, ReadableText(a->text()), texts))
        fault(a, ReadableText(a->text()), QStringLiteral("menu item shows its object name"));
}

// Runs the layout requests and resizes a resize starts until every control of the window stands
// still (a tool bar lays itself out again after its neighbours).
void SettleWindow(TDeskHarness &desk, QWidget &window) {
  const auto places = [&window] {
    std::vector<QRect> r;
    for (QWidget *w : window.findChildren<QWidget *>())
      r.push_back(w->isVisible() ? w->geometry() : QRect());
    return r;
  };
  std::vector<QRect> before;
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    desk.ProcessEvents(10);
    std::vector<QRect> now = places();
    if (now == before)
      return;
    before = std::move(now);
  }
}

// The folder the walks save their pictures in (VELTRANO_SCREENSHOT_DIR, made when named); empty:
// no pictures.
QString ScreenshotFolder() {
  const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR");
  if (!shots.isEmpty())
    QDir().mkpath(shots);
  return shots;
}

QString ConfigInLanguage(const char *language) {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
  return config;
}

// Every text of the window's lists, column titles and tab pages that does not show whole: a list
// row wider than its list, a column title wider than its column, a column that lies beyond the
// list's right edge, a tab narrower than its caption or out of its bar; and a title the title
// bar cuts.
void CheckItemTexts(QWidget *window, const QString &where, QStringList &faults) {
  const auto fault = [&](const QObject *o, const QString &text, const QString &what) {
    faults << where + u' ' + WindowNameOf(window) + u'.' + o->objectName() + QStringLiteral(" \"") + text +
                  QStringLiteral("\": ") + what;
  };
  if (const int needs = TitleBarNeeds(*window), has = TitleBarHas(*window); has < needs)
    fault(window, window->windowTitle(), QStringLiteral("title needs %1 px, the title bar has %2").arg(needs).arg(has));
  for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
    if (view->window() != window || !view->isVisibleTo(window) || !view->model())
      continue;
    const QFontMetrics metrics(view->font());
    const int room = view->viewport()->width();
    if (auto *list = qobject_cast<QListView *>(view)) {
      for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, list->modelColumn());
        const QString text = index.data().toString();
        const bool picture = !index.data(Qt::DecorationRole).isNull();
        const int needed = metrics.horizontalAdvance(text) + (picture ? view->iconSize().width() + 4 : 0) + 6;
        if (!text.isEmpty() && needed > room)
          fault(view, text, QStringLiteral("row needs %1 px, the list shows %2").arg(needed).arg(room));
      }
    } else if (auto *tree = qobject_cast<QTreeView *>(view); tree && !tree->header()->isHidden()) {
      QHeaderView *header = tree->header();
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
          continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
        if (needed > header->sectionSize(c))
          fault(view, title, QStringLiteral("column title needs %1 px, has %2").arg(needed).arg(header->sectionSize(c)));
        if (header->sectionViewportPosition(c) + header->sectionSize(c) > header->viewport()->width())
          fault(view, title, QStringLiteral("column reaches past the list's edge"));
      }
    }
  }
  // A button that wraps its caption shows every line of it.
  for (TsBitBtn *b : window->findChildren<TsBitBtn *>()) {
    if (b->window() != window || !b->isVisibleTo(window) || b->text().isEmpty())
      continue;
    QStyleOptionButton option;
    option.initFrom(b);
    const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    const int high = b->fontMetrics()
                         .boundingRect(QRect(0, 0, std::max(1, inside.width()), 100000),
                                       Qt::AlignCenter | Qt::TextWordWrap, DrawnCaption(b->text()))
                         .height();
    if (high > inside.height() + 1)
      fault(b, DrawnCaption(b->text()), QStringLiteral("lines need %1 px high, has %2").arg(high).arg(inside.height()));
  }
  for (QTabBar *bar : window->findChildren<QTabBar *>()) {
    if (bar->window() != window || !bar->isVisibleTo(window))
      continue;
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i))
        continue;
      const QString text = DrawnCaption(bar->tabText(i));
      const QRect tab = bar->tabRect(i);
      // A caption shortened where the bar has no room for it shows whole in its tool tip.
      const bool shortenedWithTip = bar->elideMode() != Qt::ElideNone && bar->tabToolTip(i) == text;
      if (!bar->rect().contains(tab))
        fault(bar, text, QStringLiteral("tab out of its bar"));
      else if (bar->fontMetrics().horizontalAdvance(text) > tab.width() && !shortenedWithTip)
        fault(bar, text, QStringLiteral("tab cut"));
    }
  }
}

// A show the wizard panel shows rows and parameters of: a moving head with colour in group 1, a
// dimmer in group 2, both groups named, and dimmer presets.
QString WizardPanelShow() {
  return QStringLiteral(
      "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"8\" WizardGroup=\"0\" PanAvailable=\"True\" "
      "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
      "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\" "
      "RedAvailable=\"True\" RedChannel=\"6\" GreenAvailable=\"True\" GreenChannel=\"7\" BlueAvailable=\"True\" "
      "BlueChannel=\"8\"/>"
      "<device name=\"Dim_1\" StartChannel=\"20\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
      "WizardGroup=\"1\"/></devices>"
      "<wizardgroupnames w0=\"Front wash\" w1=\"Back light\"/>"
      "<wizardparameters><strobe/>"
      "<dimmer><item name=\"Full On\" image=\"\" params=\"EffectId=0,ValueOn=255,Speed=25\"/>"
      "<item name=\"Half\" image=\"\" params=\"EffectId=0,ValueOn=128,Speed=25\"/></dimmer>"
      "<color/><panTilt/><gobo/><dimmers/><prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/><special/><special2/>"
      "<special3/><special4/><special5/><special6/><macro/></wizardparameters>");
}

int TitleBarNeeds(const QWidget &window) {
  const QString title = window.windowTitle();
  if (title.isEmpty())
    return 0;
  QString shown = title;
  const QString program = QGuiApplication::applicationDisplayName();
  if (!program.isEmpty() && !title.endsWith(program))
    shown += QStringLiteral(" \u2014 ") + program;
  QFont manager(QStringLiteral("Sans"));
  manager.setPointSize(8);
  manager.setBold(true);
  QFont own = window.font();
  own.setBold(true);
  const int text = std::max(QFontMetrics(manager).horizontalAdvance(shown), QFontMetrics(own).horizontalAdvance(shown));
  // The bar's height where the window manager framed the window; a usual one where none did.
  const QWindow *handle = window.windowHandle();
  const int bar = handle && handle->frameMargins().top() > 0 ? handle->frameMargins().top() : 24;
  return text + 4 * (bar + 4) + 16;
}

QSize FramedInside(const QSize &screen) { return screen.shrunkBy(QMargins(2, 24, 2, 6)); }

int TitleBarHas(const QWidget &window) {
  const QWindow *handle = window.windowHandle();
  if (!handle || handle->frameMargins().isNull())
    return window.width();
  const QMargins m = handle->frameMargins();
  return handle->frameGeometry().width() - m.left() - m.right();
}

}  // namespace readable
