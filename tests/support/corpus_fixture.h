// A test over the sample corpus: skipped where none is configured, with its expected.tsv and MANIFEST.tsv read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/replay_corpus.h"

namespace korvel::test {

class SampleCorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        corpus_ = KORVEL_REPLAY_CORPUS;
        if (corpus_.empty() || !std::filesystem::exists(corpus_ / "expected.tsv")) {
            GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
        }
        expected_ = readCorpusTable(corpus_ / "expected.tsv");
        manifest_ = readCorpusTable(corpus_ / "MANIFEST.tsv");
    }

    std::filesystem::path corpus_;
    CorpusTable expected_;
    CorpusTable manifest_;
};

}  // namespace korvel::test
