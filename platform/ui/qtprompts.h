#pragma once
// Prompts shown as real Qt dialogs, modal to the parent window.
//
// Without a QApplication (a command-line tool) the texts go to standard error and every question
// gets the negative answer, so nothing blocks and nothing proceeds unasked.

#include "platform/ui/prompts.h"

#include <QPointer>
#include <QWidget>

namespace varnelo::ui {

class QtPrompts : public Prompts {
public:
    // parent: the window the dialogs are modal to; may be null; not owned, may go away.
    explicit QtPrompts(QWidget* parent = nullptr);

    void setParentWindow(QWidget* parent) { m_parent = parent; }
    // Caption of the message boxes (the module's title); empty uses the application name.
    void setTitle(const QString& title) { m_title = title; }

    void information(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initialText = {}, int maxLength = 0) override;
    QString openFile(const QString& caption, const QString& filter = {},
                     const QString& initialFolder = {}) override;
    QString chooseFolder(const QString& caption, const QString& initialFolder = {}) override;

    // "Name|*.a;*.b|Other|*.*" to Qt's "Name (*.a *.b);;Other (*.*)".
    static QString qtFilter(const QString& filter);

private:
    QString title() const;

    QPointer<QWidget> m_parent;
    QString m_title;
};

} // namespace varnelo::ui
