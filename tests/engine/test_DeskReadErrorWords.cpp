// What the desk tells the operator about a show it cannot read whole, in the operator's language:
// opened in Portuguese and in Spanish, a show with a value that does not convert, a missing
// attribute, a fixture without a name or scene values left out gives messages without a word of
// their English form (names from the file aside); a value is shown as the file holds it, a "%1"
// or a quotation mark in it included; the log keeps the English.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <set>

#include "common/DeskHarness.h"
#include "common/DeskLanguageTexts.h"

namespace {

struct TBadShow {
  const char *what;
  QString sections;
  QString rootAttributes;
  // Words of the file the message names (values, attributes, sections, elements, the scene).
  QStringList fileWords;
  // The lines the message ends with in Portuguese and in Spanish, exactly; empty: not checked.
  QStringList endBr, endSp;
};

// A scene whose pad 1 stores a channel list of the given pieces.
QString sceneWithChannels(const QStringList &pieces) {
  return QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                        "DimmerChannel=\"1\"/></devices><states><state name=\"Dusk\" stageIndex=\"0\" stateIndex=\"1\">"
                        "<padsConfig><padConfig SelectedChannels=\"") +
         pieces.join(u',').toHtmlEscaped() + QStringLiteral("\"/></padsConfig></state></states>");
}

QStringList pieces(int n) {
  QStringList list;
  for (int i = 1; i <= n; ++i)
    list << QStringLiteral("x%1").arg(i);
  return list;
}

std::vector<TBadShow> badShows() {
  const QStringList scene = {"Dusk", "padsConfig", "SelectedChannels"};
  return {
      {"integer", {}, "clockTime=\"abc\"", {"abc", "clockTime"}, {}, {}},
      {"boolean", {}, "showdmxinputfader=\"maybe\"", {"maybe", "showdmxinputfader"}, {}, {}},
      {"float", "<pads><pad><points><point rx=\"fast\"/></points></pad></pads>", {}, {"fast", "pads", "rx"}, {}, {}},
      {"missing attribute", "<timelineslists><timelineslist/></timelineslists>", {}, {"timelineslists", "timelineslist", "name"},
       {"seção \"timelineslists\": \"timelineslist\": falta o atributo \"name\""},
       {"sección \"timelineslists\": \"timelineslist\": falta el atributo \"name\""}},
      {"fixture without a name", "<devices><device StartChannel=\"1\" ChannelCount=\"1\"/></devices>", {},
       {"devices", "device", "name"},
       {"seção \"devices\": \"device\": falta o atributo \"name\""},
       {"sección \"devices\": \"device\": falta el atributo \"name\""}},
      {"one scene value left out", sceneWithChannels(pieces(1)), {}, scene + QStringList{"x1"},
       {"cena [1 S] - Dusk, seção \"padsConfig\", PAD 1: 'x1' não é um valor inteiro válido (atributo "
        "\"SelectedChannels\"); o valor foi deixado de fora"},
       {"escena [1 S] - Dusk, sección \"padsConfig\", PAD 1: 'x1' no es un valor entero válido (atributo "
        "\"SelectedChannels\"); el valor se dejó fuera"}},
      {"20 scene values left out", sceneWithChannels(pieces(20)), {}, scene + pieces(20), {}, {}},
      {"25 scene values left out", sceneWithChannels(pieces(25)), {}, scene + pieces(20), {"... e mais 5"}, {"... y 5 más"}},
      {"a value holding %1", {}, "clockTime=\"%1\"", {"clockTime"},
       {"'%1' não é um valor inteiro válido (atributo \"clockTime\")"},
       {"'%1' no es un valor entero válido (atributo \"clockTime\")"}},
      {"a value holding a quotation mark", {}, "clockTime=\"a&quot;b\"", {"a", "b", "clockTime"},
       {"'a\"b' não é um valor inteiro válido (atributo \"clockTime\")"},
       {"'a\"b' no es un valor entero válido (atributo \"clockTime\")"}},
      {"scene values holding %1 and a quotation mark", sceneWithChannels({"%1", "\""}), {}, scene,
       {"cena [1 S] - Dusk, seção \"padsConfig\", PAD 1: '%1' não é um valor inteiro válido (atributo "
        "\"SelectedChannels\"); o valor foi deixado de fora",
        "cena [1 S] - Dusk, seção \"padsConfig\", PAD 1: '\"' não é um valor inteiro válido (atributo "
        "\"SelectedChannels\"); o valor foi deixado de fora"},
       {}},
  };
}

