#pragma once
// An operator working the windows that show levels the output computes, on a desk whose output
// runs on its own timer (TDeskOptions::RealOutputTimer), while a wizard chases the heads' dimmers,
// a colour wizard renders a matrix effect on the pars and a pan/tilt pad moves the heads: the
// fixture map (a head picked, its dimmer fader clicked), the extra-function editor's manual values
// (a fixture and a channel group copied, then removed again) and the scene list editing the step
// it plays (its fader clicked, its fader page turned away and back). Every gesture clicks where the
// operator clicks, as the desk cases do.
//
// For the thread checker: a desk case runs a few rounds in the suite's ThreadSanitizer build, and
// scripts/tsan-desk runs rounds for its whole length beside the driven desk (bench/soak_busydesk
// operate). Nothing here asserts: each step says what did not go as asked.
//
//   TDeskHarness desk(options);                 // RealOutputTimer
//   desk.OpenShowXml(DeskOperatorShowXml());
//   TDeskOperator hands(desk);
//   QStringList problems = hands.Start();       // the scene, the pad and the windows up
//   problems += hands.Round();                  // as often as wanted

#include <QString>
#include <QStringList>

class QMenu;
class TDeskHarness;
class TfrmExtraFunctionEditorManualValues;

// Four heads (pan, tilt and their fine bytes, dimmer, red, green, blue; wizard group 0) and four
// RGB pars (group 1) on the fixture map, two by two in its top left corner; scene "Night" (page 0, position 0): a dimmer chase on the
// heads, a plasma in matrix mode on the pars (a 64 x 64 LED area) and the pan/tilt pad over the
// heads' four points; the list "Walk" plays it, the scene-list window in theater mode with a fader
// a page for the heads; an empty page of cues.
QString DeskOperatorShowXml();

// In the extra-function editor's manual-values frame: "Copy values", then the item `name` of its
// sub-menu `sub` (mnuFixtures or mnuGroups), each clicked where it shows. What did not show.
QStringList DeskCopyValues(TfrmExtraFunctionEditorManualValues &frame, QMenu *sub, const QString &name);

class TDeskOperator {
public:
  explicit TDeskOperator(TDeskHarness &desk);

  // Shows the cues and scene-list windows and starts editing the list's step (its scene plays);
  // waits until the chase and the pad move the wire. What did not come up as asked.
  QStringList Start();
  // One round of every gesture; what did not go as asked.
  QStringList Round();

  // What the rounds did so far.
  int Rounds() const { return FRounds; }
  int RowsCopied() const { return FRowsCopied; }

private:
  QStringList workTheMap();
  QStringList copyInTheEditor();
  QStringList workTheSceneList();

  TDeskHarness &FDesk;
  int FRounds = 0;
  int FRowsCopied = 0;
};
