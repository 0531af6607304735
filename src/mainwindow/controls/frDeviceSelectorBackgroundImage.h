#pragma once
// The fixture map's background-picture dialog: load a JPEG or PNG file, save it back, clear it,
// and stretch it to a chosen size. Every change reaches the map at once; UpdateBackground lets
// the free-form panels refresh their copies.

#include <QDialog>
#include <functional>
#include "ui/sBitBtn.h"

class QFileDialog;
class TDeviceSelector;
class TsCheckBox;
class TsSpinEdit;

class TfrmDeviceSelectorBackgroundImage : public QDialog {
public:
  explicit TfrmDeviceSelectorBackgroundImage(QWidget *owner);

  // Shows the map's values; the dialog then acts on the map. Run modally by the caller.
  void SetUp(TDeviceSelector *selector, std::function<void()> updateBackground = {});

  // The file choosers (tests replace them): a file name, empty when cancelled.
  std::function<QString()> ChooseOpenFile;
  std::function<QString()> ChooseSaveFile;

  void btLoadImageClick();
  void btSaveImageClick();
  void btClearClick();
  void ckChangeSizeClick();
  void edSizeChange();

  TsBitBtn *btLoadImage, *btSaveImage, *btClear, *btOk;
  TsCheckBox *ckChangeSize;
  TsSpinEdit *edWidth, *edHeight;
  static const QString FileFilter;

private:
  void refreshPanels();
  TDeviceSelector *FSelector = nullptr;
  std::function<void()> FUpdateBackground;
  bool FSetting = false;
};
