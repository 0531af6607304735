/*
 * Lists the example scripts of a folder and loads one as text: a name from ScriptPresetNames
 * becomes a path through ScriptPresetPath, which ReadScriptPresetFile then reads.
 */
#include "script/ScriptPresetFiles.h"

#include "model/DMXPublic.h"
#include "platform/CodePage.h"
#include "script/ScriptModule.h"

#include <QFile>
#include <QStringDecoder>

QStringList ScriptPresetNames(const QString &folder) {
  QStringList names;
  GetFiles(folder, QStringLiteral("korvscript"), names, false, false, false);
  return names;
}

QString ScriptPresetPath(const QString &folder, const QString &name) {
  return folder + QLatin1Char('/') + name + QStringLiteral(".korvscript");
}

bool ReadScriptPresetFile(const QString &path, QString &text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // One byte more than allowed tells a file at the limit from a larger one without reading it all.
  const QByteArray bytes = file.read(qint64(kMaxSourceBytes) + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxSourceBytes || bytes.contains('\0'))
    return false;
  // Stateless makes an incomplete sequence at the end of the file an error too, so such a file is
  // read as code page text.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8.decode(bytes);
  text = utf8.hasError() ? FromCodePage1252(bytes) : std::move(decoded);
  return true;
}
