/*
 * Answers the game's requests to its host either with a log line or by running helper programs as
 * child processes. The one long path is sendEmailAndFilePic: it finds the pictures folder, stores
 * a copy of the picture there, builds the mail command around that copy and starts it, and a
 * detached thread collects the exit status. The copy must come before the mail command, because
 * the command names the copy as its attachment. The atomic counter of running mail programs is
 * shared between the calling thread and those waiting threads.
 */
#include "HostServices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include "base/Log.h"

extern char** environ;

namespace frostcup {

using engine::LogLevel;
using engine::logWithTag;

namespace {

// The tag on each log line from this file.
const char* const kTag = "host";

// The result borrows the strings' buffers, so argv must stay alive and unchanged while the
// pointers are in use. The closing null marks the end of the list for the started program.
std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `argv` (looked up on PATH, no shell) with the file actions `setUp`
// adds; the spawn error, 0 when it started.
int spawn(const std::vector<std::string>& argv, const std::function<void(posix_spawn_file_actions_t*)>& setUp,
          pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    setUp(&actions);
    std::vector<char*> args = argvPointers(argv);
    // posix_spawnp returns the error number itself instead of setting errno, and pid holds a real
    // process id only when that number is 0.
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Runs a short helper program (looked up on PATH, no shell) and returns what
// it printed, or "" when it is missing or failed.
std::string outputOf(const std::vector<std::string>& argv) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends from leaking into other programs started meanwhile. The
    // child's stdout still works, because the duplicate made by dup2 does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    pid_t pid = 0;
    const int error = spawn(
        argv, [&](posix_spawn_file_actions_t* a) { posix_spawn_file_actions_adddup2(a, fds[1], STDOUT_FILENO); }, pid);
    // This process must drop its write end before reading. Otherwise the pipe would keep a writer
    // after the helper exits, and read() would never report the end.
    close(fds[1]);
    std::string out;
    if (error == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) out.append(buf, size_t(n));
    }
    close(fds[0]);
    if (error != 0) return "";
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A helper that was killed or exited with an error counts as no answer, even if it had printed
    // something.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Names go by local time to the second, so a picture kept at 14:07:09 ends in "-140709". Two
// pictures within one second get the same name here, and keepPicture tells them apart with a
// number.
std::string timestampName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "Frostcup-%Y%m%d-%H%M%S", &local);
    return buf;
}

// Copies until the end of the input and leaves both descriptors open for the caller. False means
// the target may hold only part of the data.
bool copyInto(int from, int to) {
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // write() may take less than it was given. If 65536 bytes were read and it takes 40000,
        // the next round writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

// Copies `from` into a file made for it (never an existing one); false with
// errno EEXIST when `to` is taken.
bool copyToNewFile(const std::string& from, const std::string& to) {
    // The target is opened before the source, so a taken name is reported as EEXIST before any
    // data is read.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) return false;
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const bool copied = in >= 0 && copyInto(in, out) && fsync(out) == 0;
    if (in >= 0) close(in);
    close(out);
    if (!copied) {
        unlink(to.c_str());
        // Once the file was created, a failure is reported as EIO. keepPicture tries the next
        // number only on EEXIST, so it stops here instead of going through all its names.
        errno = EIO;
    }
    return copied;
}

}  // namespace

HostServices* HostServices::getInstance() {
    static HostServices instance;
    return &instance;
}

// Only works out the path and creates nothing. With HOME=/home/user, a helper that is missing,
// fails, or answers /home/user or a relative path leads to /home/user/Pictures/Frostcup. The
// result is "" only when the helper gives nothing usable and HOME is unset or empty.
std::string HostServices::keptPicturesDir() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home ? home : "";
    std::string pictures = outputOf({"xdg-user-dir", "PICTURES"});
    // xdg-user-dir answers the home folder itself when no pictures folder is set.
    if (pictures.empty() || pictures == homeDir || pictures.front() != '/') pictures.clear();
    if (pictures.empty() && !homeDir.empty()) pictures = homeDir + "/Pictures";
    if (pictures.empty()) return "";
    return pictures + "/Frostcup";
}

