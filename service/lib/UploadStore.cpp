/*
 * Keeps uploaded files under root as owner/folder/name, with each level cleaned by safeName and
 * safeFolder. store() writes the content into a numbered file under ".staging" inside root and
 * then renames it onto the target, all under the mutex. Because of that, a reader never opens a
 * half-written file. read() and ownerOf() clean a path the same way, so a path returned by store()
 * maps back to its file and owner. headPhotoPath() turns a flat head-photo name into the path
 * under its owner.
 */
#include "UploadStore.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace service {

UploadStore::UploadStore(std::filesystem::path root) : root_(std::move(root)) {}

// Any character other than letters, digits, '.', '-' and '_' becomes '_'. Leading dots are then
// dropped and the name is cut to 100 characters, so "../a b.png" becomes "_a_b.png".
std::string UploadStore::safeName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
        out.push_back(keep ? char(c) : '_');
    }
    std::size_t first = out.find_first_not_of('.');
    out = first == std::string::npos ? std::string() : out.substr(first);
    if (out.size() > 100) out.resize(100);
    return out;
}

std::string UploadStore::safeFolder(const std::string& folder) {
    std::string out;
    std::size_t start = 0;
    // Using `<=` lets the text after the last separator count as a level. Levels that clean to
    // empty are skipped, so "a//../b/" becomes "a/b".
    while (start <= folder.size()) {
        std::size_t end = folder.find_first_of("/\\", start);
        if (end == std::string::npos) end = folder.size();
        std::string level = safeName(folder.substr(start, end - start));
        if (!level.empty()) {
            if (!out.empty()) out += '/';
            out += level;
        }
        start = end + 1;
    }
    return out;
}

std::optional<std::string> UploadStore::store(const std::string& owner, const std::string& folder,
                                              const std::string& fileName,
                                              const std::string& content) {
    std::string name = safeName(fileName);
    std::string ownerLevel = safeName(owner);
    // A name or owner that cleans to nothing cannot form a path, so nothing is written.
    if (name.empty() || ownerLevel.empty()) return std::nullopt;
    std::string relative = safeFolder(folder);
    relative = ownerLevel + "/" + (relative.empty() ? name : relative + "/" + name);
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::path target = root_ / relative;
    std::filesystem::path staging = root_ / ".staging";
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return std::nullopt;
    std::filesystem::create_directories(staging, ec);
    if (ec) return std::nullopt;
    // The counter rises under the lock, so every write gets its own staging name.
    std::filesystem::path temporary = staging / std::to_string(++staged_);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), std::streamsize(content.size()));
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return std::nullopt;
        }
    }
    // The rename replaces an existing file of the same path.
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return std::nullopt;
    }
    return relative;
}

std::string UploadStore::ownerOf(const std::string& relativePath) {
    std::string folder = safeFolder(relativePath);
    std::size_t slash = folder.find('/');
    // The owner is the first level; a bare name with no slash has no owner and gives "".
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string UploadStore::headPhotoPath(const std::string& relativePath) {
    const std::string folder = safeFolder(relativePath);
    const std::string prefix = std::string(kHeadPhotoFolder) + "/";
    // For "<kHeadPhotoFolder>/c7.png" the result is "c7/<kHeadPhotoFolder>/c7.png". Nested names,
    // names not ending in ".png", and a bare ".png" all give "".
    if (folder.rfind(prefix, 0) != 0) return {};
    const std::string name = folder.substr(prefix.size());
    const std::string suffix = ".png";
    if (name.find('/') != std::string::npos || name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    const std::string owner = name.substr(0, name.size() - suffix.size());
    return owner + "/" + kHeadPhotoFolder + "/" + name;
}

std::optional<std::string> UploadStore::read(const std::string& relativePath) const {
    std::string relative = relativePath;
    auto slash = relative.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    // The name and folder are cleaned separately, as store() does, so a stored path reads back
    // under the same cleaned path.
    std::string name = safeName(slash == std::string::npos ? relative : relative.substr(slash + 1));
    if (name.empty()) return std::nullopt;
    std::string safe = safeFolder(folder);
    std::lock_guard lock(mutex_);
    std::ifstream in(root_ / (safe.empty() ? name : safe + "/" + name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace service
