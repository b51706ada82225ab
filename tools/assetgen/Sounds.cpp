// Sounds: a tiny synthesiser (bells, plucks, bass, drums, filtered noise)
// renders every music loop and effect as PCM, levels them to one loudness,
// writes WAV and encodes it with the ffmpeg command (mp3 through LAME, m4a AAC).
// Loops are rendered circularly (tails wrap to the start) so they join seamlessly.
#include "Catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace gen {
namespace {

constexpr int kRate = 44100;

// Mono samples at kRate. The loop flag decides what becomes of samples written outside the buffer.
struct Buf {
    std::vector<float> s;
    bool loop = false;
    explicit Buf(double seconds, bool looping = false) : s(static_cast<size_t>(seconds * kRate)), loop(looping) {}
    // Mixes v into what is there. In a loop of 88200 samples index 88300 lands on 100, and adding
    // the size before the second % brings negative indices into range. Without loop, samples
    // outside the buffer are dropped.
    void add(long i, float v) {
        if (loop) s[static_cast<size_t>(((i % static_cast<long>(s.size())) + s.size()) % s.size())] += v;
        else if (i >= 0 && i < static_cast<long>(s.size())) s[static_cast<size_t>(i)] += v;
    }
};

// Note 69 is 440 Hz and 12 notes up doubles it, so 81 gives 880 Hz. Fractions are allowed.
double midi(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw };

// The phase ph counts whole cycles, not radians, and only its fraction matters.
double osc(Wave w, double ph) {
    double f = ph - std::floor(ph);
    switch (w) {
    case Wave::Sine: return std::sin(2 * M_PI * f);
    case Wave::Triangle: return 4 * std::fabs(f - 0.5) - 1;
    case Wave::Square: return f < 0.5 ? 0.8 : -0.8;
    default: return 2 * f - 1;
    }
}

// A note: frequency slides from f0 to f1, attack then exponential decay.
void tone(Buf& b, double start, double dur, double f0, double f1, double amp, Wave w, double attack = 0.005,
          double decay = 0.0, double vibrato = 0.0) {
    long n = static_cast<long>(dur * kRate), s0 = static_cast<long>(start * kRate);
    double ph = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 + (f1 - f0) * (t / dur);
        if (vibrato > 0) f *= 1 + vibrato * std::sin(2 * M_PI * 5.5 * t);
        // Phase is summed step by step, so a slide or vibrato bends the pitch without a jump in
        // the wave.
        ph += f / kRate;
        double env = std::min(1.0, t / attack);
        // decay is the time in seconds to fall to about 37%; zero holds the note at full level.
        env *= decay > 0 ? std::exp(-t / decay) : 1.0;
        // The last 20 ms fade to zero, since cutting the wave off in mid-swing would click.
        double rel = std::min(1.0, (dur - t) / 0.02);
        b.add(s0 + i, static_cast<float>(amp * env * rel * osc(w, ph)));
    }
}

// Three sine partials, the higher ones quieter and shorter, so the note starts bright and ends
// pure. The 3.01 puts the top one slightly off the harmonic, for a metallic edge.
void bell(Buf& b, double start, double freq, double amp, double len = 1.2) {
    tone(b, start, len, freq, freq, amp, Wave::Sine, 0.002, len * 0.35);
    tone(b, start, len * 0.6, freq * 2.0, freq * 2.0, amp * 0.35, Wave::Sine, 0.002, len * 0.15);
    tone(b, start, len * 0.4, freq * 3.01, freq * 3.01, amp * 0.15, Wave::Sine, 0.001, len * 0.08);
}

// A triangle with a short octave above it. The decay scales with len, so short notes die away
// faster as well as ending sooner.
void pluck(Buf& b, double start, double freq, double amp, double len = 0.4) {
    tone(b, start, len, freq, freq, amp, Wave::Triangle, 0.004, len * 0.4);
    tone(b, start, len * 0.5, freq * 2, freq * 2, amp * 0.2, Wave::Sine, 0.002, len * 0.15);
}

