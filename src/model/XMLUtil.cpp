#include "model/XMLUtil.h"

#include "platform/Rtl.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <vector>

namespace {
// Whitespace inside attribute values is data (multi-line texts): keep it as written. So is an
// element text made only of blanks (a channel named "   "); the blanks between elements, which
// are only layout, are not kept.
constexpr unsigned kParseFlags = (pugi::parse_default & ~pugi::parse_wconv_attribute) | pugi::parse_declaration |
                                 pugi::parse_ws_pcdata_single;
constexpr unsigned kFormatFlags = pugi::format_indent;
const char *const kIndent = "  ";

inline QString fromUtf8(const char *s) { return QString::fromUtf8(s); }

// The documents' memory pages (pugixml allocates its nodes and texts in pages of one size) are
// kept for the next document instead of going back to the system: a show of some megabytes is
// built for every save, and faulting in fresh pages for it each time costs more than building
// it. Blocks of other sizes (large texts, a file's buffer) come and go as usual. A block that was
// not handed out here is freed as usual too, so the functions may be installed at any time.
class TPagePool {
public:
  static void *Allocate(size_t size) { return Instance().allocate(size); }
  static void Deallocate(void *block) { Instance().deallocate(block); }

private:
  // Never destroyed: documents held by static objects are freed after every destructor ran.
  static TPagePool &Instance() {
    static TPagePool *const pool = new TPagePool;
    return *pool;
  }
  static bool pooledSize(size_t size) { return size >= kPageData && size <= kPageData + 512; }
  void *allocate(size_t size) {
    if (!pooledSize(size))
      return std::malloc(size);
    std::lock_guard lock(FLock);
    if (FPageSize == 0)
      FPageSize = size;
    if (size != FPageSize)
      return std::malloc(size);
    void *block = nullptr;
    if (!FFree.empty()) {
      block = FFree.back();
      FFree.pop_back();
    } else {
      block = std::malloc(size);
    }
    if (block)
      FOurs.insert(block);
    return block;
  }
  void deallocate(void *block) {
    if (!block)
      return;
    {
      std::lock_guard lock(FLock);
      if (FOurs.erase(block) > 0) {
        if (FFree.size() * FPageSize < kKeptBytes) {
          FFree.push_back(block);
          return;
        }
      }
    }
    std::free(block);
  }

  static constexpr size_t kPageData = 32768; // pugixml's page
  static constexpr size_t kKeptBytes = size_t(256) << 20;
  std::mutex FLock;
  size_t FPageSize = 0;
  std::vector<void *> FFree;
  std::unordered_set<void *> FOurs;
};

[[maybe_unused]] const bool kPagePoolInstalled =
    (pugi::set_memory_management_functions(&TPagePool::Allocate, &TPagePool::Deallocate), true);

void loadResult(const pugi::xml_parse_result &result, const QString &what) {
  if (!result)
    throw EXMLError(QStringLiteral("%1: %2 at offset %3")
                        .arg(what, QString::fromUtf8(result.description()))
                        .arg(result.offset)
                        .toStdString());
}
} // namespace

