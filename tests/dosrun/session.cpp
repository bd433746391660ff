// Wires the emulated CPU to the display, keyboard and DOS services and runs
// one program to its end, to the chosen frame, or to the time limit.
#include "tests/dosrun/session.h"

#include <cstdio>

#include "tests/dosrun/cpu.h"
#include "tests/dosrun/display.h"
#include "tests/dosrun/dos_services.h"
#include "tests/dosrun/program_loader.h"

namespace dosrun {
namespace {

constexpr uint16_t INPUT_STATUS_PORT = 0x3DA;

// The hooks share this through their void* data argument. It holds references, so it must not
// outlive the locals of run that they refer to.
struct Session {
    Cpu& cpu;
    Display& display;
    DosServices& dos;
    Outcome& outcome;
    // Instruction counting; a rep-prefixed string instruction counts once.
    uint64_t last_address = ~uint64_t{0};
    uint64_t frame_start = 0;
    bool frame_open = false;
    uint32_t open_frame = 0;

    // The ending is recorded before the CPU stops, and run keeps it when the CPU reports STOPPED.
    void end(Ending ending, const std::string& fault = "") {
        outcome.ending = ending;
        outcome.fault = fault;
        cpu.stop();
    }
};

// Skips segment, operand-size and address-size prefixes until a repeat prefix or another byte
// turns up: 26 F3 A4 gives true at the second byte, 26 A4 gives false. An x86 instruction has at
// most 15 bytes, which bounds the scan.
bool is_rep_string(Cpu& cpu, uint64_t address) {
    for (int i = 0; i < 15; ++i) {
        uint8_t b = cpu.read8(static_cast<uint32_t>(address + i));
        if (b == 0xF2 || b == 0xF3) return true;
        bool other_prefix = b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E ||
                            b == 0x64 || b == 0x65 || b == 0x66 || b == 0x67;
        if (!other_prefix) return false;
    }
    return false;
}

void on_instruction(uc_engine*, uint64_t address, uint32_t, void* data) {
    Session& s = *static_cast<Session*>(data);
    // Further iterations of a repeated string instruction arrive with the same address and are
    // dropped. The prefix check is needed because a jump to itself also repeats its address, yet
    // each pass is a separate instruction.
    if (address == s.last_address && is_rep_string(s.cpu, address)) return;
    s.last_address = address;
    ++s.outcome.instructions;
}

// The instructions strictly between the read that saw retrace begin and the
// next read of the status port.
void close_frame_count(Session& s) {
    if (!s.frame_open) return;
    // The closing instruction has already been counted, hence the minus one: opened at count 100
    // and closed at 111, the frame gets 10.
    s.outcome.frame_counts.push_back(
        {s.open_frame, s.outcome.instructions - s.frame_start - 1});
    s.frame_open = false;
}

uint32_t on_port_in(uc_engine*, uint32_t port, int size, void* data) {
    Session& s = *static_cast<Session*>(data);
    if (port != INPUT_STATUS_PORT || size != 1) {
        char text[64];
        std::snprintf(text, sizeof text, "read of port %04Xh (%d bytes)", port, size);
        s.end(Ending::FAULT, text);
        return 0xFF;
    }
    // This must precede the opening below, which overwrites the start and frame number of the
    // count being closed.
    close_frame_count(s);
    uint8_t status = s.display.read_input_status();
    // A nonzero status opens a new count, unless the run has already been marked as stopped.
    if (status != 0 && s.outcome.ending != Ending::STOPPED) {
        s.frame_open = true;
        s.frame_start = s.outcome.instructions;
        s.open_frame = s.display.frame();
    }
    return status;
}

void on_port_out(uc_engine*, uint32_t port, int, uint32_t, void* data) {
    char text[48];
    std::snprintf(text, sizeof text, "write to port %04Xh", port);
    static_cast<Session*>(data)->end(Ending::FAULT, text);
}

void on_interrupt(uc_engine*, uint32_t number, void* data) {
    Session& s = *static_cast<Session*>(data);
    switch (number) {
        case 0x10: s.display.video_interrupt(); return;
        case 0x16: s.display.keyboard_interrupt(); return;
        case 0x20: s.outcome.return_code = 0; break;
        case 0x21:
            // False lets the program carry on; true leads to the shared ending below.
            if (!s.dos.interrupt()) return;
            break;
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "interrupt %02Xh at %04X:%04X", number,
                          s.cpu.reg16(UC_X86_REG_CS), s.cpu.reg16(UC_X86_REG_IP));
            s.end(Ending::FAULT, text);
            return;
        }
    }
    // The program ends here.
    close_frame_count(s);
    s.display.dump_current_frame();
    s.end(Ending::TERMINATED);
}

}  // namespace

Outcome run(const Script& script) {
    Cpu cpu;
    Outcome outcome;
    Display display(cpu, script, outcome);
    DosServices dos(cpu, script, outcome);
    EntryPoint entry;
    if (!load_program(cpu, script.program, script.tail, &entry, &outcome.fault)) {
        outcome.ending = Ending::FAULT;
        return outcome;
    }
    // DOS starts a program with DS and ES at its PSP. CS and IP are handed to cpu.run below
    // instead.
    for (int reg : {UC_X86_REG_DS, UC_X86_REG_ES}) cpu.set_reg16(reg, PSP_SEGMENT);
    cpu.set_reg16(UC_X86_REG_SS, entry.ss);
    cpu.set_reg16(UC_X86_REG_SP, entry.sp);

    Session s{cpu, display, dos, outcome};
    uc_engine* uc = cpu.engine();
    uc_hook hook;
    // A begin address above the end address makes Unicorn apply the hook to all addresses. The
    // handle is reused since no hook is removed singly.
    uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &s, 1, 0);
    uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_in), &s, 1, 0,
                UC_X86_INS_IN);
    uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_out), &s, 1, 0,
                UC_X86_INS_OUT);
    // This hook is called for every instruction, so it is installed only on request.
    if (script.count_instructions) {
        uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_instruction), &s, 1,
                    0);
    }

    // FAULT with an empty text means that nothing has recorded an ending yet; the STOPPED case
    // below tests for exactly this pair.
    outcome.ending = Ending::FAULT;
    std::string fault;
    // Multiplying before the cast keeps fractions of a second: 1.5 becomes 1500000.
    auto timeout_us = static_cast<uint64_t>(script.timeout_seconds * 1e6);
    switch (cpu.run(entry.cs, entry.ip, timeout_us, &fault)) {
        case Cpu::Stop::STOPPED:
            if (outcome.ending == Ending::FAULT && outcome.fault.empty())
                outcome.fault = "stopped for no reason";
            break;
        case Cpu::Stop::TIMED_OUT: outcome.ending = Ending::TIMED_OUT; break;
        case Cpu::Stop::FAULT: outcome.ending = Ending::FAULT; outcome.fault = fault; break;
    }
    outcome.frame = display.frame();
    outcome.key_waiting = display.key_waiting();
    return outcome;
}

}  // namespace dosrun
