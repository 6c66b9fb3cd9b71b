#pragma once
// Writes the demo generator's rows into an attached centre or support database, through prepared
// INSERT statements reused for every row, in large transactions. The databases must have their
// tables already (createCentreDatabase without indexes, for speed, or with them).
//
// Ownership: borrows the attachment for its lifetime. Errors: firebird::DatabaseError or
// varnelo::Error from the client layer propagate unchanged; the caller drops the database.

#include "schema/demogenerator.h"
#include "schema/schema.h"

#include <QString>
#include <QVector>

namespace varnelo::firebird {
class Attachment;
}

namespace varnelo::schema {

class DemoLoader {
public:
    explicit DemoLoader(firebird::Attachment& attachment);

    // Fills one centre: its reference tables, `orders` handheld orders with their headers,
    // lines and side rows, loads, titles (when the table exists), e-mail reports and WMS rows.
    // `centres` is the whole set (for the centre list in cds). Updates `centre`'s counters.
    void loadCentre(const DemoGenerator& generator, int centreIndex, const QVector<DemoCentre>& centres,
                    DemoCentre& centre);

    // Fills the support database: bank accounts of every centre, state delays, payment types,
    // and moves numtitulo past the demo titles.
    void loadSupport(const DemoGenerator& generator, const QVector<DemoCentre>& centres);

    // Title numbers used by the demo titles of each centre start here (numtitulo continues after).
    static int firstTitleNumber(int centreIndex) { return 100000 * (centreIndex + 1); }

private:
    firebird::Attachment& m_attachment;
};

} // namespace varnelo::schema