namespace {
// A decimal integer as this system writes it ("-" and at most nine digits): converted without
// building a text. Anything else (blanks, "$" hexadecimal, larger numbers) takes the full way.
bool plainInteger(const char *s, int32_t &value) {
  const bool negative = *s == '-';
  if (negative)
    ++s;
  int32_t v = 0;
  int digits = 0;
  // A tenth digit leaves the fast way before it could overflow.
  for (; *s >= '0' && *s <= '9'; ++s, ++digits) {
    if (digits == 9)
      return false;
    v = v * 10 + (*s - '0');
  }
  if (*s != '\0' || digits == 0)
    return false;
  value = negative ? -v : v;
  return true;
}

// "true" or "false" in any letter case, exactly: 1 or 0; -1 for any other text.
int plainBoolean(const char *s) {
  const auto same = [s](const char *word) {
    size_t i = 0;
    for (; word[i]; ++i)
      if ((s[i] | 0x20) != word[i])
        return false;
    return s[i] == '\0';
  };
  return same("true") ? 1 : same("false") ? 0 : -1;
}

// Calls use with the UTF-8 of the text (NUL-terminated); the short ASCII texts most attributes
// hold go through a buffer on the stack instead of a heap copy.
template <class F> void withUtf8(const QString &text, F &&use) {
  constexpr qsizetype kShort = 128;
  const qsizetype n = text.size();
  if (n < kShort) {
    char buffer[kShort];
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype i = 0;
    for (; i < n && p[i] < 0x80 && p[i] != 0; ++i)
      buffer[i] = static_cast<char>(p[i]);
    if (i == n) {
      buffer[n] = '\0';
      use(static_cast<const char *>(buffer));
      return;
    }
  }
  const QByteArray utf8 = text.toUtf8();
  use(utf8.constData());
}

TXMLAttribute findAttribute(TXMLNode node, const char *name) {
  return node ? node.attribute(name) : TXMLAttribute();
}

// The attribute of that name, appended when the element lacks it.
TXMLAttribute attributeForWriting(TXMLNode node, const char *name) {
  TXMLAttribute a = node.attribute(name);
  return a ? a : node.append_attribute(name);
}
} // namespace

QString getAttributeString(TXMLAttribute a, const QString &def) { return a ? fromUtf8(a.value()) : def; }

int32_t getAttributeInteger(TXMLAttribute a, int32_t def) {
  if (!a)
    return def;
  int32_t v = 0;
  if (plainInteger(a.value(), v))
    return v;
  const QString text = TrimText(fromUtf8(a.value()));
  if (text.isEmpty())
    return def;
  return StrToIntDef(text, def);
}

double getAttributeFloat(TXMLAttribute a, double def) {
  double v = 0;
  return TryXmlToFloat(getAttributeString(a, QString()), v) ? v : def;
}

bool getAttributeBoolean(TXMLAttribute a, bool def) {
  if (!a)
    return def;
  const int plain = plainBoolean(a.value());
  if (plain >= 0)
    return plain == 1;
  const QString text = TrimText(fromUtf8(a.value())).toUpper();
  if (text == QLatin1String("TRUE"))
    return true;
  if (text == QLatin1String("FALSE"))
    return false;
  return def;
}

bool TryAttributeInteger(TXMLAttribute a, int32_t &value) {
  if (!a)
    return false;
  return plainInteger(a.value(), value) || TryStrToInt(fromUtf8(a.value()), value);
}

void ThrowBadAttributeValue(TXMLAttribute a, TValueKind kind) {
  throw EBadValueError(getAttributeString(a, QString()), kind, fromUtf8(a.name()));
}

bool TryAttributeBoolean(TXMLAttribute a, bool &value) {
  if (!a)
    return false;
  const int plain = plainBoolean(a.value());
  if (plain >= 0) {
    value = plain == 1;
    return true;
  }
  const QString text = fromUtf8(a.value());
  const QString upper = TrimText(text).toUpper();
  if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
    value = upper == QLatin1String("TRUE");
    return true;
  }
  int32_t n = 0;
  if (!TryStrToInt(text, n))
    return false;
  value = n != 0;
  return true;
}

QString getAttributeString(TXMLNode node, const char *name, const QString &def) {
  return getAttributeString(findAttribute(node, name), def);
}

QString getAttributeString(TXMLNode node, const QString &name, const QString &def) {
  return getAttributeString(node, name.toUtf8().constData(), def);
}

int32_t getAttributeInteger(TXMLNode node, const char *name, int32_t def) {
  return getAttributeInteger(findAttribute(node, name), def);
}

double getAttributeFloat(TXMLNode node, const char *name, double def) {
  return getAttributeFloat(findAttribute(node, name), def);
}

