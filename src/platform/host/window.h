// The SDL2 window that shows mode 13h.
//
// Each retrace's frame is converted through its palette (6-bit components widened with rounding)
// and shown at 4:3 by default (pixels 1 : 1.2), or with square pixels. Scaling is sharp-bilinear:
// an integer nearest-neighbour prescale, then a linear scale to the letterboxed output, so pixels
// stay crisp at any window size without shimmering. Presentation never waits for vsync: the
// machine's 70 Hz paces the show. Without a GPU renderer the scaling runs on the CPU straight into
// the window's surface, which costs about what SDL's own nearest-neighbour blit would.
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
    SDL_Window* window_     = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_     = nullptr; // 320 x 200, nearest
    SDL_Texture* prescaled_ = nullptr; // integer multiple, linear
    int prescale_across_    = 0;       // the whole-number prescale per axis
    int prescale_down_      = 0;
    bool fullscreen_        = false;
    bool on_surface_        = false; // software: scale on the CPU into the window surface
    SharpScaler scaler_;
    std::vector<uint32_t> argb_;
};