// Words Portuguese or Spanish share with the English texts: the tables' loanwords ("show",
// "PAD", "e-mail"), a word Spanish spells the same ("error"), the product and the maker's address.
const std::set<QString> kSharedWords = {"show", "pad", "mail", "error", "veltrano", "support", "korvane", "com"};

QString configIn(const char *language) {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
  return config;
}

// The errors the desk shows opening each bad show, in the given language.
std::vector<QStringList> openAll(const char *language, const std::vector<TBadShow> &shows) {
  TDeskOptions options;
  options.Config = configIn(language);
  TDeskHarness desk(options);
  std::vector<QStringList> told;
  for (const TBadShow &show : shows) {
    desk.Messages.errors.clear();
    desk.OpenShowXml(DeskShowXml(show.sections, show.rootAttributes));
    told.push_back(desk.Messages.errors);
  }
  return told;
}

QtMessageHandler gPreviousHandler = nullptr;
QStringList gLog;

} // namespace

TEST(DeskReadErrorWords, BadShowsAreToldInPortugueseAndSpanishWithTheFileValuesAsWritten) {
  const std::vector<TBadShow> shows = badShows();
  const std::vector<QStringList> english = openAll("en", shows);
  for (const char *language : {"br", "sp"}) {
    const std::vector<QStringList> told = openAll(language, shows);
    for (size_t i = 0; i < shows.size(); ++i) {
      const TBadShow &show = shows[i];
      SCOPED_TRACE(std::string(language) + ", " + show.what);
      ASSERT_EQ(told[i].size(), 1) << told[i].join(u'\n').toStdString();
      ASSERT_EQ(english[i].size(), 1) << english[i].join(u'\n').toStdString();
      const QString &message = told[i].first();
      // No word of the English message, but for what the file itself names.
      std::set<QString> allowed = kSharedWords;
      for (const QString &w : show.fileWords)
        for (const QString &part : DeskWords(w))
          allowed.insert(part);
      QStringList englishWords;
      const std::set<QString> inEnglish = DeskWords(english[i].first());
      for (const QString &w : DeskWords(message))
        if (inEnglish.count(w) && !allowed.count(w))
          englishWords << w;
      EXPECT_TRUE(englishWords.isEmpty()) << "English words " << englishWords.join(u' ').toStdString() << " in:\n"
                                           << message.toStdString();
      // Every value of the file stands in the message as written.
      for (const QString &w : show.fileWords)
        EXPECT_TRUE(message.contains(w)) << w.toStdString() << " not in:\n" << message.toStdString();
      const QStringList &end = qstrcmp(language, "br") == 0 ? show.endBr : show.endSp;
      const QStringList lines = message.split(u'\r');
      if (!end.isEmpty()) {
        ASSERT_GE(lines.size(), end.size());
        EXPECT_EQ(lines.mid(lines.size() - end.size()), end) << message.toStdString();
      }
    }
    // The lines under the notice of left-out scene values: one a value, at most 20, then how many more.
    const auto valueLines = [&](size_t i) {
      return int(told[i].first().split(u'\r').filter(QStringLiteral("SelectedChannels")).size());
    };
    EXPECT_EQ(valueLines(5), 1);
    EXPECT_EQ(valueLines(6), 20);
    EXPECT_EQ(valueLines(7), 20);
  }
}

// The operator reads Portuguese; the log keeps the reader's English.
TEST(DeskReadErrorWords, TheLogKeepsTheEnglish) {
  gLog.clear();
  gPreviousHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
    gLog << text;
  });
  std::vector<QStringList> told;
  {
    const std::vector<TBadShow> shows = {badShows()[0], badShows()[5]};
    told = openAll("br", shows);
  }
  qInstallMessageHandler(gPreviousHandler);
  ASSERT_EQ(told.size(), 2u);
  ASSERT_EQ(told[0].size(), 1);
  EXPECT_TRUE(told[0].first().endsWith(QStringLiteral("'abc' não é um valor inteiro válido (atributo \"clockTime\")")))
      << told[0].first().toStdString();
  const QString log = gLog.join(u'\n');
  EXPECT_TRUE(log.contains(QStringLiteral("'abc' is not a valid integer value (attribute \"clockTime\")")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("scene [1 S] - Dusk, section \"padsConfig\", pad 1: 'x1' is not a valid integer "
                                          "value (attribute \"SelectedChannels\"); the value was left out")))
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("não é"))) << log.toStdString();
}
