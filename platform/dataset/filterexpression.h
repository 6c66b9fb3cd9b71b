#pragma once
// A parsed filter expression of a TClientDataSet (internal to the dataset). The text is parsed once
// against the dataset's fields into a tree, with each literal already converted to the type of the
// field it is compared with, and is then evaluated per row.
//
// Grammar (keywords and field names without regard to case):
//   expr    := and { OR and }
//   and     := unary { AND unary }
//   unary   := NOT unary | primary
//   primary := "(" expr ")" | operand [ compare operand | IS [NOT] NULL ]
//   compare := "=" | "<>" | "!=" | "<" | ">" | "<=" | ">="
//   operand := field | [field with blanks] | "field" | 'text with '' for a quote' | number
//              | TRUE | FALSE | NULL
// A lone boolean field is a condition. Comparisons with a null value are false (as in SQL); text is
// compared with the dataset's collation; dates are written 'yyyy-mm-dd' or 'dd/mm/yyyy', with an
// optional time.
//
// Errors: DataSetError with the position, for syntax errors, unknown fields (named), literals that
// do not convert to their field's type, and comparisons of incompatible types.

#include <QString>
#include <memory>
#include <vector>

namespace varnelo::dataset {

class TField;
struct CellView;
struct Slot;

class FilterExpression {
public:
    ~FilterExpression();
    static std::unique_ptr<FilterExpression> parse(const QString& text, const std::vector<TField*>& fields,
                                                   const std::vector<Slot>& columns);
    bool matches(const CellView& row, bool caseInsensitive) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> m_root;
};

} // namespace varnelo::dataset
