/*
 * Each prompt is recorded first and, if it is a question, then tries the front of the answer
 * queue. record() must run before take(), because take() marks the last record when no fitting
 * answer is there. An answer of the wrong kind stays at the front, so it blocks those behind it
 * until a matching question comes.
 */
#include "platform/ui/scriptedprompts.h"

namespace varnelo::ui {

QStringList ScriptedPrompts::texts(Kind kind) const {
    QStringList out;
    for (const Shown& s : m_shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void ScriptedPrompts::clear() {
    m_shown.clear();
    m_answers.clear();
}

// The callback runs before the answer is taken, so it can still queue the answer to the prompt it
// is given.
void ScriptedPrompts::record(Shown shown) {
    m_shown.push_back(std::move(shown));
    if (m_onShown)
        m_onShown(m_shown.back());
}

// T picks the kind of answer accepted: bool, InputAnswer or PathAnswer. On failure the argument
// keeps the caller's initial value and the queue is unchanged.
template <typename T> bool ScriptedPrompts::take(T& answer) {
    if (m_answers.empty() || !std::holds_alternative<T>(m_answers.front())) {
        m_shown.back().unanswered = true;
        return false;
    }
    answer = std::move(std::get<T>(m_answers.front()));
    m_answers.pop_front();
    return true;
}

void ScriptedPrompts::information(const QString& text) {
    record({Kind::Information, text, {}, {}, 0, {}, false});
}

void ScriptedPrompts::error(const QString& text) {
    record({Kind::Error, text, {}, {}, 0, {}, false});
}

bool ScriptedPrompts::confirm(const QString& text) {
    record({Kind::Confirm, text, {}, {}, 0, {}, false});
    bool yes = false;
    return take(yes) && yes;
}

std::optional<QString> ScriptedPrompts::input(const QString& caption, const QString& prompt,
                                              const QString& initialText, int maxLength) {
    record({Kind::Input, prompt, caption, initialText, maxLength, {}, false});
    InputAnswer answer;
    // A scripted cancel and a missing answer both return nullopt, but only the missing one marks
    // the record.
    if (!take(answer) || !answer.text)
        return std::nullopt;
    QString text = *answer.text;
    if (maxLength > 0)
        text.truncate(maxLength); // the real box refuses longer typing
    return text;
}

QString ScriptedPrompts::openFile(const QString& caption, const QString& filter,
                                  const QString& initialFolder) {
    record({Kind::OpenFile, {}, caption, initialFolder, 0, filter, false});
    PathAnswer answer;
    return take(answer) ? answer.path : QString();
}

QString ScriptedPrompts::chooseFolder(const QString& caption, const QString& initialFolder) {
    record({Kind::Folder, {}, caption, initialFolder, 0, {}, false});
    PathAnswer answer;
    return take(answer) ? answer.path : QString();
}

} // namespace varnelo::ui
