// The GF1 model on synthesized samples: pitch, looping, one-shot stop, ramps, pan, reset, memory.
#include "support/gf1_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Voices programmed one at a time and rendered a few frames at a time.
class Gf1Test : public Gf1Fixture {
  protected:
    // Voice `voice` over [start, end) at frequency `fc`, full volume, pan `pan`, control `mode`.
    void
    Program(int voice, uint32_t start, uint32_t end, uint16_t fc, uint8_t mode, uint8_t pan = 0)
    {
        Select(voice);
        Write8(0x00, 0x03);
        SetPosition(0x02, start);
        SetPosition(0x04, end);
        SetPosition(0x0A, start);
        Write16(0x01, fc);
        Write8(0x0C, pan);
        Write8(0x0D, 0x03);
        Write16(0x09, 0xFFF0); // v = 4095: gain 1
        Write8(0x00, mode);
    }
    std::vector<float> Render(int frames)
    {
        std::vector<float> stereo(static_cast<size_t>(2 * frames));
        chip.Render(stereo.data(), frames);
        chip.Settle();
        return stereo;
    }
    uint32_t Position(int voice)
    {
        return chip.PeekVoice(voice).position;
    }
};

TEST_F(Gf1Test, FrequencyControlAddsHalfItsValueInNinthsOfAByte)
{
    struct Case {
        uint16_t fc;
        int frames;
        uint32_t advance; // in 1/512 byte
    };
    const Case cases[] = {
        {  1024,  10,      5120}, // one byte per frame
        {   276, 100,     13800}, // period 428: 138/512 byte per frame
        {   277, 100,     13800}, // bit 0 is not part of the step
        {     0,  50,         0},
        {0xFFFF,   3, 3 * 32767},
    };
    for (const Case& c : cases) {
        Program(0, 0, 0xF0000, c.fc, 0x00);
        Render(c.frames);
        EXPECT_EQ(Position(0), c.advance) << "FC " << c.fc;
    }
}

TEST_F(Gf1Test, OutputRateFollowsTheActiveVoices)
{
    struct Case {
        uint8_t value;
        int voices;
        uint32_t rate;
    };
    const Case cases[] = {
        {0xD3, 20, 30870},
        {0xCD, 14, 44100},
        {0xDF, 32, 19293},
        {0xC5, 14, 44100}, // clamped
    };
    for (const Case& c : cases) {
        Write8(0x0E, c.value);
        EXPECT_EQ(chip.ActiveVoices(), c.voices) << std::hex << int{c.value};
        EXPECT_EQ(chip.OutputRateHz(), c.rate) << std::hex << int{c.value};
        EXPECT_EQ(Read8(0x8E), 0xC0 | (c.voices - 1)) << std::hex << int{c.value};
    }
}

TEST_F(Gf1Test, OnlyActiveVoicesAreRendered)
{
    Write8(0x0E, 0xCD); // 14 voices
    Program(14, 0, 100, 1024, 0x00);
    Program(13, 0, 100, 1024, 0x00);
    Render(10);
    EXPECT_EQ(Position(14), 0u);
    EXPECT_EQ(Position(13), 10u << 9);
}

TEST_F(Gf1Test, LoopingVoiceContinuesAtLoopStartPlusOvershoot)
{
    // 3 bytes a frame over [100, 110): 100, 103, 106, 109, then 112 - 110 = 2 past the start.
    Program(0, 100, 110, 3 * 1024, 0x08);
    SetPosition(0x02, 100);
    Render(4);
    EXPECT_EQ(Position(0) >> 9, 102u);
    EXPECT_EQ(chip.PeekVoice(0).control & 1, 0);
}

TEST_F(Gf1Test, BidirectionalLoopTurnsRound)
{
    Program(0, 100, 110, 3 * 1024, 0x18);
    Render(4); // 112 reflects to 108, going down
    EXPECT_EQ(Position(0) >> 9, 108u);
    EXPECT_NE(chip.PeekVoice(0).control & 0x40, 0);
    Render(3); // 105, 102, 99 -> 101, going up again
    EXPECT_EQ(Position(0) >> 9, 101u);
    EXPECT_EQ(chip.PeekVoice(0).control & 0x40, 0);
}

