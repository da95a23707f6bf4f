// Walks folders for saved matches in a stable order, each match once.
#include "host/replay/replay_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "host/base/input_file.h"
#include "host/base/terminal_text.h"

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

// Searches FOLDER and every folder under it, links to folders included, each resolved folder once.
class FolderWalk {
public:
    FolderWalk(FoundReplays& found, std::set<fs::path>& searched) : found_(found), searched_(searched) {}

    void walk(const fs::path& top) {
        std::vector<fs::path> files;
        std::vector<fs::path> pending{top};
        while (!pending.empty()) {
            const fs::path folder = std::move(pending.back());
            pending.pop_back();
            if (!searched_.insert(resolved(folder)).second) {
                found_.leftOut.push_back(shown(folder) + ": a folder already searched; not searched again");
                continue;
            }
            listInto(folder, files, pending);
        }
        std::sort(files.begin(), files.end());
        found_.files.insert(found_.files.end(), files.begin(), files.end());
    }

private:
    void listInto(const fs::path& folder, std::vector<fs::path>& files, std::vector<fs::path>& pending) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        std::vector<fs::path> subfolders;
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code typeError;
            if (it->is_directory(typeError)) {  // through a link too: the loop guard is the searched set
                subfolders.push_back(it->path());
            } else if (hasReplayExtension(it->path())) {
                files.push_back(it->path());
            }
        }
        if (error) found_.refused.push_back({folder, shown(folder) + ": cannot list: " + error.message()});
        // Reversed onto the stack, so folders are taken in name order.
        std::sort(subfolders.rbegin(), subfolders.rend());
        pending.insert(pending.end(), subfolders.begin(), subfolders.end());
    }

    FoundReplays& found_;
    std::set<fs::path>& searched_;
};

// Keeps the regular files; the others are refused with the reason.
void refuseNonRegular(FoundReplays& found) {
    std::vector<fs::path> regular;
    for (const fs::path& path : found.files) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_regular_file(status)) {
            regular.push_back(path);
        } else if (error || !fs::exists(status)) {
            found.refused.push_back(
                {path, shown(path) + ": cannot read: " + (error ? error.message() : std::string("no such file"))});
        } else {
            found.refused.push_back({path, shown(path) + ": not a regular file"});
        }
    }
    found.files = std::move(regular);
}

// A file's bytes in bounded steps, for telling two copies of one match apart from two matches.
class ContentReader {
public:
    explicit ContentReader(const fs::path& path) {
        auto file = base::InputFile::open(path);
        if (file) file_ = std::move(*file);
    }
    bool open() const { return file_ != nullptr; }
    std::uint64_t size() const { return file_->size(); }
    // The next step of the file; empty at its end or on an error.
    std::string next() {
        std::string bytes;
        if (auto read = file_->readInto(bytes, kStep); !read) bytes.clear();
        return bytes;
    }

private:
    static constexpr std::size_t kStep = std::size_t{1} << 16;
    std::unique_ptr<base::InputFile> file_;
};

// FNV-1a over the whole file: only files that agree on it are compared byte for byte.
std::uint64_t contentHash(const fs::path& path) {
    ContentReader reader(path);
    std::uint64_t hash = 1469598103934665603ULL;
    if (!reader.open()) return hash;
    for (std::string step = reader.next(); !step.empty(); step = reader.next()) {
        for (const char c : step) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

bool sameContent(const fs::path& a, const fs::path& b) {
    ContentReader left(a);
    ContentReader right(b);
    if (!left.open() || !right.open() || left.size() != right.size()) return false;
    for (;;) {
        const std::string x = left.next();
        const std::string y = right.next();
        if (x != y) return false;
        if (x.empty()) return true;
    }
}

// Drops a file reached twice by its resolved path, then (with SameBytes::CountOnce) one that holds the
// same bytes as a file kept before it; says which was left out and for which.
void countEachMatchOnce(FoundReplays& found, SameBytes sameBytes) {
    std::map<fs::path, fs::path> byResolved;
    std::map<std::pair<std::uintmax_t, std::uint64_t>, std::vector<fs::path>> byContent;
    std::vector<fs::path> kept;
    for (const fs::path& path : found.files) {
        const auto [same, added] = byResolved.emplace(resolved(path), path);
        if (!added) {
            found.leftOut.push_back(shown(path) + ": the same file as " + shown(same->second) + "; counted once");
            continue;
        }
        std::error_code error;
        const std::uintmax_t size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
        if (sameBytes == SameBytes::CountEach || error || size == 0) {  // nothing to compare, or not asked to
            kept.push_back(path);
            continue;
        }
        auto& candidates = byContent[{size, contentHash(path)}];
        const auto copy = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const fs::path& other) { return sameContent(other, path); });
        if (copy != candidates.end()) {
            found.leftOut.push_back(shown(path) + ": the same match as " + shown(*copy) + "; counted once");
            continue;
        }
        candidates.push_back(path);
        kept.push_back(path);
    }
    found.files = std::move(kept);
}

}  // namespace

FoundReplays findReplayFiles(const std::vector<std::string>& paths, NonRegular nonRegular, SameBytes sameBytes) {
    FoundReplays found;
    std::set<fs::path> searched;
    bool anyFolder = false;
    for (const std::string& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            anyFolder = true;
            FolderWalk(found, searched).walk(path);
        } else {
            found.files.emplace_back(path);
        }
    }
    if (nonRegular == NonRegular::Refuse) refuseNonRegular(found);
    countEachMatchOnce(found, sameBytes);
    if (anyFolder && found.files.empty() && found.refused.empty()) {
        std::string named;
        for (const std::string& path : paths) named += (named.empty() ? "" : ", ") + shown(path);
        found.refused.push_back({paths.front(), "nothing matched: no .replay file in " + named});
    }
    return found;
}

}  // namespace korvel::replay
