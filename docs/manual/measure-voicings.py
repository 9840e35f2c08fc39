#!/usr/bin/env python3
"""Measures the voicings for the manual's table: renders stepped sine tones (-18 dBFS) through a 24 dB/oct
low pass at 1 kHz with Peak 0.5 and 0.9, and a 100 Hz sine at 0 and -12 dBFS through the open filter, with
lumenor-render, and prints the resonance peak, the pass band, the level two octaves up and the harmonics.

Usage: docs/manual/measure-voicings.py [--render build/linux/tools/lumenor-render] [voicing...]
The renderer runs with a home folder of its own, so the user's presets and settings stay untouched."""
import math, os, struct, subprocess, sys, tempfile
R = 48000
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RENDER = os.path.join(ROOT, 'build', 'linux', 'tools', 'lumenor-render')
if len(sys.argv) > 2 and sys.argv[1] == '--render':
    RENDER = sys.argv[2]
    del sys.argv[1:3]
WORK = tempfile.mkdtemp(prefix='lumenor-voicings-')
ENV = dict(os.environ, HOME=WORK, XDG_CONFIG_HOME=WORK + '/config', XDG_DATA_HOME=WORK + '/data',
           XDG_DOCUMENTS_DIR=WORK + '/documents')
def write_wav(path, samples):
    data = b''.join(struct.pack('<f', s) for s in samples)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<IHHIIHH', 16, 3, 1, R, R * 4, 4, 32))
        f.write(b'data' + struct.pack('<I', len(data)) + data)
def read_wav(path):
    b = open(path, 'rb').read(); pos = 12; fmt = None
    while pos < len(b):
        cid = b[pos:pos+4]; size = struct.unpack('<I', b[pos+4:pos+8])[0]; body = b[pos+8:pos+8+size]
        if cid == b'fmt ': fmt = struct.unpack('<HHIIHH', body[:16])
        if cid == b'data':
            tag, ch, rate, _, align, bits = fmt
            n = len(body) // align
            if tag == 3 or (tag == 0xFFFE and bits == 32):
                vals = struct.unpack('<%df' % (n * ch), body[:n * align])
            elif bits == 16: vals = [v / 32768 for v in struct.unpack('<%dh' % (n * ch), body[:n * align])]
            elif bits == 24:
                vals = [int.from_bytes(body[i:i+3], 'little', signed=True) / 8388608 for i in range(0, n * align, 3)]
            else: raise SystemExit('fmt %r' % (fmt,))
            return [vals[i * ch] for i in range(n)]
        pos += 8 + size + (size & 1)
def goertzel(x, f):
    w = 2 * math.pi * f / R; c = 2 * math.cos(w); s1 = s2 = 0.0
    for v in x: s1, s2 = v + c * s1 - s2, s1
    return math.sqrt(max(s1 * s1 + s2 * s2 - c * s1 * s2, 0)) * 2 / len(x)
def render(inp, out, sets):
    cmd = [RENDER, '--input', inp, '--output', out, '--mono']
    for s in sets: cmd += ['--set', s]
    subprocess.run(cmd, env=ENV, check=True, stdout=subprocess.DEVNULL)
    return read_wav(out)
# stepped tones
N = 140; seg = int(0.06 * R); win = int(0.04 * R)
freqs = [30 * (16000 / 30) ** (i / (N - 1)) for i in range(N)]
amp = 10 ** (-18 / 20)
tones = []
for f in freqs:
    tones += [amp * math.sin(2 * math.pi * f * n / R) for n in range(seg)]
write_wav(WORK + '/tones.wav', tones)
sine = [1.0 * math.sin(2 * math.pi * 100 * n / R) for n in range(R)]
write_wav(WORK + '/sine0.wav', sine)
write_wav(WORK + '/sine12.wav', [s * 10 ** (-12 / 20) for s in sine])
voicings = sys.argv[1:] or ['Quorvane One', 'Smooth', 'Raw', 'Hard', 'Hollow', 'Extreme', 'Gentle', 'Tube', 'Metal', 'Easy Going', 'Clean']
base = ['Filter 1 Enabled=Enabled', 'Auto Mute Self-Osc=Off', 'Filter 1 Response=LP', 'Filter 1 Slope=24']
for v in voicings:
    res = {}
    for peak in ('0.5', '0.9'):
        y = render(WORK + '/tones.wav', WORK + '/out.wav', base + ['Filter 1 Characteristic=' + v, 'Filter 1 Freq=1 kHz', 'Filter 1 Peak=' + peak])
        gains = []
        for i, f in enumerate(freqs):
            a = goertzel(y[i * seg + seg - win: i * seg + seg], f)
            gains.append(20 * math.log10(max(a / amp, 1e-9)))
        k = max(range(N), key=lambda i: gains[i])
        low = sum(gains[i] for i in range(N) if freqs[i] < 150) / len([f for f in freqs if f < 150])
        at4k = gains[min(range(N), key=lambda i: abs(freqs[i] - 4000))]
        res[peak] = (freqs[k], gains[k], low, at4k)
    sat = {}
    for name, lvl in (('0', 1.0), ('-12', 10 ** (-12 / 20))):
        y = render(WORK + '/sine%s.wav' % name.replace('-', ''), WORK + '/out.wav', base + ['Filter 1 Characteristic=' + v, 'Filter 1 Freq=20 kHz', 'Filter 1 Peak=0'])
        seg2 = y[R // 2: R // 2 + 24000]
        h = [goertzel(seg2, 100 * k) for k in range(1, 10)]
        thd = math.sqrt(sum(x * x for x in h[1:])) / h[0]
        sat[name] = (20 * math.log10(h[0] / lvl), 100 * thd, 20 * math.log10(max(h[1], 1e-9) / h[0]), 20 * math.log10(max(h[2], 1e-9) / h[0]))
    print('%-13s' % v, ' '.join('P%s: peak %+.1f dB at %.0f Hz, pass %+.1f dB, 4k %+.1f dB;' % (p, r[1], r[0], r[2], r[3]) for p, r in res.items()),
          ' '.join('in %s dBFS: gain %+.1f dB THD %.2f%% H2 %.0f H3 %.0f dB;' % (n, *s) for n, s in sat.items()), flush=True)

import shutil
shutil.rmtree(WORK, ignore_errors=True)
