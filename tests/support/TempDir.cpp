/*
 * Creates a uniquely named directory with mkdtemp, which fills in the X's in place, and later
 * deletes the tree, ignoring errors.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace frosttest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "frosttest-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace frosttest
