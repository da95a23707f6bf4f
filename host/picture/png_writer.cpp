// PNG files: written with zlib (fast settings suit flat game-screen pictures), read through Debian's stb.
#include "host/picture/png_writer.h"

#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/base/output_file.h"
#include "host/base/terminal_text.h"

namespace korvel::picture {

namespace {

// Speed first: each row is mostly the row above it, so the Up filter leaves long runs of zeros
// and the fastest deflate level finds them. docs/performance.md ("A frame") gives the trade in size.
constexpr int kDeflateLevel = 1;
constexpr std::uint8_t kFilterUp = 2;
constexpr std::size_t kBytesPerPixel = 4;

void appendBigEndian(std::string& out, std::uint32_t value) {
    const char bytes[] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                          static_cast<char>(value)};
    out.append(bytes, sizeof bytes);
}

// Ends the chunk whose length field is at `lengthAt` and whose type and data run to the end of
// `out`: fills in the length and appends the CRC of type and data.
void closeChunk(std::string& out, std::size_t lengthAt) {
    const std::size_t typeAt = lengthAt + 4;
    const auto length = static_cast<std::uint32_t>(out.size() - typeAt - 4);
    for (int i = 0; i < 4; ++i) out[lengthAt + static_cast<std::size_t>(i)] = static_cast<char>(length >> (24 - 8 * i));
    const auto* typeAndData = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    const uLong crc = crc32_z(crc32(0L, Z_NULL, 0), typeAndData, out.size() - typeAt);
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Starts a chunk of `type`; its data is whatever is appended before closeChunk.
std::size_t openChunk(std::string& out, std::string_view type) {
    const std::size_t lengthAt = out.size();
    out.append(4, '\0');
    out.append(type);
    return lengthAt;
}

// A zlib stream that appends what it compresses to a text.
class Deflater {
public:
    Deflater() : buffer_(64 * 1024) { ready_ = deflateInit(&stream_, kDeflateLevel) == Z_OK; }
    ~Deflater() {
        if (ready_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool ready() const { return ready_; }
    // Compresses `size` bytes onto the end of `out`; with `last`, ends the stream.
    bool add(std::string& out, const std::uint8_t* data, std::size_t size, bool last) {
        stream_.next_in = const_cast<Bytef*>(data);  // zlib's input pointer is not const
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            const int status = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) return false;
            out.append(reinterpret_cast<const char*>(buffer_.data()), buffer_.size() - stream_.avail_out);
            if (status == Z_STREAM_END) return true;
            // Without a full output buffer, deflate has taken all the input it was given.
            if (!last && stream_.avail_out != 0) return true;
        }
    }

private:
    z_stream stream_{};
    std::vector<Bytef> buffer_;
    bool ready_ = false;
};

}  // namespace

Result<std::string> encodePng(const Picture& picture) {
    if (picture.empty()) return Error{"cannot encode an empty picture as png"};
    const std::string failed = "cannot encode a " + std::to_string(picture.width()) + "x" +
                               std::to_string(picture.height()) + " picture as png";
    const auto width = static_cast<std::size_t>(picture.width());
    const auto height = static_cast<std::size_t>(picture.height());
    const std::size_t rowBytes = width * kBytesPerPixel;

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::size_t chunk = openChunk(out, "IHDR");
    appendBigEndian(out, static_cast<std::uint32_t>(width));
    appendBigEndian(out, static_cast<std::uint32_t>(height));
    out.append({8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, per-row filters, no interlace
    closeChunk(out, chunk);

    Deflater deflater;
    if (!deflater.ready()) return Error{failed};
    chunk = openChunk(out, "IDAT");
    // One row at a time: its filter byte, then each byte less the byte above it (zero above the first row).
    std::vector<std::uint8_t> filtered(1 + rowBytes);
    filtered[0] = kFilterUp;
    const std::uint8_t* pixels = picture.bytes().data();
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + y * rowBytes;
        if (y == 0) {
            std::memcpy(filtered.data() + 1, row, rowBytes);
        } else {
            const std::uint8_t* above = row - rowBytes;
            for (std::size_t i = 0; i < rowBytes; ++i) filtered[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
        }
        if (!deflater.add(out, filtered.data(), filtered.size(), y + 1 == height)) return Error{failed};
    }
    closeChunk(out, chunk);
    chunk = openChunk(out, "IEND");
    closeChunk(out, chunk);
    return out;
}

Result<std::filesystem::path> writePng(const Picture& picture, const std::filesystem::path& path) {
    const std::string shown = base::terminalText(path.string(), false);
    if (picture.empty()) return Error{"cannot write " + shown + ": the picture is empty"};
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return Error{"cannot create folder " + base::terminalText(path.parent_path().string(), false) + ": " +
                         error.message()};
        }
    }
    auto encoded = encodePng(picture);
    if (!encoded) return Error{"cannot write " + shown + ": " + encoded.error()};
    auto written = base::writeOutputFile(path, *encoded);
    if (!written) return Error{written.error()};
    return path;
}

Result<Picture> readPng(const std::filesystem::path& path) {
    const std::string shown = path.string();
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shown.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (pixels == nullptr) return Error{"cannot read " + shown + ": " + stbi_failure_reason()};
    Picture picture(width, height);
    std::memcpy(picture.bytes().data(), pixels.get(), picture.bytes().size());
    return picture;
}

}  // namespace korvel::picture
