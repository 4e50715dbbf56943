/*
 * Passes on the arguments after the program name and returns RunTowngen's status.
 */
#include <iostream>

#include "towngen/Towngen.h"

int main(int argc, char** argv) {
  return rubble::towngen::RunTowngen(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
