// A 16-bit x86 in real mode with 1 MiB of memory, on Unicorn, seen through
// segment:offset addresses. Thin: the DOS and BIOS behaviour lives elsewhere.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <string>

namespace dosrun {

class Cpu {
public:
    Cpu();
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    uc_engine* engine() { return uc_; }

    static uint32_t linear(uint16_t segment, uint16_t offset) {
        return (uint32_t{segment} << 4) + offset;
    }
    uint8_t read8(uint32_t address);
    void write8(uint32_t address, uint8_t value);
    void read(uint32_t address, void* bytes, size_t count);
    void write(uint32_t address, const void* bytes, size_t count);
    // A NUL-terminated string at segment:offset, at most `limit` bytes.
    std::string read_string(uint16_t segment, uint16_t offset, size_t limit,
                            char end = '\0');

    uint16_t reg16(int reg);
    void set_reg16(int reg, uint16_t value);
    uint8_t ah() { return reg16(UC_X86_REG_AX) >> 8; }
    uint8_t al() { return reg16(UC_X86_REG_AX) & 0xFF; }
    void set_flag(uint32_t mask, bool on);  // EFLAGS bit: CARRY or ZERO
    static constexpr uint32_t CARRY = 0x0001;
    static constexpr uint32_t ZERO = 0x0040;

    enum class Stop { STOPPED, TIMED_OUT, FAULT };
    // Runs from segment:offset until stop(), the time limit or a fault,
    // whose text then goes to *fault.
    Stop run(uint16_t cs, uint16_t ip, uint64_t timeout_us, std::string* fault);
    void stop() { uc_emu_stop(uc_); }

private:
    uc_engine* uc_ = nullptr;
};

}  // namespace dosrun
