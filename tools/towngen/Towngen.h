#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rubble::towngen {

/// The rubble_towngen command (the arguments after the program name):
///
///     --content DIR --out DIR [--stamp FILE] [--threads N] TOWN.json...
///
/// reads every structure recipe of DIR/structures and the towns given, and writes each town's
/// files below the out folder (see TownBuild.h), then touches the stamp file. Returns the exit
/// status: 0 when done (one line a town on `report`), 1 for a bad recipe or a failed write (one
/// line on `errors` naming the file and the key, and no file of that town changed), 2 for
/// wrong arguments.
int RunTowngen(const std::vector<std::string>& arguments, std::ostream& report, std::ostream& errors);

}  // namespace rubble::towngen
