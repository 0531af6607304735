/*
 * Builds a name, colour and picture dialog by adding rows between the base dialog's edit box and
 * its buttons. The colour is held twice, as the selected preset and as FSwatch, and GetSceneColor
 * lets the preset win. Picture texts go through EditImage to a replaceable hook, and the setters
 * store the text and redraw its label together. The controls must exist before the first
 * SetSceneColor and SetImage, and the subclass stacks its second picture on the row that growBy
 * left free.
 */
#include "ui/frInputDialogTextColorImage.h"

#include "model/DMXColors.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

TImageEditorHook &imageEditorHook() {
  static TImageEditorHook hook;
  return hook;
}

void showImage(QLabel *label, const QString &image) {
  label->setPixmap(QPixmap::fromImage(vandrelImageToImageN(image)));
}

// TColor keeps red in its low byte, so the preset 0x0000FF must go through ColorToQColor to reach
// the style sheet as "#ff0000".
void showSwatch(QLabel *swatch, TColor color) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                            .arg(ColorToQColor(color).name()));
}

// Heights the dialog grows by: the colour row is a 4 pixel gap, a 22 pixel button and 10 spare;
// the picture row is 32 and 12 spare.
constexpr int ROW_COLORS = 36;
constexpr int ROW_IMAGE = 44;

}  // namespace

void SetImageEditorHook(TImageEditorHook hook) { imageEditorHook() = std::move(hook); }

// With no hook set, or an empty one, the text comes back as given, so callers can store the result
// without asking whether anything changed.
QString EditImage(QWidget *owner, const QString &image) {
  return imageEditorHook() ? imageEditorHook()(owner, image) : image;
}

TfrmInputDialogTextColorImage::TfrmInputDialogTextColorImage(QWidget *parent) : TfrmInputDialog(parent) {
  // The colours and the picture go between the edit box and the buttons.
  FExtraTop = edValueText->geometry().bottom() + 8;
  const int left = edValueText->x();
  for (size_t i = 0; i < c.size(); ++i) {
    auto *b = new TsBitBtn(this);
    b->setObjectName(QStringLiteral("c%1").arg(i));
    b->setGeometry(left + int(i) * 26, FExtraTop + 4, 22, 22);
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(ColorToQColor(INPUT_DIALOG_PRESET_COLORS[i]).name()));
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, i] { presetClick(int(i)); });
    c[i] = b;
  }
  shColor = new QLabel(this);
  shColor->setObjectName(QStringLiteral("shColor"));
  shColor->setGeometry(left + 8 * 26 + 4, FExtraTop + 4, 22, 22);
  shColor->installEventFilter(this);
  btChangeColor = new TsBitBtn(this);
  btChangeColor->setObjectName(QStringLiteral("btChangeColor"));
  const int imageTop = FExtraTop + ROW_COLORS;
  btChangeColor->setGeometry(left + 150, imageTop, 116, 24);
  img = new QLabel(this);
  img->setObjectName(QStringLiteral("img"));
  img->setGeometry(left, imageTop, 32, 32);
  img->installEventFilter(this);
  btChangeImage = new TsBitBtn(this);
  btChangeImage->setObjectName(QStringLiteral("btChangeImage"));
  btChangeImage->setGeometry(left + 38, imageTop, 52, 24);
  btClearImage = new TsBitBtn(this);
  btClearImage->setObjectName(QStringLiteral("btClearImage"));
  btClearImage->setGeometry(left + 94, imageTop, 52, 24);
  btChangeColor->setText(lSelectAnotherColor);
  btChangeImage->setText(lEdit);
  btClearImage->setText(lClear);
  connect(btChangeColor, &QPushButton::clicked, this, &TfrmInputDialogTextColorImage::btChangeColorClick);
  connect(btChangeImage, &QPushButton::clicked, this, &TfrmInputDialogTextColorImage::btChangeImageClick);
  connect(btClearImage, &QPushButton::clicked, this, &TfrmInputDialogTextColorImage::btClearImageClick);
  // Runs after the rows above took their places from FExtraTop, as growBy moves that on by 80 for
  // a subclass to continue from.
  growBy(ROW_COLORS + ROW_IMAGE);
  SetSceneColor(0);
  SetImage(QString());
}

// The height is added to the positions as they stand, so calls add up: 80 from this class and 62
// from the subclass push the buttons down by 142 in all.
void TfrmInputDialogTextColorImage::growBy(int height) {
  // Everything at or below the free row moves down; the dialog grows.
  for (QWidget *w : {static_cast<QWidget *>(ckOption), static_cast<QWidget *>(btOk), static_cast<QWidget *>(btCancel)})
    w->move(w->x(), w->y() + height);
  setFixedSize(width(), this->height() + height);
  FExtraTop += height;
}

void TfrmInputDialogTextColorImage::selectOnly(int index) {
  for (size_t i = 0; i < c.size(); ++i)
    c[i]->SetSelected(int(i) == index);
}

