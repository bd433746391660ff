// The host's command line, kept by main() for the program's entry.
#pragma once

namespace host {

void keep_arguments(int argc, char** argv);

}  // namespace host
