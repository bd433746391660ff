#include "platform/host/video/terminal/terminal_view.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/video/terminal/braille_cells.h"
#include "platform/host/video/terminal/cell_painter.h"
#include "platform/host/video/terminal/terminal_abilities.h"
#include "platform/host/video/terminal/terminal_session.h"
#include "platform/services.h"

namespace host {
namespace {

constexpr int ROW_BYTES = platform::SCREEN_WIDTH;
constexpr int PIXEL_ROWS_PER_CELL = 4;

class TerminalView : public View {
public:
    explicit TerminalView(ColourDepth colours) : painter_(colours) { enter_terminal_session(); }
    ~TerminalView() override { leave_terminal_session(); }

    void present(const uint8_t* pixels) override;
    void pump_events() override {}
    bool keystroke_waiting() override;

private:
    void follow_size(int columns, int rows);
    void show_too_small(int columns, int rows);
    void update_cells(const uint8_t* pixels);

    int columns_ = -1, rows_ = -1;  // the terminal's size when last drawn
    bool fits_ = false;
    bool cells_known_ = false;
    BrailleCell cells_[CELL_ROWS * CELL_COLUMNS];
    uint8_t seen_[platform::FRAME_BYTES];  // the frame the cells were made from
    CellPainter painter_;
    std::string out_;
};

void TerminalView::present(const uint8_t* pixels) {
    int columns = 0, rows = 0;
    if (!terminal_size(&columns, &rows)) columns = rows = 0;
    out_.clear();
    if (terminal_session_resumed()) columns_ = -1;  // the screen was someone else's
    if (columns != columns_ || rows != rows_) follow_size(columns, rows);
    if (fits_) {
        update_cells(pixels);
        painter_.paint(cells_, (rows - CELL_ROWS) / 2, (columns - CELL_COLUMNS) / 2, out_);
    }
    write_to_terminal(out_.data(), out_.size());
}

// Checked every frame, so the picture appears as soon as the terminal has
// grown big enough, and moves to the middle when it is resized.
void TerminalView::follow_size(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    fits_ = columns >= CELL_COLUMNS && rows >= CELL_ROWS;
    out_ += "\x1b[0m\x1b[2J";
    painter_.forget();
    if (!fits_) show_too_small(columns, rows);
}

void TerminalView::show_too_small(int columns, int rows) {
    char sizes[128];
    std::snprintf(sizes, sizeof sizes,
                  " needs a terminal of %d x %d characters; this one is %d x %d", CELL_COLUMNS,
                  CELL_ROWS, columns, rows);
    // The name may be as long as a link's name is: it is not cut.
    out_ += "\x1b[H";
    out_ += program_invocation_short_name;
    out_ += sizes;
}

// Only cell rows whose pixels changed since the last frame are worked out again.
void TerminalView::update_cells(const uint8_t* pixels) {
    for (int row = 0; row < CELL_ROWS; ++row) {
        int offset = row * PIXEL_ROWS_PER_CELL * ROW_BYTES;
        int bytes = PIXEL_ROWS_PER_CELL * ROW_BYTES;
        if (cells_known_ && std::memcmp(pixels + offset, seen_ + offset, bytes) == 0) continue;
        std::memcpy(seen_ + offset, pixels + offset, bytes);
        for (int column = 0; column < CELL_COLUMNS; ++column)
            cells_[row * CELL_COLUMNS + column] = braille_cell(pixels, column, row);
    }
    cells_known_ = true;
}

// Like INT 16h AH = 01h: a byte is waiting, and it is left where it is.
bool TerminalView::keystroke_waiting() {
    int keys = terminal_key_input();
    pollfd input{keys, POLLIN, 0};
    if (poll(&input, 1, 0) != 1 || !(input.revents & POLLIN)) return false;
    int waiting = 0;  // input that has ended is readable, but holds no key
    return ioctl(keys, FIONREAD, &waiting) == 0 && waiting > 0;
}

}  // namespace

View* open_terminal_view(std::string* why_not) {
    ColourDepth colours;
    if (!terminal_can_show_picture(terminal_environment(), &colours, why_not)) return nullptr;
    return new TerminalView(colours);
}

}  // namespace host
