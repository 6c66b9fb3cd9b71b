/*
 * Reads and edits INI files as lists of parsed lines. Each read or write loads the file afresh, so
 * no contents are kept between calls, and a change writes the whole file back. Section and key
 * names are matched without regard to case, and when a name is repeated the first match is used.
 * An edit rebuilds only the lines it changes; the others are saved from their raw bytes. Reading a
 * file that cannot be opened gives defaults or empty results, while a failed save throws
 * IniFileError.
 */
#include "platform/win/inifile.h"

#include "platform/text/codepage.h"
#include "platform/win/winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>
#include <vector>

namespace varnelo::win {

namespace {

// The file is kept as raw lines so that lines a write does not touch go back byte for byte,
// whatever the code page holds in them.
struct Line {
    // The bytes as loaded, without the line ending; save() writes this member and ignores name and
    // value.
    QByteArray raw;
    enum Kind { Other, Section, Key } kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed and unquoted
};

struct Document {
    std::vector<Line> lines;
    // Stays in force for a new file or one without line breaks.
    QByteArray eol = "\r\n";
    bool existed = false;
};

QString decode(const QByteArray& bytes) {
    return text::CodePage::fromWindows1252(bytes);
}

QByteArray encode(const QString& text) {
    return text::CodePage::toWindows1252(text);
}

// Removes one pair of equal quotes around the value. Mismatched quotes stay, and so does a lone
// quote character, which the size check keeps from being taken as both ends.
QString unquote(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Sorts a line by its trimmed text: blank lines and those starting with a semicolon stay Other, a
// bracket starts a section, and a key needs an equals sign with something before it. Other lines
// are skipped by lookups but still saved.
Line parseLine(QByteArray raw) {
    Line line;
    line.raw = std::move(raw);
    const QString text = decode(line.raw).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return line;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        // For "[Main]" the closing bracket is at 5, so mid(1, 4) gives "Main". Without a closing
        // bracket, -1 takes the rest of the line.
        line.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.kind = Line::Key;
    line.name = text.left(eq).trimmed();
    // Only the first equals sign splits, so "a=b=c" has the value "b=c". Trimming comes before
    // unquoting, which keeps blanks inside the quotes.
    line.value = unquote(text.mid(eq + 1).trimmed());
    return line;
}

Document load(const QString& path) {
    Document doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    doc.existed = true;
    const QByteArray bytes = file.readAll();
    file.close();
    // A single CRLF is enough to choose CRLF for the whole file when it is saved.
    if (bytes.contains("\r\n"))
        doc.eol = "\r\n";
    else if (bytes.contains('\n'))
        doc.eol = "\n";
    qsizetype start = 0;
    // A final line break adds no empty line: for "a\n" start becomes 2, the size, and the loop
    // ends.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray raw = bytes.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        doc.lines.push_back(parseLine(std::move(raw)));
        start = end + 1;
    }
    return doc;
}

void save(const QString& path, const Document& doc) {
    const QFileInfo info(path);
    // QSaveFile does not create missing folders, so the path is made first.
    if (!QDir().mkpath(info.absolutePath()))
        throw IniFileError(QStringLiteral("Não foi possível criar a pasta de %1").arg(path),
                           QStringLiteral("ini write"));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the old file in place. commit() also reports an earlier write error, which is
    // why the result of write() is not tested.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IniFileError(QStringLiteral("Não foi possível gravar em %1: %2").arg(path, file.errorString()),
                           QStringLiteral("ini write"));
    QByteArray bytes;
    // Each line gets the chosen ending, including a last line that had none.
    for (const Line& line : doc.lines) {
        bytes += line.raw;
        bytes += doc.eol;
    }
    file.write(bytes);
    if (!file.commit())
        throw IniFileError(QStringLiteral("Não foi possível gravar em %1: %2").arg(path, file.errorString()),
                           QStringLiteral("ini write"));
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header of `section`, if any.
std::optional<size_t> findSection(const Document& doc, const QString& section) {
    for (size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == Line::Section && same(doc.lines[i].name, section))
            return i;
    return std::nullopt;
}

// One past the last line of the section whose header is at `header`.
size_t sectionEnd(const Document& doc, size_t header) {
    // For the last section this runs to the number of lines, so the result may be one past the end
    // and must not be used as an index unchecked.
    size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section)
        ++i;
    return i;
}

std::optional<size_t> findKey(const Document& doc, const QString& section, const QString& key) {
    const auto header = findSection(doc, section);
    if (!header)
        return std::nullopt;
    const size_t end = sectionEnd(doc, *header);
    for (size_t i = *header + 1; i < end; ++i)
        if (doc.lines[i].kind == Line::Key && same(doc.lines[i].name, key))
            return i;
    return std::nullopt;
}

// A line break or a delimiter inside a name would turn one entry into others.
void checkEntry(const QString& path, const QString& section, const QString& key, const QString& value) {
    auto bad = [](const QString& s, QLatin1StringView extra) {
        for (QChar c : s)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0) || extra.contains(c))
                return true;
        return false;
    };
    // Names are tested for what parseLine() would make of them: a key starting with a semicolon
    // would read back as a comment, one starting with a bracket as a section. An equals sign is
    // refused in a key but allowed in a value, since only the first one splits the line.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || bad(section, QLatin1StringView("]")) ||
        bad(key, QLatin1StringView("=")) || key.trimmed().startsWith(QLatin1Char(';')) ||
        key.trimmed().startsWith(QLatin1Char('[')) || bad(value, QLatin1StringView("")))
        throw IniFileError(QStringLiteral("Entrada inválida para %1: [%2] %3").arg(path, section, key),
                           QStringLiteral("ini write"));
}

