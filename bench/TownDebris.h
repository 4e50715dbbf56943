#pragma once

#include <string>

#include "platform/app/Engine.h"

namespace rubble::bench {

/// The pieces of a town after a blast: 50 structures of 40 pieces, each piece a mesh of its own.
constexpr int kTownPieces = 2000;

/// A content folder with the town's wall material ("plaster") and the piece packs of its 50
/// broken structures (written once a run).
EngineSettings TownSettings();
/// The mesh name of piece `i` of the town ("town/block<k>#<j>"); its hull is this + "/hull".
std::string TownPiece(int i);

}  // namespace rubble::bench
