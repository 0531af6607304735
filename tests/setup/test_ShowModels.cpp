// Show templates read from a folder: three companions per template, texts by language with
// English as the fallback, and everything incomplete left out without a message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "setup/ShowModels.h"

namespace {

void showModelWrite(const QString &path, const QByteArray &text) {
  QFile f(path);
  // ASSERT_TRUE leaves only this function, which must therefore return void; the caller goes on
  // after a failure.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// Holds the awkward inputs together: spaces around a name and line ends after a description, which
// are trimmed, a dollar sign that stands for a line break, a one-letter language and an unknown
// element, both ignored.
const QByteArray SHOW_MODEL_CLUB_INFO =
    "<?xml version=\"1.0\"?>\n<template>"
    "<name language=\"en\"> Club </name><name language=\"pt\">Boate</name>"
    "<description language=\"en\">Four pars.$Two heads.\r\n\t</description>"
    "<description language=\"pt\">Quatro pars.</description>"
    "<name language=\"e\">Ignored</name><other language=\"en\">x</other>"
    "</template>\n";

// Writes a template of base name `base` with the given companions.
void showModelTemplate(const QDir &dir, const QString &info, const QByteArray &infoText, const QString &picture,
                       const QString &show) {
  // An empty picture or show name means that the companion is not written, which is how a case
  // leaves one out.
  showModelWrite(dir.filePath(info), infoText);
  if (!picture.isEmpty())
    showModelWrite(dir.filePath(picture), "jpg");
  if (!show.isEmpty())
    showModelWrite(dir.filePath(show), "<vandrel/>");
}

} // namespace

TEST(ShowModels, ClubIsListedWithItsTextsByLanguage) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  // The picture is spelled with a capital on purpose: companions are matched to the info file's
  // base name without regard to letter case.
  showModelTemplate(dir, "club.info", SHOW_MODEL_CLUB_INFO, "Club.jpg", "club.show");
  TShowModels models(tmp.path());
  ASSERT_EQ(models.Count(), 1);
  const TShowModel &club = models.Get(0);
  EXPECT_EQ(club.FFilename, QStringLiteral("club"));
  // "es" has no texts of its own and "e" was dropped on reading, so both fall back to English.
  const struct {
    const char *language, *name, *description;
  } cases[] = {
      {"en", "Club", "Four pars.\r\nTwo heads."},
      {"pt", "Boate", "Quatro pars."},
      {"es", "Club", "Four pars.\r\nTwo heads."},
      {"e", "Club", "Four pars.\r\nTwo heads."},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(club.GetName(QString::fromLatin1(c.language)), QString::fromLatin1(c.name)) << c.language;
    EXPECT_EQ(club.GetDescription(QString::fromLatin1(c.language)), QString::fromLatin1(c.description)) << c.language;
  }
  EXPECT_EQ(club.FName.count(QStringLiteral("e")), 0u) << "one-letter languages are ignored";
  EXPECT_EQ(club.FImagePath, dir.filePath(QStringLiteral("Club.jpg"))) << "the picture as the folder spells it";
  EXPECT_EQ(club.FShowPath, dir.filePath(QStringLiteral("club.show")));
  EXPECT_EQ(models.GetByFileName(QStringLiteral("club")), &club);
  EXPECT_EQ(models.GetByFileName(QStringLiteral("Club")), nullptr) << "case counts";
  EXPECT_EQ(models.GetByName(QStringLiteral("Boate"), QStringLiteral("pt")), &club);
  // A name is searched only among the texts of the given language, with the same English fallback,
  // so the Portuguese name is not found under "en".
  EXPECT_EQ(models.GetByName(QStringLiteral("Boate"), QStringLiteral("en")), nullptr);
}

// The extension is compared more strictly than the base name: Club.jpg is accepted for club.info,
// but club.JPG is not. English texts are required, since they are the fallback for other
// languages.
TEST(ShowModels, IncompleteTemplatesAreLeftOut) {
  const QByteArray noEnglishDescription =
      "<template><name language=\"en\">Bar</name><description language=\"pt\">Bar.</description></template>";
  const struct {
    const char *what;
    const char *info, *picture, *show;
    QByteArray infoText;
  } cases[] = {
      {"picture with an upper-case extension", "club.info", "club.JPG", "club.show", SHOW_MODEL_CLUB_INFO},
      {"no show", "club.info", "club.jpg", "", SHOW_MODEL_CLUB_INFO},
      {"no English description", "bar.info", "bar.jpg", "bar.show", noEnglishDescription},
      {"unreadable info", "bad.info", "bad.jpg", "bad.show", "<template><name"},
      {"no template root", "root.info", "root.jpg", "root.show", "<other><name language=\"en\">A</name></other>"},
  };
  for (const auto &c : cases) {
    // A new folder for each case, because files left from one could complete the next: the
    // club.show of the first row is just what the second lacks.
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    showModelTemplate(dir, QString::fromLatin1(c.info), c.infoText, QString::fromLatin1(c.picture),
                      QString::fromLatin1(c.show));
    EXPECT_EQ(TShowModels(tmp.path()).Count(), 0) << c.what;
  }
  // A folder that does not exist gives an empty list, just like one without complete templates.
  EXPECT_EQ(TShowModels(QStringLiteral("/nonexistent/templates")).Count(), 0);
}
