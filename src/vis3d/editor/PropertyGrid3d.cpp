/*
 * Serves a two-column table of settings: turns items into text, runs the pickers behind ellipsis
 * rows, sets six sliders and their labels from a configuration, and supplies the cell editors. An
 * edit goes from createEditor through setEditorData to setModelData, which passes the text to the
 * Commit callback instead of writing to the model; a pressed ellipsis button drops the edit and
 * calls Ellipsis. The delegate's callbacks are set from outside and may be empty.
 */
#include "vis3d/editor/PropertyGrid3d.h"

#include "model/DMXPublic.h"
#include "ui/frColorDialog.h"
#include "vis3d/Color3dText.h"
#include "vis3d/editor/fr3DOpenDialog.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// The editor of an ellipsis row: the text and its button side by side.
constexpr const char *kPropEllipsisBox3d = "propEllipsisBox";

QLineEdit *EllipsisBoxEdit3d(QWidget *box) { return box ? box->findChild<QLineEdit *>() : nullptr; }

} // namespace

QString ConfigItemClassName3d(T3dconfigItemKind kind) {
  switch (kind) {
  case ckReal:
    return QStringLiteral("T3dconfigItemReal");
  case ckColor:
    return QStringLiteral("T3dconfigItemColor");
  case ckString:
    return QStringLiteral("T3dconfigItemString");
  case ckFilename:
    return QStringLiteral("T3dconfigItemFilename");
  }
  return QString();
}

QString ConfigItemGridText3d(const T3dconfigItem &item) {
  switch (item.Kind()) {
  case ckReal:
    return formatFloatTo3D(static_cast<const T3dconfigItemReal &>(item).value);
  case ckColor:
    return ColorToString3d(static_cast<const T3dconfigItemColor &>(item).value);
  default:
    return item.XmlValue();
  }
}

// Compares the whole key, including case; rows whose key cell has no item are skipped, and the
// first match wins.
int PropertyGridRow3d(const QTableWidget &grid, const QString &key) {
  for (int i = 0; i < grid.rowCount(); ++i)
    if (grid.item(i, 0) && grid.item(i, 0)->text() == key)
      return i;
  return -1;
}

// kinds runs parallel to the grid's rows, so a row beyond it, or one lacking a cell item, is
// ignored, as is a row of another kind.
void PropertyGridEllipsis3d(QWidget *owner, const QTableWidget &grid, const QStringList &kinds, int row,
                            const std::function<void(int, const QString &)> &setText,
                            const std::function<void(int)> &validate) {
  if (row < 0 || row >= kinds.size() || !grid.item(row, 0) || !grid.item(row, 1))
    return;
  if (kinds[row] == u"T3dconfigItemColor") {
    TColor color = clBlack;
    StringToColor3d(grid.item(row, 1)->text(), color);
    color = ChooseColor(color);
    // The text goes into the grid before validate, because validate receives only the row number.
    // The library row below is finished in the same way before the file row is touched.
    setText(row, ColorToString3d(color));
    validate(row);
  } else if (kinds[row] == u"T3dconfigItemFilename" && grid.item(row, 0)->text() == u"filename") {
    // The file is found in the library of the "library" row.
    const int libraryRow = PropertyGridRow3d(grid, QStringLiteral("library"));
    if (libraryRow < 0)
      return;
    Tfrm3DOpenDialog dialog(owner);
    if (!dialog.Execute())
      return;
    setText(libraryRow, dialog.Lib);
    validate(libraryRow);
    setText(row, dialog.Filename);
    validate(row);
  }
}

QString ScaleValueLabel3d(double value) { return formatFloatTo3D(value) + u'm'; }
QString AngleValueLabel3d(double value) { return formatFloatTo3D(value) + QChar(0xBA); }

const char *const kPlacementSliderKeys3d[6] = {"scale.x", "scale.y", "scale.z", "pitchangle", "turnangle", "rollangle"};

void RefreshPlacementLabels3d(const TPlacementSliders3d &sliders) {
  for (int i = 0; i < 6; ++i) {
    const int position = sliders.Slider[i]->value();
    // Scale sliders count hundredths: position 150 becomes 1.5 and reads 1.5000m, while an angle
    // position is already in degrees.
    sliders.Label[i]->setText(i < 3 ? ScaleValueLabel3d(position / 100.0) : AngleValueLabel3d(position));
  }
}

