/*
 * Shows one universe as a grid of channel cells, beside controls for choosing the universe and a
 * fixture. The dialog refills its cell array and then asks the grid, which was given that array
 * when constructed, to repaint. Choosing a fixture first switches to its universe if necessary,
 * and the spin box's change signal then does the refill. A clicked cell sends its channel to the
 * DIP switch, and a clicked conflict entry selects the fixture of that name.
 */
#include "setup/frDMXMap.h"

#include "model/classDevices.h"
#include "setup/DipSwitch.h"
#include "ui/DialogRoutines.h"
#include "ui/UIGlobalColors.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStaticText>
#include <QVBoxLayout>

TDMXMapGrid::TDMXMapGrid(QWidget *parent, const TDMXCellInfoArray &cells) : QWidget(parent), FCells(cells) {
  setObjectName(QStringLiteral("gridDMX"));
  setMinimumSize(DMX_MAP_COLUMNS * 24, DMX_MAP_ROWS * 30);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Each index takes (what is left) div (the indexes left), so the parts fill the size exactly.
int TDMXMapGrid::edge(int index, int count, int size) const {
  // A size of 100 in three parts gives 33, 33 and 34, so the edges are 0, 33, 66 and 100. An index
  // equal to count is allowed and gives the far edge; the divisor never falls below 1.
  int at = 0;
  for (int i = 0; i < index; ++i) {
    const int part = (size - at) / (count - i);
    at += part;
  }
  return at;
}

int TDMXMapGrid::ColumnLeft(int column) const { return edge(column, DMX_MAP_COLUMNS, width()); }
// Taken as the difference of two edges, so neighbouring columns meet without a gap although their
// widths can differ by a pixel.
int TDMXMapGrid::ColumnWidth(int column) const { return ColumnLeft(column + 1) - ColumnLeft(column); }
int TDMXMapGrid::RowTop(int row) const { return edge(row, DMX_MAP_ROWS, height()); }
int TDMXMapGrid::RowHeight(int row) const { return RowTop(row + 1) - RowTop(row); }

QRect TDMXMapGrid::CellRect(int column, int row) const {
  return {ColumnLeft(column), RowTop(row), ColumnWidth(column), RowHeight(row)};
}

QColor TDMXMapGrid::CellColor(const TDMXCellInfo &cell) const {
  // Tested first, so that a conflict stays visible on the cells of the selected fixture too.
  if (cell.Conflict)
    return Qt::red;
  if (cell.InUse)
    return cell.Selected ? QColor(Qt::blue) : QColor(0, 128, 0);
  return palette().color(QPalette::Base);
}

void TDMXMapGrid::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QFont small = font();
  small.setPointSize(6);
  QFont label = font();
  label.setPointSize(7);
  const QColor seam = palette().color(QPalette::WindowText);
  // The channel numbers are laid out once; a paint only places them.
  if (FNumbers.empty() || FNumbersFont != small) {
    // Remembered for the test above: when the widget's font changes, the prepared numbers no
    // longer fit and are laid out again.
    FNumbersFont = small;
    FNumbers.clear();
    for (int ch = 1; ch <= DMX_MAP_CELLS; ++ch) {
      QStaticText text(QString::number(ch));
      text.prepare(QTransform(), small);
      FNumbers.push_back(text);
    }
  }
  // Three passes (cells, numbers, labels), so that the font changes twice per paint, not per cell.
  std::array<QColor, DMX_MAP_CELLS> textColors;
  for (int row = 0; row < DMX_MAP_ROWS; ++row)
    for (int column = 0; column < DMX_MAP_COLUMNS; ++column) {
      const int k = column + row * DMX_MAP_COLUMNS;
      const TDMXCellInfo &cell = FCells[static_cast<size_t>(k)];
      const QRect r = CellRect(column, row);
      const QColor brush = CellColor(cell);
      // The whole cell gets the seam colour first, and what the smaller fill below leaves
      // uncovered is the seam. Inside a fixture only the top and bottom lines remain, so its cells
      // join sideways.
      p.fillRect(r, seam);
      // The seams: a one-pixel edge where a fixture starts or ends, and around a free channel.
      const bool left = !cell.InUse || cell.Starting, right = !cell.InUse || cell.Ending;
      p.fillRect(r.adjusted(left ? 1 : 0, 1, right ? -1 : 0, -1), brush);
      // Kept for the two text passes, which need a colour that stands out from the cell's fill.
      textColors[static_cast<size_t>(k)] = ColorToQColor(InvertColor(QColorToColor(brush)));
    }
  p.setFont(small);
  for (int row = 0; row < DMX_MAP_ROWS; ++row)
    for (int column = 0; column < DMX_MAP_COLUMNS; ++column) {
      const int k = column + row * DMX_MAP_COLUMNS;
      const QRect r = CellRect(column, row);
      // The clip keeps a number wider than its cell out of the neighbouring one.
      p.setClipRect(r);
      p.setPen(textColors[static_cast<size_t>(k)]);
      p.drawStaticText(r.left() + 1, r.top() + 2, FNumbers[static_cast<size_t>(k)]);
    }
  p.setFont(label);
  // drawText places the baseline, so the ascent is added to make the given height the top of the
  // text; drawStaticText above takes the top left corner directly.
  const int ascent = p.fontMetrics().ascent();
  for (int row = 0; row < DMX_MAP_ROWS; ++row)
    for (int column = 0; column < DMX_MAP_COLUMNS; ++column) {
      const int k = column + row * DMX_MAP_COLUMNS;
      const TDMXCellInfo &cell = FCells[static_cast<size_t>(k)];
      if (!cell.InUse)
        continue;
      const QRect r = CellRect(column, row);
      p.setClipRect(r);
      p.setPen(textColors[static_cast<size_t>(k)]);
      QString position = QString::number(cell.FixChCount);
      if (!cell.ChannelDesc.isEmpty())
        position += u'-' + cell.ChannelDesc;
      // In a cell 30 pixels high this line starts 20 pixels down, and the fixture name below 10
      // pixels down.
      p.drawText(r.left() + 1, r.top() + 2 * (r.height() / 3) + ascent, position);
      // The name runs from the fixture's first cell in this row across its cells.
      int d = 1;
      // Adds up the widths of the fixture's earlier cells in this row and stops at the row's
      // start, so the name begins anew on each row the fixture reaches.
      for (int c = 1; c < cell.FixChCount && column - c >= 0; ++c)
        d += ColumnWidth(column - c);
      // Each cell draws the whole name, shifted left, and its clip shows just its own slice. With
      // columns of 24 pixels the third cell has d = 49 and starts at its left edge - 47, which is
      // the first cell's left edge + 1, where that cell starts it as well.
      p.drawText(r.left() + 2 - d, r.top() + r.height() / 3 + ascent, cell.FixName);
    }
}

