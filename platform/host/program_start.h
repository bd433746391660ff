// What a program's host side does before the program itself runs. Each
// host program links one: byteloom's reads its options and names, the
// scroller's has nothing to do.
#pragma once

namespace host {

// -1 to run the program, or the exit status to end with at once (--help,
// --version).
int prepare_program(int argc, char** argv);

}  // namespace host
