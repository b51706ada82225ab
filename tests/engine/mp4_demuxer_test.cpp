// The MP4 (M4A) reader takes files from outside the program: the pack's AAC
// sound decodes to its stated length, and truncated or corrupt copies of it
// (boxes too large, absurd counts, offsets past the end, the wrong codec)
// are refused with a reason, never read out of bounds (the asan build
// checks that too).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio/Mp4Demuxer.h"
#include "audio/SoundDecoder.h"
#include "support/CaseName.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

uint32_t be32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Where the box at the end of `path` ("moov/trak/mdia") starts; boxes with
// a fixed header before their children (stsd, mp4a) are stepped into.
size_t findBox(const Bytes& b, const std::string& path) {
    size_t from = 0, to = b.size();
    size_t found = std::string::npos;
    for (size_t start = 0; start < path.size();) {
        size_t slash = path.find('/', start);
        std::string type = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = std::string::npos;
        for (size_t at = from; at + 8 <= to; at += be32(b, at)) {
            if (be32(b, at) < 8) break;
            if (std::memcmp(&b[at + 4], type.data(), 4) == 0) {
                found = at;
                break;
            }
        }
        if (found == std::string::npos) return found;
        const size_t skip = type == "stsd" ? 16 : type == "mp4a" ? 36 : 8;
        from = found + skip;
        to = found + be32(b, found);
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return found;
}

const std::string kStbl = "moov/trak/mdia/minf/stbl/";

struct CorruptCase {
    std::string name;
    std::function<void(Bytes&)> damage;
    std::string reason;     // what the error must say
    bool openFails = true;  // else the frames are damaged: decoding must end, not crash
};

class Mp4DemuxerTest : public ::testing::TestWithParam<CorruptCase> {
protected:
    void SetUp() override {
#ifdef FROSTCUP_SOURCE_ASSETS
        const fs::path path = fs::path(FROSTCUP_SOURCE_ASSETS) / "sound" / "pour_slushy.m4a";
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) GTEST_SKIP() << "no content pack sounds";
        std::ifstream in(path, std::ios::binary);
        _file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#else
        GTEST_SKIP() << "no content pack sounds";
#endif
    }
    Bytes _file;
};

TEST_F(Mp4DemuxerTest, ThePackSoundDecodesToItsStatedLength) {
    engine::audio::Mp4AudioTrack track;
    std::string error;
    ASSERT_TRUE(engine::audio::parseMp4AudioTrack(_file.data(), _file.size(), &track, &error)) << error;
    EXPECT_EQ(track.objectType, 2);
    EXPECT_EQ(track.channels, 1);
    EXPECT_EQ(track.sampleRate, 44100);
    EXPECT_EQ(track.frames.size(), 85u);
    EXPECT_EQ(track.editStart, 1024u);
    auto decoder = engine::audio::openSoundDecoder(std::make_shared<const Bytes>(_file), &error);
    ASSERT_TRUE(decoder) << error;
    engine::audio::PcmPtr pcm = engine::audio::decodeToEnd(*decoder, &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->frames(), 85995u) << "1.95 s";
}

