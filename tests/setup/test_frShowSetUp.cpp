/*
 * Drives the fixture patch window through its widgets and button handlers and checks both the
 * visible rows and the devices behind them. A fixture class builds a small device list, and load()
 * then opens a window on it with the current options. Tests set options and device data first,
 * call load(), select rows, act, and read the result back. The expected numbers follow
 * StartChannel = universe * 512 + channel, with universes counted from 0 and channels from 1.
 */
#include "setup/frShowSetUp.h"

#include "PatchTestUtil.h"

#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Stands in for the import dialog: Import() hands back the choice given at construction and
// reports acceptance, so no user input is needed.
class TFakeImportDialog : public IFixtureImportDialog {
public:
  explicit TFakeImportDialog(TFixtureImportChoice choice) : FChoice(std::move(choice)) {}
  bool Import(TFixtureImportChoice &choice) override {
    choice = FChoice;
    return true;
  }

private:
  TFixtureImportChoice FChoice;
};

class ShowSetUpTest : public ::testing::Test {
protected:
  void SetUp() override {
    pSetEnglish();
    pSetEnglish1();
    devices = PatchTestDevices();
    spot = AddPatchTestFixture(*devices, QStringLiteral("Spot1"), 1, 16);
    par = AddPatchTestFixture(*devices, QStringLiteral("Par1"), 505, 8);
    panel = AddPatchTestFixture(*devices, QStringLiteral("Panel1"), 1025, 3, ftLEDPanel);
    options.Devices = devices.get();
  }
  // Replaces any earlier window, so a changed option or device takes effect by calling this again.
  // Handlers set on the old window are lost with it.
  void load() {
    window = std::make_unique<TfrmShowSetUp>();
    window->Load(options);
    window->UpdateSelectionState();
  }
  QTreeWidgetItem *row(const QString &name) const { return PatchRow(*window, name); }
  void select(std::initializer_list<QString> names) { SelectPatchRows(*window, QStringList(names)); }
  QStringList rows() const {
    QStringList list;
    for (int i = 0; i < window->lst->topLevelItemCount(); ++i)
      list << window->lst->topLevelItem(i)->text(0);
    return list;
  }

  // Declared before window, so it is destroyed after it; options.Devices and the three fixture
  // pointers refer into this list without owning it.
  std::unique_ptr<TDevices> devices;
  TDevice *spot = nullptr, *par = nullptr, *panel = nullptr;
  TShowSetUpOptions options;
  std::unique_ptr<TfrmShowSetUp> window;
  TScopedMessageCapture messages;
};

} // namespace

TEST_F(ShowSetUpTest, TheGeneratorIsListedOnlyWithTheLedPanelAndIsProtected) {
  load();
  EXPECT_EQ(rows(), (QStringList{"Spot1", "Par1", "Panel1"}));
  EXPECT_EQ(window->lst->topLevelItem(0)->text(1), "Maker/Model Spot1");

  options.SuperLedVisible = true;
  load();
  ASSERT_EQ(rows().first(), PIXMIX_NAME);
  for (int c = 1; c <= 4; ++c)
    EXPECT_TRUE(window->lst->topLevelItem(0)->text(c).isEmpty()) << c;
  select({PIXMIX_NAME});
  EXPECT_FALSE(window->btRemoveFixture->isEnabled());
  EXPECT_FALSE(window->edUniverse->isEnabled());
  EXPECT_FALSE(window->edChannel->isEnabled());
  EXPECT_FALSE(window->btDuplicateFixture->isEnabled());
  // In a mixed selection the buttons are enabled for Par1's sake, yet the removal must leave the
  // generator row in place.
  select({PIXMIX_NAME, "Par1"});
  EXPECT_TRUE(window->btRemoveFixture->isEnabled());
  EXPECT_TRUE(window->btGroupChangeName->isEnabled());
  messages.answer = true;
  window->btRemoveFixtureClick();
  EXPECT_EQ(rows(), (QStringList{PIXMIX_NAME, "Spot1", "Panel1"}));
}

TEST_F(ShowSetUpTest, FilterMatchesNameMakerOrModelInAnyCase) {
  par->Model = QStringLiteral("WashZoom");
  load();
  // "hzo" spans the capital Z of "WashZoom", so it matches only as a case-insensitive substring;
  // "maker" matches the maker shared by the three fixtures.
  const std::pair<QString, QStringList> cases[] = {
      {QStringLiteral("hzo"), {"Par1"}},
      {QStringLiteral("SPOT"), {"Spot1"}},
      {QStringLiteral("maker"), {"Spot1", "Par1", "Panel1"}},
      {QStringLiteral("nothing"), {}},
  };
  for (const auto &[filter, expected] : cases) {
    window->edFilter->setText(filter);
    EXPECT_EQ(rows(), expected) << filter.toStdString();
  }
}

