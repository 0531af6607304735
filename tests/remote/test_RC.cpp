/*
 * Checks how a TRC link keeps its ID and password, with a seeded generator and a given fingerprint
 * so that each run sees the same letters. A test builds a TRC from Options, changes it through the
 * setters, ValidateID or GenerateNewID, and compares what the getters then return. The options
 * carry the generator as a pointer, so it is declared before the links that use it. The last test
 * changes logging for the whole process and has to undo that before it ends.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "platform/Random.h"
#include "remote/classRC.h"

namespace {

constexpr uint32_t FINGERPRINT = 0x00123456;

TRCOptions Options(uint32_t fingerprint, TRandomGenerator *random) {
  TRCOptions options;
  options.MachineFingerprint = fingerprint;
  options.Random = random;
  return options;
}

// The range ends at y, not z: a made ID stays within 25 letters, while SetIDAsString also stores a
// z given from outside.
bool IsGeneratedID(const QString &id) {
  if (id.size() != RC_ID_LENGTH)
    return false;
  for (QChar c : id)
    if (c < u'a' || c > u'y')
      return false;
  return true;
}

TEST(RC, SetIDAsStringRules) {
  struct TCase {
    QString input;
    QString expected;  // after starting from "klmnopqrst"
    const char *why;
  };
  // Differs from each input below, which separates three outcomes: the input was stored, it was
  // ignored (this value is still there), or it cleared the ID (empty).
  const QString start = QStringLiteral("klmnopqrst");
  // Length is judged before content: a wrong length keeps the old ID, while ten characters with a
  // bad one among them lose it. U+0161 has the low byte 0x61, the code of 'a', so a check made
  // after narrowing to 8 bits would let it pass.
  const TCase cases[] = {
      {QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij"), "ten letters are stored"},
      {QStringLiteral("zzzzzzzzzz"), QStringLiteral("zzzzzzzzzz"), "z is a letter"},
      {QStringLiteral("abcdefghi"), start, "nine characters are ignored"},
      {QStringLiteral("abcdefghijk"), start, "eleven characters are ignored"},
      {QString(), start, "empty is ignored"},
      {QStringLiteral("abcdEfghij"), QString(), "a capital clears"},
      {QStringLiteral("abcd efghi"), QString(), "a blank clears"},
      {QStringLiteral("abcdefghi1"), QString(), "a digit clears"},
      {QString::fromUtf8("abcdefghi\u0161"), QString(), "a letter outside a..z clears, whatever its low byte"},
      {QStringLiteral("abcdefghi{"), QString(), "the character after z clears"},
      {QStringLiteral("abcdefghi`"), QString(), "the character before a clears"},
  };
  TRandomGenerator random(1);
  for (const TCase &c : cases) {
    TRC rc(Options(FINGERPRINT, &random));
    rc.SetIDAsString(start);
    rc.SetIDAsString(c.input);
    EXPECT_EQ(rc.GetIdAsString(), c.expected) << c.why;
  }
}

TEST(RC, DisplayFormAndPassword) {
  TRandomGenerator random(1);
  TRC rc(Options(FINGERPRINT, &random));
  EXPECT_EQ(rc.GetIdAsStringUI(), QString());
  rc.SetIDAsString(QStringLiteral("abcdefghij"));
  EXPECT_EQ(rc.GetIdAsStringUI(), QStringLiteral("ab cd ef gh ij"));

  EXPECT_EQ(rc.GetPasswordMD5(), QStringLiteral("wexo") + QString(28, u'0')) << "the default";
  // 32 digits and then 8 X, so a cut at 32 characters drops exactly the X part.
  const QString forty = QStringLiteral("0123456789abcdef0123456789abcdefXXXXXXXX");
  rc.SetPasswordMD5(forty);
  EXPECT_EQ(rc.GetPasswordMD5(), forty.left(32));
  rc.SetPasswordMD5(QStringLiteral("1234"));
  EXPECT_EQ(rc.GetPasswordMD5(), QStringLiteral("1234") + QString(28, u'0'));
  // An empty password does not bring the default back; it is filled up like any short one and
  // becomes 32 zeros.
  rc.SetPasswordMD5(QString());
  EXPECT_EQ(rc.GetPasswordMD5(), QString(32, u'0'));

  TRCOptions options = Options(FINGERPRINT, &random);
  options.DefaultPassword = QStringLiteral("site");
  TRC configured(options);
  EXPECT_EQ(configured.GetPasswordMD5(), QStringLiteral("site") + QString(28, u'0'));
}

TEST(RC, AnIDBelongsToTheComputerThatMadeIt) {
  TRandomGenerator random(7);
  TRC here(Options(FINGERPRINT, &random));
  // A failed validation leaves a fresh ID behind, which is why the getter on the next line is
  // expected to return a made one although nothing was set.
  EXPECT_FALSE(here.ValidateID()) << "no ID yet";
  const QString id = here.GetIdAsString();
  EXPECT_TRUE(IsGeneratedID(id)) << id.toStdString();
  // The first four letters follow from the fingerprint, and the letter at index 9 is calculated
  // from the ID itself. These two ties let ValidateID recognise an ID without any stored record.
  EXPECT_EQ(id.left(4), here.ExpectedPrefix());
  EXPECT_EQ(id[0], QChar(RC_ID_FIRST_LETTER));
  EXPECT_EQ(id[9], QChar(TRC::CalcDigit(id)));
  EXPECT_TRUE(here.ValidateID()) << "a made ID is kept";
  EXPECT_EQ(here.GetIdAsString(), id);

  // The same computer after a restart keeps it (as the configuration gives it back).
  TRC restarted(Options(FINGERPRINT, &random));
  restarted.SetIDAsString(id);
  EXPECT_TRUE(restarted.ValidateID());
  EXPECT_EQ(restarted.GetIdAsString(), id);

  // Another computer, a changed random or check letter: a new ID of the checking computer.
  const uint32_t otherFingerprint = FINGERPRINT ^ 0x00010000;
  // Swapping between a and b always changes the letter but stays in the alphabet, so SetIDAsString
  // stores the result and only ValidateID can refuse it.
  QString badCheck = id;
  badCheck[9] = QChar(badCheck[9] == u'a' ? u'b' : u'a');
  QString badRandom = id;
  badRandom[5] = QChar(badRandom[5] == u'a' ? u'b' : u'a');
  struct TCase {
    uint32_t fingerprint;
    QString stored;
    const char *why;
  };
  for (const TCase &c : {TCase{otherFingerprint, id, "another computer"}, TCase{FINGERPRINT, badCheck, "wrong check letter"},
                         TCase{FINGERPRINT, badRandom, "a random letter changed"},
                         TCase{FINGERPRINT, QStringLiteral("abcdefghij"), "a foreign ID"}}) {
    TRC rc(Options(c.fingerprint, &random));
    rc.SetIDAsString(c.stored);
    // The first call refuses the stored ID and replaces it with one made for this fingerprint; the
    // second call, at the end of the loop, then accepts that replacement.
    EXPECT_FALSE(rc.ValidateID()) << c.why;
    EXPECT_NE(rc.GetIdAsString(), c.stored) << c.why;
    EXPECT_TRUE(IsGeneratedID(rc.GetIdAsString())) << c.why;
    EXPECT_EQ(rc.GetIdAsString().left(4), rc.ExpectedPrefix()) << c.why;
    EXPECT_TRUE(rc.ValidateID()) << c.why;
  }
  TRC other(Options(otherFingerprint, &random));
  EXPECT_NE(other.ExpectedPrefix(), here.ExpectedPrefix());
}

TEST(RC, NewIDsAreRandomAndSeedable) {
  // Equal seeds (42 and 42) must give equal IDs and another seed (43) a different one; the
  // generators are separate objects, so no link uses up the letters of another.
  TRandomGenerator a(42), b(42), c(43);
  TRC ra(Options(FINGERPRINT, &a)), rb(Options(FINGERPRINT, &b)), rc(Options(FINGERPRINT, &c));
  ra.GenerateNewID();
  rb.GenerateNewID();
  rc.GenerateNewID();
  EXPECT_EQ(ra.GetIdAsString(), rb.GetIdAsString());
  EXPECT_NE(ra.GetIdAsString(), rc.GetIdAsString());
  const QString first = ra.GetIdAsString();
  // The same generator moves on between calls, so a second ID from one link differs from its
  // first.
  ra.GenerateNewID();
  EXPECT_NE(ra.GetIdAsString(), first);
  EXPECT_TRUE(ra.ValidateID());
}

TEST(RC, MachineFingerprintIsStable) {
  const auto first = TRC::ReadMachineFingerprint();
  EXPECT_EQ(first, TRC::ReadMachineFingerprint());
  // Without a given fingerprint the computer's own is used, so two links agree.
  TRandomGenerator random(3);
  TRCOptions options;
  options.Random = &random;
  TRC one(options), two(options);
  // If the computer yields no fingerprint there is nothing for the two links to agree on, so the
  // comparison is left out.
  if (first) {
    EXPECT_EQ(one.ExpectedPrefix(), two.ExpectedPrefix());
  }
  one.GenerateNewID();
  two.SetIDAsString(one.GetIdAsString());
  if (first) {
    EXPECT_TRUE(two.ValidateID());
  }
}

TEST(RC, OpenAndCloseReportStatusWithoutGoingOnline) {
  TRandomGenerator random(1);
  TRC rc(Options(FINGERPRINT, &random));
  QList<TRC *> senders;
  QList<bool> openStates;
  // IsOpen is read inside the callback: the link must have changed its state before it tells
  // anyone.
  rc.SetOnChangeStatus([&](TRC *sender) {
    senders << sender;
    openStates << sender->IsOpen();
  });
  rc.Open();
  rc.Open();
  EXPECT_TRUE(rc.IsOpen());
  EXPECT_FALSE(rc.GetOnline());
  rc.ValidateID();  // closes the link
  EXPECT_FALSE(rc.IsOpen());
  // The link is closed already, so this adds no event. Two opens and two closings in all leave
  // just one true and one false in the lists.
  rc.Close();
  EXPECT_EQ(senders, (QList<TRC *>{&rc, &rc}));
  EXPECT_EQ(openStates, (QList<bool>{true, false}));
}

// Qt takes a plain function as message handler, which cannot capture a local list, so the target
// is reached through this pointer. While it is null, messages are dropped.
QStringList *gLogged = nullptr;
void CaptureMessage(QtMsgType, const QMessageLogContext &, const QString &message) {
  if (gLogged)
    *gLogged << message;
}

TEST(RC, ThePasswordDigestIsNeverLogged) {
  QStringList logged;
  // Set before the handler goes in and cleared after the previous one is back, because the list is
  // a local of the test and must not be reached later.
  gLogged = &logged;
  QLoggingCategory::setFilterRules(QStringLiteral("veltrano.remote.*=true"));
  const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
  {
    // The inner block destroys the link while the capture is still installed.
    const QString digest = QStringLiteral("5f4dcc3b5aa765d61d8327deb882cf99");
    TRandomGenerator random(1);
    TRC rc(Options(FINGERPRINT, &random));
    rc.SetOnChangeStatus([](TRC *) {});
    rc.SetPasswordMD5(digest);
    rc.Open();
    rc.ValidateID();
    rc.GenerateNewID();
    rc.Open();
    rc.Close();
    // The first eight characters are enough to fail, so a shortened digest in a log line counts as
    // well.
    for (const QString &line : logged)
      EXPECT_FALSE(line.contains(digest.left(8))) << line.toStdString();
  }
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
  gLogged = nullptr;
  // With nothing captured, the loop above would pass without having looked at a single line.
  EXPECT_FALSE(logged.isEmpty()) << "the capture itself works";
}

}  // namespace
