#pragma once
// The small layer through which every persisted class reads and writes its XML: attributes
// with defaults, locale-free number texts, documents, files and subtree copies.
//
// Nodes are pugixml handles: a null node is valid everywhere (getters give the default, setters
// do nothing). A document is shared; its nodes stay valid while a holder keeps it.

#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ReadErrors.h"

using TXMLNode = pugi::xml_node;
using TXMLAttribute = pugi::xml_attribute;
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

// The same readers on an attribute already found (a null attribute gives the default).
QString getAttributeString(TXMLAttribute a, const QString &def);
int32_t getAttributeInteger(TXMLAttribute a, int32_t def);
double getAttributeFloat(TXMLAttribute a, double def);
bool getAttributeBoolean(TXMLAttribute a, bool def);
// The document's own conversions (decimal or "$" hexadecimal integers with blanks around;
// "true"/"false" in any case, or a number, 0 being false): false when the text does not convert.
bool TryAttributeInteger(TXMLAttribute a, int32_t &value);
bool TryAttributeBoolean(TXMLAttribute a, bool &value);
// Raises the reader's conversion error (EBadValueError) for a present attribute whose text is not
// a valid value of its kind: "'x' is not a valid integer value (attribute "Name")".
[[noreturn]] void ThrowBadAttributeValue(TXMLAttribute a, TValueKind kind);

// Writers for an element being written fresh: each appends its attribute without looking for
// one of the same name, so an element of n attributes costs n steps, not n². A writer appends a
// name once; an element kept from a file is updated with the setAttribute... forms above.
void addAttributeString(TXMLNode node, const char *name, const QString &value);
void addAttributeInteger(TXMLNode node, const char *name, int32_t value);
void addAttributeFloat(TXMLNode node, const char *name, double value);
void addAttributeBoolean(TXMLNode node, const char *name, bool value);   // "True"/"False"
void addAttributeBoolLower(TXMLNode node, const char *name, bool value); // "true"/"false"

// The attribute names one owner reads, hashed once, so that an element's attributes can be
// visited once in file order and each put in its owner's slot.
class TXMLAttributeNames {
public:
  // Names best in the order the owner writes them; a name listed twice keeps its first slot.
  explicit TXMLAttributeNames(std::vector<std::string> names);
  // The slot of the name, -1 for a name the owner does not read.
  int IndexOf(const char *name) const;
  int Count() const { return static_cast<int>(FNames.size()); }
  const char *Name(int index) const { return FNames[static_cast<size_t>(index)].c_str(); }
  // Whether the slot is its name's (false for the repeat of a name listed before).
  bool Canonical(int index) const { return FCanonical[static_cast<size_t>(index)]; }

private:
  std::vector<std::string> FNames;
  std::vector<bool> FCanonical;
  std::vector<uint16_t> FTable; // open addressing: slot + 1, 0 empty
  size_t FMask = 0;
};

// The attributes of one element that its owner reads, found in one pass over the element in
// file order. Of a name given twice the first counts, as a search by name would find it. Reset
// reuses the slots for the next element of the same owner.
class TXMLAttributeSet {
public:
  TXMLAttributeSet(const TXMLAttributeNames &names, TXMLNode node = TXMLNode());
  void Reset(TXMLNode node);
  TXMLAttribute operator[](int index) const { return FSlots[static_cast<size_t>(index)]; }
  // By name: a name of the table through its slot, any other by a search of the element.
  TXMLAttribute Find(const char *name) const;
  TXMLNode Node() const { return FNode; }

private:
  const TXMLAttributeNames &FNames;
  TXMLNode FNode;
  std::vector<TXMLAttribute> FSlots;
};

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
// The same into a buffer the caller keeps between writes: the text replaces its content and
// reuses its memory (a large show is megabytes; fresh pages for each save cost more than
// producing the text).
void KorvaneXMLText(const TXMLDocument &doc, QByteArray &text);
// Writes the text whole to the file, replacing it (QSaveFile); throws EXMLError.
void WriteKorvaneXMLText(const QByteArray &text, const QString &fileName);

