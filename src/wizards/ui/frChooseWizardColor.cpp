/*
 * Shows a fixed palette of 32 squares coloured from the table a24 and lets one of them be picked.
 * A mouse press reaches ShapeMouseDown either from a square or, for the last eight squares,
 * through the event filter on the digit label lying over it. ShapeMouseDown moves the frame with
 * SetSelectedColor and then runs the change handler. The choice is kept nowhere but in the
 * squares' own solid flags, so the query methods scan or index the squares.
 */
#include "wizards/ui/frChooseWizardColor.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "model/DMXColors.h"
#include "wizards/ui/WizardUiScale.h"

namespace {
using wizardui::S;
// At 96 dpi the columns are 22 apart, which leaves a gap of 2 between squares of this side.
constexpr int CHOOSER_SHAPE_SIZE = 20;
// Where square i lies (at 96 dpi): two rows of twelve fixed colours, then the two 2 x 2 blocks.
QPoint chooserShapePosition(int i) {
  // Square 13 is column 1 of the second row: x = 5 + 22 * 1 = 27, y = 28.
  if (i < 24)
    return {5 + 22 * (i % 12), i < 12 ? 4 : 28};
  // Square 30 has inBlock 2 and so lies at the left of the lower row of the right block: x = 319,
  // y = 12 + 20 = 32.
  const int inBlock = (i - 24) % 4;
  const int left = i < 28 ? 272 : 319;
  return {left + 22 * (inBlock % 2), 12 + 20 * (inBlock / 2)};
}
}  // namespace

// The index goes into a24 unchecked, so it must be a valid table entry. The colour is taken once
// here; painting uses this copy and does not look at the table again.
TWizardColorShape::TWizardColorShape(TfrmChooseWizardColor &owner, int index)
    : QWidget(&owner), FOwner(owner), FIndex(index),
      FBrush(ColorToQColor(a24[static_cast<size_t>(index)].c)) {
  setObjectName(QStringLiteral("sh%1").arg(index + 1));
  const QPoint p = chooserShapePosition(index);
  setGeometry(S(p.x()), S(p.y()), S(CHOOSER_SHAPE_SIZE), S(CHOOSER_SHAPE_SIZE));
  setToolTip(QString(a24[static_cast<size_t>(index)].name));
}

// SetSelectedColor calls this on all squares; the early return limits repainting to those whose
// state really changes.
void TWizardColorShape::SetSolid(bool solid) {
  if (FSolid == solid)
    return;
  FSolid = solid;
  update();
}

void TWizardColorShape::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), FBrush);
  if (!FSolid)
    return;
  // A 3-pixel frame, black with a white inner line, so that it shows on dark and light colours.
  const int pen = std::max(1, S(3));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
  const QRect r = rect();
  painter.fillRect(QRect(r.left(), r.top(), r.width(), pen), Qt::black);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1: with height 20 and pen 3
  // the strip starts at 19 - 3 + 1 = 17 and covers rows 17 to 19.
  painter.fillRect(QRect(r.left(), r.bottom() - pen + 1, r.width(), pen), Qt::black);
  painter.fillRect(QRect(r.left(), r.top(), pen, r.height()), Qt::black);
  painter.fillRect(QRect(r.right() - pen + 1, r.top(), pen, r.height()), Qt::black);
  painter.setPen(Qt::white);
  // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height, hence
  // the extra - 1. In a 20-pixel square with pen 3 the white line runs at 3 and 16, right against
  // the black strips.
  painter.drawRect(r.adjusted(pen, pen, -pen - 1, -pen - 1));
}

void TWizardColorShape::mousePressEvent(QMouseEvent *event) {
  // The square does not frame itself: the owner has to unframe the previous one as well.
  FOwner.ShapeMouseDown(FIndex);
  event->accept();
}

TfrmChooseWizardColor::TfrmChooseWizardColor(QWidget *owner) : QWidget(owner) {
  setObjectName(QStringLiteral("frmChooseWizardColor"));
  setFixedSize(S(369), S(54));
  for (int i = 0; i < COLOR_COUNT; ++i)
    colors[static_cast<size_t>(i)] = new TWizardColorShape(*this, i);

  QFont small = font();
  small.setPixelSize(std::max(8, S(10)));
  auto caption = [&](const char *name, const QString &text, int x, int w) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setFont(small);
    l->setGeometry(S(x), 0, S(w), S(12));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  sLabel1 = caption("sLabel1", QStringLiteral("Custom"), 272, 46);
  sLabel2 = caption("sLabel2", QStringLiteral("Live"), 319, 46);
  // The digits 1 2 / 3 4 of each block lie on their squares; a press on one chooses its square.
  for (int k = 0; k < 8; ++k) {
    // The labels are created after the squares because later siblings are stacked on top; created
    // earlier, they would be hidden.
    TWizardColorShape *shape = colors[static_cast<size_t>(24 + k)];
    auto *l = new QLabel(QString::number(k % 4 + 1), this);
    l->setObjectName(QStringLiteral("lb%1").arg(25 + k));
    l->setFont(small);
    l->setGeometry(shape->geometry());
    l->setAlignment(Qt::AlignCenter);
    // The custom and live squares are black here: white digits.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    // The label receives the press in place of the square below, which is its sibling and not its
    // parent, so the chooser has to catch it here.
    l->installEventFilter(this);
    digits[static_cast<size_t>(k)] = l;
  }
}

TfrmChooseWizardColor::~TfrmChooseWizardColor() = default;

bool TfrmChooseWizardColor::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress)
    for (int k = 0; k < 8; ++k)
      if (watched == digits[static_cast<size_t>(k)]) {
        ShapeMouseDown(24 + k);
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

bool TfrmChooseWizardColor::IsChosen(int index) const {
  return index >= 0 && index < COLOR_COUNT && colors[static_cast<size_t>(index)]->Solid();
}

// Not const, because the fallback to colour 0 really moves the frame. It does so without running
// the change handler.
int TfrmChooseWizardColor::GetSelectedColor() {
  for (int i = 0; i < COLOR_COUNT; ++i)
    if (colors[static_cast<size_t>(i)]->Solid())
      return i;
  SetSelectedColor(0);
  return 0;
}

void TfrmChooseWizardColor::SetSelectedColor(int index) {
  for (int i = 0; i < COLOR_COUNT; ++i)
    colors[static_cast<size_t>(i)]->SetSolid(i == index);
}

// The frame moves before the handler runs, so a handler that asks for the selected colour gets the
// new one. Pressing the square already chosen runs the handler too.
void TfrmChooseWizardColor::ShapeMouseDown(int index) {
  SetSelectedColor(index);
  if (FOnChangeColor)
    FOnChangeColor(this);
}
