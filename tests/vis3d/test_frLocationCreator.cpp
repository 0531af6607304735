// The venue creator dialog: the creator's settings shown as metres and centimetres, the options of
// the two stage types, and OK and Escape.
#include "Library3dTestUtil.h"
#include "common/ModalDialogs.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sSpinEdit.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/frLocationCreator.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the venue creator dialog against a fresh location named "Club" and checks both directions
// of its data flow. Settings held by the location's creator are loaded into the fields, and edits
// go back to the creator on OK. Some tests set the dialog's creator pointer and call the fill and
// update steps directly. The others run the whole dialog through CreateForLocation, with a
// callback queued beforehand to press OK or Escape. The venue's generated children are compared
// before and after to tell a rebuild from a cancel.
class LocationCreatorDialog : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    folder.CopySourceLibrary();
    location = locations.Add();
    location->SetNameAsIs(QStringLiteral("Club"));
  }
  // The venue's generated objects, by name.
  std::map<QString, TGLBaseSceneObject *> generated() const {
    // Looks at direct children only. Keeping the pointers as map values lets two snapshots show
    // whether the objects are the same ones, not just whether the names match.
    std::map<QString, TGLBaseSceneObject *> out;
    for (int i = 0; i < location->Count(); ++i)
      if (location->Child(i)->Name().startsWith(OBJECTS_PREFIX))
        out[location->Child(i)->Name()] = location->Child(i);
    return out;
  }
  static QString length(const TfrmLocationCreator::TLengthFields &f) {
    // Centimetres are zero-padded to two digits, so 6 m 0 cm reads "6.00" and 12 m 34 cm reads
    // "12.34".
    return QStringLiteral("%1.%2").arg(f.metres->value()).arg(f.centimetres->value(), 2, 10, QLatin1Char('0'));
  }

  TProgramFolder3d folder;
  T3dLocations locations;
  // Points at the entry that SetUp adds to the list above; the fixture must not delete it.
  T3dLocation *location = nullptr;
};

TEST_F(LocationCreatorDialog, TheDefaultsOpenAsTheirMetresAndEveryBoxUnticked) {
  TfrmLocationCreator dialog;
  // Filling the fields reads from this pointer, so it is set by hand here because
  // CreateForLocation is not called.
  dialog.c = location->LocationCreator.get();
  dialog.FillFieldsWithData();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Location creator"));
  const std::pair<const TfrmLocationCreator::TLengthFields *, const char *> lengths[] = {
      {&dialog.edAmbientX, "50.00"},    {&dialog.edAmbientZ, "50.00"},
      {&dialog.edRoofHeight, "10.00"},  {&dialog.edStageX, "10.00"},
      {&dialog.edStageZ, "6.00"},       {&dialog.edStageHeight, "1.00"},
      {&dialog.edStageTrussHeight, "4.00"}, {&dialog.edDanceFloorX, "15.00"},
      {&dialog.edDanceFloorZ, "15.00"}, {&dialog.edDancefloorTrussHeight, "5.00"}};
  for (const auto &[fields, want] : lengths)
    EXPECT_EQ(length(*fields), QLatin1String(want)) << fields->metres->objectName().toStdString();
  EXPECT_EQ(dialog.cbSType->currentText(), QStringLiteral("Show stage"));
  EXPECT_EQ(dialog.cbCreateOnStage->currentText(), QStringLiteral("Musicians"));
  for (const TsCheckBox *box : dialog.findChildren<TsCheckBox *>())
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  // The loop above would also pass if no box were found; the count rules that out.
  EXPECT_EQ(dialog.findChildren<TsCheckBox *>().size(), 12);
}

TEST_F(LocationCreatorDialog, AStoredLengthBelowTheRangeOpensAtItsEndAndIsWrittenBackSo) {
  // Stored lengths are in centimetres: 1000 is 10 m, under the field's 20 m minimum, so it shows
  // 20.00 and OK stores 2000. The 1234 is in range and survives unchanged.
  location->LocationCreator->SetValueAmbientX(1000);
  location->LocationCreator->SetValueStageZ(1234);
  bool shown = false;
  // Must be queued before CreateForLocation, which returns only once the dialog has closed. The
  // result goes into a flag that is checked afterwards.
  whenShown<TfrmLocationCreator>([&shown](TfrmLocationCreator *d) {
    shown = length(d->edAmbientX) == QStringLiteral("20.00") && length(d->edStageZ) == QStringLiteral("12.34");
    QTest::mouseClick(d->btOK, Qt::LeftButton, Qt::NoModifier, d->btOK->rect().center());
  });
  TfrmLocationCreator dialog;
  EXPECT_TRUE(dialog.CreateForLocation(*location));
  EXPECT_TRUE(shown);
  EXPECT_EQ(location->LocationCreator->ValueAmbientX(), 2000);
  EXPECT_EQ(location->LocationCreator->ValueStageZ(), 1234);
}

