#pragma once
// Every information, error, confirmation and input box of the module goes through this interface,
// so that windows never call QMessageBox directly and tests can script the answers.
//
// Ownership: callers hold a Prompts by reference; implementations own nothing of the caller's.
// Errors: implementations do not throw; a cancelled dialog is reported through the result.

#include <QString>
#include <optional>

namespace varnelo::ui {

class Prompts {
public:
    virtual ~Prompts() = default;

    // A notice or refusal with a single OK button.
    virtual void information(const QString& text) = 0;
    // A connection or gateway failure with a single OK button.
    virtual void error(const QString& text) = 0;
    // A Yes/No question; only Yes returns true (closing the box counts as No).
    virtual bool confirm(const QString& text) = 0;
    // An input box; nullopt when cancelled. maxLength 0 means no limit.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& initialText = {}, int maxLength = 0) = 0;
    // An open-file dialog; filter uses the "Description|*.ext|Other|*.*" pairs of the module.
    // Empty when cancelled.
    virtual QString openFile(const QString& caption, const QString& filter = {},
                             const QString& initialFolder = {}) = 0;
    // A folder dialog; empty when cancelled.
    virtual QString chooseFolder(const QString& caption, const QString& initialFolder = {}) = 0;
};

// The prompts used by code that has no Prompts handed to it (error handler, query layer).
// Until something is installed this is a process-wide QtPrompts.
Prompts& currentPrompts();

// Installs a Prompts for the lifetime of the guard (tests install a ScriptedPrompts), restoring
// the previous one afterwards. Not thread-safe: everything runs on the UI thread.
class ScopedPrompts {
public:
    explicit ScopedPrompts(Prompts& prompts);
    ~ScopedPrompts();
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    Prompts* m_previous;
};

} // namespace varnelo::ui
