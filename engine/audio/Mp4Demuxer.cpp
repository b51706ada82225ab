#include "audio/Mp4Demuxer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine::audio {

namespace {

// Far beyond any real sound (a year at 192 kHz), small enough that times
// multiplied by a sample rate stay inside 64 bits.
constexpr uint64_t kMaxDuration = 1ull << 43;

// A bounded view of bytes; reads past the end set `bad` and give zeros.
struct Reader {
    const uint8_t* p = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool bad = false;

    bool has(size_t n) const { return !bad && n <= size - at; }
    uint64_t be(size_t n) {
        if (!has(n)) {
            bad = true;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | p[at + i];
        at += n;
        return v;
    }
    uint8_t u8() { return static_cast<uint8_t>(be(1)); }
    uint32_t u32() { return static_cast<uint32_t>(be(4)); }
    uint64_t u64() { return be(8); }
    void skip(size_t n) {
        if (!has(n)) bad = true;
        else at += n;
    }
    Reader sub(size_t n) {
        Reader r;
        if (!has(n)) {
            bad = true;
            r.bad = true;
            return r;
        }
        r.p = p + at;
        r.size = n;
        at += n;
        return r;
    }
};

struct Box {
    char type[5] = {0};
    Reader body;
};

// The next box inside `r`; false at the end or on a size that does not fit.
bool nextBox(Reader& r, Box* box, std::string* error) {
    if (r.bad || r.at == r.size) return false;
    if (!r.has(8)) {
        *error = "truncated box header";
        r.bad = true;
        return false;
    }
    uint64_t size = r.u32();
    std::memcpy(box->type, r.p + r.at, 4);
    r.skip(4);
    size_t header = 8;
    if (size == 1) {
        size = r.u64();
        header = 16;
    } else if (size == 0) {
        size = header + (r.size - r.at);  // to the end of the enclosing box
    }
    if (r.bad || size < header || size - header > r.size - r.at) {
        *error = std::string("box '") + box->type + "' is larger than what holds it";
        r.bad = true;
        return false;
    }
    box->body = r.sub(static_cast<size_t>(size - header));
    return true;
}

// The first child of `parent` with this type.
bool findBox(Reader parent, const char* type, Reader* out, std::string* error) {
    Box b;
    while (nextBox(parent, &b, error))
        if (std::memcmp(b.type, type, 4) == 0) {
            *out = b.body;
            return true;
        }
    return false;
}

// Walks a path of nested boxes ("mdia/minf/stbl").
bool findPath(Reader parent, const char* path, Reader* out, std::string* error) {
    Reader at = parent;
    for (const char* p = path; *p;) {
        char type[5] = {0};
        std::memcpy(type, p, 4);
        if (!findBox(at, type, &at, error)) {
            if (error->empty()) *error = std::string("no '") + type + "' box";
            return false;
        }
        p += 4;
        if (*p == '/') ++p;
    }
    *out = at;
    return true;
}

// MPEG-4 descriptor length: up to four bytes of seven bits.
bool descriptor(Reader& r, uint8_t* tag, Reader* body) {
    *tag = r.u8();
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = r.u8();
        length = length << 7 | (b & 0x7f);
        if (!(b & 0x80)) break;
    }
    if (r.bad || !r.has(length)) return false;
    *body = r.sub(length);
    return true;
}

bool parseEsds(Reader esds, Mp4AudioTrack* t, std::string* error) {
    esds.skip(4);  // version and flags
    uint8_t tag = 0;
    Reader es, config, specific;
    if (!descriptor(esds, &tag, &es) || tag != 0x03) return *error = "esds without an ES descriptor", false;
    es.skip(2);  // ES id
    const uint8_t flags = es.u8();
    if (flags & 0x80) es.skip(2);        // depends on another stream
    if (flags & 0x40) es.skip(es.u8());  // URL
    if (flags & 0x20) es.skip(2);        // OCR stream
    while (descriptor(es, &tag, &config) && tag != 0x04) {}
    if (tag != 0x04) return *error = "esds without a decoder config", false;
    const uint8_t objectTypeIndication = config.u8();
    if (objectTypeIndication != 0x40) return *error = "the audio track is not MPEG-4 audio (AAC)", false;
    config.skip(12);  // stream type, buffer size, bit rates
    while (descriptor(config, &tag, &specific) && tag != 0x05) {}
    if (tag != 0x05 || specific.size < 2) return *error = "esds without an AudioSpecificConfig", false;
    t->decoderConfig.assign(specific.p, specific.p + specific.size);
    // Object type (5 bits), rate index (4 bits, 15: 24 bits follow), channels (4 bits).
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                 22050, 16000, 12000, 11025, 8000,  7350};
    const uint8_t* c = specific.p;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits = bits << 8 | (i < specific.size ? c[i] : 0);
    t->objectType = static_cast<int>(bits >> 59);
    const int rateIndex = static_cast<int>(bits >> 55 & 0xf);
    if (rateIndex == 15) {
        if (specific.size < 5) return *error = "AudioSpecificConfig too short", false;
        t->sampleRate = static_cast<int>(bits >> 31 & 0xffffff);
        t->channels = static_cast<int>(bits >> 27 & 0xf);
    } else {
        t->sampleRate = rateIndex < 13 ? kRates[rateIndex] : 0;
        t->channels = static_cast<int>(bits >> 51 & 0xf);
    }
    return true;
}

