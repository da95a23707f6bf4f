// The page's own encodings: URL paths for links, the hash sources of its content security policy, and
// the one control byte next to the printable range.
#include <gtest/gtest.h>

#include "host/report/html_text.h"
#include "host/report/sha256.h"
#include "host/report/url_text.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

TEST(UrlPath, KeepsUnreservedBytesAndSlashesAndEncodesEveryOther) {
    const std::pair<std::string, std::string> cases[] = {
        {"matches/a#1.png", "matches/a%231.png"},
        {"b?x.png", "b%3Fx.png"},
        {"c%41.png", "c%2541.png"},
        {"a b&c'd\".png", "a%20b%26c%27d%22.png"},
        {std::string("\xFF\xFE.png"), "%FF%FE.png"},
        {"Ünï.png", "%C3%9Cn%C3%AF.png"},
        {"A-z_0.9~", "A-z_0.9~"},
    };
    for (const auto& [path, url] : cases) EXPECT_EQ(urlPath(path), url) << path;
}

TEST(Sha256, KnownDigestsAndTheirPolicySource) {
    // FIPS 180-4 examples; the base64 form from Python's hashlib and base64.
    const std::array<std::uint8_t, 32> abc = sha256("abc");
    EXPECT_EQ(abc[0], 0xBA);
    EXPECT_EQ(abc[31], 0xAD);
    EXPECT_EQ(sha256("")[0], 0xE3);
    EXPECT_EQ(sha256(std::string(56, 'a'))[0], 0xB3);  // the padding spills into a second block
    EXPECT_EQ(cspHashSource("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(HtmlText, TildeStaysAndDeleteIsReplaced) {
    EXPECT_EQ(htmlText("a~b"), "a~b");
    EXPECT_EQ(htmlText("a\x7F"
                       "b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace korvel::test
