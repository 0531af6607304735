/*
 * Turns typed shortcuts into button clicks and fader moves. The list derives a shortcut from the
 * caption of every eligible button in the registered windows and remembers buttons and faders by
 * name, looking them up again at use. The dialog filters that list on each change of the text,
 * shows the matches as lines, and marks the selected line's button in its own window with bold and
 * underline. Enter either clicks that button or, for a fader, converts the number typed after the
 * shortcut into a track bar position. Mounting must precede any search, and the marks must be
 * cleared when the dialog goes.
 */
#include "mainwindow/frKeyCommand.h"

#include "model/DMXPublic.h"
#include "ui/DialogRoutines.h"
#include "ui/UIGlobalColors.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcKeyCommand, "veltrano.keycommand")

namespace {

// A name is matched without regard to case. The last column says whether a minus may follow the
// shortcut; a fader that is not listed keeps the item's defaults.
const TFaderException kFaderExceptions[] = {
    {"fadeSceneTime", "ms", false},     {"fadeTimeFactor", "%", true},     {"fadeDelay", "ms", false},
    {"fadeDimmer", "%", false},         {"fadeMasterDimmer", "%", false},  {"fadeMasterStrobe", "0-12", false},
    {"fadeUniverse", "0-47", false},    {"fadePadBuffer", "%", false},     {"fadePadInterval", "ms", false},
    {"fadeChase", "s", false},          {"fadeTimeFactorCues", "%", true}, {"fadeFade", "ms", false},
    {"fadeLens", "-10-10", true},       {"fadePlaybackMaster", "%", false}, {"fadeMasterPTSpeed", "ms", false},
    {"fadeLFTime", "ms", false},        {"fadeLAuto", "s", false},
};

// Converts a length drawn for 96 dpi to the primary screen, rounding down: 28 becomes 42 at 144
// dpi, and 14 becomes 17 at 120 dpi.
int scaled(int px) {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return int(int64_t(px) * int64_t(dpi) / 96);
}

QString clearHint(QString hint) {
  // The pair goes first; replaced singly, a Windows line end would leave two spaces.
  hint.replace(QLatin1String("\r\n"), QLatin1String(" "));
  hint.replace(QLatin1Char('\n'), QLatin1Char(' '));
  hint.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return hint;
}

// The rest after a fader command's shortcut is a value (or the start of one).
bool valueText(QStringView rest, bool acceptNegative) {
  if (rest.startsWith(u'-')) {
    if (!acceptNegative)
      return false;
    rest = rest.mid(1);
  }
  // An empty rest also passes, so a shortcut alone or followed by just a minus keeps its line
  // while the operator types. ParseKeyCommandValue refuses both when the command is run.
  return std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int64_t saturate(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max())
    return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min())
    return std::numeric_limits<int64_t>::min();
  return int64_t(v);
}

} // namespace

// Keeps what stands before the first colon, less the lower-case letters a to z and the characters
// listed below: "Pad 3: Start" gives "P3". The result can be empty, and Mount then passes the
// button over. Since it holds no colon, a colon can end the shortcut in a displayed line.
QString KeyCommandShortcut(const QString &caption) {
  QString s = caption;
  const int colon = s.indexOf(QLatin1Char(':'));
  if (colon >= 0)
    s.truncate(colon);
  static const QString removed = QStringLiteral("() *#çãõó¿");
  // Runs backwards so that a removal does not shift the characters still to be looked at.
  for (int i = s.size() - 1; i >= 0; --i) {
    const QChar c = s.at(i);
    if ((c >= u'a' && c <= u'z') || removed.contains(c))
      s.remove(i, 1);
  }
  return s;
}

