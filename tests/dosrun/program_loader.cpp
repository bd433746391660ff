/*
 * Places a DOS program in emulated memory and works out its starting registers. load_program()
 * first writes the program segment prefix with the command tail, then treats the file as an MZ
 * executable or a plain .COM image according to its first two bytes. The MZ path checks the header
 * against the file, copies the load module behind the prefix and adjusts its segment references.
 * On failure it returns false with a text in *error.
 */
#include "tests/dosrun/program_loader.h"

namespace dosrun {
namespace {

constexpr uint16_t MEMORY_TOP = 0xA000;  // first segment past conventional memory
// The tail starts at 81h, so 126 characters end at FEh and leave FFh, the last byte of the prefix,
// for the carriage return.
constexpr size_t MAX_TAIL = 126;

// Reads a little-endian word. The caller must make sure that offset + 1 lies inside the file.
uint16_t word_at(const std::vector<uint8_t>& file, size_t offset) {
    return static_cast<uint16_t>(file[offset] | file[offset + 1] << 8);
}

void write_psp(Cpu& cpu, const std::string& tail) {
    uint8_t psp[0x100] = {0xCD, 0x20};  // INT 20h at PSP:0000
    // The word at offset 2 tells the program where its memory ends, low byte first.
    psp[2] = MEMORY_TOP & 0xFF;
    psp[3] = MEMORY_TOP >> 8;
    // The length byte does not count the carriage return that follows the tail.
    psp[0x80] = static_cast<uint8_t>(tail.size());
    for (size_t i = 0; i < tail.size(); ++i) psp[0x81 + i] = static_cast<uint8_t>(tail[i]);
    psp[0x81 + tail.size()] = '\r';
    cpu.write(Cpu::linear(PSP_SEGMENT, 0), psp, sizeof psp);
}

bool load_com(Cpu& cpu, const std::vector<uint8_t>& file, EntryPoint* entry,
              std::string* error) {
    // The image starts at 0100h and the stack word sits at FFFEh, which leaves FF00h - 2 = 65,278
    // bytes.
    if (file.size() > 0xFF00 - 2) {
        *error = "a .COM image must fit in one segment below its stack";
        return false;
    }
    cpu.write(Cpu::linear(PSP_SEGMENT, 0x100), file.data(), file.size());
    // The stack top holds 0, a near return to the INT 20h at PSP:0000.
    uint16_t zero = 0;
    cpu.write(Cpu::linear(PSP_SEGMENT, 0xFFFE), &zero, 2);
    *entry = {PSP_SEGMENT, 0x100, PSP_SEGMENT, 0xFFFE};
    return true;
}

bool load_mz(Cpu& cpu, const std::vector<uint8_t>& file, EntryPoint* entry,
             std::string* error) {
    // The header fields are read before any other check, so they must all be present.
    if (file.size() < 28) {
        *error = "MZ header cut short";
        return false;
    }
    uint16_t last_page = word_at(file, 2), pages = word_at(file, 4);
    uint16_t relocations = word_at(file, 6), header_paragraphs = word_at(file, 8);
    uint16_t min_alloc = word_at(file, 10);
    // The page count includes a partly used last page, and `last_page` = 0 means it is full. With
    // 3 pages and 100 bytes in the last, the size is 1536 - 412 = 1124.
    size_t file_bytes = size_t{pages} * 512 - (last_page ? 512 - last_page : 0);
    size_t header_bytes = size_t{header_paragraphs} * 16;
    size_t reloc_table = word_at(file, 24);
    // The order matters: the file holds the load module, the header is no larger than it, and the
    // relocation table lies within the header. The subtraction and the table reads below depend on
    // this.
    if (pages == 0 || file_bytes > file.size() || header_bytes > file_bytes ||
        reloc_table + size_t{relocations} * 4 > header_bytes) {
        *error = "MZ header does not match the file";
        return false;
    }
    // The module starts right behind the 100h bytes of the prefix, which are 10h paragraphs.
    uint16_t start = PSP_SEGMENT + 0x10;
    size_t image_bytes = file_bytes - header_bytes;
    // Rounds the image up to whole paragraphs: 1000 bytes take 63. The extra memory the header
    // demands is added in paragraphs.
    size_t needed = (image_bytes + 15) / 16 + min_alloc;
    if (start + needed > MEMORY_TOP) {
        *error = "not enough memory for the load module and its minalloc";
        return false;
    }
    cpu.write(Cpu::linear(start, 0), file.data() + header_bytes, image_bytes);
    for (uint16_t i = 0; i < relocations; ++i) {
        size_t at = reloc_table + size_t{i} * 4;
        // An entry holds an offset and then a segment relative to the module. The word found there
        // is itself a segment, so it gets the load segment added: with start = 1010h, 0020h
        // becomes 1030h.
        uint32_t where = Cpu::linear(static_cast<uint16_t>(start + word_at(file, at + 2)),
                                     word_at(file, at));
        uint16_t value;
        cpu.read(where, &value, 2);
        value = static_cast<uint16_t>(value + start);
        cpu.write(where, &value, 2);
    }
    // Segment sums wrap at 16 bits, as on a real CPU: -10h lands on the PSP.
    *entry = {static_cast<uint16_t>(start + word_at(file, 22)), word_at(file, 20),
              static_cast<uint16_t>(start + word_at(file, 14)), word_at(file, 16)};
    return true;
}

}  // namespace

bool load_program(Cpu& cpu, const std::vector<uint8_t>& file, const std::string& tail,
                  EntryPoint* entry, std::string* error) {
    // Checked before write_psp(), which relies on the tail fitting. The prefix is written before
    // the file is examined, so a later failure leaves memory changed.
    if (tail.size() > MAX_TAIL) {
        *error = "command tail longer than 126 bytes";
        return false;
    }
    write_psp(cpu, tail);
    // The content decides, not the file's name. A file shorter than two bytes counts as a .COM
    // image.
    bool is_mz = file.size() >= 2 && file[0] == 'M' && file[1] == 'Z';
    return is_mz ? load_mz(cpu, file, entry, error) : load_com(cpu, file, entry, error);
}

}  // namespace dosrun
