/*
 * Checks how named groups of fixtures are looked up, renamed, selected, edited and stored. A group
 * is a name plus one text of fixture names; the text is split anew for each lookup, so separators
 * and letter case decide what is found. The shared rig puts a wizard group, marked by a leading
 * "*" and separated by ";", at index 0 and an operator group separated by "," at index 1. The
 * index checks depend on that order.
 */
#include "model/classDeviceGroups.h"

#include <gtest/gtest.h>

namespace {
struct Rig {
  TDevices devices;
  TDeviceGroups groups;
  Rig() {
    for (const char *n : {"MH1", "MH2", "Par1"}) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = n;
      devices.AddDevice(std::move(d));
    }
    groups.Add("Truss", "MH1,par1,Par1,\nMH2");
    groups.InsertTop("*Wizard 1", "MH1;MH2;");
  }
};

TEST(DeviceGroups, FillListsByGroupName) {
  Rig r;
  TDeviceRefList l;
  r.groups.FillDeviceList(r.devices, l, "TRUSS", true);
  // Group names ignore case, fixture names do not. The line break before MH2 does not hinder its
  // match.
  ASSERT_EQ(l.size(), 3u); // par1 finds no fixture
  EXPECT_EQ(l[1]->DeviceName, "Par1");
  r.groups.FillDeviceList(r.devices, l, "Truss", false);
  EXPECT_EQ(l.size(), 3u); // no fixture twice
  r.groups.FillDeviceList(r.devices, l, "*wizard 1", false);
  EXPECT_EQ(l.size(), 3u); // a wizard text has no ","
  // The list is emptied even though no group of that name exists; the string list below stays as
  // it was in that case.
  r.groups.FillDeviceList(r.devices, l, "Nothing", true);
  EXPECT_TRUE(l.empty());

  QStringList names{"keep"};
  r.groups.FillDeviceStringList(names, "Nothing");
  EXPECT_EQ(names, QStringList{"keep"});
  r.groups.FillDeviceStringList(names, "*Wizard 1");
  // The closing ";" yields the empty last entry.
  EXPECT_EQ(names, QStringList({"MH1", "MH2", ""}));

  QStringList operatorGroups;
  r.groups.FillGroupListWithoutWizard(operatorGroups);
  EXPECT_EQ(operatorGroups, QStringList{"Truss"});
  EXPECT_TRUE(r.groups.DeviceHasGroup(*r.devices.GetDevice("MH2")));
  // Truss lists Par1, yet that does not count here; MH2 is also in the wizard group.
  EXPECT_FALSE(r.groups.DeviceHasGroup(*r.devices.GetDevice("Par1")));
}

// A renamed fixture is renamed in every group text, whole names only, separators kept.
TEST(DeviceGroups, RenameDeviceKeepsTheTexts) {
  Rig r;
  r.groups.Add("Mixed", "MH1X,MH1;MH1");
  r.groups.RenameDevice("MH1", "Spot1");
  EXPECT_EQ(r.groups.GetDevices(0), "Spot1;MH2;");
  EXPECT_EQ(r.groups.GetDevices(1), "Spot1,par1,Par1,\nMH2");
  EXPECT_EQ(r.groups.GetDevices(2), "MH1X,Spot1;Spot1");
  r.groups.RenameDevice("Par1", "Par1");
  EXPECT_EQ(r.groups.GetDevices(1), "Spot1,par1,Par1,\nMH2");
}

TEST(DeviceGroups, SelectionAndEdits) {
  Rig r;
  int changes = 0;
  r.groups.Changed = [&] { ++changes; };
  r.groups.SelectPrior();
  EXPECT_EQ(r.groups.GetItemIndex(), -1);
  r.groups.SelectNext();
  EXPECT_EQ(r.groups.GetItemIndex(), 0);
  r.groups.SelectNext();
  r.groups.SelectNext();
  // Stepping stops at either end instead of wrapping round.
  EXPECT_EQ(r.groups.GetItemIndex(), 1);
  r.groups.SelectPrior();
  r.groups.SelectPrior();
  EXPECT_EQ(r.groups.GetItemIndex(), 0);
  EXPECT_GT(changes, 0);
  r.groups.UpdateByIndex(-1, "X");
  // With two groups, 2 is the first index past the end; it is ignored just like -1.
  r.groups.UpdateByIndex(2, "X");
  EXPECT_EQ(r.groups.GetDevices(1), "MH1,par1,Par1,\nMH2");
  r.groups.UpdateByIndex(1, "MH1");
  EXPECT_EQ(r.groups.GetDevices(1), "MH1");
  r.groups.Move(1, 0);
  EXPECT_EQ(r.groups.GetName(0), "Truss");
  EXPECT_EQ(r.groups.GetItemIndex(), 1); // the selection stays on its group
  r.groups.DeleteByIndex(1);
  EXPECT_EQ(r.groups.Count(), 1);
  // Deleting the selected group clears the selection.
  EXPECT_EQ(r.groups.GetItemIndex(), -1);
}

TEST(DeviceGroups, SectionRoundTripWithoutWizardGroups) {
  Rig r;
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode section = doc->append_child("devicegroups");
  r.groups.getXML(section);
  TDeviceGroups read;
  read.Define(section);
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetName(0), "Truss");
  TXMLDocument again = GetNewXMLDocument();
  read.getXML(again->append_child("devicegroups"));
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(doc));

  TXMLDocument old = GetNewXMLDocument();
  ReadKorvaneXMLText(old, "<devicegroups><group groupname=\"Front\"/><g groupname=\"Back\" devices=\"MH1\"/>"
                          "</devicegroups>");
  // Define replaces the group read earlier, accepts both element names and takes a missing device
  // list as empty.
  read.Define(DocumentElement(old));
  ASSERT_EQ(read.Count(), 2);
  TDeviceRefList l;
  read.FillDeviceList(r.devices, l, "Front", true);
  EXPECT_TRUE(l.empty());
  read.FillDeviceList(r.devices, l, "back", true);
  EXPECT_EQ(l.size(), 1u);
}
} // namespace