TEST_F(Gf1Test, OneShotVoiceStopsAtTheEndAndKeepsSoundingItsByte)
{
    for (uint32_t i = 0; i < 8; ++i) {
        Poke(i, static_cast<int8_t>(10 * i));
    }
    Program(0, 0, 5, 2 * 1024, 0x00);
    Render(3); // 2, 4, 6 -> stops at 5
    EXPECT_EQ(Position(0), 5u << 9);
    EXPECT_EQ(chip.PeekVoice(0).control & 1, 1);
    // The stopped voice still outputs the byte under its position at its volume.
    const std::vector<float> out = Render(4);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(2 * frame)], 50.0f / 128.0f) << "frame " << frame;
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(2 * frame + 1)], 0.0f) << "frame " << frame;
    }
}

TEST_F(Gf1Test, InterpolatesBetweenTheBytesAtAAndAPlusOne)
{
    Poke(40, 0);
    Poke(41, 64);
    struct Case {
        uint32_t fraction;
        float value;
    };
    for (const Case c : {
             Case{  0,              0.0f},
             Case{256,             0.25f},
             Case{128,            0.125f},
             Case{511, 0.25f * 511 / 256}
    }) {
        Program(0, 0, 100, 0, 0x00);
        SetPosition(0x0A, 40, c.fraction);
        const std::vector<float> out = Render(1);
        EXPECT_FLOAT_EQ(out[0], c.value) << "fraction " << c.fraction;
    }
}

TEST_F(Gf1Test, PanIsConstantPower)
{
    for (uint32_t i = 0; i < 4; ++i) {
        Poke(i, -128);
    }
    struct Case {
        uint8_t pan;
        float left;
        float right;
    };
    const Case cases[] = {
        { 0,                  -1.0f,                  0.0f}, // one full-scale voice hard-panned reaches full scale
        {15,                   0.0f,                 -1.0f},
        { 7,  -std::sqrt(8.0f / 15), -std::sqrt(7.0f / 15)},
        { 3, -std::sqrt(12.0f / 15), -std::sqrt(3.0f / 15)},
    };
    for (const Case& c : cases) {
        Program(0, 0, 3, 0, 0x03, c.pan);
        const std::vector<float> out = Render(1);
        EXPECT_NEAR(out[0], c.left, 1e-6) << "pan " << int{c.pan};
        EXPECT_NEAR(out[1], c.right, 1e-6) << "pan " << int{c.pan};
    }
}

TEST_F(Gf1Test, MixIsClipped)
{
    for (uint32_t i = 0; i < 4; ++i) {
        Poke(i, 127);
    }
    Program(0, 0, 3, 0, 0x03, 0);
    Program(1, 0, 3, 0, 0x03, 0);
    const std::vector<float> out = Render(2);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 1.0f);
}

TEST_F(Gf1Test, VolumeIsLogarithmic)
{
    Poke(0, -128);
    Poke(1, -128);
    struct Case {
        uint16_t reg;
        float gain;
    };
    const Case cases[] = {
        {0xFFF0,                      1.0f},
        {0xEFF0,                      0.5f},
        {0xDFF0,                     0.25f},
        {0x0000,                      0.0f},
        {0x0010, std::exp2(-4094.0f / 256)},
    };
    for (const Case& c : cases) {
        Program(0, 0, 1, 0, 0x03, 0);
        Write16(0x09, c.reg);
        const std::vector<float> out = Render(1);
        EXPECT_FLOAT_EQ(-out[0], c.gain) << std::hex << c.reg;
        EXPECT_EQ(Read16(0x89), c.reg) << std::hex << c.reg;
    }
}

