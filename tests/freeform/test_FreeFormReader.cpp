// A ".form" file read from bytes or from a file into plain data, without a panel window: every
// part of an export, the older classes and binding names, and the files it refuses.
#include <gtest/gtest.h>

#include "freeform/FreeFormReader.h"

#include <QFile>

namespace {

using K = TFreeFormControlKind;

// Runs the panel reader on sample files and on short XML literals and compares the plain structure
// it fills, with no window involved. FormData loads a sample from the test data as bytes for
// ReadFreeFormText, while ReadFreeFormFile is given the path itself. Both return false with a
// reason on failure, and the refusal test checks that the caller's structure then stays as it was.
// A sample that cannot be opened marks the test as failed and gives empty bytes.
QByteArray FormData(const char *name) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/fuzz/form/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

TEST(FreeFormReader, ReadsEveryPartOfAnExportedPanel) {
  TFreeFormFile form;
  QString error;
  ASSERT_TRUE(ReadFreeFormFile(QStringLiteral(VELTRANO_TEST_DATA "/fuzz/form/panel.form"), form, error))
      << error.toStdString();
  EXPECT_EQ(form.Name, QLatin1String("Stage"));
  EXPECT_TRUE(form.Active);
  EXPECT_FALSE(form.ShowPagePanel);
  EXPECT_EQ(form.MIDIId, 2);
  EXPECT_TRUE(form.SnapToGrid);
  EXPECT_EQ(form.Left, 30);
  EXPECT_EQ(form.Top, 40);
  EXPECT_EQ(form.EditWidth, 480);
  EXPECT_EQ(form.EditHeight, 380);
  EXPECT_TRUE(form.HasExtraFunctions);
  // Stops the test on a wrong count, because the lines below index into the list.
  ASSERT_EQ(form.Controls.size(), 7u);
  // The order is that of the file. The last kind, Kept, is for a class the reader does not know;
  // its class name is stored instead of the control being dropped.
  const std::vector<K> kinds{K::ButtonEF, K::Label, K::ButtonPage, K::FaderEF, K::Shape, K::Preview, K::Kept};
  for (size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(form.Controls[i].Kind, kinds[i]) << i;
  // References into the vector, valid only while Controls is not changed.
  const TFreeFormControlData &button = form.Controls[0], &label = form.Controls[1], &page = form.Controls[2],
                             &fader = form.Controls[3];
  EXPECT_EQ(button.MIDIFeedback.Data, 144);
  EXPECT_EQ(button.MIDIFeedback.Data2On, 127);
  EXPECT_EQ(label.PageTexts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(page.Caption, QLatin1String("Next"));
  EXPECT_EQ(page.GotoPage, -2);
  EXPECT_EQ(page.Color, 65535);
  EXPECT_EQ(fader.Tag, 2);
  EXPECT_EQ(fader.ExtraFunctionIndex, 1);
  EXPECT_TRUE(fader.ExecutePage0);
  EXPECT_EQ(form.Controls[6].ClassName, QLatin1String("TFreeFormFancy"));
  ASSERT_EQ(form.Keys.size(), 2u);
  // Key ids are character codes, so the file holds 90 for Z.
  EXPECT_EQ(form.Keys[1].Id, 'Z');
  EXPECT_EQ(form.Keys[1].Tag, 2);
  ASSERT_EQ(form.Rules.size(), 1u);
  EXPECT_EQ(form.Rules[0].Page, 1);
  EXPECT_EQ(form.Bindings, (QStringList{QStringLiteral("actionmidi1 1"), QStringLiteral("actiondmx 0")}));
  EXPECT_EQ(form.ScriptNames, QStringList{QStringLiteral("Chase")});
  ASSERT_TRUE(form.WizardGroupNames.has_value());
  // When the names are present there are 20 places, whatever number the file fills: 2 and 19 have
  // names here, and 3 stays an empty string.
  ASSERT_EQ(form.WizardGroupNames->size(), 20);
  EXPECT_EQ(form.WizardGroupNames->at(2), QLatin1String("Wash"));
  EXPECT_EQ(form.WizardGroupNames->at(3), QString());
  EXPECT_EQ(form.WizardGroupNames->at(19), QLatin1String("Last"));
}

TEST(FreeFormReader, OlderClassesAndTheDefaultsOfAnEmptyPanel) {
  TFreeFormFile form;
  QString error;
  ASSERT_TRUE(ReadFreeFormText(FormData("legacy.form"), QStringLiteral("legacy.form"), form, error));
  ASSERT_EQ(form.Controls.size(), 2u);
  EXPECT_EQ(form.Controls[0].Kind, K::ButtonEF);
  EXPECT_EQ(form.Controls[0].Rect.Left, 0) << "a negative left reads as 0";
  // The reader keeps the old masters and subs fader as a kind of its own; turning it into an
  // extra-function fader is done by the panel.
  EXPECT_EQ(form.Controls[1].Kind, K::FaderMastersSubs);
  EXPECT_EQ(form.Controls[1].MastersSubs, 1);
  EXPECT_EQ(form.Controls[1].Color, 16711680);
  // Both MIDI list names are reported here, whereas the panel's import takes only the name it
  // meets first.
  EXPECT_EQ(form.Bindings, (QStringList{QStringLiteral("actionmidi2 7"), QStringLiteral("actionmidi1 7")}));
  // A file without group names gives no list at all, which differs from a list of 20 empty names.
  EXPECT_FALSE(form.WizardGroupNames.has_value());

  TFreeFormFile empty;
  ASSERT_TRUE(ReadFreeFormText(QByteArrayLiteral("<form/>"), QStringLiteral("e.form"), empty, error));
  EXPECT_TRUE(empty.Name.isEmpty());
  EXPECT_FALSE(empty.Active);
  EXPECT_TRUE(empty.ShowPagePanel);
  EXPECT_EQ(empty.MIDIId, 1);
  // Positions and sizes are optional values, so an absent attribute can be told from one that says
  // 0.
  EXPECT_FALSE(empty.Left.has_value());
  EXPECT_FALSE(empty.EditWidth.has_value());
  EXPECT_FALSE(empty.HasControls);
  EXPECT_TRUE(empty.Controls.empty());
}

TEST(FreeFormReader, RefusesABadFileWithItsReasonAndHandsBackNothing) {
  // Wraps a fragment in an otherwise valid panel file, so the fragment is the only thing that can
  // be refused.
  const auto controls = [](const char *inner) {
    return QByteArray("<form><controls>") + inner + "</controls></form>";
  };
  // Reason is only part of the expected message, which leaves the XML parser's own wording open in
  // most cases. The cases go from unreadable XML through a wrong root to single attributes that
  // are missing or not numbers; 99999999999 fails because it exceeds the 32-bit limit of
  // 2147483647.
  const struct {
    QByteArray Bytes;
    const char *Reason;
  } cases[] = {
      {QByteArray(), "bad.form: XML"},
      {QByteArrayLiteral("<form><controls>"), "bad.form: XML"},
      {QByteArrayLiteral("<panel/>"), "\"bad.form\" is not a panel file"},
      {QByteArrayLiteral("<!-- nothing -->"), "bad.form: XML: No document element"},
      {FormData("missing-tag.form"), "\"control\": missing attribute \"tag\""},
      {controls("<control class=\"TFreeFormButtonEF\" left=\"0\" top=\"0\" width=\"5\" tag=\"1\"/>"),
       "missing attribute \"height\""},
      {controls("<control class=\"TFreeFormFaderEF\" left=\"0\" top=\"0\" width=\"5\" height=\"5\" tag=\"x\" "
                "extraFunctionIndex=\"0\"/>"),
       "'x' is not a valid integer value (attribute \"tag\")"},
      {controls("<control class=\"TFreeFormFaderEF\" left=\"0\" top=\"0\" width=\"5\" height=\"5\" tag=\"1\" "
                "extraFunctionIndex=\"99999999999\"/>"),
       "is not a valid integer value (attribute \"extraFunctionIndex\")"},
      {controls("<control class=\"TFreeFormButtonPage\" left=\"0\" top=\"0\" width=\"5\" height=\"5\" tag=\"1\" "
                "image=\"\" imageOff=\"\" caption=\"\" color=\"0\"/>"),
       "missing attribute \"gotoPage\""},
      {controls("<control class=\"TFreeFormLabel\" left=\"0\" top=\"0\" width=\"5\" height=\"5\"/>"),
       "missing attribute \"caption\""},
      {controls("<control class=\"TFreeFormShape\" left=\"0\" top=\"0\" width=\"5\" height=\"5\"/>"),
       "missing attribute \"color\""},
      {controls("<keyboard><key id=\"70\"/></keyboard>"), "\"key\": missing attribute \"tag\""},
      {controls("<keyboard><key id=\"F\" tag=\"1\"/></keyboard>"), "is not a valid integer value (attribute \"id\")"},
      {controls("<rules><rule page=\"1\"/></rules>"), "\"rule\": missing attribute \"tag\""},
  };
  for (const auto &c : cases) {
    // The cases share the same checks, so the trace adds the input to a failure message.
    SCOPED_TRACE(c.Bytes.toStdString());
    TFreeFormFile form;
    // A value set beforehand shows whether a failed read has touched the structure.
    form.Name = QStringLiteral("kept");
    QString error;
    EXPECT_FALSE(ReadFreeFormText(c.Bytes, QStringLiteral("bad.form"), form, error));
    EXPECT_TRUE(error.contains(QLatin1String(c.Reason))) << error.toStdString();
    EXPECT_EQ(form.Name, QLatin1String("kept"));
    EXPECT_FALSE(form.Doc);
  }
  // A key beyond the letters is passed over, its tag unread, as the panel does.
  TFreeFormFile form;
  QString error;
  // Id 12 is no letter, so the absent tag goes unnoticed; the same element with id 70, the letter
  // F, is refused above.
  EXPECT_TRUE(ReadFreeFormText(controls("<keyboard><key id=\"12\"/></keyboard>"), QStringLiteral("k.form"), form, error))
      << error.toStdString();
  EXPECT_TRUE(form.Keys.empty());
  EXPECT_FALSE(ReadFreeFormFile(QStringLiteral("/nonexistent/x.form"), form, error));
  // The message begins with the path as given, just as the text reader begins with the name passed
  // to it.
  EXPECT_TRUE(error.startsWith(QLatin1String("/nonexistent/x.form: "))) << error.toStdString();
}

}  // namespace
