/*
 * Builds lattice trusses from cylinders and end plates added to a 3D object, and holds the window
 * that reads their measures. Each face takes the same path: a layout function turns the measures
 * into panels, a part count is derived from that and held against MAX_TRUSS_PARTS, and then the
 * builder walks the layout again and adds the parts. Layout, count and builder have to be changed
 * together, or the limit is tested against a wrong number. The window's OK reads the active tab
 * into a T3dGenerateValues and hands it to Generate3dTruss, which needs no window.
 */
#include "vis3d/editor/fr3dGenerate.h"

#include "ui/TextOr.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRoutines.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sPageControl.h"
#include "vis3d/class3dobject.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <string>

// The factor is pi / 180, so 90 gives about 1.5708.
double DtoR(double degrees) { return degrees * 0.017453292519943295; }

namespace {

// One tube or plate of the truss: placed through the primitive's own configuration items, so
// it reads back exactly as the editor's grid shows it.
struct TTrussPart {
  bool cube = false;
  const char *base = "";
  double x = 0, y = 0, z = 0;
  double sx = 0, sy = 0, sz = 0;
  // Degrees. A cylinder stands along Y, so roll 90 lays it along X and pitch 90 along Z.
  double pitch = 0, turn = 0, roll = 0;
};

// Names the parts as NewObjectName does (the base and the smallest free number from 1, letter
// case ignored), from one look at the object's names: a truss of a hundred thousand tubes would
// otherwise search the whole object for every part.
class TTrussNamer {
public:
  explicit TTrussNamer(const Tgl3dobject &target) {
    for (int i = 0; i < target.ComponentCount(); ++i)
      FTaken.insert(target.Component(i)->Name().toLower());
  }
  QString Next(const char *base) {
    // The counter starts at 0 and is kept per base, so later calls go on from the last number
    // instead of searching from 1 again. With "cyl_con1" already in the object, the first call
    // gives "cyl_con2" and the next "cyl_con3".
    int &number = FNext[base];
    const QString prefix = QLatin1String(base);
    for (;;) {
      QString name = prefix + QString::number(++number);
      if (!FTaken.contains(name.toLower())) {
        FTaken.insert(name.toLower());
        return name;
      }
    }
  }

private:
  QSet<QString> FTaken;
  std::map<std::string, int> FNext;
};

void AddTrussPart(Tgl3dobject &target, TTrussNamer &names, const TTrussPart &p, TColor color) {
  TGLSceneObject *o = p.cube ? target.AddCube(QString()) : target.AddCylinder(QString());
  // The namer has checked the name against every component of the object.
  o->SetNameAsIs(names.Next(p.base));
  o->SetScale(static_cast<float>(p.sx), static_cast<float>(p.sy), static_cast<float>(p.sz));
  o->SetPosition(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  // The order here is turn, pitch, roll, while the initialiser lists of TTrussPart give pitch
  // before turn.
  RebuildOrientation(*o, static_cast<float>(p.turn), static_cast<float>(p.pitch), static_cast<float>(p.roll));
  o->setConfigColor(QStringLiteral("color"), color);
}

// The straight face's panels: the chord length, the distance of the chord axes, and the
// leftover per panel. False when the truss holds no panel on each half (or is no truss at all).
struct TStraightFace {
  double L = 0, w = 0, s = 0;
  int diagonals = 0; // iterations of the diagonal walk
};

// Works on one half of the truss, as the other is its mirror image. Length 2, width 0.25 and bar
// 0.025 give L = 1.975, w = 0.225 and half = 0.9875; four panels of 0.225 fit, and the 0.0875 left
// over makes s = 0.021875.
bool StraightFaceLayout(double height, double width, double barWidth, TStraightFace &f) {
  f.L = height - barWidth;
  f.w = width - barWidth;
  const double half = f.L / 2;
  // Written as negated comparisons so that a NaN is refused as well. Requiring half > w also makes
  // the first walk take at least one step.
  if (!std::isfinite(f.L) || !std::isfinite(f.w) || !(f.w > 0) || !(half > f.w))
    return false;
  // Beyond the part limit anyway: the walks below are not run at all.
  if (half / f.w > MAX_TRUSS_PARTS)
    return false;
  double a = 0;
  int n = 0;
  while (half > a + f.w) {
    a += f.w;
    ++n;
  }
  // n is at least 1 here, so the division is sound.
  f.s = (half - a) / n;
  a = 0;
  f.diagonals = 0;
  // The first panel starts half a gap from the middle, so that the gap across x = 0 is as wide as
  // the others; the last one therefore ends half a gap before the end. In the example a runs
  // 0.2359, 0.4828, 0.7297, 0.9766, which is four diagonals.
  for (bool first = true; half > a + f.s + f.w; first = false) {
    a = first ? a + f.w + f.s / 2 : a + f.w + f.s;
    ++f.diagonals;
  }
  return true;
}

// The curved face's measures: the arc A in degrees, the radii of the inner and outer chord axes,
// the number of panels, and whether the face has ends, which a closed ring does not.
struct TCurveFace {
  double A = 0, Ri = 0, Ro = 0;
  int n = 0;
  bool ends = false;
};

bool CurveFaceLayout(double angle, double radius, double width, double barWidth, bool ends, TCurveFace &f) {
  f.A = angle <= 0 ? 90 : angle;
  f.ends = ends;
  if (f.A >= 360) {
    f.A = 360;
    f.ends = false;
  }
  f.Ro = radius + width;
  f.Ri = radius + barWidth;
  if (!(width > 0) || !std::isfinite(f.Ro) || !std::isfinite(f.Ri))
    return false;
  // The inner arc length divided by the width, so that panels come out roughly square. Radius 2,
  // bar 0.025, width 0.25 and 90 degrees give about 12.7 and so 12 panels. The limit is tested
  // before the cast, since a double beyond the range of int has no defined conversion.
  const double panels = 2 * M_PI * f.Ri * (f.A / 360) / width;
  if (!std::isfinite(panels) || panels > MAX_TRUSS_PARTS)
    return false;
  f.n = static_cast<int>(std::trunc(panels));
  // The diagonals change their lean from panel to panel; an even number makes the last the
  // opposite of the first, also where a ring closes. 13 becomes 12, and 1 becomes 0, which is
  // refused below.
  if (f.n % 2 != 0)
    f.n -= 1;
  return f.n > 0;
}

void ShowNotPossible() { pErr(lErrNotPossible); }

} // namespace

int SingleFacePartCount(double height, double width, double barWidth, bool connectors, bool ends) {
  TStraightFace f;
  // The layout fails for two reasons that need different messages, so the ratio is worked out
  // again: too many panels give the over-limit value, impossible measures give 0.
  if (!StraightFaceLayout(height, width, barWidth, f)) {
    const double half = (height - barWidth) / 2, w = width - barWidth;
    return w > 0 && half / w > MAX_TRUSS_PARTS ? MAX_TRUSS_PARTS + 1 : 0;
  }
  // Two chords, one diagonal per panel on each half, two ends. Four diagonals per half give 2 + 8
  // + 2 = 12 parts; cross tubes add 2 * 4 - 1 = 7, because the halves share the one at x = 0.
  int parts = 2 + 2 * f.diagonals + (ends ? 2 : 0);
  if (connectors && f.diagonals > 0)
    parts += 2 * f.diagonals - 1;
  return std::min(parts, MAX_TRUSS_PARTS + 1);
}

int CurveSingleFacePartCount(double angle, double radius, double width, double barWidth, bool connectors, bool ends) {
  TCurveFace f;
  if (!CurveFaceLayout(angle, radius, width, barWidth, ends, f))
    return f.n > 0 || (width > 0 && 2 * M_PI * (radius + barWidth) / width > MAX_TRUSS_PARTS) ? MAX_TRUSS_PARTS + 1
                                                                                              : 0;
  // Each panel has an inner tube, an outer tube and a diagonal, and cross tubes stand between
  // neighbouring panels. 12 panels with everything give 36 + 11 + 2 = 49.
  const int64_t parts = int64_t(3) * f.n + (connectors ? f.n - 1 : 0) + (f.ends ? 2 : 0);
  return static_cast<int>(std::min<int64_t>(parts, MAX_TRUSS_PARTS + 1));
}

namespace {

// True means refused, with the message already shown. A count of 0 passes, which leaves it to the
// builder's own layout call to report impossible measures.
bool RefuseTooManyParts(int64_t parts) {
  if (parts <= MAX_TRUSS_PARTS)
    return false;
  pErr(FillPlaceholders(lErrTooManyParts, QString::number(MAX_TRUSS_PARTS)));
  return true;
}

} // namespace

bool SingleFace(Tgl3dobject &Objects, double height, double width, double B, double zPos, TColor color,
                bool connectors, bool ends) {
  if (RefuseTooManyParts(SingleFacePartCount(height, width, B, connectors, ends)))
    return false;
  TStraightFace f;
  if (!StraightFaceLayout(height, width, B, f)) {
    ShowNotPossible();
    return false;
  }
  TTrussNamer names(Objects);
  const double L = f.L, w = f.w, s = f.s, half = L / 2;
  for (double y : {w / 2, -w / 2})
    AddTrussPart(Objects, names, {false, "cyl_base", 0, y, zPos, B, L, B, 0, 0, 90}, color);
  // A panel is a square of side w, so its diagonal lies at 45 degrees.
  const double diagonal = std::sqrt(w * w + w * w);
  double a = 0;
  // This condition and the step of a at the loop's end repeat the diagonal walk in
  // StraightFaceLayout; a change to one belongs in both.
  for (int i = 0; half > a + s + w; ++i) {
    const bool first = i == 0;
    // The middle of the panel on the +X half; -p with the opposite roll mirrors it. With the
    // example's measures the first two lie at 0.1234 and 0.3703.
    const double p = first ? s / 2 + w / 2 : a + s + w / 2;
    const double up = i % 2 == 0 ? 45 : -45;
    AddTrussPart(Objects, names, {false, "cyl_st_up", p, 0, zPos, B, diagonal, B, 0, 0, up}, color);
    AddTrussPart(Objects, names, {false, "cyl_st_dw", -p, 0, zPos, B, diagonal, B, 0, 0, -up}, color);
    if (connectors) {
      // Cross tubes stand in the middle of the gaps, on the chord where the neighbouring diagonals
      // meet: the upper one at x = 0, then lower and upper in turn. They are centred on Z = 0 and
      // 2 * zPos long, so they fit a second face at -zPos. At x = 0 both mirror images would
      // coincide, hence the test on first.
      const double q = first ? a : a + s / 2;
      const double y = i % 2 == 0 ? w / 2 : -w / 2;
      AddTrussPart(Objects, names, {false, "cyl_con", q, y, 0, B, 2 * zPos, B, 90, 0, 0}, color);
      if (!first)
        AddTrussPart(Objects, names, {false, "cyl_con", -q, y, 0, B, 2 * zPos, B, 90, 0, 0}, color);
    }
    a = first ? a + w + s / 2 : a + w + s;
  }
  if (ends)
    for (double x : {half, -half}) {
      // With connectors one plate centred between the faces closes both of them, so the second
      // face is built without ends. A face without connectors gets a post in its own plane.
      if (connectors)
        AddTrussPart(Objects, names, {true, "cub_end", x, 0, 0, 0.01, w + B / 2, w + B / 2, 90, 0, 0}, color);
      else
        AddTrussPart(Objects, names, {false, "cyl_end", x, 0, zPos, B, w, B, 0, 90, 0}, color);
    }
  return true;
}

bool CurveSingleFace(Tgl3dobject &Objects, double angle, double radius, double W, double B, double zPos,
                     TColor color, bool connectors, bool ends) {
  if (RefuseTooManyParts(CurveSingleFacePartCount(angle, radius, W, B, connectors, ends)))
    return false;
  TCurveFace f;
  if (!CurveFaceLayout(angle, radius, W, B, ends, f)) {
    ShowNotPossible();
    return false;
  }
  TTrussNamer names(Objects);
  const int n = f.n;
  // Degrees per panel: 90 over 12 panels is 7.5, so the first panel has its middle m at 3.75 and
  // its far edge theta at 7.5.
  const double d = f.A / n;
  const auto at = [](double r, double degrees) {
    return std::pair<double, double>{r * std::cos(DtoR(degrees)), r * std::sin(DtoR(degrees))};
  };
  const auto length = [](std::pair<double, double> p, std::pair<double, double> q) {
    return std::hypot(q.first - p.first, q.second - p.second);
  };
  std::pair<double, double> prev{f.Ri, 0};
  for (int i = 0; i < n; ++i) {
    const double m = (i + 0.5) * d, theta = (i + 1) * d;
    const auto P = at(f.Ri, theta), Q = at(f.Ro, theta);
    // The chord is a row of straight tubes between points on the arc. A cylinder rolled by m
    // points along m + 90, which is the tangent at the panel's middle.
    AddTrussPart(Objects, names,
                 {false, "cyl_int", (prev.first + P.first) / 2, (prev.second + P.second) / 2, zPos, B,
                  length(prev, P), B, 0, 0, m},
                 color);
    // An even panel's diagonal leans from the outer chord to the inner one, an odd panel's back
    // out again. The tube is one bar shorter than the distance between the chord points.
    AddTrussPart(Objects, names,
                 {false, "cyl_mid", (prev.first + Q.first) / 2, (prev.second + Q.second) / 2, zPos, B,
                  length(prev, Q) - B, B, 0, 0, i % 2 == 0 ? m + 45 : m - 45},
                 color);
    // The cross tube goes where two diagonals meet: on the inner chord after an even panel, on the
    // outer after an odd one. The last panel adds none, which makes the n - 1 of the part count.
    if (connectors && i != n - 1) {
      if (i % 2 == 0)
        AddTrussPart(Objects, names, {false, "cyl_con_e", P.first, P.second, 0, B, 2 * zPos, B, 90, 0, 0}, color);
      else
        AddTrussPart(Objects, names, {false, "cyl_con_m", Q.first, Q.second, 0, B, 2 * zPos, B, 90, 0, 0}, color);
    }
    prev = P;
  }
  // prev held inner points until now; the outer chord needs a walk of its own from angle 0.
  prev = {f.Ro, 0};
  for (int i = 0; i < n; ++i) {
    const double m = (i + 0.5) * d;
    const auto R = at(f.Ro, (i + 1) * d);
    AddTrussPart(Objects, names,
                 {false, "cyl_ext", (prev.first + R.first) / 2, (prev.second + R.second) / 2, zPos, B, length(prev, R),
                  B, 0, 0, m},
                 color);
    prev = R;
  }
  // f.ends and not the parameter, because the layout clears it for a full ring. Roll alpha + 90
  // lays a post along the radius.
  if (f.ends)
    for (double alpha : {0.0, f.A}) {
      const auto inner = at(f.Ri, alpha), outer = at(f.Ro, alpha);
      const double mx = (inner.first + outer.first) / 2, my = (inner.second + outer.second) / 2;
      if (connectors)
        AddTrussPart(Objects, names, {true, "cub_end", mx, my, 0, 0.01, W + B / 2, W + B / 2, 0, 0, alpha + 90}, color);
      else
        AddTrussPart(Objects, names, {false, "cyl_end", mx, my, zPos, B, W, B, 0, 0, alpha + 90}, color);
    }
  return true;
}

bool Generate3dTruss(Tgl3dobject &Objects, T3dGenerateKind kind, const T3dGenerateValues &v, TColor color) {
  const double H = v.height, W = v.width, B = v.barWidth, R = v.radius, A = v.angle;
  // Puts the faces W - B apart, the same distance as between the chord axes: 0.25 and 0.025 give
  // 0.1125 to either side and cross tubes of 0.225.
  const double offset = (W - B) / 2;
  switch (kind) {
  case gkSingleFace:
    return SingleFace(Objects, H, W, B, 0, color, false, true);
  case gkDoubleFace:
    // Both faces count against the limit before either is made.
    if (RefuseTooManyParts(int64_t(SingleFacePartCount(H, W, B, true, true)) +
                           SingleFacePartCount(H, W, B, false, false)))
      return false;
    if (!SingleFace(Objects, H, W, B, offset, color, true, true))
      return false;
    // The same measures have just passed in the first face and the sum is within the limit, so the
    // result is not tested. Cross tubes and end plates are there already, hence false for both.
    SingleFace(Objects, H, W, B, -offset, color, false, false);
    return true;
  case gkCurveSingleFace:
    return CurveSingleFace(Objects, A, R, W, B, 0, color, false, true);
  case gkCurveDoubleFace:
    // Two faces of 60000 parts would each pass alone; testing the sum first keeps half a truss
    // from being left in the object.
    if (RefuseTooManyParts(int64_t(CurveSingleFacePartCount(A, R, W, B, true, true)) +
                           CurveSingleFacePartCount(A, R, W, B, false, false)))
      return false;
    if (!CurveSingleFace(Objects, A, R, W, B, offset, color, true, true))
      return false;
    CurveSingleFace(Objects, A, R, W, B, -offset, color, false, false);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {

QLineEdit *NewGenerateField(QWidget *tab, QFormLayout *form, const char *objectName, const QString &label,
                            const char *text) {
  auto *edit = new QLineEdit(QLatin1String(text), tab);
  edit->setObjectName(QLatin1String(objectName));
  // The form makes a label for the row, which btOkClick finds again to name a field in its error
  // message.
  form->addRow(label, edit);
  return edit;
}

// The colour panel: a click opens the colour dialog.
class TGenerateColorPanel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

protected:
  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() == Qt::LeftButton && OnClick)
      OnClick();
  }
};

} // namespace

