#pragma once

#include <vector>

#include "fracture/ConvexPart.h"
#include "fracture/FractureError.h"
#include "fracture/FractureSettings.h"
#include "fracture/Piece.h"

namespace rubble::fracture {

/// Breaks a structure, given as convex parts, into about `settings.pieces` convex pieces: the
/// cells of a Voronoi diagram whose sites are drawn inside the solid parts from `settings.seed`.
/// Each cell makes one piece of whatever parts it crosses (a bit of a part smaller than 1e-9 of
/// the cube of the structure's size, a sliver a cut grazed, is dropped); the pieces come in the
/// order their sites were drawn. The same parts and settings give the same pieces, bit for bit.
/// Throws FractureError, naming the part or setting, for a part that is not a convex solid (see
/// PartSolids), no solid part, pieces out of 1 to kMaxPieces, maxHullPoints below 4, or a look
/// out of range.
std::vector<Piece> Fracture(const std::vector<ConvexPart>& parts, const FractureSettings& settings);

}  // namespace rubble::fracture
