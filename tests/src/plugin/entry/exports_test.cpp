/*
 * Calls the exported menu functions directly and checks their texts and icon numbers.
 */
#include "exportsdecl.h"

#include <gtest/gtest.h>

using namespace varnelo::win;

TEST(Exports, MenuEntryAndIcons) {
    Bstr description = nullptr;
    Description(&description);
    EXPECT_EQ(bstrText(description), QStringLiteral("Caixa de Entrada"));
    Bstr category = bstrAlloc(QStringLiteral("valor anterior")); // released by the call
    Category(&category);
    EXPECT_EQ(bstrText(category), QStringLiteral("Força de Vendas"));
    // The length counts bytes: 15 characters of two bytes each.
    EXPECT_EQ(bstrByteLength(category), 30u);
    bstrFree(description);
    bstrFree(category);
    EXPECT_EQ(SelectIcon(), 13);
    EXPECT_EQ(CategoryIcon(), 7);
}