std::string HostServices::keepPicture(const std::string& picture, const std::string& dir) {
    if (dir.empty()) {
        logWithTag(LogLevel::Error, kTag, "no pictures folder (HOME is not set): %s not kept", picture.c_str());
        return "";
    }
    std::error_code ec;
    // The error code only keeps this from throwing. A folder that could not be made shows up
    // below, when the temporary file cannot be opened.
    std::filesystem::create_directories(dir, ec);
    const int from = open(picture.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        logWithTag(LogLevel::Error, kTag, "cannot read the picture %s: %s", picture.c_str(), std::strerror(errno));
        return "";
    }
    // Written whole under a hidden name first, then linked to a free name:
    // link() never replaces a file, and no half picture ever shows.
    std::string temp;
    int to = -1;
    for (int attempt = 0; attempt < 100 && to < 0; ++attempt) {
        // The temporary lies in the target folder because a hard link cannot cross file systems.
        // The process id keeps two running games apart, and the attempt number steps past a file
        // left by an earlier run.
        temp = dir + "/.frostcup-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        // 0666 less the user's umask, like any file the user makes.
        to = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (to < 0 && errno != EEXIST) break;
    }
    if (to < 0) {
        logWithTag(LogLevel::Error, kTag, "cannot write into %s: %s", dir.c_str(), std::strerror(errno));
        close(from);
        return "";
    }
    // The data is flushed before the picture gets its final name, so that name is not given to
    // contents still waiting to be written.
    const bool copied = copyInto(from, to) && fsync(to) == 0;
    close(from);
    close(to);
    std::string kept;
    if (copied) {
        const std::string base = dir + "/" + timestampName();
        bool linksWork = true;
        // Tries "X.png", then "X-2.png", "X-3.png" and on while names are taken, up to 9999.
        for (int n = 1; n < 10000 && kept.empty(); ++n) {
            const std::string name = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
            if (linksWork && link(temp.c_str(), name.c_str()) == 0) {
                kept = name;
            } else if (linksWork && errno != EEXIST) {
                linksWork = false;  // a folder without hard links (a FAT card): copy under a new name instead
                // Cancels the loop's increment, so the name whose link failed is tried again by
                // copying. At n = 1 it drops to 0 and the loop brings it back to 1.
                --n;
            } else if (!linksWork) {
                if (copyToNewFile(temp, name)) kept = name;
                else if (errno != EEXIST) break;
            }
        }
    }
    if (kept.empty())
        logWithTag(LogLevel::Error, kTag, "cannot keep %s in %s: %s", picture.c_str(), dir.c_str(),
                   std::strerror(errno));
    // Runs on success and on failure. After a successful link it removes only the second name, and
    // the picture stays under the kept one.
    unlink(temp.c_str());
    return kept;
}

// Each text is an argument of its own, so spaces, quotes and line breaks in it need no escaping.
std::vector<std::string> HostServices::mailCommand(const std::string& subject, const std::string& body,
                                                   const std::string& attachment) {
    return {"xdg-email", "--utf8", "--subject", subject, "--body", body, "--attach", attachment};
}

bool HostServices::startMailProgram(const std::vector<std::string>& argv) {
    pid_t pid = 0;
    const int error = spawn(
        argv,
        [](posix_spawn_file_actions_t* a) {
            // With stdin on /dev/null the mail program cannot take input from the terminal the
            // game runs in.
            posix_spawn_file_actions_addopen(a, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        },
        pid);
    if (error != 0) {
        logWithTag(LogLevel::Warning, kTag, "cannot start %s: %s", argv[0].c_str(), std::strerror(error));
        return false;
    }
    // Counted before the thread exists, so the thread's decrement can never come first and take
    // the count below zero.
    ++_running;
    // The game goes on at once; the thread waits for the mail program so it never lingers as a zombie.
    std::thread([this, pid, program = argv[0]] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // A program ended by a signal has no exit status and is logged as -1.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            logWithTag(LogLevel::Warning, kTag, "%s ended with status %d", program.c_str(),
                       WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // Comes after the warning, so once the count is back to zero the ends of failed programs
        // have been logged.
        --_running;
    }).detach();
    return true;
}

// Success here means that the program started, not that a mail was sent. A later failure of the
// program shows only in the waiting thread's log line.
void HostServices::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                       const std::string& filePath) {
    const std::string kept = keepPicture(filePath, keptPicturesDir());
    if (kept.empty()) {
        logWithTag(LogLevel::Error, kTag, "e-mail not opened: the picture %s could not be kept", filePath.c_str());
        return;
    }
    logWithTag(LogLevel::Info, kTag, "picture kept as %s", kept.c_str());
    if (startMailProgram(mailCommand(subject, body, kept)))
        logWithTag(LogLevel::Info, kTag, "mail program opened with %s attached", kept.c_str());
    else
        logWithTag(LogLevel::Warning, kTag, "no mail program (xdg-email, from xdg-utils): a grown-up can send %s",
                   kept.c_str());
}

void HostServices::sendEmail(const std::string& subject, const std::string& body) {
    logWithTag(LogLevel::Info, kTag, "e-mail without a picture not opened: subject \"%s\"", subject.c_str());
}

void HostServices::sendEmailAndAssetPic(const std::string& subject, const std::string& body,
                                        const std::string& assetName) {
    logWithTag(LogLevel::Info, kTag, "e-mail with the asset %s not opened: subject \"%s\"", assetName.c_str(),
               subject.c_str());
}

void HostServices::showMoreGame() {
    logWithTag(LogLevel::Info, kTag, "more-games page not opened: no ads and no links for children");
}

void HostServices::doNewsBlast() { logWithTag(LogLevel::Info, kTag, "news pop-up: nothing to show on the desktop"); }

// The message goes to the log alone: no window opens and nothing waits for an answer.
void HostServices::popAlertDialog(const std::string& message) {
    logWithTag(LogLevel::Info, kTag, "alert: %s", message.c_str());
}

void HostServices::makeToast(const std::string& message) {
    logWithTag(LogLevel::Info, kTag, "toast: %s", message.c_str());
}

void HostServices::rating() {
    logWithTag(LogLevel::Info, kTag, "rating page not opened: pages open only with a grown-up");
}

void HostServices::contactUs() {
    logWithTag(LogLevel::Info, kTag, "contact page not opened: pages open only with a grown-up");
}

void HostServices::go2MarketDetail(const std::string& id) {
    logWithTag(LogLevel::Info, kTag, "store page for %s not opened: pages open only with a grown-up", id.c_str());
}

void HostServices::refreshDCIM(const std::string& path) {
    logWithTag(LogLevel::Info, kTag, "picture saved: %s", path.c_str());
}

}  // namespace frostcup
