// CVarWrapper and CVarManagerWrapper over the host's setting store.
#include "host/sdk/trace_call.h"
#include "pluginsdk/cvar_manager_wrapper.h"
#include "pluginsdk/cvar_wrapper.h"

using korvel::sdk::Quoted;
using korvel::sdk::traceCall;

namespace {
// Gives "(none)" for a wrapper with no setting, so calls on a missing cvar still leave a named
// trace line.
std::string_view settingName(const korvel::core::Setting* setting) {
    return setting != nullptr ? std::string_view(setting->name) : std::string_view("(none)");
}
}  // namespace

CVarWrapper::CVarWrapper(korvel::core::HostState* host, korvel::core::Setting* setting)
    : host_(host), setting_(setting) {}

// Every CVarWrapper object traces its release, including the temporaries returned by value below.
CVarWrapper::~CVarWrapper() { traceCall(host_, "release CVarWrapper", settingName(setting_)); }

CVarWrapper::operator bool() const {
    traceCall(host_, "operator bool", settingName(setting_));
    // A setting that was found but is not registered counts as false, like a null one.
    return setting_ != nullptr && setting_->registered;
}

bool CVarWrapper::getBoolValue() {
    traceCall(host_, "getBoolValue", settingName(setting_));
    // With no setting, reads give false, 0 and 0.0 instead of failing.
    return setting_ != nullptr && setting_->boolValue;
}

int CVarWrapper::getIntValue() {
    traceCall(host_, "getIntValue", settingName(setting_));
    return setting_ != nullptr ? setting_->intValue : 0;
}

float CVarWrapper::getFloatValue() {
    traceCall(host_, "getFloatValue", settingName(setting_));
    return setting_ != nullptr ? setting_->floatValue : 0.0F;
}

void CVarWrapper::setValue(int value) {
    traceCall(host_, "setValue", settingName(setting_), value);
    // Goes through the setting store's setInt rather than writing the field directly; on a null
    // wrapper only the trace line is left.
    if (setting_ != nullptr) host_->settings().setInt(*setting_, value);
}

CVarManagerWrapper::CVarManagerWrapper(korvel::core::HostState& host) : host_(&host) {}

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue, std::string description,
                                             bool searchable, bool hasMin, float min, bool hasMax, float max,
                                             bool saveToConfig) {
    traceCall(host_, "registerCvar", name, Quoted{defaultValue}, Quoted{description}, searchable, hasMin, min, hasMax,
              max, saveToConfig);
    // The wrapper keeps the address of the stored setting, so it relies on the store keeping that
    // setting at the same address.
    auto& setting = host_->settings().registerSetting(
        name, defaultValue, description,
        korvel::core::SettingFlags{searchable, hasMin, min, hasMax, max, saveToConfig});
    return CVarWrapper(host_, &setting);
}

CVarWrapper CVarManagerWrapper::getCvar(std::string name) {
    traceCall(host_, "getCvar", name);
    // find may return null; the wrapper then reads defaults and ignores setValue.
    return CVarWrapper(host_, host_->settings().find(name));
}
