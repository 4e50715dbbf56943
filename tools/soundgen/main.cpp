/*
 * Hands the arguments after the program name to RunSoundgen and exits with its status.
 */
#include <iostream>

#include "soundgen/Soundgen.h"

int main(int argc, char** argv) {
  return rubble::soundgen::RunSoundgen(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
