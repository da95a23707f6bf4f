// A canvas that only counts the calls it gets: the do-nothing floor for benchmarks and counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/sdk/canvas.h"

namespace korvel::canvas {

class NullCanvas : public sdk::Canvas {
public:
    explicit NullCanvas(Vector2 size) : size_(size) {}

    Vector2 size() override {
        ++calls_;
        return size_;
    }
    void setColor(base::Rgba /*color*/) override { ++calls_; }
    void drawRect(Vector2 /*start*/, Vector2 /*end*/) override { ++calls_; }
    void setPosition(Vector2 /*position*/) override { ++calls_; }
    void drawString(std::string_view text, float /*xScale*/, float /*yScale*/) override {
        ++calls_;
        textBytes_ += text.size();
    }

    std::uint64_t calls() const { return calls_; }
    std::uint64_t textBytes() const { return textBytes_; }  // so drawn texts count as used

private:
    Vector2 size_;
    std::uint64_t calls_ = 0;
    std::uint64_t textBytes_ = 0;
};

}  // namespace korvel::canvas