// Lower-case letters are dropped, not raised: "Go5" gives "G5".
QString KeyCommandGetCommand(const QString &text) {
  QString result;
  for (const QChar c : text)
    if (c == u'+' || c == u'-' || c == u'<' || c == u'>' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
      result.append(c);
  return result;
}

const TFaderException *FindFaderException(const QString &faderName) {
  for (const TFaderException &e : kFaderExceptions)
    if (faderName.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
      return &e;
  return nullptr;
}

// On false the value is left untouched. The length limit counts the minus too, and a minus without
// digits is refused.
bool ParseKeyCommandValue(const QString &text, bool acceptNegative, int64_t &value) {
  if (text.isEmpty() || text.size() > KEY_COMMAND_MAX_VALUE_LENGTH)
    return false;
  QStringView digits(text);
  const bool negative = digits.startsWith(u'-');
  if (negative) {
    if (!acceptNegative)
      return false;
    digits = digits.mid(1);
  }
  if (digits.isEmpty())
    return false;
  // Growth stops once the 64-bit limit is passed, so the sum stays near ten times that limit at
  // most and neither the multiplication nor the negation can overflow 128 bits.
  __int128 v = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9')
      return false;
    // Saturates: more digits than 64 bits hold keep the largest value, which the fader limits.
    if (v <= std::numeric_limits<int64_t>::max())
      v = v * 10 + (c.unicode() - u'0');
  }
  value = saturate(negative ? -v : v);
  return true;
}

// Converts the typed number into a track bar position, with the bar's tag choosing the formula.
// Most vertical cases count down from the maximum: with maximum 255 and the default case, 55 gives
// 200. The result may lie outside the bar's range; RunSelected limits it.
int64_t KeyCommandFaderPosition(bool vertical, int tag, int64_t maximum, int64_t value, int64_t clockTime) {
  // The clock time is a divisor below, so zero must not get through.
  if (clockTime <= 0)
    clockTime = 40;
  __int128 v = value, max = maximum, p;
  if (vertical) {
    switch (tag) {
    // With maximum 100 and a clock time of 40, a typed 1000 gives 100 - 25 = 75.
    case 1: p = max - v / clockTime; break;
    // The offset makes room for negative input: with maximum 200, a typed 0 gives 100 and -100
    // gives 200.
    case 9: p = max - v - 100; break;
    // Taking one off first makes 1 to 40 share the maximum at a clock time of 40; 41 is the first
    // value one step below it.
    case 8: p = max - (v - 1) / clockTime; break;
    case 3: p = v; break;
    case 13: p = max - v / 5 + 1; break;
    case 14: p = max - v / clockTime + 10; break;
    case 15: p = max - v / clockTime + 4; break;
    default: p = max - v; break;
    }
  } else {
    p = tag == 1 ? v / clockTime : v;
  }
  return saturate(p);
}

// ---------------------------------------------------------------------------------------------
// TKeyCommandList

std::vector<TsSpeedButton *> TKeyCommandList::Buttons(int container) const {
  // The index is not checked here, so callers must pass one within the container array. A
  // container whose window is null yields an empty list.
  std::vector<TsSpeedButton *> result;
  QWidget *window = KeyCommandComponents[size_t(container)];
  if (!window)
    return result;
  // A window inside another of the six (the LED panel and the wizard area inside the main
  // window) keeps its own buttons, and so does every other window parented to one of them.
  const auto owner = [this](const QWidget *w) -> const QWidget * {
    // The nearest registered ancestor owns the button, so a nested window's buttons are not listed
    // a second time under the outer one.
    for (; w; w = w->parentWidget()) {
      for (const auto &c : KeyCommandComponents)
        if (c && c.data() == w)
          return w;
      if (w->isWindow())
        return nullptr;
    }
    return nullptr;
  };
  // Unnamed buttons are left out because an item finds its button again by name.
  for (TsSpeedButton *b : window->findChildren<TsSpeedButton *>())
    if (!b->objectName().isEmpty() && owner(b->parentWidget()) == window)
      result.push_back(b);
  return result;
}

// Rebuilds the items from the captions as they are now; buttons added or recaptioned later need
// another call. Items hold names instead of button pointers, so a button deleted in the meantime
// is simply not found. A problem is reported but does not keep the button out of the list.
QStringList TKeyCommandList::Mount() {
  Items.clear();
  QStringList problems;
  for (int i = 0; i < KEY_COMMAND_WINDOWS; ++i) {
    QWidget *window = KeyCommandComponents[size_t(i)];
    if (!window)
      continue;
    for (TsSpeedButton *b : Buttons(i)) {
      if (b->Tag() == KEY_COMMAND_SKIP_TAG)
        continue;
      TKeyCommandItem item;
      item.shortcut = KeyCommandShortcut(b->text());
      if (item.shortcut.isEmpty())
        continue;
      const QString where = window->objectName() + QLatin1Char('.') + b->objectName();
      if (b->toolTip().isEmpty())
        problems.append(QStringLiteral("Button ") + where + QStringLiteral(" without hint."));
      if (b->objectName().toLower().contains(QLatin1String("btfade"))) {
        // Drops the "bt": "btfadeDimmer" looks for "fadeDimmer". Without a matching fader the
        // item's fader name stays empty, and the command clicks the button like any other.
        const QString wanted = b->objectName().mid(2);
        if (TsTrackBar *fader = GetFader(wanted, i))
          item.faderName = fader->objectName();
        else
          problems.append(QStringLiteral("Button ") + where + QStringLiteral(" without fader."));
      }
      if (const TFaderException *e = FindFaderException(item.faderName)) {
        item.faderUnitDescription = QLatin1String(e->unit);
        item.acceptNegativeValue = e->acceptNegativeValue;
      }
      item.container = i;
      item.buttonName = b->objectName();
      Items.push_back(std::move(item));
    }
  }
  return problems;
}

// Searches the window's whole subtree, including registered windows nested in it, unlike Buttons.
// The first object with the name decides: if it is no track bar the result is null, even if a
// later one would be.
TsTrackBar *TKeyCommandList::GetFader(const QString &faderName, int container) const {
  if (container < 0 || container >= KEY_COMMAND_WINDOWS || faderName.isEmpty())
    return nullptr;
  QWidget *window = KeyCommandComponents[size_t(container)];
  if (!window)
    return nullptr;
  // Names are found without regard to case; what is found must be a track bar.
  for (QObject *o : window->findChildren<QObject *>())
    if (o->objectName().compare(faderName, Qt::CaseInsensitive) == 0)
      return qobject_cast<TsTrackBar *>(o);
  return nullptr;
}

// Gives null when the caption no longer yields the shortcut that was mounted, so a recaptioned
// button is neither offered nor run under its old command.
TsSpeedButton *TKeyCommandList::GetButton(const TKeyCommandItem &item) const {
  if (item.container < 0 || item.container >= KEY_COMMAND_WINDOWS)
    return nullptr;
  QWidget *window = KeyCommandComponents[size_t(item.container)];
  if (!window)
    return nullptr;
  for (TsSpeedButton *b : Buttons(item.container))
    if (b->objectName() == item.buttonName)
      return KeyCommandShortcut(b->text()) == item.shortcut ? b : nullptr;
  return nullptr;
}

// One hidden or disabled ancestor rules the control out, so buttons in a window that is not open
// are not offered. Null counts as not enabled.
bool TKeyCommandList::isComponentEnabled(const QWidget *control) {
  for (const QWidget *w = control; w; w = w->parentWidget())
    if (w->isHidden() || !w->isEnabled())
      return false;
  return control != nullptr;
}

// Bold and underline are reserved for the selection mark on these buttons: whatever set them, they
// are cleared here. Fonts without either are left alone, which spares needless repaints on each
// keystroke.
void TKeyCommandList::UnmarkButtons() const {
  for (int i = 0; i < KEY_COMMAND_WINDOWS; ++i)
    for (TsSpeedButton *b : Buttons(i)) {
      QFont f = b->font();
      if (f.bold() || f.underline()) {
        f.setBold(false);
        f.setUnderline(false);
        b->setFont(f);
      }
    }
}

// The shortcut and its colon must come first, because SelectedCommand reads the command back out
// of this text.
QString TKeyCommandList::line(const TKeyCommandItem &item, const TsSpeedButton &button) const {
  const QString hint = clearHint(button.toolTip());
  if (item.container == 0)
    return item.shortcut + QStringLiteral(": ") + hint;
  const QWidget *window = KeyCommandComponents[size_t(item.container)];
  return item.shortcut + QStringLiteral(": ") + (window ? window->windowTitle() : QString()) + QStringLiteral(" - ") +
         hint;
}

QStringList TKeyCommandList::findKeyCommands(const QString &typed) const {
  QStringList lines;
  const QString search = typed.toUpper().trimmed();
  if (search.isEmpty())
    return lines;
  for (const TKeyCommandItem &item : Items) {
    if (!KeyCommandComponents[size_t(item.container)])
      continue;
    bool match;
    // Before a fader's shortcut is complete it matches by prefix like the others; from then on the
    // rest must read as a value. With a fader "FD", both "F" and "FD50" list it, while "FDX" does
    // not.
    if (!item.faderName.isEmpty() && search.startsWith(item.shortcut))
      match = valueText(QStringView(search).mid(item.shortcut.size()), item.acceptNegativeValue);
    else
      match = item.shortcut.startsWith(search);
    if (!match)
      continue;
    const TsSpeedButton *b = GetButton(item);
    if (b && isComponentEnabled(b))
      lines.append(line(item, *b));
  }
  // After sorting, a line's index says nothing about its item, which is why the selection is
  // traced back through the shortcut text.
  lines.sort();
  return lines;
}

// Needs the exact shortcut, and goes on past an item whose button is gone or disabled to a later
// one with the same shortcut. The pointer leads into Items and is void after the next Mount.
const TKeyCommandItem *TKeyCommandList::findKeyCommand(const QString &text) const {
  const QString wanted = text.toUpper();
  for (const TKeyCommandItem &item : Items) {
    if (!KeyCommandComponents[size_t(item.container)] || item.shortcut != wanted)
      continue;
    const TsSpeedButton *b = GetButton(item);
    if (b && isComponentEnabled(b))
      return &item;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TfrmKeyCommand

TfrmKeyCommand::TfrmKeyCommand(QWidget *owner, const TKeyCommandList::TContainers &containers)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      KeyCommandList(std::make_unique<TKeyCommandList>(containers)) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmKeyCommand"));
  setModal(true);
  pnlKC = new QWidget(this);
  pnlKC->setObjectName(QStringLiteral("pnlKC"));
  edCommand = new QLineEdit(pnlKC);
  edCommand->setObjectName(QStringLiteral("edCommand"));
  edCommand->setMaxLength(20);
  edCommand->installEventFilter(this);
  lbUnit = new QLabel(pnlKC);
  lbUnit->setObjectName(QStringLiteral("lbUnit"));
  edCommand->setGeometry(scaled(8), scaled(8), scaled(300), scaled(28));
  lbUnit->setGeometry(scaled(316), scaled(8), scaled(80), scaled(28));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlKC);
  // Upper-case characters only.
  connect(edCommand, &QLineEdit::textEdited, this, [this](const QString &text) {
    const QString upper = text.toUpper();
    // Setting the text from code does not emit textEdited, so this handler does not call itself.
    // It does move the caret to the end, hence the restore.
    if (upper != text) {
      const int caret = edCommand->cursorPosition();
      edCommand->setText(upper);
      edCommand->setCursorPosition(caret);
    }
  });
  // Unlike textEdited, this signal also follows setText, so text completed by edCommandKeyPress
  // refreshes the lines too.
  connect(edCommand, &QLineEdit::textChanged, this, [this] { FindControl(); });
  // Must follow the creation of the edit and the unit label, whose palettes it sets.
  SetColor(FBgColor, FForeColor);
  // Buttons without hint or fader are a fault of the program, not of the operator's show: they
  // go to the log, and the window opens as the operator asked.
  MountProblems = KeyCommandList->Mount();
  if (!MountProblems.isEmpty())
    qCWarning(lcKeyCommand).noquote() << MountProblems.join(QLatin1Char('\n'));
  // An empty edit says what it asks for.
  edCommand->setPlaceholderText(lKeyCommandPrompt);
  resize(scaled(400), scaled(60));
}

// The marked buttons belong to other windows and can outlive this dialog, so the mark is taken off
// here.
TfrmKeyCommand::~TfrmKeyCommand() {
  KeyCommandList->UnmarkButtons();
}

void TfrmKeyCommand::SetColor(TColor background, TColor text) {
  FBgColor = background;
  FForeColor = text;
  QPalette p = palette();
  // The skin's colours may be system colours (no skin): resolved, never read as plain RGB.
  p.setColor(QPalette::Window, ResolveColor(background));
  p.setColor(QPalette::WindowText, ResolveColor(text));
  p.setColor(QPalette::Base, ResolveColor(background));
  p.setColor(QPalette::Text, ResolveColor(text));
  setPalette(p);
  setAutoFillBackground(true);
  edCommand->setPalette(p);
  lbUnit->setPalette(p);
  RefreshSelected();
}

void TfrmKeyCommand::Prepare(const QString &startText) {
  edCommand->setText(KeyCommandGetCommand(startText));
  edCommand->setCursorPosition(int(edCommand->text().size()));
  // Needed although textChanged calls it too: setting the same text again emits no signal, and the
  // buttons' availability may have changed since.
  FindControl();
}

void TfrmKeyCommand::Command(const QString &startText) {
  Prepare(startText);
  edCommand->setFocus();
  exec();
}

QStringList TfrmKeyCommand::Lines() const { return FLines; }

QString TfrmKeyCommand::SelectedCommand() const {
  if (selectedIndex < 0 || selectedIndex >= FLines.size())
    return {};
  const QString &l = FLines.at(selectedIndex);
  const int colon = l.indexOf(QLatin1Char(':'));
  return colon < 0 ? l : l.left(colon);
}

// Every change of the text puts the selection back on the first line and rebuilds the labels. The
// window is then resized and centred again; three lines at 96 dpi make it 60 + 42 - 1 = 101 pixels
// high.
void TfrmKeyCommand::FindControl() {
  selectedIndex = 0;
  FLines = KeyCommandList->findKeyCommands(edCommand->text());
  for (QLabel *l : labelList)
    delete l;
  labelList.clear();
  for (int i = 0; i < FLines.size(); ++i) {
    auto *l = new QLabel(FLines.at(i), pnlKC);
    l->setObjectName(QStringLiteral("lbLine%1").arg(i));
    l->setGeometry(scaled(8), scaled(45 + 14 * i), scaled(390), scaled(14));
    l->show();
    labelList.push_back(l);
  }
  const int height = scaled(60 + 14 * int(FLines.size()) - 1);
  resize(width(), height);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center().x() - width() / 2, area.center().y() - height / 2);
  }
  RefreshSelected();
}

