// byteloom's names on the host command line.
#pragma once

namespace host {

// `-`: standard input as the source, standard output as the destination.
bool is_standard_stream_name(const char* name);

}  // namespace host
