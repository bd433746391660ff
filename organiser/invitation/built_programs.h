// Where `invitation make` finds the built programs and pages it starts
// from: an installed tree keeps them in INSTALLED_PROGRAMS_DIR relative to
// the executable's directory; the build tree in dos/ and web/ beside bin/.
#pragma once

#include <string>

namespace invitation {

enum class ReadResult { READ, NOT_FOUND, FAILED };

// The built file `name`, from the first of those directories that has it.
// `detail` says where it was looked for (NOT_FOUND) or what failed (FAILED).
ReadResult read_built_file(const std::string& name, std::string& bytes, std::string& detail);

}  // namespace invitation
