/*
 * Checks that a CheckGroup builds one named box per item and reports user clicks but not changes
 * made by code.
 */
#include "platform/ui/checkgroup.h"
#include "uitestmain.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using varnelo::ui::CheckGroup;

TEST(CheckGroup, ItemsInColumnsAndUserClicksOnly) {
    varnelo::ui::test::app();
    CheckGroup g;
    g.setObjectName(QStringLiteral("CStatus"));
    g.setColumns(3);
    g.setItems({"TODOS", "APTO", "ANALISANDO", "EXCLUIR"});
    ASSERT_EQ(g.count(), 4);
    EXPECT_EQ(g.box(3)->objectName(), QStringLiteral("CStatus_3"));
    EXPECT_EQ(g.indexOf(QStringLiteral("EXCLUIR")), 3);
    EXPECT_EQ(g.indexOf(QStringLiteral("NADA")), -1);

    // The spy is attached before setAllChecked, so a signal from that call would be counted.
    QSignalSpy spy(&g, &CheckGroup::itemClicked);
    g.setAllChecked(true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(g.checkedItems().size(), 4);

    g.show();
    // All boxes were ticked, so this click unticks box 1, APTO.
    QTest::mouseClick(g.box(1), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(g.isChecked(1));
    EXPECT_EQ(g.checkedItems(), (QStringList{"TODOS", "ANALISANDO", "EXCLUIR"}));
}
