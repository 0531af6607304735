#pragma once
// What the desk cases of scene-list editing share: a show of three dimmers and their scenes with
// the lists a case needs, and the operator's gestures on the real scene-list window (clicks at a
// control's own geometry, names typed into the dialogs that open, scenes dropped on the grid).

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "ui/classButtonContainer.h"
#include "scenes/classSceneLists.h"
#include "scenes/frSceneList.h"
#include "ui/frInputDialog.h"
#include "scenes/frSceneChoose.h"
#include "ui/sButton.h"
#include "ui/sDialogs.h"
#include "ui/sEdit.h"
#include "ui/sRadioButton.h"
#include "ui/sSpeedButton.h"
#include "ui/sSpinEdit.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>

namespace scene_list_edit {

// A step of the show's list: its scenes (page, index) and its time-code position in cycles.
struct TStepXml {
  std::vector<std::pair<int, int>> scenes;
  int tc = -1;
};

inline QString StepXml(const TStepXml &step) {
  QString items;
  for (const auto &[page, index] : step.scenes)
    items += QStringLiteral(R"(<item pageIndex="%1" sceneIndex="%2"/>)").arg(page).arg(index);
  return QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="%1" notes=""><items>%2</items></scene>)")
      .arg(step.tc)
      .arg(items);
}

// Dimmers Dim_1..Dim_3 on channels 1..3; scenes A (page 0, index 0: Dim_1 at 200), B (index 1:
// Dim_2 at 100), C (index 2: Dim_3 at 255) and Z (page 99, index 15: Dim_1 at 10); the lists
// given as (name, steps).
inline QString EditShow(const std::vector<std::pair<QString, std::vector<TStepXml>>> &lists = {},
                        const QString &moreSections = {}) {
  QString devices = QStringLiteral("<devices>");
  for (int i = 1; i <= 3; ++i)
    devices += QStringLiteral(R"(<device name="Dim_%1" StartChannel="%1" ChannelCount="1" DimmerAvailable="True" )"
                              R"(DimmerChannel="1" FixType="1"/>)")
                   .arg(i);
  devices += QStringLiteral("</devices>");
  const auto scene = [](int page, int index, const char *name, int dimmer, int value) {
    return QStringLiteral(R"(<state uicolor="0" image="" name="%1" stageIndex="%2" stateIndex="%3" timerDelay="0" )"
                          R"(superfastLEDMode="-1" triggered="False" superfastLEDConfig=""><valuesManualDeviceKeyValueList>)"
                          R"(<values><item deviceName="Dim_%4" paramId="11" active="1" value="%5"/></values>)"
                          R"(</valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/></state>)")
        .arg(QLatin1String(name))
        .arg(page)
        .arg(index)
        .arg(dimmer)
        .arg(value);
  };
  const QString states = QStringLiteral("<states>") + scene(0, 0, "A", 1, 200) + scene(0, 1, "B", 2, 100) +
                         scene(0, 2, "C", 3, 255) + scene(99, 15, "Z", 1, 10) + QStringLiteral("</states>");
  QString xml = QStringLiteral("<scenesLists>");
  for (const auto &[name, steps] : lists) {
    xml += QStringLiteral(R"(<list name="%1" midiid="0" mididata1="0">)").arg(name);
    for (const TStepXml &step : steps)
      xml += StepXml(step);
    xml += QStringLiteral("</list>");
  }
  xml += QStringLiteral("</scenesLists>");
  // The main window starts on an empty scene button, so that only the list reaches the wire.
  return DeskShowXml(devices + states + xml + moreSections, QStringLiteral("activeState=\"15\""));
}

// Shows the window big enough for its grid and lets it lay out.
inline void ShowWindow(TDeskHarness &desk, TfrmSceneList &window) {
  window.resize(1200, 700);
  window.show();
  desk.ProcessEvents();
}

inline void ClickControl(QWidget *control) {
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Clicks list `index` of the lists box; a right click also asks for the context menu there, as
// the window system does after the press.
inline void ClickList(TfrmSceneList &window, int index, Qt::MouseButton button = Qt::LeftButton) {
  QListWidgetItem *item = window.lstLists->item(index);
  if (!item)
    return;
  QWidget *viewport = window.lstLists->viewport();
  const QPoint at = window.lstLists->visualItemRect(item).center();
  QTest::mouseClick(viewport, button, {}, at);
  if (button == Qt::RightButton) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
  }
}

