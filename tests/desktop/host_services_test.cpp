// The desktop host: e-mail opens xdg-email from an argument vector (texts
// that a shell would run stay one argument each), without waiting for it,
// and reaps it; the picture is always kept in the pictures folder under a
// name that never replaces an earlier one. Stand-in xdg-email and
// xdg-user-dir programs on PATH record what they get.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HostServices.h"
#include "frame/FileUtility.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "utils/SystemFunctionManager.h"
#include "utils/YpoSystemFunction.h"

using frostcup::HostServices;
namespace fs = std::filesystem;

namespace {

// The final newline is part of the text and must arrive with it.
const char* const kBody =
    "Check out the Slushy I just made! Download the app from the link below and see if you can make a better "
    "one!\n";

// Reads in binary so bytes compare exactly. A file that cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of its statement, so the content is complete before
// the mode changes and before anything runs the file.
void writeFile(const std::string& path, const std::string& text, bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable) chmod(path.c_str(), 0755);
}

// Directory order is unspecified, hence the sort. A missing folder counts as empty, so tests can
// compare sizes without creating it first.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch HOME, pictures folder and PATH for each test; the environment is
// restored afterwards.
class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        fs::create_directories(bin);
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("PATH", bin.c_str(), 1);  // only the stand-ins
        setenv("FROSTTEST_RECORD", record.c_str(), 1);
        setenv("FROSTTEST_PICTURES", pictures.c_str(), 1);
        setenv("FROSTTEST_GO", go.c_str(), 1);
        writeFile(picture, "\x89PNG the drink");
    }
    // Waits first, while the scratch folder still exists, because a mail program left running by a
    // test may yet write its record there.
    void TearDown() override {
        waitForMailPrograms();
        setenv("PATH", savedPath.c_str(), 1);
        setenv("HOME", savedHome.c_str(), 1);
    }

    // xdg-email that writes its arguments, each ended by a NUL, once $FROSTTEST_GO exists.
    void standInMail(bool waitForGo = false) {
        writeFile(bin + "/xdg-email",
                  std::string("#!/bin/sh\n") +
                      (waitForGo ? "while [ ! -e \"$FROSTTEST_GO\" ]; do /bin/sleep 0.02; done\n" : "") +
                      "printf '%s\\0' \"$@\" > \"$FROSTTEST_RECORD.tmp\"\n"
                      "/bin/mv \"$FROSTTEST_RECORD.tmp\" \"$FROSTTEST_RECORD\"\n",
                  true);
    }
    // The answer is pasted between double quotes in a shell script, so it must hold no characters
    // that are special there. An empty answer prints just a blank line.
    void standInUserDir(const std::string& answer) {
        writeFile(bin + "/xdg-user-dir", "#!/bin/sh\necho \"" + answer + "\"\n", true);
    }
    // Polls at most 500 times with 10 ms pauses, about 5 seconds, so a stuck program fails the
    // test instead of hanging it.
    bool waitForMailPrograms() {
        for (int i = 0; i < 500 && HostServices::getInstance()->runningMailPrograms() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HostServices::getInstance()->runningMailPrograms() == 0;
    }
    // Splits the record at its NULs. NUL is the one byte an argument cannot contain, so newlines
    // and quotes survive, and two NULs in a row yield an empty argument. No record file gives an
    // empty list.
    std::vector<std::string> recordedArguments() {
        std::vector<std::string> args;
        const std::string all = bytesOf(record);
        size_t start = 0;
        for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
            args.push_back(all.substr(start, nul - start));
        return args;
    }

    // Must stay first: members are initialised in declaration order, and the paths below call
    // dir.file().
    frosttest::TempDir dir;
    const std::string bin = dir.file("bin");
    const std::string home = dir.file("home");
    // The space in the name would split the path if it were ever passed on unquoted.
    const std::string pictures = dir.file("My Pictures");
    const std::string record = dir.file("mail-arguments");
    const std::string go = dir.file("go");
    const std::string picture = dir.file("MyEmailPic.png");
    std::string savedPath, savedHome;
    frosttest::LogCapture log;
};

