#pragma once
// Plain file-system operations on the device's storage: the storage root the
// host reports, directories, file tests, path joins and emptying a folder
// tree. Paths are byte strings; results are booleans, nothing is logged.
#include <string>

class FileUtility {
public:
    FileUtility() = delete;

    // The host's external storage directory with "/" appended; "/" when the
    // host reports nothing.
    static std::string getStoragePath();

    // Creates one directory (no parents) with 0777 less the user's umask.
    // True when it was created or a directory is already there.
    static bool createDirectory(const std::string& path);
    // True when the file can be opened for reading.
    static bool isFileExist(const std::string& path);
    // Creates the file, or empties an existing one; true when that worked.
    static bool createFile(const std::string& path);
    // Regular file / directory, without following a final symbolic link.
    static bool is_file(const std::string& path);
    static bool is_dir(const std::string& path);
    // directory + "/" + name, with no doubled slash; just the name when the
    // directory is empty.
    static std::string get_file_path(const std::string& directory, const std::string& name);
    // The path before its last "/" when that slash is at position 2 or
    // later, otherwise the path unchanged.
    static std::string getFileDirectory(const std::string& path);
    // A regular file is deleted; a directory is emptied (files deleted,
    // subdirectories emptied and removed; links and devices left alone) but
    // kept. False only when a directory cannot be listed.
    static bool removeDir(const std::string& path);
    // Deletes the "*.tmp" files a picture write cut short (the process
    // killed between writing and renaming) left in the engine's writable
    // directory or anywhere under the host's storage directory; they are
    // never read. Nothing is swept where the host reports no storage (the
    // root is no game folder). Returns how many files went.
    static int removeInterruptedWrites();
};