bool parseSampleEntry(Reader stsd, Mp4AudioTrack* t, std::string* error) {
    stsd.skip(8);  // version, flags, entry count
    Box entry;
    if (!nextBox(stsd, &entry, error)) return *error = "empty sample description", false;
    if (std::memcmp(entry.type, "mp4a", 4) != 0)
        return *error = std::string("the audio track holds '") + entry.type + "', not AAC", false;
    Reader e = entry.body;
    e.skip(8);  // reserved, data reference index
    const uint16_t version = static_cast<uint16_t>(e.be(2));
    e.skip(18);  // revision, vendor, channels, bits, compression, packet size, rate
    if (version == 1) e.skip(16);
    else if (version == 2) e.skip(36);
    if (e.bad) return *error = "truncated sample description", false;
    Reader esds;
    Reader rest = e.sub(e.size - e.at);
    if (!findBox(rest, "esds", &esds, error)) return *error = "no esds box in the AAC sample description", false;
    return parseEsds(esds, t, error);
}

bool parseSampleTable(Reader stbl, size_t fileSize, Mp4AudioTrack* t, std::string* error) {
    Reader stsz, stco, stsc, stts;
    if (!findPath(stbl, "stsz", &stsz, error) || !findPath(stbl, "stsc", &stsc, error) ||
        !findPath(stbl, "stts", &stts, error))
        return false;
    bool wide = false;
    if (!findBox(stbl, "stco", &stco, error)) {
        if (!findBox(stbl, "co64", &stco, error)) return *error = "no chunk offset box", false;
        wide = true;
    }
    // Sizes: one for all or one per frame. Each frame is at least a byte of
    // the file, which bounds the count.
    stsz.skip(4);
    const uint32_t uniform = stsz.u32(), count = stsz.u32();
    if (stsz.bad || count == 0) return *error = "no frames in the audio track", false;
    if (count > fileSize || (uniform == 0 && !stsz.has(static_cast<size_t>(count) * 4)))
        return *error = "frame count larger than the file", false;

    stco.skip(4);
    const uint32_t chunks = stco.u32();
    if (stco.bad || chunks == 0 || !stco.has(static_cast<size_t>(chunks) * (wide ? 8 : 4)))
        return *error = "damaged chunk offsets", false;
    stsc.skip(4);
    const uint32_t runs = stsc.u32();
    if (stsc.bad || runs == 0 || !stsc.has(static_cast<size_t>(runs) * 12))
        return *error = "damaged sample-to-chunk table", false;

    t->frames.clear();
    t->frames.reserve(count);
    uint32_t firstChunk = stsc.u32(), perChunk = stsc.u32();
    stsc.skip(4);
    if (firstChunk != 1) return *error = "sample-to-chunk table does not start at the first chunk", false;
    for (uint32_t run = 0; run < runs && t->frames.size() < count; ++run) {
        uint32_t nextFirst = chunks + 1, nextPer = 0;
        if (run + 1 < runs) {
            nextFirst = stsc.u32();
            nextPer = stsc.u32();
            stsc.skip(4);
            if (nextFirst <= firstChunk || nextFirst > chunks + 1)
                return *error = "sample-to-chunk table out of order", false;
        }
        if (perChunk == 0 || perChunk > count) return *error = "absurd frames per chunk", false;
        for (uint32_t chunk = firstChunk; chunk < nextFirst && t->frames.size() < count; ++chunk) {
            Reader at = stco;
            at.skip(static_cast<size_t>(chunk - 1) * (wide ? 8 : 4));
            uint64_t offset = wide ? at.u64() : at.u32();
            for (uint32_t i = 0; i < perChunk && t->frames.size() < count; ++i) {
                uint32_t size = uniform ? uniform : stsz.u32();
                if (size == 0 || size > (1u << 20) || offset > fileSize || size > fileSize - offset)
                    return *error = "a frame lies outside the file", false;
                t->frames.push_back(Mp4Frame{offset, size});
                offset += size;
            }
        }
        firstChunk = nextFirst;
        perChunk = nextPer;
    }
    if (t->frames.size() != count) return *error = "the chunks hold fewer frames than the size table", false;

    // Durations: runs of (count, delta).
    stts.skip(4);
    const uint32_t entries = stts.u32();
    if (stts.bad || !stts.has(static_cast<size_t>(entries) * 8)) return *error = "damaged time-to-sample table", false;
    uint64_t frames = 0, duration = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t n = stts.u32(), delta = stts.u32();
        frames += n;
        if (frames > count) return *error = "time-to-sample table longer than the track", false;
        if (n > 0 && delta > (kMaxDuration - duration) / n) return *error = "absurd track duration", false;
        duration += n * delta;
    }
    t->duration = duration;
    return true;
}

