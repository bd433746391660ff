// Writing a file that others see whole or as it was, through the host's
// one module for replacing a file (platform/host/files/replaced_file.h).
#pragma once

#include <string>

// All of `bytes` to `fd`, through the host's one write loop; false with
// errno set.
bool write_bytes(int fd, const std::string& bytes);

// False with `error` set to one line of the reason.
bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error);

// Makes `directory` unless it exists (its parent must); false with `error`.
bool make_directory(const std::string& directory, std::string& error);
