#pragma once
// Uploaded files, stored under the service's own folder. Folder and file names come from
// the client and are made safe before they touch the file system: each folder level and
// the file name keep only ASCII letters, digits, '.', '-' and '_' (anything else becomes
// '_'), lose leading dots, and are at most 100 bytes long; "." and ".." levels are dropped.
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

    // Writes the file; returns the stored relative path "folder/name" or nothing.
    std::optional<std::string> store(const std::string& folder, const std::string& fileName,
                                     const std::string& content);
    // Reads a stored file by its relative path as a client names it.
    std::optional<std::string> read(const std::string& relativePath) const;

  private:
    std::filesystem::path root_;
    mutable std::mutex mutex_;
};

}  // namespace service