// The first edit that plays media: where it starts and how long it lasts.
void parseEdits(Reader trak, uint32_t movieTimescale, Mp4AudioTrack* t) {
    std::string ignored;
    Reader elst;
    if (!findPath(trak, "edts/elst", &elst, &ignored)) return;
    const uint8_t version = elst.u8();
    elst.skip(3);
    const uint32_t entries = elst.u32();
    for (uint32_t i = 0; i < entries && !elst.bad; ++i) {
        const uint64_t length = version == 1 ? elst.u64() : elst.u32();
        const int64_t start = version == 1 ? static_cast<int64_t>(elst.u64()) : static_cast<int32_t>(elst.u32());
        elst.skip(4);  // rate
        if (elst.bad) return;
        if (start < 0) continue;  // an empty edit (a pause before the track)
        t->editStart = static_cast<uint64_t>(start);
        // The length is in the movie's timescale; converted, with no overflow.
        if (movieTimescale > 0 && length > 0 && length < (1ull << 32))
            t->editLength = length * t->timescale / movieTimescale;
        return;
    }
}

bool isSoundTrack(Reader mdia) {
    std::string ignored;
    Reader hdlr;
    if (!findBox(mdia, "hdlr", &hdlr, &ignored)) return false;
    hdlr.skip(8);  // version, flags, pre-defined
    return hdlr.has(4) && std::memcmp(hdlr.p + hdlr.at, "soun", 4) == 0;
}

}  // namespace

bool parseMp4AudioTrack(const uint8_t* data, size_t size, Mp4AudioTrack* track, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    error->clear();
    *track = Mp4AudioTrack{};
    Reader file{data, size};
    Reader moov;
    if (!findBox(file, "moov", &moov, error)) {
        if (error->empty()) *error = "no 'moov' box";
        return false;
    }
    uint32_t movieTimescale = 0;
    Reader mvhd;
    if (findBox(moov, "mvhd", &mvhd, error)) {
        const uint8_t version = mvhd.u8();
        mvhd.skip(3 + (version == 1 ? 16 : 8));
        movieTimescale = mvhd.u32();
    }
    Box trak;
    Reader inMoov = moov;
    while (nextBox(inMoov, &trak, error)) {
        if (std::memcmp(trak.type, "trak", 4) != 0) continue;
        Reader mdia, mdhd, stbl, stsd;
        if (!findBox(trak.body, "mdia", &mdia, error) || !isSoundTrack(mdia)) continue;
        if (!findBox(mdia, "mdhd", &mdhd, error)) return *error = "sound track without 'mdhd'", false;
        const uint8_t version = mdhd.u8();
        mdhd.skip(3 + (version == 1 ? 16 : 8));
        track->timescale = mdhd.u32();
        if (mdhd.bad || track->timescale == 0) return *error = "sound track without a timescale", false;
        if (!findPath(mdia, "minf/stbl", &stbl, error) || !findBox(stbl, "stsd", &stsd, error)) {
            if (error->empty()) *error = "sound track without a sample table";
            return false;
        }
        if (!parseSampleEntry(stsd, track, error) || !parseSampleTable(stbl, size, track, error)) return false;
        parseEdits(trak.body, movieTimescale, track);
        if (track->editStart >= track->duration) track->editStart = 0;
        track->editLength = std::min(track->editLength, track->duration - track->editStart);
        return true;
    }
    if (error->empty()) *error = "no sound track";
    return false;
}

}  // namespace engine::audio