TEST_F(LocationCreatorDialog, TheStageTypeSwapsItsOptionsAndKeepsThePosition) {
  TfrmLocationCreator dialog;
  dialog.c = location->LocationCreator.get();
  dialog.FillFieldsWithData();
  dialog.cbCreateOnStage->setCurrentIndex(1);
  ASSERT_EQ(dialog.cbCreateOnStage->currentText(), QStringLiteral("DJ"));
  TsCheckBox *const showBoxes[] = {dialog.lbCreateTrussHeight, dialog.lbCreateAudio, dialog.lbCreateBarricade,
                                   dialog.lbCreateFloorAudio};
  dialog.cbSType->setCurrentIndex(1);
  EXPECT_EQ(dialog.cbCreateOnStage->currentText(), QStringLiteral("Ballet"));
  // The dialog is not shown in this test, so isVisible() would be false for every box; isHidden()
  // reports only an explicit hide.
  for (const TsCheckBox *box : showBoxes)
    EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
  EXPECT_FALSE(dialog.lbTheaterHeight->isHidden());
  dialog.cbSType->setCurrentIndex(0);
  EXPECT_EQ(dialog.cbCreateOnStage->currentText(), QStringLiteral("DJ"));
  for (const TsCheckBox *box : showBoxes)
    EXPECT_FALSE(box->isHidden()) << box->objectName().toStdString();
  EXPECT_TRUE(dialog.lbTheaterHeight->isHidden());

  // A hidden box keeps its tick and is written back.
  dialog.lbCreateAudio->setChecked(true);
  dialog.cbSType->setCurrentIndex(1);
  dialog.UpdateCreatorObjectData();
  EXPECT_TRUE(location->LocationCreator->BoolCreateAudio());
  EXPECT_EQ(location->LocationCreator->StageType(), 1);
  // What is stored is the list position: 1 stands for "DJ" on a show stage and "Ballet" on the
  // other type.
  EXPECT_EQ(location->LocationCreator->ValueCreateOnStage(), 1);
}

TEST_F(LocationCreatorDialog, OkRebuildsTheVenueAndEscapeLeavesItAlone) {
  location->LocationCreator->CreateLocation();
  const auto before = generated();
  ASSERT_FALSE(before.empty());

  // Escape after a change: nothing written, nothing rebuilt.
  whenShown<TfrmLocationCreator>([](TfrmLocationCreator *d) {
    d->edAmbientX.metres->setValue(77);
    d->lbDancefloor->setChecked(true);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  {
    TfrmLocationCreator dialog;
    EXPECT_FALSE(dialog.CreateForLocation(*location));
  }
  // Had the 77 m been written, this would be 7700.
  EXPECT_EQ(location->LocationCreator->ValueAmbientX(), 5000);
  EXPECT_FALSE(location->LocationCreator->BoolDancefloor());
  // Map equality compares names and pointers, so a rebuild under the same names would fail here.
  EXPECT_EQ(generated(), before);

  // OK without a change still builds every generated object anew: none keeps the mark set on
  // the old ones.
  for (int i = 0; i < location->Count(); ++i)
    location->Child(i)->Tag = 77;
  whenShown<TfrmLocationCreator>([](TfrmLocationCreator *d) {
    QTest::mouseClick(d->btOK, Qt::LeftButton, Qt::NoModifier, d->btOK->rect().center());
  });
  {
    TfrmLocationCreator dialog;
    EXPECT_TRUE(dialog.CreateForLocation(*location));
  }
  const auto after = generated();
  ASSERT_EQ(after.size(), before.size());
  for (const auto &[name, object] : after) {
    EXPECT_TRUE(before.count(name)) << name.toStdString();
    // The tag is compared rather than the address, since a new object may be allocated where an
    // old one was freed. From here on the pointers in the earlier snapshot are stale, and only its
    // names are used.
    EXPECT_NE(object->Tag, 77) << name.toStdString();
  }
  EXPECT_EQ(location->LocationCreator->ValueAmbientX(), 5000);
}

} // namespace