void TDMXMapGrid::mousePressEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  for (int row = 0; row < DMX_MAP_ROWS; ++row)
    for (int column = 0; column < DMX_MAP_COLUMNS; ++column)
      if (CellRect(column, row).contains(at)) {
        // The cell index counts from 0 and channels from 1, so the value sent equals the number
        // painted in the cell.
        emit SelectCell(column + row * DMX_MAP_COLUMNS + 1);
        return;
      }
}

TfrmDMXMap::TfrmDMXMap(QWidget *parent, const TDevices *devices) : QDialog(parent), FDevices(devices) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmDMXMap"));
  setModal(true);
  setWindowTitle(lChannelMap);
  auto *main = new QHBoxLayout(this);
  gridDMX = new TDMXMapGrid(this, FDMXCellInfoArray);
  main->addWidget(gridDMX, 1);
  auto *side = new QVBoxLayout;
  main->addLayout(side);
  const auto sideLabel = [this, side](const char *name, const QString &text) {
    auto *l = new TsLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    side->addWidget(l);
    return l;
  };
  lbUniverse = sideLabel("lbUniverse", lChannelMapUniverse);
  edUniverse = new TsSpinEdit(this);
  edUniverse->setObjectName(QStringLiteral("edUniverse"));
  edUniverse->setRange(0, 511);
  side->addWidget(edUniverse);
  lbFixture = sideLabel("lbFixture", lChannelMapDevice);
  cbSelected = new TsComboBox(this);
  cbSelected->setObjectName(QStringLiteral("cbSelected"));
  side->addWidget(cbSelected);
  lbStat = sideLabel("lbStat", QString());
  lbStat->setWordWrap(true);
  lbConflict = sideLabel("lbConflict", lChannelMapConflict);
  lstConflict = new TsListBox(this);
  lstConflict->setObjectName(QStringLiteral("lstConflict"));
  side->addWidget(lstConflict, 1);
  side->addStretch();
  dip = new TDipSwitch(this);
  dip->SetColor(UIBackColor);
  dip->SetForeColor(UITextColor);
  side->addWidget(dip);
  side->addSpacing(13);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(lOk);
  btOk->setDefault(true);
  side->addWidget(btOk);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  // The first fill runs while the fixture box is still empty, so with no fixture selected; without
  // a device list it returns at once.
  RefreshDMXCellInfoArray();
  if (FDevices) {
    QList<std::pair<QString, int32_t>> items;
    for (int i = 0; i < FDevices->Count(); ++i) {
      const TDevice &d = *FDevices->Get(i);
      if (!d.OnlyFor3D && !d.IsForSuperColor && d.DeviceName != PIXMIX_NAME)
        items.append({d.DeviceName, DMXMapFirstChannel(d)});
    }
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The first channel travels as item data, so cbSelectedChange needs no search in the device
    // list.
    for (const auto &[name, first] : items)
      cbSelected->addItem(name, first);
    // The first item added to an empty box becomes current by itself, so the choice is cleared
    // again.
    cbSelected->setCurrentIndex(-1);
    QStringList conflicts;
    FindConflicts(*FDevices, conflicts);
    lstConflict->addItems(conflicts);
  }
  // Both stay hidden without a device list as well, since the list box is then empty.
  lbConflict->setVisible(lstConflict->count() > 0);
  lstConflict->setVisible(lstConflict->count() > 0);

  // Connected only after the box is filled, so that filling it and clearing the choice cause no
  // refills.
  connect(cbSelected, &QComboBox::currentIndexChanged, this, &TfrmDMXMap::cbSelectedChange);
  connect(edUniverse, &QSpinBox::valueChanged, this, &TfrmDMXMap::RefreshDMXCellInfoArray);
  connect(gridDMX, &TDMXMapGrid::SelectCell, dip, &TDipSwitch::SetValue);
  connect(lstConflict, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
    if (item)
      SelectDevice(item->text());
  });
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmDMXMap::SelectDevice(const QString &deviceName) {
  const int index = cbSelected->findText(deviceName, Qt::MatchExactly);
  if (index < 0)
    return;
  // Setting the index that is already current emits no signal, so the handler is called directly.
  // Otherwise a click on a conflict would not lead back to the fixture once another universe had
  // been chosen.
  if (index == cbSelected->currentIndex())
    cbSelectedChange();
  else
    cbSelected->setCurrentIndex(index);
}

void TfrmDMXMap::cbSelectedChange() {
  if (cbSelected->currentIndex() >= 0) {
    const int32_t first = cbSelected->currentData().toInt();
    // The - 1 keeps the last channel of a universe in it: DMX_MAP_CELLS gives universe 0, and one
    // more gives universe 1.
    const int universe = (first - 1) / DMX_MAP_CELLS;
    // A first channel of 0 would also divide to universe 0, hence the lower bound. The universe
    // must differ too, because an unchanged value emits no signal and the return below would then
    // skip the refill.
    if (first >= 1 && universe <= edUniverse->maximum() && universe != edUniverse->value()) {
      edUniverse->setValue(universe);  // refills through its change handler
      return;
    }
  }
  RefreshDMXCellInfoArray();
}

void TfrmDMXMap::RefreshDMXCellInfoArray() {
  if (!FDevices)
    return;
  // The leading :: selects the free function that fills the array; without it the name would find
  // this method.
  const int count = ::RefreshDMXCellInfoArray(*FDevices, edUniverse->value(), cbSelected->currentText(), FDMXCellInfoArray);
  lbStat->setText(DMXMapStatText(count));
  gridDMX->update();
}
