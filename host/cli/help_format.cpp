// The help formatter: CLI11's layout, with wrapped, capitalised descriptions and one form of default.
#include "host/cli/help_format.h"

#include <cctype>
#include <sstream>

namespace korvel::cli {
namespace {

// Descriptions start at this column. The base Formatter is given the same width in the
// constructor.
constexpr std::size_t kNameColumn = 30;

class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() { column_width(kNameColumn); }

    // The default is appended to the description so that it wraps with it. With --size and default
    // 1860x720, the description becomes "First window size, WIDTHxHEIGHT (default: 1860x720)".
    std::string make_option(const CLI::Option* option, bool isPositional) const override {
        std::string name = "  " + make_option_name(option, isPositional) + optionValue(option);
        std::string description = option->get_description();
        if (!option->get_default_str().empty()) description += " (default: " + option->get_default_str() + ")";
        return lineWithDescription(name, capitalised(description));
    }

    std::string make_subcommand(const CLI::App* command) const override {
        return lineWithDescription("  " + command->get_display_name(), capitalised(command->get_description()));
    }

    std::string make_description(const CLI::App* app) const override {
        const std::string text = app->get_description();
        return text.empty() ? "" : wrappedHelpText(capitalised(text), 0, kHelpWidth) + "\n";
    }

private:
    // Only the first byte is changed. The unsigned char cast keeps toupper defined for bytes above
    // 127.
    static std::string capitalised(std::string text) {
        if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }

    // " TYPE" for an option that takes a value, " TYPE ..." when it may be repeated; a checked
    // range or set is in the description, not here.
    static std::string optionValue(const CLI::Option* option) {
        // A type size of 0 is a flag, which shows no value.
        if (option->get_type_size() == 0) return "";
        std::string type = option->get_option_text();
        // Without explicit option text, only the part of the type name before its first ':' is
        // shown.
        if (type.empty()) type = option->get_type_name().substr(0, option->get_type_name().find(':'));
        if (type.empty()) return "";
        std::string text = " " + type;
        if (option->get_required()) text += " (required)";
        // A value that can be given any number of times, such as a vector option, gets " ...".
        if (option->get_expected_max() == CLI::detail::expected_max_vector_size) text += " ...";
        return text;
    }

    // A name shorter than the column is padded to 30 characters: "  --plugin PATH" (15) gets 15
    // spaces. A name of 30 or more gets its description on the next line, indented 30 spaces.
    static std::string lineWithDescription(const std::string& name, const std::string& description) {
        std::string line = name;
        if (description.empty()) return line + "\n";
        if (line.size() >= kNameColumn) {
            line += "\n" + std::string(kNameColumn, ' ');
        } else {
            line.resize(kNameColumn, ' ');
        }
        // Descriptions wrap in the 50 columns left of the 80.
        return line + wrappedHelpText(description, kNameColumn, kHelpWidth - kNameColumn) + "\n";
    }
};

}  // namespace

std::shared_ptr<CLI::Formatter> makeHelpFormatter() { return std::make_shared<HelpFormatter>(); }

// Greedy wrapping: any run of whitespace between words becomes one space. With width 10, "aaaa
// bbbb cc" gives "aaaa bbbb" (9), because adding " cc" would reach 12.
std::string wrappedHelpText(std::string_view text, std::size_t indent, std::size_t width) {
    std::istringstream words{std::string(text)};
    std::string out;
    std::size_t lineLength = 0;
    for (std::string word; words >> word;) {
        // lineLength counts from the last break and leaves out the indent. A word on an empty line
        // is placed even if it is wider than width.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

}  // namespace korvel::cli
