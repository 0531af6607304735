// The build-time generator of the text units: what it makes of a table, and the table mistakes it
// stops the build for.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/ChildProcesses.h"

namespace {

// The adjacent literals are joined at compile time, so VELTRANO_BIN_DIR has to be a string literal
// itself.
const QString kTool = QStringLiteral(VELTRANO_BIN_DIR "/../tools/veltrano_textgen");

// What one run of the generator leaves behind. The two output texts stay empty when their files
// cannot be opened, for example because none were written.
struct GenResult {
  int exitCode = -1;
  QString errors;
  QString header;
  QString source;
};

// Runs the generator in a temporary directory of its own, which is deleted on return; the outputs
// are therefore read into strings first.
GenResult generate(const QByteArray &table, const QByteArray &actions = {}) {
  GenResult r;
  QTemporaryDir dir;
  // EXPECT rather than ASSERT: googletest's ASSERT macros return without a value and do not
  // compile in a function that returns one.
  EXPECT_TRUE(dir.isValid());
  auto write = [&](const QString &name, const QByteArray &data) {
    // The file is closed and flushed when the lambda returns, so its content is on disk before the
    // generator starts.
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  };
  write("t.tsv", table);
  QStringList args = {"--table", dir.filePath("t.tsv"), "--unit", "t", "--out-h", dir.filePath("t_texts.h"),
                      "--out-cpp", dir.filePath("t_texts.cpp")};
  // Without actions the option is left out entirely, which the "needs the catalogue file" case
  // relies on.
  if (!actions.isEmpty()) {
    write("a.tsv", actions);
    args << "--actions" << dir.filePath("a.tsv");
  }
  QProcess p;
  p.start(kTool, args);
  EXPECT_TRUE(p.waitForFinished(10000));
  r.exitCode = p.exitCode();
  r.errors = QString::fromUtf8(p.readAllStandardError());
  QFile h(dir.filePath("t_texts.h")), c(dir.filePath("t_texts.cpp"));
  if (h.open(QIODevice::ReadOnly)) r.header = QString::fromUtf8(h.readAll());
  if (c.open(QIODevice::ReadOnly)) r.source = QString::fromUtf8(c.readAll());
  return r;
}

TEST(TextGenerator, TurnsATableIntoVariablesAndSetters) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The columns are name, English, Portuguese, Spanish and flag; lB leaves Portuguese empty. The
  // last letter of its Spanish word is written \x61 because a plain "a" would be read as another
  // digit of the hex escape before it.
  const GenResult r = generate(
      "# comment\n"
      "lA\tMatrix\tMatriz\n"
      "lB\tTab ${lA} and $$5\\s\t\tPesta\xc3\xb1\x61 ${lA}\n"
      "lC\tShift\t\t\ten-only\n"
      "lD\tline\\rbreak \"quoted\" a?\n"
      "lE\t@actions\n",
      "SS01\tSHIFT\tShift {<127=off >126=on}\nSS02\tSHIFT\tToggle shift\n");
  // Stops here on failure, with the generator's own message, since the checks below need its
  // output.
  ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.header.contains("extern QString lA;\n"));
  EXPECT_TRUE(r.header.contains("void pSetPortugues();"));
  // "$$" yields one dollar sign and "\s" a blank, so "$$5\s" becomes "$5 ". The reference to lA
  // splits the text into joined pieces.
  EXPECT_TRUE(r.source.contains("lB = QStringLiteral(\"Tab \") + lA + QStringLiteral(\" and $5 \");"));
  EXPECT_TRUE(r.source.contains("lB = QStringLiteral(\"Pesta\\u00F1a \") + lA;"));
  EXPECT_TRUE(r.source.contains("lD = QStringLiteral(\"line\\rbreak \\\"quoted\\\" a\\?\");"));
  // Catalogue rows become "group - text [code]" joined by commas, which is why a comma inside an
  // action text is rejected below.
  EXPECT_TRUE(r.source.contains(
      "lE = QStringLiteral(\"SHIFT - Shift {<127=off >126=on} [SS01],SHIFT - Toggle shift [SS02]\");"));
  // The two flags tell whether the text has a Portuguese and a Spanish value: neither for lC,
  // Spanish only for lB.
  EXPECT_TRUE(r.source.contains("{\"lC\", &lC, false, false}"));
  EXPECT_TRUE(r.source.contains("{\"lB\", &lB, false, true}"));
  // Only the English setter assigns a text without a value in the language.
  const QString portuguese = r.source.section("void pSetPortugues()", 1).section("}", 0, 0);
  // The extract runs from the setter's name to the first closing brace, so a text containing a
  // brace would end it early.
  EXPECT_TRUE(portuguese.contains("lA = "));
  EXPECT_FALSE(portuguese.contains("lB = "));
  EXPECT_FALSE(portuguese.contains("lC = "));
}

TEST(TextGenerator, RejectsTableMistakes) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  struct Case {
    const char *table;
    const char *actions;
    const char *error;
  };
  // Each row pairs a faulty table with a fragment of the expected message; a null second field
  // means no catalogue is passed.
  const Case cases[] = {
      {"lA\tOne\nlA\tTwo\n", nullptr, "appears twice"},
      {"lA\t${lB}\nlB\tTwo\n", nullptr, "does not name an earlier text"},
      {"lA\tOne\tUm\t\ten-only\n", nullptr, "without a Portuguese value"},
      {"lA\tOne\t\tUno\tno-sp\n", nullptr, "without a Spanish value"},
      {"lA\tOne\t\t\tsome-flag\n", nullptr, "unknown flag"},
      {"lA\tback\\q\n", nullptr, "unknown escape"},
      {"lA\tcost $5\n", nullptr, "lone $"},
      {"lA\t\tUm\n", nullptr, "no English value"},
      {"Ok\tOK\n", nullptr, "bad text name"},
      {"lA\n", nullptr, "fields"},
      {"lA\t@actions\n", nullptr, "needs the catalogue file"},
      {"lA\t@actions\n", "SS01\tSHIFT\tOne\nSS01\tSHIFT\tTwo\n", "appears twice"},
      {"lA\t@actions\n", "S01\tSHIFT\tOne\n", "bad action code"},
      {"lA\t@actions\n", "SS01\tSHIFT\tOne, two\n", "comma"},
      {"lA\t@actions\n", "SS01\tSH-IFT\tOne\n", "bad group"},
  };
  for (const Case &c : cases) {
    const GenResult r = generate(c.table, c.actions ? QByteArray(c.actions) : QByteArray());
    EXPECT_NE(r.exitCode, 0) << c.table;
    // Checking the message as well as the exit code shows that the table was refused for the
    // intended mistake and not for another one.
    EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.error))) << c.table << " -> " << r.errors.toStdString();
  }
}

}  // namespace
