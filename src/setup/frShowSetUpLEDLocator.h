#pragma once
// "Locate LED DMX channels": while open, the output sends the locate buffer instead of the show,
// with only the channel under the cursor and the noted strip starts and ends at full. The
// operator notes where each pixel strip starts and ends and creates one LED panel per strip.
// Closing gives the output back in the state it was found (an offline desk stays offline).

#include "fixtures/LEDLocator.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <functional>
#include <memory>

class QTimer;
class TDevices;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsListView;
class TsSpinEdit;

// The name prefix, colour mode and direction of the panels to create.
class TfrmShowSetupLEDLocatorCreatePanels : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetupLEDLocatorCreatePanels(QWidget *parent);

  TsLabel *lbName, *lbColorMode, *lbDir;
  TsEdit *edName;
  TsComboBox *cbColorMode, *cbDir;
  TsBitBtn *btOk, *btCancel;
};

class TfrmShowSetUpLEDLocator : public QDialog {
  Q_OBJECT
public:
  // createPanels adds the panels to the show (inside an engine pause); it returns how many joined.
  TfrmShowSetUpLEDLocator(QWidget *parent, TDevices *pDevices,
                          std::function<int(const std::vector<TLEDPanelSpec> &)> createPanels);
  ~TfrmShowSetUpLEDLocator() override;

  void SendArtNet(int universe);
  const TLEDLocator &Locator() const { return FLocator; }

  TDevices *Devices;
  TsLabel *lbUniverse, *lbChannel, *lbLEDLocateHelp, *lbProblems;
  TsSpinEdit *edUniverse, *edChannel;
  TsListView *lstChannels;
  TsBitBtn *btAddStart, *btAddEnd, *btRemove, *btRemoveAll, *btCreate, *btOk;
  QTimer *tmrArtNet;

protected:
  void done(int result) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void edChannelChange();
  void edUniverseChange();
  void refreshList();
  void btCreateClick();
  void restoreOutput();

  TLEDLocator FLocator;
  std::function<int(const std::vector<TLEDPanelSpec> &)> FCreatePanels;
  bool FWasLocating = false;
  bool FCouldProcessInterfaces = false;
  bool FOutputRestored = false;
};
