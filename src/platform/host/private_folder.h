// A folder of the program's own under $TMPDIR (or /tmp), created exclusively with mode 0700, for
// intermediate files that must never meet a user's file. Removes the files it handed out, and
// itself, when destroyed.
#pragma once

#include <string>
#include <vector>

class PrivateFolder {
  public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&)            = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // False, after one line on standard error, when the folder cannot be made.
    bool Create();
    // The path of `name` inside the folder, noted for removal.
    std::string File(const std::string& name);
    const std::string& Path() const
    {
        return path_;
    }

  private:
    std::string path_;
    std::vector<std::string> files_;
};
