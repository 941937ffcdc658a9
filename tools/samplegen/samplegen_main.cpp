// kavrilo-samplegen: writes sample profiles.
//   kavrilo-samplegen bundled FOLDER         the sample folder bundled with the program
//   kavrilo-samplegen varied COUNT FOLDER [SEED]
//                                            COUNT profiles of every shape (benchmarks, tests)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "samplegen/samplegen.h"

int main(int argc, char** argv) {
  using namespace kavrilo::samplegen;
  const std::string mode = argc > 1 ? argv[1] : "";
  bool ok = false;
  if (mode == "bundled" && argc == 3) {
    ok = WriteSampleFiles(argv[2], BundledSamples());
  } else if (mode == "varied" && (argc == 4 || argc == 5)) {
    const int count = std::atoi(argv[2]);
    const unsigned seed =
        argc == 5 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1u;
    ok = count > 0 && WriteSampleFiles(argv[3], VariedFolder(count, seed));
  } else {
    std::fprintf(stderr,
                 "usage: kavrilo-samplegen bundled FOLDER\n"
                 "       kavrilo-samplegen varied COUNT FOLDER [SEED]\n");
    return 2;
  }
  if (!ok) std::fprintf(stderr, "kavrilo-samplegen: cannot write the files\n");
  return ok ? 0 : 1;
}
