#pragma once
// TfrmInterfaceStatus: every configured interface with a state dot, its description and a live
// status (the received frame rate of an input, the interface's own status text of an output),
// refreshed twice a second. When an interface fails the window explains why that may be and
// offers to connect the failed ones again.

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/sPanel.h"
#include "ui/sBitBtn.h"

class TInterfacesInfo;
class TsLabel;
class TsScrollBox;
class QTimer;

// The round state lamp of a row.
class TStatusShape : public QWidget {
  Q_OBJECT
public:
  explicit TStatusShape(QWidget *parent = nullptr);
  QColor BrushColor() const { return FColor; }
  void SetBrushColor(const QColor &color);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor FColor = Qt::green;
};

class TInterfaceInfoCtrl : public TsPanel {
  Q_OBJECT
public:
  explicit TInterfaceInfoCtrl(QWidget *owner = nullptr);
  void SetError(bool value);
  bool Error() const { return FError; }

  TsLabel *LabelIntType;
  TsLabel *LabelIntStatus;
  TStatusShape *ShapeStatus;

private:
  bool FError = false;
};

// The rate text of an input slot: "NO DATA" when the last packet is 2 s old or more (or never
// came), else whole packets per second from the gap between the last two.
QString InputRateText(int64_t nowMs, int64_t lastPacketMs, int64_t deltaMs);

class TfrmInterfaceStatus : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInterfaceStatus(QWidget *parent = nullptr);

  // Builds one row per interface of the list (not owned), refreshes and shows the window modally.
  void ShowInterfacesStatus(TInterfacesInfo *pInterfacesInfo);
  // The same without showing the window.
  void Fill(TInterfacesInfo *pInterfacesInfo);
  void RefreshStatus();
  void btReconnectClick();

  TsBitBtn *btClose;
  TsBitBtn *btReconnect;
  QTimer *tmrStatus;
  TsScrollBox *sb;
  TsLabel *lbError;
  TInterfacesInfo *InterfacesInfo = nullptr;
  std::vector<TInterfaceInfoCtrl *> InterfaceInfoCtrls;  // owned through the scroll box

  // The screen height the window fits into (default: the available height of its screen).
  int ScreenHeightOverride = 0;
  // Runs a change of the interfaces while the output thread is held off them; the main window
  // installs it. Unset (no output running), the change runs at once.
  std::function<void(const std::function<void()> &change)> RunInInterfacePause;

private:
  QWidget *FRows;
};
