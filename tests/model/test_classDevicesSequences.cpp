/*
 * Exercises the ordered steps of fixtures that effects run through: building them from a device
 * list, reordering, copying, and saving to and reading from XML. A sequence holds steps, and a
 * step holds pointers to devices owned by a TDevices list, so that list has to outlive the
 * sequence. The XML stores names instead, and reading looks them up in the list it is given.
 */
#include "model/classDevices.h"
#include "model/classDevicesSequences.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace {
// Owns n fixtures named A, B, C and so on. The tests declare it before the sequences, so it is
// destroyed after them.
struct Show {
  TDevices devices;
  explicit Show(int n) {
    for (int i = 0; i < n; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QString(QChar(u'A' + i));
      devices.AddDevice(std::move(d));
    }
  }
};

// Letters within a step are joined and steps are separated by a blank, so A BC means A alone,
// followed by B and C together.
QString order(const TDevicesSequence &s) {
  QString out;
  for (int i = 0; i < s.Count(); ++i) {
    for (int j = 0; j < s.Get(i)->Count(); ++j)
      out += s.Get(i)->Get(j)->DeviceName;
    if (i + 1 < s.Count())
      out += u' ';
  }
  return out;
}

TEST(DevicesSequences, Shuffle1Table) {
  // Neighbours are swapped in pairs from the second step on, while the first and last steps stay
  // put. Six steps swap B with C and D with E; with five, D has only the last step beside it and
  // stays.
  const std::pair<int, const char *> cases[] = {
      {0, ""}, {2, "A B"}, {3, "A B C"}, {4, "A C B D"}, {5, "A C B D E"}, {6, "A C B E D F"}};
  for (const auto &[n, expected] : cases) {
    Show show(n);
    TDevicesSequence s;
    s.Reset(show.devices.Items());
    s.Shuffle1();
    EXPECT_EQ(order(s), expected) << n;
  }
}

TEST(DevicesSequences, Shuffle2IsRepeatableAndKeepsSteps) {
  Show show(6);
  TDevicesSequence a, b;
  a.Reset(show.devices.Items());
  b.Reset(show.devices.Items());
  // Two generators with the same seed must lead to the same order. Sorting the letters afterwards
  // proves that no step was lost or doubled, without fixing a particular order.
  TRandomGenerator g1(1234), g2(1234);
  a.Shuffle2(g1);
  b.Shuffle2(g2);
  EXPECT_EQ(order(a), order(b));
  QString letters = order(a);
  letters.remove(u' ');
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(letters, "ABCDEF");

  Show one(1);
  TDevicesSequence single;
  single.Reset(one.devices.Items());
  TRandomGenerator g(7);
  single.Shuffle2(g);
  EXPECT_EQ(order(single), "A");
}

TEST(DevicesSequences, XmlRoundTripAndUnknownNames) {
  Show show(3);
  TDevicesSequences seqs;
  TDevicesSequence *front = seqs.AddNew();
  front->SetName("Front");
  front->AddNew()->Add(show.devices[0]);
  TDevicesSequenceGroup *step = front->AddNew();
  step->Add(show.devices[1]);
  step->Add(show.devices[2]);
  front->AddNew(); // an empty step is not written
  seqs.AddNew()->SetName("Empty");

  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode section = doc->append_child("devicesSequences");
  seqs.getXML(section);
  const TXMLNode first = section.child("deviceSequence");
  EXPECT_STREQ(first.attribute("name").value(), "Front");
  ASSERT_EQ(first.select_nodes("d").size(), 2u);
  EXPECT_STREQ(first.child("d").attribute("name").value(), "A");
  EXPECT_STREQ(first.child("d").next_sibling("d").attribute("name").value(), "B,C");
  EXPECT_STREQ(first.next_sibling("deviceSequence").attribute("name").value(), "Empty");
  EXPECT_FALSE(first.next_sibling("deviceSequence").first_child());

  TDevicesSequences read;
  // The empty step was not saved, so Front comes back with two steps; writing it again must give
  // identical text.
  read.Define(section, show.devices);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(order(*read.FindByName("Front")), "A BC");
  EXPECT_EQ(read.FindByName("front"), nullptr);

  TXMLDocument again = GetNewXMLDocument();
  read.getXML(again->append_child("devicesSequences"));
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(doc));

  // Names no longer in the show are dropped, a step of only such names disappears.
  TXMLDocument old = GetNewXMLDocument();
  // Z is unknown, so the first step shrinks to A, and the step with only Y vanishes. The x and e
  // elements are ignored. Gone loses its only step but remains as an empty sequence, and the count
  // of 2 shows that the earlier content was replaced.
  ReadKorvaneXMLText(old, "<devicesSequences><x/><deviceSequence name=\"S\"><d name=\"Z,A\"/>"
                          "<d name=\"Y\"/><e name=\"B\"/></deviceSequence>"
                          "<deviceSequence name=\"Gone\"><d name=\"Q\"/></deviceSequence></devicesSequences>");
  read.Define(DocumentElement(old), show.devices);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(order(*read.Get(0)), "A");
  EXPECT_EQ(read.Get(1)->Count(), 0);
}

TEST(DevicesSequences, CloneKeepsNameAndGroupsAdd) {
  Show show(2);
  TDevicesSequence a, b;
  a.SetName("A");
  b.SetName("B");
  a.Reset(show.devices.Items());
  b.Clone(a);
  EXPECT_EQ(b.GetName(), "B");
  EXPECT_EQ(order(b), "A B");
  // Adding a group to itself must stop after the entries it had at the start: one fixture becomes
  // two, so repeats within a step are allowed.
  b.Get(0)->AddGroup(*b.Get(0));
  EXPECT_EQ(b.Get(0)->Count(), 2);
  EXPECT_EQ(b.Get(1)->IndexOfDeviceWithName("B"), 0);
  EXPECT_EQ(b.Get(1)->IndexOfDeviceWithName("b"), -1);
}
} // namespace
