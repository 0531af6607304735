#pragma once
// A caption, a colour and a 32 x 32 picture for anything shown as a coloured button with an
// icon (scene buttons, panel buttons). Eight preset colours and a custom colour from the colour
// dialog; the picture is a colour-code image text (1,024 letters, one letter, or empty) edited by
// the image editor. TfrmInputDialogTextColorImageImageOff adds a second picture for the off state.

#include "platform/WinColor.h"
#include "ui/frInputDialog.h"
#include "ui/sBitBtn.h"

#include <array>
#include <functional>

class QLabel;

// The image editor as the dialogs call it: the edited image text, or the given one when
// cancelled. Until the image editor exists it returns the text unchanged.
using TImageEditorHook = std::function<QString(QWidget *owner, const QString &image)>;
void SetImageEditorHook(TImageEditorHook hook);
QString EditImage(QWidget *owner, const QString &image);

// The preset colours c0..c7: black, red, green, blue, yellow, aqua, purple, orange.
inline constexpr std::array<TColor, 8> INPUT_DIALOG_PRESET_COLORS{0x000000, 0x0000FF, 0x008000, 0xFF0000,
                                                                 0x00FFFF, 0xFFFF00, 0x800080, 0x0080FF};

class TfrmInputDialogTextColorImage : public TfrmInputDialog {
  Q_OBJECT
public:
  explicit TfrmInputDialogTextColorImage(QWidget *parent = nullptr);

  std::array<TsBitBtn *, 8> c{};
  QLabel *shColor;
  TsBitBtn *btChangeColor;
  QLabel *img;
  TsBitBtn *btChangeImage;
  TsBitBtn *btClearImage;
  QString FImage;

  // The swatch takes the colour; the preset of that value (if any) is the only one selected.
  void SetSceneColor(TColor color);
  // The selected preset's value, or the swatch colour when none is selected.
  TColor GetSceneColor() const;
  void SetImage(const QString &image);
  // The preset selected, or -1.
  int SelectedPreset() const;

  void presetClick(int index);
  void btChangeColorClick();
  void btChangeImageClick();
  void btClearImageClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Places the custom part below the base dialog's controls; returns the first free row.
  int extraTop() const { return FExtraTop; }
  void growBy(int height);

private:
  void selectOnly(int index);
  TColor FSwatch = 0;
  int FExtraTop = 0;
};

class TfrmInputDialogTextColorImageImageOff : public TfrmInputDialogTextColorImage {
  Q_OBJECT
public:
  explicit TfrmInputDialogTextColorImageImageOff(QWidget *parent = nullptr);
  QLabel *imgOff;
  QLabel *lbImage;
  QLabel *lbImageOff;
  TsBitBtn *btChangeImageOff;
  TsBitBtn *btClearImageOff;
  QString FImageOff;
  void SetImageOff(const QString &image);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
