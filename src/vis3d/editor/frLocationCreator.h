#pragma once
// The venue creator dialog: shows one location's venue settings as metre and centimetre fields,
// switches and lists, and on OK writes every value back through the creator's setters and builds
// the venue at once. Cancel (or Escape) leaves the creator as it was.

#include <QDialog>
#include "ui/sBitBtn.h"

class QLabel;
class T3dLocation;
class T3dLocationCreator;
class TsCheckBox;
class TsComboBox;
class TsSpinEdit;

class TfrmLocationCreator : public QDialog {
  Q_OBJECT

public:
  explicit TfrmLocationCreator(QWidget *parent = nullptr);

  // Shows the dialog modally for the location's creator; on OK writes the fields back and
  // rebuilds the venue. True when it was confirmed.
  bool CreateForLocation(T3dLocation &location);

  // The steps of CreateForLocation, for callers that drive the dialog themselves.
  void FillFieldsWithData();
  void UpdateCreatorObjectData();
  // Shows the options of the chosen stage type, keeping the position chosen in cbCreateOnStage.
  void UpdateStage();

  T3dLocationCreator *c = nullptr;

  // A length: whole metres and centimetres.
  struct TLengthFields {
    TsSpinEdit *metres = nullptr;
    TsSpinEdit *centimetres = nullptr;
  };
  QLabel *lbADimension, *lbSHeight, *lbSType, *lbTheaterHeight;
  TLengthFields edAmbientX, edAmbientZ, edRoofHeight, edStageX, edStageZ, edStageHeight, edStageTrussHeight,
      edDanceFloorX, edDanceFloorZ, edDancefloorTrussHeight;
  TsCheckBox *lbAHeight, *lbSDimension, *lbCreateTrussHeight, *lbCreateAudio, *lbCreateOnStage, *lbCreateFloorAudio,
      *lbCreateBarricade, *lbDancefloor, *lbDancefloorHeight, *lbDancefloorAudience, *lbDancefloorTables, *lbUseReal;
  TsComboBox *cbSType, *cbCreateOnStage;
  TsBitBtn *btOK, *btCancel;
};
