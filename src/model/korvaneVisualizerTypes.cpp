#include "model/korvaneVisualizerTypes.h"

// The visualiser reads these sizes from the wire; a change here breaks the link.
static_assert(TKVis3aCreateObj::Size == 93 && TKVis3aCreateObj::Data30Offset + 30 == 93);
static_assert(TKVis3aCreateMatrixPixels::Size == 1009 &&
              TKVis3aCreateMatrixPixels::XYPositionOffset + 4 * 250 == 1009);
static_assert(TKVis3bUpdateObjSimple::Size == 10);
static_assert(TKVis3bUpdateObjComplex::Size == 25 && TKVis3bUpdateObjComplex::WashOffset == 24);
static_assert(TKVis3bUpdateObjMatrix::Size == 914 && TKVis3bUpdateObjMatrix::DataOffset + 900 == 914);
