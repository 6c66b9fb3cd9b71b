/*
 * Builds, searches and edits a report template held as a tree: the Report node owns its pages and
 * helper lists such as Datasets and Variables as direct children. Lookups by name go through
 * findObject, and the require variants turn a miss or a wrong kind into a ReportError, which the
 * setters let pass to the caller. Dataset names live in two places, the binding map that leads to
 * the rows and the Datasets list that belongs to the template. Attaching updates both, while
 * detaching touches only the map.
 */
#include "platform/report/template/report.h"

#include "platform/report/template/clientdatasetsource.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/pictureview.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reportdatasource.h"
#include "platform/report/template/reporterror.h"
#include "platform/report/template/reportpage.h"

#include <QSet>

namespace varnelo::report {

namespace {

QString notFound(QStringView name) {
    return QStringLiteral("Objeto '%1' não encontrado no relatório").arg(name);
}

// Visits the root and then all its descendants, parents before children, with an explicit stack
// instead of recursion. Children are pushed in reverse so that the first child is popped first and
// f sees the nodes in template order.
template <class F> void forEach(const ReportComponent& root, F&& f) {
    std::vector<const ReportComponent*> todo{&root};
    while (!todo.empty()) {
        const ReportComponent* c = todo.back();
        todo.pop_back();
        f(*c);
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
            todo.push_back(it->get());
        }
    }
}

// Plain nodes count only when they carry a Name attribute, so list containers without one stay out
// of name checks. The report itself does not count either, which leaves its name free for an
// object.
bool isNamedObject(const ReportComponent& c) {
    return c.kind() != ReportComponent::Kind::Report &&
           (c.kind() != ReportComponent::Kind::Other || c.hasAttribute(u"Name"));
}

} // namespace

Report::Report() : ReportComponent(QStringLiteral("TfrxReport")) {}

// Defined here because m_bindings owns sources through unique_ptr, and the header only
// forward-declares ReportDataSource; deleting one needs the complete type.
Report::~Report() = default;

// The data page is added first, so it takes page index 0 and "Page1" takes index 1.
std::unique_ptr<Report> Report::createEmpty() {
    auto r = std::make_unique<Report>();
    r->setAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
    auto data = std::make_unique<ReportPage>(QStringLiteral("TfrxDataPage"));
    data->setName(QStringLiteral("Data"));
    data->setBounds(0, 0, 1000, 1000);
    r->addChild(std::move(data));
    r->addPage(QStringLiteral("Page1"));
    return r;
}

std::vector<ReportPage*> Report::pages() const {
    std::vector<ReportPage*> out;
    for (const auto& c : children()) {
        // Only direct children are examined. The cast relies on nodes of both page kinds being
        // built as ReportPage, as ReportComponent::create does.
        if (c->kind() == Kind::Page || c->kind() == Kind::DataPage) {
            out.push_back(static_cast<ReportPage*>(c.get()));
        }
    }
    return out;
}

ReportPage* Report::page(int index) const {
    auto all = pages();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
}

std::vector<ReportPage*> Report::reportPages() const {
    std::vector<ReportPage*> out;
    for (ReportPage* p : pages()) {
        if (p->kind() == Kind::Page) {
            out.push_back(p);
        }
    }
    return out;
}

// The page goes after all existing children, so earlier page indexes stay valid. The name is taken
// as given; uniqueName can supply a free one. The returned pointer remains owned by the report.
ReportPage* Report::addPage(const QString& name) {
    auto p = std::make_unique<ReportPage>();
    p->setName(name);
    p->setAttribute(QStringLiteral("PaperWidth"), QStringLiteral("210"));
    p->setAttribute(QStringLiteral("PaperHeight"), QStringLiteral("297"));
    p->setAttribute(QStringLiteral("PaperSize"), QStringLiteral("9"));
    p->setMarginsMm(10, 10, 10, 10);
    return static_cast<ReportPage*>(addChild(std::move(p)));
}

