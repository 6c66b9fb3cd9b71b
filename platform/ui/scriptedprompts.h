#pragma once
// Prompts for tests: answers come from a queue filled in advance, and every prompt shown is
// recorded with its texts so a test can check what the user would have seen.
//
// A question asked with an empty queue (or whose next answer is of another kind) gets the
// negative answer (No, cancel, no file) and its record is marked unanswered, so a missing script
// shows up in the test instead of blocking it.

#include "platform/ui/prompts.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace varnelo::ui {

class ScriptedPrompts : public Prompts {
public:
    enum class Kind {
        Information, // OK box
        Error,       // OK box for failures
        Confirm,     // Yes/No
        Input,       // input box
        OpenFile,    // open-file dialog
        Folder,      // folder dialog
    };

    struct Shown {
        Kind kind;
        QString text;    // message, or the prompt of an input box
        QString caption; // caption of input boxes and file dialogs
        QString initialText;
        int maxLength = 0;
        QString filter;
        bool unanswered = false; // a question met an empty or mismatched queue
    };

    // Queued answers, consumed in order by the questions that need one.
    void answerYes() { m_answers.emplace_back(true); }
    void answerNo() { m_answers.emplace_back(false); }
    void answerInput(const QString& text) { m_answers.emplace_back(InputAnswer{text}); }
    void cancelInput() { m_answers.emplace_back(InputAnswer{std::nullopt}); }
    void answerFile(const QString& path) { m_answers.emplace_back(PathAnswer{path}); }
    size_t pendingAnswers() const { return m_answers.size(); }

    // Called for every prompt as it is shown (before the answer is taken), e.g. to check the state
    // of a window while its message is open.
    void setOnShown(std::function<void(const Shown&)> callback) { m_onShown = std::move(callback); }

    const std::vector<Shown>& shown() const { return m_shown; }
    // The texts of the prompts of one kind, in order.
    QStringList texts(Kind kind) const;
    QStringList informations() const { return texts(Kind::Information); }
    QStringList errors() const { return texts(Kind::Error); }
    void clear();

    void information(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initialText = {}, int maxLength = 0) override;
    QString openFile(const QString& caption, const QString& filter = {},
                     const QString& initialFolder = {}) override;
    QString chooseFolder(const QString& caption, const QString& initialFolder = {}) override;

private:
    struct InputAnswer {
        std::optional<QString> text;
    };
    struct PathAnswer {
        QString path;
    };
    using Answer = std::variant<bool, InputAnswer, PathAnswer>;

    void record(Shown shown);
    template <typename T> bool take(T& answer);

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
    std::function<void(const Shown&)> m_onShown;
};

} // namespace varnelo::ui
