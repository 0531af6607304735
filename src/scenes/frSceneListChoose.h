#pragma once
// The scene-list picker: one of the show's scene lists by name, with a filter.

#include <QDialog>
#include "ui/sBitBtn.h"

class QLabel;
class TSceneLists;
class TsEdit;
class TsListBox;

class TfrmSceneListChoose : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSceneListChoose(QWidget *parent = nullptr);

  const TSceneLists *FSceneLists = nullptr;
  QLabel *lbFilter = nullptr;
  TsEdit *edFilter = nullptr;
  TsListBox *lstSceneLists = nullptr;
  TsBitBtn *btOk = nullptr, *btCancel = nullptr;

  // Refills the list with the names that contain the filter, keeping the selected name selected
  // while it is listed.
  void FillList();
  // The selected name, empty when none.
  QString SelectedName() const;
  void Select(const QString &name);

protected:
  // The names that pass the filter: the scene lists' here; the pickers of other named things
  // (timelines, timeline lists) are this window over their own names.
  virtual QStringList names(const QString &filter) const;

private:
  void updateButtons();
};

// The chosen name; `selected` when the operator cancels or nothing is selected.
QString SceneListChooseByName(const TSceneLists &pSceneLists, const QString &selected, QWidget *owner = nullptr);