struct Subject {
    const char* name;
    std::string text;
};

// Adds only the parameter interface, because DesktopHost already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class DesktopHostSubject : public DesktopHost, public ::testing::WithParamInterface<Subject> {};

// GoogleTest finds this through the type's namespace and prints the row's name in place of raw
// bytes.
void PrintTo(const Subject& s, std::ostream* os) { *os << s.name; }

}  // namespace

// Sends each subject through the desktop host and compares the full argument list the mail program
// received, so a text that was split, expanded or dropped shows up as a difference.
TEST_P(DesktopHostSubject, ReachesXdgEmailAsOneArgument) {
    standInMail();
    standInUserDir(pictures);
    // "@" stands for this test's folder, so a shell that ran the text would leave a file there.
    std::string subject = GetParam().text;
    for (size_t at; (at = subject.find('@')) != std::string::npos;) subject.replace(at, 1, dir.path());
    HostServices::getInstance()->sendEmailAndFilePic(subject, kBody, picture);
    ASSERT_TRUE(waitForMailPrograms());
    // The copy's name is chosen by the host, so it is read from the folder; exactly one entry must
    // be there before kept[0] is used.
    const std::vector<std::string> kept = filesIn(pictures + "/Frostcup");
    ASSERT_EQ(kept.size(), 1u);
    const std::string copy = pictures + "/Frostcup/" + kept[0];
    EXPECT_EQ(recordedArguments(),
              (std::vector<std::string>{"--utf8", "--subject", subject, "--body", kBody, "--attach", copy}));
    // The two rows with a touch command would create this file if a shell had interpreted them.
    EXPECT_FALSE(fs::exists(dir.file("pwned"))) << "a shell ran part of the text";
}

// The LeadingDash row looks like another option but must remain the value of --subject. The final
// lambda turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Texts, DesktopHostSubject,
                         ::testing::Values(Subject{"Plain", "Check out my Slushy"},
                                           Subject{"Quotes", "my \"best\" 'slushy'"},
                                           Subject{"Semicolon", "slushy; touch \"@/pwned\""},
                                           Subject{"CommandSubstitution", "$(touch @/pwned) `touch @/pwned` ${HOME}"},
                                           Subject{"LeadingDash", "--attach /etc/passwd"},
                                           Subject{"NewlinesAndUnicode", "a\nb\tc \xe2\x98\x83"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopHost, EveryPictureIsKeptUnderAFreshNameNeverReplacingOne) {
    standInMail();
    standInUserDir(pictures);
    HostServices::getInstance()->sendEmailAndFilePic("s", "b", picture);
    ASSERT_TRUE(waitForMailPrograms());
    const std::vector<std::string> first = filesIn(pictures + "/Frostcup");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("Frostcup-", 0), 0u) << first[0];
    EXPECT_EQ(bytesOf(pictures + "/Frostcup/" + first[0]), "\x89PNG the drink");

    writeFile(picture, "\x89PNG the second drink");
    // Two sends back to back, with no wait between them, force the host to find distinct names for
    // copies made almost at the same moment.
    HostServices::getInstance()->sendEmailAndFilePic("s", "b", picture);
    HostServices::getInstance()->sendEmailAndFilePic("s", "b", picture);
    ASSERT_TRUE(waitForMailPrograms());
    const std::vector<std::string> all = filesIn(pictures + "/Frostcup");
    // One earlier copy plus two new ones; a leftover temporary file would make a fourth entry.
    ASSERT_EQ(all.size(), 3u) << "three sends keep three pictures, no temporary file left";
    EXPECT_EQ(bytesOf(pictures + "/Frostcup/" + first[0]), "\x89PNG the drink") << "the first copy is untouched";
}

