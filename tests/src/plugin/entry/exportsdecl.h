#pragma once
// The plug-in's exports as the host calls them, for tests that link the start-up in-process.

#include "platform/win/hoststring.h"

#include <QWidget>
#include <gtest/gtest.h>

extern "C" {
void CallProc(varnelo::win::HostStr caption, varnelo::win::HostWindow parentWindow, std::uint32_t hostToken,
              std::uint32_t unused, varnelo::win::HostStr databaseName, varnelo::win::HostStr userName,
              varnelo::win::HostStr password, varnelo::win::HostStr unusedText);
void Description(varnelo::win::Bstr* result);
void Category(varnelo::win::Bstr* result);
std::int32_t SelectIcon();
std::int32_t CategoryIcon();
void NewPosition();
}

namespace varnelo::test {

// CallProc with host strings made from text; checks that the module gave every reference back.
inline void callProc(const QString& caption, QWidget* parent, std::uint32_t token, const QString& database,
                     const QString& user, const QString& password) {
    win::OwnedHostString c(caption), db(database), u(user), p(password), x(QStringLiteral("ignorado"));
    CallProc(c.get(), parent ? win::HostWindow(parent->winId()) : 0, token, 0x55, db.get(), u.get(), p.get(),
             x.get());
    for (win::HostStr s : {c.get(), db.get(), u.get(), p.get(), x.get()}) {
        if (s) {
            EXPECT_EQ(win::hostStringRefCount(s), 1) << "a host string reference was kept or lost";
        }
    }
}

} // namespace varnelo::test
