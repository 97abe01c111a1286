/*
 * Tests the two queues that pass the emulated machine's output to the live host. AudioRing stores
 * interleaved stereo frames, each append tagged with its rate and the machine time of its first
 * frame; Take hands them out in order, stops where the rate changes, and reports the rate and
 * start time of what it gave, while DropBefore discards frames that begin too early. FrameMailbox
 * keeps published video frames with their times and ticks, gives the newest whose time has come,
 * and lets the oldest go once it is full.
 */
#include "platform/host/audio_ring.h"
#include "platform/host/frame_mailbox.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr MachineTime Second = MachineUnitsPerSecond;

// Left samples count up from `from` and right samples are their negatives, so any taken value
// shows which frame it came from and that the channels were not swapped.
std::vector<float> Ramp(int frames, float from)
{
    std::vector<float> stereo;
    for (int i = 0; i < frames; ++i) {
        stereo.push_back(from + static_cast<float>(i));
        stereo.push_back(-(from + static_cast<float>(i)));
    }
    return stereo;
}

} // namespace

TEST(AudioRing, TakesFramesInOrderWithTheirTimes)
{
    AudioRing ring(8);
    const auto frames = Ramp(6, 1.0f);
    // The last argument is the time of the first frame; later appends pass WrittenUntil() so their
    // times follow on.
    ASSERT_EQ(ring.Append(frames.data(), 6, 44100, 0), 6);
    float out[16]     = {};
    uint32_t rate     = 0;
    MachineTime first = 1;
    ASSERT_EQ(ring.Take(out, 4, rate, first), 4);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(first, 0u);
    // out[6] is the left sample of the fourth frame taken: 1 + 3 = 4.
    EXPECT_EQ(out[6], 4.0f);
    EXPECT_EQ(out[7], -4.0f);
    // Wraps around the end of its storage.
    const auto more = Ramp(6, 7.0f);
    ASSERT_EQ(ring.Append(more.data(), 6, 44100, ring.WrittenUntil()), 6);
    ASSERT_EQ(ring.Take(out, 8, rate, first), 8);
    // Four frames were already taken, so the first of these starts four 44,100 Hz frames in.
    EXPECT_EQ(first, 4 * (Second / 44100));
    for (int i = 0; i < 8; ++i) {
        // Frames 5 and 6 were left over, then 7 to 12 came round the end of the storage.
        EXPECT_EQ(out[2 * i], static_cast<float>(5 + i)) << "frame " << i;
    }
}

TEST(AudioRing, AppendsNoMoreThanItHasRoomFor)
{
    AudioRing ring(8);
    const auto frames = Ramp(10, 0.0f);
    // Only 8 of the 10 fit; once full, the next append takes none.
    EXPECT_EQ(ring.Append(frames.data(), 10, 30870, 0), 8);
    EXPECT_EQ(ring.Append(frames.data(), 10, 30870, ring.WrittenUntil()), 0);
    EXPECT_EQ(ring.QueuedFrames(), 8);
}

TEST(AudioRing, OneTakeHasOneRate)
{
    AudioRing ring(16);
    const auto frames = Ramp(4, 0.0f);
    ring.Append(frames.data(), 4, 44100, 0);
    ring.Append(frames.data(), 4, 30870, ring.WrittenUntil());
    float out[32]     = {};
    uint32_t rate     = 0;
    MachineTime first = 0;
    // The 8 requested span two rates, so each take stops at the rate change, and the second starts
    // where the first four frames ended.
    EXPECT_EQ(ring.Take(out, 8, rate, first), 4);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(ring.Take(out, 8, rate, first), 4);
    EXPECT_EQ(rate, 30870u);
    EXPECT_EQ(first, 4 * (Second / 44100));
}

TEST(AudioRing, QueuedTimeIsWhatIsLeftToPlay)
{
    AudioRing ring(4096);
    const auto frames = Ramp(3087, 0.0f); // 0.1 s at 30,870 Hz
    ring.Append(frames.data(), 3087, 30870, 0);
    EXPECT_NEAR(MachineSeconds(ring.QueuedTime()), 0.1, 1e-6);
    // 50 ms is 1,543.5 frames at 30,870 Hz, so frames 0 to 1,543 begin before it.
    EXPECT_EQ(ring.DropBefore(Second / 20), 1544); // the frames that begin before 50 ms
    EXPECT_NEAR(MachineSeconds(ring.QueuedTime()), 0.05, 1e-4);
}

TEST(FrameMailbox, GivesTheNewestFrameWhoseTimeHasCome)
{
    auto mailbox = std::make_unique<FrameMailbox>();
    auto frame   = std::make_unique<LiveFrame>();
    std::vector<uint8_t> pixels(64000), dac(768);
    for (uint8_t n = 1; n <= 5; ++n) {
        pixels[0] = n;
        // Frame n is due at n/70 s, carries 100n ticks and has n in its first pixel.
        mailbox->Publish(n, n * Second / 70, 100u * n, pixels.data(), dac.data());
    }
    // Second / 140 is half a frame before frame 1 is due.
    EXPECT_FALSE(mailbox->TakeNewest(Second / 140, *frame)); // before the first
    ASSERT_TRUE(mailbox->TakeNewest(3 * Second / 70 + 1, *frame));
    EXPECT_EQ(frame->number, 3u);
    EXPECT_EQ(frame->pixels[0], 3);
    EXPECT_EQ(frame->ticks, 300u);
    // A frame already taken is not given again.
    EXPECT_FALSE(mailbox->TakeNewest(3 * Second / 70 + 2, *frame)); // nothing newer yet
    MachineTime next = 0;
    ASSERT_TRUE(mailbox->NextTime(frame->number, next));
    EXPECT_EQ(next, 4 * Second / 70);
    ASSERT_TRUE(mailbox->TakeNewest(Second, *frame));
    EXPECT_EQ(frame->number, 5u);
    EXPECT_FALSE(mailbox->NextTime(frame->number, next));
}

TEST(FrameMailbox, OldestFramesGiveWayWhenFull)
{
    auto mailbox = std::make_unique<FrameMailbox>();
    auto frame   = std::make_unique<LiveFrame>();
    std::vector<uint8_t> pixels(64000), dac(768);
    for (uint64_t n = 1; n <= 100; ++n) {
        mailbox->Publish(n, n * Second / 70, 0, pixels.data(), dac.data());
    }
    // Frame 10's time has come, but it has long given way: nothing that old is left.
    EXPECT_FALSE(mailbox->TakeNewest(10 * Second / 70, *frame));
    ASSERT_TRUE(mailbox->TakeNewest(90 * Second / 70, *frame));
    EXPECT_EQ(frame->number, 90u);
}
