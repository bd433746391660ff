// What the `invitation make` tests share: a scratch folder, the tool run
// there, and the contents of a folder to compare before and after.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/child_process.h"

namespace make_tests {

namespace fs = std::filesystem;

inline std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every file under a directory, hidden ones too, with its contents.
inline std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(entry.path(), dir).string();
        files[name] = entry.is_directory() ? "<directory>" : file_text(entry.path());
    }
    return files;
}

// Whether a shell command succeeds, its output dropped.
inline bool shell_succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class MakeTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "invitation-make-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    test_support::ProcessResult make(const std::string& file, const fs::path& out,
                                     const std::string& tool = INVITATION_PATH) {
        test_support::ProcessResult run =
            test_support::run_process({tool, "make", file, out.string()}, dir.string(), 60);
        EXPECT_FALSE(run.timed_out);
        return run;
    }

    fs::path dir;
};

}  // namespace make_tests
