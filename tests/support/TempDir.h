#pragma once
// A fresh directory under /tmp, removed with everything in it at the end.
#include <string>

namespace frosttest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

}  // namespace frosttest
