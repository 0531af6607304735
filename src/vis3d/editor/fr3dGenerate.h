#pragma once
// The truss generator: straight or curved lattice trusses of one face, or of two faces joined by
// cross tubes, built from cylinders (and cube end plates) added to a user object. The building
// functions work without the window, so an editor, a test or a benchmark can call them alone.
//
// All measures are metres, all angles degrees. The truss lies in the object's XY plane with its
// face at Z = zPos; a cylinder stands along its own Y axis, so scale Y is a tube's length and
// scale X and Z its diameter.

#include "platform/WinColor.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QTabWidget;
class QLabel;
class Tgl3dobject;

// The most parts one run of the generator adds: a field of a thousand kilometres would otherwise
// make millions of tubes before anyone could stop it.
constexpr int MAX_TRUSS_PARTS = 100000;

double DtoR(double degrees);

// The parts SingleFace / CurveSingleFace would add (0 when they add nothing); 
// MAX_TRUSS_PARTS + 1 stands for "more than allowed".
int SingleFacePartCount(double height, double width, double barWidth, bool connectors, bool ends);
int CurveSingleFacePartCount(double angle, double radius, double width, double barWidth, bool connectors, bool ends);

// One straight face along X: two chords, the diagonals, with connectors the cross tubes to the
// other face (and end plates with ends), without them end posts. A truss too short for one panel
// on each half, a width not above the bar, or more than MAX_TRUSS_PARTS parts shows the error
// message and adds nothing: false then.
bool SingleFace(Tgl3dobject &Objects, double height, double width, double barWidth, double zPos, TColor color,
                bool connectors, bool ends);
// One curved face from angle 0 on the +X axis towards +Y. An angle of 0 or less is 90; 360 or
// more is a closed ring without ends. False, with the error message and no parts, when the
// values allow no curve.
bool CurveSingleFace(Tgl3dobject &Objects, double angle, double radius, double width, double barWidth, double zPos,
                     TColor color, bool connectors, bool ends);

enum T3dGenerateKind : uint8_t { gkSingleFace, gkDoubleFace, gkCurveSingleFace, gkCurveDoubleFace };

// The values of one tab, as read from its fields.
struct T3dGenerateValues {
  double height = 2, width = 0.25, barWidth = 0.025, radius = 2, angle = 90;
};
// Runs the generator of one kind as the window's OK does (the double kinds build both faces,
// cross tubes with the first). False when nothing was added.
bool Generate3dTruss(Tgl3dobject &Objects, T3dGenerateKind kind, const T3dGenerateValues &v, TColor color);

class Tfrm3dGenerate : public QDialog {
  Q_OBJECT

public:
  explicit Tfrm3dGenerate(QWidget *parent = nullptr);
  // Shows the window modally; OK adds the parts of the active tab to the object.
  void Generate(Tgl3dobject &object);

  Tgl3dobject *Objects = nullptr;
  TColor ObjColor = clSilver;

  QTabWidget *pgType = nullptr;
  QLineEdit *edSingleFaceHeight = nullptr, *edSingleFaceWidth = nullptr, *edSingleFaceBarWidth = nullptr;
  QLineEdit *edDoubleFaceHeight = nullptr, *edDoubleFaceWidth = nullptr, *edDoubleFaceBarWidth = nullptr;
  QLineEdit *edCurveSingleFaceWidth = nullptr, *edCurveSingleFaceBarWidth = nullptr,
            *edCurveSingleFaceRadius = nullptr, *edCurveSingleFaceAngle = nullptr;
  QLineEdit *edCurveDoubleFaceWidth = nullptr, *edCurveDoubleFaceBarWidth = nullptr,
            *edCurveDoubleFaceRadius = nullptr, *edCurveDoubleFaceAngle = nullptr;
  QLabel *pnlColor = nullptr;
  QLabel *lbInfo = nullptr;

  // OK: reads the active tab's fields; a field that is not a number is named in an error and
  // nothing is generated (the window stays open to mend it).
  void btOkClick();
  void pnlColorClick();

private:
  void paintColor();
};
