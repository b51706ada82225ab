#pragma once
// A native host for game tests: reports a storage directory and records the
// e-mail requests it gets. Installed for the object's lifetime.
#include <string>
#include <vector>

#include "utils/SystemFunctionHost.h"
#include "utils/SystemFunctionManager.h"

namespace frosttest {

struct MailRequest {
    std::string subject, body, filePath;
};

class StandInHost : public SystemFunctionHost {
public:
    explicit StandInHost(std::string storage) : storage(std::move(storage)) {
        SystemFunctionManager::getInstance()->setHost(this);
    }
    ~StandInHost() override { SystemFunctionManager::getInstance()->setHost(nullptr); }
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    std::string getSdCardPath() override { return storage; }
    void sendEmailAndFilePic(const std::string& subject, const std::string& body,
                             const std::string& filePath) override {
        mails.push_back({subject, body, filePath});
    }

    std::string storage;
    std::vector<MailRequest> mails;
};

}  // namespace frosttest
