// Walks folders for saved matches in a stable order, each match once.
#include "host/replay/replay_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

#include "host/base/file_bytes.h"
#include "host/base/fnv1a.h"
#include "host/base/input_file.h"
#include "host/base/missing_path.h"
#include "host/base/ordered_work.h"
#include "host/base/path_text.h"
#include "host/base/terminal_text.h"
#include "host/replay/replay_fingerprint.h"

namespace korvel::replay {
namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path& path) { return base::terminalText(path.string(), false); }

bool hasReplayExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".replay";
}

// The resolved path where it can be had, else the path made absolute: the identity of a file or folder.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (!error) return real;
    return fs::absolute(path, error).lexically_normal();
}

// Each found file's resolved path, where the walk knows it without asking the system: a file that is
// not a link, in a folder resolved already, resolves to that folder and its name.
using ResolvedFiles = std::unordered_map<fs::path::string_type, fs::path>;

// Searches FOLDER and every folder under it, links to folders included, each resolved folder once.
class FolderWalk {
public:
    FolderWalk(FoundReplays& found, std::set<fs::path>& searched, ResolvedFiles& resolvedFiles, FolderLinks folderLinks)
        : found_(found), searched_(searched), resolvedFiles_(resolvedFiles), folderLinks_(folderLinks) {}

    void walk(const fs::path& top) {
        std::vector<fs::path> files;
        std::vector<fs::path> pending{top};
        while (!pending.empty()) {
            const fs::path folder = std::move(pending.back());
            pending.pop_back();
            const auto [at, added] = searched_.insert(resolved(folder));
            if (!added) {
                found_.leftOut.push_back(shown(folder) + ": a folder already searched; not searched again");
                continue;
            }
            listInto(folder, *at, files, pending);
        }
        std::sort(files.begin(), files.end());
        found_.files.insert(found_.files.end(), files.begin(), files.end());
    }

private:
    void listInto(const fs::path& folder, const fs::path& resolvedFolder, std::vector<fs::path>& files,
                  std::vector<fs::path>& pending) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        std::vector<fs::path> subfolders;
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code typeError;
            if (it->is_directory(typeError)) {  // through a link too: the loop guard is the searched set
                if (folderLinks_ == FolderLinks::LeaveOut && it->is_symlink(typeError)) {
                    found_.leftOut.push_back(shown(it->path()) + ": a link to a folder; not followed");
                    continue;
                }
                subfolders.push_back(it->path());
            } else if (hasReplayExtension(it->path())) {
                files.push_back(it->path());
                if (!it->is_symlink(typeError) && !typeError)
                    resolvedFiles_.emplace(it->path().native(), resolvedFolder / it->path().filename());
            }
        }
        if (error) {
            found_.refused.push_back({folder, shown(folder) + ": " +
                                                  (base::isMissingPath(error) ? std::string(base::kNoSuchPath)
                                                                              : "cannot list: " + error.message())});
        }
        // Reversed onto the stack, so folders are taken in name order.
        std::sort(subfolders.rbegin(), subfolders.rend());
        pending.insert(pending.end(), subfolders.begin(), subfolders.end());
    }

    FoundReplays& found_;
    std::set<fs::path>& searched_;
    ResolvedFiles& resolvedFiles_;
    FolderLinks folderLinks_;
};

// Keeps the regular files; the others are refused with the reason.
void refuseNonRegular(FoundReplays& found) {
    std::vector<fs::path> regular;
    for (const fs::path& path : found.files) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_regular_file(status)) {
            regular.push_back(path);
        } else if (status.type() == fs::file_type::not_found || base::isMissingPath(error)) {
            found.refused.push_back({path, shown(path) + ": " + std::string(base::kNoSuchPath)});
        } else if (error) {
            found.refused.push_back({path, shown(path) + ": cannot read: " + error.message()});
        } else {
            found.refused.push_back({path, shown(path) + ": not a regular file"});
        }
    }
    found.files = std::move(regular);
}

// An open file with the fingerprint read from it when it was opened.
struct KeyedFile {
    std::unique_ptr<base::InputFile> file;
    ReplayFingerprint fingerprint;
};

std::optional<KeyedFile> openKeyed(const fs::path& path) {
    auto file = base::InputFile::open(path);
    if (!file) return std::nullopt;
    auto fingerprint = readFingerprint(**file);
    if (!fingerprint) return std::nullopt;
    return KeyedFile{std::move(*file), *fingerprint};
}

std::optional<ReplayFingerprint> fingerprintOf(const fs::path& path) {
    auto keyed = openKeyed(path);
    if (!keyed) return std::nullopt;
    return keyed->fingerprint;
}

enum class Comparison { Same, Different, Changed };

// Byte for byte, in bounded steps into storage read over, never zero-filled; a file whose size, time or
// fingerprint moved while it was read is Changed, whatever its bytes said.
Comparison compareBytes(const fs::path& a, const fs::path& b, const ReplayFingerprint& key) {
    constexpr std::size_t kStep = std::size_t{1} << 16;
    auto left = openKeyed(a);
    auto right = openKeyed(b);
    if (!left || !right) return Comparison::Different;  // the reader says what is wrong with it
    if (left->fingerprint != key || right->fingerprint != key) return Comparison::Changed;
    base::FileBytes x(kStep);
    base::FileBytes y(kStep);
    bool same = true;
    for (std::uint64_t offset = 0; same && offset < key.fileSize; offset += kStep) {
        auto gotX = left->file->readAt(offset, x.room());
        auto gotY = right->file->readAt(offset, y.room());
        if (!gotX || !gotY) return Comparison::Different;
        same = *gotX == *gotY && *gotX > 0 && std::equal(x.room().begin(), x.room().begin() + *gotX, y.room().begin());
    }
    if (!left->file->unchangedSinceOpened() || !right->file->unchangedSinceOpened() ||
        readFingerprint(*left->file) != key || readFingerprint(*right->file) != key)
        return Comparison::Changed;
    return same ? Comparison::Same : Comparison::Different;
}

