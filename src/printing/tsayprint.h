#pragma once
// TSayPrint: the dot-matrix text printer. It writes text at absolute row/column positions of a
// page in Epson ESC/P, switches condensed and bold print, ends pages, and sends the bytes to a
// parallel port, a file or a network printer (through win::PrinterPort).
//
// Ownership: a QObject owned by its parent (usually the print dialog); it owns its output port.
// Errors: any input/output failure while opening, writing or closing throws
// win::PrinterPortError naming the port or path; the document ends there. A cancellation through
// OnExecutePrn is not an error: later Say calls write nothing until the next Open.
//
// Pages and files: every page begins with Open and ends with Close. Inside a document
// (BeginDocument ... EndDocument, nestable) only the first Open empties an output file and later
// pages are appended, so a file keeps every page of the document; outside a document each Open
// empties the file. Ports and network printers are never emptied.

#include "platform/win/printerport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace varnelo::printing {

Q_NAMESPACE

// Where the output goes (ordinals 0..11).
enum TPortLpt { Lpt1, Lpt2, Lpt3, Lpt4, Lpt5, Lpt6, Lpt7, Lpt8, Lpt9, Lpt10, PrnFile, PrnNet };
Q_ENUM_NS(TPortLpt)

// Printer family; stored only, every family gets the same control codes (ordinals 0..3).
enum TImpSel { imEpsom, imCitizem, imHpDeskJet, imCannon };
Q_ENUM_NS(TImpSel)

// What an OnExecutePrn handler asks for (ordinals 0..2).
enum TActPrnDef {
    prCancel,   // feed the form out and ignore the rest of the document
    prPause,    // ask the user whether to go on
    prPauseHide // pause without asking
};
Q_ENUM_NS(TActPrnDef)

// OnPosition(Row, Col, StringText): the current row, the column after the text, the text.
using TPosPrn = std::function<void(int Row, int Col, const QByteArray& StringText)>;
// OnExecutePrn(ActPrnExec): the handler sets the action to take.
using TActPrn = std::function<void(TActPrnDef& ActPrnExec)>;
// Asks "go on?" for prPause; true = OK. The default goes through ui::currentPrompts().
using TPausePrompt = std::function<bool(const QString& text, const QString& caption)>;

class TSayPrint : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoDelay READ AutoDelay WRITE setAutoDelay)
    Q_PROPERTY(varnelo::printing::TPortLpt Porta READ Porta WRITE setPorta)
    Q_PROPERTY(varnelo::printing::TImpSel Impressora READ Impressora WRITE setImpressora)
    Q_PROPERTY(bool EjectPage READ EjectPage WRITE setEjectPage)
    Q_PROPERTY(int LinesStarEvent READ LinesStarEvent WRITE setLinesStarEvent)
    Q_PROPERTY(int DelayPauseHide READ DelayPauseHide WRITE setDelayPauseHide)
    Q_PROPERTY(bool CommandFile READ CommandFile WRITE setCommandFile)
    Q_PROPERTY(QString OutputFile READ OutputFile WRITE setOutputFile)
    Q_PROPERTY(QString NetImpress READ NetImpress WRITE setNetImpress)

public:
    explicit TSayPrint(QObject* parent = nullptr);
    ~TSayPrint() override;

    bool AutoDelay() const { return m_autoDelay; }
    void setAutoDelay(bool value) { m_autoDelay = value; }
    TPortLpt Porta() const { return m_porta; }
    void setPorta(TPortLpt value) { m_porta = value; }
    TImpSel Impressora() const { return m_impressora; }
    void setImpressora(TImpSel value) { m_impressora = value; }
    bool EjectPage() const { return m_ejectPage; }
    void setEjectPage(bool value) { m_ejectPage = value; }
    int LinesStarEvent() const { return m_linesStarEvent; }
    void setLinesStarEvent(int value) { m_linesStarEvent = value; }
    int DelayPauseHide() const { return m_delayPauseHide; }
    // 0 also switches AutoDelay off.
    void setDelayPauseHide(int value);
    bool CommandFile() const { return m_commandFile; }
    void setCommandFile(bool value) { m_commandFile = value; }
    const QString& OutputFile() const { return m_outputFile; }
    // A name without "." gets ".txt" appended (an empty name becomes ".txt").
    void setOutputFile(const QString& value);
    const QString& NetImpress() const { return m_netImpress; }
    void setNetImpress(const QString& value) { m_netImpress = value; }

    TPosPrn OnPosition;
    TActPrn OnExecutePrn;
    // Replaces the OK/Cancel question of prPause (tests script it).
    TPausePrompt PausePrompt;

    // Opens the output chosen by Porta, resets the printer and the counters, clears Cancelled.
    void Open();
    // Writes Text (code page 1252) at Row, Col; see the class comment for the rules.
    void Say(int Row, int Col, const QString& Text);
    // The same for bytes already in the printer's character set (box drawing, bar codes).
    void Say(int Row, int Col, const QByteArray& Text);
    // A literal is text (UTF-8 source), not bytes.
    void Say(int Row, int Col, const char* Text) { Say(Row, Col, QString::fromUtf8(Text)); }
    void Condensed(bool On);
    void Bold(bool On);
    // Kind 0 form feed, kind 1 printer reset; any other kind is only stored.
    void PageCommand(quint8 Kind);
    // Feeds the form when a page is open and EjectPage is on, then closes the output.
    void Close();

    // A document groups pages so that file output keeps them all (see the class comment).
    void BeginDocument();
    void EndDocument();

    // The output name Open uses for the current settings ("LPT3", OutputFile or NetImpress).
    QString OutputName() const;
    bool IsOpen() const { return m_port.isOpen(); }
    int CurrentRow() const { return m_currentRow; }
    int CurrentCol() const { return m_currentCol; }
    quint8 PageOpen() const { return m_pageOpen; }

    // The flag shared by every instance: a document was cancelled through OnExecutePrn.
    static bool Cancelled();

    // Control codes.
    static const QByteArray kReset, kFormFeed, kCondensedOn, kCondensedOff, kBoldOn, kBoldOff, kLineEnd;
    static const QByteArray kBarcodePrefix;

private:
    void emitBytes(const QByteArray& bytes);
    void pause();
    void cancelDocument();

    bool m_autoDelay = false;
    TPortLpt m_porta = Lpt1;
    TImpSel m_impressora = imEpsom;
    bool m_ejectPage = false;
    int m_linesStarEvent = 0;
    int m_delayPauseHide = 0;
    bool m_commandFile = false;
    QString m_outputFile;
    QString m_netImpress;

    TActPrnDef m_action = prCancel;
    int m_currentRow = 0;
    int m_currentCol = 0;
    int m_linesSinceEvent = 0;
    quint8 m_pageOpen = 0;
    int m_documentDepth = 0;
    bool m_documentStarted = false;
    win::PrinterPort m_port;
};

// Points Printer at the port of the dialog's list: 0..9 LPT1..LPT10, 10 a file (Path), 11 a
// network printer (Path); any other index keeps Porta. OutputFile and NetImpress are reset first.
void ConfigurePrinter(TSayPrint& Printer, int PortIndex, const QString& Path);

// The ESC/P Code 128 (code set C) command for exactly 10 digits, followed by Digits.
QByteArray BarcodeText(const QString& Digits);

} // namespace varnelo::printing
