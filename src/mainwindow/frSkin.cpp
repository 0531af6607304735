/*
 * Offers four skins as checkable buttons and records the clicked one in wpSkinName. The
 * constructor builds the buttons from kSkinChoices, ChangeSkin checks the one matching the stored
 * name and runs the window, and select moves the check mark after a click. Buttons and skins are
 * paired by index, so the table and the button arrays in the constructor and in select must keep
 * the same order.
 */
#include "mainwindow/frSkin.h"

#include "ui/TextOr.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
struct TSkinChoice {
  const char *button;
  // A pointer, so the caption is read when a window is built and not when this table is
  // initialised, which could be before the string itself is.
  const QString *caption;
  const char *english;
  const char *skin;
};
const TSkinChoice kSkinChoices[4] = {{"btOff", &lSkinOff, "Off", ""},
                                     {"btWindowsLight", &lSkinLight, "Light", "light"},
                                     {"btWindowsDark", &lSkinDark, "Dark", "dark"},
                                     {"btWindowsSuperDark", &lSkinSuperDark, "Super Dark", "xdark"}};
}  // namespace

TfrmSkin::TfrmSkin(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSkin"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(lSkin);
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  layout->addLayout(grid);
  TsBitBtn **buttons[4] = {&btOff, &btWindowsLight, &btWindowsDark, &btWindowsSuperDark};
  for (int i = 0; i < 4; ++i) {
    auto *b = new TsBitBtn(this);
    b->setObjectName(QLatin1String(kSkinChoices[i].button));
    b->setText(TextOr(*kSkinChoices[i].caption, kSkinChoices[i].english));
    b->setCheckable(true);
    // Keeps Enter with OK: an auto-default button would take the key while it has the focus.
    b->setAutoDefault(false);
    b->setMinimumSize(160, 64);
    const QString skin = QLatin1String(kSkinChoices[i].skin);
    connect(b, &QPushButton::clicked, this, [this, skin] {
      wpSkinName = skin;
      // A click toggles a checkable button, so all four are set again; clicking the one already
      // checked leaves it checked.
      select(skin);
    });
    grid->addWidget(b, i / 2, i % 2);
    *buttons[i] = b;
  }
  lWarning = new QLabel(lSkinsWarning, this);
  lWarning->setObjectName(QStringLiteral("lWarning"));
  lWarning->setWordWrap(true);
  layout->addWidget(lWarning);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(lOk);
  btOk->setDefault(true);
  row->addWidget(btOk);
  layout->addLayout(row);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  HDPIResizeButtons(this);
}

QString TfrmSkin::KnownSkin(const QString &name) {
  for (const TSkinChoice &c : kSkinChoices)
    if (name == QLatin1String(c.skin))
      return name;
  return QString();
}

void TfrmSkin::select(const QString &skin) {
  TsBitBtn *const buttons[4] = {btOff, btWindowsLight, btWindowsDark, btWindowsSuperDark};
  for (int i = 0; i < 4; ++i)
    buttons[i]->setChecked(skin == QLatin1String(kSkinChoices[i].skin));
}

void TfrmSkin::ChangeSkin() {
  // An unknown stored name is mapped for display only; wpSkinName keeps it until a button is
  // clicked.
  select(KnownSkin(wpSkinName));
  exec();
}
