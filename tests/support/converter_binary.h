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

    std::filesystem::path dir;
};

// The console of a run that converted `name` of `size` bytes to the end.
std::string whole_run_console(const std::string& name, uint64_t size);
