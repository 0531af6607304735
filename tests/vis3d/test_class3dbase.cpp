/*
 * Exercises the placement, configuration, selection and XML storage that 3D objects share through
 * their base. Tests fill a T3dconfig or set single items by name, then read the result from the
 * object's matrix, its material, the record sent to the visualiser or its XML. Two paths run
 * through the code: getConfig and getXML take the state out, setConfig and Define put it back. The
 * base and the primitives differ on purpose in places, such as visibility and item order, and the
 * tests pin both. Objects have an owner and, separately, a parent; selection follows the parent.
 */
#include "Xml3dTestUtil.h"
#include "platform/MessageHooks.h"
#include "vis3d/GLKorvObjects.h"
#include "vis3d/class3dbase.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Test objects for the 3D classes built on the base: each takes the kind of the class it plays.
struct TObjectOfKind : Tgl3dbase {
  TObjectOfKind(TGLComponent *owner, TGLNodeKind kind) : Tgl3dbase(owner, kind) {}
};
// Appends a mark per call, so the final string proves the number and the order of calls in one
// comparison.
struct TEditingProbe : Tgl3dbase {
  using Tgl3dbase::Tgl3dbase;
  void EnableEditing() override { calls += "on;"; }
  void DisableEditing() override { calls += "off;"; }
  std::string calls;
};

// The sixteen values are stored column by column, so element 12 in a failure message is the x
// translation. The tolerance absorbs float rounding from angles applied in a different sequence.
void expectSameMatrix(const QMatrix4x4 &a, const QMatrix4x4 &b) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(a.constData()[i], b.constData()[i], 1e-6) << "element " << i;
}

void expectNearVec(const QVector3D &a, const QVector3D &b) {
  EXPECT_NEAR(a.x(), b.x(), 1e-5);
  EXPECT_NEAR(a.y(), b.y(), 1e-5);
  EXPECT_NEAR(a.z(), b.z(), 1e-5);
}

TEST(Object3dBase, TheOrderOfAngleItemsDoesNotChangeTheOrientation) {
  TGLScene scene;
  Tgl3dbase a(&scene), b(&scene);
  // The same four items in opposite order. If items were applied as successive rotations the
  // matrices would differ, so the angles have to be stored and combined in a fixed order.
  T3dconfig rollFirst, turnFirst;
  rollFirst.AddReal("rollangle", 60);
  rollFirst.AddReal("pitchangle", 45);
  rollFirst.AddReal("turnangle", 30);
  rollFirst.AddReal("pos.x", 2);
  turnFirst.AddReal("pos.x", 2);
  turnFirst.AddReal("turnangle", 30);
  turnFirst.AddReal("pitchangle", 45);
  turnFirst.AddReal("rollangle", 60);
  a.setConfig(rollFirst);
  b.setConfig(turnFirst);
  expectSameMatrix(a.AbsoluteMatrix(), b.AbsoluteMatrix());

  // Turn first, then pitch about the turned X axis: up (Y) ends along +X, not along +Z.
  Tgl3dbase c(&scene);
  // Pitch is set before turn to rule out an effect of the call order. In fixed axes a pitch of 90
  // takes Y to +Z, and the turn of 90 then takes +Z to +X; Z goes to -Y, which the turn leaves
  // alone.
  c.setConfigReal("pitchangle", 90);
  c.setConfigReal("turnangle", 90);
  expectNearVec(c.AbsoluteMatrix().mapVector(QVector3D(0, 1, 0)), QVector3D(1, 0, 0));
  expectNearVec(c.AbsoluteMatrix().mapVector(QVector3D(0, 0, 1)), QVector3D(0, -1, 0));
}

