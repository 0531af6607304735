// The caption, colour and picture dialogs and the panel control dialogs, offscreen.
#include "common/ModalDialogs.h"
#include "ui/WizardGroupNames.h"
#include "interfaces/frHardwareSetupEditAsText.h"
#include "ui/frColorDialog.h"
#include "ui/frFreeFormLabelProperties.h"
#include "ui/frInputDialogInteger.h"
#include "ui/frInputDialogTextColorImage.h"
#include "ui/frWizardGroupNamesChoose.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sSpinEdit.h"

#include <QLabel>
#include <QRadioButton>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Stands in for the show's group names. Groups count from 0 but are shown from 1, and just group 1
// has a name, so it reads "2 - Wash" while group 2 reads "3".
class TNamedGroups final : public IWizardGroupNames {
public:
  QString GetDisplayName(int group) const override {
    const QString number = QString::number(group + 1);
    return group == 1 ? number + QStringLiteral(" - Wash") : number;
  }
};

}  // namespace

TEST(TextColorImageDialog, PresetsAreSelectedByValue) {
  TfrmInputDialogTextColorImage d;
  // Read with red in the low byte, 0x0080FF is red 255, green 128 and blue 0.
  const TColor orange = 0x0080FF;
  d.SetSceneColor(orange);
  EXPECT_EQ(d.SelectedPreset(), 7);
  EXPECT_EQ(d.GetSceneColor(), orange);
  // A colour of no preset: none selected, the colour itself comes back.
  const TColor custom = RGBColor(12, 34, 56);
  d.SetSceneColor(custom);
  // With -1 there is no preset to look the colour up from, so the dialog has to keep the colour
  // itself.
  EXPECT_EQ(d.SelectedPreset(), -1);
  EXPECT_EQ(d.GetSceneColor(), custom);
  // A preset click selects it alone and becomes the colour.
  d.c[3]->click();
  EXPECT_EQ(d.SelectedPreset(), 3);
  EXPECT_EQ(d.GetSceneColor(), clBlue);
}

TEST(TextColorImageDialog, AnotherColorEqualToAPresetSelectsThePreset) {
  TfrmInputDialogTextColorImage d;
  // Starting from a colour of no preset means that preset 1 below can come from the colour dialog
  // alone.
  d.SetSceneColor(RGBColor(1, 2, 3));
  // The handler has to be in place before the click below, because it is what answers the colour
  // dialog which that click opens.
  whenShown<TfrmColorDialog>([](TfrmColorDialog *c) {
    c->FHexa->SetSelectedColor(QColor(255, 0, 0));
    c->btOk->click();
  });
  d.btChangeColor->click();
  EXPECT_EQ(d.SelectedPreset(), 1);
  EXPECT_EQ(d.GetSceneColor(), clRed);
}

TEST(TextColorImageDialog, EditAndClearGoThroughTheImageEditor) {
  TfrmInputDialogTextColorImage d;
  // The image editor, closed untouched, gives the text back unchanged.
  d.SetImage(QStringLiteral("A"));
  d.btChangeImage->click();
  EXPECT_EQ(d.FImage, QStringLiteral("A"));
  QStringList seen;
  // The hook takes the editor's place: it is handed the current image, and the text it returns
  // becomes the new one.
  SetImageEditorHook([&](QWidget *, const QString &image) {
    seen << image;
    return QString(1024, u'B');
  });
  d.btChangeImage->click();
  EXPECT_EQ(seen, QStringList{QStringLiteral("A")});
  EXPECT_EQ(d.FImage.size(), 1024);
  d.btClearImage->click();
  EXPECT_TRUE(d.FImage.isEmpty());
  // A text of another length is kept as it is (shown blank).
  d.SetImage(QStringLiteral("xyz"));
  EXPECT_EQ(d.FImage, QStringLiteral("xyz"));
  // The hook is set outside the dialog and holds a reference to the local `seen`, so it must be
  // taken out before the test returns.
  SetImageEditorHook({});
  TfrmInputDialogTextColorImageImageOff off;
  off.SetImageOff(QStringLiteral("C"));
  off.btClearImageOff->click();
  // The "off" image is a field of its own with its own button; clearing it also brings the caption
  // back to its label.
  EXPECT_TRUE(off.FImageOff.isEmpty());
  EXPECT_EQ(off.lbImageOff->text(), QStringLiteral("Icon off"));
}

TEST(TextColorImageDialog, OkReadsTheTextAndCancelChangesNothing) {
  TfrmInputDialogTextColorImage d;
  d.ValueText = QStringLiteral("old");
  // The typed "new" stays in the edit field on Cancel; ValueText is written by OK, as the second
  // run shows.
  whenShown<TfrmInputDialogTextColorImage>([](TfrmInputDialogTextColorImage *w) {
    EXPECT_EQ(w->edValueText->text(), QStringLiteral("old"));
    w->edValueText->setText(QStringLiteral("new"));
    w->btCancel->click();
  });
  d.exec();
  EXPECT_EQ(d.ValueText, QStringLiteral("old"));
  whenShown<TfrmInputDialogTextColorImage>([](TfrmInputDialogTextColorImage *w) {
    w->edValueText->setText(QStringLiteral("new"));
    w->btOk->click();
  });
  d.exec();
  EXPECT_EQ(d.ValueText, QStringLiteral("new"));
}

