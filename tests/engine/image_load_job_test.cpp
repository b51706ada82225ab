// ImageLoadJob: a picture decoded on its own thread is handed over once,
// a file that cannot be decoded gives nothing (with the decoder's line), and
// a job dropped before it ends is no harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

std::string writePicture(const frosttest::TempDir& dir, const char* name) {
    std::vector<uint8_t> px(8 * 6 * 4, 200);
    Image img;
    EXPECT_TRUE(img.initWithRawData(px.data(), px.size(), 8, 6));
    const std::string path = dir.file(name);
    EXPECT_TRUE(img.saveToFile(path, false));
    return path;
}

TEST(ImageLoadJob, HandsTheDecodedPictureOverOnce) {
    frosttest::TempDir dir;
    auto job = ImageLoadJob::start(writePicture(dir, "a.png"));
    job->wait();
    RefPtr<Image> image = job->take();
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 6);
    EXPECT_EQ(job->take().get(), nullptr) << "taken already";
}

TEST(ImageLoadJob, AnUndecodableFileGivesNothing) {
    frosttest::TempDir dir;
    frosttest::LogCapture log;
    const std::string path = dir.file("broken.png");
    ASSERT_TRUE(FileUtils::writeFileAtomically(Data{'n', 'o', 't'}, path));
    auto job = ImageLoadJob::start(path);
    job->wait();
    EXPECT_EQ(job->take().get(), nullptr);
    EXPECT_TRUE(log.contains("broken.png"));
}

TEST(ImageLoadJob, ADroppedJobEndsOnItsOwn) {
    frosttest::TempDir dir;
    const std::string path = writePicture(dir, "b.png");
    for (int i = 0; i < 20; ++i) ImageLoadJob::start(path);  // nobody waits for these
    ImageLoadJob::waitAll();
}

}  // namespace
