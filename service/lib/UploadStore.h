#pragma once
// Uploaded files, stored under the service's own folder. Folder and file names come from
// the client and are made safe before they touch the file system: each folder level and
// the file name keep only ASCII letters, digits, '.', '-' and '_' (anything else becomes
// '_'), lose leading dots, and are at most 100 bytes long; "." and ".." levels are dropped.
// Each courier's files live under a folder of their own (the first level of a stored path is
// the owner), so that no courier can replace another's. A file is written to a staging
// folder no client name can reach (it starts with a dot) and then moved into place, so a
// half-written file is never served and no stored name is used as a temporary.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace service {

class UploadStore {
  public:
    explicit UploadStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    static std::string safeName(const std::string& name);
    static std::string safeFolder(const std::string& folder);  // "a/b/c", may be ""

    // Writes the file; returns the stored relative path "owner/folder/name" or nothing.
    std::optional<std::string> store(const std::string& owner, const std::string& folder,
                                     const std::string& fileName, const std::string& content);
    // The owner a relative path as a client names it belongs to ("" when it names none).
    static std::string ownerOf(const std::string& relativePath);
    // A courier's head photo is the file they upload as "<courier id>.png" into the folder
    // kHeadPhotoFolder (so kept as "<id>/410100/<id>.png"), and the app addresses it without
    // the owner's level, as "410100/<id>.png". The stored path such an address names, or ""
    // for any other path.
    static constexpr const char* kHeadPhotoFolder = "410100";
    static std::string headPhotoPath(const std::string& relativePath);
    // Reads a stored file by its relative path as a client names it.
    std::optional<std::string> read(const std::string& relativePath) const;

  private:
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    unsigned long long staged_ = 0;
};

}  // namespace service