int TfrmInputDialogTextColorImage::SelectedPreset() const {
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i]->Selected())
      return int(i);
  return -1;
}

// The first equal preset ends the search: 0x008000 selects c2, while 0x123456 leaves match at -1,
// which deselects them all and lets FSwatch answer GetSceneColor.
void TfrmInputDialogTextColorImage::SetSceneColor(TColor color) {
  FSwatch = color;
  showSwatch(shColor, color);
  int match = -1;
  for (size_t i = 0; i < INPUT_DIALOG_PRESET_COLORS.size() && match < 0; ++i)
    if (INPUT_DIALOG_PRESET_COLORS[i] == color)
      match = int(i);
  selectOnly(match);
}

TColor TfrmInputDialogTextColorImage::GetSceneColor() const {
  const int preset = SelectedPreset();
  return preset >= 0 ? INPUT_DIALOG_PRESET_COLORS[size_t(preset)] : FSwatch;
}

void TfrmInputDialogTextColorImage::presetClick(int index) {
  // The selection comes first because GetSceneColor reads it; the other way round FSwatch would
  // take the colour of the former choice.
  selectOnly(index);
  FSwatch = GetSceneColor();
  showSwatch(shColor, FSwatch);
  btOk->setFocus();
}

void TfrmInputDialogTextColorImage::btChangeColorClick() {
  // Going through SetSceneColor selects the preset equal to the chosen colour, or drops the old
  // selection, which would otherwise hide the new colour from GetSceneColor.
  SetSceneColor(ChooseColor(FSwatch));
  btOk->setFocus();
}

void TfrmInputDialogTextColorImage::SetImage(const QString &image) {
  FImage = image;
  showImage(img, image);
}

void TfrmInputDialogTextColorImage::btChangeImageClick() { SetImage(EditImage(this, FImage)); }

void TfrmInputDialogTextColorImage::btClearImageClick() { SetImage(QString()); }

// Preset presses are not consumed, so the button still gets its press, and its click then runs
// presetClick, which brings the swatch into line. Presses that open the editor return true and go
// no further.
bool TfrmInputDialogTextColorImage::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A press selects its preset at once; a click on the picture or a right click on the swatch
    // opens the image editor.
    for (size_t i = 0; i < c.size(); ++i)
      if (watched == c[i])
        selectOnly(int(i));
    if (watched == img || (watched == shColor && mouse->button() == Qt::RightButton)) {
      btChangeImageClick();
      return true;
    }
  }
  return TfrmInputDialog::eventFilter(watched, event);
}

TfrmInputDialogTextColorImageImageOff::TfrmInputDialogTextColorImageImageOff(QWidget *parent)
    : TfrmInputDialogTextColorImage(parent) {
  const int left = edValueText->x();
  const int top = extraTop();
  lbImage = new QLabel(lImageDef, this);
  lbImage->setObjectName(QStringLiteral("lbImage"));
  lbImage->setGeometry(left, top - ROW_IMAGE - 16, 120, 16);
  lbImageOff = new QLabel(lImageOff, this);
  lbImageOff->setObjectName(QStringLiteral("lbImageOff"));
  lbImageOff->setGeometry(left, top, 120, 16);
  imgOff = new QLabel(this);
  imgOff->setObjectName(QStringLiteral("imgOff"));
  imgOff->setGeometry(left, top + 18, 32, 32);
  imgOff->installEventFilter(this);
  btChangeImageOff = new TsBitBtn(this);
  btChangeImageOff->setObjectName(QStringLiteral("btChangeImageOff"));
  btChangeImageOff->setGeometry(left + 38, top + 18, 52, 24);
  btChangeImageOff->setText(lEdit);
  btClearImageOff = new TsBitBtn(this);
  btClearImageOff->setObjectName(QStringLiteral("btClearImageOff"));
  btClearImageOff->setGeometry(left + 94, top + 18, 52, 24);
  btClearImageOff->setText(lClear);
  connect(btChangeImageOff, &QPushButton::clicked, this, [this] { SetImageOff(EditImage(this, FImageOff)); });
  connect(btClearImageOff, &QPushButton::clicked, this, [this] { SetImageOff(QString()); });
  growBy(18 + ROW_IMAGE);
  SetImageOff(QString());
}

void TfrmInputDialogTextColorImageImageOff::SetImageOff(const QString &image) {
  FImageOff = image;
  showImage(imgOff, image);
}

bool TfrmInputDialogTextColorImageImageOff::eventFilter(QObject *watched, QEvent *event) {
  // Only the off picture is handled here; other events go to the parent's filter, without which a
  // press on the first picture would no longer open the editor.
  if (watched == imgOff && event->type() == QEvent::MouseButtonPress) {
    SetImageOff(EditImage(this, FImageOff));
    return true;
  }
  return TfrmInputDialogTextColorImage::eventFilter(watched, event);
}
