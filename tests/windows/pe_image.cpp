// Reading a PE32+ image's headers, export and import tables and version resource.
#include "tests/windows/pe_image.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace korvel::test {

namespace {

// Expected value of the first field of the optional header; any other value, including the 32-bit
// PE format, makes the reader reject the file.
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// Bit tested in the COFF characteristics field to set `isDll`.
constexpr std::uint16_t kDllFlag = 0x2000;
// Indexes into `directories_`: the export, import and resource entries of the optional header's
// data directory array.
constexpr std::uint32_t kExportDirectory = 0;
constexpr std::uint32_t kImportDirectory = 1;
constexpr std::uint32_t kResourceDirectory = 2;
// Type id looked up at the top level of the resource tree. Only an id entry can match; a named
// entry cannot.
constexpr std::uint32_t kVersionResourceType = 16;
// Value that must open the fixed file information inside the VS_VERSION_INFO block.
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// A malformed part of the image; turned into the reader's error message.
struct Malformed {
    std::string what;
};

// Filled positionally from a 40-byte section header. The field order pairs with the loop in
// `read`, which takes bytes +12, +8, +20 and +16 of the header in that order.
struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawOffset;
    std::uint32_t rawSize;
};

struct DataDirectory {
    // A zero RVA means the directory is absent, and the matching reader returns without reading
    // anything.
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

class ImageBytes {
public:
    explicit ImageBytes(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    template <typename Number>
    Number read(std::size_t offset, std::string_view what) const {
        // The `offset > size` test comes first, so `size - offset` cannot wrap and `offset +
        // sizeof` is never computed. For example, a 10-byte file read as uint32 at offset 8 fails
        // because 2 < 4.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(Number)) {
            throw Malformed{std::string(what) + " lies outside the file"};
        }
        // Byte i is shifted left by 8*i. For example, bytes 4D 5A give 0x5A4D.
        Number value = 0;  // little-endian, whatever the reading machine is
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            value =
                static_cast<Number>(value | static_cast<Number>(static_cast<Number>(bytes_[offset + i]) << (8 * i)));
        }
        return value;
    }

    // A NUL-terminated narrow text starting at `offset`.
    std::string text(std::size_t offset, std::string_view what) const {
        std::string result;
        // Every byte goes through `read`, so a text with no NUL before the end of the file throws
        // with the caller's `what`.
        for (;; ++offset) {
            const auto byte = read<std::uint8_t>(offset, what);
            if (byte == 0) return result;
            result.push_back(static_cast<char>(byte));
        }
    }

    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

class Reader {
public:
    explicit Reader(ImageBytes bytes) : bytes_(std::move(bytes)) {}

