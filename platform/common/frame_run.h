// A run of a program frame by frame, as introshot (the scripted PC) and
// dosrun (the emulated 386) make one: frame numbers on their command lines,
// the files frames are saved in, and the line that tells how the run ended.
#pragma once

#include <cstdint>
#include <string>

namespace frame_run {

// File names give a frame five digits.
constexpr uint32_t LAST_FRAME = 99999;

enum class FrameNumber { VALID, NOT_A_NUMBER, OUT_OF_RANGE };

// Decimal digits only, from 1 to LAST_FRAME; *frame is set when VALID.
FrameNumber parse_frame_number(const std::string& text, uint32_t* frame);

// "/frame-NNNNN" + extension, to follow a directory's name.
std::string frame_file(uint32_t frame, const char* extension);

// "stopped after frame N": the run was stopped at the end of frame N.
std::string stopped_line(uint32_t frame);

// "left in frame N: video mode 03h, return code 0, key waiting: no".
std::string left_in_frame_line(uint32_t frame, unsigned video_mode, unsigned return_code,
                               bool key_waiting);

}  // namespace frame_run
