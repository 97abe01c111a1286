// Converts the GF1's output rate (617,400 / N Hz) to the host's rate with speexdsp's resampler.
#pragma once

#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

class Resampler {
  public:
    explicit Resampler(uint32_t output_rate_hz);
    ~Resampler();
    Resampler(const Resampler&)            = delete;
    Resampler& operator=(const Resampler&) = delete;

    uint32_t OutputRateHz() const
    {
        return output_rate_;
    }
    // Converts `frames` stereo frames at `input_rate_hz` and appends the result to `out`.
    void Convert(const float* stereo, int frames, uint32_t input_rate_hz, std::vector<float>& out);

  private:
    SpeexResamplerState_* state_ = nullptr;
    uint32_t output_rate_;
    uint32_t input_rate_ = 0;
};
