// The 3D location list window on a list of its own, clicked where the operator clicks: names
// typed for new and renamed locations, the refusals, the location editor reached from the list,
// activation, and the visualiser link's settings (stored by OK only).
#include "DeskLocationList.h"
#include "common/ModalDialogs.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/editor/fr3dObjectEditor.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Types value into the input dialog as soon as it shows and confirms it.
void LocationListAnswerName(const QString &value) {
  whenShown<TfrmInputDialog>([value](TfrmInputDialog *d) {
    d->edValueText->selectAll();
    QTest::keyClicks(d->edValueText, value);
    LocationListClick(d->btOk);
  });
}

// The link settings as they were before a case, put back after it.
struct TLocationListLinkSettings {
  const int32_t refresh = wp3DRefreshInterval;
  const QString destination = wp3DDestinationIP;
  const QString local = wp3DLocalIP;
  const bool beam = wp3DExternalSimpleBeam;
  ~TLocationListLinkSettings() {
    wp3DRefreshInterval = refresh;
    wp3DDestinationIP = destination;
    wp3DLocalIP = local;
    wp3DExternalSimpleBeam = beam;
  }
};

class LocationList : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    wp3DRefreshInterval = 80;
    wp3DDestinationIP = QStringLiteral("127.0.0.1");
    wp3DLocalIP = QStringLiteral("0.0.0.0");
    wp3DExternalSimpleBeam = true;
    club = add(QStringLiteral("Club"));
    hall = add(QStringLiteral("Hall"));
    window = std::make_unique<Tfrm3DLocation>();
  }
  T3dLocation *add(const QString &name) {
    T3dLocation *l = locations.Add();
    l->SetName(name);
    return l;
  }
  // The window on the list with Club active, shown without its modal loop.
  void open() {
    window->Prepare(&locations, club, &devices, nullptr);
    window->show();
  }
  void clickRow(int row) { LocationListClickRow(*window, locations.Locations.at(size_t(row))); }
  QStringList rows() const { return LocationListRows(*window); }
  QStringList names() const {
    QStringList r;
    for (const T3dLocation *l : locations.Locations)
      r << l->Name();
    return r;
  }

  TLocationListLinkSettings link;
  TScopedMessageCapture messages;
  TDevices devices;
  T3dLocations locations;
  T3dLocation *club = nullptr, *hall = nullptr;
  std::unique_ptr<Tfrm3DLocation> window;
};

TEST_F(LocationList, ShowsTheLocationsWithTheActiveMarkerAndEnablesTheCommandsForARow) {
  open();
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("Club (Active location)"), QStringLiteral("Hall")}));
  EXPECT_EQ(window->windowTitle(), l3Dlocations);
  EXPECT_GE(window->minimumWidth(), 500);
  EXPECT_GE(window->minimumHeight(), 360);
  // Nothing selected: only the commands that need no row.
  for (QWidget *b : std::initializer_list<QWidget *>{window->bTsEdit, window->bTsEditName, window->btRemove,
                                                      window->btuseThisLocation})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(window->btNew->isEnabled());
  EXPECT_TRUE(window->btObjecTsEditor->isEnabled());
  // The active row cannot be made active again; the other one can.
  clickRow(0);
  EXPECT_TRUE(window->bTsEdit->isEnabled() && window->bTsEditName->isEnabled() && window->btRemove->isEnabled());
  EXPECT_FALSE(window->btuseThisLocation->isEnabled());
  clickRow(1);
  EXPECT_TRUE(window->btuseThisLocation->isEnabled());
  LocationListClick(window->btuseThisLocation);
  EXPECT_EQ(window->wActiveLocation, hall);
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("Club"), QStringLiteral("Hall (Active location)")}));
  // The row stays selected and its use button follows the marker.
  EXPECT_EQ(window->SelectedLocation(), hall);
  EXPECT_FALSE(window->btuseThisLocation->isEnabled());
}

// What Add makes of a typed name, and how the location editor it opens is closed.
struct TLocationAddCase {
  const char *typed;
  const char *stored; // nullptr: refused with the message
  const char *error;
  bool byExit;        // the editor closed by File > Exit, else by its close box
};