// Filtered noise: lowpass cutoff moves from c0 to c1 Hz; optional highpass.
void noise(Buf& b, double start, double dur, double amp, double c0, double c1, double hp = 0, uint64_t seed = 1,
           const std::function<double(double)>& env = nullptr) {
    // The noise starts from the seed, so callers pass different seeds to keep repeated hits from
    // sounding alike.
    Rng rng(seed);
    long n = static_cast<long>(dur * kRate), s0 = static_cast<long>(start * kRate);
    double lp = 0, lp2 = 0, hpState = 0, prev = 0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double c = c0 + (c1 - c0) * t / dur;
        // One-pole smoothing factor for cutoff c: 1800 Hz gives about 0.23, 9000 Hz about 0.72. It
        // is worked out for each sample because the cutoff moves. Two such stages in a row make
        // the slope steeper.
        double a = 1 - std::exp(-2 * M_PI * c / kRate);
        double x = rng.range(-1, 1);
        lp += a * (x - lp);
        lp2 += a * (lp - lp2);
        double y = lp2;
        // One-pole highpass: it passes on changes in the signal and lets its state leak away,
        // which removes the rumble below hp.
        if (hp > 0) {
            double ah = std::exp(-2 * M_PI * hp / kRate);
            hpState = ah * (hpState + y - prev);
            prev = y;
            y = hpState;
        }
        // env gets the position from 0 to 1, not seconds. The default half sine starts and ends at
        // zero, so it swells and fades without a click.
        double e = env ? env(t / dur) : std::sin(M_PI * t / dur);
        b.add(s0 + i, static_cast<float>(amp * e * y * 3));
    }
}

// The fast drop from 140 to 45 Hz makes the thump.
void kick(Buf& b, double t, double amp) { tone(b, t, 0.25, 140, 45, amp, Wave::Sine, 0.001, 0.09); }
void hat(Buf& b, double t, double amp, uint64_t seed) {
    noise(b, t, 0.05, amp, 9000, 9000, 5000, seed, [](double u) { return std::exp(-u * 5); });
}
// Noise for the rattle, with a short falling tone as the drum's body.
void snare(Buf& b, double t, double amp, uint64_t seed) {
    noise(b, t, 0.16, amp, 5000, 2500, 900, seed, [](double u) { return std::exp(-u * 4); });
    tone(b, t, 0.1, 220, 160, amp * 0.4, Wave::Sine, 0.001, 0.04);
}

// Brings a sound to a common loudness (mean power of its louder half, in
// 50 ms windows) and keeps its peaks below -1 dBFS with a soft limiter.
void level(Buf& b, double targetDb) {
    // 2205 samples. A last piece shorter than a window is not measured, and a buffer shorter than
    // one window is left as it is.
    const size_t win = kRate / 20;
    std::vector<double> powers;
    for (size_t i = 0; i + win <= b.s.size(); i += win) {
        double p = 0;
        for (size_t k = i; k < i + win; ++k) p += b.s[k] * b.s[k];
        powers.push_back(p / win);
    }
    if (powers.empty()) return;
    // Loudest first, so pauses and fading tails do not pull the mean down. A 0.5 s sound has 10
    // windows, of which the top 5 count.
    std::sort(powers.rbegin(), powers.rend());
    size_t half = std::max<size_t>(1, powers.size() / 2);
    double mean = 0;
    for (size_t i = 0; i < half; ++i) mean += powers[i];
    mean /= half;
    // Silence has no level to raise, and the gain below would divide by zero.
    if (mean <= 0) return;
    // mean is a power, so its root is the RMS level. A target of -15 dB is about 0.178; a sound at
    // 0.089 gets a gain of 2.
    double gain = std::pow(10.0, targetDb / 20) / std::sqrt(mean);
    const double ceiling = 0.89;
    for (float& v : b.s) {
        // Up to 0.6 the sample only takes the gain. Above that tanh bends it towards the ceiling
        // without a kink: 1.0 becomes about 0.855.
        double x = v * gain;
        if (std::fabs(x) > 0.6)
            x = (x > 0 ? 1 : -1) * (0.6 + (ceiling - 0.6) * std::tanh((std::fabs(x) - 0.6) / (ceiling - 0.6)));
        v = static_cast<float>(x);
    }
}

// Writes 16-bit mono PCM. The header numbers go out in the machine's own byte order, which suits
// WAV on a little-endian host.
void writeWav(const std::string& path, const Buf& b) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(b.s.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float v : b.s) {
        // Clamping before scaling keeps the value within ±32767, so the cast to 16 bits cannot
        // wrap.
        int x = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        u16(static_cast<uint16_t>(static_cast<int16_t>(x)));
    }
}

