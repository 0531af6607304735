/*
 * Holds the scene programs and the timeline export's settings, and carries both to and from XML.
 * Define clears before it reads, and programs and scenes come back in the order getXML wrote them.
 * The disk object owns its programs and each program owns its scenes; callers get plain pointers
 * that are valid until the entry is removed. ReadUniverseBlock stands apart and copies one
 * universe of output values into bytes.
 */
#include "timelines/PrepareUSBDisk.h"

#include <algorithm>
#include <cstring>

TPrepareUSBDiskScene *TPrepareUSBDiskProgram::AddScene(int32_t pageIndex, int32_t sceneIndex, int32_t stopTime) {
  auto scene = std::make_unique<TPrepareUSBDiskScene>();
  scene->PageIndex = pageIndex;
  scene->SceneIndex = sceneIndex;
  scene->StopTime = stopTime;
  // The vector holds pointers, so the returned scene stays in place when later ones are added.
  FScenes.push_back(std::move(scene));
  return FScenes.back().get();
}

int64_t TPrepareUSBDiskProgram::TotalTime() const {
  int64_t total = 0;
  for (const auto &s : FScenes)
    total += s->StopTime;
  return total;
}

void TPrepareUSBDisk::Clear() {
  // Last to first, as the scenes of each program go with it.
  while (!FPrograms.empty()) {
    FPrograms.back()->Clear();
    FPrograms.pop_back();
  }
}

TPrepareUSBDiskProgram *TPrepareUSBDisk::Add() {
  FPrograms.push_back(std::make_unique<TPrepareUSBDiskProgram>());
  return FPrograms.back().get();
}

void TPrepareUSBDisk::Move(int from, int to) {
  if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to)
    return;
  // The target counts positions after the removal: moving 0 to 2 in A, B, C first leaves B, C and
  // then gives B, C, A. The range check keeps it within the shortened list, whose end is a valid
  // place to insert.
  auto program = std::move(FPrograms[static_cast<size_t>(from)]);
  FPrograms.erase(FPrograms.begin() + from);
  FPrograms.insert(FPrograms.begin() + to, std::move(program));
}

int64_t TPrepareUSBDisk::GetTotalTime() const {
  int64_t total = 0;
  for (const auto &p : FPrograms)
    total += p->TotalTime();
  return total;
}

void TPrepareUSBDisk::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  for (const auto &p : FPrograms)
    for (int i = 0; i < p->Count(); ++i) {
      TPrepareUSBDiskScene *s = p->Items(i);
      // Each scene is visited once, so a changed one is not matched again. The search goes on
      // after a match, as the same scene may occur more than once.
      if (s->PageIndex == oldPage && s->SceneIndex == oldIndex) {
        s->PageIndex = newPage;
        s->SceneIndex = newIndex;
      }
    }
}

void TPrepareUSBDisk::Define(TXMLNode node) {
  // A null node therefore leaves no programs, but keeps InterfaceId and Universes as they were.
  Clear();
  if (!node)
    return;
  if (hasAttribute(node, "interfaceid"))
    InterfaceId = getAttributeInteger(node, "interfaceid", InterfaceId);
  if (const TXMLNode universes = node.child("universes")) {
    for (int i = 0; i < PREPARE_USB_UNIVERSE_COUNT; ++i) {
      const QByteArray name = "universe" + QByteArray::number(i);
      if (hasAttribute(universes, name.constData()))
        Universes[static_cast<size_t>(i)] = getAttributeInteger(universes, name.constData(), Universes[static_cast<size_t>(i)]);
    }
  }
  if (const TXMLNode programs = node.child("programs")) {
    for (TXMLNode p = programs.first_child(); p; p = p.next_sibling()) {
      if (p.type() != pugi::node_element)
        continue;
      // Any child element makes a program, whatever its name; one without usable scenes stays as
      // an empty program.
      TPrepareUSBDiskProgram *program = Add();
      for (TXMLNode s = p.first_child(); s; s = s.next_sibling()) {
        if (s.type() != pugi::node_element || !hasAttribute(s, "page") || !hasAttribute(s, "scene") ||
            !hasAttribute(s, "stoptime"))
          continue;
        // A negative time would make a negative file size: such a scene records nothing.
        program->AddScene(getAttributeInteger(s, "page", 0), getAttributeInteger(s, "scene", 0),
                          std::max(0, getAttributeInteger(s, "stoptime", 0)));
      }
    }
  }
}