TEST_F(LocationList, AddTurnsTheTypedNameIntoALocationNameAndAppendsItHoweverTheEditorCloses) {
  open();
  const TLocationAddCase cases[] = {
      {"2nd stage", "loc2nd_stage", nullptr, false},
      {"Main stage!", "Main_stage_", nullptr, true},
      {"Óperá", "_per_", nullptr, false},
      {"Club", nullptr, "Location name in use", false},
      // Names tell locations apart regardless of letter case.
      {"hall", nullptr, "Location name in use", false},
      {"2nd stage", nullptr, "Location name in use", false},
  };
  for (const TLocationAddCase &c : cases) {
    SCOPED_TRACE(c.typed);
    messages.errors.clear();
    const QStringList before = names();
    T3dLocation *edited = nullptr;
    bool editorOpened = false;
    whenShown<TfrmInputDialog>([&](TfrmInputDialog *d) {
      EXPECT_EQ(d->lbPromptText->text(), l3DLocationName);
      // Pasted: key clicks carry ASCII only.
      d->edValueText->insert(QString::fromUtf8(c.typed));
      // The location editor opens only on a new location.
      if (c.stored)
        whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *e) {
          editorOpened = true;
          edited = e->wLocation;
          if (c.byExit)
            e->mnuExit->trigger();
          else
            e->close();
        });
      LocationListClick(d->btOk);
    });
    LocationListClick(window->btNew);
    if (!c.stored) {
      EXPECT_EQ(messages.errors, QStringList{QString::fromUtf8(c.error)});
      EXPECT_EQ(names(), before);
      EXPECT_FALSE(editorOpened);
      continue;
    }
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    ASSERT_TRUE(editorOpened);
    ASSERT_EQ(names().size(), before.size() + 1);
    EXPECT_EQ(names().last(), QString::fromLatin1(c.stored));
    EXPECT_EQ(edited, locations.Locations.back());
    EXPECT_EQ(rows().last(), QString::fromLatin1(c.stored));
    // Given back by the editor, hanging nowhere.
    EXPECT_EQ(locations.Locations.back()->Parent(), nullptr);
  }
  // A cancelled or empty name adds nothing.
  const QStringList before = names();
  whenShown<TfrmInputDialog>([](TfrmInputDialog *d) { LocationListClick(d->btCancel); });
  LocationListClick(window->btNew);
  LocationListAnswerName(QString());
  LocationListClick(window->btNew);
  EXPECT_EQ(names(), before);
}

// What Edit name makes of a typed name for Hall.
struct TLocationRenameCase {
  const char *typed;
  const char *name;   // Hall's name afterwards
  const char *error;  // nullptr: none
};

