/*
 * Gives each test a temporary directory of its own, runs the program there directly or through
 * bash, and looks at the files that result. The running goes through run_process, and a timeout is
 * recorded as a test failure while the partial result is still returned. The free functions build
 * expected console text and script text, and recognise a run whose mounts were refused.
 */
#include "tests/support/converter_binary.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

void Byteloom::SetUp() {
    // mkdtemp overwrites the X's in place, so `pattern` holds the real name afterwards. If it
    // fails, the assertion returns before `dir` is set.
    std::string pattern = (fs::temp_directory_path() / "byteloom-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
}

void Byteloom::TearDown() {
    std::error_code ignored;
    // A test may have taken permissions from the directory, and its entries can't be removed
    // without them. The error codes keep a failed cleanup from throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
}

void Byteloom::put(const std::string& name, const Bytes& bytes) {
    std::ofstream file(dir / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string, just like an empty one; exists() tells them apart.
std::string Byteloom::read(const std::string& name) const {
    std::ifstream file(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Byteloom::exists(const std::string& name) const {
    // symlink_status doesn't follow links, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(dir / name));
}

size_t Byteloom::entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
}

test_support::ProcessResult Byteloom::byteloom(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {BYTELOOM_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    test_support::ProcessResult result = test_support::run_process(command, dir.string(), 10);
    EXPECT_FALSE(result.timed_out);
    return result;
}

test_support::ProcessResult Byteloom::shell(const std::string& script, int timeout_seconds) {
    // bash takes the first argument after the script as $0.
    test_support::ProcessResult result = test_support::run_process(
        {"/bin/bash", "-c", script, BYTELOOM_PATH}, dir.string(), timeout_seconds);
    EXPECT_FALSE(result.timed_out) << script;
    return result;
}

std::string whole_run_console(const std::string& name, uint64_t size) {
    return BANNER_TEXT + size_report(name, size) + COMPLETE_TEXT;
}

test_support::ProcessResult Byteloom::shell_with_mounts(const std::string& script) {
    // Private propagation keeps the script's mounts from spreading to the namespace the test runs
    // in.
    test_support::ProcessResult run = test_support::run_process(
        {"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/bash", "-c", script,
         BYTELOOM_PATH},
        dir.string(), 60);
    EXPECT_FALSE(run.timed_out) << script;
    return run;
}

std::vector<std::string> Byteloom::leftovers(const std::string& subdirectory) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir / subdirectory)) {
        std::string name = entry.path().filename().string();
        // True only for a match at position 0: ".byteloom-a" counts, "x.byteloom-a" doesn't.
        if (name.rfind(".byteloom-", 0) == 0) found.push_back(name);
    }
    return found;
}

// The new file has no name while it is written (or a ".byteloom-" one
// where the file system has no nameless files): it is found among the
// run's open files.
std::string run_held_open(const std::string& arguments, const std::string& watched) {
    // `watched` goes into the script unquoted, so it must be a single plain shell word.
    std::string written = watched.empty() ? "new_file_written" : "[ -s " + watched + " ]";
    // The order matters: the pipe must exist before the run opens it, and `exec 3> in` blocks
    // until a reader has. Descriptor 3 then keeps the pipe from ending when head exits. The wait
    // is at most 400 rounds of 0.05 s, about 20 seconds, and the script goes on even if nothing
    // appeared.
    return "new_file_written() {\n"
           "  for f in /proc/$run/fd/*; do\n"
           "    case $(readlink \"$f\") in\n"
           "      *' (deleted)' | */.byteloom-*) [ \"$(stat -L -c %s \"$f\" 2> /dev/null)\" -gt 0 ] 2> /dev/null && return 0;;\n"
           "    esac\n"
           "  done\n"
           "  return 1\n"
           "}\n"
           "mkfifo in\n"
           "\"$0\" " + arguments + " & run=$!\n"
           "exec 3> in\n"
           "head -c 1048576 /dev/zero >&3\n"
           "for i in $(seq 400); do " + written + " && break; sleep 0.05; done\n";
}

bool mount_refused(const test_support::ProcessResult& run) {
    // A refusal shows in two ways: the script exits with MOUNT_REFUSED, or unshare fails before
    // bash starts and its own message opens standard error.
    return run.exit_status == Byteloom::MOUNT_REFUSED || run.err.rfind("unshare:", 0) == 0;
}
