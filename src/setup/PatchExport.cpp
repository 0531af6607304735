/*
 * Turns one fixture into an XML document and saves it, handing any standard exception back as
 * error text.
 */
#include "setup/PatchExport.h"

#include "model/XMLUtil.h"
#include "model/classDevice.h"
#include "ui/ReadErrorText.h"

#include <QFileInfo>

#include <exception>

QString ExportFixtureFileName(const QString &chosen) {
  return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".fixture") : chosen;
}

bool WriteFixtureFile(const TDevice &device, const QString &fileName, QString &error) {
  // Cleared first, so that a successful write never leaves an earlier message behind.
  error.clear();
  try {
    const TXMLDocument doc = GetNewXMLDocument();
    const TXMLNode devices = AddChild(doc->root(), "devices");
    device.getXML(devices);
    WriteKorvaneXMLFile(doc, fileName);
  } catch (const std::exception &e) {
    error = ReadErrorText(e);
    return false;
  }
  return true;
}
