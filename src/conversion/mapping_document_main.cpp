// norva2kesto-mapping-doc [FILE]: writes the mapping document to FILE, or to standard output.
#include <cstdio>
#include <fstream>

#include "conversion/mapping_document.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: norva2kesto-mapping-doc [FILE]\n", stderr);
    return 2;
  }
  const std::string document = conversion::MappingDocument();
  if (argc == 1) {
    std::fputs(document.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << document;
  file.close();
  if (!file) {
    std::fprintf(stderr, "norva2kesto-mapping-doc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
