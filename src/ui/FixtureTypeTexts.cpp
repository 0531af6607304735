// The fixture type as the reports name it, in the operator's language: the texts live in this
// folder's text table, which the fixture record below it does not reach.
#include "model/classDevice.h"
#include "ui/language.h"

QString TDevice::GetFixTypeForReport() const {
  switch (FixType) {
  case ftDimmer: return lFixtureDimmer;
  case ftScan: return lFixtureScan;
  case ftMovingHead: return lFixtureMoveHead;
  case ftLEDRGBRound: return lFixtureLedRGBRound;
  case ftLEDRGBRect: return lFixtureLedRGBRect;
  case ftLED1Round: return lFixtureLedRound;
  case ftLED1Rect: return lFixtureLedRect;
  case ftLEDPanel: return lFixtureLedFrame;
  case ftStrobe: return lFixtureStrobe;
  case ftLaser: return lFixtureLaser;
  case ftFog: return lFixtureFogMachine;
  case ftMovingPanel: return lFixtureMovePanel;
  case ftMiniBrut: return lFixtureBrut;
  case ftRibalta: return lFixtureRibalta;
  case ftMovingPanelRound: return lFixtureMovePanelRound;
  default: return lFixtureOther;
  }
}
