#!/usr/bin/env python3
"""Synthesizes the game's short sound effects and its four-second music loops as 16-bit mono WAV files at
22050 Hz, next to this script. Deterministic: running it again writes the same files.
Usage: python3 content/sounds/make-sounds.py"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 / peak if peak > 0.8 else 1.0
    with wave.open(os.path.join(HERE, name + '.wav'), 'wb') as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, s * scale)) * 32767)) for s in samples))


def envelope(t, length, attack=0.005, release=None):
    release = release if release is not None else length * 0.6
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(length, frequency, shape='sine', slide=0.0, volume=0.6, attack=0.005, release=None):
    out = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        f = frequency + slide * t / length
        phase += 2 * math.pi * f / RATE
        if shape == 'sine':
            v = math.sin(phase)
        elif shape == 'square':
            v = 0.5 if math.sin(phase) >= 0 else -0.5
        else:  # triangle
            v = 2 / math.pi * math.asin(math.sin(phase))
        out.append(v * volume * envelope(t, length, attack, release))
    return out


def noise(length, volume=0.6, seed=1, lowpass=0.2):
    rng = random.Random(seed)
    out, last = [], 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        last += lowpass * (rng.uniform(-1, 1) - last)
        out.append(last * volume * envelope(t, length, 0.002, length * 0.9))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def then(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


write('click', tone(0.05, 1200, 'triangle', slide=-400, volume=0.5))
write('swap', tone(0.14, 520, 'sine', slide=380, volume=0.5))
write('match', mix(tone(0.22, 880, 'triangle', volume=0.4), tone(0.22, 1320, 'sine', volume=0.25)))
write('land', mix(tone(0.09, 180, 'sine', slide=-80, volume=0.6), noise(0.05, 0.2, seed=3, lowpass=0.05)))
write('bomb', mix(noise(0.6, 0.9, seed=7, lowpass=0.08), tone(0.5, 90, 'sine', slide=-50, volume=0.7)))
write('win', then(*[tone(0.13, f, 'triangle', volume=0.5) for f in (523, 659, 784)], tone(0.4, 1046, 'triangle', volume=0.5)))
write('lose', then(*[tone(0.2, f, 'triangle', volume=0.5) for f in (392, 349, 311)], tone(0.5, 262, 'triangle', volume=0.5)))
write('target', mix(tone(0.35, 660, 'sine', slide=330, volume=0.4), tone(0.35, 990, 'sine', slide=495, volume=0.2)))
# A calm four-second loop for the menus: an arpeggio over two chords.
notes = [262, 330, 392, 523, 392, 330, 220, 277, 330, 440, 330, 277, 196, 247, 294, 392]
write('menu', then(*[tone(0.25, f, 'sine', volume=0.3, attack=0.01, release=0.2) for f in notes]))
write('swap-back', then(tone(0.07, 700, 'sine', slide=-200, volume=0.45), tone(0.07, 500, 'sine', slide=-150, volume=0.45)))
write('break', mix(noise(0.18, 0.7, seed=11, lowpass=0.35), tone(0.12, 1500, 'triangle', slide=-700, volume=0.25)))
# A river carrying its chips on: a soft wash of water with two bubbles rising through it.
write('splash', mix(noise(0.32, 0.6, seed=17, lowpass=0.12),
                    then([0.0] * int(RATE * 0.04), tone(0.07, 520, 'sine', slide=420, volume=0.3)),
                    then([0.0] * int(RATE * 0.13), tone(0.06, 660, 'sine', slide=500, volume=0.25))))
# Water swallowing a chip: one drop, a short sine bending upwards over a low plop.
write('drop', mix(tone(0.12, 380, 'sine', slide=900, volume=0.55, release=0.08),
                  tone(0.08, 140, 'sine', slide=-40, volume=0.3)))


def loop(notes, shape, volume, bass=None, beat=0.25):
    """Four seconds of notes, one per beat, over an optional bass note per bar of four beats."""
    melody = then(*[tone(beat, f, shape, volume=volume, attack=0.01, release=beat * 0.8) for f in notes])
    if not bass:
        return melody
    low = then(*[tone(beat * 4, f, 'sine', volume=volume * 0.7, attack=0.02, release=beat * 2) for f in bass])
    return mix(melody, low)


# The levels of the swap rule: brisk, square-wave arpeggios in C major.
write('field', loop([523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1046, 494, 587, 784, 587],
                    'square', 0.16, bass=[131, 147, 131, 123]))
# The levels of the tap rule: plucked triangles in A minor, an octave lower.
write('taps', loop([440, 0, 523, 659, 392, 0, 494, 587, 349, 0, 440, 523, 330, 0, 415, 494],
                   'triangle', 0.3, bass=[110, 98, 87, 82]))
# The win page: a bright rising fanfare.
write('victory', loop([523, 659, 784, 1046, 587, 740, 880, 1175, 659, 784, 988, 1318, 784, 988, 1175, 1568],
                      'triangle', 0.25, bass=[131, 147, 165, 196]))
# The lose page: slow, falling, low.
write('defeat', loop([392, 370, 349, 330, 311, 294, 277, 262], 'sine', 0.3, bass=[98, 92], beat=0.5))

# The store and the spin wheel: a purchase's two coin chimes, the wheel's short tick (one per 20
# degrees it turns), the spin button's rising "go" and its falling "no spins left".
write('buy', then(tone(0.07, 1568, 'triangle', volume=0.4), mix(tone(0.22, 2093, 'triangle', volume=0.4),
                                                                 tone(0.22, 3136, 'sine', volume=0.12))))
write('tick', mix(tone(0.018, 2400, 'triangle', volume=0.35, attack=0.001, release=0.015),
                  noise(0.012, 0.15, seed=5, lowpass=0.5)))
write('button-success', then(tone(0.06, 660, 'sine', volume=0.45), tone(0.06, 880, 'sine', volume=0.45),
                             tone(0.12, 1320, 'triangle', volume=0.4)))
write('button-failed', then(tone(0.1, 330, 'square', slide=-40, volume=0.3), tone(0.16, 247, 'square', slide=-40, volume=0.3)))
