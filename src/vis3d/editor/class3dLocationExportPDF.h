#pragma once
// The PDF stage report: a top and a front view of a location drawn to scale with every fixture
// labelled, a fixture list with DMX addresses drawn as DIP switches, light output and colour,
// and a list of the structure objects with their counts. Pages are A4 landscape at 300 dots per
// inch, so one painter unit is one pixel of a 3508 x 2480 page (y downwards).
//
// The page maths are plain functions, so that the layout rules can be checked without drawing.
// The document is built in memory and written whole (QSaveFile) by SavePDF: a failed write
// leaves the file that was there.

#include "platform/WinColor.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class IWizardGroupNames;
class QPainter;
class QPdfWriter;
class TDevices;
class TGLBaseSceneObject;
class TGLCamera;
class TGLOffscreenRenderer;
class Tgl3dobject;

inline constexpr int REPORT_PAGE_WIDTH = 3508;
inline constexpr int REPORT_PAGE_HEIGHT = 2480;
inline constexpr int OUTTER_BORDER = 5;
inline constexpr int INNER_BORDER = 50;
inline constexpr int INFO_WIDTH = 900;
inline constexpr int INFO_WIDTH_1 = 200;
inline constexpr int INFO_LINE_HEIGHT = 46;
inline constexpr TColor BACK_COLOR = 15790320; // 0xF0F0F0, the rendered views' background
// The near-plane bias of the first, measuring render of a view page (metres of half the width).
inline constexpr double REPORT_MEASURE_BIAS = 50.0;
// Rows of the fixture and structure lists.
inline constexpr int REPORT_ROW_HEIGHT = 51;

// ---------------------------------------------------------------------------------------------
// Page maths

// Where the content of a rendered view lies. The start values (min 99,999, max -99,999) stay
// when a half of the picture holds nothing but background.
struct TReportImageBounds {
  int minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
  bool Found() const { return minX <= maxX && minY <= maxY; }
};
// The reference colour is the bottom-right pixel; the upper-left quarter lowers the minimum, the
// lower-right quarter raises the maximum (the view is centred on its content).
TReportImageBounds CalculateImageBounds(const QImage &image);
// Whitens the background colour (240, 240, 240) and nothing else.
void RemoveBackground(QImage &image);
// The near-plane bias that frames the content measured at REPORT_MEASURE_BIAS, with a tenth to
// spare; REPORT_MEASURE_BIAS when nothing was found.
double ReportBiasFromBounds(const TReportImageBounds &bounds, int width, int height);
// Page pixels per metre of a view whose near-plane bias (half its width in metres) is bias; at
// least 1.
int ReportPixelsPerMetre(double bias);
// The labels' font size: 20 up to a bias of 10 m, 8 from 30 m, in between falling linearly.
int ReportLabelFontSize(double bias);
// The label row of a fixture at page height posY whose depth key is keyIndex of keyCount sorted
// keys: the highest or farthest level 35 px above, the next 35 px below, each lower 25 px further.
int ReportLabelRow(int posY, int keyCount, int keyIndex);

// A ruler: cells of step pixels, each scale metres.
struct TReportRuler {
  int step = 10;
  double scale = 1.0;
};
// Starts at one metre per cell and halves or doubles the cell until between 8 and 10 cells fill
// the page height; then the step is one pixel shorter (at least 10).
TReportRuler ReportRuler(int pixelsPerMetre);
struct TReportRulerCell {
  int s = 0, e = 0;
};
// Cells from INNER_BORDER on, the last one clipped at limit.
std::vector<TReportRulerCell> ReportRulerCells(int step, int limit);

// The nine DIP switches of a channel 1..512: index k - 1 is the switch of value 2^(9 - k) (256
// down to 1), true when it is on. All off outside 1..512.
std::array<bool, 9> ReportDipSwitches(int channel);
// The left edge of switch k (1..9); each is 15 px wide. The switch of value 1 is leftmost.
constexpr int ReportDipSwitchLeft(int k) { return 1220 - 20 * k + 190; }

// How many rows each page of the fixture list holds for count fixtures: 45, or 40 with the info
// box. An empty list still gets its page with the header.
std::vector<int> ReportFixturePages(int count, bool infoBox);
// The structure list: per page the rows of the left and of the right column (45 and 45, or 45
// and 40 with the info box).
std::vector<std::array<int, 2>> ReportStructurePages(int count, bool infoBox);

