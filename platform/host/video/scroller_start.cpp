// The scroller takes no command line: whatever it is given, it runs.
#include "platform/host/program_start.h"

int host::prepare_program(int, char**) { return -1; }
