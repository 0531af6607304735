#pragma once
// TfrmWaitWebServer: the one window shown while the fixture library talks to its web service.

#include <QDialog>
#include <QPointer>

class TsLabel;

class TfrmWaitWebServer : public QDialog {
  Q_OBJECT
public:
  explicit TfrmWaitWebServer(QWidget *parent = nullptr);
  TsLabel *lbWait;
};

// The shared instance: made on the first pShowWaitWEB, then only shown and hidden.
extern QPointer<TfrmWaitWebServer> waitweb;

void pShowWaitWEB();
void pHideWaitWEB();
