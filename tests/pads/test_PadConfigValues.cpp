// What a scene's stored pads configuration may hold and the pads must survive: channel lists that
// are not lists of numbers (checked when read, never failing when applied) and every number at
// the int32 extremes (the engine's arithmetic does not wrap; the stored values are written back
// as they were read).
#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <climits>
#include <pugixml.hpp>

#include "PadTestUtil.h"
#include "model/XMLUtil.h"
#include "pads/classPadConfig.h"

namespace {

// A "padsConfig" element with one "padConfig" of the given attributes, read as a scene reads it.
TPadsConfig readConfig(const QString &attributes, pugi::xml_document &doc) {
  const QString xml = QStringLiteral("<state><padsConfig><padConfig %1/></padsConfig></state>").arg(attributes);
  const QByteArray utf8 = xml.toUtf8();
  EXPECT_TRUE(doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size())));
  TPadsConfig config;
  config.Define(doc.child("state"));
  return config;
}

QString writtenAttribute(const TPadsConfig &config, const char *name) {
  pugi::xml_document out;
  config.getXML(out.append_child("state"));
  return QString::fromUtf8(out.child("state").child("padsConfig").child("padConfig").attribute(name).value());
}

}  // namespace

// Each channel text as read: what the list keeps, and how many pieces were left out (each said
// once, naming the section, the pad and the attribute).
TEST(PadConfigValues, ChannelListsAreCheckedWhenRead) {
  QStringList thousands;
  for (int c = 1; c <= 5000; ++c)
    thousands << QString::number(c);
  struct TCase {
    QString stored;
    QString kept;
    QList<int32_t> applied;
    int problems;
  } cases[] = {
      {QStringLiteral("1,2,3"), QStringLiteral("1,2,3"), {1, 2, 3}, 0},
      {QStringLiteral("1,x"), QStringLiteral("1"), {1}, 1},
      {QStringLiteral("x"), QString(), {}, 1},
      {QStringLiteral(" 4, 5"), QStringLiteral(" 4, 5"), {4, 5}, 0},  // leading blanks read
      {QStringLiteral("4 ,5"), QStringLiteral("5"), {5}, 1},          // a trailing blank does not
      {QStringLiteral("+7,-7"), QStringLiteral("+7,-7"), {7, -7}, 0}, // signs (the engine skips -7)
      {QStringLiteral("$10,$zz"), QStringLiteral("$10"), {16}, 1},    // hexadecimal
      {QStringLiteral("1,,2"), QStringLiteral("1,2"), {1, 2}, 1},     // an empty piece
      {QStringLiteral(",1"), QStringLiteral("1"), {1}, 1},
      {QStringLiteral("1,"), QStringLiteral("1,"), {1}, 0},           // no piece after a last comma
      {QStringLiteral("24577,99999"), QStringLiteral("24577,99999"), {24577, 99999}, 0},  // kept
      {QStringLiteral("2147483648,3"), QStringLiteral("3"), {3}, 1},  // beyond int32
      {thousands.join(u','), thousands.join(u','), {}, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.stored.left(40).toStdString());
    for (const char *attribute : {"SelectedChannels", "SelectedChannelsX", "SelectedChannelsY"}) {
      pugi::xml_document doc;
      const TPadsConfig config =
          readConfig(QStringLiteral("%1=\"%2\"").arg(QLatin1String(attribute), c.stored), doc);
      ASSERT_EQ(config.Count(), 1);
      EXPECT_EQ(writtenAttribute(config, attribute), c.kept) << attribute;
      ASSERT_EQ(config.ReadProblems().size(), c.problems) << attribute;
      for (const TLeftOutValue &problem : config.ReadProblems()) {
        const std::string told = problem.Value.English().toStdString();
        EXPECT_EQ(problem.Section, QStringLiteral("padsConfig")) << told;
        EXPECT_EQ(problem.Item, 1) << told;
        EXPECT_EQ(problem.Value.Attribute, QLatin1String(attribute)) << told;
        EXPECT_EQ(problem.Value.Kind, vkInteger) << told;
        // The piece left out, as the file holds it.
        EXPECT_TRUE(c.stored.split(u',').contains(problem.Value.Text)) << told;
        EXPECT_FALSE(c.kept.split(u',').contains(problem.Value.Text)) << told;
      }
      // Applying what was read cannot fail.
      TPadFixture fx;
      auto pad = fx.NewPad();
      ASSERT_NO_THROW(config[0].SetPad(*pad));
      const TIntList &list = std::string(attribute) == "SelectedChannels"    ? pad->SelectedChannels
                             : std::string(attribute) == "SelectedChannelsX" ? pad->SelectedChannelsX
                                                                             : pad->SelectedChannelsY;
      if (c.stored != thousands.join(u','))
        EXPECT_EQ(QList<int32_t>(list.Items().begin(), list.Items().end()), c.applied) << attribute;
      else
        EXPECT_EQ(list.Count(), 5000);
    }
  }
}

