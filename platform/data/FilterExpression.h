// A compiled client-side filter expression, as the framework's Filter property accepts it:
// comparisons (= <> != < > <= >=) between field names and literals ('text' with '' for a quote,
// numbers, NULL, TRUE, FALSE), "IS [NOT] NULL", AND, OR, NOT and parentheses; keywords in any case,
// field names as plain identifiers or in [brackets].
//
// Rules of use: parse() checks the syntax (EDatabaseError with a Spanish text when it fails);
// bind() resolves the field names against a dataset (EDatabaseError for an unknown field); then
// evaluate() tests one record. A comparison with a Null side is false, except "= NULL" (true when
// the field is Null) and "<> NULL" (true when it is not).
#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class DataSet;
class Field;
struct DataRecord;

class FilterExpression {
public:
    ~FilterExpression();
    //! Parses a filter text; an empty text gives an expression that accepts every record.
    static std::unique_ptr<FilterExpression> parse(const QString& text);
    //! Resolves field names against dataSet.
    void bind(DataSet& dataSet);
    //! True when record passes.
    bool evaluate(DataSet& dataSet, DataRecord& record) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> root_;
};

} // namespace platform
