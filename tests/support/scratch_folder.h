// A fresh folder for one test, named after it and the process, removed when the test is done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::test {

class ScratchFolder {
public:
    // Under the system's temporary folder: "korvel-PREFIX-SUITE.TEST-PID", emptied if it was left behind.
    // The process id keeps apart runs of the same test from other build trees at the same time.
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    std::string string() const { return path_.string(); }

    // Writes a file in the folder, byte for byte; returns its path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace korvel::test