// A configuration made in code (not read) with a piece that is not a number skips that piece.
TEST(PadConfigValues, ApplyingSkipsWhatIsNotANumber) {
  TPadFixture fx;
  auto pad = fx.NewPad(pkPSine);
  TPadConfig config;
  config.Reset();
  config.FSelectedChannels = QStringLiteral("1,x,3");
  ASSERT_NO_THROW(config.SetPad(*pad));
  EXPECT_EQ(pad->SelectedChannels.Count(), 2);
}

// Every number of a pad's configuration at the int32 extremes, on every kind, with a playback's
// time factor at its extremes too: ten ticks run (under the sanitizer build, without a report),
// every written value stays a DMX value, pans stay 1..254, and the stored value is written back
// as it was read.
TEST(PadConfigValues, Int32ExtremesRunTenTicksAndStayStored) {
  const char *attributes[] = {"Interval", "PadKind", "ActivePointsIndex", "Precision", "Buffer",
                              "BasePoint", "Amplitude", "Height", "Lens"};
  const int32_t extremes[] = {INT32_MIN, INT32_MAX};
  const int32_t timeFactors[] = {0, INT32_MIN, INT32_MAX};
  QImage picture(256, 256, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  for (const char *attribute : attributes)
    for (const int32_t value : extremes)
      for (int kind = pkPanTilt; kind <= pkPanTiltPosition; ++kind)
        for (const int32_t timeFactor : timeFactors) {
          SCOPED_TRACE(testing::Message() << attribute << "=" << value << " kind " << kind << " factor " << timeFactor);
          // With the kind as the value under test, the kinds' loop runs once.
          const bool kindUnderTest = std::string(attribute) == "PadKind";
          if (kindUnderTest && kind != pkPanTilt)
            break;
          const QString kindAttribute = kindUnderTest ? QString() : QStringLiteral("PadKind=\"%1\" ").arg(kind);
          pugi::xml_document doc;
          const TPadsConfig config = readConfig(
              QStringLiteral("Enabled=\"true\" %1SelectedDevices=\"H1,H2,H3,H4\" SelectedChannels=\"1,2,3,4,5,6\" "
                             "SelectedChannelsX=\"9,10\" SelectedChannelsY=\"11,12\" %2=\"%3\"")
                  .arg(kindAttribute, QLatin1String(attribute))
                  .arg(value),
              doc);
          ASSERT_EQ(config.Count(), 1);
          EXPECT_EQ(writtenAttribute(config, attribute),
                    std::string(attribute) == "BasePoint" || std::string(attribute) == "Amplitude"
                        ? QString::number(value & 0xFF)  // these keep their low 8 bits
                        : QString::number(value));
          TPadFixture fx;
          for (int h = 0; h < 4; ++h)
            fx.AddMovingHead(QStringLiteral("H%1").arg(h + 1), 13 + 4 * h);
          TPadRefs refs = fx.Refs();
          refs.Image1 = &picture;
          refs.Image2 = &picture;
          TPads pads(refs);
          pads.CreateDefaults();
          for (int i = 0; i < pads.Count(); ++i) {
            pads.Get(i)->GetActivePoints()->AddPoint(0, 0);
            pads.Get(i)->GetActivePoints()->AddPoint(65535, 65535);
          }
          config.SetConfig(pads);
          pads.SetTimeFactor(timeFactor);
          for (int tick = 0; tick < 10; ++tick)
            pads.Execute(false, false);
          for (int c = 1; c <= 40; ++c)
            EXPECT_TRUE(fx.Ch(c) >= -1 && fx.Ch(c) <= 255) << "channel " << c << " holds " << fx.Ch(c);
          if (kindUnderTest ? value == pkPanTilt : kind == pkPanTilt) {
            for (int h = 0; h < 4; ++h) {
              if (fx.Ch(13 + 4 * h) >= 0) {
                EXPECT_TRUE(fx.Ch(13 + 4 * h) >= 1 && fx.Ch(13 + 4 * h) <= 254) << "pan of H" << h + 1;
              }
            }
          }
        }
}