TEST(Object3dBase, NumbersNoRecordFieldHoldsGoOutAsTheFieldsLimits) {
  // What a show or object file may hold (the float reader takes them), placed on an object and
  // on a fixture's placement: lengths go out in 1/10000, angles in 1/10 degree.
  using TGet32 = int32_t (TKVis3aCreateObj::*)() const;
  using TGet16 = int16_t (TKVis3aCreateObj::*)() const;
  // Exactly one of the two getters is set per case, and it selects both the field and its width.
  // Turn, pitch and roll go to the angles Z, Y and X of the record.
  struct Case {
    const char *item;
    float value;
    TGet32 length;  // the field of a length, else nullptr
    TGet16 angle;   // the field of an angle, else nullptr
    int32_t want;
  } cases[] = {
      {"pos.x", 1e30f, &TKVis3aCreateObj::GetPosX, nullptr, INT32_MAX},
      {"pos.x", -1e30f, &TKVis3aCreateObj::GetPosX, nullptr, INT32_MIN},
      {"pos.y", 100.0f, &TKVis3aCreateObj::GetPosY, nullptr, 1000000},
      {"pos.z", -3.5f, &TKVis3aCreateObj::GetPosZ, nullptr, -35000},
      {"scale.x", 1e38f, &TKVis3aCreateObj::GetScaleX, nullptr, INT32_MAX},
      {"scale.z", std::numeric_limits<float>::infinity(), &TKVis3aCreateObj::GetScaleZ, nullptr, INT32_MAX},
      {"scale.y", std::numeric_limits<float>::quiet_NaN(), &TKVis3aCreateObj::GetScaleY, nullptr, 0},
      {"turnangle", 1e20f, nullptr, &TKVis3aCreateObj::GetAngleZ, INT16_MAX},
      {"pitchangle", -1e20f, nullptr, &TKVis3aCreateObj::GetAngleY, INT16_MIN},
      {"rollangle", 3276.75f, nullptr, &TKVis3aCreateObj::GetAngleX, INT16_MAX},
      {"rollangle", -12.25f, nullptr, &TKVis3aCreateObj::GetAngleX, -122},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.value));
    TGLScene scene;
    Tgl3dbase object(&scene);
    object.setConfigReal(c.item, c.value);
    T3dconfig placement;
    placement.AddReal(c.item, c.value);
    // Two separate routes fill the record, one from an object and one from a fixture's placement,
    // and both must limit the value alike.
    TKVis3aCreateObj fromObject, fromPlacement;
    Place3DCreateRecord(fromObject, object);
    placement.CompleteBasic3DInfo(fromPlacement);
    for (const TKVis3aCreateObj *rec : {&fromObject, &fromPlacement}) {
      if (c.length)
        EXPECT_EQ((rec->*c.length)(), c.want);
      else
        EXPECT_EQ((rec->*c.angle)(), c.want);
    }
  }
}