bool getAttributeBoolean(TXMLNode node, const char *name, bool def) {
  return getAttributeBoolean(findAttribute(node, name), def);
}

bool hasAttribute(TXMLNode node, const char *name) { return node && node.attribute(name); }

void setAttributeString(TXMLNode node, const char *name, const QString &value) {
  if (!node)
    return;
  TXMLAttribute a = attributeForWriting(node, name);
  withUtf8(value, [&a](const char *utf8) { a.set_value(utf8); });
}

void setAttributeString(TXMLNode node, const QString &name, const QString &value) {
  setAttributeString(node, name.toUtf8().constData(), value);
}

void setAttributeInteger(TXMLNode node, const char *name, int32_t value) {
  if (node)
    attributeForWriting(node, name).set_value(static_cast<int>(value));
}

void setAttributeFloat(TXMLNode node, const char *name, double value) {
  setAttributeString(node, name, FloatToStrXml(value));
}

void setAttributeBoolean(TXMLNode node, const char *name, bool value) {
  if (node)
    attributeForWriting(node, name).set_value(value ? "True" : "False");
}

void setAttributeBoolLower(TXMLNode node, const char *name, bool value) {
  if (node)
    attributeForWriting(node, name).set_value(value ? "true" : "false");
}

void addAttributeString(TXMLNode node, const char *name, const QString &value) {
  if (!node)
    return;
  TXMLAttribute a = node.append_attribute(name);
  withUtf8(value, [&a](const char *utf8) { a.set_value(utf8); });
}

void addAttributeInteger(TXMLNode node, const char *name, int32_t value) {
  if (node)
    node.append_attribute(name).set_value(static_cast<int>(value));
}

void addAttributeFloat(TXMLNode node, const char *name, double value) {
  addAttributeString(node, name, FloatToStrXml(value));
}

void addAttributeBoolean(TXMLNode node, const char *name, bool value) {
  if (node)
    node.append_attribute(name).set_value(value ? "True" : "False");
}

void addAttributeBoolLower(TXMLNode node, const char *name, bool value) {
  if (node)
    node.append_attribute(name).set_value(value ? "true" : "false");
}

// ---------------------------------------------------------------------------------------------
// One pass over an element's attributes

namespace {
uint32_t nameHash(const char *s) {
  uint32_t h = 2166136261u; // FNV-1a
  for (; *s; ++s)
    h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
  return h;
}
} // namespace

TXMLAttributeNames::TXMLAttributeNames(std::vector<std::string> names) : FNames(std::move(names)) {
  size_t size = 16;
  while (size < 2 * FNames.size())
    size *= 2;
  FTable.assign(size, 0);
  FMask = size - 1;
  FCanonical.assign(FNames.size(), false);
  for (size_t i = 0; i < FNames.size(); ++i) {
    if (IndexOf(FNames[i].c_str()) >= 0)
      continue; // a name listed twice keeps its first slot
    FCanonical[i] = true;
    size_t h = nameHash(FNames[i].c_str()) & FMask;
    while (FTable[h] != 0)
      h = (h + 1) & FMask;
    FTable[h] = static_cast<uint16_t>(i + 1);
  }
}

int TXMLAttributeNames::IndexOf(const char *name) const {
  for (size_t h = nameHash(name) & FMask; FTable[h] != 0; h = (h + 1) & FMask) {
    const int index = FTable[h] - 1;
    if (std::strcmp(FNames[static_cast<size_t>(index)].c_str(), name) == 0)
      return index;
  }
  return -1;
}

TXMLAttributeSet::TXMLAttributeSet(const TXMLAttributeNames &names, TXMLNode node) : FNames(names) {
  Reset(node);
}

