// PictureWriter: writes of one path land in the order given, readers of the
// path get the newest picture from memory until its file is written (and,
// kept until read, until one has read it), and a failed write leaves the
// previous file and reports false.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/PictureWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// A 4 x 3 picture of one opaque colour.
PictureWriter::Picture solid(uint8_t r, uint8_t g, uint8_t b) {
    PictureWriter::Picture p;
    p.width = 4;
    p.height = 3;
    for (int i = 0; i < p.width * p.height; ++i) p.pixels.insert(p.pixels.end(), {r, g, b, 255});
    return p;
}

// The first pixel's red as the reader sees it (through memory or the file), -1 when unreadable.
int readerRed(const std::string& path) {
    Image img;
    return img.initWithImageFile(path) ? img.getData()[0] : -1;
}

// The first pixel's red in the file itself.
int fileRed(const std::string& path) {
    const Data bytes = FileUtils::getInstance()->getDataFromFile(path);
    Image img;
    return img.initWithImageData(bytes.data(), bytes.size()) ? img.getData()[0] : -1;
}

class PictureWriterTest : public ::testing::Test {
protected:
    frosttest::TempDir dir;
    PictureWriter* writer = PictureWriter::getInstance();
    void TearDown() override {
        writer->holdForTesting(false);
        writer->waitAll();
    }
};

TEST_F(PictureWriterTest, ReadersSeeTheNewestPictureWhileItIsWrittenAndTheFileEndsWithIt) {
    const std::string path = dir.file("a.png");
    writer->holdForTesting(true);
    writer->write(solid(10, 0, 0), path, true);
    writer->write(solid(20, 0, 0), path, true);
    EXPECT_EQ(fileRed(path), -1) << "nothing written while held";
    EXPECT_TRUE(PictureWriter::existsOrPending(path));
    EXPECT_EQ(readerRed(path), 20) << "the newest picture, from memory";
    writer->holdForTesting(false);
    writer->wait(path);
    EXPECT_FALSE(writer->isPending(path));
    EXPECT_EQ(fileRed(path), 20) << "the writes ran in order";
    EXPECT_EQ(readerRed(path), 20);
}

TEST_F(PictureWriterTest, AKeptPictureIsReadOnceFromMemoryThenFromItsFile) {
    const std::string path = dir.file("kept.png");
    writer->write(solid(30, 0, 0), path, true, nullptr, true);
    writer->wait(path);
    ASSERT_EQ(fileRed(path), 30);
    EXPECT_TRUE(writer->isPending(path)) << "kept after the write";
    EXPECT_EQ(readerRed(path), 30);
    EXPECT_FALSE(writer->isPending(path)) << "dropped once read";
    EXPECT_EQ(readerRed(path), 30) << "from the file now";
}

TEST_F(PictureWriterTest, AFailedWriteKeepsThePreviousFileAndReportsFalse) {
    frosttest::LogCapture log;
    const std::string path = dir.file("b.png");
    writer->write(solid(40, 0, 0), path, true);
    writer->wait(path);
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);  // the temporary file cannot be made
    std::atomic<int> result{-1};
    writer->write(solid(50, 0, 0), path, true, [&](bool written) { result = written ? 1 : 0; });
    writer->wait(path);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(log.contains("cannot save " + path));
    EXPECT_EQ(fileRed(path), 40) << "the previous picture, whole";
}

}  // namespace

namespace {

// Three rows read back from GL, bottom row first: reds 10, 20, 30 in memory,
// so the top row of the upright picture is red 30.
PictureWriter::Picture bottomUpRows() {
    PictureWriter::Picture p;
    p.width = 2;
    p.height = 3;
    p.bottomUp = true;
    for (int row = 0; row < p.height; ++row)
        for (int x = 0; x < p.width; ++x) p.pixels.insert(p.pixels.end(), {uint8_t(10 * (row + 1)), 0, 0, 255});
    return p;
}

}  // namespace

TEST_F(PictureWriterTest, ABottomUpPictureIsTurnedInPlaceOnlyWhenNoReaderHoldsIt) {
    // Nobody took it: the kept picture is turned where it is, and the file is upright.
    const std::string alone = dir.file("alone.png");
    writer->write(bottomUpRows(), alone, true, nullptr, true);
    writer->waitAll();
    const std::shared_ptr<PictureWriter::Picture> kept = writer->read(alone);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->bottomUp);
    EXPECT_EQ(kept->pixels[0], 30);
    EXPECT_EQ(fileRed(alone), 30);

    // A reader took it before the writer ran: its rows stay as it got them.
    const std::string shared = dir.file("shared.png");
    writer->holdForTesting(true);
    writer->write(bottomUpRows(), shared, true, nullptr, true);
    const std::shared_ptr<const PictureWriter::Picture> held = writer->pending(shared);
    ASSERT_NE(held, nullptr);
    writer->holdForTesting(false);
    writer->waitAll();
    EXPECT_TRUE(held->bottomUp);
    EXPECT_EQ(held->pixels[0], 10) << "a picture a reader holds must not change under it";
    EXPECT_EQ(fileRed(shared), 30);
    EXPECT_EQ(readerRed(shared), 30) << "later readers get the upright rows";
}
