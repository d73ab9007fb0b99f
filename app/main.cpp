// Placeholder entry point until the command line lands.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("sitework %s\n", SITEWORK_VERSION);
    return 0;
  }
  std::fprintf(stderr, "sitework: not built yet\n");
  return 2;
}