TEST_F(Gf1Test, RampStepsAtItsRateAndStopsAtItsBound)
{
    struct Case {
        const char* name;
        uint8_t rate;
        uint16_t from; // volume register
        uint8_t bound; // 07h (down) or 08h (up)
        uint8_t control;
        int frames;     // until the ramp stops
        uint16_t final; // 12-bit volume
    };
    const Case cases[] = {
        {       "down, every frame", 0x3F,  52160, 0x4E, 0x40,      32, 0x4E0}, // (3260 - 1248) / 63
        {         "up, every frame", 0x3F,  20000, 0xCB, 0x00,      32, 0xCB0},
        {         "down, every 8th", 0x7F,  52160, 0x4E, 0x40,     256, 0x4E0},
        {"down, every 64th, step 1", 0x81, 0x1000, 0x0F, 0x40, 64 * 16, 0x0F0},
    };
    for (const Case& c : cases) {
        Program(0, 0, 100, 0, 0x03);
        Write8(0x06, c.rate);
        Write16(0x09, c.from);
        Write8(0x07, c.bound);
        Write8(0x08, c.bound);
        Write8(0x0D, c.control);
        Render(c.frames - 1);
        EXPECT_EQ(chip.PeekVoice(0).ramp_control & 1, 0) << c.name;
        Render(1);
        EXPECT_EQ(chip.PeekVoice(0).ramp_control & 1, 1) << c.name;
        EXPECT_EQ(chip.PeekVoice(0).volume, c.final) << c.name;
    }
}

TEST_F(Gf1Test, RegistersReadBack)
{
    Select(9);
    SetPosition(0x0A, 0x12345, 0x1AB);
    EXPECT_EQ(Read16(0x8A), 0x0246);
    EXPECT_EQ(Read16(0x8B), 0x8BAB);
    Write8(0x0C, 11);
    EXPECT_EQ(Read8(0x8C), 11);
    // A byte to 3x4h fills the latch's low half only; the write happens with the high half.
    chip.WritePort8(Base + 0x103, 0x01);
    chip.WritePort8(Base + 0x104, 0x34);
    EXPECT_EQ(Read16(0x81), 0);
    chip.WritePort8(Base + 0x103, 0x01);
    chip.WritePort8(Base + 0x104, 0x34);
    chip.WritePort8(Base + 0x105, 0x12);
    EXPECT_EQ(Read16(0x81), 0x1234);
}

TEST_F(Gf1Test, ResetStopsAndSilencesEveryVoice)
{
    Poke(0, 100);
    Program(3, 0, 100, 1024, 0x08, 15);
    Write8(0x4C, 0x00);
    const Gf1Voice voice = chip.PeekVoice(3);
    EXPECT_EQ(voice.volume, 0);
    EXPECT_EQ(voice.control & 3, 3);
    EXPECT_EQ(voice.ramp_control & 3, 3);
    EXPECT_EQ(voice.pan, 7);
    // Held in reset nothing runs; with the DAC off the voices run unheard.
    Write8(0x00, 0x08);
    Write16(0x09, 0xFFF0);
    const std::vector<float> held = Render(8);
    EXPECT_EQ(held[0], 0.0f);
    EXPECT_EQ(Position(3), 0u);
    Write8(0x4C, 0x01);
    const std::vector<float> unheard = Render(8);
    EXPECT_EQ(unheard[0], 0.0f);
    EXPECT_EQ(Position(3), 8u << 9);
}

TEST_F(Gf1Test, MemoryIsOneMebibyteAndWraps)
{
    Poke(0x100005, 42);
    EXPECT_EQ(chip.PeekMemory(5), 42);
    Write16(0x43, 0x0005);
    Write8(0x44, 0x00);
    EXPECT_EQ(chip.ReadPort8(Base + 0x107), 42);
    // Interpolating past the last byte reads byte 0.
    Poke(0xFFFFF, 0);
    Poke(0, 64);
    Program(0, 0, 0, 0, 0x03, 0);
    SetPosition(0x0A, 0xFFFFF, 256);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
}