Tfrm3dGenerate::Tfrm3dGenerate(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3dGenerate"));
  setWindowTitle(l3DmnuGenerate);
  auto *layout = new QVBoxLayout(this);
  lbInfo = new QLabel(l3DGeneratorInfo, this);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  layout->addWidget(lbInfo);
  pgType = new TsPageControl(this);
  pgType->setObjectName(QStringLiteral("pgType"));
  layout->addWidget(pgType, 1);
  const QString length = TextOr(l3DGenerateLength, "Length (m)"), width = TextOr(l3DGenerateWidth, "Width (m)"),
                bar = TextOr(l3DGenerateTube, "Tube diameter (m)"), radius = TextOr(l3DGenerateRadius, "Inner radius (m)"),
                angle = TextOr(l3DGenerateAngle, "Angle (grads)");
  // The tabs have to be added in the order of T3dGenerateKind, because btOkClick casts the tab
  // index to that type and setCurrentIndex below takes one of its values.
  const auto newTab = [this](const char *name, const QString &caption) {
    auto *tab = new QWidget(pgType);
    tab->setObjectName(QLatin1String(name));
    pgType->addTab(tab, caption);
    return new QFormLayout(tab);
  };
  QFormLayout *f = newTab("tsSingleFace", l3DSingleFace);
  edSingleFaceHeight = NewGenerateField(f->parentWidget(), f, "edSingleFaceHeight", length, "2.000");
  edSingleFaceWidth = NewGenerateField(f->parentWidget(), f, "edSingleFaceWidth", width, "0.250");
  edSingleFaceBarWidth = NewGenerateField(f->parentWidget(), f, "edSingleFaceBarWidth", bar, "0.025");
  f = newTab("tsDoubleFace", l3DDoubleFace);
  edDoubleFaceHeight = NewGenerateField(f->parentWidget(), f, "edDoubleFaceHeight", length, "2.000");
  edDoubleFaceWidth = NewGenerateField(f->parentWidget(), f, "edDoubleFaceWidth", width, "0.250");
  edDoubleFaceBarWidth = NewGenerateField(f->parentWidget(), f, "edDoubleFaceBarWidth", bar, "0.025");
  f = newTab("tsCurveSingleFace", l3DCurveSingleFace);
  edCurveSingleFaceWidth = NewGenerateField(f->parentWidget(), f, "edCurveSingleFaceWidth", width, "0.250");
  edCurveSingleFaceBarWidth = NewGenerateField(f->parentWidget(), f, "edCurveSingleFaceBarWidth", bar, "0.025");
  edCurveSingleFaceRadius = NewGenerateField(f->parentWidget(), f, "edCurveSingleFaceRadius", radius, "2.000");
  edCurveSingleFaceAngle = NewGenerateField(f->parentWidget(), f, "edCurveSingleFaceAngle", angle, "90");
  f = newTab("tsCurveDoubleFace", l3DCurveDoubleFace);
  edCurveDoubleFaceWidth = NewGenerateField(f->parentWidget(), f, "edCurveDoubleFaceWidth", width, "0.250");
  edCurveDoubleFaceBarWidth = NewGenerateField(f->parentWidget(), f, "edCurveDoubleFaceBarWidth", bar, "0.025");
  edCurveDoubleFaceRadius = NewGenerateField(f->parentWidget(), f, "edCurveDoubleFaceRadius", radius, "2.000");
  edCurveDoubleFaceAngle = NewGenerateField(f->parentWidget(), f, "edCurveDoubleFaceAngle", angle, "90");
  pgType->setCurrentIndex(gkCurveDoubleFace);

  auto *panel = new TGenerateColorPanel(QStringLiteral("3d color"), this);
  panel->setObjectName(QStringLiteral("pnlColor"));
  panel->setAlignment(Qt::AlignCenter);
  panel->setAutoFillBackground(true);
  panel->setMinimumHeight(28);
  panel->OnClick = [this] { pnlColorClick(); };
  pnlColor = panel;
  layout->addWidget(pnlColor);
  paintColor();

  TsBitBtn *ok = nullptr, *cancel = nullptr;
  QHBoxLayout *buttons = NewDialogOkCancel(this, ok, cancel, TOkCancelOrder::OkFirst);
  // OK generates first; it closes the window itself.
  disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(ok, &QPushButton::clicked, this, [this] { btOkClick(); });
  layout->addLayout(buttons);
  RegisterDialogRoutines(this);
}