TEST_F(ShowSetUpTest, TypedAddresses) {
  load();
  select({"Spot1"});
  // A 16-channel fixture must end within its universe: 512 - 16 + 1 = 497.
  EXPECT_EQ(window->edChannel->maximum(), 497);
  EXPECT_EQ(window->edUniverse->maximum(), 47);
  window->edUniverse->setValue(47);
  window->edChannel->setValue(497);
  // 47 * 512 + 497 = 24561.
  EXPECT_EQ(spot->StartChannel, 24561);
  EXPECT_EQ(row("Spot1")->text(2), "47");
  EXPECT_EQ(row("Spot1")->text(3), "497");

  select({"Panel1"});
  EXPECT_EQ(window->edUniverse->maximum(), 511);
  // The panel may be given a channel too close to the end for its three channels. The start is
  // then pulled back to 262142, so that it ends on 262144, the last channel of universe 511; the
  // row shows 262142 - 511 * 512 = 510.
  EXPECT_EQ(window->edChannel->maximum(), 512);
  window->edUniverse->setValue(511);
  window->edChannel->setValue(512);
  EXPECT_EQ(panel->StartChannel, 262142);
  EXPECT_EQ(row("Panel1")->text(3), "510");
}

TEST_F(ShowSetUpTest, ShiftAltHoverMovesTheCurrentFixtureAfterTheHoveredOne) {
  TDevice *mover = AddPatchTestFixture(*devices, QStringLiteral("Mover1"), 2000, 8);
  load();
  select({"Mover1"});
  // Sends the move straight to the list's viewport, in viewport coordinates, with no mouse button
  // held.
  auto hover = [&](const QString &name, Qt::KeyboardModifiers modifiers) {
    const QPoint pos = window->lst->visualItemRect(row(name)).center();
    QMouseEvent move(QEvent::MouseMove, pos, window->lst->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     modifiers);
    QApplication::sendEvent(window->lst->viewport(), &move);
  };
  window->resize(900, 600);
  window->lst->resize(800, 400);
  // Shift alone must move nothing; this is the control for the next step.
  hover(QStringLiteral("Par1"), Qt::ShiftModifier);
  EXPECT_EQ(mover->StartChannel, 2000);
  hover(QStringLiteral("Par1"), Qt::ShiftModifier | Qt::AltModifier);
  // Par1 takes 505 to 512, so the next free channel is 513, which is universe 1, channel 1.
  EXPECT_EQ(mover->StartChannel, 513);
  EXPECT_EQ(row("Mover1")->text(2), "1");
  EXPECT_EQ(row("Mover1")->text(3), "1");
}

TEST_F(ShowSetUpTest, ButtonsImportDuplicateRenameAndMove) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("pack.fixture"));
  WritePatchTestFile(good, PatchTestFixtureFile(8));
  const QString bad = dir.filePath(QStringLiteral("bad.fixture"));
  // The XML breaks off inside a tag, so it cannot be parsed.
  WritePatchTestFile(bad, "<devices><device name=\"A\" ChannelCount=\"4\"");
  TFixtureImportChoice choice;
  choice.Qtd = 2;
  choice.Prefix = QStringLiteral("Pack");
  choice.Channel = 1;
  // Captures choice by reference, and each dialog copies it when created, so changing
  // choice.FileName between clicks is enough to pick another file.
  options.ImportDialog = [&](QWidget *) { return std::make_unique<TFakeImportDialog>(choice); };
  options.AskNewPrefix = [](QString &prefix) {
    prefix = QStringLiteral("12 spot");
    return true;
  };
  load();
  QStringList renames;
  window->FOnRenameDevice = [&](const QString &o, const QString &n) { renames << o + u'>' + n; };

  choice.FileName = bad;
  window->btImportFixtureClick();
  ASSERT_EQ(messages.errors.size(), 1);
  EXPECT_TRUE(messages.errors[0].startsWith(lErrInvalidFile));
  // The list holds one device besides the three from SetUp, so 4 means the failed import added
  // nothing.
  EXPECT_EQ(devices->Count(), 4);

  choice.FileName = good;
  window->btImportFixtureClick();
  EXPECT_EQ(rows(), (QStringList{"Spot1", "Par1", "Panel1", "Pack1", "Pack2"}));
  // Two 8-channel copies from channel 1 start at 1 and 9.
  EXPECT_EQ(row("Pack2")->text(3), "9");

  select({"Par1"});
  window->btDuplicateFixtureClick();
  EXPECT_EQ(rows(), (QStringList{"Spot1", "Par1", "Par2", "Panel1", "Pack1", "Pack2"}));
  EXPECT_EQ(row("Par2")->text(3), "1");

  select({"Pack1", "Pack2"});
  EXPECT_TRUE(window->btFixUp->isEnabled());
  window->btFixUpClick();
  EXPECT_EQ(rows(), (QStringList{"Spot1", "Par1", "Par2", "Pack1", "Pack2", "Panel1"}));
  // The moved rows must stay selected, because the rename below acts on them.
  EXPECT_EQ(window->SelectedDevices().size(), 2u);

  window->btGroupChangeNameClick();
  EXPECT_EQ(rows(), (QStringList{"Spot1", "Par1", "Par2", "fix12_spot1", "fix12_spot2", "Panel1"}));
  // Each of the two fixtures is renamed twice, first to a temporary name and then to its final
  // one, giving four calls.
  EXPECT_EQ(renames.size(), 4);
  EXPECT_EQ(renames.last(), QStringLiteral("__TEMPRENAME__fix12_spot2>fix12_spot2"));
}
