#pragma once
// A program folder of its own for 3D library cases: wpBaseDir points into a temporary folder
// while the fixture lives, and object files are written into its "3dlibrary".

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// The library the program folder is given (data/3dlibrary of the sources).
inline QString SourceLibrary3dDir() { return QStringLiteral(VELTRANO_TEST_DATA "/../../data/3dlibrary/"); }

// A primitive of the given class with a colour and a position, as object files hold them.
inline QByteArray Primitive3dXml(const char *className, double z = 0, const char *name = nullptr) {
  QByteArray xml = QByteArray("<object className=\"") + className + "\"><config>";
  if (name)
    xml += QByteArray("<item type=\"string\" name=\"name\" value=\"") + name + "\"/>";
  xml += "<item type=\"color\" name=\"color\" value=\"255\"/>"
         "<item type=\"real\" name=\"pos.z\" value=\"" + QByteArray::number(z) + "\"/>"
         "</config></object>";
  return xml;
}

// A reference to a library file, as locations and objects hold it.
inline QByteArray Reference3dXml(const char *library, const char *file, const char *name = nullptr, int layer = 0) {
  QByteArray xml = "<gl3dobject layer=\"" + QByteArray::number(layer) + "\"><config>";
  if (name)
    xml += QByteArray("<item type=\"string\" name=\"name\" value=\"") + name + "\"/>";
  xml += QByteArray("<item type=\"string\" name=\"library\" value=\"") + library + "\"/>";
  xml += QByteArray("<item type=\"filename\" name=\"filename\" value=\"") + file + "\"/>";
  xml += "</config></gl3dobject>";
  return xml;
}

struct TProgramFolder3d {
  TProgramFolder3d() : saved(wpBaseDir) {
    wpBaseDir = dir.path() + u'/';
    QDir().mkpath(wpBaseDir + QStringLiteral("3dlibrary/user"));
  }
  ~TProgramFolder3d() { wpBaseDir = saved; }
  TProgramFolder3d(const TProgramFolder3d &) = delete;
  TProgramFolder3d &operator=(const TProgramFolder3d &) = delete;

  QString Path(const QString &name) const { return wpBaseDir + name; }
  // Writes "3dlibrary/<library>/<file>.3dobject" with the given content of its gl3dobject.
  void WriteObject(const QString &library, const QString &file, const QByteArray &content, int layer = 3,
                   const QByteArray &rootAttributes = {}) const {
    WriteFile(QStringLiteral("3dlibrary/") + library + u'/' + file + QStringLiteral(".3dobject"),
              "<singleobject" + rootAttributes + "><gl3dobject layer=\"" + QByteArray::number(layer) + "\">" + content +
                  "</gl3dobject></singleobject>");
  }
  void WriteFile(const QString &name, const QByteArray &text) const {
    const QString path = Path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(text);
  }
  QByteArray ReadFile(const QString &name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Copies the program's own library (data/3dlibrary) into this folder.
  void CopySourceLibrary() const {
    const QDir source(SourceLibrary3dDir());
    for (const QString &lib : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QDir().mkpath(Path(QStringLiteral("3dlibrary/") + lib));
      for (const QString &file : QDir(source.filePath(lib)).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(source.filePath(lib + u'/' + file), Path(QStringLiteral("3dlibrary/") + lib + u'/' + file));
    }
  }

  QTemporaryDir dir;
  QString saved;
};

// A "gl3dobject" element holding `levels` user objects nested one inside the other (layer 3),
// `innermost` inside the deepest: built at run time, the deepest cases are megabytes.
inline QByteArray Nested3dXml(int levels, const QByteArray &innermost = {}) {
  static const QByteArray open = "<gl3dobject layer=\"3\">";
  static const QByteArray close = "</gl3dobject>";
  QByteArray xml;
  xml.reserve(levels * (open.size() + close.size()) + innermost.size());
  for (int i = 0; i < levels; ++i)
    xml += open;
  xml += innermost;
  for (int i = 0; i < levels; ++i)
    xml += close;
  return xml;
}

// The messages of one logging category while it lives (warnings only by default).
class TCategoryLog {
public:
  explicit TCategoryLog(const char *category) {
    FCategory = category;
    FMessages.clear();
    FPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
      if (type >= QtWarningMsg && context.category && qstrcmp(context.category, FCategory) == 0)
        FMessages.append(text);
    });
  }
  ~TCategoryLog() { qInstallMessageHandler(FPrevious); }
  TCategoryLog(const TCategoryLog &) = delete;
  TCategoryLog &operator=(const TCategoryLog &) = delete;
  // The messages that contain `part`.
  int Count(const QString &part) const {
    int n = 0;
    for (const QString &m : FMessages)
      n += m.contains(part) ? 1 : 0;
    return n;
  }

private:
  static inline const char *FCategory = nullptr;
  static inline QStringList FMessages;
  QtMessageHandler FPrevious = nullptr;
};
