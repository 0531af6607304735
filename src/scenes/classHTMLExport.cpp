/*
 * Builds an HTML report in memory as UTF-8 and writes it to disk in one go. DialogExecute chooses
 * the file name, StartFile empties the buffer and writes the head, the row and cell methods append
 * to it, and EndFile closes the document and saves it. The methods do not check their order, so
 * the caller must pair the start and end calls. Pictures are embedded as base64 data, which keeps
 * the report a single file.
 */
#include "scenes/classHTMLExport.h"

#include "model/DMXColors.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

const QString THTMLExport::DIALOG_FILTER = QStringLiteral("HTML (*.html)");

namespace {
constexpr const char *HTML_LINE_END = "\r\n";
constexpr int HTML_BASE64_LINE = 76;
}  // namespace

bool THTMLExport::DialogExecute(const TSaveDialog &dialog) {
  // Without a dialog function the result is the same as a cancelled dialog: false, with the
  // earlier file name kept.
  const QString chosen = dialog ? dialog(DIALOG_FILTER) : QString();
  if (chosen.isEmpty())
    return false;
  FFilename = HTMLFileName(chosen);
  return true;
}

// Only the last suffix counts, in either case: "list.HTML" stays as it is, while "list.htm"
// becomes "list.htm.html".
QString THTMLExport::HTMLFileName(const QString &chosen) {
  const QString suffix = QFileInfo(chosen).suffix();
  return suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0 ? chosen : chosen + QStringLiteral(".html");
}

// Red is in the lowest byte, the reverse of HTML's order, so 0x0080FF becomes "#FF8000".
QString THTMLExport::ColorToHtml(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  return QStringLiteral("#%1%2%3")
      .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString THTMLExport::Base64FromBitmap(const QImage &bmp) {
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  // Opaque pixels: the BMP writer then writes 24 bits a pixel.
  bmp.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
  const QByteArray base64 = file.toBase64();
  QString out = QStringLiteral("data:image/bmp;base64,");
  out.reserve(out.size() + base64.size() + base64.size() / HTML_BASE64_LINE * 2);
  // Breaks go between lines, not after the last: 200 characters give lines of 76, 76 and 48 with
  // two breaks.
  for (qsizetype i = 0; i < base64.size(); i += HTML_BASE64_LINE) {
    if (i > 0)
      out += QLatin1String(HTML_LINE_END);
    out += QLatin1String(base64.mid(i, HTML_BASE64_LINE));
  }
  return out;
}

QString THTMLExport::Base64FromKorvaneImage(const QString &s) {
  return Base64FromBitmap(vandrelImageToImageWhiteBackground(s));
}

void THTMLExport::text(const QString &s) { FText += s.toUtf8(); }

void THTMLExport::line(const QString &s) {
  text(s);
  FText += HTML_LINE_END;
}

void THTMLExport::StartFile(const QString &showFileName) {
  FText.clear();
  FLastError.clear();
  line(QStringLiteral("<!doctype html>"));
  line(QStringLiteral("<html>"));
  line(QStringLiteral("  <head>"));
  line(QStringLiteral("    <meta charset=\"utf-8\" />"));
  line(QStringLiteral("    <title>Veltrano - ") + QFileInfo(showFileName).fileName().toHtmlEscaped() +
       QStringLiteral("</title>"));
  line(QStringLiteral("  </head>"));
  line(QStringLiteral("  <body>"));
}

void THTMLExport::WriteH1(const QString &s) { line(QStringLiteral("<h1>") + s.toHtmlEscaped() + QStringLiteral("</h1>")); }

void THTMLExport::StartTable() { line(QStringLiteral("  <table border=\"1\">")); }

void THTMLExport::StartRow() { line(QStringLiteral("<tr>")); }

void THTMLExport::Col(const QString &s) { text(QStringLiteral("<td>") + s.toHtmlEscaped() + QStringLiteral("</td>")); }

void THTMLExport::Col(const QString &s, bool showColor, int32_t color) {
  if (!showColor) {
    Col(s);
    return;
  }
  text(QStringLiteral("<td bgcolor=\"") + ColorToHtml(color) + QStringLiteral("\">") + s.toHtmlEscaped() +
       QStringLiteral("</td>"));
}

// The data goes into the attribute unescaped, so it must hold no quotation mark; the base64 texts
// made above have none.
void THTMLExport::ColImage(const QString &pictureData) {
  text(QStringLiteral("<td><img src=\"") + pictureData + QStringLiteral("\" /></td>"));
}

void THTMLExport::EndRow() { line(QStringLiteral("</tr>")); }

void THTMLExport::EndTable() { line(QStringLiteral("  </table>")); }

bool THTMLExport::EndFile() {
  line(QStringLiteral("  </body>"));
  line(QStringLiteral("</html>"));
  QSaveFile file(FFilename);
  // QSaveFile puts the new file in place only at commit, so a failed open or a short write leaves
  // an existing report as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(FText) != FText.size() || !file.commit()) {
    FLastError = file.errorString();
    return false;
  }
  return true;
}