void Tfrm3dGenerate::paintColor() {
  QPalette p = pnlColor->palette();
  const QColor c = ColorToQColor(ObjColor);
  p.setColor(QPalette::Window, c);
  // Lightness runs from 0 to 255, so the caption turns black on the brighter half and white on the
  // darker.
  p.setColor(QPalette::WindowText, c.lightness() > 128 ? Qt::black : Qt::white);
  pnlColor->setPalette(p);
}

void Tfrm3dGenerate::pnlColorClick() {
  ObjColor = ChooseColor(ObjColor);
  paintColor();
}

// The object is borrowed: btOkClick adds to it while exec runs, so it has to live until this
// returns.
void Tfrm3dGenerate::Generate(Tgl3dobject &object) {
  Objects = &object;
  exec();
}

void Tfrm3dGenerate::btOkClick() {
  const auto kind = static_cast<T3dGenerateKind>(pgType->currentIndex());
  // A pointer left null marks a value the tab has no field for. The loop below skips it and the
  // default of T3dGenerateValues stays: a straight truss keeps radius 2 and angle 90, which its
  // builder does not read.
  QLineEdit *H = nullptr, *W = nullptr, *B = nullptr, *R = nullptr, *A = nullptr;
  switch (kind) {
  case gkSingleFace:
    H = edSingleFaceHeight, W = edSingleFaceWidth, B = edSingleFaceBarWidth;
    break;
  case gkDoubleFace:
    H = edDoubleFaceHeight, W = edDoubleFaceWidth, B = edDoubleFaceBarWidth;
    break;
  case gkCurveSingleFace:
    W = edCurveSingleFaceWidth, B = edCurveSingleFaceBarWidth, R = edCurveSingleFaceRadius,
    A = edCurveSingleFaceAngle;
    break;
  case gkCurveDoubleFace:
    W = edCurveDoubleFaceWidth, B = edCurveDoubleFaceBarWidth, R = edCurveDoubleFaceRadius,
    A = edCurveDoubleFaceAngle;
    break;
  }
  T3dGenerateValues v;
  for (auto [edit, value] : {std::pair{H, &v.height}, {W, &v.width}, {B, &v.barWidth}, {R, &v.radius}, {A, &v.angle}}) {
    if (!edit)
      continue;
    try {
      *value = RealValue(edit->text(), false);
    } catch (const std::exception &) {
      // The row's own caption names the field the operator has to mend.
      const auto *form = qobject_cast<QFormLayout *>(edit->parentWidget()->layout());
      const auto *label = form ? qobject_cast<QLabel *>(form->labelForField(edit)) : nullptr;
      pErr(lErrNotANumber.arg(label ? label->text() : QString(), edit->text()));
      edit->setFocus();
      edit->selectAll();
      return;
    }
  }
  // Every field has been read by now, so a bad number cannot leave a partly built truss. Objects
  // is null when the window was not opened through Generate; OK then just closes it.
  if (Objects)
    Generate3dTruss(*Objects, kind, v, ObjColor);
  accept();
}