TEST_F(LocationList, RenameKeepsTheOldNameWhenTheNewOneIsTakenOrStartsWithADigit) {
  open();
  const TLocationRenameCase cases[] = {
      {"2nd hall", "Hall", "Invalid location name, use only letters"},
      {"Club", "Hall", "Location name in use"},
      {"CLUB", "Hall", "Location name in use"},
      {"Hall", "Hall", nullptr},
      {"Big hall", "Big_hall", nullptr},
      // Its own name in other letters is no clash.
      {"BIG_HALL", "BIG_HALL", nullptr},
  };
  for (const TLocationRenameCase &c : cases) {
    SCOPED_TRACE(c.typed);
    messages.errors.clear();
    clickRow(1);
    ASSERT_EQ(window->SelectedLocation(), hall);
    QString shown;
    whenShown<TfrmInputDialog>([&](TfrmInputDialog *d) {
      shown = d->edValueText->text();
      d->edValueText->selectAll();
      QTest::keyClicks(d->edValueText, QString::fromUtf8(c.typed));
      LocationListClick(d->btOk);
    });
    const QString before = hall->Name();
    LocationListClick(window->bTsEditName);
    EXPECT_EQ(shown, before);
    EXPECT_EQ(hall->Name(), QString::fromLatin1(c.name));
    EXPECT_EQ(messages.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
    EXPECT_EQ(rows().at(1), QString::fromLatin1(c.name));
    EXPECT_EQ(club->Name(), QStringLiteral("Club"));
  }
}

TEST_F(LocationList, RemoveRefusesTheOnlyAndTheActiveLocation) {
  open();
  std::vector<T3dLocation *> told;
  QString nameWhenTold;
  window->OnRemovingLocation = [&](T3dLocation *l) {
    told.push_back(l);
    nameWhenTold = l->Name();
  };
  // The active one.
  clickRow(0);
  LocationListClick(window->btRemove);
  EXPECT_EQ(messages.errors,
            QStringList{QStringLiteral("Is not possible to remove the active location, change the active location and try again")});
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Club"), QStringLiteral("Hall")}));
  // Another one: whoever shows it is told while it is whole, then it goes.
  messages.errors.clear();
  clickRow(1);
  LocationListClick(window->btRemove);
  EXPECT_TRUE(messages.errors.isEmpty());
  EXPECT_EQ(told, std::vector<T3dLocation *>{hall});
  EXPECT_EQ(nameWhenTold, QStringLiteral("Hall"));
  EXPECT_EQ(names(), QStringList{QStringLiteral("Club")});
  EXPECT_EQ(rows(), QStringList{QStringLiteral("Club (Active location)")});
  EXPECT_FALSE(window->btRemove->isEnabled());
  // The last one.
  clickRow(0);
  LocationListClick(window->btRemove);
  EXPECT_EQ(messages.errors,
            QStringList{QStringLiteral("There is only 1 location in the list, is not possible to remove the last location")});
  EXPECT_EQ(names(), QStringList{QStringLiteral("Club")});
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(LocationList, EditAndDoubleClickOpenTheLocationEditorOnTheRow) {
  open();
  std::vector<T3dLocation *> edited;
  const auto closeEditor = [&edited](Tfrm3dLocationEditor *e) {
    edited.push_back(e->wLocation);
    e->close();
  };
  clickRow(1);
  whenShown<Tfrm3dLocationEditor>(closeEditor);
  LocationListClick(window->bTsEdit);
  whenShown<Tfrm3dLocationEditor>(closeEditor);
  // A double click is a click, then a second press that the system reports as the double one.
  clickRow(0);
  QListWidgetItem *first = window->lst->item(0);
  QTest::mouseDClick(window->lst->viewport(), Qt::LeftButton, Qt::NoModifier,
                     window->lst->visualItemRect(first).center());
  EXPECT_EQ(edited, (std::vector<T3dLocation *>{hall, club}));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Club"), QStringLiteral("Hall")}));
}

TEST_F(LocationList, TheObjectEditorOpensOnANewObject) {
  open();
  bool empty = false;
  whenShown<Tfrm3dObjectEditor>([&empty](Tfrm3dObjectEditor *e) {
    empty = e->wObject && e->wObject->Count() == 0;
    e->close();
  });
  LocationListClick(window->btObjecTsEditor);
  EXPECT_TRUE(empty);
}

TEST_F(LocationList, TheLinkSettingsShowTheConfigurationAndOkStoresThem) {
  wp3DRefreshInterval = 120;
  wp3DDestinationIP = QStringLiteral("10.0.0.5");
  wp3DLocalIP = QStringLiteral("192.0.2.99"); // no such adapter: the first entry is taken
  wp3DExternalSimpleBeam = false;
  open();
  EXPECT_EQ(window->edRefresh3D->value(), 120);
  EXPECT_EQ(window->edRefresh3D->minimum(), 50);
  EXPECT_EQ(window->edRefresh3D->maximum(), 1000);
  EXPECT_EQ(window->edIP->text(), QStringLiteral("10.0.0.5"));
  EXPECT_FALSE(window->ckEmitBeamOfLight->isChecked());
  ASSERT_GE(window->cbIPs->count(), 1);
  EXPECT_EQ(window->cbIPs->itemText(0), QStringLiteral("0.0.0.0"));
  EXPECT_EQ(window->cbIPs->currentIndex(), 0);

  window->edRefresh3D->setValue(250);
  LocationListClick(window->lbLocal);
  EXPECT_EQ(window->edIP->text(), QStringLiteral("127.0.0.1"));
  LocationListClick(window->ckEmitBeamOfLight);
  LocationListClick(window->btOK);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(wp3DRefreshInterval, 250);
  EXPECT_EQ(wp3DDestinationIP, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(wp3DLocalIP, QStringLiteral("0.0.0.0"));
  EXPECT_TRUE(wp3DExternalSimpleBeam);
}

TEST_F(LocationList, OkFollowsTheAddressAndEscapeConfirmsOnlyAValidOne) {
  open();
  const struct {
    const char *address;
    bool valid;
  } cases[] = {
      {"192.168.1", false}, {"192.168.1.20", true}, {"10..0.1", false}, {"1.2.3.4.", false},
      {"256.1.1.1", false}, {"", false},             {"127.0.0.1", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.address);
    window->edIP->clear();
    QTest::keyClicks(window->edIP, QString::fromLatin1(c.address));
    EXPECT_EQ(window->btOK->isEnabled(), c.valid);
  }
  // Two dots: OK is off and Escape does nothing; the LOCAL button brings OK back.
  window->edIP->clear();
  QTest::keyClicks(window->edIP, QStringLiteral("10.0.0"));
  QTest::keyClick(window->edIP, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(wp3DDestinationIP, QStringLiteral("127.0.0.1"));
  LocationListClick(window->lbLocal);
  EXPECT_TRUE(window->btOK->isEnabled());
  window->edIP->clear();
  QTest::keyClicks(window->edIP, QStringLiteral("10.0.0.9"));
  // OK is also the cancel button: Escape stores the settings.
  QTest::keyClick(window->edIP, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(wp3DDestinationIP, QStringLiteral("10.0.0.9"));
}

TEST_F(LocationList, ActivatingThenTheCloseBoxReturnsTheNewActiveLocationAndKeepsTheSettings) {
  Tfrm3DLocation modal;
  whenShown<Tfrm3DLocation>([](Tfrm3DLocation *w) {
    LocationListClickRow(*w, w->wLocations->Locations[1]);
    LocationListClick(w->btuseThisLocation);
    w->edIP->clear();
    QTest::keyClicks(w->edIP, QStringLiteral("10.1.1.1"));
    w->edRefresh3D->setValue(500);
    LocationListClick(w->ckEmitBeamOfLight);
    w->close();
  });
  T3dLocation *returned = modal.EditLocations(&locations, club, &devices, nullptr);
  EXPECT_EQ(returned, hall);
  EXPECT_EQ(wp3DDestinationIP, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(wp3DRefreshInterval, 80);
  EXPECT_TRUE(wp3DExternalSimpleBeam);
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Club"), QStringLiteral("Hall")}));
}

} // namespace
