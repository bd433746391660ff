// bin/byteloom as a user runs it: a fresh directory of real files, the
// program run in it directly or from a bash script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/converter_cases.h"

class Byteloom : public testing::Test {
public:
    static constexpr int MOUNT_REFUSED = 77;

protected:
    void SetUp() override;
    void TearDown() override;

    void put(const std::string& name, const Bytes& bytes);
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    size_t entries() const;

    // Runs byteloom with `arguments` in the directory, standard input /dev/null.
    test_support::ProcessResult byteloom(const std::vector<std::string>& arguments);
    // Runs `script` with bash in the directory, byteloom's path as $0.
    test_support::ProcessResult shell(const std::string& script, int timeout_seconds = 30);

    // Runs `script` as shell() does, in a mount namespace of its own, so
    // that what it mounts goes with it. Where the system refuses the
    // namespace or a mount, the run ends with MOUNT_REFUSED and the reason
    // on standard error; a script ends so itself after a failed mount.
    test_support::ProcessResult shell_with_mounts(const std::string& script);
    // The names in the directory that begin with ".byteloom-": new files a
    // run left behind.
    std::vector<std::string> leftovers(const std::string& subdirectory = ".") const;

    std::filesystem::path dir;
};

// Whether a shell_with_mounts() run was refused its namespace or a mount.
bool mount_refused(const test_support::ProcessResult& run);

// The lines a script uses to run byteloom on a source it cannot finish: a
// named pipe `in` stays open for writing on descriptor 3 after 1 MiB of
// zeros has gone in, and the script waits until text has reached the new
// file the run writes, or the file `watched`. $run is byteloom's pid.
std::string run_held_open(const std::string& arguments, const std::string& watched = "");

// The console of a run that converted `name` of `size` bytes to the end.
std::string whole_run_console(const std::string& name, uint64_t size);
