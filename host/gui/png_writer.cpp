// PNG files through Debian's stb (libstb.a holds the implementations).
#include "host/gui/png_writer.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <memory>
#include <system_error>

#include "host/core/output_file.h"
#include "host/core/terminal_text.h"

namespace korvel::host {

// An empty picture is refused before anything touches the disk. Missing parent folders are created
// first, and the path comes back on success.
Result<std::filesystem::path> writePng(const Picture& picture, const std::filesystem::path& path) {
    const std::string shown = terminalText(path.string(), false);
    if (picture.empty()) return Error{"cannot write " + shown + ": the picture is empty"};
    std::error_code error;
    if (path.has_parent_path()) {
        // The error_code overload reports failure instead of throwing; folders that already exist
        // are not an error.
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return Error{"cannot create folder " + terminalText(path.parent_path().string(), false) + ": " +
                         error.message()};
        }
    }
    // The whole PNG is built in memory before writing, so a failed encode leaves no file behind.
    auto bytes = encodePng(picture);
    if (!bytes) return Error{"cannot write " + shown + ": " + bytes.error()};
    auto written = writeOutputFile(path, *bytes);
    if (!written) return Error{written.error()};
    return path;
}

Result<std::string> encodePng(const Picture& picture) {
    if (picture.empty()) return Error{"cannot encode an empty picture as png"};
    std::string bytes;
    // stb hands the encoded data over in chunks through this callback, with CONTEXT being the
    // string passed below.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // Rows are packed with no padding, so the stride is width*4. stb signals failure by returning
    // 0.
    if (stbi_write_png_to_func(append, &bytes, picture.width(), picture.height(), 4, picture.bytes().data(),
                               picture.width() * 4) == 0) {
        return Error{"cannot encode a " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                     " picture as png"};
    }
    return bytes;
}

Result<Picture> readPng(const std::filesystem::path& path) {
    const std::string shown = path.string();
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels makes stb convert any source to RGBA, so the copy below is exactly
    // width*height*4 bytes, matching Picture. The unique_ptr frees stb's buffer on every return
    // path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shown.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (pixels == nullptr) return Error{"cannot read " + shown + ": " + stbi_failure_reason()};
    Picture picture(width, height);
    std::memcpy(picture.bytes().data(), pixels.get(), picture.bytes().size());
    return picture;
}

}  // namespace korvel::host
