// Fuzzes the raster canvas with arbitrary call streams: any corners, positions, scales and bytes must paint
// a picture of the canvas size, never crash; display text must come out as clean UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "host/canvas/display_text.h"
#include "host/canvas/raster_canvas.h"

namespace {

// Reads fixed-size values from the input; zeros once it runs out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    template <typename T>
    T take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), size_ - std::min(at_, size_));
        if (n > 0) std::memcpy(&value, data_ + at_, n);
        at_ += sizeof(T);
        return value;
    }
    std::string_view text() {
        const std::size_t length = take<std::uint8_t>();
        const std::size_t start = std::min(at_, size_);
        const std::size_t n = std::min(length, size_ - start);
        at_ = start + n;
        return {reinterpret_cast<const char*>(data_ + start), n};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korvel::canvas::RasterCanvas;
    static std::unique_ptr<RasterCanvas> canvas = [] {
        auto made = RasterCanvas::create(Vector2{96, 54});
        if (!made) std::abort();
        return std::move(made.value());
    }();
    Reader in(data, size);
    canvas->beginFrame(0);
    for (int call = 0; call < 64 && !in.done(); ++call) {
        switch (in.take<std::uint8_t>() % 4) {
            case 0:
                canvas->setColor({in.take<std::uint8_t>(), in.take<std::uint8_t>(), in.take<std::uint8_t>(),
                                  in.take<std::uint8_t>()});
                break;
            case 1: {
                const Vector2 start{in.take<std::int32_t>(), in.take<std::int32_t>()};
                canvas->drawRect(start, Vector2{in.take<std::int32_t>(), in.take<std::int32_t>()});
                break;
            }
            case 2: canvas->setPosition(Vector2{in.take<std::int32_t>(), in.take<std::int32_t>()}); break;
            default: {
                const float xScale = in.take<float>();
                const float yScale = in.take<float>();
                const std::string_view text = in.text();
                // Clean text is its own display text: nothing valid is replaced, nothing is added.
                const std::string shown = korvel::canvas::displayText(text);
                if (korvel::canvas::displayText(shown) != shown) std::abort();
                canvas->drawString(text, xScale, yScale);
                break;
            }
        }
    }
    auto picture = canvas->picture();
    if (!picture || picture->width() != 96 || picture->height() != 54) std::abort();
    return 0;
}
