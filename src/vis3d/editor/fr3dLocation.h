#pragma once
// The show's 3D locations in one list: the operator adds, edits, renames, removes and activates
// them, opens the 3D object editor, and sets the link to the external visualiser (refresh
// interval, destination address, local adapter, the simple beam of moving panels).
//
// Changes to the list take effect at once in the show's locations; the link settings only
// through OK (also the Escape key). Closing by the window's close box keeps the settings as
// they were. The location made active is returned however the window closes.

#include <QDialog>
#include <functional>
#include "ui/sBitBtn.h"

class QCloseEvent;
class QKeyEvent;
class TDevices;
class T3dLocation;
class T3dLocations;
class TWizardController;
class TsCheckBox;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsListBox;
class TsSpinEdit;

class Tfrm3DLocation : public QDialog {
  Q_OBJECT

public:
  explicit Tfrm3DLocation(QWidget *parent = nullptr);
  ~Tfrm3DLocation() override;

  // Shows the window modally on the show's locations; returns the active location when it has
  // closed (changed by "Use this location", whatever way the window was closed).
  T3dLocation *EditLocations(T3dLocations *locations, T3dLocation *activeLocation, TDevices *devices,
                             TWizardController *wizardController);
  // EditLocations before its modal loop: the list and the link settings filled in.
  void Prepare(T3dLocations *locations, T3dLocation *activeLocation, TDevices *devices,
               TWizardController *wizardController);

  // Runs before a location is freed by Remove, while it is whole: whoever shows it lets go of it.
  std::function<void(T3dLocation *)> OnRemovingLocation;

  // The location of the selected row; nullptr when none is selected.
  T3dLocation *SelectedLocation() const;

  void refreshList();
  void lstClick();
  void lstDblClick();
  void btNewClick();
  void bTsEditClick();
  void bTsEditNameClick();
  void btRemoveClick();
  void btuseThisLocationClick();
  void btObjecTsEditorClick();
  void lbLocalClick();
  void edIPChange();
  void btOKClick();

  TsBitBtn *btNew, *btRemove, *btOK, *bTsEdit;
  TsListBox *lst;
  TsBitBtn *bTsEditName, *btuseThisLocation, *btObjecTsEditor;
  TsLabel *lb3dRefreshRate, *lbMs;
  TsSpinEdit *edRefresh3D;
  TsLabel *lbIP;
  TsEdit *edIP;
  TsBitBtn *lbLocal;
  TsCheckBox *ckEmitBeamOfLight;
  TsComboBox *cbIPs;
  TsLabel *lbLocalIP;

  TDevices *wDevices = nullptr;
  TWizardController *wWizardController = nullptr;
  T3dLocations *wLocations = nullptr;
  T3dLocation *wActiveLocation = nullptr;

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  // A typed name as a location name: every character other than an ASCII letter or digit
  // becomes "_".
  static QString locationNameOf(const QString &typed);
  // Whether another location than except has that name, letter case ignored (the names tell
  // the locations apart that way).
  bool nameInUse(const QString &name, const T3dLocation *except) const;
  // Opens the location editor on a location of the list.
  void editLocation(T3dLocation *location);
};