void TXMLAttributeSet::Reset(TXMLNode node) {
  FNode = node;
  FSlots.assign(static_cast<size_t>(FNames.Count()), TXMLAttribute());
  if (!node)
    return;
  // Attributes usually come in the order their owner writes them, which is the order of its
  // names: the next name is tried first, the hash only when it is another.
  int next = 0;
  for (TXMLAttribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const int index = next < FNames.Count() && FNames.Canonical(next) && std::strcmp(FNames.Name(next), a.name()) == 0
                          ? next
                          : FNames.IndexOf(a.name());
    next = index + 1;
    if (index >= 0 && !FSlots[static_cast<size_t>(index)])
      FSlots[static_cast<size_t>(index)] = a;
  }
}

TXMLAttribute TXMLAttributeSet::Find(const char *name) const {
  const int index = FNames.IndexOf(name);
  return index >= 0 ? FSlots[static_cast<size_t>(index)] : findAttribute(FNode, name);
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
  if (!doc)
    throw EXMLError("no document");
  // The file is read once into memory that the document then owns and parses in place (a show
  // is megabytes: no second copy of it).
  const qint64 size = file.size();
  if (size > 0 && !file.isSequential()) {
    void *buffer = pugi::get_memory_allocation_function()(static_cast<size_t>(size));
    if (!buffer)
      throw EXMLError(QStringLiteral("%1: not enough memory").arg(fileName).toStdString());
    if (file.read(static_cast<char *>(buffer), size) != size || file.error() != QFileDevice::NoError) {
      pugi::get_memory_deallocation_function()(buffer);
      throw EXMLError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    }
    doc->reset();
    loadResult(doc->load_buffer_inplace_own(buffer, static_cast<size_t>(size), kParseFlags), fileName);
    return;
  }
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EXMLError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
  doc->reset();
  loadResult(doc->load_buffer(data.constData(), static_cast<size_t>(data.size()), kParseFlags), fileName);
}

namespace {
// Collects the document's text straight into one buffer, grown by doubling and used from its
// start: the text is produced once and copied nowhere else before it reaches the file.
class TBufferWriter final : public TXMLTextSink {
public:
  explicit TBufferWriter(QByteArray &text) : FText(text) {
    // Everything the buffer held before is working room.
    FText.resize(std::max<qsizetype>(FText.capacity(), 64 * 1024));
  }
  ~TBufferWriter() override { FText.resize(FUsed); }
  void write(const void *data, size_t size) override {
    const qsizetype n = static_cast<qsizetype>(size);
    if (FText.size() - FUsed < n)
      FText.resize(std::max<qsizetype>(2 * FText.size(), FUsed + n));
    std::memcpy(FText.data() + FUsed, data, size);
    FUsed += n;
  }

private:
  QByteArray &FText;
  qsizetype FUsed = 0;
};
} // namespace

void KorvaneXMLText(const TXMLDocument &doc, QByteArray &text) {
  if (!doc) {
    text.resize(0);
    return;
  }
  TBufferWriter writer(text);
  doc->save(writer, kIndent, kFormatFlags, pugi::encoding_utf8);
}

QByteArray KorvaneXMLText(const TXMLDocument &doc) {
  QByteArray text;
  KorvaneXMLText(doc, text);
  return text;
}

void WriteKorvaneXMLText(const QByteArray &text, const QString &fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw EXMLError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}

