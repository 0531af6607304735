#pragma once
// Show templates: ready-made shows in the folder "templates" beside the program. A template of
// base name N is three files there: N.info (an XML "template" element whose "name" and
// "description" children carry a "language" attribute), N.jpg (its picture) and N.show (its
// show). Only templates with an English name and description are listed.
//
// User-interface thread only; the list is built once when the program starts.

#include <QString>
#include <map>
#include <memory>
#include <vector>

// The template folder (the program folder's "templates", without a trailing separator).
QString GetModelPath();

class TShowModel {
public:
  // Reads folder/N.info at once (LoadAndValidate).
  TShowModel(const QString &folder, const QString &baseName);

  // The text in that language, else the English one (empty when neither exists).
  QString GetName(const QString &language) const;
  // As GetName; every "$" becomes a line break (CR LF).
  QString GetDescription(const QString &language) const;

  QString FFilename;
  std::map<QString, QString> FName;
  std::map<QString, QString> FDescription;
  QString FImagePath;
  QString FShowPath;
  bool FValid = false;

  void SetImagePath(const QString &path) { FImagePath = path; }
  void SetShowPath(const QString &path) { FShowPath = path; }

private:
  void LoadAndValidate(const QString &folder);
};

class TShowModels {
public:
  // Lists the valid templates of the folder (the program's template folder by default).
  explicit TShowModels(const QString &folder = GetModelPath());

  int Count() const { return static_cast<int>(FItems.size()); }
  const TShowModel &Get(int index) const { return *FItems[static_cast<size_t>(index)]; }
  // The first template of exactly this base name / this name in that language, or null.
  const TShowModel *GetByFileName(const QString &baseName) const;
  const TShowModel *GetByName(const QString &name, const QString &language) const;

  void ReloadModelList();

private:
  QString FFolder;
  std::vector<std::unique_ptr<TShowModel>> FItems;
};