void TfrmKeyCommand::RefreshSelected() {
  // All marks go first, so the button of the previous selection does not stay marked.
  KeyCommandList->UnmarkButtons();
  const QString normal = QStringLiteral("color: %1; background: transparent;")
                             .arg(ResolveColor(FForeColor).name());
  const QString selected = QStringLiteral("color: %1; background: %2;")
                               .arg(ResolveColor(FBgColor).name(), ResolveColor(FForeColor).name());
  for (size_t i = 0; i < labelList.size(); ++i)
    labelList[i]->setStyleSheet(int(i) == selectedIndex ? selected : normal);
  QString unit;
  // With no lines the command is empty and finds nothing, because Mount keeps no empty shortcut;
  // the unit is then cleared.
  if (const TKeyCommandItem *item = KeyCommandList->findKeyCommand(SelectedCommand())) {
    unit = item->faderUnitDescription;
    if (TsSpeedButton *b = KeyCommandList->GetButton(*item)) {
      QFont f = b->font();
      f.setBold(true);
      f.setUnderline(true);
      b->setFont(f);
    }
  }
  lbUnit->setText(unit);
}

void TfrmKeyCommand::SelectDown() {
  if (FLines.isEmpty())
    return;
  selectedIndex = selectedIndex + 1 >= FLines.size() ? 0 : selectedIndex + 1;
  RefreshSelected();
}