TEST_P(Mp4DemuxerTest, DamagedFileIsRefusedWithAReason) {
    const CorruptCase& c = GetParam();
    Bytes damaged = _file;
    c.damage(damaged);
    std::string error;
    auto decoder = engine::audio::openSoundDecoder(std::make_shared<const Bytes>(damaged), &error);
    if (c.openFails) {
        EXPECT_FALSE(decoder);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(decoder) << error;
    engine::audio::PcmPtr pcm = engine::audio::decodeToEnd(*decoder, &error);
    if (pcm) EXPECT_LE(pcm->frames(), 85995u);
    else EXPECT_FALSE(error.empty());
}

// Each case finds its box in the pack file and spoils one field.
void at(Bytes& b, const std::string& path, size_t offset, uint32_t value) {
    size_t box = findBox(b, path);
    ASSERT_NE(box, std::string::npos) << path;
    put32(b, box + offset, value);
}

const CorruptCase kCorruptCases[] = {
    {"CutBeforeTheMovieBox", [](Bytes& b) { b.resize(40); }, "truncated box header"},
    {"CutInsideTheMovieBox", [](Bytes& b) { b.resize(findBox(b, "moov") + 300); }, "'moov' is larger"},
    {"CutInsideTheSizeTable", [](Bytes& b) { b.resize(findBox(b, kStbl + "stsz") + 100); }, "'moov' is larger"},
    {"MovieBoxLargerThanTheFile", [](Bytes& b) { at(b, "moov", 0, 0x7fffffff); }, "'moov' is larger"},
    {"ChildLargerThanItsParent", [](Bytes& b) { at(b, kStbl.substr(0, kStbl.size() - 1), 0, 5000); },
     "'stbl' is larger"},
    {"BoxSmallerThanItsHeader", [](Bytes& b) { at(b, "moov/trak", 0, 3); }, "'trak' is larger"},
    {"SixtyFourBitSizePastTheEnd", [](Bytes& b) { at(b, "moov/trak", 0, 1); }, "'trak' is larger"},
    {"FrameCountOfFourBillion", [](Bytes& b) { at(b, kStbl + "stsz", 16, 0xffffffff); }, "frame count larger"},
    {"UniformFrameSizeOfAGigabyte", [](Bytes& b) { at(b, kStbl + "stsz", 12, 0x40000000); }, "outside the file"},
    {"FrameSizePastTheEnd", [](Bytes& b) { at(b, kStbl + "stsz", 20, 0x00100000); }, "outside the file"},
    {"ChunkOffsetPastTheEnd", [](Bytes& b) { at(b, kStbl + "stco", 16, static_cast<uint32_t>(b.size())); },
     "outside the file"},
    {"ChunkOffsetThatWraps", [](Bytes& b) { at(b, kStbl + "stco", 16, 0xffffff00); }, "outside the file"},
    {"ChunkCountOfFourBillion", [](Bytes& b) { at(b, kStbl + "stco", 12, 0xffffffff); }, "damaged chunk offsets"},
    {"SampleToChunkFromChunkZero", [](Bytes& b) { at(b, kStbl + "stsc", 16, 0); }, "first chunk"},
    {"NoFramesPerChunk", [](Bytes& b) { at(b, kStbl + "stsc", 20, 0); }, "frames per chunk"},
    {"SampleToChunkCountOfFourBillion", [](Bytes& b) { at(b, kStbl + "stsc", 12, 0xffffffff); },
     "damaged sample-to-chunk"},
    {"TimeTableLongerThanTheTrack", [](Bytes& b) { at(b, kStbl + "stts", 16, 100000); }, "longer than the track"},
    {"TimeTableCountOfFourBillion", [](Bytes& b) { at(b, kStbl + "stts", 12, 0xffffffff); }, "damaged time-to-sample"},
    {"NoTimescale", [](Bytes& b) { at(b, "moov/trak/mdia/mdhd", 20, 0); }, "timescale"},
    {"NotASoundTrack", [](Bytes& b) { at(b, "moov/trak/mdia/hdlr", 16, 0x76696465); }, "no sound track"},  // 'vide'
    {"AppleLosslessNotAac", [](Bytes& b) { at(b, kStbl + "stsd/mp4a", 4, 0x616c6163); }, "'alac'"},        // 'alac'
    {"NoEsds", [](Bytes& b) { at(b, kStbl + "stsd/mp4a/esds", 4, 0x66726565); }, "no esds"},               // 'free'
    {"DescriptorLongerThanItsBox",
     [](Bytes& b) {
         size_t esds = findBox(b, kStbl + "stsd/mp4a/esds");
         ASSERT_NE(esds, std::string::npos);
         b[esds + 16] = 0x7f;  // the ES descriptor's last length byte
     },
     "ES descriptor"},
    {"NotMpeg4Audio",
     [](Bytes& b) {
         size_t esds = findBox(b, kStbl + "stsd/mp4a/esds");
         ASSERT_NE(esds, std::string::npos);
         b[esds + 25] = 0x6b;  // object type indication: MPEG-1 audio
     },
     "not MPEG-4 audio"},
    {"HighEfficiencyAacNotLc",
     [](Bytes& b) {
         size_t esds = findBox(b, kStbl + "stsd/mp4a/esds");
         ASSERT_NE(esds, std::string::npos);
         size_t asc = esds + 8 + 4 + 5 + 3 + 5 + 13 + 5;  // after the descriptors' headers
         b[asc] = static_cast<uint8_t>((b[asc] & 0x07) | (5 << 3));
     },
     "not AAC-LC"},
    {"FiveChannels",
     [](Bytes& b) {
         size_t esds = findBox(b, kStbl + "stsd/mp4a/esds");
         ASSERT_NE(esds, std::string::npos);
         size_t asc = esds + 8 + 4 + 5 + 3 + 5 + 13 + 5;
         b[asc + 1] = static_cast<uint8_t>((b[asc + 1] & 0x87) | (5 << 3));
     },
     "one or two channels"},
    {"GarbageFrames",
     [](Bytes& b) {
         size_t mdat = findBox(b, "mdat");
         ASSERT_NE(mdat, std::string::npos);
         for (size_t i = mdat + 8; i < mdat + be32(b, mdat); ++i) b[i] = static_cast<uint8_t>(i * 131 + 7);
     },
     "", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, Mp4DemuxerTest, ::testing::ValuesIn(kCorruptCases), frosttest::CaseName{});

}  // namespace
