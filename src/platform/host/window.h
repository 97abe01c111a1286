// The SDL2 window that shows mode 13h.
//
// Each retrace's frame is converted through its palette (6-bit components widened with rounding)
// and shown at 4:3 by default (pixels 1 : 1.2), or with square pixels. Scaling is sharp-bilinear:
// an integer nearest-neighbour prescale, then a linear scale to the letterboxed output, so pixels
// stay crisp at any window size without shimmering. Presents wait for the display's vertical
// blank unless vsync is off. Without a GPU renderer the scaling runs on the CPU straight into the
// window's surface, which costs about what SDL's own nearest-neighbour blit would. The pointer
// hides after two idle seconds over the window, and always in fullscreen.
#pragma once

#include "platform/host/sharp_scaler.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

struct WindowOptions {
    bool fullscreen    = false;
    int scale          = 0; // 0: size from the display's usable area
    bool square_pixels = false;
    bool vsync         = true;
};

class Window {
  public:
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&)            = delete;
    Window& operator=(const Window&) = delete;

    // False, after one line on standard error, when no window can be opened.
    bool Open();
    void Close();
    bool IsOpen() const
    {
        return window_ != nullptr;
    }
    void Present(const uint8_t* pixels, const uint8_t* dac_palette);
    void ToggleFullscreen();
    // The window's size or pixel density changed: rebuild the prescale target.
    void Resized();
    // The pointer moved over the window (at `now_ns` on the monotonic clock): show it again.
    void PointerMoved(uint64_t now_ns);
    // Hides the pointer once it has been still for two seconds.
    void HideIdlePointer(uint64_t now_ns);

  private:
    void DrawScaled();
    void FitPrescale();
    void PresentOnSurface(const uint32_t* colours, const uint8_t* pixels);
    // The letterboxed picture inside an output of the given size.
    struct Box {
        int x, y, w, h;
    };
    Box Letterbox(int output_w, int output_h) const;

    WindowOptions options_;
    SDL_Window* window_        = nullptr;
    void* x_connection_        = nullptr; // the window's X display, when it is on X
    SDL_Renderer* renderer_    = nullptr;
    SDL_Texture* frame_        = nullptr; // 320 x 200, nearest
    SDL_Texture* prescaled_    = nullptr; // integer multiple, linear
    int prescale_across_       = 0;       // the whole-number prescale per axis
    int prescale_down_         = 0;
    bool fullscreen_           = false;
    bool pointer_shown_        = true;
    uint64_t pointer_moved_ns_ = 0;
    bool on_surface_           = false; // software: scale on the CPU into the window surface
    SharpScaler scaler_;
    std::vector<uint32_t> argb_;
};