TEST_F(Gf1Test, AnswersOnlyAtItsBasePort)
{
    EXPECT_TRUE(chip.ClaimsPort(0x220));
    EXPECT_TRUE(chip.ClaimsPort(0x226));
    EXPECT_TRUE(chip.ClaimsPort(0x322));
    EXPECT_TRUE(chip.ClaimsPort(0x327));
    EXPECT_FALSE(chip.ClaimsPort(0x240));
    EXPECT_FALSE(chip.ClaimsPort(0x328));
    chip.SetBasePort(0x240);
    EXPECT_TRUE(chip.ClaimsPort(0x342));
    EXPECT_FALSE(chip.ClaimsPort(0x322));
}

// Renders that follow on in one buffer are mixed in one pass at the next port access or Settle;
// the frames must be those of one pass per render, and a port write between renders must not
// reach the frames noted before it.
TEST_F(Gf1Test, PutOffFramesAreThoseOfOneMixPerRender)
{
    struct Case {
        const char* name;
        Gf1Sound sound;
        int chunk;
    };
    const Case cases[] = {
        { "card, 31",  Gf1Sound::Card,  31},
        {"card, 500",  Gf1Sound::Card, 500},
        {"clean, 31", Gf1Sound::Clean,  31},
        {"clean, 77", Gf1Sound::Clean,  77},
    };
    constexpr int Renders = 12;
    for (const Case& c : cases) {
        auto run = [&](bool settle_each) {
            chip.PowerOn();
            SetUp();
            chip.SetSound(c.sound);
            for (uint32_t a = 0x100; a < 0x500; ++a) {
                Poke(a, static_cast<int>((a * 37) % 200) - 100);
            }
            Program(0, 0x100, 0x180, 700, 0x08);      // looping
            Program(1, 0x200, 0x400, 1500, 0x18, 15); // bidirectional
            Program(2, 0x400, 0x4C0, 900, 0x00, 4);   // one-shot: stops part way
            Select(0);
            Write8(0x06, 0x81); // ramping down a step every 64 frames all along
            Write8(0x07, 0x10);
            Write8(0x0D, 0x40);
            std::vector<float> out(2 * static_cast<size_t>(Gf1::MaxSoundFrames(Renders * c.chunk)));
            int written = 0;
            for (int i = 0; i < Renders; ++i) {
                written += chip.Render(out.data() + 2 * written, c.chunk);
                if (settle_each) {
                    chip.Settle();
                }
                if (i % 4 == 1) {
                    Select(1);
                    Write8(0x0C, static_cast<uint8_t>(i)); // through the byte port
                }
                if (i % 4 == 2) {
                    Poke(0x210 + static_cast<uint32_t>(i), 127);
                }
                if (i % 4 == 3) {
                    Select(0);
                    Write16(0x01, static_cast<uint16_t>(700 + 300 * i)); // through the word port
                }
            }
            chip.Settle();
            out.resize(2 * static_cast<size_t>(written));
            return out;
        };
        const std::vector<float> one_mix_each = run(true);
        const std::vector<float> put_off      = run(false);
        EXPECT_EQ(put_off, one_mix_each) << c.name;
        EXPECT_GT(*std::max_element(one_mix_each.begin(), one_mix_each.end()), 0.1f) << c.name;
    }
}

} // namespace

TEST_F(Gf1Test, PowerOnForgetsFramesPutOffIntoABufferThatIsGone)
{
    auto buffer = std::make_unique<std::vector<float>>(64);
    chip.Render(buffer->data(), 8); // noted, mixed only at the next port access or Settle
    buffer.reset();
    chip.PowerOn(); // must not mix into the freed buffer (AddressSanitizer would say so)
    std::vector<float> out(2);
    chip.Render(out.data(), 1);
    chip.Settle();
    EXPECT_EQ(out[0], 0.0f); // a chip just powered on is silent
}
