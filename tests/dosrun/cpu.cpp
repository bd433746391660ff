/*
 * Wraps one Unicorn engine so that callers work with 16-bit registers and 20-bit addresses. Memory
 * and register calls return no error: a failure in them ends the process with status 3. A failure
 * while the emulated program runs is different, as run() hands it back as a Stop value with a
 * text.
 */
#include "tests/dosrun/cpu.h"

#include <cstdio>
#include <cstdlib>

namespace dosrun {
namespace {

void check(uc_err err, const char* what) {
    if (err == UC_ERR_OK) return;
    std::fprintf(stderr, "dosrun: %s: %s\n", what, uc_strerror(err));
    std::exit(3);
}

}  // namespace

Cpu::Cpu() {
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "cannot start the emulator");
    // The whole first MiB is readable, writable and executable, so programs can be loaded and can
    // change their own code anywhere in it.
    check(uc_mem_map(uc_, 0, 0x100000, UC_PROT_ALL), "cannot map memory");
}

Cpu::~Cpu() { uc_close(uc_); }

uint8_t Cpu::read8(uint32_t address) {
    uint8_t value;
    read(address, &value, 1);
    return value;
}

void Cpu::write8(uint32_t address, uint8_t value) { write(address, &value, 1); }

void Cpu::read(uint32_t address, void* bytes, size_t count) {
    // The start address wraps at 1 MiB, as with 20 address lines: FFFF:0010 is linear 100000h and
    // becomes 0. The count is not wrapped, so a block running past FFFFFh leaves the mapped memory
    // and fails the check.
    check(uc_mem_read(uc_, address & 0xFFFFF, bytes, count), "memory read");
}

void Cpu::write(uint32_t address, const void* bytes, size_t count) {
    check(uc_mem_write(uc_, address & 0xFFFFF, bytes, count), "memory write");
}

std::string Cpu::read_string(uint16_t segment, uint16_t offset, size_t limit, char end) {
    std::string text;
    for (size_t i = 0; i < limit; ++i) {
        // The cast makes the offset wrap inside its segment, so after FFFFh comes 0000h of the
        // same segment. If `end` is not met, exactly `limit` characters come back, which lets a
        // caller detect a missing terminator by the size.
        char c = static_cast<char>(read8(linear(segment, static_cast<uint16_t>(offset + i))));
        if (c == end) break;
        text += c;
    }
    return text;
}

uint16_t Cpu::reg16(int reg) {
    uint16_t value = 0;
    check(uc_reg_read(uc_, reg, &value), "register read");
    return value;
}

void Cpu::set_reg16(int reg, uint16_t value) {
    check(uc_reg_write(uc_, reg, &value), "register write");
}

void Cpu::set_flag(uint32_t mask, bool on) {
    uint32_t flags = 0;
    // The flags are read first so that the bits outside `mask` keep their values.
    check(uc_reg_read(uc_, UC_X86_REG_EFLAGS, &flags), "flags read");
    flags = on ? flags | mask : flags & ~mask;
    check(uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags), "flags write");
}

Cpu::Stop Cpu::run(uint16_t cs, uint16_t ip, uint64_t timeout_us, std::string* fault) {
    // CS has to be set separately because a linear address does not determine it: 1000:0000 and
    // 0FFF:0010 are both 10000h.
    set_reg16(UC_X86_REG_CS, cs);
    // Unicorn takes the start as a linear address; `until` lies beyond 1 MiB
    // so that only stop() or the clock ends the run.
    uc_err err = uc_emu_start(uc_, linear(cs, ip), 0xFFFFFFFF, timeout_us, 0);
    // The engine reports success both for stop() and for an expired time limit, so a query has to
    // tell them apart.
    if (err == UC_ERR_OK) {
        size_t timed_out = 0;
        uc_query(uc_, UC_QUERY_TIMEOUT, &timed_out);
        return timed_out ? Stop::TIMED_OUT : Stop::STOPPED;
    }
    char text[96];
    // CS and IP are read after the failure, so the text shows where execution halted. *fault is
    // left alone on the other two endings.
    std::snprintf(text, sizeof text, "%s at %04X:%04X", uc_strerror(err),
                  reg16(UC_X86_REG_CS), reg16(UC_X86_REG_IP));
    *fault = text;
    return Stop::FAULT;
}

}  // namespace dosrun
