/*
 * Loads the built plug-in through PluginModule, checks the texts and icon numbers it reports, then
 * asks the loaded library by dlsym which names it exports. A second test gives a path that does
 * not exist and expects a PluginError naming it.
 */
#include "host/zav/pluginmodule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using varnelo::zavhost::PluginModule;

TEST(PluginModule, TheBuiltPluginListsItselfUnderItsCategory) {
    PluginModule plugin(QStringLiteral(VARNELO_TEST_PLUGIN));
    plugin.load();
    ASSERT_TRUE(plugin.isLoaded());
    EXPECT_EQ(plugin.description(), QStringLiteral("Caixa de Entrada"));
    EXPECT_EQ(plugin.category(), QStringLiteral("Força de Vendas"));
    EXPECT_EQ(plugin.selectIcon(), 13);
    EXPECT_EQ(plugin.categoryIcon(), 7);
    plugin.newPosition(); // before any CallProc: acts on no window

    // Only the six exports are visible; the rest binds inside the library.
    void* handle = dlopen(VARNELO_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so this is the copy
    // plugin.load() brought in; dlclose below drops just this extra reference.
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(dlsym(handle, "CallProc"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN7varnelo2ui14currentPromptsEv"), nullptr);
    dlclose(handle);
}

TEST(PluginModule, AMissingLibraryIsAClearError) {
    PluginModule plugin(QStringLiteral("/nao/existe/libvarnelo.so"));
    try {
        plugin.load();
        FAIL() << "loaded a missing file";
    } catch (const varnelo::zavhost::PluginError& e) {
        EXPECT_TRUE(e.message().contains("/nao/existe/libvarnelo.so")) << e.message().toStdString();
    }
    EXPECT_FALSE(plugin.isLoaded());
}
