// DOS file names over a host directory that stands for the root of drive C:,
// the current directory of every run. Names are put in the form DOS keeps
// (upper case, 8.3, backslashes) and found on the host without regard to case.
#pragma once

#include <string>

namespace dosrun {

struct DosPath {
    bool valid = false;
    std::string canonical;  // e.g. C:\DIR\NAME.EXT, what TRUENAME answers
    std::string host;       // the host file it stands for
};

class DosNames {
public:
    explicit DosNames(std::string root) : root_(std::move(root)) {}
    DosPath resolve(const std::string& dos_name) const;

private:
    std::string root_;
};

}  // namespace dosrun
