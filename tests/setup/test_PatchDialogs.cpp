// The patch window's small dialogs: new start channels for a list of fixtures (the counting rule
// as a table, the dialog clicked as the operator clicks it), and copying a fixture's properties
// onto others while each keeps what makes it this fixture of this show.
#include "PatchTestUtil.h"
#include "common/ModalDialogs.h"

#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "fixtures/PatchEditor.h"
#include "setup/frFixtureUniverseChannel.h"
#include "setup/frShowSetUpCopyProperties.h"
#include "setup/frShowSetupChangeChannel.h"
#include "ui/language.h"
#include "ui/sCheckListBox.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// "u/c" of each new address, "Err" for one that does not fit.
QStringList patchDialogsPlaces(const std::vector<TChannelChangeAddress> &addresses) {
  QStringList places;
  for (const TChannelChangeAddress &a : addresses)
    places << (a.Valid ? QStringLiteral("%1/%2").arg(a.Universe).arg(a.Channel) : QStringLiteral("Err"));
  return places;
}

TDevice *addPatchDialogsHead(TDevices &devices, const QString &name, int32_t start) {
  TDevice *d = AddPatchTestFixture(devices, name, start, 6, ftMovingHead);
  d->Model = QStringLiteral("Head 6");
  for (auto [type, channel] : {std::pair{CHANNEL_DIMMER, 1}, std::pair{CHANNEL_PAN, 2}, std::pair{CHANNEL_TILT, 3}}) {
    d->SetChannelAvailable(type, true);
    d->ChannelType[static_cast<size_t>(type)] = channel;
  }
  return d;
}

} // namespace