    // Order matters: DOS header, then the PE offset at 0x3C, then the "PE\0\0" signature, the
    // 20-byte COFF header and the optional header. The sections must be loaded before the
    // directory readers, because every RVA they follow goes through `offsetOf`.
    PeImage read() {
        PeImage image;
        if (bytes_.read<std::uint16_t>(0, "the DOS header") != 0x5A4D) throw Malformed{"no MZ signature"};
        const std::size_t peOffset = bytes_.read<std::uint32_t>(0x3C, "the PE header offset");
        if (bytes_.read<std::uint32_t>(peOffset, "the PE signature") != 0x00004550) throw Malformed{"no PE signature"};
        // The COFF header follows the 4-byte signature. Machine is at +0, section count at +2,
        // optional header size at +16 and characteristics at +18.
        const std::size_t coff = peOffset + 4;
        image.machine = bytes_.read<std::uint16_t>(coff, "the machine type");
        const std::uint16_t sectionCount = bytes_.read<std::uint16_t>(coff + 2, "the section count");
        const std::uint16_t optionalSize = bytes_.read<std::uint16_t>(coff + 16, "the optional header size");
        image.isDll = (bytes_.read<std::uint16_t>(coff + 18, "the characteristics") & kDllFlag) != 0;
        const std::size_t optional = coff + 20;
        if (bytes_.read<std::uint16_t>(optional, "the optional header") != kPe32PlusMagic) {
            throw Malformed{"not a 64-bit (PE32+) image"};
        }
        // In PE32+, the directory count sits at +108 and the 8-byte directory entries start at
        // +112. The loop stops at 16, the size of `directories_`; directories past the count stay
        // zero, that is, absent.
        const std::uint32_t directoryCount = bytes_.read<std::uint32_t>(optional + 108, "the directory count");
        for (std::uint32_t i = 0; i < directoryCount && i < 16; ++i) {
            directories_[i] = {bytes_.read<std::uint32_t>(optional + 112 + 8 * i, "a data directory"),
                               bytes_.read<std::uint32_t>(optional + 116 + 8 * i, "a data directory")};
        }
        // The section table is located from the declared optional header size, not from a fixed
        // size.
        const std::size_t sectionTable = optional + optionalSize;
        for (std::uint16_t i = 0; i < sectionCount; ++i) {
            const std::size_t entry = sectionTable + 40 * std::size_t{i};
            sections_.push_back({bytes_.read<std::uint32_t>(entry + 12, "a section header"),
                                 bytes_.read<std::uint32_t>(entry + 8, "a section header"),
                                 bytes_.read<std::uint32_t>(entry + 20, "a section header"),
                                 bytes_.read<std::uint32_t>(entry + 16, "a section header")});
        }
        readExports(image);
        readImports(image);
        readVersion(image);
        return image;
    }

private:
    // File offset of a relative virtual address; it must lie in a section's file data.
    std::size_t offsetOf(std::uint32_t rva, std::string_view what) const {
        for (const auto& section : sections_) {
            // The lookup compares against the raw size, so it only matches bytes present in the
            // file. The subtraction runs only after `>=`, so it cannot wrap. For example, a
            // section at VA 0x1000 with raw offset 0x400 and raw size 0x200 maps RVA 0x1010 to
            // 0x410. RVA 0x1200 falls through to the next section or throws.
            if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) {
                return std::size_t{section.rawOffset} + (rva - section.virtualAddress);
            }
        }
        throw Malformed{std::string(what) + " is in no section"};
    }

    void readExports(PeImage& image) const {
        const auto directory = directories_[kExportDirectory];
        if (directory.rva == 0) return;
        const std::size_t table = offsetOf(directory.rva, "the export directory");
        // The DLL's name RVA is at +12 of the export directory, and it is read even when the
        // directory lists no names.
        image.exportName = bytes_.text(
            offsetOf(bytes_.read<std::uint32_t>(table + 12, "the export name"), "the export name"), "the export name");
        // NumberOfNames is at +24 and the name pointer table's RVA at +32.
        const std::uint32_t nameCount = bytes_.read<std::uint32_t>(table + 24, "the export name count");
        const std::uint32_t namesRva = bytes_.read<std::uint32_t>(table + 32, "the export name table");
        // The check runs before the table RVA is resolved, so an export directory without names
        // does not fail on a name table that lies in no section.
        if (nameCount == 0) return;
        const std::size_t names = offsetOf(namesRva, "the export name table");
        for (std::uint32_t i = 0; i < nameCount; ++i) {
            // Each name pointer is a 4-byte RVA.
            const auto nameRva = bytes_.read<std::uint32_t>(names + 4 * std::size_t{i}, "an export name");
            image.exports.push_back(bytes_.text(offsetOf(nameRva, "an export name"), "an export name"));
        }
    }