// Takes an optional sign, then decimal digits, or hexadecimal ones after "$" or "0x": "-$1F" gives
// -31. Empty text, other characters and values outside int give nullopt.
std::optional<int> parseInteger(const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t) // toLongLong would also take blanks and signs here
        if (!(c.isDigit() && c.unicode() < 128) &&
            !(base == 16 && QStringLiteral("abcdefABCDEF").contains(c)))
            return std::nullopt;
    bool ok = false;
    const qlonglong magnitude = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // The range is tested after the sign is applied, so -2147483648 is accepted and 2147483648 is
    // not.
    const qlonglong v = negative ? -magnitude : magnitude;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

IniFile::IniFile(QString localPath) : m_path(std::move(localPath)) {}

IniFile IniFile::fromWindowsPath(const QString& windowsPath) {
    return IniFile(WinPath::toLocal(windowsPath));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Document doc = load(m_path);
    const auto at = findKey(doc, section, key);
    return at ? doc.lines[*at].value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const Document doc = load(m_path);
    const auto at = findKey(doc, section, key);
    if (!at)
        return defaultValue;
    // Text that is not an integer gives the default, just as a missing key does.
    return parseInteger(doc.lines[*at].value).value_or(defaultValue);
}

// Goes through readInteger(), so nonzero numbers are true and a word such as "true" gives the
// default.
bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Rewrites an existing key in place, adds a missing key at the end of its section, or appends a
// missing section with the key below it. The entry is checked before anything is loaded, so a
// refused one leaves the file untouched.
void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    checkEntry(m_path, section, key, value);
    Document doc = load(m_path);
    const QByteArray raw = encode(key.trimmed()) + '=' + encode(value);
    if (const auto at = findKey(doc, section, key)) {
        // keep the key as the file spells it
        const QByteArray old = doc.lines[*at].raw;
        const qsizetype eq = old.indexOf('=');
        // Spacing around the equals sign and quotes around the old value are not kept: with 81 as
        // the new value, Port = "80" becomes Port=81.
        doc.lines[*at] = parseLine(old.left(eq).trimmed() + '=' + encode(value));
    } else if (const auto header = findSection(doc, section)) {
        // Steps back over blank lines so that the gap before the next section stays below the new
        // key. With the header at 0, a key at 1, a blank at 2 and the next header at 3, the key
        // goes in at 2. The bound keeps it below its own header.
        size_t insertAt = sectionEnd(doc, *header);
        while (insertAt > *header + 1 && decode(doc.lines[insertAt - 1].raw).trimmed().isEmpty())
            --insertAt;
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), parseLine(raw));
    } else {
        doc.lines.push_back(parseLine('[' + encode(section.trimmed()) + ']'));
        doc.lines.push_back(parseLine(raw));
    }
    save(m_path, doc);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(load(m_path), section).has_value();
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return findKey(load(m_path), section, key).has_value();
}

// Repeated headers are listed once, in the spelling of the first.
QStringList IniFile::sections() const {
    QStringList result;
    for (const Line& line : load(m_path).lines)
        if (line.kind == Line::Section && !result.contains(line.name, Qt::CaseInsensitive))
            result << line.name;
    return result;
}

// Lists keys under the first matching header only, each name once and in file order.
QStringList IniFile::keys(const QString& section) const {
    const Document doc = load(m_path);
    QStringList result;
    const auto header = findSection(doc, section);
    if (!header)
        return result;
    const size_t end = sectionEnd(doc, *header);
    for (size_t i = *header + 1; i < end; ++i)
        if (doc.lines[i].kind == Line::Key && !result.contains(doc.lines[i].name, Qt::CaseInsensitive))
            result << doc.lines[i].name;
    return result;
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    Document doc = load(m_path);
    // An absent key returns before save(), so the file is neither created nor rewritten.
    const auto at = findKey(doc, section, key);
    if (!at)
        return;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*at));
    save(m_path, doc);
}

void IniFile::eraseSection(const QString& section) {
    Document doc = load(m_path);
    const auto header = findSection(doc, section);
    if (!header)
        return;
    // The range includes the header and everything up to the next header, so comments and blank
    // lines in the section go too.
    const size_t end = sectionEnd(doc, *header);
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(end));
    save(m_path, doc);
}

} // namespace varnelo::win
