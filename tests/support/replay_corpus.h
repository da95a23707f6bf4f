// The sample corpus of saved matches, shared by tests and benchmarks: its files and its tables.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvel::test {

// Rows of a tab-separated table grouped by their first column (the file name), in file order.
using CorpusTable = std::map<std::string, std::vector<std::vector<std::string>>>;

// KORVEL_REPLAY_CORPUS from the environment when set, else the folder the build was configured with.
std::filesystem::path corpusFolder(const std::filesystem::path& configured);

// The .replay files directly in `folder`, sorted by name; none when it is not a folder.
std::vector<std::filesystem::path> corpusFiles(const std::filesystem::path& folder);

// The names of the files in `folder` that are not deliberately broken (no "_bad_" in the name).
std::vector<std::string> goodSampleNames(const std::filesystem::path& folder);

// A sample's file name as a test's name: its stem, every character that is not a letter or digit as '_'.
std::string sampleTestName(const std::string& fileName);

// A table such as expected.tsv or MANIFEST.tsv, its header line dropped, empty lines skipped.
CorpusTable readCorpusTable(const std::filesystem::path& path);

}  // namespace korvel::test
