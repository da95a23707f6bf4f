// The chunking sink: order kept, a chunk passed on once the bound is reached, the rest on flush.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/base/text_sink.h"

namespace korvel::test {
namespace {

TEST(TextSink, PassesTextOnInOrderOnceTheBoundIsReachedAndTheRestOnFlush) {
    std::vector<std::string> chunks;
    base::TextSink sink([&](std::string_view chunk) { chunks.emplace_back(chunk); }, 4);
    sink += "ab";
    sink += "c";
    EXPECT_TRUE(chunks.empty());  // 3 bytes: one short of the bound
    sink += "d";
    EXPECT_EQ(chunks, std::vector<std::string>({"abcd"}));
    sink += "efghij";  // one piece past the bound goes whole
    sink += "k";
    sink.flush();
    sink.flush();  // nothing gathered: nothing passed on
    EXPECT_EQ(chunks, std::vector<std::string>({"abcd", "efghij", "k"}));
    sink += "l";  // written again after a flush
    sink.flush();
    EXPECT_EQ(chunks.back(), "l");
}

TEST(TextSink, CollectTextGathersEverythingWritten) {
    const std::string big(200 * 1024, 'x');  // past the default bound
    EXPECT_EQ(base::collectText([&](base::TextSink& sink) {
                  sink += "<";
                  sink += big;
                  sink += ">";
              }),
              "<" + big + ">");
    EXPECT_EQ(base::collectText([](base::TextSink&) {}), "");
}

}  // namespace
}  // namespace korvel::test
