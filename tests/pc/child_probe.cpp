// A child program for tests: writes its working directory and arguments,
// one per line, to the file named by its first argument, then exits with
// the code given as its second.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 98;
  char cwd[4096];
  std::fprintf(out, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return std::atoi(argv[2]);
}
