#pragma once
// Where the game keeps what it writes on a Linux desktop. One data directory
// (XDG: $XDG_DATA_HOME/frostcup, else ~/.local/share/frostcup, or --data-dir)
// holds the persisted store, the engine's writable directory (the drink's
// working pictures) and the storage directory (favourites and the e-mail
// picture, what a phone keeps on external storage).
#include <string>

namespace frostcup {

struct DataDirs {
    std::string root;       // the data directory itself, no trailing '/'
    std::string storeFile;  // root/UserDefault.sqlite
    std::string writable;   // root/writable/
    std::string storage;    // root/storage (no trailing '/': the game appends one)
};

// The XDG default: $XDG_DATA_HOME/frostcup when XDG_DATA_HOME is an absolute
// path (relative ones are ignored, as the XDG rules say), else
// $HOME/.local/share/frostcup; "" when neither variable helps.
std::string defaultDataRoot(const char* xdgDataHome, const char* home);

// The layout under a given root, made absolute (a relative root is taken
// from the current directory; no file-system access).
DataDirs dataDirsUnder(const std::string& root);

// Creates the root, the writable and the storage directories (with parents,
// each made here with mode 0700, as the XDG rules ask).
// Returns "" on success, else a line saying which folder could not be made and why.
std::string createDataDirs(const DataDirs& dirs);

}  // namespace frostcup
