#include "platform/host/video/window/window_view.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/common/vga_palette.h"
#include "platform/host/video/window/picture_layout.h"
#include "platform/host/video/window/window_keys.h"
#include "platform/host/video/window/x11_failures.h"
#include "platform/services.h"

namespace host {
namespace {

constexpr int ROW_BYTES = platform::SCREEN_WIDTH;
constexpr int ROWS = platform::SCREEN_HEIGHT;

// The window's picture is drawn on a 32-bit canvas the window's size and
// copied to the window surface a changed band at a time: much cheaper than
// a full-window present when the host renders in software.
class WindowView : public View {
public:
    explicit WindowView(SDL_Window* window) : window_(window) {}
    ~WindowView() override {
        if (canvas_) SDL_FreeSurface(canvas_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void present(const uint8_t* pixels) override;
    void pump_events() override;
    bool keystroke_waiting() override { return keystroke_; }

private:
    bool refresh_canvas();
    void draw_changed_rows(const bool changed[ROWS]);
    void take_event(const SDL_Event& event);
    void toggle_fullscreen();

    SDL_Window* window_;
    SDL_Surface* canvas_ = nullptr;
    bool canvas_stale_ = true;
    bool redraw_all_ = true;
    bool keystroke_ = false;
    PictureLayout layout_;
    uint32_t colours_[256] = {};
    uint8_t shown_[platform::FRAME_BYTES] = {};
};

// After a resize or a fullscreen switch the window surface is new. The
// canvas takes the window's own 32-bit format and no blending, so copying
// it is a plain copy of rows; an alpha canvas cost a blend per pixel.
bool WindowView::refresh_canvas() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (canvas_) SDL_FreeSurface(canvas_);
    // The scaling mixes colours a byte a channel: a window of another format
    // gets the canvas converted as it is copied.
    Uint32 own = surface->format->format;
    bool bytes_a_channel = SDL_PIXELTYPE(own) == SDL_PIXELTYPE_PACKED32 &&
                           SDL_PIXELLAYOUT(own) == SDL_PACKEDLAYOUT_8888;
    Uint32 format = bytes_a_channel ? own : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, format);
    if (!canvas_) return false;
    SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
    for (int i = 0; i < 256; ++i) {
        Rgb c = vga_default_colour(static_cast<uint8_t>(i));
        colours_[i] = SDL_MapRGB(canvas_->format, c.r, c.g, c.b);
    }
    layout_.lay_out(canvas_->w, canvas_->h);
    canvas_stale_ = false;
    redraw_all_ = true;
    return true;
}

void WindowView::present(const uint8_t* pixels) {
    if (canvas_stale_ && !refresh_canvas()) return;
    if (redraw_all_) SDL_FillRect(canvas_, nullptr, colours_[0]);
    int first = canvas_->h, end = 0;
    bool changed[ROWS];
    for (int row = 0; row < ROWS; ++row) {
        const uint8_t* line = pixels + row * ROW_BYTES;
        uint8_t* shown = shown_ + row * ROW_BYTES;
        changed[row] = redraw_all_ || std::memcmp(line, shown, ROW_BYTES) != 0;
        if (!changed[row]) continue;
        std::memcpy(shown, line, ROW_BYTES);
        layout_.take_row(row, line, colours_);
        first = std::min(first, layout_.first_canvas_row(row));
        end = std::max(end, layout_.end_canvas_row(row));
    }
    draw_changed_rows(changed);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (redraw_all_) {
        SDL_BlitSurface(canvas_, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window_);
        redraw_all_ = false;
    } else if (first < end) {
        const PictureRect& picture = layout_.rect();
        SDL_Rect changed{picture.x, first, picture.width, end - first};
        SDL_BlitSurface(canvas_, &changed, surface, &changed);
        SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }
}

// The canvas rows that show a changed source row, each drawn once although
// a row mixing two changed ones belongs to both. The band changes every
// other row, so the rows between are left as they are.
void WindowView::draw_changed_rows(const bool changed[ROWS]) {
    auto* canvas = static_cast<uint32_t*>(canvas_->pixels);
    int pitch = canvas_->pitch / 4, drawn_end = 0;
    for (int row = 0; row < ROWS; ++row) {
        if (!changed[row]) continue;
        int from = std::max(layout_.first_canvas_row(row), drawn_end);
        drawn_end = std::max(drawn_end, layout_.end_canvas_row(row));
        layout_.draw_canvas_rows(from, drawn_end, canvas, pitch);
    }
}

void WindowView::pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) take_event(event);
}

void WindowView::take_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:  // closing the window ends the program like a key
        keystroke_ = true;
        break;
    case SDL_KEYDOWN:
        switch (key_meaning(event.key.keysym.scancode, event.key.keysym.mod,
                            event.key.repeat != 0)) {
        case KeyMeaning::KEYSTROKE: keystroke_ = true; break;
        case KeyMeaning::TOGGLE_FULLSCREEN: toggle_fullscreen(); break;
        case KeyMeaning::NOTHING: break;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) keystroke_ = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) canvas_stale_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) redraw_all_ = true;
        break;
    default:
        break;
    }
}

void WindowView::toggle_fullscreen() {
    bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
    canvas_stale_ = true;
}

// 1280 x 960, or the largest 4:3 size the desktop has room for.
void default_window_size(int* width, int* height) {
    *width = 1280;
    *height = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    if (usable.w >= *width && usable.h >= *height) return;
    PictureRect fit = picture_rect(usable.w, usable.h);
    *width = fit.width;
    *height = fit.height;
}

// Unless told otherwise, SDL falls back to drivers that show nothing
// (offscreen, dummy) when the display named in the environment does not
// answer, as a stale DISPLAY over ssh does. Only the drivers of displays the
// environment names are tried, unless SDL_VIDEODRIVER chooses one itself.
bool init_video_on_named_display(std::string* why_not) {
    std::string drivers, displays;
    for (auto [variable, driver] : {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(driver);
        displays += (displays.empty() ? "" : " or ") + std::string(variable) + "=" + value;
    }
    bool chosen_by_user = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen_by_user) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // SIGINT and SIGTERM end the program with their usual status, as in the
    // terminal, instead of becoming a request to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    *why_not = chosen_by_user ? SDL_GetError() : "no display answers at " + displays;
    return false;
}

}  // namespace

View* open_window_view(std::string* why_not) {
    if (!init_video_on_named_display(why_not)) return nullptr;
    // X11's own shared-memory surface updates just the changed rows; the
    // default GL-backed surface would redraw the whole window every frame.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int width, height;
    default_window_size(&width, &height);
    SDL_Window* window =
        SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        *why_not = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    report_x_failures_of(window);
    return new WindowView(window);
}

}  // namespace host