void TPrepareUSBDisk::getXML(TXMLNode root) const {
  TXMLNode node = AddChild(root, "prepareusbdisk");
  addAttributeInteger(node, "interfaceid", InterfaceId);
  TXMLNode universes = AddChild(node, "universes");
  for (int i = 0; i < PREPARE_USB_UNIVERSE_COUNT; ++i) {
    const QByteArray name = "universe" + QByteArray::number(i);
    addAttributeInteger(universes, name.constData(), Universes[static_cast<size_t>(i)]);
  }
  TXMLNode programs = AddChild(node, "programs");
  for (const auto &p : FPrograms) {
    // An empty program still writes its element, so Define reads back the same number of programs.
    TXMLNode scenes = AddChild(programs, "scenes");
    for (int i = 0; i < p->Count(); ++i) {
      const TPrepareUSBDiskScene *s = p->Items(i);
      TXMLNode scene = AddChild(scenes, "scene");
      addAttributeInteger(scene, "page", s->PageIndex);
      addAttributeInteger(scene, "scene", s->SceneIndex);
      addAttributeInteger(scene, "stoptime", s->StopTime);
    }
  }
}

void TPrepareUSBDiskTimeline::Clear() {
  TimelineName.clear();
  Loop = 0;
  Q7zUniverse0 = 0;
  Q7zUniverse1 = 1;
  Q7zUniverse2 = 2;
  Q7zUniverse3 = 3;
  StoppedSceneLoop = 1;
}

namespace {
struct TPrepareTimelineIntAttr {
  const char *name;
  // The member pointer ties a name to its field, so one row in the table below has a setting both
  // read and written.
  int32_t TPrepareUSBDiskTimeline::*field;
};
// The attributes in the order they are written.
constexpr TPrepareTimelineIntAttr kPrepareTimelineIntAttrs[] = {
    {"loop", &TPrepareUSBDiskTimeline::Loop},
    {"stoppedScenePage", &TPrepareUSBDiskTimeline::StoppedScenePage},
    {"stoppedSceneIndex", &TPrepareUSBDiskTimeline::StoppedSceneIndex},
    {"Q7zUniverse0", &TPrepareUSBDiskTimeline::Q7zUniverse0},
    {"Q7zUniverse1", &TPrepareUSBDiskTimeline::Q7zUniverse1},
    {"Q7zUniverse2", &TPrepareUSBDiskTimeline::Q7zUniverse2},
    {"Q7zUniverse3", &TPrepareUSBDiskTimeline::Q7zUniverse3},
    {"StoppedSceneLoop", &TPrepareUSBDiskTimeline::StoppedSceneLoop},
};
} // namespace

void TPrepareUSBDiskTimeline::Define(TXMLNode node) {
  Clear();
  if (!node)
    return;
  if (hasAttribute(node, "timelineName"))
    TimelineName = getAttributeString(node, "timelineName", QString());
  // Clear has just run, so an absent attribute gives the default, except for the stopped scene,
  // which keeps its earlier value.
  for (const TPrepareTimelineIntAttr &a : kPrepareTimelineIntAttrs)
    if (hasAttribute(node, a.name))
      this->*a.field = getAttributeInteger(node, a.name, this->*a.field);
}

void TPrepareUSBDiskTimeline::getXML(TXMLNode root) const {
  TXMLNode node = AddChild(root, "prepareusbdisktimeline");
  addAttributeString(node, "timelineName", TimelineName);
  for (const TPrepareTimelineIntAttr &a : kPrepareTimelineIntAttrs)
    addAttributeInteger(node, a.name, this->*a.field);
}

void ReadUniverseBlock(const TDMXArrayExt &output, int32_t universe, uint8_t *block) {
  // The block must have room for 512 bytes, as both paths fill it whole.
  if (universe < 0 || universe > PREPARE_USB_MAX_UNIVERSE) {
    std::memset(block, 0, 512);
    return;
  }
  // Entry 0 is skipped, as channels count from 1: universe 1 covers entries 513 to 1024.
  const int32_t *src = output.data() + static_cast<size_t>(universe) * 512 + 1;
  for (int i = 0; i < 512; ++i) {
    const int32_t v = src[i];
    // Negative values are caught before the mask, which would turn -1 into 255. Values above 255
    // wrap: 256 gives 0 and 300 gives 44.
    block[i] = v < 0 ? 0 : static_cast<uint8_t>(v & 0xFF);
  }
}
