#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rubble::soundgen {

/// The rubble_soundgen command: `RECIPE.json OUT.wav` (the arguments after the program name).
/// Returns the exit status: 0 when the WAV was written, 1 for a bad recipe or a failed write
/// (one line on `errors` naming the file, and no output file), 2 for wrong arguments (an output
/// path that is the recipe itself among them).
int RunSoundgen(const std::vector<std::string>& arguments, std::ostream& errors);

}  // namespace rubble::soundgen