void TfrmKeyCommand::SelectUp() {
  if (FLines.isEmpty())
    return;
  selectedIndex = selectedIndex <= 0 ? int(FLines.size()) - 1 : selectedIndex - 1;
  RefreshSelected();
}

// Returns false to let the edit insert the key itself, true when the text has been set here. With
// no lines the command is empty, every text starts with it, and the key is typed normally.
bool TfrmKeyCommand::edCommandKeyPress(QChar key) {
  const QString command = SelectedCommand();
  const QString text = edCommand->text();
  // The operator is typing the value of the first line's command: the key goes in as typed.
  if (selectedIndex == 0 && text.toUpper().startsWith(command))
    return false;
  // A key that completes another shortcut wins: "P" and 3 become "P3" if that exists. Otherwise
  // the key starts a value for the selected command, so "F" with "FD" selected and 5 becomes
  // "FD5". After a shortcut ending in a minus the key is not added.
  if (KeyCommandList->findKeyCommand(text + key))
    edCommand->setText(text + key);
  else if (command.endsWith(QLatin1Char('-')))
    edCommand->setText(command);
  else
    edCommand->setText(command + key);
  edCommand->setCursorPosition(int(edCommand->text().size()));
  return true;
}

// False leaves the dialog open with the text as it stands, for instance when a fader command has
// no value yet.
bool TfrmKeyCommand::RunSelected() {
  const QString command = SelectedCommand();
  const TKeyCommandItem *item = KeyCommandList->findKeyCommand(command);
  if (!item)
    return false;
  if (!item->faderName.isEmpty()) {
    TsTrackBar *fader = KeyCommandList->GetFader(item->faderName, item->container);
    if (!fader)
      return false;
    const QString text = edCommand->text().toUpper();
    int64_t value = 0;
    // The shortcut must be typed in full: "F" with the line "FD" selected is refused.
    if (!text.startsWith(command) ||
        !ParseKeyCommandValue(text.mid(command.size()), item->acceptNegativeValue, value))
      return false;
    const int64_t position =
        KeyCommandFaderPosition(fader->Orientation() == trVertical, fader->property("Tag").toInt(), fader->Max(),
                                value, CLOCK_TIME.load());
    const int old = fader->Position();
    // Limited while still 64 bits wide, so the narrowing to int cannot wrap. With maximum 255 in
    // the default vertical case, a typed 300 gives -45 and ends at the minimum.
    fader->SetPosition(int(std::clamp<int64_t>(position, fader->Min(), fader->Max())));
    // Typing the value the fader already has still counts as a change.
    if (fader->Position() == old)
      fader->Change();
    hide();
    done(QDialog::Accepted);
    return true;
  }
  TsSpeedButton *button = KeyCommandList->GetButton(*item);
  if (!button)
    return false;
  // Hidden before the click, so this stay-on-top window does not cover whatever the button opens.
  // The mark is also removed beforehand, and the button is not touched after its click, which
  // might delete it.
  hide();
  QFont f = button->font();
  f.setBold(false);
  f.setUnderline(false);
  button->setFont(f);
  button->click();
  done(QDialog::Accepted);
  return true;
}

// True keeps a key from the edit and the dialog. Enter is consumed even when RunSelected refuses,
// so the window stays open for a correction.
bool TfrmKeyCommand::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edCommand && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Down:
      SelectDown();
      return true;
    case Qt::Key_Up:
      SelectUp();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      RunSelected();
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    default:
      break;
    }
    const QString text = key->text();
    if (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'-') && edCommandKeyPress(text.at(0)))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmKeyCommand::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmKeyCommand::changeEvent(QEvent *event) {
  // Marks vanish as soon as the window loses activation; they return with the next refresh of the
  // selection, not with activation itself.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow())
    KeyCommandList->UnmarkButtons();
  QDialog::changeEvent(event);
}