TEST(LabelPropertiesDialog, ModesShowTheirEditorAndSample) {
  TfrmFreeFormLabelProperties d;
  // isVisible() is false for each child of a hidden window, so the visibility checks below need
  // the dialog shown.
  d.show();
  // A mode above the last one ends as the list mode: 5 goes in and GetMode() gives 2.
  d.SetMode(5);
  EXPECT_TRUE(d.rbList->isChecked());
  EXPECT_EQ(d.GetMode(), 2);
  EXPECT_TRUE(d.lbSample->text().isEmpty());  // no lines
  d.edLines->setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
  // Blocks count from 0, so block 2 is the third line, and the sample follows the line the caret
  // is in.
  QTextCursor caret(d.edLines->document()->findBlockByNumber(2));
  d.edLines->setTextCursor(caret);
  EXPECT_EQ(d.lbSample->text(), QStringLiteral("three"));
  EXPECT_TRUE(d.edLines->isVisible());
  EXPECT_FALSE(d.edValueText->isVisible());
  d.SetMode(1);
  EXPECT_EQ(d.lbSample->text(), QStringLiteral("Page name"));
  EXPECT_EQ(d.GetMode(), 1);
  d.SetMode(0);
  d.edValueText->setText(QStringLiteral("Static"));
  EXPECT_EQ(d.lbSample->text(), QStringLiteral("Static"));
  EXPECT_EQ(d.GetMode(), 0);
  EXPECT_GT(d.edLines->GutterWidth(), 0);
}

TEST(LabelPropertiesDialog, FontsComeFromTheFontDatabase) {
  TfrmFreeFormLabelProperties d;
  d.SetFontName(QStringLiteral("No Such Font 123"));
  EXPECT_GT(d.cbFont->count(), 0);
  // A font that is not installed leaves the combo box without a selection, so the name has to be
  // read from FFontName, which keeps it.
  EXPECT_EQ(d.cbFont->currentIndex(), -1);
  EXPECT_EQ(d.FFontName, QStringLiteral("No Such Font 123"));
  // Taking the first entry keeps the test independent of the fonts a machine has.
  const QString installed = d.cbFont->itemText(0);
  d.SetFontName(installed);
  EXPECT_EQ(d.cbFont->currentText(), installed);
  d.SetFontSize(30);
  EXPECT_EQ(d.edSize->value(), 30);
  EXPECT_EQ(d.FFontSize, 30);
}

TEST(IntegerDialog, StartsAtOneOfOneTo512) {
  TfrmInputDialogInteger d;
  EXPECT_EQ(d.edValue->minimum(), 1);
  EXPECT_EQ(d.edValue->maximum(), 512);
  EXPECT_EQ(d.edValue->value(), 1);
  // The dialog is never shown here, so isVisible() would be false in any case; isVisibleTo() tells
  // whether the field would show along with the dialog.
  EXPECT_FALSE(d.edValueText->isVisibleTo(&d));
}

TEST(WizardGroupNamesDialog, RowsProposeTheSameGroupAndCancelReturnsFalse) {
  TNamedGroups groups;
  QStringList fileNames;
  for (int i = 0; i < 20; ++i)
    fileNames << (i == 4 ? QStringLiteral("Spots") : QString());
  TfrmWizardGroupNamesChoose d;
  d.BuildRows(&groups, fileNames);
  // The row labels take their names from the file's list, the combo boxes from the groups passed
  // in: row 4 gets "Spots", while entry 1 gets "Wash".
  EXPECT_EQ(d.lbWiz[4]->text(), QStringLiteral("5 - Spots"));
  EXPECT_EQ(d.lbWiz[5]->text(), QStringLiteral("6"));
  EXPECT_EQ(d.cbWizName[0]->count(), 20);
  EXPECT_EQ(d.cbWizName[0]->itemText(1), QStringLiteral("2 - Wash"));
  EXPECT_EQ(d.cbWizName[0]->itemText(2), QStringLiteral("3"));
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(d.GetGroupId(i), i);
  whenShown<TfrmWizardGroupNamesChoose>([](TfrmWizardGroupNamesChoose *w) {
    w->cbWizName[3]->setCurrentIndex(7);
    w->btCancel->click();
  });
  // VerifyGroups() opens the dialog itself and returns whether OK closed it, so the handler is
  // registered first.
  EXPECT_FALSE(d.VerifyGroups(&groups, fileNames));
  whenShown<TfrmWizardGroupNamesChoose>([](TfrmWizardGroupNamesChoose *w) {
    w->cbWizName[3]->setCurrentIndex(7);
    w->btOk->click();
  });
  EXPECT_TRUE(d.VerifyGroups(&groups, fileNames));
  // Row 3 of the file now goes to group 7, the index picked in its combo box.
  EXPECT_EQ(d.GetGroupId(3), 7);
}
