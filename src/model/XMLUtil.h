#pragma once
// The small layer through which every persisted class reads and writes its XML: attributes
// with defaults, locale-free number texts, documents, files and subtree copies.
//
// Nodes are pugixml handles: a null node is valid everywhere (getters give the default, setters
// do nothing). A document is shared; its nodes stay valid while a holder keeps it.

#include <QString>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>

using TXMLNode = pugi::xml_node;
using TXMLDocument = std::shared_ptr<pugi::xml_document>;

// A file that cannot be read or written, or is not well-formed XML.
class EXMLError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

QString getAttributeString(TXMLNode node, const char *name, const QString &def);
int32_t getAttributeInteger(TXMLNode node, const char *name, int32_t def);
double getAttributeFloat(TXMLNode node, const char *name, double def);
bool getAttributeBoolean(TXMLNode node, const char *name, bool def);

void setAttributeString(TXMLNode node, const char *name, const QString &value);
void setAttributeInteger(TXMLNode node, const char *name, int32_t value);
void setAttributeFloat(TXMLNode node, const char *name, double value);
// Writes "True"/"False".
void setAttributeBoolean(TXMLNode node, const char *name, bool value);
// A boolean handed to the document directly is written "true"/"false".
void setAttributeBoolLower(TXMLNode node, const char *name, bool value);

// Names built at run time ("Form_" + window name, ...).
QString getAttributeString(TXMLNode node, const QString &name, const QString &def);
void setAttributeString(TXMLNode node, const QString &name, const QString &value);

bool hasAttribute(TXMLNode node, const char *name);

// The two ways to reach a child element: find it (a null node when absent), or take it by
// name, appending an empty one when absent.
TXMLNode FindNode(TXMLNode parent, const char *name);
TXMLNode ChildNode(TXMLNode parent, const char *name);
// Appends a new child element.
TXMLNode AddChild(TXMLNode parent, const char *name);

// Element text (the text children of an element).
QString NodeText(TXMLNode node);
void SetNodeText(TXMLNode node, const QString &text);
QString NodeName(TXMLNode node);

TXMLDocument GetNewXMLDocument();
void FreeAndNilXMLDocument(TXMLDocument &doc);
// The document element (the root), a null node when the document has none.
TXMLNode DocumentElement(const TXMLDocument &doc);

// Loads a file into the document, replacing its content. Throws EXMLError with the reason
// (missing file, unreadable, malformed XML with its position).
void ReadKorvaneXMLFile(const TXMLDocument &doc, const QString &fileName);
// Loads XML from memory, replacing the content; throws EXMLError.
void ReadKorvaneXMLText(const TXMLDocument &doc, const QByteArray &xml);
// Writes the whole document, replacing the file; the file is written whole or not at all.
// Throws EXMLError.
void WriteKorvaneXMLFile(const TXMLDocument &doc, const QString &fileName);
// The text the file would hold.
QByteArray KorvaneXMLText(const TXMLDocument &doc);

// Copies the source's attributes onto the target, then its child elements, recursively.
void CloneKorvaneXMLNode(TXMLNode source, TXMLNode target);
