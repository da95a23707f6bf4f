// Test path_text.cpp: text given as UTF-8 names the same file on every system.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/base/path_text.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

TEST(PathText, AUtf8NameReachesTheFileOfThatName) {
    test::ScratchFolder folder{"path-text"};
    // Beyond Latin-1, so no single-byte code page holds it: "ユーザー" and "mätch". On Windows a plain
    // std::string would name another file.
    const std::u8string name = u8"\u30e6\u30fc\u30b6\u30fc m\u00e4tch.replay";
    { std::ofstream(folder.path() / std::filesystem::path(name)) << "x"; }
    const std::string utf8 = "\xe3\x83\xa6\xe3\x83\xbc\xe3\x82\xb6\xe3\x83\xbc m\xc3\xa4tch.replay";
    const std::filesystem::path made = folder.path() / base::pathFromUtf8(utf8);
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_TRUE(made.filename().u8string() == name);
}

}  // namespace
}  // namespace korvel::test
