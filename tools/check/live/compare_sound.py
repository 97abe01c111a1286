#!/usr/bin/env python3
"""Compares sound captured from a live run with the offline rendering of the same show.

Usage: compare_sound.py CAPTURED OFFLINE SECONDS
Both files are raw 32-bit float stereo at 44.1 kHz (the offline WAV resampled beforehand). The
offset between them is found once at the start; then, over SECONDS, every 50 ms window of the
capture must match the offline sound at that same offset (no dropout, no drift). Prints the offset,
the lag found again near the end, and the worst window; exits 1 on a mismatch."""
import array
import sys

RATE = 44100
BLOCK = 441  # 10 ms
WINDOW = RATE // 20


def load(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    return [samples[i] + samples[i + 1] for i in range(0, len(samples) - 1, 2)]  # mid channel


def envelope(mono):
    return [sum(abs(x) for x in mono[i:i + BLOCK]) for i in range(0, len(mono) - BLOCK, BLOCK)]


def best_lag(a, b, start, length, lags):
    """The lag (b index - a index) in `lags` that best matches a[start:start+length] in b."""
    best, best_error = None, None
    for lag in lags:
        if start + lag < 0 or start + lag + length > len(b):
            continue
        error = sum((a[start + i] - b[start + lag + i]) ** 2 for i in range(length))
        if best_error is None or error < best_error:
            best, best_error = lag, error
    return best


def main():
    captured, offline, seconds = load(sys.argv[1]), load(sys.argv[2]), float(sys.argv[3])
    env_c, env_o = envelope(captured), envelope(offline)
    # Coarse: the block lag that lines up the loudness over the first 20 s of offline sound.
    span = min(2000, len(env_o))
    coarse = None
    coarse_error = None
    for lag in range(0, max(1, len(env_c) - span)):
        if lag > 500:
            break
        error = sum((env_o[i] - env_c[i + lag]) ** 2 for i in range(0, span, 4))
        if coarse_error is None or error < coarse_error:
            coarse, coarse_error = lag, error
    # Fine: the sample lag near it, on a stretch two seconds in; then again every five seconds,
    # where it must not have moved.
    length = min(int(seconds * RATE), len(offline), len(captured) - coarse * BLOCK - BLOCK) - WINDOW
    lags = []
    for start in range(2 * RATE, length - 8192, 5 * RATE):
        around = lags[0] if lags else coarse * BLOCK
        reach = 64 if lags else BLOCK
        lags.append(best_lag(offline, captured, start, 4096, range(around - reach, around + reach + 1)))
    lag = lags[0]
    energies = [sum(x * x for x in offline[begin:begin + WINDOW]) for begin in range(0, length, WINDOW)]
    floor = 0.01 * sum(energies) / max(1, len(energies))
    worst, worst_at, checked = 0.0, 0.0, 0
    for n, begin in enumerate(range(0, length, WINDOW)):
        signal = energies[n]
        if signal < floor:
            continue  # too quiet to tell a dropout from the resamplers' differences
        residual = sum((offline[begin + i] - captured[begin + lag + i]) ** 2 for i in range(WINDOW))
        ratio = (residual / signal) ** 0.5
        checked += 1
        if ratio > worst:
            worst, worst_at = ratio, begin / RATE
    moved = max(abs(x - lag) for x in lags)
    print(f"offset {lag / RATE:.4f} s, lag moved by at most {moved} samples over {len(lags)} checks, "
          f"{checked} windows checked, worst residual {worst:.3f} at {worst_at:.2f} s")
    if moved > 1 or worst > 0.25:
        sys.exit(1)


main()
