#pragma once
// What the default-value and the limit editors share: the fixtures on the left (every fixture
// but the LED generator and LED panels), the chosen fixture's channels on the right (its first
// 64, up to the last channel of the universes in use), each row carrying its absolute channel,
// and the guard that keeps loading a selected row's values into the editors from writing them
// back. Both editors work on the live tables: a change takes effect at once.

#include <QDialog>
#include <QStringList>
#include <cstdint>

class QTreeWidgetItem;
class QVBoxLayout;
class TDevice;
class TDevices;
class TsLabel;
class TsListBox;
class TsListView;

class TChannelTableEditor : public QDialog {
  Q_OBJECT
public:
  explicit TChannelTableEditor(QWidget *parent);

  // The chosen fixture's rows anew (none without a fixture).
  void RefreshTable();
  // The absolute channel of the selected row; 0 without one.
  int32_t SelectedChannel() const;

  TsLabel *lbFixtures;
  TsListBox *lstFixtures;
  // The channel table (lstDefaultValues or lstMinmax).
  TsListView *lstTable;
  // False while a selected row's values are loaded into the editors; false until a row was
  // selected once, so nothing is written before.
  bool wCanChange = false;

protected:
  // Builds the table with the columns universe, channel, the value columns and the description.
  void createTable(const char *name, const QStringList &valueHeaders);
  // Lists the fixtures (the table stays empty until one is chosen).
  void fillFixtures(TDevices *devices);
  // The value cells of a channel, in the order of the value columns.
  virtual QStringList valueCells(int32_t channel) const = 0;
  // A row was selected: its values into the editors (the guard is down meanwhile).
  virtual void loadRow(const QTreeWidgetItem &row) = 0;
  // The first value column's index.
  static constexpr int VALUE_COLUMN = 2;

  TDevices *FDevices = nullptr;
  QVBoxLayout *FRight = nullptr;
  QVBoxLayout *FButtons = nullptr;

private:
  void rowSelected();
};
