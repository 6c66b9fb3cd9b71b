/*
 * Turns each prompt into a modal Qt dialog, after checking that a widget application exists.
 * Without one, messages and questions go to standard error, while the two file dialogs return an
 * empty string silently. Message boxes take their caption from title(); the other dialogs use the
 * caller's.
 */
#include "platform/ui/qtprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

namespace varnelo::ui {

namespace {

// Widgets need a QApplication, so the cast tests the type of the instance and not just its
// presence.
bool haveWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void toStderr(const QString& kind, const QString& text) {
    QTextStream(stderr) << kind << ": " << text << '\n';
}

} // namespace

QtPrompts::QtPrompts(QWidget* parent) : m_parent(parent) {}

QString QtPrompts::title() const {
    if (!m_title.isEmpty())
        return m_title;
    return QCoreApplication::applicationName();
}

void QtPrompts::information(const QString& text) {
    if (!haveWidgets())
        return toStderr(QStringLiteral("Informação"), text);
    QMessageBox::information(m_parent, title(), text, QMessageBox::Ok);
}

void QtPrompts::error(const QString& text) {
    if (!haveWidgets())
        return toStderr(QStringLiteral("Erro"), text);
    QMessageBox::critical(m_parent, title(), text, QMessageBox::Ok);
}

bool QtPrompts::confirm(const QString& text) {
    if (!haveWidgets()) {
        toStderr(QStringLiteral("Confirmação (Não)"), text);
        return false;
    }
    // A box object is needed to relabel the buttons; the result is compared by standard button, so
    // the labels do not affect it.
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Enter answers Yes, while Escape or closing the box answers No.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::input(const QString& caption, const QString& prompt,
                                        const QString& initialText, int maxLength) {
    if (!haveWidgets()) {
        toStderr(caption, prompt);
        return std::nullopt;
    }
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(initialText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // QInputDialog has no length property of its own, so the limit goes on the line edit inside
    // it. An initial text over the limit is cut too.
    if (maxLength > 0) {
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMaxLength(maxLength);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompts::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, so a last name without patterns is dropped: "A|*.a;*.b|B" gives "A
    // (*.a *.b)". An empty filter has a single part and gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QString QtPrompts::openFile(const QString& caption, const QString& filter, const QString& initialFolder) {
    if (!haveWidgets())
        return {};
    return QFileDialog::getOpenFileName(m_parent, caption, initialFolder, qtFilter(filter));
}

QString QtPrompts::chooseFolder(const QString& caption, const QString& initialFolder) {
    if (!haveWidgets())
        return {};
    return QFileDialog::getExistingDirectory(m_parent, caption, initialFolder);
}

} // namespace varnelo::ui
