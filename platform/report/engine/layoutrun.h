#pragma once
// LayoutRun: one layout pass of ReportEngine over a template — the runtime copy of pages, bands
// and objects (which before-print hooks may change), the rows' cursors, the aggregates, and the
// pages being filled. Internal to the engine; one run per pass, one thread.

#include "platform/report/engine/reportengine.h"
#include "platform/report/engine/textmeasurer.h"
#include "platform/report/expression/displayformat.h"
#include "platform/report/expression/expressioncontext.h"
#include "platform/report/expression/texttemplate.h"
#include "platform/report/prepared/preparedbarcode.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reportframe.h"
#include "platform/report/template/shapeview.h"

#include <QHash>
#include <QImage>
#include <deque>
#include <memory>
#include <optional>

namespace varnelo::report {

class BandPrintEvent;
class ReportDataSource;
class ReportPage;

class LayoutRun : public ExpressionContext {
public:
    struct Settings {
        const Report* report = nullptr;
        const ReportEngine::BeforePrint* hook = nullptr;
        const std::map<QString, ReportValue>* variables = nullptr;
        const std::vector<ReportEngine::DetailLink>* links = nullptr;
        QDateTime now;
        int maxPages = 100000;
        int pass = 1;
        int totalPages = 0; // known from the first pass, 0 when unknown
        // Per page, the pages of its numbering run (a group that restarts page numbers begins
        // a new run); known from the first pass, empty when unknown.
        std::vector<int> runTotals;
    };

    explicit LayoutRun(const Settings& settings);
    ~LayoutRun() override;

    PreparedReport run();
    bool usesTotalPages() const { return m_usesTotalPages; }
    // Per page of the last run, the pages of its numbering run.
    std::vector<int> runTotals() const;

    ReportValue field(const ExpressionNode& node) override;
    ReportValue variable(const ExpressionNode& node) override;
    ReportValue aggregate(const ExpressionNode& node) override;

    // For BandPrintEvent.
    int pageNumber() const { return int(m_out.pages.size()); }
    int pass() const { return m_settings.pass; }
    ReportValue fieldByName(const QString& dataSet, const QString& field);
    void setBandHeight(QStringView band, double height);
    void setObjectVisible(QStringView name, bool visible);
    void setObjectText(QStringView name, const QString& text);

private:
    struct Band;
    struct Source {
        QString name;
        ReportDataSource* data = nullptr;
        int current = 0; // row the fields read
    };
    struct FieldSlot {
        Source* source = nullptr;
        int column = -1;
    };
    struct Obj {
        const ReportComponent* src = nullptr;
        ReportComponent::Kind kind = ReportComponent::Kind::Other;
        QString name;
        Band* band = nullptr;
        double left = 0, top = 0, width = 0, height = 0;
        bool visible = true;
        ReportFont font;
        QColor fill;
        ReportFrame frame;
        // memo
        QString textSource;
        TextTemplate text;
        bool allowExpressions = true;
        DisplayFormat format;
        MemoView::HAlign hAlign = MemoView::HAlign::Left;
        MemoView::VAlign vAlign = MemoView::VAlign::Top;
        MemoView::StretchMode stretch = MemoView::StretchMode::DontStretch;
        bool wordWrap = true, autoWidth = false, clipped = true, canShrink = false, htmlTags = false;
        double rotation = 0, gapX = 2, gapY = 1, lineSpacing = 2;
        int fieldSlot = -1; // DataSet + DataField binding
        std::optional<Expression> highlight;
        ReportFont highlightFont;
        QColor highlightFill;
        // bar code
        PreparedBarcode::Kind barKind = PreparedBarcode::Kind::Code128Auto;
        std::optional<Expression> barExpression;
        bool showText = true, checksum = false;
        // picture
        QImage image;
        bool stretched = true, keepAspect = true, center = false;
        std::optional<TextTemplate> fileLink;
        bool suppressRepeated = false;
        QString lastText; // for suppressRepeated
        int lastTextPage = -1;
        QHash<QString, QImage> fileCache;
        // shape
        ShapeView::Shape shape = ShapeView::Shape::Rectangle;
        double curve = 0;
    };
    struct Band {
        const ReportBand* src = nullptr;
        ReportBand::BandKind kind = ReportBand::BandKind::None;
        QString name;
        double left = 0, height = 0;
        bool visible = true;
        std::vector<Obj*> objects;
        Band* child = nullptr;
        bool stretched = false, startNewPage = false, keepTogether = false, reprint = false;
        bool printOnFirst = true, printOnLast = true, printChildIfInvisible = false;
        bool printIfDetailEmpty = false, hideIfSingle = false, resetPageNumbers = false;
        // data bands
        int level = 0;
        Source* source = nullptr;
        std::optional<Expression> filter;
        int virtualRows = 0;
        Band* header = nullptr;
        Band* footer = nullptr;
        Band* dataParent = nullptr;
        std::vector<Band*> groups; // outermost first
        std::vector<Band*> details;
        int link = -1;
        std::vector<FieldSlot> linkDetail, linkMaster;
        long long lineTotal = 0; // Line#
        long long lineInRun = 0; // Line
        // group headers
        std::optional<Expression> condition;
        Band* groupFooter = nullptr;
        Band* groupData = nullptr;
        ReportValue groupValue;
        long long groupRows = 0;
        std::optional<Expression> outline;
        int groupDepth = 0;
        // aggregates reset where this band's scope starts, and those counting this band's rows
        std::vector<int> resetAggregates;
        std::vector<int> collect;
        // group footer: its header; data header and footer: their data band
        Band* owner = nullptr;
        bool connected = false;
    };
    struct PageDef {
        const ReportPage* src = nullptr;
        double widthMm = 210, heightMm = 297, leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
        bool landscape = false;
        double printableHeight = 0;
        Band *title = nullptr, *summary = nullptr, *pageHeader = nullptr, *pageFooter = nullptr;
        Band *columnHeader = nullptr, *overlay = nullptr;
        std::vector<Band*> masters;
        std::vector<Band*> all;
        Band* nullBand = nullptr; // objects placed on the page itself
        bool printOnPreviousPage = false;
        bool titleBeforeHeader = true;
        std::vector<int> pageAggregates;
    };
    struct Agg {
        QString function;
        const ExpressionNode* node = nullptr;
        Band* target = nullptr;
        int flags = 0;
        ReportValue sum;
        ReportValue min, max;
        long long count = 0;
    };
    struct Keep {
        bool open = false;  // a kept block is being printed
        bool armed = false; // may still move (only once)
        int page = 0;
        size_t item = 0;
        size_t outline = 0;
        double y = 0;
        long long seq = 0;
    };
    struct Active {
        Band* band;
        long long seq;
    };

