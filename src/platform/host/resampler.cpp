/*
 * Convert creates the speex state lazily at the first input rate and retunes it when the rate
 * changes. It then loops, appending interleaved output to `out`, until all input is consumed or
 * the resampler takes none.
 */
#include "platform/host/resampler.h"

#include <cstddef>
#include <speex/speex_resampler.h>

namespace {

constexpr int Quality = 5; // speexdsp's default-desktop quality: clean, and cheap at these rates

} // namespace

Resampler::Resampler(uint32_t output_rate_hz) : output_rate_(output_rate_hz) {}

Resampler::~Resampler()
{
    if (state_ != nullptr) {
        speex_resampler_destroy(state_);
    }
}

void Resampler::Convert(const float* stereo,
                        int frames,
                        uint32_t input_rate_hz,
                        std::vector<float>& out)
{
    if (state_ == nullptr) {
        int error = 0;
        state_    = speex_resampler_init(2, input_rate_hz, output_rate_, Quality, &error);
        // This drops the filter's leading delay, so output starts in step with the input.
        speex_resampler_skip_zeros(state_);
        input_rate_ = input_rate_hz;
    } else if (input_rate_hz != input_rate_) {
        speex_resampler_set_rate(state_, input_rate_hz, output_rate_);
        input_rate_ = input_rate_hz;
    }
    while (frames > 0) {
        const size_t start  = out.size();
        spx_uint32_t in_len = static_cast<spx_uint32_t>(frames);
        // Room is the expected output plus 16 frames of slack: 1000 frames from 44100 to 48000 Hz
        // give 1088 + 16 = 1104.
        spx_uint32_t room   = static_cast<spx_uint32_t>(
            static_cast<uint64_t>(frames) * output_rate_ / input_rate_hz + 16);
        out.resize(start + 2 * room);
        speex_resampler_process_interleaved_float(
            state_, stereo, &in_len, out.data() + start, &room);
        // This trims the vector to the frames actually produced, at two floats per stereo frame.
        out.resize(start + 2 * room);
        stereo += 2 * in_len;
        frames -= static_cast<int>(in_len);
        // If no input was consumed, the loop stops instead of spinning.
        if (in_len == 0) {
            break;
        }
    }
}
