#pragma once
// THTMLExport: writes simple HTML reports: a fixed document head, headings, bordered tables of
// rows and cells (optionally coloured) and pictures embedded in the page as Base64 data. The
// scene-list window writes its report of scene lists with it; the patch report uses it too.
//
// Every text handed to it is HTML-escaped, so names holding "&", "<" or a script element show as
// text. The report is UTF-8 (declared in its head), every line ends in CR LF, and it is built in
// memory and written whole when it ends (QSaveFile): a failed export leaves no half file behind
// and an earlier file of that name as it was.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class THTMLExport {
public:
  // The save dialog: shown with the filter given, it answers the chosen path (empty: cancelled).
  using TSaveDialog = std::function<QString(const QString &filter)>;
  static const QString DIALOG_FILTER;

  // Runs the save dialog; FFilename := the chosen path with ".html" appended unless its
  // extension is ".html" in any case. False when the dialog was cancelled.
  bool DialogExecute(const TSaveDialog &dialog);
  QString FFilename;

  // The head, titled with the program's name and the show file's name (without its folder).
  void StartFile(const QString &showFileName);
  void WriteH1(const QString &s);
  void StartTable();
  void StartRow();
  void Col(const QString &s);
  // With showColor the cell's background is `color` (a Windows colour, red in the low byte).
  void Col(const QString &s, bool showColor, int32_t color);
  // A cell holding a picture element of the picture data given (Base64FromBitmap and kin).
  void ColImage(const QString &pictureData);
  void EndRow();
  void EndTable();
  // Ends the document and writes the file whole; false (LastError() says why) when it could not
  // be written.
  bool EndFile();
  QString LastError() const { return FLastError; }
  // The report as written so far.
  const QByteArray &Text() const { return FText; }

  // The chosen name with ".html" appended unless its extension is ".html" in any case.
  static QString HTMLFileName(const QString &chosen);
  // "#RRGGBB" of a Windows colour (0x00BBGGRR), upper-case digits.
  static QString ColorToHtml(int32_t color);
  // "data:image/bmp;base64," and the BMP file of the bitmap in Base64, a CR LF after every 76
  // characters.
  static QString Base64FromBitmap(const QImage &bmp);
  // Base64FromBitmap of a 32 x 32 colour-code picture drawn on white.
  static QString Base64FromKorvaneImage(const QString &s);

private:
  void line(const QString &s);
  void text(const QString &s);
  QByteArray FText;
  QString FLastError;
};
