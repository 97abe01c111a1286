#include "platform/host/window.h"

#include "platform/host/dac_colours.h"
#include "platform/host/display_errors.h"
#include "platform/host/sdl_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int FrameWidth  = 320;
constexpr int FrameHeight = 200;
// As video players do: the pointer goes after two seconds without moving.
constexpr uint64_t PointerIdleNs = 2000000000;

// A renderer that draws on the CPU: SDL's software renderer, or OpenGL served by a software
// rasterizer (Mesa's llvmpipe or softpipe, as under Xvfb), where each scaling pass is a full
// CPU pass over the window.
bool DrawsOnTheCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (Sdl().GetRendererInfo(renderer, &info) != 0) {
        return false;
    }
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    constexpr unsigned GlRenderer = 0x1F01; // glGetString(GL_RENDERER)
    using GetString               = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(Sdl().GL_GetProcAddress("glGetString"));
    const auto* name =
        get_string != nullptr ? reinterpret_cast<const char*>(get_string(GlRenderer)) : nullptr;
    return name != nullptr &&
           (std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
            std::strstr(name, "Software Rasterizer") != nullptr);
}

} // namespace

Window::Window(const WindowOptions& options) : options_(options) {}

Window::~Window()
{
    Close();
}

bool Window::Open()
{
    const int aspect_height = options_.square_pixels ? 200 : 240;
    SDL_Rect usable{0, 0, 1280, 960};
    Sdl().GetDisplayUsableBounds(0, &usable);
    // Without a scale: the largest whole multiple of 320 x 240 that fits in 85% of the usable
    // area. A scale too large for the screen is clamped to the usable area's largest multiple.
    const int fits_usable = std::max(1, std::min(usable.w / FrameWidth, usable.h / aspect_height));
    const int fits_most   = std::max(
        1, std::min(usable.w * 85 / 100 / FrameWidth, usable.h * 85 / 100 / aspect_height));
    const int scale  = options_.scale > 0 ? std::min(options_.scale, fits_usable) : fits_most;
    const int width  = FrameWidth * scale;
    const int height = aspect_height * scale;
    Uint32 flags     = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = Sdl().CreateWindow(
        "yuletide", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    x_connection_ = XConnectionOf(window_);
    if (window_ != nullptr) {
        const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        renderer_          = Sdl().CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE | vsync);
        if (renderer_ == nullptr) {
            renderer_ = Sdl().CreateRenderer(window_, -1, vsync);
        }
        if (renderer_ != nullptr && DrawsOnTheCpu(renderer_)) {
            // A renderer on the CPU would scale twice; the surface path scales once.
            Sdl().DestroyRenderer(renderer_);
            renderer_ = nullptr;
            // The window system's own framebuffer (MIT-SHM on X), not one more texture drawn by
            // that same software rasterizer.
            Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_Surface* surface = Sdl().GetWindowSurface(window_);
            on_surface_          = surface != nullptr && surface->format->BytesPerPixel == 4 &&
                          surface->format->Rmask == 0x00FF0000u &&
                          surface->format->Bmask == 0x000000FFu;
            if (on_surface_) {
                argb_.resize(static_cast<size_t>(FrameWidth) * FrameHeight);
                // A first present makes the surface's first real frame as quick as the rest.
                Sdl().FillRect(surface, nullptr, 0);
                Sdl().UpdateWindowSurface(window_);
                fullscreen_    = options_.fullscreen;
                pointer_shown_ = !fullscreen_;
                Sdl().ShowCursor(pointer_shown_ ? SDL_ENABLE : SDL_DISABLE);
                return true;
            }
            renderer_ = Sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer_ != nullptr) {
        frame_ = Sdl().CreateTexture(renderer_,
                                     SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING,
                                     FrameWidth,
                                     FrameHeight);
    }
    if (frame_ == nullptr) {
        std::fprintf(stderr, "yuletide: cannot open a window: %s\n", Sdl().GetError());
        Close();
        return false;
    }
    Sdl().SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    fullscreen_    = options_.fullscreen;
    pointer_shown_ = !fullscreen_;
    Sdl().ShowCursor(pointer_shown_ ? SDL_ENABLE : SDL_DISABLE);
    FitPrescale();
    Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl().RenderClear(renderer_);
    Sdl().RenderPresent(renderer_);
    return true;
}

void Window::Close()
{
    // Errors still on their way about a window destroyed from outside arrive now.
    SettleXRequests(x_connection_);
    if (DisplayErrorSeen()) {
        // Gone already: SDL would wait forever for it to unmap. The process is ending anyway.
        prescaled_ = nullptr;
        frame_     = nullptr;
        renderer_  = nullptr;
        window_    = nullptr;
    }
    if (prescaled_ != nullptr) {
        Sdl().DestroyTexture(prescaled_);
    }
    if (frame_ != nullptr) {
        Sdl().DestroyTexture(frame_);
    }
    if (renderer_ != nullptr) {
        Sdl().DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        Sdl().DestroyWindow(window_);
    }
    x_connection_    = nullptr;
    prescaled_       = nullptr;
    frame_           = nullptr;
    renderer_        = nullptr;
    window_          = nullptr;
    prescale_across_ = 0;
    prescale_down_   = 0;
    on_surface_      = false;
}

void Window::FitPrescale()
{
    int output_w = 0;
    int output_h = 0;
    Sdl().GetRendererOutputSize(renderer_, &output_w, &output_h);
    // Per axis, the smallest whole multiple that covers the letterboxed picture (at 4:3 the rows
    // are stretched 1.2 times more than the columns); the linear pass then only ever shrinks,
    // which keeps edges sharp.
    const Box box    = Letterbox(output_w, output_h);
    const int across = std::clamp((box.w + FrameWidth - 1) / FrameWidth, 1, 8);
    const int down   = std::clamp((box.h + FrameHeight - 1) / FrameHeight, 1, 8);
    if (across == prescale_across_ && down == prescale_down_) {
        return;
    }
    if (prescaled_ != nullptr) {
        Sdl().DestroyTexture(prescaled_);
        prescaled_ = nullptr;
    }
    prescale_across_  = across;
    prescale_down_    = down;
    const bool single = across == 1 && down == 1;
    Sdl().SetTextureScaleMode(frame_, single ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (single) {
        return;
    }
    prescaled_ = Sdl().CreateTexture(renderer_,
                                     SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_TARGET,
                                     FrameWidth * across,
                                     FrameHeight * down);
    if (prescaled_ != nullptr) {
        Sdl().SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    }
}

void Window::Resized()
{
    if (renderer_ != nullptr && !on_surface_) {
        FitPrescale();
    }
}

void Window::PointerMoved(uint64_t now_ns)
{
    pointer_moved_ns_ = now_ns;
    if (!pointer_shown_ && !fullscreen_ && window_ != nullptr) {
        Sdl().ShowCursor(SDL_ENABLE);
        pointer_shown_ = true;
    }
}

void Window::HideIdlePointer(uint64_t now_ns)
{
    if (pointer_moved_ns_ == 0) {
        pointer_moved_ns_ = now_ns; // the idle time counts from the first look
    }
    if (pointer_shown_ && window_ != nullptr && now_ns - pointer_moved_ns_ >= PointerIdleNs) {
        Sdl().ShowCursor(SDL_DISABLE);
        pointer_shown_ = false;
    }
}

void Window::ToggleFullscreen()
{
    if (window_ == nullptr) {
        return;
    }
    fullscreen_ = !fullscreen_;
    Sdl().SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    pointer_shown_ = !fullscreen_;
    Sdl().ShowCursor(pointer_shown_ ? SDL_ENABLE : SDL_DISABLE);
    Resized();
}

void Window::Present(const uint8_t* pixels, const uint8_t* dac_palette)
{
    if (window_ == nullptr) {
        return;
    }
    uint32_t colours[256];
    DacToArgb(dac_palette, colours);
    if (on_surface_) {
        PresentOnSurface(colours, pixels);
        return;
    }
    void* texels = nullptr;
    int pitch    = 0;
    if (Sdl().LockTexture(frame_, nullptr, &texels, &pitch) != 0) {
        return;
    }
    for (int y = 0; y < FrameHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
        const uint8_t* from = pixels + y * FrameWidth;
        for (int x = 0; x < FrameWidth; ++x) {
            row[x] = colours[from[x]];
        }
    }
    Sdl().UnlockTexture(frame_);
    DrawScaled();
}

Window::Box Window::Letterbox(int output_w, int output_h) const
{
    const double aspect = options_.square_pixels ? 320.0 / 200.0 : 4.0 / 3.0;
    int w               = output_w;
    int h               = static_cast<int>(std::lround(w / aspect));
    if (h > output_h) {
        h = output_h;
        w = static_cast<int>(std::lround(h * aspect));
    }
    return {(output_w - w) / 2, (output_h - h) / 2, std::max(w, 1), std::max(h, 1)};
}

void Window::PresentOnSurface(const uint32_t* colours, const uint8_t* pixels)
{
    SDL_Surface* surface = Sdl().GetWindowSurface(window_); // anew: a resize replaces it
    if (surface == nullptr) {
        return;
    }
    for (int i = 0; i < FrameWidth * FrameHeight; ++i) {
        argb_[static_cast<size_t>(i)] = colours[pixels[i]];
    }
    const Box box = Letterbox(surface->w, surface->h);
    if (box.w != scaler_.OutputWidth() || box.h != scaler_.OutputHeight()) {
        Sdl().FillRect(surface, nullptr, 0); // the bars around a new size
    }
    scaler_.Configure(FrameWidth, FrameHeight, box.w, box.h);
    if (SDL_MUSTLOCK(surface) && Sdl().LockSurface(surface) != 0) {
        return;
    }
    auto* corner = static_cast<uint8_t*>(surface->pixels) + box.y * surface->pitch + box.x * 4;
    scaler_.Scale(argb_.data(), corner, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        Sdl().UnlockSurface(surface);
    }
    Sdl().UpdateWindowSurface(window_);
}

void Window::DrawScaled()
{
    int output_w = 0;
    int output_h = 0;
    Sdl().GetRendererOutputSize(renderer_, &output_w, &output_h);
    const Box box = Letterbox(output_w, output_h);
    const SDL_Rect target{box.x, box.y, box.w, box.h};
    Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // At a prescale of 1 the frame itself is the linear pass's source.
    if (prescaled_ != nullptr && Sdl().SetRenderTarget(renderer_, prescaled_) == 0) {
        Sdl().RenderCopy(renderer_, frame_, nullptr, nullptr);
        Sdl().SetRenderTarget(renderer_, nullptr);
        Sdl().RenderClear(renderer_);
        Sdl().RenderCopy(renderer_, prescaled_, nullptr, &target);
    } else {
        Sdl().RenderClear(renderer_);
        Sdl().RenderCopy(renderer_, frame_, nullptr, &target);
    }
    Sdl().RenderPresent(renderer_);
}