    void readImports(PeImage& image) const {
        const auto directory = directories_[kImportDirectory];
        if (directory.rva == 0) return;
        // Descriptors are 20 bytes each: lookup table RVA at +0, name RVA at +12 and address table
        // RVA at +16. The list ends at the first descriptor whose three RVAs are all zero.
        for (std::size_t entry = offsetOf(directory.rva, "the import directory");; entry += 20) {
            const auto lookupRva = bytes_.read<std::uint32_t>(entry, "an import descriptor");
            const auto nameRva = bytes_.read<std::uint32_t>(entry + 12, "an import descriptor");
            const auto addressRva = bytes_.read<std::uint32_t>(entry + 16, "an import descriptor");
            if (nameRva == 0 && lookupRva == 0 && addressRva == 0) return;
            const std::string library = bytes_.text(offsetOf(nameRva, "an imported DLL name"), "an imported DLL name");
            image.importedLibraries.push_back(library);
            // `operator[]` creates the entry, so a DLL imported only by ordinal still appears with
            // an empty list. A repeated DLL name appends to the same vector, but it is listed
            // twice in `importedLibraries`.
            auto& names = image.importedNames[library];
            // When the lookup table RVA is zero, the address table is walked instead. Entries are
            // 8 bytes in PE32+, and a zero entry ends the list.
            for (std::size_t thunk = offsetOf(lookupRva != 0 ? lookupRva : addressRva, "an import lookup table");;
                 thunk += 8) {
                const auto value = bytes_.read<std::uint64_t>(thunk, "an import lookup entry");
                if (value == 0) break;
                if ((value >> 63) != 0) continue;  // imported by ordinal: no name
                // The low 31 bits are the RVA of a hint/name entry. The name starts after its
                // 2-byte hint.
                const auto hintName = offsetOf(static_cast<std::uint32_t>(value & 0x7FFFFFFF), "an imported name");
                names.push_back(bytes_.text(hintName + 2, "an imported name"));
            }
        }
    }

    // The first entry of a resource directory level whose id matches (any id when none given).
    std::optional<std::uint32_t> resourceEntry(std::size_t level, std::optional<std::uint32_t> id) const {
        // `level` is an offset from the start of the resource section. The directory header is 16
        // bytes, with the named count at +12 and the id count at +14. The 8-byte entries follow,
        // named entries first. The returned word is raw: with its top bit set it is the offset of
        // a subdirectory, and with it clear the offset of a data entry.
        const std::size_t directory = resourceBase_ + level;
        const std::size_t named = bytes_.read<std::uint16_t>(directory + 12, "a resource directory");
        const std::size_t ids = bytes_.read<std::uint16_t>(directory + 14, "a resource directory");
        for (std::size_t i = 0; i < named + ids; ++i) {
            const std::size_t entry = directory + 16 + 8 * i;
            const auto name = bytes_.read<std::uint32_t>(entry, "a resource entry");
            if (!id || ((name >> 31) == 0 && name == *id)) {
                return bytes_.read<std::uint32_t>(entry + 4, "a resource entry");
            }
        }
        return std::nullopt;
    }

    void readVersion(PeImage& image) {
        const auto directory = directories_[kResourceDirectory];
        if (directory.rva == 0) return;
        // This is stored as a member so that `resourceEntry` can resolve the relative offsets.
        resourceBase_ = offsetOf(directory.rva, "the resource directory");
        // Three levels: type, name, language; the leaf points at the data by its address.
        const auto byType = resourceEntry(0, kVersionResourceType);
        // A missing version type, or one that is not a subdirectory, leaves `hasVersion` false
        // instead of failing.
        if (!byType || (*byType >> 31) == 0) return;
        const auto byName = resourceEntry(*byType & 0x7FFFFFFF, std::nullopt);
        if (!byName || (*byName >> 31) == 0) throw Malformed{"the version resource has no name level"};
        const auto byLanguage = resourceEntry(*byName & 0x7FFFFFFF, std::nullopt);
        if (!byLanguage || (*byLanguage >> 31) != 0) throw Malformed{"the version resource has no data"};
        // The leaf's offset is relative to the resource section, but the data RVA inside it is an
        // image RVA and goes through `offsetOf`.
        const std::size_t leaf = resourceBase_ + *byLanguage;
        const auto dataRva = bytes_.read<std::uint32_t>(leaf, "the version resource's data entry");
        const auto dataSize = bytes_.read<std::uint32_t>(leaf + 4, "the version resource's data entry");
        // `versionStart_` and `versionEnd_` must be set before block parsing, because alignment
        // and every bounds check use them.
        versionStart_ = offsetOf(dataRva, "the version resource");
        versionEnd_ = versionStart_ + dataSize;
        if (versionEnd_ > bytes_.size()) throw Malformed{"the version resource lies outside the file"};
        image.hasVersion = true;
        readVersionBlock(versionStart_, "", image.version);
    }

    std::size_t alignedInVersion(std::size_t offset) const {
        // Alignment is to 4 bytes counted from the start of the resource, not from the file. For
        // example, start 0x1002 and offset 0x100B give 9, rounded to 12, so the result is 0x100E.
        return versionStart_ + ((offset - versionStart_ + 3) & ~std::size_t{3});
    }

