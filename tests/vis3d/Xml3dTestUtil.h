#pragma once
// Small helpers for the 3D tests: a node to write into and the text of what was written.

#include "model/XMLUtil.h"

#include <QByteArray>
#include <sstream>
#include <string>

struct TXml3dDoc {
  TXml3dDoc() : doc(GetNewXMLDocument()) { root = doc->append_child("root"); }
  // Parses a fragment under a fresh root and gives its first element.
  TXMLNode Parse(const char *xml) {
    ReadKorvaneXMLText(doc, QByteArray("<root>") + xml + "</root>");
    root = DocumentElement(doc);
    return root.first_child();
  }
  TXMLDocument doc;
  TXMLNode root;
};

// The element's text in one line, as the file would hold it without indentation.
inline std::string XmlText(TXMLNode node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}
