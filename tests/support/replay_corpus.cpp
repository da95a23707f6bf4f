// Listing the sample corpus and reading its tables.
#include "tests/support/replay_corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace korvel::test {

namespace {

// Splits at every tab and keeps empty fields: "a\t\tb" gives "a", "", "b". A line without a tab
// gives one field, so the result is never empty.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

std::filesystem::path corpusFolder(const std::filesystem::path& configured) {
    // An empty environment value counts as unset and falls back to `configured`.
    if (const char* folder = std::getenv("KORVEL_REPLAY_CORPUS"); folder != nullptr && *folder != '\0') return folder;
    return configured;
}

// File names only, in corpusFiles' sorted order; "_bad_" anywhere in the name drops the file.
std::vector<std::string> goodSampleNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& file : corpusFiles(folder)) {
        const std::string name = file.filename().string();
        if (name.find("_bad_") == std::string::npos) names.push_back(name);
    }
    return names;
}

std::string sampleTestName(const std::string& fileName) {
    // Only the last dot ends the stem: "match.v2.replay" becomes "match_v2". With no dot, rfind
    // gives npos and substr keeps the whole name.
    std::string name = fileName.substr(0, fileName.rfind('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

std::vector<std::filesystem::path> corpusFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Errors go into `error` instead of throwing, so a missing or unreadable folder gives an empty
    // list.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".replay") files.push_back(entry.path());
    }
    // Sorted because directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    return files;
}

CorpusTable readCorpusTable(const std::filesystem::path& path) {
    CorpusTable rows;
    std::ifstream in(path);
    std::string line;
    // Drops the header line; a file that cannot be opened reads as an empty table.
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields = splitTabs(line);
        // splitTabs never returns an empty vector, so fields[0] exists. Rows sharing a first field
        // pile up under one key in file order.
        rows[fields[0]].push_back(std::move(fields));
    }
    return rows;
}

}  // namespace korvel::test
