// Where `invitation make` finds the built programs and pages it starts
// from, and the digest the build recorded of each. Unless told a folder,
// it looks where an installed tree keeps them (INSTALLED_PROGRAMS_DIR,
// relative to the executable's directory), then in the build tree's dos/
// and web/ beside bin/.
#pragma once

#include <string>
#include <vector>

namespace invitation {

enum class ReadResult { READ, NOT_FOUND, FAILED };

std::vector<std::string> default_program_folders();

struct BuiltFile {
    ReadResult result = ReadResult::NOT_FOUND;
    std::string bytes;
    std::string path;      // where it was read, or failed to be
    std::string searched;  // NOT_FOUND: the folders looked in, ", " between them
    std::string error;     // FAILED: one line of what failed
};

// The built file `name`, from the first of `folders` that has it. Only a
// plain file is read: a folder, a FIFO or a device of that name is a
// failure, and so is any error while reading.
BuiltFile read_built_file(const std::vector<std::string>& folders, const std::string& name);

// The digest this build recorded of `name`, or "" when it built none.
std::string recorded_digest(const std::string& name);

// The Content-Security-Policy header line a site sends with the built
// pages, and so with the made ones; "" for a build without pages.
std::string recorded_page_policy();

}  // namespace invitation
