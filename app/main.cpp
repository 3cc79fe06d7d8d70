// Program entry point. The user interface is not built yet: for now the
// program reports its version and exits.
#include <cstdio>

int main() {
  std::printf("Spirelle %s\n", SPIRELLE_VERSION);
  std::printf("The document windows are not built yet; run the tests to exercise the engine.\n");
  return 0;
}
