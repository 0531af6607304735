#include "model/XMLUtil.h"

#include "platform/Rtl.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <vector>

namespace {
// Whitespace inside attribute values is data (multi-line texts): keep it as written.
constexpr unsigned kParseFlags = (pugi::parse_default & ~pugi::parse_wconv_attribute) | pugi::parse_declaration;
constexpr unsigned kFormatFlags = pugi::format_indent;
const char *const kIndent = "  ";

inline QString fromUtf8(const char *s) { return QString::fromUtf8(s); }

void loadResult(const pugi::xml_parse_result &result, const QString &what) {
  if (!result)
    throw EXMLError(QStringLiteral("%1: %2 at offset %3")
                        .arg(what, QString::fromUtf8(result.description()))
                        .arg(result.offset)
                        .toStdString());
}
} // namespace

QString getAttributeString(TXMLNode node, const char *name, const QString &def) {
  if (!node)
    return def;
  const pugi::xml_attribute a = node.attribute(name);
  return a ? fromUtf8(a.value()) : def;
}

QString getAttributeString(TXMLNode node, const QString &name, const QString &def) {
  return getAttributeString(node, name.toUtf8().constData(), def);
}

int32_t getAttributeInteger(TXMLNode node, const char *name, int32_t def) {
  const QString text = TrimText(getAttributeString(node, name, QString()));
  if (text.isEmpty())
    return def;
  return StrToIntDef(text, def);
}

double getAttributeFloat(TXMLNode node, const char *name, double def) {
  double v = 0;
  return TryXmlToFloat(getAttributeString(node, name, QString()), v) ? v : def;
}

bool getAttributeBoolean(TXMLNode node, const char *name, bool def) {
  const QString text = TrimText(getAttributeString(node, name, QString())).toUpper();
  if (text == QLatin1String("TRUE"))
    return true;
  if (text == QLatin1String("FALSE"))
    return false;
  return def;
}

bool hasAttribute(TXMLNode node, const char *name) { return node && node.attribute(name); }

void setAttributeString(TXMLNode node, const char *name, const QString &value) {
  if (!node)
    return;
  pugi::xml_attribute a = node.attribute(name);
  if (!a)
    a = node.append_attribute(name);
  a.set_value(value.toUtf8().constData());
}

void setAttributeString(TXMLNode node, const QString &name, const QString &value) {
  setAttributeString(node, name.toUtf8().constData(), value);
}

void setAttributeInteger(TXMLNode node, const char *name, int32_t value) {
  setAttributeString(node, name, QString::number(value));
}

void setAttributeFloat(TXMLNode node, const char *name, double value) {
  setAttributeString(node, name, FloatToStrXml(value));
}

void setAttributeBoolean(TXMLNode node, const char *name, bool value) {
  setAttributeString(node, name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void setAttributeBoolLower(TXMLNode node, const char *name, bool value) {
  setAttributeString(node, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

TXMLNode FindNode(TXMLNode parent, const char *name) {
  return parent ? parent.child(name) : TXMLNode();
}

TXMLNode ChildNode(TXMLNode parent, const char *name) {
  if (!parent)
    return TXMLNode();
  TXMLNode child = parent.child(name);
  return child ? child : parent.append_child(name);
}

TXMLNode AddChild(TXMLNode parent, const char *name) {
  return parent ? parent.append_child(name) : TXMLNode();
}

QString NodeText(TXMLNode node) { return node ? fromUtf8(node.text().get()) : QString(); }

void SetNodeText(TXMLNode node, const QString &text) {
  if (node)
    node.text().set(text.toUtf8().constData());
}

QString NodeName(TXMLNode node) { return node ? fromUtf8(node.name()) : QString(); }

TXMLDocument GetNewXMLDocument() { return std::make_shared<pugi::xml_document>(); }

void FreeAndNilXMLDocument(TXMLDocument &doc) { doc.reset(); }

TXMLNode DocumentElement(const TXMLDocument &doc) {
  return doc ? doc->document_element() : TXMLNode();
}

void ReadKorvaneXMLText(const TXMLDocument &doc, const QByteArray &xml) {
  if (!doc)
    throw EXMLError("no document");
  doc->reset();
  loadResult(doc->load_buffer(xml.constData(), static_cast<size_t>(xml.size()), kParseFlags),
             QStringLiteral("XML"));
}

void ReadKorvaneXMLFile(const TXMLDocument &doc, const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EXMLError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EXMLError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
  if (!doc)
    throw EXMLError("no document");
  doc->reset();
  loadResult(doc->load_buffer(data.constData(), static_cast<size_t>(data.size()), kParseFlags), fileName);
}

namespace {
// Collects the document's text straight into the result (a large show is several megabytes:
// a string stream would copy it twice more).
class TByteArrayWriter final : public pugi::xml_writer {
public:
  void write(const void *data, size_t size) override {
    const qsizetype n = static_cast<qsizetype>(size);
    if (text.capacity() - text.size() < n)
      text.reserve(std::max<qsizetype>(2 * text.capacity(), text.size() + n));
    text.append(static_cast<const char *>(data), n);
  }
  QByteArray text;
};
} // namespace

QByteArray KorvaneXMLText(const TXMLDocument &doc) {
  if (!doc)
    return QByteArray();
  TByteArrayWriter writer;
  doc->save(writer, kIndent, kFormatFlags, pugi::encoding_utf8);
  return std::move(writer.text);
}

void WriteKorvaneXMLFile(const TXMLDocument &doc, const QString &fileName) {
  const QByteArray data = KorvaneXMLText(doc);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    throw EXMLError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}

void CloneKorvaneXMLNode(TXMLNode source, TXMLNode target) {
  if (!source || !target)
    return;
  // Iterative, so that a deeply nested file cannot exhaust the native stack.
  std::vector<std::pair<TXMLNode, TXMLNode>> pending{{source, target}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    for (pugi::xml_attribute a : from.attributes()) {
      pugi::xml_attribute t = to.attribute(a.name());
      if (!t)
        t = to.append_attribute(a.name());
      t.set_value(a.value());
    }
    std::vector<std::pair<TXMLNode, TXMLNode>> children;
    for (TXMLNode child : from.children())
      if (child.type() == pugi::node_element)
        children.emplace_back(child, to.append_child(child.name()));
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}
