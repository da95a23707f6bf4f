// Setting lookups by name, as a module makes five of them every frame: hashed, allocation-free,
// and right in copies and moves of the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "host/core/setting_store.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/plugin_settings.h"

namespace korvel::test {
namespace {

using core::Setting;
using core::SettingFlags;
using core::SettingStore;

std::unique_ptr<SettingStore> makeStore() {
    auto store = std::make_unique<SettingStore>();
    store->supply("kr_bgX", "50");  // held before registration
    for (const auto& setting : test::kPluginSettings) {
        store->registerSetting(setting.name, "7", "", SettingFlags{});
    }
    store->supply("someone_elses", "1");  // held, never registered
    return store;
}

TEST(SettingLookup, FindsByNameWithoutAllocating) {
    if (!allocationCountingAvailable()) GTEST_SKIP() << "operator new cannot be counted in this build";
    const auto store = makeStore();
    const AllocationCounter counter;
    for (int frame = 0; frame < 10; ++frame) {
        for (const char* name : {"kr_bgX", "kr_bgY", "kr_bgWidth", "kr_bgHeight", "kr_bgOpacity"}) {
            ASSERT_NE(store->find(name), nullptr) << name;
        }
        EXPECT_EQ(store->find("someone_elses"), nullptr);
        EXPECT_EQ(store->find("kr_bg"), nullptr);
    }
    EXPECT_EQ(counter.allocations(), 0);
}

TEST(SettingLookup, CopiesAndMovesFindTheirOwnSettings) {
    auto original = makeStore();
    SettingStore copy(*original);
    SettingStore assigned;
    assigned = *original;
    original->setInt(*original->find("kr_bgX"), 99);
    original.reset();  // nothing of the copies may refer into it

    for (SettingStore* store : {&copy, &assigned}) {
        const Setting* x = store->find("kr_bgX");
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->intValue, 50);  // the value held before registration, not the original's 99
        EXPECT_EQ(store->find("someone_elses"), nullptr);
        EXPECT_NE(store->findAny("someone_elses"), nullptr);
    }
    Setting* inCopy = copy.find("kr_bgY");
    SettingStore moved(std::move(copy));
    EXPECT_EQ(moved.find("kr_bgY"), inCopy);  // a move keeps the settings where they were
    moved.supply("late", "3");
    EXPECT_EQ(moved.findAny("late")->intValue, 3);
    EXPECT_EQ(moved.all().size(), 9U);
}

}  // namespace
}  // namespace korvel::test
