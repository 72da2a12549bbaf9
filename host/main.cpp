// The program reads no command line, file or variable of its own: the
// window, the page and every constant are compiled in.
#include "host/app.h"

int main() {
  return tavrin::host::run_app();
}
