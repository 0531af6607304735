/*
 * Builds the list of usable show templates from a scan of one folder and answers lookups in it.
 * ReloadModelList matches each info file with a picture and a show; constructing the model then
 * parses the XML, and only a model that comes out valid enters the list. Texts are kept per
 * language code. The list owns its models, so a reload invalidates the pointers the lookups
 * returned.
 */
#include "setup/ShowModels.h"

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"

#include <QDir>
#include <QStringList>

#include <exception>

namespace {

const QString SHOW_MODEL_ENGLISH = QStringLiteral("en");

QString showModelText(const std::map<QString, QString> &texts, const QString &language) {
  // An entry that exists but is empty is returned as it is; only a missing language falls back to
  // English.
  if (const auto it = texts.find(language); it != texts.end())
    return it->second;
  const auto en = texts.find(SHOW_MODEL_ENGLISH);
  return en != texts.end() ? en->second : QString();
}

// The base names of the folder's files with exactly this extension, in listing order.
QStringList showModelBaseNames(const QString &folder, const char *extension) {
  QStringList names;
  GetFiles(folder, QString::fromLatin1(extension), names, false, false, false);
  return names;
}

// The folder's own spelling of a base name matched without regard to case; empty when none.
QString showModelEntry(const QStringList &names, const QString &baseName) {
  for (const QString &n : names)
    if (n.compare(baseName, Qt::CaseInsensitive) == 0)
      return n;
  return {};
}

} // namespace

QString GetModelPath() { return wpBaseDir + QStringLiteral("templates"); }

TShowModel::TShowModel(const QString &folder, const QString &baseName) : FFilename(baseName) {
  LoadAndValidate(folder);
}

void TShowModel::LoadAndValidate(const QString &folder) {
  // Raised only at the very end, so that each early return leaves the model invalid.
  FValid = false;
  const TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadKorvaneXMLFile(doc, folder + u'/' + FFilename + QStringLiteral(".info"));
  } catch (const std::exception &) {
    return;
  }
  const TXMLNode root = DocumentElement(doc);
  if (!root || NodeName(root) != u"template")
    return;
  for (TXMLNode child : root.children()) {
    if (child.type() != pugi::node_element)
      continue;
    const QString language = QString::fromUtf8(child.attribute("language").value());
    // A missing attribute reads as an empty string and is skipped here too.
    if (language.size() < 2)
      continue;
    const QString element = NodeName(child);
    if (element == u"name") {
      FName[language] = NodeText(child).trimmed();
    } else if (element == u"description") {
      QString text = NodeText(child);
      // Layout characters are removed, not replaced by blanks; the intended line breaks are the
      // "$" signs that GetDescription expands.
      text.remove(u'\r');
      text.remove(u'\n');
      text.remove(u'\t');
      FDescription[language] = text.trimmed();
    }
  }
  // Provisional paths in the info file's spelling; ReloadModelList replaces them with the folder's
  // own.
  SetImagePath(folder + u'/' + FFilename + QStringLiteral(".jpg"));
  SetShowPath(folder + u'/' + FFilename + QStringLiteral(".show"));
  // Both texts were trimmed, so one made only of blanks counts as missing.
  FValid = !showModelText(FName, SHOW_MODEL_ENGLISH).isEmpty() &&
           !showModelText(FDescription, SHOW_MODEL_ENGLISH).isEmpty();
}

QString TShowModel::GetName(const QString &language) const { return showModelText(FName, language); }

QString TShowModel::GetDescription(const QString &language) const {
  QString text = showModelText(FDescription, language);
  text.replace(u'$', QStringLiteral("\r\n"));
  return text;
}

TShowModels::TShowModels(const QString &folder) : FFolder(folder) { ReloadModelList(); }

void TShowModels::ReloadModelList() {
  FItems.clear();
  const QStringList infos = showModelBaseNames(FFolder, "info");
  const QStringList pictures = showModelBaseNames(FFolder, "jpg");
  const QStringList shows = showModelBaseNames(FFolder, "show");
  for (const QString &name : infos) {
    const QString picture = showModelEntry(pictures, name), show = showModelEntry(shows, name);
    // Both companions are required: "Club" accepts a picture "club", but is passed over when no
    // show matches.
    if (picture.isEmpty() || show.isEmpty())
      continue;
    auto model = std::make_unique<TShowModel>(FFolder, name);
    // The companions as the folder spells them, so that a matched picture opens.
    model->SetImagePath(FFolder + u'/' + picture + QStringLiteral(".jpg"));
    model->SetShowPath(FFolder + u'/' + show + QStringLiteral(".show"));
    if (model->FValid)
      FItems.push_back(std::move(model));
  }
}

const TShowModel *TShowModels::GetByFileName(const QString &baseName) const {
  for (const auto &m : FItems)
    if (m->FFilename == baseName)
      return m.get();
  return nullptr;
}

const TShowModel *TShowModels::GetByName(const QString &name, const QString &language) const {
  // A template without a name in that language is compared by its English one.
  for (const auto &m : FItems)
    if (m->GetName(language) == name)
      return m.get();
  return nullptr;
}
