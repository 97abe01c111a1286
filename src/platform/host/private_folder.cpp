/*
 * Create makes a unique folder with mkdtemp under TMPDIR, or under /tmp when TMPDIR is unset or
 * empty. File records every path it returns, so the destructor can unlink each one before removing
 * the folder.
 */
#include "platform/host/private_folder.h"

#include "platform/host/status_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

PrivateFolder::~PrivateFolder()
{
    // Create never succeeded, so there is nothing to remove.
    if (path_.empty()) {
        return;
    }
    for (const std::string& file : files_) {
        unlink(file.c_str());
    }
    rmdir(path_.c_str());
}

bool PrivateFolder::Create()
{
    const char* base = std::getenv("TMPDIR");
    std::string tmp  = base != nullptr && base[0] != '\0' ? base : "/tmp";
    std::string name = tmp + "/yuletide-XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        HostError(
            "cannot create a temporary folder in \"%s\": %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    path_ = buf.data();
    return true;
}

std::string PrivateFolder::File(const std::string& name)
{
    files_.push_back(path_ + "/" + name);
    return files_.back();
}