// The structure list's rows: library + "/" + file name of the visible user objects directly
// below parent, with their counts, in the order of first appearance.
struct TReportStructureRow {
  QString text;
  int count = 0;
};
std::vector<TReportStructureRow> ReportStructureRows(const TGLBaseSceneObject &parent);

// The report's file name: one whose extension is not ".pdf" (letter case ignored) gets ".pdf".
QString ReportPdfFileName(const QString &chosen);

// Points an orthographic camera at centre: from above with z down the page (top view), or from
// the front along -Z with y up (front view); far enough away to see the whole stage's depth.
void ReportAimCamera(TGLCamera &camera, bool XY, float centreX, float centreY, float centreZ);

// ---------------------------------------------------------------------------------------------

class T3dLocationExportPDF {
public:
  T3dLocationExportPDF();
  ~T3dLocationExportPDF();
  T3dLocationExportPDF(const T3dLocationExportPDF &) = delete;
  T3dLocationExportPDF &operator=(const T3dLocationExportPDF &) = delete;

  // A new, empty document: A4, landscape, 300 pixels per inch.
  void StartReport();
  // Appends a view page of root seen through camera (orthographic): XY true for the front view
  // (x right, y up), false for the top view (x right, z down the page). The fixture models are
  // the children of fixturesParent. The camera's near-plane bias is set for the page and put
  // back afterwards. Without a working renderer the page is left out (false).
  bool PreparePage(const TGLBaseSceneObject &root, TGLCamera &camera, const TGLBaseSceneObject &fixturesParent,
                   bool XY, bool showInfoBox);
  // Appends the fixture list pages: every device but 3D-only ones and the LED generator's.
  void PreparePageFixtures(const TDevices &devices, const IWizardGroupNames *groupNames, bool showInfoBox);
  // Appends the structure list pages of the user objects below structuresParent.
  void PreparePageStructure(const TGLBaseSceneObject &structuresParent, bool showInfoBox);
  // Writes the document whole to the file; false (the old file kept) when it cannot.
  bool SavePDF(const QString &fileName);

  void DrawPageBorder();
  // The info box: project, author, show file, date and time, and the scale bar when length > 0.
  void DrawPageInfo(int length, double scale);

  int PageCount() const { return FPageCount; }
  // The last view page's picture and layout, for checks.
  int LastPixelsPerMetre() const { return FLastPixelsPerMetre; }
  double LastBias() const { return FLastBias; }

  int FTotalX = REPORT_PAGE_WIDTH;
  int FTotalY = REPORT_PAGE_HEIGHT;

private:
  void addPage();
  void setFont(int size, bool bold = false);
  void textOut(int x, int y, const QString &text);
  void drawRules();
  void drawRulers(const TReportRuler &ruler);
  void drawDipSwitches(int channel, int y);
  void finishDocument();

  QByteArray FBytes;
  std::unique_ptr<QBuffer> FBuffer;
  std::unique_ptr<QPdfWriter> FPdf;
  std::unique_ptr<QPainter> FCanvas;
  std::unique_ptr<TGLOffscreenRenderer> FRenderer;
  int FPageCount = 0;
  int FLastPixelsPerMetre = 0;
  double FLastBias = 0;
};

// A whole report of a location, as the location editor exports it once its views are prepared
// (layers shown as chosen, the two cameras centred): the ticked pages in order, each with its
// info box or not, then the file written whole.
struct TStageReportRequest {
  const TGLBaseSceneObject *Root = nullptr; // the scene drawn in the view pages
  TGLCamera *TopCamera = nullptr;           // orthographic, looking down (top view, XZ)
  TGLCamera *FrontCamera = nullptr;         // orthographic, looking along -Z (front view, XY)
  const TGLBaseSceneObject *FixturesParent = nullptr;
  const TGLBaseSceneObject *StructuresParent = nullptr; // the location
  const TDevices *Devices = nullptr;
  const IWizardGroupNames *GroupNames = nullptr;
  std::array<bool, 4> Pages{true, true, true, true}; // top view, front view, fixture list, structure list
  std::array<bool, 4> InfoBoxes{true, true, true, true};
};
// False when the file could not be written (the old one is kept).
bool WriteStageReport(const TStageReportRequest &request, const QString &fileName);
