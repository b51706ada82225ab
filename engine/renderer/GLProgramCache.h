#pragma once
// Programs by name: the built-in ones are made on first use, custom ones are
// added by the code that compiles them.
#include <string>
#include <unordered_map>

#include "base/Ref.h"

namespace engine {

class GLProgram;

class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    // Drops every program (the GL context is going away).
    static void destroyInstance();

    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);
    void removeGLProgram(const std::string& key);

    static void releaseSharedProgramStates();

private:
    GLProgramCache() = default;
    ~GLProgramCache();
    GLProgram* makeBuiltIn(const std::string& key);
    std::unordered_map<std::string, GLProgram*> _programs;  // retained
};

}  // namespace engine