// The centre of grid row `row` (row 0 the heading) in the grid's viewport.
inline QPoint RowPoint(TfrmSceneList &window, int row) {
  QTableWidgetItem *item = window.grid->item(row - 1, 0);
  return item ? window.grid->visualItemRect(item).center() : QPoint();
}

inline void ClickRow(TfrmSceneList &window, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(window.grid->viewport(), Qt::LeftButton, modifiers, RowPoint(window, row));
}

// Shows the window, picks list `list` and the step in grid row `row` and clicks "Edit Scene", as
// the operator does in theater mode: whether the window edits the step's scene then.
inline bool EditStepScene(TDeskHarness &desk, TfrmSceneList &window, int list, int row) {
  ShowWindow(desk, window);
  ClickList(window, list);
  ClickRow(window, row);
  ClickControl(window.btEditScene);
  return window.EditingScene();
}

// Below the grid's last row.
inline QPoint BelowRows(TfrmSceneList &window) {
  const int last = window.grid->rowCount() - 1;
  const QRect r = window.grid->visualItemRect(window.grid->item(last, 0));
  return QPoint(r.center().x(), r.bottom() + 8);
}

// A drag entering the grid and let go at `at`, as the application delivers it; false when the
// grid refused the drag.
inline bool DropOnGrid(TfrmSceneList &window, const QMimeData &data, const QPoint &at) {
  QWidget *viewport = window.grid->viewport();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

// Clicks a menu's item where it shows.
inline void ClickMenuItem(QMenu *menu, QAction *action) {
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// The next input dialog gets `text` typed and OK (or Cancel).
inline void TypeIntoNextInputDialog(const QString &text, bool ok = true, std::function<void()> then = {}) {
  whenShown<TfrmInputDialog>([text, ok, then](TfrmInputDialog *dialog) {
    QTest::keyClicks(dialog->edValueText, text);
    if (then)
      then();
    (ok ? dialog->btOk : dialog->btCancel)->click();
  });
}

// The next scene picker chooses the scene at `position` of page `page` with the order given
// (0 before, 1 inside, 2 after), or is cancelled for a negative position.
inline void ChooseInNextScenePicker(int page, int position, int order = 2) {
  whenShown<TfrmSceneChoose>([page, position, order](TfrmSceneChoose *picker) {
    if (position < 0) {
      picker->btCancel->click();
      return;
    }
    picker->SetPage(page);
    picker->ClickPosition(position);
    (order == 0 ? picker->rbBefore : order == 1 ? picker->rbInside : picker->rbAfter)->click();
    picker->btOk->click();
  });
}

// "Export HTML" clicked and its menu item `item` chosen; the save dialog that opens is answered
// with `path`.
inline void ExportFromWindow(TfrmSceneList &window, QAction *item, const QString &path) {
  ClickControl(window.btExportHTML);
  if (!window.mnuExportHTML->isVisible())
    return;
  whenShown<TsSaveDialog>([path](TsSaveDialog *d) {
    d->selectFile(path);
    static_cast<QDialog *>(d)->done(QDialog::Accepted);
  });
  ClickMenuItem(window.mnuExportHTML, item);
}

// Selects what is typed into a spin edit and types `text` over it.
inline void TypeIntoSpin(TsSpinEdit *spin, const QString &text) {
  QTest::mouseClick(spin, Qt::LeftButton, {}, spin->rect().center());
  spin->selectAll();
  QTest::keyClicks(spin, text);
}

// The (page, index) references of each step of a list.
inline std::vector<std::vector<std::pair<int, int>>> StepScenes(const TSceneList &list) {
  std::vector<std::vector<std::pair<int, int>>> steps;
  for (int i = 0; i < list.Count(); ++i) {
    std::vector<std::pair<int, int>> refs;
    for (const TSceneListItemScene &s : list.Get(i)->Scenes)
      refs.emplace_back(s.FPageIndex, s.FSceneIndex);
    steps.push_back(std::move(refs));
  }
  return steps;
}

}  // namespace scene_list_edit
