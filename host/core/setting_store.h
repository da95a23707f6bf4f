// The host's setting variables: one store per host, shared by every loaded module.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel::core {

// What registerCvar passed after the three texts, kept as given.
struct SettingFlags {
    bool searchable = false;
    bool hasMin = false;
    float min = 0.0F;
    bool hasMax = false;
    float max = 0.0F;
    bool saveToConfig = false;
};

struct Setting {
    std::string name;
    std::string defaultText;
    std::string description;
    SettingFlags flags;
    bool registered = false;  // false: a value supplied before any module registered the name
    std::string text;         // current value as text
    float floatValue = 0.0F;
    int intValue = 0;
    bool boolValue = false;
};

// Parses a setting text as a number; text that is not a number reads 0.
double parseSettingNumber(std::string_view text);
// Truncates toward zero, saturating at the int range; NaN gives 0.
int saturatingInt(double value);
// Rounds to single precision; magnitudes beyond the float range become infinities.
float toSinglePrecision(double value);

class SettingStore {
public:
    SettingStore() = default;
    // Copies get an index of their own: the index refers into its own store's names.
    SettingStore(const SettingStore& other);
    SettingStore& operator=(const SettingStore& other);
    SettingStore(SettingStore&& other) = default;
    SettingStore& operator=(SettingStore&& other) = default;

    // Registers a name; a value the host already holds for it is kept, otherwise the default applies.
    Setting& registerSetting(std::string_view name, std::string_view defaultText, std::string_view description,
                             const SettingFlags& flags);
    // A value the host holds before (or after) registration, as a config file or console would set it.
    Setting& supply(std::string_view name, std::string_view text);
    void setInt(Setting& setting, int value);
    void setText(Setting& setting, std::string_view text);

    // Registered settings only; null otherwise. Does not allocate.
    Setting* find(std::string_view name);
    const Setting* find(std::string_view name) const;
    // Any setting the store holds, registered or not.
    Setting* findAny(std::string_view name);

    std::vector<const Setting*> all() const;  // in name order

private:
    Setting& insert(std::string_view name);
    void rebuildIndex();

    std::map<std::string, Setting, std::less<>> settings_;
    // What lookups by name go through, hashed: a module looks up its settings every frame. The keys
    // view the map's own names, which stay where they are as long as their setting does.
    std::unordered_map<std::string_view, Setting*> index_;
};

}  // namespace korvel::core