// Levels b in place, so the caller's buffer is changed afterwards. The work directory has to exist
// already; the output's directory is created here.
void encode(Pack& pack, const std::string& work, const std::string& rel, Buf& b, double targetDb) {
    level(b, targetDb);
    std::string wav = work + "/" + std::filesystem::path(rel).stem().string() + ".wav";
    writeWav(wav, b);
    std::string out = pack.path(rel);
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    bool m4a = rel.size() > 4 && rel.substr(rel.size() - 4) == ".m4a";
    // Anything over 10 s gets the higher mp3 bitrate. The two songs pass this, the effects do not.
    bool music = b.s.size() > static_cast<size_t>(10 * kRate);
    std::string codec = m4a ? "-c:a aac -b:a 96k"
                            : std::string("-c:a libmp3lame -b:a ") + (music ? "112k" : "96k") + " -id3v2_version 0";
    std::string cmd = "ffmpeg -nostdin -loglevel error -y -i '" + wav + "' " + codec +
                      " -ar 44100 -ac 1 -map_metadata -1 -fflags +bitexact -flags:a +bitexact '" + out + "'";
    // A failed encode ends the whole program, so no later part runs.
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "assetgen: ffmpeg failed for %s\n", rel.c_str());
        std::exit(1);
    }
}

// ---- music ----
// A looping tune: chords per bar, a bell melody from chord tones, bass and drums.
Buf song(double bpm, int bars, const std::vector<std::vector<int>>& chords, int root, uint64_t seed, bool busy) {
    // At 120 bpm a beat is 0.5 s and a bar 2 s, so 16 bars fill 32 s. The buffer loops, so a note
    // ringing past the last bar continues in the first.
    double beat = 60.0 / bpm, bar = beat * 4;
    Buf b(bar * bars, true);
    Rng rng(seed);
    static const int scale[5] = {0, 2, 4, 7, 9};  // major pentatonic
    // The previous melody note, carried across bars to keep the tune's steps small.
    int last = root + 12;
    for (int k = 0; k < bars; ++k) {
        const auto& ch = chords[k % chords.size()];
        double t0 = k * bar;
        // Soft chord pad.
        for (int n : ch) tone(b, t0, bar, midi(root + n), midi(root + n), 0.05, Wave::Triangle, 0.08, bar * 0.8);
        // Bass on beats 1 and 3 (and the offbeat when busy).
        for (int q = 0; q < 4; ++q) {
            // Beat 3 plays 7 semitones above the chord's first note: with root 60 and ch[0] 0,
            // that is 48 and then 55. When busy, beats 2 and 4 play too.
            if (q % 2 == 0 || busy)
                pluck(b, t0 + q * beat, midi(root - 12 + ch[0] + (q == 2 ? 7 : 0)), 0.28, beat * 0.9);
        }
        // Melody: eighth notes, strong beats on chord tones, rests now and then.
        for (int e = 0; e < 8; ++e) {
            // Every fourth bar leaves out its last two eighths, a breath at the end of the phrase.
            if (k % 4 == 3 && e >= 6) break;
            // Offbeats rest about 35% of the time, strong beats 12%.
            if (rng.uni() < (e % 2 ? 0.35 : 0.12)) continue;
            int target;
            if (e % 2 == 0) {
                target = root + 12 + ch[rng.irange(0, static_cast<int>(ch.size()) - 1)];
            } else {
                // Offbeats take scale steps counted from the song's root, not from the current
                // chord.
                int deg = scale[rng.irange(0, 4)];
                target = root + 12 + deg + (rng.uni() < 0.3 ? 12 : 0);
            }
            while (target - last > 7) target -= 12;
            while (last - target > 7) target += 12;
            // By now target has been moved by octaves to within 7 semitones of the previous note:
            // 84 after 72 becomes 72.
            last = target;
            bell(b, t0 + e * beat / 2, midi(target), 0.16, e % 2 ? 0.5 : 0.9);
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            double t = t0 + q * beat;
            if (q % 2 == 0) kick(b, t, 0.45);
            // Bar and beat go into the seed, so each snare hit has its own noise.
            if (q % 2 == 1) snare(b, t, 0.18, seed + k * 8 + q);
            hat(b, t + beat / 2, 0.08, seed + 100 + k * 8 + q);
            if (busy) hat(b, t, 0.05, seed + 300 + k * 8 + q);
        }
    }
    return b;
}

}  // namespace

