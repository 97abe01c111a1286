// Clean sound of a voice: the chip's voice state stepped as on the card, its points read through
// the band-limited interpolator at 48 kHz.
#include "platform/gf1_clean.h"
#include "platform/gf1_voice.h"

#include <algorithm>

namespace {

// Where a voice is `fraction` of a frame after its position: between frames the position runs
// on in a straight line, and across a forward loop's end into its start.
double PositionBetweenFrames(const Gf1Voice& voice, double fraction)
{
    double position = voice.position;
    if (Running(voice)) {
        const double step = static_cast<double>(voice.frequency >> 1) * fraction;
        position += (voice.control & VoiceDecreasing) != 0 ? -step : step;
        if ((voice.control & (VoiceDecreasing | VoiceBidirectional)) == 0 &&
            position >= voice.end) {
            position = (voice.control & VoiceLoop) != 0 && voice.end > voice.start
                           ? position - (voice.end - voice.start)
                           : static_cast<double>(voice.end);
        }
    }
    return std::max(position, 0.0) * PointsPerUnit;
}

CleanSample CleanSampleOf(const Gf1Voice& voice, const float* points)
{
    CleanSample sample;
    sample.points = points;
    sample.start  = voice.start >> 9;
    sample.end    = voice.end >> 9;
    sample.loops =
        (voice.control & (VoiceLoop | VoiceBidirectional | VoiceDecreasing)) == VoiceLoop &&
        sample.end > sample.start;
    sample.wrapped = voice.wrapped;
    return sample;
}

// Clean sound of a voice that is not idle: chip frame by chip frame as the card runs it, with
// the 48 kHz frames that fall within each read through the band-limited interpolator. 16-bit
// voices keep the card's reading. Returns the chip frame from which the voice is idle (`frames`
// if it is not).
int MixCleanFrames(Gf1Voice& voice,
                   const uint8_t* memory,
                   const float* points,
                   float* stereo,
                   int frames,
                   const CleanClock& clock)
{
    const int* first   = clock.first;
    const bool sixteen = (voice.control & Voice16Bit) != 0;
    CleanSample sample = CleanSampleOf(voice, points);
    uint8_t control    = voice.control;
    StereoGain gain    = GainOf(voice);
    uint16_t gain_of   = voice.volume;
    for (int frame = 0; frame < frames; ++frame) {
        if (Idle(voice)) {
            return frame;
        }
        if (voice.control != control || voice.wrapped != sample.wrapped) {
            sample  = CleanSampleOf(voice, points);
            control = voice.control;
        }
        if (voice.volume != gain_of) {
            gain    = GainOf(voice);
            gain_of = voice.volume;
        }
        if (stereo != nullptr) {
            for (int k = first[frame]; k < first[frame + 1]; ++k) {
                const double position = PositionBetweenFrames(voice, clock.TimeOf(k) - frame);
                const float value =
                    sixteen ? Interpolate<true>(memory, static_cast<uint32_t>(position * 512))
                            : CleanPoint(sample, position);
                stereo[2 * k] += value * gain.left;
                stereo[2 * k + 1] += value * gain.right;
            }
        }
        AdvanceFrame(voice);
    }
    return frames;
}

// A ramping voice's values (left of each pair in `values`, at gain 1) added to its 48 kHz frames,
// each chip frame's at the volume the ramp has reached by then.
void AddAtRampVolumes(
    Gf1Voice ramp, const std::vector<float>& values, const int* first, int frames, float* stereo)
{
    for (int frame = 0; frame < frames; ++frame) {
        const StereoGain gain = GainOf(ramp);
        for (int k = first[frame]; k < first[frame + 1]; ++k) {
            stereo[2 * k] += values[2 * static_cast<size_t>(k)] * gain.left;
            stereo[2 * k + 1] += values[2 * static_cast<size_t>(k)] * gain.right;
        }
        if (Ramping(ramp)) {
            AdvanceRamp(ramp);
        }
    }
}

} // namespace

int MixCleanVoice(Gf1Voice& voice,
                  const uint8_t* memory,
                  const float* points,
                  float* stereo,
                  int frames,
                  const CleanClock& clock,
                  std::vector<float>& values)
{
    if (!MovesSteadily(voice, frames)) {
        return MixCleanFrames(voice, memory, points, stereo, frames, clock);
    }
    if (stereo != nullptr) {
        // The position moves as steadily while the volume ramps: then the run goes at gain 1
        // into `values`, and each chip frame's volume onto its 48 kHz frames after.
        const bool ramping = Ramping(voice);
        if (ramping) {
            values.assign(2 * static_cast<size_t>(clock.count), 0.0f);
        }
        CleanSample sample    = CleanSampleOf(voice, points);
        const StereoGain gain = ramping ? StereoGain{1.0f, 0.0f} : GainOf(voice);
        MixCleanRun(sample,
                    voice.position * PointsPerUnit,
                    (voice.frequency >> 1) * PointsPerUnit,
                    clock.TimeOf(0),
                    clock.Spacing(),
                    clock.count,
                    gain.left,
                    gain.right,
                    ramping ? values.data() : stereo);
        if (ramping) {
            AddAtRampVolumes(voice, values, clock.first, frames, stereo);
        }
    }
    for (int frame = 0; frame < frames && Ramping(voice); ++frame) {
        AdvanceRamp(voice);
    }
    MixSteady<false>(voice, memory, nullptr, frames);
    return frames;
}
