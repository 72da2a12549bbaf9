#pragma once

namespace tavrin::host {

// Takes the process from its entry to the running window and returns when
// the main window has closed. Start-up failures end the process with a
// message on standard error and exit status 101. Main thread only.
int run_app();

}  // namespace tavrin::host