ReportComponent* Report::findObject(QStringView name) const {
    // A missing Name attribute reads as empty, so without this check an empty name would match the
    // first unnamed object.
    if (name.isEmpty()) {
        return nullptr;
    }
    for (const auto& c : children()) {
        if (const ReportComponent* hit = c->findByName(name)) {
            // findByName has already passed over plain nodes without a name; this test
            // additionally rejects a nested report node.
            if (isNamedObject(*hit)) {
                // The constness of the report does not extend to its objects: callers of these
                // const lookups may change what they get.
                return const_cast<ReportComponent*>(hit);
            }
        }
    }
    return nullptr;
}

// Null means either that the name is missing or that it belongs to another kind of object;
// requireMemo tells the two apart by its message.
MemoView* Report::findMemo(QStringView name) const {
    ReportComponent* c = findObject(name);
    return c && c->kind() == Kind::Memo ? static_cast<MemoView*>(c) : nullptr;
}

ReportBand* Report::findBand(QStringView name) const {
    ReportComponent* c = findObject(name);
    return c && c->kind() == Kind::Band ? static_cast<ReportBand*>(c) : nullptr;
}

ReportComponent& Report::requireObject(QStringView name) const {
    ReportComponent* c = findObject(name);
    if (!c) {
        throw ReportError(notFound(name));
    }
    return *c;
}

MemoView& Report::requireMemo(QStringView name) const {
    ReportComponent& c = requireObject(name);
    if (c.kind() != Kind::Memo) {
        throw ReportError(QStringLiteral("O objeto '%1' não é um texto").arg(name));
    }
    return static_cast<MemoView&>(c);
}

ReportBand& Report::requireBand(QStringView name) const {
    ReportComponent& c = requireObject(name);
    if (c.kind() != Kind::Band) {
        throw ReportError(QStringLiteral("O objeto '%1' não é uma banda").arg(name));
    }
    return static_cast<ReportBand&>(c);
}

PictureView& Report::requirePicture(QStringView name) const {
    ReportComponent& c = requireObject(name);
    if (c.kind() != Kind::Picture) {
        throw ReportError(QStringLiteral("O objeto '%1' não é uma imagem").arg(name));
    }
    return static_cast<PictureView&>(c);
}

void Report::setText(QStringView objectName, const QString& text) {
    requireMemo(objectName).setText(text);
}

void Report::setVisible(QStringView objectName, bool visible) {
    requireObject(objectName).setVisible(visible);
}

void Report::setBandHeight(QStringView bandName, double height) {
    requireBand(bandName).setHeight(height);
}

// The index counts the data page too. In a report from createEmpty, index 0 therefore throws and
// index 1 turns "Page1".
void Report::setPageOrientation(int pageIndex, bool landscape) {
    ReportPage* p = page(pageIndex);
    if (!p || p->kind() != Kind::Page) {
        throw ReportError(QStringLiteral("Página %1 não encontrada no relatório").arg(pageIndex));
    }
    p->setOrientation(landscape ? ReportPage::Orientation::Landscape : ReportPage::Orientation::Portrait);
}

// Names are gathered once into a set, so each candidate costs one lookup. With Memo1 and Memo3 in
// use, the prefix "Memo" gives Memo2. The result is not reserved: a second call before the object
// is added returns the same name.
QString Report::uniqueName(const QString& prefix) const {
    QSet<QString> used;
    forEach(*this, [&](const ReportComponent& c) {
        if (isNamedObject(c)) {
            used.insert(c.name());
        }
    });
    for (int i = 1;; ++i) {
        QString n = prefix + QString::number(i);
        if (!used.contains(n)) {
            return n;
        }
    }
}

// Lists each repeated name once, in the order in which the repeats turn up: A, B, B, A, A gives B,
// A. The comparison respects case, as findObject does.
QStringList Report::duplicateNames() const {
    QSet<QString> seen;
    QStringList dup;
    forEach(*this, [&](const ReportComponent& c) {
        if (!isNamedObject(c) || c.name().isEmpty()) {
            return;
        }
        if (seen.contains(c.name())) {
            if (!dup.contains(c.name())) {
                dup << c.name();
            }
        } else {
            seen.insert(c.name());
        }
    });
    return dup;
}