// Where an element written fresh goes: under a node of a document, or straight into the text a
// file will hold. The writers of large sections (the fixtures) write through it, so that a save
// produces their text without building their elements first; elsewhere they fill a node. Both
// give the same text, in the document's layout.
class TXMLElementWriter {
public:
  virtual ~TXMLElementWriter() = default;
  // Opens a child of the element open now (at the writer's base when none is open).
  virtual void Begin(const char *name) = 0;
  // An attribute of the element open now, appended after its others.
  virtual void Attribute(const char *name, const char *utf8, size_t size) = 0;
  // The same for a text known to hold nothing that needs escaping (checked once by whoever
  // keeps the text for many writes).
  virtual void PlainAttribute(const char *name, const char *utf8, size_t size) { Attribute(name, utf8, size); }
  // The same for such a text that many elements share (a picture): a writer that can refers
  // to it instead of copying it.
  virtual void SharedAttribute(const char *name, const QByteArray &utf8) {
    PlainAttribute(name, utf8.constData(), static_cast<size_t>(utf8.size()));
  }
  // The element's text; it has no child elements.
  virtual void Text(const char *utf8, size_t size) = 0;
  // Closes the element open now.
  virtual void End() = 0;
  // How many elements are open.
  virtual size_t OpenCount() const = 0;

  // The file forms of the XML helpers above.
  void AttributeString(const char *name, const QString &value);
  void AttributeInteger(const char *name, int32_t value);
  void AttributeBoolean(const char *name, bool value);   // "True"/"False"
  void AttributeBoolLower(const char *name, bool value); // "true"/"false"
  void TextString(const QString &text);
};

// Writes fresh elements under a node of a document.
class TXMLNodeWriter final : public TXMLElementWriter {
public:
  explicit TXMLNodeWriter(TXMLNode parent) : FBase(parent) {}
  void Begin(const char *name) override;
  void Attribute(const char *name, const char *utf8, size_t size) override;
  void Text(const char *utf8, size_t size) override;
  void End() override;
  size_t OpenCount() const override { return FOpen.size(); }
  // The element open now (the base when none is).
  TXMLNode Current() const { return FOpen.empty() ? FBase : FOpen.back(); }

private:
  TXMLNode FBase;
  std::vector<TXMLNode> FOpen;
};

// Children of a document's root that were written as text: each stands in the document as an
// empty element of its name and is written as its stretch of Text. Shared texts (pictures that
// many elements hold) are not copied into Text: each is inserted where it stands. The memory is
// kept for the next document.
struct TXMLTextParts {
  struct TPart {
    TXMLNode node;
    qsizetype begin;
    qsizetype end;
  };
  struct TShared {
    qsizetype at; // where in Text it goes
    QByteArray text;
  };
  QByteArray Text;
  std::vector<TPart> Parts;
  std::vector<TShared> Shared;
  void Clear() {
    Text.resize(0);
    Parts.clear();
    Shared.clear();
  }
};

