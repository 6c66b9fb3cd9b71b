/*
 * Keeps one process-wide settings object, built with the defaults on first use and overwritten in
 * place by setCurrent, so references from current() see the change.
 */
#include "platform/text/regionalsettings.h"

namespace varnelo::text {

namespace {
RegionalSettings& currentSettings() {
    static RegionalSettings settings;
    return settings;
}
} // namespace

const RegionalSettings& RegionalSettings::current() {
    return currentSettings();
}

void RegionalSettings::setCurrent(const RegionalSettings& settings) {
    currentSettings() = settings;
}

} // namespace varnelo::text
