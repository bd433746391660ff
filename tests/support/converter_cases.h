// Tables of cases are shown by their descriptions, in test names and in
// what a failure prints, never as byte dumps.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/converter_run.h"

// The name generator for a table whose cases have a `name` description.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return test_name(info.param.name);
    }
};

// For a case type's PrintTo: its description, quoted.
inline void print_case_name(const char* name, std::ostream* os) { *os << '"' << name << '"'; }