    // UTF-16 text from `offset` up to its NUL, kept only where every unit is ASCII.
    std::string wideText(std::size_t offset, std::size_t limit, std::size_t& end) const {
        std::string result;
        // A unit is read only while 2 bytes fit before `limit`. On a NUL, `end` points past it;
        // for example, "A\0" at offset 100 gives end 104.
        for (end = offset; end + 2 <= limit; end += 2) {
            const auto unit = bytes_.read<std::uint16_t>(end, "a version text");
            if (unit == 0) {
                end += 2;
                return result;
            }
            if (unit > 0x7F) throw Malformed{"a version text is not ASCII"};
            result.push_back(static_cast<char>(unit));
        }
        throw Malformed{"a version text has no end"};
    }

    // One block: length, value length, type, key, value, then child blocks up to the length.
    std::size_t readVersionBlock(std::size_t offset, const std::string& parentKey, VersionResource& version) const {
        const std::size_t length = bytes_.read<std::uint16_t>(offset, "a version block");
        const std::size_t valueLength = bytes_.read<std::uint16_t>(offset + 2, "a version block");
        const bool isText = bytes_.read<std::uint16_t>(offset + 4, "a version block") == 1;
        // The returned end is unaligned, and the caller aligns it before reading the next sibling.
        const std::size_t end = offset + length;
        // A length below 6 could not hold the header, and a zero length would keep the children
        // loop from advancing.
        if (length < 6 || end > versionEnd_) throw Malformed{"a version block overruns the resource"};
        std::size_t afterKey = 0;
        const std::string key = wideText(offset + 6, end, afterKey);
        const std::size_t value = alignedInVersion(afterKey);
        // For text values the length counts UTF-16 units, so a value length of 5 means 10 bytes.
        const std::size_t valueBytes = isText ? valueLength * 2 : valueLength;
        if (value + valueBytes > end) throw Malformed{"a version value overruns its block"};

        if (key == "VS_VERSION_INFO") {
            // The fixed file information is 52 bytes. The file version is at +8/+12 and the
            // product version at +16/+20.
            if (valueBytes < 52 ||
                bytes_.read<std::uint32_t>(value, "the fixed file information") != kFixedFileInfoSignature) {
                throw Malformed{"the fixed file information is missing"};
            }
            // Each dword splits into a high and a low 16-bit part. For example, 0x00020005 and
            // 0x0003000A give {2, 5, 3, 10}.
            const auto split = [&](std::size_t at, std::array<std::uint16_t, 4>& parts) {
                const auto high = bytes_.read<std::uint32_t>(at, "a version number");
                const auto low = bytes_.read<std::uint32_t>(at + 4, "a version number");
                parts = {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
                         static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
            };
            split(value + 8, version.fileVersion);
            split(value + 16, version.productVersion);
        } else if (isText && valueBytes > 0) {
            std::size_t ignored = 0;
            // A string table's entries; the table itself sits under "StringFileInfo".
            if (parentKey != "StringFileInfo" && parentKey != "VarFileInfo" && parentKey != "") {
                version.texts[key] = wideText(value, end, ignored);
            }
        }
        // Children start at the aligned end of the value, and parsing continues while a 6-byte
        // header still fits before the block's end.
        for (std::size_t child = alignedInVersion(value + valueBytes); child + 6 <= end;) {
            child = alignedInVersion(readVersionBlock(child, key, version));
        }
        return end;
    }

    ImageBytes bytes_;
    // Zero-initialised, so any directory not read counts as absent.
    std::array<DataDirectory, 16> directories_{};
    std::vector<Section> sections_;
    std::size_t resourceBase_ = 0;
    std::size_t versionStart_ = 0;
    std::size_t versionEnd_ = 0;
};

}  // namespace

Result<PeImage> readPeImage(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened is reported before any parsing.
    if (!file) return Error{"cannot read " + path.string()};
    // `istreambuf_iterator` copies raw bytes without skipping whitespace.
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    try {
        return Reader(ImageBytes(std::move(bytes))).read();
    } catch (const Malformed& malformed) {
        return Error{path.string() + ": " + malformed.what};
    }
}

}  // namespace korvel::test
