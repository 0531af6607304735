/*
 * Forwards reading, writing and clearing of the show's section to the scenes, and the pipeline's
 * solo query and render call to the playback pool.
 */
#include "scenes/StatesShowSection.h"

#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"

void TStatesShowSection::ReadSection(TXMLNode node) { FStates.Define(node); }

void TStatesShowSection::WriteSection(TXMLNode root) { FStates.getXML(AddChild(root, "states")); }

void TStatesShowSection::NewShow() { FStates.Clear(); }

bool TPlaybackPoolSource::HasSolo() const { return FPool.DoingSolo(); }

void TPlaybackPoolSource::Render(TSourceContext &ctx) { FPool.Execute(0, ctx.audio, ctx.blackout); }
