// The DOS services of INT 21h the programs use: console output, files on a
// host directory, TRUENAME and terminate. The console is recorded.
#pragma once

#include <cstdint>
#include <map>

#include "tests/dosrun/cpu.h"
#include "tests/dosrun/dos_names.h"
#include "tests/dosrun/session.h"

namespace dosrun {

class DosServices {
public:
    DosServices(Cpu& cpu, const Script& script, Outcome& outcome)
        : cpu_(cpu), names_(script.root), outcome_(outcome), disk_free_(script.disk_free) {}
    ~DosServices();

    // Returns true when the program asked to end.
    bool interrupt();

private:
    void create_file();
    void open_file();
    void close_file();
    void read_file();
    void write_file();
    void delete_file();
    void seek();
    void device_information();
    void true_name();
    void display_string();

    std::string name_at_ds(int offset_reg);
    void succeed(uint16_t ax);
    void fail(uint16_t error);
    uint16_t new_handle(int fd);
    int fd_of(uint16_t handle);

    Cpu& cpu_;
    DosNames names_;
    Outcome& outcome_;
    std::map<uint16_t, int> open_files_;  // DOS handle -> host descriptor
    int64_t disk_free_;
};

}  // namespace dosrun
