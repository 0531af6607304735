/*
 * Keeps a table that ties the letters A to Z to panel controls, and a dialog that edits one
 * control's entry in it. The manager loads the table from XML by tag and writes it back by tag, so
 * the pointers never reach the file. The dialog works on the manager handed to Setup, which must
 * run first; choices change only radio buttons until Apply passes ChosenKey to
 * AssignKeyForComponent.
 */
#include "freeform/classFreeFormKeyboard.h"

#include "freeform/FreeFormComponent.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/classXMLInterface.h"
#include "ui/DialogRoutines.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include "ui/sRadioButton.h"
#include "ui/sBitBtn.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {
bool inRange(int key) { return key >= FREE_FORM_KEY_FIRST && key <= FREE_FORM_KEY_LAST; }
// Valid only after inRange: C (67) gives index 2, while a key below 65 would wrap to a huge
// unsigned index.
size_t slot(int key) { return static_cast<size_t>(key - FREE_FORM_KEY_FIRST); }
}  // namespace

int TFreeFormKeyboardManager::Count() const {
  int n = 0;
  for (QWidget *w : Keys)
    n += w ? 1 : 0;
  return n;
}

QWidget *TFreeFormKeyboardManager::Control(int key) const { return inRange(key) ? Keys[slot(key)] : nullptr; }

// Clearing every slot that holds the control first keeps it to one letter. A control that already
// had the new letter is replaced and ends up with none.
void TFreeFormKeyboardManager::AssignKeyForComponent(QWidget *control, int key) {
  for (QWidget *&w : Keys)
    if (w == control)
      w = nullptr;
  if (inRange(key))
    Keys[slot(key)] = control;
}

// The null test matters because free slots are null too: without it a null control would match the
// first free letter.
int TFreeFormKeyboardManager::GetKeyForComponent(const QWidget *control) const {
  for (int k = FREE_FORM_KEY_FIRST; k <= FREE_FORM_KEY_LAST; ++k)
    if (control && Keys[slot(k)] == control)
      return k;
  return -1;
}

// A button captioned Go gives "Button: Go", one without a caption just "Button". A free letter or
// another kind of widget gives an empty result, which Setup shows as the bare letter.
QString TFreeFormKeyboardManager::GetDescriptionForKey(int key) const {
  QWidget *w = Control(key);
  QString kind, caption;
  if (auto *b = dynamic_cast<TFreeFormButton *>(w))
    kind = QStringLiteral("Button"), caption = b->Caption();
  else if (auto *f = dynamic_cast<TFreeFormFader *>(w))
    kind = QStringLiteral("Fader"), caption = f->Caption();
  else
    return QString();
  return caption.isEmpty() ? kind : kind + QStringLiteral(": ") + caption;
}

// The controls must exist before this runs, since componentByTag looks them up here. If an id or a
// tag occurs twice, the later entry wins.
void TFreeFormKeyboardManager::Define(TXMLNode node, const std::function<QWidget *(int64_t tag)> &componentByTag) {
  Reset();
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || !hasAttribute(child, "id"))
      continue;
    const int id = FreeFormRequiredInt(child, "id");
    if (!inRange(id))
      continue;
    const int64_t tag = FreeFormRequiredInt64(child, "tag");
    if (QWidget *w = componentByTag ? componentByTag(tag) : nullptr)
      AssignKeyForComponent(w, id);
  }
}

void TFreeFormKeyboardManager::getXML(TXMLNode node) const {
  for (int k = FREE_FORM_KEY_FIRST; k <= FREE_FORM_KEY_LAST; ++k) {
    // The cast of a null pointer yields null, so this one test skips free letters as well as
    // widgets without a tag.
    auto *c = dynamic_cast<IFreeFormComponent *>(Keys[slot(k)]);
    if (!c)
      continue;
    TXMLNode key = node.append_child("key");
    addAttributeInteger(key, "id", k);
    FreeFormAddInt64(key, "tag", c->GetTag());
  }
}

// ---- the dialog

TfrmFreeFormKeyboard::TfrmFreeFormKeyboard(QWidget *owner) : QDialog(owner) {
  RegisterDialogRoutines(this);
  setWindowTitle(TextOr(lKeyboardFreeFormCaption, "Keyboard activation"));
  setFixedSize(525, 646);
  // The group is exclusive by default, so checking a letter in code or by mouse unchecks the
  // previous one.
  auto *group = new QButtonGroup(this);
  rbNone = new TsRadioButton(TextOr(lNone, "None"), this);
  rbNone->setObjectName(QStringLiteral("rbNone"));
  rbNone->setGeometry(16, 12, 480, 20);
  group->addButton(rbNone);
  const int step = rbNone->height();
  for (int k = FREE_FORM_KEY_FIRST; k <= FREE_FORM_KEY_LAST; ++k) {
    auto *rb = new TsRadioButton(QString(QChar(k)), this);
    rb->setObjectName(QStringLiteral("rb%1").arg(QChar(k)));
    // Rows follow "None" at 20 pixel steps: A lies at 12 + 20 = 32 and Z at 12 + 20 * 26 = 532,
    // which leaves the buttons at 606 free.
    rb->setGeometry(rbNone->x(), rbNone->y() + step * (k - FREE_FORM_KEY_FIRST + 1), 480, step);
    group->addButton(rb);
    FRadioButtons[slot(k)] = rb;
  }
  btOk = new TsBitBtn(QStringLiteral("&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btOk->setGeometry(330, 606, 85, 28);
  btCancel = new TsBitBtn(QStringLiteral("&Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setGeometry(425, 606, 85, 28);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton *TfrmFreeFormKeyboard::RadioButton(int key) const { return inRange(key) ? FRadioButtons[slot(key)] : nullptr; }

// Both pointers are kept, not owned, and must stay valid until Apply. A null manager selects
// "None" and shows plain letters.
void TfrmFreeFormKeyboard::Setup(TFreeFormKeyboardManager *manager, QWidget *control) {
  FKeyManager = manager;
  FComp = control;
  const int k = manager ? manager->GetKeyForComponent(control) : -1;
  if (k < 0)
    rbNone->setChecked(true);
  else
    RadioButton(k)->setChecked(true);
  for (int key = FREE_FORM_KEY_FIRST; key <= FREE_FORM_KEY_LAST; ++key) {
    const QString d = manager ? manager->GetDescriptionForKey(key) : QString();
    RadioButton(key)->setText(d.isEmpty() ? QString(QChar(key)) : QString(QChar(key)) + QStringLiteral(" - ") + d);
  }
}

int TfrmFreeFormKeyboard::ChosenKey() const {
  int chosen = -1;
  for (int k = FREE_FORM_KEY_FIRST; k <= FREE_FORM_KEY_LAST; ++k)
    if (RadioButton(k)->isChecked())
      chosen = k;
  return rbNone->isChecked() ? -1 : chosen;
}

void TfrmFreeFormKeyboard::Apply() {
  // "None" arrives as -1, which is outside the letters and so only frees the control's old one.
  if (FKeyManager && FComp)
    FKeyManager->AssignKeyForComponent(FComp, ChosenKey());
}

void TfrmFreeFormKeyboard::keyPressEvent(QKeyEvent *event) {
  const QString t = event->text();
  // Upper-casing lets a and A pick the same row. Everything else, such as Enter and Escape, goes
  // on to QDialog, which accepts or rejects with them.
  if (t.size() == 1) {
    const QChar c = t[0].toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
      RadioButton(c.unicode())->setChecked(true);
      event->accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}
