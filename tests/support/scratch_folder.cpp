// Scratch folders for tests.
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#if defined(_WIN32)
#include <process.h>
// Windows declares _getpid in process.h, POSIX declares getpid in unistd.h; the macro lets one
// call serve both.
#define KORVEL_PROCESS_ID _getpid
#else
#include <unistd.h>
#define KORVEL_PROCESS_ID getpid
#endif

namespace korvel::test {

ScratchFolder::ScratchFolder(std::string_view prefix) {
    // Outside a running test current_test_info is null, so the name is only prefix and process id,
    // such as "korvel-cache-4242".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "korvel-" + std::string(prefix);
    if (info != nullptr) name += std::string("-") + info->test_suite_name() + "." + info->name();
    name += "-" + std::to_string(KORVEL_PROCESS_ID());
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears anything an earlier run left at that path. These overloads throw, so a failure
    // surfaces from the constructor.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left in place.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    // Binary mode, so no line endings are translated.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure while flushing is caught too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path ScratchFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // Views the bytes as chars without copying them.
    return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace korvel::test