// Writes fresh elements as text, in the layout a document of them would be saved with when its
// base sits at the given depth: each element at the base starts with its indent and ends with a
// line break. The text is appended to the buffer, whose memory is reused. Element names are
// held until the element ends: they must outlive it (literals and tables of names do).
class TXMLTextWriter final : public TXMLElementWriter {
public:
  TXMLTextWriter(QByteArray &text, int depth);
  // Into the parts' text, shared texts noted where they go instead of copied.
  TXMLTextWriter(TXMLTextParts &parts, int depth);
  ~TXMLTextWriter() override;
  TXMLTextWriter(const TXMLTextWriter &) = delete;
  TXMLTextWriter &operator=(const TXMLTextWriter &) = delete;
  void Begin(const char *name) override;
  void Attribute(const char *name, const char *utf8, size_t size) override;
  void PlainAttribute(const char *name, const char *utf8, size_t size) override;
  void SharedAttribute(const char *name, const QByteArray &utf8) override;
  void Text(const char *utf8, size_t size) override;
  void End() override;
  size_t OpenCount() const override { return FOpen.size(); }
  // How far the buffer's text reaches now.
  qsizetype Size() const { return FUsed; }
  // Bytes appended as they are (already in the document's layout).
  void Raw(const char *data, size_t size);
  // Gives the buffer its final size; called by the destructor too.
  void Finish();

private:
  struct TOpen {
    const char *name;
    bool tagOpen;     // "<name attributes" written, its end not yet
    bool hasElements; // a child element was written
  };
  // Room for size more bytes at the end of the text, grown by doubling when it lacks.
  char *room(size_t size) {
    if (static_cast<size_t>(FCapacity - FUsed) < size)
      grow(size);
    char *at = FData + FUsed;
    FUsed += static_cast<qsizetype>(size);
    return at;
  }
  void grow(size_t size);
  void put(const char *data, size_t size) { std::memcpy(room(size), data, size); }
  void put(char c) { *room(1) = c; }
  void indent(size_t depth);
  void closeTag();
  // " name=\"" of an attribute whose value follows.
  void attributeStart(const char *name);
  void escaped(const char *utf8, size_t size, const uint8_t *special);

  QByteArray &FText;
  char *FData = nullptr;
  qsizetype FCapacity = 0;
  qsizetype FUsed;
  size_t FDepth;
  std::vector<TXMLTextParts::TShared> *FShared = nullptr;
  std::vector<TOpen> FOpen;
  bool FFinished = false;
};

// Whether a text can be written as an attribute value without escaping.
bool XMLAttributeIsPlain(const char *utf8, size_t size);

// Where a document's text goes. Text handed over as stable stays where it is until the sink is
// done, so a sink that can takes it without a copy.
class TXMLTextSink : public pugi::xml_writer {
public:
  virtual void writeStable(const char *data, size_t size) { write(data, size); }
};

// The document's text with the root's children of parts taken from their text, through sink
// (the same text as the document would have with those children built as elements).
void KorvaneXMLText(const TXMLDocument &doc, const TXMLTextParts &parts, TXMLTextSink &sink);
void KorvaneXMLText(const TXMLDocument &doc, const TXMLTextParts &parts, QByteArray &text);

// A file written whole (QSaveFile) from text that comes in stretches: short ones are gathered in
// the buffer (its memory reused from file to file), stable ones are handed to the system as
// they are, many at once, and the disk starts on what is written while the rest is produced. A
// failure is kept and raised by Commit as EXMLError, so that the document's writer is never left
// by an exception.
class TXMLFileWriter final : public TXMLTextSink {
public:
  TXMLFileWriter(const QString &fileName, QByteArray &buffer);
  ~TXMLFileWriter() override;
  TXMLFileWriter(const TXMLFileWriter &) = delete;
  TXMLFileWriter &operator=(const TXMLFileWriter &) = delete;
  void write(const void *data, size_t size) override;
  void writeStable(const char *data, size_t size) override;
  // Everything written reaches the file, which replaces the old one; throws EXMLError.
  void Commit();

private:
  struct TPending {
    const char *data;
    size_t size;
  };
  void flushBuffer();
  void flushPending();
  std::unique_ptr<class QSaveFile> FFile;
  QByteArray &FBuffer;
  QString FFileName;
  std::vector<TPending> FPending;
  qint64 FPendingBytes = 0;
  qint64 FWritten = 0;
  qint64 FStarted = 0; // how far the disk was asked to start writing
  QString FError;
};

// Copies the source's attributes onto the target, then its child elements, recursively.
void CloneKorvaneXMLNode(TXMLNode source, TXMLNode target);