TEST(PatchDialogs, RecalcChannelsCountsOnFromTheStart) {
  using F = TChannelChangeFixture;
  struct TCase {
    const char *name;
    int universe, channel, interval;
    std::vector<F> fixtures;
    QStringList places;
  } cases[] = {
      {"channel counts", 0, 1, 0, {F{10}, F{10}, F{500}}, {"0/1", "0/11", "1/1"}},
      {"fixed interval", 0, 1, 16, {F{10}, F{10}, F{10}}, {"0/1", "0/17", "0/33"}},
      {"past the last universe", 47, 500, 0, {F{20}, F{20}}, {"Err", "Err"}},
      // The patch's one rule: a fixture that ends exactly on channel 512 stays in its universe.
      {"ends on 512", 0, 1, 0, {F{256}, F{256}, F{1}}, {"0/1", "0/257", "1/1"}},
      {"last universe, fits", 47, 1, 0, {F{512}}, {"47/1"}},
      // LED panels cross universes; they may not run past the 262,144 extended channels.
      {"panel crossing", 0, 500, 0, {F{170 * 3, true}, F{10}}, {"0/500", "1/498"}},
      {"panel at the end", 511, 1, 0, {F{512, true}}, {"511/1"}},
      {"panel past the end", 511, 2, 0, {F{512, true}}, {"Err"}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(patchDialogsPlaces(RecalcChannels(c.fixtures, c.universe, c.channel, c.interval)), c.places) << c.name;
}

// The dialog as the operator uses it: the preview follows the start and the mode, "Err" fixtures
// keep their address on OK, and Cancel changes nothing.
TEST(PatchDialogs, ChangeChannelDialogPreviewsAndAppliesOnOK) {
  auto devices = PatchTestDevices();
  TDevice *a = AddPatchTestFixture(*devices, QStringLiteral("A"), 100, 10);
  TDevice *b = AddPatchTestFixture(*devices, QStringLiteral("B"), 200, 10);
  TDevice *c = AddPatchTestFixture(*devices, QStringLiteral("C"), 300, 500);
  int readdressed = 0;
  TPatchEditor editor(TPatchRefs{devices.get(), {}, {}, [&](TDevice &) { ++readdressed; }});
  QStringList preview;
  bool shown = false;
  whenShown<TfrmShowSetupChangeChannel>([&](TfrmShowSetupChangeChannel *dialog) {
    shown = true;
    EXPECT_EQ(dialog->edUniverse->value(), 0);
    EXPECT_EQ(dialog->edChannel->value(), 100);
    EXPECT_FALSE(dialog->edInterval->isEnabled());
    dialog->edChannel->setValue(1);
    for (int i = 0; i < dialog->lst->topLevelItemCount(); ++i)
      preview << dialog->lst->topLevelItem(i)->text(4) + u'/' + dialog->lst->topLevelItem(i)->text(5);
    ClickPatchButton(dialog->rbInterval);
    EXPECT_TRUE(dialog->edInterval->isEnabled());
    EXPECT_EQ(dialog->lst->topLevelItem(1)->text(5), "17");
    ClickPatchButton(dialog->rbChannels);
    dialog->edUniverse->setValue(47);
    dialog->edChannel->setValue(500);
    EXPECT_EQ(dialog->lst->topLevelItem(0)->text(5), "500");
    EXPECT_EQ(dialog->lst->topLevelItem(1)->text(4), "Err");
    ClickPatchButton(dialog->btOk);
  });
  TfrmShowSetupChangeChannel dialog(nullptr, editor);
  EXPECT_TRUE(dialog.Setup({a, b, c}));
  ASSERT_TRUE(shown);
  EXPECT_EQ(preview, (QStringList{"0/1", "0/11", "1/1"}));
  EXPECT_EQ(a->StartChannel, 47 * 512 + 500);
  EXPECT_EQ(b->StartChannel, 200);
  EXPECT_EQ(c->StartChannel, 300);
  EXPECT_EQ(readdressed, 1);

  whenShown<TfrmShowSetupChangeChannel>([&](TfrmShowSetupChangeChannel *dialog) {
    dialog->edChannel->setValue(1);
    ClickPatchButton(dialog->btCancel);
  });
  TfrmShowSetupChangeChannel again(nullptr, editor);
  EXPECT_FALSE(again.Setup({b, c}));
  EXPECT_EQ(b->StartChannel, 200);
  EXPECT_EQ(c->StartChannel, 300);
}

// Copy properties onto fixtures of another model: they become heads of the origin's model and
// keep their names, addresses, map places, corrections, groups, partners and frame depth; the
// ticks start on the fixtures of the origin's maker, model and type.
TEST(PatchDialogs, CopyPropertiesKeepsEachFixturesIdentity) {
  pConfigLanguage();
  auto devices = PatchTestDevices();
  TDevice *origin = addPatchDialogsHead(*devices, QStringLiteral("Head1"), 1);
  origin->LedFrameZ = 9;
  TDevice *sameModel = addPatchDialogsHead(*devices, QStringLiteral("Head2"), 7);
  TDevice *dimA = AddPatchTestFixture(*devices, QStringLiteral("DimA"), 100, 2);
  TDevice *dimB = AddPatchTestFixture(*devices, QStringLiteral("DimB"), 200, 1);
  dimA->gridx = 4;
  dimA->gridy = 5;
  dimA->PTCorrPan = 100;
  dimA->PTCorrFineTilt = 90;
  dimA->WizardGroup = 3;
  dimA->PairName = QStringLiteral("DimB");
  dimA->LedFrameZ = 2;
  int structureChanges = 0;
  TPatchEditor editor(TPatchRefs{devices.get(), {}, [&] { ++structureChanges; }, {}});
  QStringList listed, ticked;
  QString text;
  whenShown<TfrmShowSetUpCopyProperties>([&](TfrmShowSetUpCopyProperties *dialog) {
    text = dialog->lbText->text();
    for (int i = 0; i < dialog->lst->count(); ++i) {
      listed << dialog->lst->item(i)->text();
      if (dialog->lst->item(i)->checkState() == Qt::Checked)
        ticked << dialog->lst->item(i)->text();
    }
    dialog->lst->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(dialog->btOK->isEnabled());
    dialog->lst->item(1)->setCheckState(Qt::Checked);
    dialog->lst->item(2)->setCheckState(Qt::Checked);
    ClickPatchButton(dialog->btOK);
  });
  TfrmShowSetUpCopyProperties dialog(nullptr, editor);
  EXPECT_TRUE(dialog.CopyProperties(devices.get(), QStringLiteral("Head1")));
  EXPECT_EQ(text, "Copy properties of Head1 to:");
  EXPECT_EQ(listed, (QStringList{"Head2", "DimA", "DimB"}));
  EXPECT_EQ(ticked, QStringList{"Head2"});
  EXPECT_EQ(structureChanges, 1);
  EXPECT_EQ(sameModel->ChannelCount, 6);
  for (const TDevice *d : {dimA, dimB}) {
    EXPECT_EQ(d->FixType, ftMovingHead);
    EXPECT_EQ(d->Model, QStringLiteral("Head 6"));
    EXPECT_EQ(d->ChannelCount, 6);
    EXPECT_TRUE(d->GetPanAvailable());
  }
  EXPECT_EQ(dimA->DeviceName, "DimA");
  EXPECT_EQ(dimA->StartChannel, 100);
  EXPECT_EQ(dimB->StartChannel, 200);
  EXPECT_EQ(std::tuple(dimA->gridx, dimA->gridy, dimA->PTCorrPan, dimA->PTCorrFineTilt, dimA->WizardGroup),
            std::tuple(4, 5, uint8_t(100), uint8_t(90), 3));
  EXPECT_EQ(dimA->PairName, "DimB");
  EXPECT_EQ(dimA->LedFrameZ, 2);

  // An origin that no fixture bears: nothing is shown.
  TfrmShowSetUpCopyProperties missing(nullptr, editor);
  EXPECT_FALSE(StepShowsWindow<TfrmShowSetUpCopyProperties>(
      [&] { EXPECT_FALSE(missing.CopyProperties(devices.get(), QStringLiteral("Nobody"))); }));
}

// An origin whose definition does not read back as a placeable fixture changes no fixture.
TEST(PatchDialogs, CopyPropertiesFromAnUnreadableOriginChangesNothing) {
  auto devices = PatchTestDevices();
  TDevice *origin = AddPatchTestFixture(*devices, QStringLiteral("Broken"), 1, 1);
  origin->ChannelCount = 0;
  TDevice *target = AddPatchTestFixture(*devices, QStringLiteral("Dim"), 10, 3);
  int structureChanges = 0;
  TPatchEditor editor(TPatchRefs{devices.get(), {}, [&] { ++structureChanges; }, {}});
  QString error;
  EXPECT_FALSE(editor.CopyProperties(*origin, {target}, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(target->ChannelCount, 3);
  EXPECT_EQ(target->Model, QStringLiteral("Model Dim"));
  EXPECT_EQ(structureChanges, 0);
}

// The one-fixture dialog refuses a start that runs past the end of the fixture's address space
// and stays open; an LED panel's universe goes up to 511.
TEST(PatchDialogs, OneFixtureDialogKeepsTheFixtureInItsAddressSpace) {
  pConfigLanguage();
  struct TCase {
    TFixtureType type;
    int32_t count;
    int universe, channel;
    bool accepted;
    int32_t start;  // after the dialog
  } cases[] = {
      {ftDimmer, 16, 47, 497, true, 47 * 512 + 497},  // ends on 24,576
      {ftDimmer, 16, 47, 498, false, 5},
      {ftLEDPanel, 1024, 510, 1, true, 510 * 512 + 1},  // ends on 262,144
      {ftLEDPanel, 1024, 510, 2, false, 5},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.universe * 1000 + c.channel);
    auto devices = PatchTestDevices();
    TDevice *d = AddPatchTestFixture(*devices, QStringLiteral("F"), 5, c.count, c.type);
    TScopedMessageCapture messages;
    int maximum = -1;
    bool stayedOpen = false;
    whenShown<TfrmFixtureUniverseChannel>([&](TfrmFixtureUniverseChannel *dialog) {
      maximum = dialog->edStartUniverse->maximum();
      dialog->edStartUniverse->setValue(c.universe);
      dialog->edStartChannel->setValue(c.channel);
      ClickPatchButton(dialog->btOk);
      stayedOpen = dialog->isVisible();
      if (stayedOpen)
        ClickPatchButton(dialog->btCancel);
    });
    TfrmFixtureUniverseChannel dialog;
    EXPECT_EQ(dialog.Change(d), c.accepted);
    EXPECT_EQ(maximum, c.type == ftLEDPanel ? 511 : 47);
    EXPECT_EQ(stayedOpen, !c.accepted);
    EXPECT_EQ(messages.errors.size(), c.accepted ? 0 : 1);
    EXPECT_EQ(d->StartChannel, c.start);
  }
}