void makeSounds(Pack& pack, const std::string& work) {
    // RMS targets in dB for level(); music sits 1.5 dB below the effects.
    const double fx = -15.0, mus = -16.5;
    {
        // Chord numbers are semitones above the root. The four chords take a bar each and come
        // round four times in 16 bars.
        Buf b = song(120, 16, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}, 60, 11, false);
        encode(pack, work, "sound/bgmusic.mp3", b, mus);
    }
    {
        // Negative numbers lie below the root: -5 from 65 is note 60. At 140 bpm the loop lasts
        // about 27.4 s.
        Buf b = song(140, 16, {{0, 4, 7}, {-5, -1, 2}, {2, 5, 9}, {-2, 2, 5}}, 65, 23, true);
        encode(pack, work, "sound/gamemusic.mp3", b, mus);
    }
    {
        Buf b(1.45);
        const int notes[5] = {72, 76, 79, 84, 88};
        // The last of these bells starts at 0.48 s and rings until 1.38 s, just inside the buffer.
        for (int k = 0; k < 5; ++k) bell(b, k * 0.12, midi(notes[k]), 0.3, 0.9);
        for (int k = 0; k < 6; ++k) bell(b, 0.6 + k * 0.07, midi(96 + (k % 3) * 3), 0.08, 0.5);
        encode(pack, work, "sound/loading.mp3", b, fx);
    }
    {
        Buf b(0.9);
        // The whoosh opens up from 600 to 5000 Hz and overlaps the chord at 0.3 s slightly.
        noise(b, 0, 0.35, 0.3, 600, 5000, 300, 5);
        bell(b, 0.3, midi(72), 0.3, 0.6);
        bell(b, 0.3, midi(76), 0.25, 0.6);
        bell(b, 0.3, midi(79), 0.25, 0.6);
        encode(pack, work, "sound/start.mp3", b, fx);
    }
    {
        Buf b(0.3);
        pluck(b, 0, midi(79), 0.5, 0.15);
        pluck(b, 0.09, midi(72), 0.5, 0.2);
        encode(pack, work, "sound/previous.mp3", b, fx);
    }
    {
        Buf b(0.3);
        // The two notes of previous.mp3 in the opposite order, so this one rises.
        pluck(b, 0, midi(72), 0.5, 0.15);
        pluck(b, 0.09, midi(79), 0.5, 0.2);
        encode(pack, work, "sound/next.mp3", b, fx);
    }
    {
        Buf b(0.6);
        tone(b, 0, 0.08, midi(83), midi(83), 0.3, Wave::Square, 0.002, 0.05);
        tone(b, 0.08, 0.45, midi(88), midi(88), 0.3, Wave::Square, 0.002, 0.15);
        bell(b, 0.08, midi(100), 0.1, 0.4);
        encode(pack, work, "sound/unlock.mp3", b, fx);
    }
    {
        Buf b(0.5);
        // Decay is 0, so the slide stays at full level until the 20 ms release.
        tone(b, 0, 0.45, 320, 950, 0.5, Wave::Sine, 0.02, 0, 0.01);
        encode(pack, work, "sound/cupup.mp3", b, fx);
    }
    {
        Buf b(0.5);
        tone(b, 0, 0.45, 950, 320, 0.5, Wave::Sine, 0.02, 0, 0.01);
        encode(pack, work, "sound/cupdown.mp3", b, fx);
    }
    {
        Buf b(0.5);
        noise(b, 0, 0.45, 0.5, 400, 3500, 200, 7);
        encode(pack, work, "sound/lidcome.mp3", b, fx);
    }
    {
        Buf b(0.5);
        // lidcome with the cutoff moving downwards.
        noise(b, 0, 0.45, 0.5, 3500, 400, 200, 8);
        encode(pack, work, "sound/lidgo.mp3", b, fx);
    }
    {
        // Pouring hiss with slow gurgles; periodic in its 2 s so it loops.
        Buf b(2.0, true);
        double len = 2.0;
        noise(b, 0, len, 0.45, 1800, 1800, 150, 9, [](double u) { return 0.8 + 0.2 * std::sin(2 * M_PI * 4 * u); });
        for (int k = 0; k < 6; ++k) {
            // Six gurgles spread evenly over the loop, each pitched higher than the one before.
            // The last ends near 1.84 s, before the cross-fade begins.
            double t = k * len / 6 + 0.05;
            tone(b, t, 0.12, 220 + k * 30, 420 + k * 20, 0.12, Wave::Sine, 0.01, 0.05);
        }
        // Cross-fade the noise seam.
        long n = static_cast<long>(b.s.size()), fade = kRate / 20;
        // The opening 50 ms, to be blended into the closing 50 ms.
        std::vector<float> head(b.s.begin(), b.s.begin() + fade);
        for (long i = 0; i < fade; ++i) {
            double u = static_cast<double>(i) / fade;
            b.s[static_cast<size_t>(n - fade + i)] =
                static_cast<float>(b.s[static_cast<size_t>(n - fade + i)] * (1 - u) + head[static_cast<size_t>(i)] * u);
        }
        // The end of the buffer has now turned into the opening, so the opening itself goes.
        // Playback wraps from its last sample to the one that followed it, and the loop shrinks to
        // 1.95 s.
        b.s.erase(b.s.begin(), b.s.begin() + fade);
        encode(pack, work, "sound/pour_slushy.m4a", b, fx - 2);
    }
    {
        // Slurping: three gulps per loop.
        Buf b(1.2, true);
        // Gulps start every 0.4 s and last 0.3 s, so the loop point falls in a gap.
        for (int k = 0; k < 3; ++k) {
            double t = k * 0.4;
            noise(b, t, 0.3, 0.5, 700, 1600, 250, 20 + k);
            tone(b, t + 0.05, 0.22, 300, 520, 0.15, Wave::Triangle, 0.02, 0.12);
        }
        encode(pack, work, "sound/drink.mp3", b, fx);
    }
    {
        Buf b(0.35);
        // Each crunch overlaps the next by 10 ms, and separate seeds make them differ.
        for (int k = 0; k < 4; ++k)
            noise(b, k * 0.06, 0.07, 0.6, 3500, 2000, 500, 30 + k, [](double u) { return std::exp(-u * 4); });
        encode(pack, work, "sound/eat.mp3", b, fx);
    }
    {
        Buf b(0.55);
        noise(b, 0, 0.4, 0.6, 2500, 300, 80, 40, [](double u) { return std::exp(-u * 3); });
        tone(b, 0, 0.4, 600, 150, 0.3, Wave::Sine, 0.005, 0.15);
        encode(pack, work, "sound/delete.mp3", b, fx);
    }
    {
        Buf b(0.45);
        tone(b, 0, 0.12, 300, 700, 0.4, Wave::Sine, 0.003, 0.06);
        bell(b, 0.04, 1320, 0.25, 0.4);
        encode(pack, work, "sound/dingzi.mp3", b, fx);
    }
    {
        Buf b(0.4);
        tone(b, 0, 0.2, 420, 260, 0.5, Wave::Triangle, 0.001, 0.05);
        noise(b, 0, 0.06, 0.4, 4000, 2000, 600, 50, [](double u) { return std::exp(-u * 6); });
        bell(b, 0.02, 1568, 0.15, 0.35);
        encode(pack, work, "sound/use10.mp3", b, fx);
    }
    {
        Buf b(0.7);
        tone(b, 0, 0.65, 150, 190, 0.35, Wave::Saw, 0.03, 0, 0.04);
        noise(b, 0, 0.65, 0.2, 3000, 3000, 800, 60);
        encode(pack, work, "sound/use20.mp3", b, fx);
    }
    {
        Buf b(0.25);
        tone(b, 0, 0.18, 600, 350, 0.6, Wave::Triangle, 0.001, 0.04);
        noise(b, 0, 0.04, 0.4, 2500, 1500, 400, 70, [](double u) { return std::exp(-u * 6); });
        encode(pack, work, "sound/free.mp3", b, fx);
    }
    {
        Buf b(1.45);
        const int notes[4] = {72, 76, 79, 84};
        for (int k = 0; k < 3; ++k) {
            tone(b, k * 0.14, 0.14, midi(notes[k]), midi(notes[k]), 0.25, Wave::Saw, 0.01, 0.2);
            // A second voice 0.3% sharp beats slowly against the first, about 1.6 times a second
            // at note 72, which thickens the sound.
            tone(b, k * 0.14, 0.14, midi(notes[k]) * 1.003, midi(notes[k]) * 1.003, 0.15, Wave::Square, 0.01, 0.2);
        }
        // The held chord enters at 0.45 s, just after the last short note ends at 0.42 s.
        for (int n : {72, 76, 79, 84}) {
            tone(b, 0.45, 0.95, midi(n), midi(n), 0.14, Wave::Saw, 0.02, 0.5, 0.006);
        }
        bell(b, 0.45, midi(96), 0.12, 0.8);
        encode(pack, work, "sound/win.mp3", b, fx);
    }
    {
        // Sad trombone: four falling notes, the last one wobbling.
        Buf b(1.45);
        const int notes[4] = {67, 66, 65, 64};
        for (int k = 0; k < 3; ++k)
            tone(b, k * 0.3, 0.3, midi(notes[k]), midi(notes[k]) * 0.99, 0.3, Wave::Saw, 0.03, 0.5, 0.004);
        // Vibrato of 3% against 0.4% before makes the wobble. The note ends at 1.45 s, exactly
        // with the buffer.
        tone(b, 0.9, 0.55, midi(64), midi(63), 0.3, Wave::Saw, 0.03, 0.6, 0.03);
        encode(pack, work, "sound/failed.mp3", b, fx);
    }
    {
        Buf b(0.5);
        bell(b, 0, midi(91), 0.3, 0.45);
        bell(b, 0.06, midi(96), 0.2, 0.4);
        encode(pack, work, "sound/star.mp3", b, fx);
    }
}

}  // namespace gen
