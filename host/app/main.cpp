// The program reads no command line or file of its own: the window, the page
// and every constant are compiled in. Its one environment variable is read at
// start-up (host/commands/command_options.h).
#include "host/app/app.h"

int main() {
  return tavrin::host::run_app();
}
