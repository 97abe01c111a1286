// The audio worklet: plays the card's frames exactly as the machine made them, at the card's own
// rate (the context runs at it; the browser resamples to the device). It counts what it has
// played and every render quantum it had to fill with silence while the show was playing, and
// keeps a running hash of the 16-bit samples it played, so a test can check the card's output
// reached the speakers untouched.
'use strict';

// The WAV writer's conversion: clip, scale by 32767, round half away from zero.
function ToSample16(value)
{
    // In single precision step by step, as the writer computes it.
    const clipped = Math.fround(Math.max(-1, Math.min(1, value)) * 32767);
    return Math.trunc(Math.fround(clipped + (clipped < 0 ? -0.5 : 0.5)));
}

// FNV-1a over the little-endian bytes of each 16-bit sample.
function HashSample16(hash, sample)
{
    hash = Math.imul(hash ^ (sample & 0xFF), 16777619);
    return Math.imul(hash ^ ((sample >> 8) & 0xFF), 16777619);
}

class AudioPlayer extends AudioWorkletProcessor {
    constructor()
    {
        super();
        this.chunks   = []; // Float32Arrays of interleaved left/right
        this.offset   = 0;  // frames of chunks[0] already played
        this.played   = 0;
        this.underruns = 0;
        this.hash     = 0x811C9DC5 | 0;
        this.started  = false; // the first sound has arrived
        this.finished = false; // no more sound will come: an empty queue is the end, not a gap
        this.quanta   = 0;
        this.show     = 0;
        this.port.onmessage = (event) => this.receive(event.data);
    }

    receive(message)
    {
        if (message.samples) {
            this.chunks.push(message.samples);
            this.started = true;
        } else if (message.finished) {
            this.finished = true;
        } else if (message.stop) {
            this.chunks   = [];
            this.offset   = 0;
            this.finished = true;
        } else if (message.reset) {
            this.show      = message.reset; // reports name the show they belong to
            this.chunks    = [];
            this.offset    = 0;
            this.played    = 0;
            this.underruns = 0;
            this.hash      = 0x811C9DC5 | 0;
            this.started   = false;
            this.finished  = false;
        }
    }

    process(inputs, outputs)
    {
        const left  = outputs[0][0];
        const right = outputs[0][1] || left;
        let filled  = 0;
        while (filled < left.length && this.chunks.length > 0) {
            const chunk  = this.chunks[0];
            const frames = Math.min(left.length - filled, chunk.length / 2 - this.offset);
            for (let i = 0; i < frames; ++i) {
                const l = chunk[2 * (this.offset + i)];
                const r = chunk[2 * (this.offset + i) + 1];
                left[filled + i]  = l;
                right[filled + i] = r;
                this.hash = HashSample16(HashSample16(this.hash, ToSample16(l)), ToSample16(r));
            }
            filled += frames;
            this.offset += frames;
            if (this.offset * 2 >= chunk.length) {
                this.chunks.shift();
                this.offset = 0;
            }
        }
        this.played += filled;
        left.fill(0, filled);
        right.fill(0, filled);
        if (filled < left.length && this.started && !this.finished) {
            ++this.underruns;
            this.lastUnderrunAt = this.played; // card frames played before the gap
        }
        // Two quanta (about 8 ms at the card's rate) between reports keeps the page's pacing
        // within a retrace without flooding it with messages.
        if (++this.quanta % 2 === 0) {
            this.port.postMessage({
                show: this.show,
                played: this.played,
                time: currentTime,
                underruns: this.underruns,
                lastUnderrunAt: this.lastUnderrunAt,
                hash: this.hash >>> 0,
            });
        }
        return true;
    }
}

registerProcessor('audio-player', AudioPlayer);