    // compile
    void compile();
    void compilePage(const ReportPage& page);
    Band* makeBand(const ReportBand& b, PageDef& def);
    Obj* makeObject(const ReportComponent& c, Band* band);
    void structure(PageDef& def);
    void compileObjects(PageDef& def);
    void compileExpression(Expression& e, Band* scope, const QString& owner);
    void compileTemplate(TextTemplate& t, Band* scope, const QString& owner);
    void resolveNode(ExpressionNode& n, Band* scope, const QString& owner);
    Band* defaultAggregateTarget(Band* scope) const;
    Source* sourceFor(const QString& name, const QString& owner);
    PageDef* pageOf(Band* b) const;

    // layout
    void layoutPage(PageDef& def, bool first);
    void beginPage(PageDef& def);
    void finishPage(bool last);
    void newPage();
    void printBand(Band& b, bool allowBreak = true, int row = -1);
    double renderBand(Band& b, std::vector<PreparedItem>& items);
    void runData(Band& band);
    std::vector<int> rowsOf(Band& band);
    bool hasRows(Band& band);
    void printGroupFooters(Band& data, size_t from);
    void accumulate(Band& data, bool visible);
    void resetAggregates(const std::vector<int>& ids);
    bool rowPasses(Band& band, int row);
    ReportValue evaluateCondition(Band& group);
    QString evaluateText(Obj& o);
    QString formatValue(Obj& o, const ReportValue& v, const TextTemplate::Part& part);
    void startKeep();
    void endKeep(long long seq);
    [[noreturn]] void fail(const QString& owner, const QString& message) const;

    Settings m_settings;
    PreparedReport m_out;
    TextMeasurer m_measurer;
    std::deque<Source> m_sources;
    std::deque<Band> m_bands;
    std::deque<Obj> m_objects;
    std::deque<PageDef> m_pages;
    std::vector<Agg> m_aggregates;
    std::vector<FieldSlot> m_fieldSlots;
    QHash<QString, Obj*> m_objectsByName;
    QHash<QString, Band*> m_bandsByName;
    std::map<QString, Expression> m_reportVariables;
    std::vector<std::pair<QString, QString>> m_variableTexts;
    int m_variableDepth = 0;
    bool m_usesTotalPages = false;

    PageDef* m_page = nullptr; // the report page being laid out
    PreparedPage* m_sheet = nullptr;
    double m_y = 0;
    double m_bodyTop = 0;
    bool m_firstSheetOfPage = true;
    Band* m_currentData = nullptr;
    QString m_owner; // object being evaluated, for messages
    Keep m_keep;
    std::vector<Active> m_active;
    long long m_seq = 0;
    bool m_inPageBand = false;
    int m_runStart = 0;              // page index where the current numbering run began
    std::vector<int> m_pageRunStart; // per page, the start of its run
};

} // namespace varnelo::report