TEST(Object3dBase, ConfigRoundTripsThePlacement) {
  TGLScene scene;
  Tgl3dbase a(&scene);
  // Nine different values, 1 to 9 in the order of the config items, so a swapped pair of fields
  // shows up as a wrong number at its index.
  a.SetScale(1, 2, 3);
  a.SetPosition(4, 5, 6);
  a.SetTurnAngle(7);
  a.SetPitchAngle(8);
  a.SetRollAngle(9);
  auto config = a.getConfig();
  const char *names[] = {"scale.x", "scale.y", "scale.z", "pos.x", "pos.y",
                         "pos.z",   "turnangle", "pitchangle", "rollangle"};
  ASSERT_EQ(config->Count(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(config->Item(i).name, names[i]);
    // The cast is unchecked and relies on the nine placement items being real numbers.
    EXPECT_EQ(static_cast<T3dconfigItemReal &>(config->Item(i)).value, i + 1);
  }
  // Colour, text and file items reach nothing on the base.
  config->AddString("name", "renamed");
  config->AddColor("color", clRed);
  Tgl3dbase b(&scene);
  b.setConfig(*config);
  expectSameMatrix(a.AbsoluteMatrix(), b.AbsoluteMatrix());
  EXPECT_EQ(b.Name(), "");
  EXPECT_EQ(b.Material().FrontEmission, clBlack);
}

// Setting an item makes a plain base object visible again, while a primitive takes the new
// position and stays as it was. An unknown item changes a primitive's visibility in neither
// direction.
TEST(Object3dBase, BaseShowsAHiddenObjectAndAPrimitiveKeepsItHidden) {
  TGLScene scene;
  Tgl3dbase base(&scene);
  TGLCube cube(&scene);
  base.SetVisible(false);
  cube.SetVisible(false);
  base.setConfigReal("pos.x", 1);
  cube.setConfigReal("pos.x", 1);
  EXPECT_TRUE(base.Visible());
  EXPECT_FALSE(cube.Visible());
  EXPECT_EQ(cube.Position().x(), 1);
  cube.SetVisible(true);
  cube.setConfigReal("unknown", 1); // changes nothing, keeps visible
  EXPECT_TRUE(cube.Visible());
}

TEST(Object3dBase, SelectingTwiceKeepsTheSavedColourAndDeselectingRestoresIt) {
  TGLScene scene;
  TGLCube cube(&scene);
  cube.setConfigColor("color", RGBColor(0, 128, 0));
  cube.SetSelected(true);
  // 255 is red, as the red channel sits in the low byte of a colour value.
  EXPECT_EQ(cube.Material().FrontEmission, 255);
  // A second selection must not save the colour again: by now that is the red of the selection,
  // and deselecting would then leave the cube red.
  cube.SetSelected(true);
  EXPECT_EQ(cube.ColorSelect(), RGBColor(0, 128, 0));
  cube.SetSelected(false);
  EXPECT_EQ(cube.Material().FrontEmission, RGBColor(0, 128, 0));
  // Deselecting an object that is not selected must not bring in an older saved colour either.
  cube.SetSelected(false);
  EXPECT_EQ(cube.Material().FrontEmission, RGBColor(0, 128, 0));
}

TEST(Object3dBase, CompositeSelectionReachesListedClassesOnly) {
  TGLScene scene;
  Tgl3dbase top(&scene);
  auto *cube = new TGLCube(&top);
  auto *cone = new TGLKorvCone(&top);
  // Containers get a cube of their own, so the test can tell whether selection stops at the
  // container or goes on into it.
  auto *nested = new TObjectOfKind(&top, nk3dobject);
  auto *deepCube = new TGLCube(nested);
  auto *model = new TObjectOfKind(&top, nk3dmovehead);
  auto *modelPart = new TGLSphere(model);
  auto *location = new TObjectOfKind(&top, nk3dLocation); // not listed: left alone
  auto *locationCube = new TGLCube(location);
  auto *plane = new TGLPlane(&top);                       // not listed
  auto *dummy = new TGLDummyCube(&top);                   // not listed, so its cube is not reached
  auto *dummyCube = new TGLCube(dummy);
  // Never added as a child, so it shows that selection walks the children and not the owned
  // components.
  auto *notAChild = new TGLCube(&top);                    // owned by top, hangs elsewhere
  // The element type is spelled out because the pointers are of different classes, from which a
  // bare braced list could not deduce one.
  for (TGLBaseSceneObject *n : std::initializer_list<TGLBaseSceneObject *>{
           cube, cone, nested, model, location, plane, dummy})
    top.AddChild(n);
  nested->AddChild(deepCube);
  model->AddChild(modelPart);
  location->AddChild(locationCube);
  dummy->AddChild(dummyCube);
  // Blue differs from both the selection's red and the default black, so an untouched object can
  // be told from one that was selected or reset.
  for (auto *p : {cube, deepCube, dummyCube, locationCube, notAChild})
    p->setConfigColor("color", clBlue);
  plane->SetFrontEmission(clBlue);

  top.SetSelected(true);
  EXPECT_TRUE(top.Selected());
  EXPECT_EQ(cube->Material().FrontEmission, clRed);
  EXPECT_EQ(cone->Material().FrontEmission, clRed);
  EXPECT_TRUE(nested->Selected());
  EXPECT_EQ(deepCube->Material().FrontEmission, clRed);
  EXPECT_TRUE(model->Selected());
  EXPECT_EQ(modelPart->Material().FrontEmission, clRed);
  EXPECT_FALSE(location->Selected());
  EXPECT_EQ(locationCube->Material().FrontEmission, clBlue);
  EXPECT_EQ(plane->Material().FrontEmission, clBlue);
  EXPECT_EQ(dummyCube->Material().FrontEmission, clBlue);
  EXPECT_EQ(notAChild->Material().FrontEmission, clBlue);

  // Each cube goes back to the colour it saved itself, also one level down inside the nested
  // object.
  top.SetSelected(false);
  EXPECT_EQ(cube->Material().FrontEmission, clBlue);
  EXPECT_EQ(deepCube->Material().FrontEmission, clBlue);
  EXPECT_FALSE(nested->Selected());
}

TEST(Object3dBase, EditingModeCallsTheModelsOverrides) {
  TGLScene scene;
  TEditingProbe probe(&scene);
  // SetEditing is called through the base's interface and has to arrive at the overriding methods,
  // once per change.
  probe.SetEditing(true);
  probe.SetEditing(false);
  EXPECT_EQ(probe.calls, "on;off;");
  EXPECT_FALSE(probe.Editing());
}

// The order differs from the base's list, which has turn before pitch and neither name nor colour.
// Lime is 255 * 256 = 65280. The position was given as a float, and 0.1f written with 15
// significant digits reads 0.100000001490116.
TEST(Object3dBase, PrimitiveConfigListsNameColourThenPitchBeforeTurn) {
  TGLScene scene;
  TGLCube cube(&scene);
  cube.SetName("cube1");
  cube.setConfigColor("color", clLime);
  cube.setConfigReal("pos.x", 0.1f);
  cube.setConfigReal("turnangle", 90);
  TXml3dDoc d;
  cube.getXML(d.root);
  EXPECT_EQ(XmlText(d.root.child("object")),
            "<object className=\"TGLCube\"><config>"
            "<item type=\"string\" name=\"name\" value=\"cube1\"/>"
            "<item type=\"color\" name=\"color\" value=\"65280\"/>"
            "<item type=\"real\" name=\"scale.x\" value=\"1\"/>"
            "<item type=\"real\" name=\"scale.y\" value=\"1\"/>"
            "<item type=\"real\" name=\"scale.z\" value=\"1\"/>"
            "<item type=\"real\" name=\"pos.x\" value=\"0.100000001490116\"/>"
            "<item type=\"real\" name=\"pos.y\" value=\"0\"/>"
            "<item type=\"real\" name=\"pos.z\" value=\"0\"/>"
            "<item type=\"real\" name=\"pitchangle\" value=\"0\"/>"
            "<item type=\"real\" name=\"turnangle\" value=\"90\"/>"
            "<item type=\"real\" name=\"rollangle\" value=\"0\"/>"
            "</config></object>");
}

// Both cylinder classes write "TGLCylinder", and reading that name gives the Korv class. A plain
// cylinder therefore comes back as another kind than it was saved as, while cube, sphere and
// frustrum keep theirs.
TEST(Object3dBase, PrimitivesWriteThePlainClassNamesAndReadBackAsTheProgramsOwn) {
  struct TCase {
    std::function<TGLSceneObject *(TGLComponent *)> make;
    const char *className;
    TGLNodeKind readKind;
  } cases[] = {
      {[](TGLComponent *o) { return new TGLKorvCone(o); }, "TGLCone", nkKorvCone},
      {[](TGLComponent *o) { return new TGLKorvCylinder(o); }, "TGLCylinder", nkKorvCylinder},
      {[](TGLComponent *o) { return new TGLCylinder(o); }, "TGLCylinder", nkKorvCylinder},
      {[](TGLComponent *o) { return new TGLCube(o); }, "TGLCube", nkCube},
      {[](TGLComponent *o) { return new TGLSphere(o); }, "TGLSphere", nkSphere},
      {[](TGLComponent *o) { return new TGLFrustrum(o); }, "TGLFrustrum", nkFrustrum},
  };
  // A new scene per case keeps the name "part" free for the next original.
  for (const TCase &c : cases) {
    TGLScene scene;
    TGLSceneObject *original = c.make(&scene);
    original->SetName("part");
    original->setConfigReal("pos.y", 2);
    TXml3dDoc d;
    original->getXML(d.root);
    TXMLNode object = d.root.child("object");
    EXPECT_STREQ(object.attribute("className").value(), c.className);
    TGLSceneObject *read = CreatePrimitiveByClassName(object.attribute("className").value(), &scene);
    ASSERT_NE(read, nullptr) << c.className;
    EXPECT_EQ(read->Kind(), c.readKind);
    read->Define(object, false); // as pasted: the name "part" would clash anyway
    EXPECT_EQ(read->Position().y(), 2);
  }
  TGLScene scene;
  // A class that is not offered for reading gives null, and the component count shows that no
  // half-made object was left with the owner.
  EXPECT_EQ(CreatePrimitiveByClassName("TGLPlane", &scene), nullptr);
  EXPECT_EQ(scene.ComponentCount(), 1); // the root only
}

TEST(Object3dBase, APastedPrimitiveIgnoresItsNameAndLandsHigherInZ) {
  TXml3dDoc d;
  TXMLNode object = d.Parse(R"(<object className="TGLCube"><config>
      <item type="string" name="name" value="stored"/>
      <item type="color" name="color" value="255"/>
      <item type="real" name="pos.z" value="2.5"/>
      <item type="real" name="scale.x" value="abc"/></config></object>)");
  TGLScene scene;
  // The same element is read in both modes. With false, as for pasting, the name is skipped and z
  // is raised by 1 from 2.5 to 3.5; with true, name and position are taken as stored.
  TGLCube pasted(&scene), read(&scene);
  pasted.Define(object, false);
  EXPECT_EQ(pasted.Name(), "");
  EXPECT_EQ(pasted.Position().z(), 3.5f);
  EXPECT_EQ(pasted.Scale().x(), 0); // not a number reads 0
  EXPECT_EQ(pasted.Material().FrontEmission, 255);
  read.Define(object, true);
  EXPECT_EQ(read.Name(), "stored");
  EXPECT_EQ(read.Position().z(), 2.5f);
}

TEST(Object3dBase, ARefusedNameIsReportedAndTheObjectStaysUnnamed) {
  TXml3dDoc d;
  TXMLNode object = d.Parse(R"(<object className="TGLCube"><config>
      <item type="string" name="name" value="a b"/>
      <item type="real" name="pos.x" value="4"/></config></object>)");
  TGLScene scene;
  TGLCube cube(&scene);
  // Created before Define, so that the error is collected here and can be counted.
  TScopedMessageCapture messages;
  cube.Define(object, true);
  EXPECT_EQ(cube.Name(), "");
  EXPECT_EQ(cube.Position().x(), 4); // the rest is read
  ASSERT_EQ(messages.errors.size(), 1);
  EXPECT_TRUE(messages.errors[0].contains("a b"));
  // A taken name is refused the same way.
  TGLCube other(&scene);
  // The stored name differs only in case, which proves that names are compared without regard to
  // it.
  other.SetName("Taken");
  TXMLNode second = d.Parse(R"(<object><config><item type="string" name="name" value="TAKEN"/>)"
                            R"(</config></object>)");
  cube.Define(second, true);
  EXPECT_EQ(cube.Name(), "");
  // The list keeps growing, so the second refusal brings it from one to two.
  EXPECT_EQ(messages.errors.size(), 2);
}

} // namespace
