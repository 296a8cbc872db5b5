// Draws the icons the build installs beside the program's own: icons FOLDER.

#include <cstdio>

#include "main/snapshot.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  if (const auto error = tools::write_build_icons(argv[1])) {
    std::fprintf(stderr, "borv-awake: couldn't write the icon: %s\n", error->c_str());
    return 1;
  }
  return 0;
}