void WriteKorvaneXMLFile(const TXMLDocument &doc, const QString &fileName) {
  WriteKorvaneXMLText(KorvaneXMLText(doc), fileName);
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

// ---------------------------------------------------------------------------------------------
// Fresh elements, into a document or straight into text

namespace {
// What the document's writer escapes: in attribute values "&", "<", the quote and every control
// character; in element text "&", "<", ">" and the control characters other than tab and the
// line breaks. A control character becomes "&#" and two digits.
struct TEscapeTables {
  uint8_t attribute[256]{};
  uint8_t text[256]{};
  TEscapeTables() {
    for (int c = 0; c < 32; ++c) {
      attribute[c] = 1;
      text[c] = c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    }
    for (unsigned char c : {'&', '<', '"'})
      attribute[c] = 1;
    for (unsigned char c : {'&', '<', '>'})
      text[c] = 1;
  }
};
const TEscapeTables kEscape;

template <class F> void withUtf8Sized(const QString &text, F &&use) {
  withUtf8(text, [&use](const char *utf8) { use(utf8, std::strlen(utf8)); });
}
} // namespace

bool XMLAttributeIsPlain(const char *utf8, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (kEscape.attribute[static_cast<uint8_t>(utf8[i])])
      return false;
  return true;
}

void TXMLElementWriter::AttributeString(const char *name, const QString &value) {
  withUtf8Sized(value, [&](const char *utf8, size_t size) { Attribute(name, utf8, size); });
}

void TXMLElementWriter::AttributeInteger(const char *name, int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  PlainAttribute(name, digits, static_cast<size_t>(end - digits));
}

void TXMLElementWriter::AttributeBoolean(const char *name, bool value) {
  value ? PlainAttribute(name, "True", 4) : PlainAttribute(name, "False", 5);
}

void TXMLElementWriter::AttributeBoolLower(const char *name, bool value) {
  value ? PlainAttribute(name, "true", 4) : PlainAttribute(name, "false", 5);
}

void TXMLElementWriter::TextString(const QString &text) {
  withUtf8Sized(text, [&](const char *utf8, size_t size) { Text(utf8, size); });
}

void TXMLNodeWriter::Begin(const char *name) { FOpen.push_back(Current().append_child(name)); }

void TXMLNodeWriter::Attribute(const char *name, const char *utf8, size_t size) {
  Current().append_attribute(name).set_value(utf8, size);
}

void TXMLNodeWriter::Text(const char *utf8, size_t size) { Current().text().set(utf8, size); }

void TXMLNodeWriter::End() {
  if (!FOpen.empty())
    FOpen.pop_back();
}

TXMLTextWriter::TXMLTextWriter(QByteArray &text, int depth)
    : FText(text), FUsed(text.size()), FDepth(static_cast<size_t>(std::max(depth, 0))) {
  // Everything the buffer held beyond its text is working room.
  FText.resize(std::max<qsizetype>(FText.capacity(), FUsed + 64 * 1024));
  FData = FText.data();
  FCapacity = FText.size();
  FOpen.reserve(16);
}

TXMLTextWriter::TXMLTextWriter(TXMLTextParts &parts, int depth) : TXMLTextWriter(parts.Text, depth) {
  FShared = &parts.Shared;
}

TXMLTextWriter::~TXMLTextWriter() { Finish(); }

void TXMLTextWriter::Finish() {
  if (!FFinished)
    FText.resize(FUsed);
  FFinished = true;
}

void TXMLTextWriter::grow(size_t size) {
  FText.resize(std::max<qsizetype>(2 * FCapacity, FUsed + static_cast<qsizetype>(size)));
  FData = FText.data();
  FCapacity = FText.size();
}

void TXMLTextWriter::indent(size_t depth) {
  char *at = room(2 * depth);
  std::memset(at, ' ', 2 * depth);
}

void TXMLTextWriter::closeTag() {
  if (!FOpen.empty() && FOpen.back().tagOpen) {
    put('>');
    FOpen.back().tagOpen = false;
  }
}

void TXMLTextWriter::Begin(const char *name) {
  if (!FOpen.empty()) {
    closeTag();
    FOpen.back().hasElements = true;
    put('\n');
  }
  indent(FDepth + FOpen.size());
  put('<');
  put(name, std::strlen(name));
  FOpen.push_back({name, true, false});
}

void TXMLTextWriter::escaped(const char *utf8, size_t size, const uint8_t *special) {
  size_t from = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = static_cast<uint8_t>(utf8[i]);
    if (!special[c])
      continue;
    put(utf8 + from, i - from);
    from = i + 1;
    switch (c) {
    case '&': put("&amp;", 5); break;
    case '<': put("&lt;", 4); break;
    case '>': put("&gt;", 4); break;
    case '"': put("&quot;", 6); break;
    default: {
      const char code[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
      put(code, sizeof code);
    }
    }
  }
  put(utf8 + from, size - from);
}

void TXMLTextWriter::attributeStart(const char *name) {
  const size_t nameSize = std::strlen(name);
  char *at = room(nameSize + 3);
  *at++ = ' ';
  std::memcpy(at, name, nameSize);
  at[nameSize] = '=';
  at[nameSize + 1] = '"';
}

void TXMLTextWriter::Attribute(const char *name, const char *utf8, size_t size) {
  attributeStart(name);
  escaped(utf8, size, kEscape.attribute);
  put('"');
}

void TXMLTextWriter::PlainAttribute(const char *name, const char *utf8, size_t size) {
  const size_t nameSize = std::strlen(name);
  char *at = room(nameSize + size + 4);
  *at++ = ' ';
  std::memcpy(at, name, nameSize);
  at += nameSize;
  *at++ = '=';
  *at++ = '"';
  std::memcpy(at, utf8, size);
  at[size] = '"';
}

void TXMLTextWriter::SharedAttribute(const char *name, const QByteArray &utf8) {
  if (!FShared) {
    PlainAttribute(name, utf8.constData(), static_cast<size_t>(utf8.size()));
    return;
  }
  attributeStart(name);
  FShared->push_back({FUsed, utf8});
  put('"');
}

void TXMLTextWriter::Text(const char *utf8, size_t size) {
  closeTag();
  escaped(utf8, size, kEscape.text);
}

void TXMLTextWriter::End() {
  if (FOpen.empty())
    return;
  const TOpen open = FOpen.back();
  FOpen.pop_back();
  if (open.tagOpen) {
    put(" />", 3);
  } else {
    if (open.hasElements) {
      put('\n');
      indent(FDepth + FOpen.size());
    }
    put("</", 2);
    put(open.name, std::strlen(open.name));
    put('>');
  }
  if (FOpen.empty())
    put('\n');
}

void TXMLTextWriter::Raw(const char *data, size_t size) { put(data, size); }

// ---------------------------------------------------------------------------------------------
// Documents partly given as text, files written in stretches

void KorvaneXMLText(const TXMLDocument &doc, const TXMLTextParts &parts, TXMLTextSink &sink) {
  const TXMLNode root = doc ? doc->document_element() : TXMLNode();
  if (!root || parts.Parts.empty()) {
    if (doc)
      doc->save(sink, kIndent, kFormatFlags, pugi::encoding_utf8);
    return;
  }
  // The document's layout: the declaration, the root's start tag, each child at depth 1, the
  // root's end tag.
  QByteArray head = "<?xml version=\"1.0\"?>\n";
  {
    TXMLTextWriter tag(head, 0);
    tag.Begin(root.name());
    for (const TXMLAttribute a : root.attributes())
      tag.Attribute(a.name(), a.value(), std::strlen(a.value()));
  }
  head += ">\n";
  sink.write(head.constData(), static_cast<size_t>(head.size()));
  auto part = parts.Parts.begin();
  auto shared = parts.Shared.begin();
  for (TXMLNode child = root.first_child(); child; child = child.next_sibling()) {
    if (part == parts.Parts.end() || part->node != child) {
      child.print(sink, kIndent, kFormatFlags, pugi::encoding_utf8, 1);
      continue;
    }
    // The part's text with its shared texts in their places.
    qsizetype from = part->begin;
    for (; shared != parts.Shared.end() && shared->at < part->end; ++shared) {
      sink.writeStable(parts.Text.constData() + from, static_cast<size_t>(shared->at - from));
      sink.writeStable(shared->text.constData(), static_cast<size_t>(shared->text.size()));
      from = shared->at;
    }
    sink.writeStable(parts.Text.constData() + from, static_cast<size_t>(part->end - from));
    ++part;
  }
  const QByteArray tail = QByteArray("</") + root.name() + ">\n";
  sink.write(tail.constData(), static_cast<size_t>(tail.size()));
}

void KorvaneXMLText(const TXMLDocument &doc, const TXMLTextParts &parts, QByteArray &text) {
  TBufferWriter writer(text);
  KorvaneXMLText(doc, parts, writer);
}

namespace {
// Short stretches are gathered up to this size before they go to the file; the disk is asked to
// start writing each time this much more has been written.
constexpr qsizetype kGathered = 256 * 1024;
constexpr qint64 kStartWriting = 4 * 1024 * 1024;
// Stretches handed to the system in one call.
constexpr size_t kPendingStretches = 1024;

// Writes every stretch, going on after a partial write; false with errno set on a failure.
bool writeAll(int fd, std::vector<iovec> &stretches) {
  iovec *next = stretches.data();
  size_t count = stretches.size();
  while (count > 0) {
    const ssize_t n = ::writev(fd, next, static_cast<int>(std::min<size_t>(count, kPendingStretches)));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    size_t done = static_cast<size_t>(n);
    while (count > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      ++next;
      --count;
    }
    if (count > 0) {
      next->iov_base = static_cast<char *>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  return true;
}
} // namespace

TXMLFileWriter::TXMLFileWriter(const QString &fileName, QByteArray &buffer)
    : FFile(std::make_unique<QSaveFile>(fileName)), FBuffer(buffer), FFileName(fileName) {
  FBuffer.resize(0);
  FPending.reserve(kPendingStretches);
  if (!FFile->open(QIODevice::WriteOnly))
    FError = FFile->errorString();
}

TXMLFileWriter::~TXMLFileWriter() = default;

void TXMLFileWriter::flushPending() {
  if (FPending.empty())
    return;
  if (FError.isEmpty()) {
    // Straight to the file's descriptor: the save file's own buffer holds nothing, so its
    // commit (sync, then the rename over the old file) finds the file as written here.
    thread_local std::vector<iovec> stretches;
    stretches.clear();
    for (const TPending &p : FPending)
      stretches.push_back({const_cast<char *>(p.data), p.size});
    if (!writeAll(FFile->handle(), stretches)) {
      FError = QString::fromLocal8Bit(std::strerror(errno));
    } else {
      FWritten += FPendingBytes;
      if (FWritten - FStarted >= kStartWriting) {
        // The disk works on what is written while the rest is produced; the commit then waits
        // only for the last part.
        ::sync_file_range(FFile->handle(), FStarted, FWritten - FStarted, SYNC_FILE_RANGE_WRITE);
        FStarted = FWritten;
      }
    }
  }
  FPending.clear();
  FPendingBytes = 0;
}

void TXMLFileWriter::writeStable(const char *data, size_t size) {
  if (size == 0)
    return;
  flushBuffer();
  FPending.push_back({data, size});
  FPendingBytes += static_cast<qint64>(size);
  if (FPending.size() >= kPendingStretches || FPendingBytes >= kStartWriting)
    flushPending();
}

void TXMLFileWriter::flushBuffer() {
  if (FBuffer.isEmpty())
    return;
  FPending.push_back({FBuffer.constData(), static_cast<size_t>(FBuffer.size())});
  FPendingBytes += FBuffer.size();
  flushPending();
  FBuffer.resize(0);
}

void TXMLFileWriter::write(const void *data, size_t size) {
  flushPending();
  FBuffer.append(static_cast<const char *>(data), static_cast<qsizetype>(size));
  if (FBuffer.size() >= kGathered)
    flushBuffer();
}

void TXMLFileWriter::Commit() {
  flushBuffer();
  flushPending();
  if (FError.isEmpty() && !FFile->commit())
    FError = FFile->errorString();
  if (!FError.isEmpty())
    throw EXMLError(QStringLiteral("%1: %2").arg(FFileName, FError).toStdString());
}
