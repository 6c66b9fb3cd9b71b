/*
 * Turns absolute row and column positions into a forward-only stream of line ends, spaces, text
 * and control codes. Open starts a page and zeroes the counters, Say advances them as it writes,
 * and Close may feed the form before closing the port. BeginDocument and EndDocument around
 * several pages decide whether Open truncates or appends. The cancel flag is common to all
 * instances, so a cancellation in one silences Say in the others until some Open clears it.
 */
#include "src/printing/tsayprint.h"

#include "platform/text/codepage.h"
#include "platform/ui/prompts.h"

#include <QCoreApplication>

namespace varnelo::printing {

namespace {
// Shared by every instance, as the printer itself is.
bool g_cancelled = false;
} // namespace

const QByteArray TSayPrint::kReset = QByteArray("\x1B\x40", 2);
const QByteArray TSayPrint::kFormFeed = QByteArray("\x0C", 1);
const QByteArray TSayPrint::kCondensedOn = QByteArray("\x1B\x0F", 2);
const QByteArray TSayPrint::kCondensedOff = QByteArray("\x12", 1);
const QByteArray TSayPrint::kBoldOn = QByteArray("\x1B\x45", 2);
const QByteArray TSayPrint::kBoldOff = QByteArray("\x1B\x46", 2);
const QByteArray TSayPrint::kLineEnd = QByteArray("\x0D\x0A", 2);
// The explicit size keeps the zero bytes, at which a plain C string would end. The pair 11 00 is a
// low-byte-first length of 17: the 7 prefix bytes after it plus 10 digits, so another digit count
// would not match.
const QByteArray TSayPrint::kBarcodePrefix =
    QByteArray("\x1B\x28\x42\x11\x00\x06\x01\x00\x10\x00\x03\x43", 12);

TSayPrint::TSayPrint(QObject* parent) : QObject(parent) {}

TSayPrint::~TSayPrint() = default;

void TSayPrint::setDelayPauseHide(int value) {
    m_delayPauseHide = value;
    if (value == 0)
        m_autoDelay = false;
}

void TSayPrint::setOutputFile(const QString& value) {
    m_outputFile = value.contains(QLatin1Char('.')) ? value : value + QStringLiteral(".txt");
}

bool TSayPrint::Cancelled() {
    return g_cancelled;
}

QString TSayPrint::OutputName() const {
    switch (m_porta) {
    case PrnFile:
        return m_outputFile;
    case PrnNet:
        return m_netImpress;
    default:
        return QStringLiteral("LPT%1").arg(static_cast<int>(m_porta) + 1);
    }
}

// Only the outermost call clears the flag; a nested document goes on appending to the pages
// already written.
void TSayPrint::BeginDocument() {
    if (m_documentDepth++ == 0)
        m_documentStarted = false;
}

// A call without a matching BeginDocument is ignored, so the depth cannot fall below zero.
void TSayPrint::EndDocument() {
    if (m_documentDepth > 0 && --m_documentDepth == 0)
        m_documentStarted = false;
}

void TSayPrint::Open() {
    // Inside a document only its first page empties a file; the later pages are appended.
    const bool append = m_documentDepth > 0 && m_documentStarted;
    m_port.open(OutputName(),
                append ? win::PrinterPort::OpenMode::Append : win::PrinterPort::OpenMode::Truncate);
    // Set after the port has opened, so if that throws on the first page, the next Open still
    // truncates.
    if (m_documentDepth > 0)
        m_documentStarted = true;
    PageCommand(1);
    m_linesSinceEvent = 0;
    m_currentRow = 0;
    m_currentCol = 0;
    g_cancelled = false;
}

void TSayPrint::emitBytes(const QByteArray& bytes) {
    m_port.write(bytes);
}

// The wait is counted in rounds of event processing, not in time. Without an application object
// there are no events to process, so it returns at once.
void TSayPrint::pause() {
    if (!QCoreApplication::instance())
        return;
    for (int i = 0; i < m_delayPauseHide; ++i)
        QCoreApplication::processEvents();
}

// The form feed also sets m_pageOpen to 0, so a later Close does not feed a second form.
void TSayPrint::cancelDocument() {
    PageCommand(0);
    g_cancelled = true;
}

void TSayPrint::Say(int Row, int Col, const QString& Text) {
    Say(Row, Col, text::CodePage::toWindows1252(Text));
}

void TSayPrint::Say(int Row, int Col, const QByteArray& Text) {
    if (g_cancelled)
        return;

    // Asked before the text is written, once enough line ends have gone out: with a limit of 10,
    // at the first Say after the tenth. The handler receives the previous action, initially
    // prCancel, so one that sets nothing at first cancels the document.
    if (m_linesStarEvent != 0 && !m_autoDelay && m_linesSinceEvent >= m_linesStarEvent && OnExecutePrn) {
        OnExecutePrn(m_action);
        switch (m_action) {
        case prCancel:
            cancelDocument();
            return;
        case prPause: {
            const QString text = QStringLiteral("Pressione Ok para proceguir");
            const QString caption = QStringLiteral("Impressão direta");
            const bool goOn = PausePrompt ? PausePrompt(text, caption) : ui::currentPrompts().confirm(text);
            if (!goOn) {
                cancelDocument();
                return;
            }
            break;
        }
        case prPauseHide:
            pause();
            break;
        }
        m_linesSinceEvent = 0;
    }

    // With AutoDelay on, the handler above is skipped and every Say pauses instead.
    if (m_autoDelay) {
        pause();
        if (m_linesStarEvent != 0 && m_linesSinceEvent >= m_linesStarEvent)
            m_linesSinceEvent = 0;
    }

    QByteArray out;
    // Going from row 2 to row 5 sends three line ends and starts at column 0. Paper cannot move
    // back, so a smaller Row leaves the text on the current line.
    if (Row > m_currentRow) {
        const int lines = Row - m_currentRow;
        out.reserve(lines * 2);
        for (int i = 0; i < lines; ++i)
            out += kLineEnd;
        m_currentRow = Row;
        m_linesSinceEvent += lines;
        m_currentCol = 0;
    }
    if (Col <= 0) {
        m_currentCol = 0;
    } else if (Col > m_currentCol) {
        // From column 3 to Col 10 this adds 7 spaces; four bytes of text then leave the column at
        // 14.
        out += QByteArray(Col - m_currentCol, ' ');
        m_currentCol = Col;
    }
    m_currentCol += static_cast<int>(Text.size());
    if (OnPosition)
        OnPosition(m_currentRow, m_currentCol, Text);
    out += Text;
    emitBytes(out);
}

void TSayPrint::Condensed(bool On) {
    emitBytes(On ? kCondensedOn : kCondensedOff);
}

void TSayPrint::Bold(bool On) {
    emitBytes(On ? kBoldOn : kBoldOff);
}

void TSayPrint::PageCommand(quint8 Kind) {
    m_pageOpen = Kind;
    if (Kind == 0 || Kind == 1) {
        emitBytes(Kind == 0 ? kFormFeed : kReset);
        m_currentRow = 0;
        m_currentCol = 0;
    }
}

void TSayPrint::Close() {
    if (m_pageOpen != 0 && m_ejectPage)
        PageCommand(0);
    m_port.close();
}

void ConfigurePrinter(TSayPrint& Printer, int PortIndex, const QString& Path) {
    // Clears settings left from an earlier choice; the empty file name is stored as ".txt" by
    // setOutputFile.
    Printer.setOutputFile(QString());
    Printer.setNetImpress(QString());
    if (PortIndex >= 0 && PortIndex <= 9) {
        Printer.setPorta(static_cast<TPortLpt>(PortIndex));
    } else if (PortIndex == 10) {
        Printer.setPorta(PrnFile);
        Printer.setOutputFile(Path);
    } else if (PortIndex == 11) {
        Printer.setPorta(PrnNet);
        Printer.setNetImpress(Path);
    }
    Printer.setImpressora(imEpsom);
}

QByteArray BarcodeText(const QString& Digits) {
    return TSayPrint::kBarcodePrefix + Digits.toLatin1();
}

} // namespace varnelo::printing