QStringList Report::dataSetNames() const {
    QStringList out;
    auto add = [&](const QString& n) {
        // The first spelling met is kept. The Datasets list is read before the objects, so its
        // spelling wins over one used in a band or memo.
        if (!n.isEmpty() && !out.contains(n, Qt::CaseInsensitive)) {
            out << n;
        }
    };
    if (ReportComponent* list = childByClass(u"Datasets")) {
        for (const auto& item : list->children()) {
            add(item->attribute(u"DataSetName"));
        }
    }
    forEach(*this, [&](const ReportComponent& c) {
        if (c.kind() == Kind::Band || c.kind() == Kind::Memo || c.kind() == Kind::Picture ||
            c.kind() == Kind::BarCode) {
            add(c.attribute(u"DataSetName"));
        }
    });
    return out;
}

void Report::attachDataSet(const QString& name, ReportDataSource* source) {
    Binding b;
    b.source = source;
    // Assigning the whole binding destroys a source owned by the earlier one, so pointers obtained
    // for that name from dataSource must no longer be used.
    m_bindings[name.toUpper()] = std::move(b);
    ReportComponent* list = childByClass(u"Datasets");
    if (!list) {
        // The list goes in front of the pages; setVariable counts on this position when it places
        // its own list.
        list = insertChild(0, ReportComponent::create(QStringLiteral("Datasets")));
    }
    for (const auto& item : list->children()) {
        // An entry that differs only in case is kept with its old spelling, since bindings ignore
        // case as well.
        if (item->attribute(u"DataSetName").compare(name, Qt::CaseInsensitive) == 0) {
            return;
        }
    }
    auto item = ReportComponent::create(QStringLiteral("item"));
    item->setAttribute(QStringLiteral("DataSet"), name);
    item->setAttribute(QStringLiteral("DataSetName"), name);
    list->addChild(std::move(item));
}

void Report::attachDataSet(const QString& name, const dataset::TClientDataSet& dataSet) {
    attachDataSet(name, std::make_unique<ClientDataSetSource>(dataSet));
}

void Report::attachDataSet(const QString& name, std::unique_ptr<ReportDataSource> source) {
    ReportDataSource* raw = source.get();
    // The binding must be made before ownership is stored: the call replaces the whole entry, so a
    // source put there earlier would be destroyed by it.
    attachDataSet(name, raw);
    m_bindings[name.toUpper()].owned = std::move(source);
}

// Frees the source if the report owns it. The name stays in the Datasets list, so dataSetNames
// still returns it; an unknown name changes nothing.
void Report::detachDataSet(const QString& name) {
    m_bindings.erase(name.toUpper());
}

ReportDataSource* Report::dataSource(const QString& name) const {
    auto it = m_bindings.find(name.toUpper());
    return it == m_bindings.end() ? nullptr : it->second.source;
}

std::vector<std::pair<QString, QString>> Report::variables() const {
    std::vector<std::pair<QString, QString>> out;
    if (ReportComponent* list = childByClass(u"Variables")) {
        for (const auto& item : list->children()) {
            QString n = item->attribute(u"Name");
            // A leading space marks a category heading rather than a variable.
            if (!n.isEmpty() && !n.startsWith(u' ')) {
                out.emplace_back(n, item->attribute(u"Value"));
            }
        }
    }
    return out;
}

void Report::setVariable(const QString& name, const QString& expression) {
    ReportComponent* list = childByClass(u"Variables");
    if (!list) {
        // With a Datasets list at the front, index 1 places the variables right behind it and
        // still ahead of the pages.
        list = insertChild(childByClass(u"Datasets") ? 1 : 0,
                           ReportComponent::create(QStringLiteral("Variables")));
    }
    for (const auto& item : list->children()) {
        // Unlike dataset names, variable names are matched with regard to case. A match keeps its
        // place in the list and only its expression changes.
        if (item->attribute(u"Name") == name) {
            item->setAttribute(QStringLiteral("Value"), expression);
            return;
        }
    }
    auto item = ReportComponent::create(QStringLiteral("item"));
    item->setAttribute(QStringLiteral("Name"), name);
    item->setAttribute(QStringLiteral("Value"), expression);
    list->addChild(std::move(item));
}

} // namespace varnelo::report