// Three situations lead to the same fallback: the helper program is absent, it names the home
// folder itself, or it prints nothing.
TEST_F(DesktopHost, PicturesFolderFallsBackToHomePictures) {
    struct Case {
        const char* why;
        bool haveUserDir;
        std::string answer;
    } cases[] = {
        {"no xdg-user-dir", false, ""}, {"it answers the home folder", true, home}, {"it answers nothing", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove(bin + "/xdg-user-dir");
        if (c.haveUserDir) standInUserDir(c.answer);
        EXPECT_EQ(HostServices::keptPicturesDir(), home + "/Pictures/Frostcup");
    }
    // A usable answer wins again after the fallbacks, so an earlier result must not be remembered.
    standInUserDir(pictures);
    EXPECT_EQ(HostServices::keptPicturesDir(), pictures + "/Frostcup");
}

TEST_F(DesktopHost, WithoutXdgEmailTheCopyIsKeptAndALineSaysWhere) {
    HostServices::getInstance()->sendEmailAndFilePic("s", "b", picture);
    const std::vector<std::string> kept = filesIn(home + "/Pictures/Frostcup");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(log.contains("no mail program"));
    EXPECT_TRUE(log.contains(kept[0]));
    EXPECT_EQ(HostServices::getInstance()->runningMailPrograms(), 0);
}

TEST_F(DesktopHost, AMissingPictureOpensNothing) {
    standInMail();
    HostServices::getInstance()->sendEmailAndFilePic("s", "b", dir.file("never-written.png"));
    EXPECT_EQ(HostServices::getInstance()->runningMailPrograms(), 0);
    EXPECT_TRUE(log.contains("e-mail not opened"));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(DesktopHost, TheGameDoesNotWaitForTheMailProgramAndItIsReaped) {
    standInMail(/*waitForGo=*/true);
    standInUserDir(pictures);
    HostServices::getInstance()->sendEmailAndFilePic("s", "b", picture);
    // Back in the game while the mail program still runs.
    EXPECT_EQ(HostServices::getInstance()->runningMailPrograms(), 1);
    EXPECT_FALSE(fs::exists(record));
    writeFile(go, "");
    ASSERT_TRUE(waitForMailPrograms());
    EXPECT_TRUE(fs::exists(record));
    // waitpid fails with ECHILD only when the process has no children at all. A running child
    // would give 0 and a finished but unreaped one its process id. errno is cleared so that an old
    // value cannot pass the check.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child is left unreaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopHost, MoreGamesAndNewsOnlyLog) {
    standInMail();
    HostServices::getInstance()->showMoreGame();
    HostServices::getInstance()->doNewsBlast();
    EXPECT_TRUE(log.contains("more-games page not opened"));
    EXPECT_TRUE(log.contains("news pop-up"));
    EXPECT_EQ(HostServices::getInstance()->runningMailPrograms(), 0);
    EXPECT_FALSE(fs::exists(record));
}

// Runs the whole chain: YpoSystemFunction to SystemFunctionManager to the installed native host to
// the mail program.
TEST_F(DesktopHost, TheGamesEmailCallReachesXdgEmailThroughTheFacade) {
    standInMail();
    standInUserDir(pictures);
    HostServices::getInstance()->setStoragePath(dir.path());
    SystemFunctionManager::getInstance()->setHost(HostServices::getInstance());
    // What the share scene does: the picture under the storage path, then the host.
    const std::string emailPicture = FileUtility::getStoragePath() + "MyEmailPic.png";
    writeFile(emailPicture, "\x89PNG drink to send");
    YpoSystemFunction().sendEmailAndFilePic("Check out my Slushy", kBody, emailPicture);
    // The manager is shared by the whole process, so the host is withdrawn before an assertion can
    // end the test early and leave it installed for later ones.
    SystemFunctionManager::getInstance()->setHost(nullptr);
    ASSERT_TRUE(waitForMailPrograms());
    const std::vector<std::string> args = recordedArguments();
    // Positions are 0 --utf8, 1 --subject, 2 its text, 3 --body, 4 its text, 5 --attach and 6 the
    // path. The size is asserted first so that the indexing below stays in range.
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[2], "Check out my Slushy");
    EXPECT_EQ(args[4], kBody);
    EXPECT_EQ(bytesOf(args[6]), "\x89PNG drink to send") << "the attachment is the kept copy";
    EXPECT_EQ(args[6].rfind(pictures + "/Frostcup/", 0), 0u);
}