void SetPlacementSliders3d(const TPlacementSliders3d &sliders, const T3dconfig *config) {
  for (int i = 0; i < 6; ++i) {
    float v = 0;
    if (config)
      config->GetReal(QLatin1String(kPlacementSliderKeys3d[i]), v);
    const bool scale = i < 3;
    QSlider *slider = sliders.Slider[i];
    // A scale of 1.239 gives 123.9 and so position 123, yet the label below still shows 1.2390m.
    // Clamping happens before the cast, as a double beyond the int range has no defined
    // conversion.
    const double position = std::trunc(scale ? v * 100.0 : v);
    slider->setValue(static_cast<int>(std::clamp<double>(position, slider->minimum(), slider->maximum())));
    sliders.Label[i]->setText(scale ? ScaleValueLabel3d(v) : AngleValueLabel3d(v));
  }
}

QWidget *TPropertyGridDelegate3d::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const {
  // The method is const, but the editors' later signals need a delegate that can emit commitData
  // and closeEditor.
  auto *self = const_cast<TPropertyGridDelegate3d *>(this);
  const int row = index.row();
  switch (RowStyle ? RowStyle(row) : pesText) {
  case pesPickList: {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("propPickList"));
    combo->addItems(PickList ? PickList(row) : QStringList());
    // A pick is the end of the edit.
    connect(combo, &QComboBox::activated, self, [self, combo] {
      // activated comes only from the user's choice, so setEditorData can select an entry without
      // ending the edit.
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    return combo;
  }
  case pesEllipsis: {
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(kPropEllipsisBox3d));
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *edit = new QLineEdit(box);
    edit->setFrame(false);
    layout->addWidget(edit, 1);
    auto *button = new QToolButton(box);
    button->setObjectName(QStringLiteral("propEllipsis"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    box->setFocusProxy(edit);
    // eventFilter reads this cell position back to ask the view whether the box is still its
    // editor.
    box->setProperty("propRow", row);
    box->setProperty("propColumn", index.column());
    // The text's own focus: leaving it ends the edit (the box never has the focus itself).
    edit->installEventFilter(self);
    connect(button, &QToolButton::clicked, self, [self, box, edit, row] {
      // The text is copied first, since closing hands the box back to the view, which disposes of
      // it.
      const QString typed = edit->text();
      // Closed before the picker opens, so its focus change commits nothing.
      emit self->closeEditor(box);
      if (self->Ellipsis)
        self->Ellipsis(row, typed);
    });
    return box;
  }
  case pesText:
    break;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void TPropertyGridDelegate3d::setEditorData(QWidget *editor, const QModelIndex &index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto *combo = qobject_cast<QComboBox *>(editor)) {
    // The row holds a pick or just its number.
    int found = combo->findText(text);
    // Without an exact match, the first entry that begins with the text's first character is
    // taken: a stored "2" picks an entry such as "2 - Name". With no match at all the index stays
    // -1 and nothing is selected.
    for (int i = 0; found < 0 && !text.isEmpty() && i < combo->count(); ++i)
      if (combo->itemText(i).startsWith(text.at(0)))
        found = i;
    combo->setCurrentIndex(found);
    return;
  }
  if (editor->objectName() == QLatin1String(kPropEllipsisBox3d)) {
    if (QLineEdit *edit = EllipsisBoxEdit3d(editor))
      edit->setText(text);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

// Reads the text from whichever editor createEditor made and leaves the model alone; the owner
// gets it through Commit. The ellipsis box is a plain widget, so it is recognised last, by the
// line edit inside it.
void TPropertyGridDelegate3d::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const {
  QString text;
  if (auto *combo = qobject_cast<QComboBox *>(editor))
    text = combo->currentText();
  else if (auto *edit = qobject_cast<QLineEdit *>(editor))
    text = edit->text();
  else if (QLineEdit *inner = EllipsisBoxEdit3d(editor))
    text = inner->text();
  else
    return;
  if (Commit)
    Commit(index.row(), text);
}

bool TPropertyGridDelegate3d::eventFilter(QObject *watched, QEvent *event) {
  auto *edit = qobject_cast<QLineEdit *>(watched);
  QWidget *box = edit ? edit->parentWidget() : nullptr;
  if (!box || box->objectName() != QLatin1String(kPropEllipsisBox3d))
    return QStyledItemDelegate::eventFilter(watched, event);
  // The text of an ellipsis row: its keys reach the box, where the grid handles Enter and
  // Escape; only its focus is watched here. A box the grid has already let go of (it takes the
  // focus back while it closes one) commits nothing.
  const auto *view = qobject_cast<const QAbstractItemView *>(parent());
  const bool open = view && view->model() &&
                    view->indexWidget(view->model()->index(box->property("propRow").toInt(),
                                                           box->property("propColumn").toInt())) == box;
  if (event->type() == QEvent::FocusOut && open && box->isVisible()) {
    // Focus that moved to the button inside the box is still part of this edit, so nothing is
    // committed and the button can be pressed.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
      if (w == box)
        return false;
    // Commit must precede close, because setModelData still reads the text from the box.
    emit commitData(box);
    emit closeEditor(box);
  }
  return false;
}