// Files by fingerprint; only files that share one are read whole, to tell a copy of a match from a
// second match that happens to agree on sizes and CRCs.
class CopyFinder {
public:
    explicit CopyFinder(FoundReplays& found) : found_(found) {}

    // Whether `path` is kept: not a copy of a file kept before it. `read` is its fingerprint as read a
    // moment ago (nothing: it could not be read); a second look, after a change, reads it again.
    bool keep(const fs::path& path, std::optional<ReplayFingerprint> read) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) read = fingerprintOf(path);
            if (!read || read->fileSize == 0) return true;  // nothing to compare
            const ReplayFingerprint key = *read;
            std::vector<Member>& sharing = byFingerprint_[key];
            if (sharing.empty()) {
                sharing.push_back({path, std::nullopt});
                return true;
            }
            // Many files alike in every size and CRC would otherwise be compared each with each: a hash
            // of their bytes picks the ones worth comparing, the bytes decide.
            const std::optional<std::uint64_t> hash = bytesHash(path);
            bool changed = false;
            for (Member& other : sharing) {
                if (!other.hash) other.hash = bytesHash(other.path);
                if (other.hash != hash) continue;
                const Comparison comparison = compareBytes(other.path, path, key);
                if (comparison == Comparison::Same) {
                    found_.leftOut.push_back(shown(path) + ": the same match as " + shown(other.path) +
                                             "; counted once");
                    return false;
                }
                if (comparison == Comparison::Changed) {
                    changed = true;
                    break;
                }
            }
            if (!changed) {
                found_.notes.push_back(shown(path) + ": the same sizes and CRCs as " + shown(sharing.front().path) +
                                       " but other bytes; both counted");
                sharing.push_back({path, hash});
                return true;
            }
        }
        found_.notes.push_back(shown(path) + ": changed while being compared with a file like it; counted on its own");
        return true;
    }

private:
    struct Member {
        fs::path path;
        std::optional<std::uint64_t> hash;  // of its bytes, once a second file shares its fingerprint
    };

    // FNV-1a over the whole file in bounded steps; nothing when it cannot be read.
    static std::optional<std::uint64_t> bytesHash(const fs::path& path) {
        constexpr std::size_t kStep = std::size_t{1} << 16;
        auto file = base::InputFile::open(path);
        if (!file) return std::nullopt;
        base::FileBytes step(kStep);
        std::uint64_t hash = base::kFnv1aStart;
        for (std::uint64_t offset = 0;; offset += kStep) {
            auto got = (*file)->readAt(offset, step.room());
            if (!got) return std::nullopt;
            hash = base::fnv1a(step.room().first(*got), hash);
            if (*got < kStep) return hash;
        }
    }

    FoundReplays& found_;
    std::map<ReplayFingerprint, std::vector<Member>> byFingerprint_;
};

// Drops a file reached twice by its resolved path, then (with SameBytes::CountOnce) one that holds the
// same bytes as a file kept before it; says which was left out and for which. The fingerprints are read
// on `workers` threads, the files taken here in their order.
void countEachMatchOnce(FoundReplays& found, SameBytes sameBytes, const ResolvedFiles& resolvedFiles,
                        std::size_t workers) {
    std::map<fs::path, fs::path> byResolved;
    CopyFinder copies(found);
    std::vector<fs::path> kept;
    const auto take = [&](const fs::path& path, std::optional<ReplayFingerprint> fingerprint) {
        const auto known = resolvedFiles.find(path.native());
        const auto [same, added] =
            byResolved.emplace(known != resolvedFiles.end() ? known->second : resolved(path), path);
        if (!added) {
            found.leftOut.push_back(shown(path) + ": the same file as " + shown(same->second) + "; counted once");
            return;
        }
        if (sameBytes == SameBytes::CountEach || copies.keep(path, std::move(fingerprint))) kept.push_back(path);
    };
    if (sameBytes == SameBytes::CountEach) {
        for (const fs::path& path : found.files) take(path, std::nullopt);
    } else {
        base::forEachInOrder<std::optional<ReplayFingerprint>>(
            found.files.size(), workers, [&](std::size_t i) { return fingerprintOf(found.files[i]); },
            [&](std::size_t i, std::optional<ReplayFingerprint>&& fingerprint) {
                take(found.files[i], std::move(fingerprint));
                return true;
            });
    }
    found.files = std::move(kept);
}

}  // namespace

FoundReplays findReplayFiles(const std::vector<std::string>& paths, NonRegular nonRegular, SameBytes sameBytes,
                             FolderLinks folderLinks, std::size_t workers) {
    FoundReplays found;
    std::set<fs::path> searched;
    ResolvedFiles resolvedFiles;
    bool anyFolder = false;
    for (const std::string& text : paths) {
        const fs::path path = base::pathFromUtf8(text);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            anyFolder = true;
            FolderWalk(found, searched, resolvedFiles, folderLinks).walk(path);
        } else {
            found.files.push_back(path);
        }
    }
    if (nonRegular == NonRegular::Refuse) refuseNonRegular(found);
    countEachMatchOnce(found, sameBytes, resolvedFiles, workers);
    if (anyFolder && found.files.empty() && found.refused.empty()) {
        std::string named;
        for (const std::string& path : paths) named += (named.empty() ? "" : ", ") + shown(path);
        found.refused.push_back({paths.front(), "nothing matched: no .replay file in " + named});
    }
    return found;
}

}  // namespace korvel::replay
