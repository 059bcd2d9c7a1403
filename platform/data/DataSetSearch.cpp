// DataSet: Locate, Lookup and the client-side filter.
#include "platform/data/DataSet.h"

#include "platform/data/DataSetInternals.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/Messages.h"
#include "platform/data/ValueConvert.h"

#include <algorithm>

namespace platform {

namespace {

bool isTextField(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString ||
           type == FieldType::Memo;
}

QVector<QVariant> keyList(const QVariant& keyValues, int fieldCount) {
    QVector<QVariant> keys;
    // A list is spread into keys for several fields, or when it has one element: [7] for one field
    // gives the key 7. For one field, [7, 8] stays a single key holding the whole list.
    if (keyValues.typeId() == QMetaType::QVariantList || keyValues.typeId() == QMetaType::QStringList) {
        const QVariantList list = keyValues.toList();
        if (fieldCount > 1 || list.size() == 1) {
            for (const QVariant& v : list)
                keys.append(v);
            return keys;
        }
    }
    keys.append(keyValues);
    return keys;
}

// The match of a stored slot against a prepared key, as the general rule below decides it: 1 match,
// 0 no match, -1 when the slot needs the general rule (kinds it does not cover).
int matchStored(const CompactRow& row, int idx, bool keyNull, bool textual, int keyType, const QVariant& key,
                const QString& text, Qt::CaseSensitivity cs, bool partial) {
    using Kind = CompactRow::Kind;
    const Kind kind = row.kind(idx);
    const bool empty = kind == Kind::Null || kind == Kind::Unassigned;
    // Null matches only Null; if just one side is empty the answer is no match, whatever the other
    // holds.
    if (keyNull || empty)
        return keyNull && empty ? 1 : 0;
    if (textual) {
        if (kind == Kind::Latin1) {
            const QLatin1String s = row.latin1At(idx);
            // A partial match compares the beginning of the stored text with the key.
            return (partial ? s.startsWith(text, cs) : s.compare(text, cs) == 0) ? 1 : 0;
        }
        if (kind == Kind::Utf16) {
            const QStringView s = row.utf16At(idx);
            return (partial ? s.startsWith(text, cs) : s.compare(text, cs) == 0) ? 1 : 0;
        }
        // The slot holds no text although the field is textual; findRecord then converts the value
        // to text itself.
        return -1;
    }
    // Compared directly only when slot and key have the same numeric type; an Int slot with a
    // Double key goes to the general rule.
    if (kind == Kind::Int && keyType == QMetaType::Int)
        return row.integerAt(idx) == *static_cast<const int*>(key.constData()) ? 1 : 0;
    if (kind == Kind::Double && keyType == QMetaType::Double)
        return row.doubleAt(idx) == *static_cast<const double*>(key.constData()) ? 1 : 0;
    return -1;
}

} // namespace

std::vector<const Field*> DataSet::resolveFields(const QString& names) const {
    std::vector<const Field*> result;
    // Names are separated by semicolons, trimmed, and empty parts dropped: "A; ;B" gives A and B.
    // The order is kept because findRecord pairs fields with keys by index.
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result.push_back(&FieldByName(name));
    }
    return result;
}

int DataSet::findRecord(const std::vector<const Field*>& fields, const QVector<QVariant>& keys,
                        TLocateOptions options) {
    const bool caseInsensitive = (options & loCaseInsensitive) != 0;
    const bool partial = (options & loPartialKey) != 0;
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

    // Keys converted once to each field's storage type; a key that cannot be converted matches nothing.
    struct Key {
        const Field* field;
        QVariant value;
        QString text;
        bool null;
        bool textual;
        int type = QMetaType::UnknownType;
    };
    std::vector<Key> prepared;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Needs one key for each field; the callers compare the counts before they call.
        Key k{fields[i], {}, {}, ValueConvert::isEmpty(keys[int(i)]), isTextField(fields[i]->DataType())};
        if (!k.null) {
            if (k.textual) {
                k.text = ValueConvert::toText(keys[int(i)], FieldType::Unknown);
                // A textual key carries its text as value too, so its type becomes QString.
                k.value = k.text;
            } else if (!ValueConvert::toStorage(keys[int(i)], fields[i]->DataType(), k.value)) {
                return -1;
            }
        }
        k.type = k.value.typeId();
        prepared.push_back(std::move(k));
    }

    // Searches only visible records, in view order, and returns the view index of the first match.
    for (size_t r = 0; r < view_.size(); ++r) {
        DataRecord& record = *view_[r];
        bool match = true;
        for (const Key& k : prepared) {
            const int idx = k.field->storageIndex();
            const bool data = k.field->FieldKind() == platform::FieldKind::Data;
            // An edited record is left out here because its current values are in record.edited,
            // while record.stored still has the row as read.
            if (data && !record.edited && idx >= 0 && idx < record.stored.size()) {
                // straight from the stored slots: no value is built for a record that does not match
                const int fast =
                    matchStored(record.stored, idx, k.null, k.textual, k.type, k.value, k.text, cs, partial);
                // 1 goes on to the next key, 0 rejects the record, and -1 falls through to the
                // general comparison below.
                if (fast >= 0) {
                    if (fast == 0) {
                        match = false;
                        break;
                    }
                    continue;
                }
            }
            // Data fields read their column; fields of other kinds have no stored slot of their
            // own and go through valueOfRecord.
            const QVariant v =
                data ? (idx >= 0 ? storedValue(record, idx) : nullValue()) : valueOfRecord(record, *k.field);
            const int type = v.typeId();
            // Same rule as in matchStored: two Nulls match, and Null never matches a value.
            if (k.null || type == QMetaType::Nullptr || type == QMetaType::UnknownType) {
                match = k.null && (type == QMetaType::Nullptr || type == QMetaType::UnknownType);
            } else if (k.textual && type == QMetaType::QString) {
                const QString& s = *static_cast<const QString*>(v.constData());
                match = partial ? s.startsWith(k.text, cs) : s.compare(k.text, cs) == 0;
            } else if (k.textual) {
                const QString s = ValueConvert::toText(v, FieldType::Unknown);
                match = partial ? s.startsWith(k.text, cs) : s.compare(k.text, cs) == 0;
            } else if (type == k.type && type == QMetaType::Int) {
                match =
                    *static_cast<const int*>(v.constData()) == *static_cast<const int*>(k.value.constData());
            } else if (type == k.type && type == QMetaType::Double) {
                match = *static_cast<const double*>(v.constData()) ==
                        *static_cast<const double*>(k.value.constData());
            } else {
                // compare reports through comparable whether its result means anything; a 0 for
                // values that cannot be compared must not count as a match.
                bool comparable = true;
                match = ValueConvert::compare(v, k.value, caseInsensitive, comparable) == 0 && comparable;
            }
            if (!match)
                break;
        }
        if (match)
            return int(r);
    }
    return -1;
}

bool DataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    checkActive();
    // A pending edit is posted or cancelled before the search, so the search sees the posted
    // values, and this happens even if nothing is found.
    CheckBrowseMode();
    const std::vector<const Field*> fields = resolveFields(keyFields);
    const QVector<QVariant> keys = keyList(keyValues, int(fields.size()));
    // Guards the key indexing in findRecord: two field names with one value are refused here.
    if (fields.empty() || keys.size() != int(fields.size()))
        throw EDatabaseError(msg::keyValueCount());
    const int index = findRecord(fields, keys, options);
    // A failed search leaves the cursor and its flags alone and fires no scroll events.
    if (index < 0)
        return false;
    fire(BeforeScroll);
    bof_ = eof_ = false;
    moveCursor(index, 0);
    fire(AfterScroll);
    return true;
}

bool DataSet::positionSilently(const QString& keyFields, const QVariant& keyValues) {
    // Unlike Locate, this settles no pending edit, fires no events, and answers a wrong key count
    // with false instead of an exception.
    const std::vector<const Field*> fields = resolveFields(keyFields);
    const QVector<QVariant> keys = keyList(keyValues, int(fields.size()));
    if (fields.empty() || keys.size() != int(fields.size()))
        return false;
    const int index = findRecord(fields, keys, 0);
    if (index < 0)
        return false;
    cur_ = index;
    bof_ = eof_ = false;
    return true;
}

void DataSet::setCursorSilently(int index) {
    if (view_.empty()) {
        cur_ = -1;
        bof_ = eof_ = true;
        return;
    }
    // An index past the end lands on the last row: with 3 rows, 7 becomes 2. Row 0 also sets bof_,
    // whereas the last row does not set eof_.
    cur_ = std::clamp(index, 0, int(view_.size()) - 1);
    bof_ = cur_ == 0;
    eof_ = false;
}

QVariant DataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    checkActive();
    const std::vector<const Field*> fields = resolveFields(keyFields);
    const QVector<QVariant> keys = keyList(keyValues, int(fields.size()));
    if (fields.empty() || keys.size() != int(fields.size()))
        throw EDatabaseError(msg::keyValueCount());
    const std::vector<const Field*> results = resolveFields(resultFields);
    // Neither the cursor nor a pending edit is touched, so the search and the results use stored
    // values, not the edit buffer.
    const int index = findRecord(fields, keys, 0);
    if (index < 0)
        return nullValue();
    DataRecord& record = *view_[size_t(index)];
    ReadContext context{.row = &record, .record = &record};
    ContextScope scope(*this, &context);
    // One result field gives its bare value; otherwise the values come as a list in the order of
    // the names.
    if (results.size() == 1)
        return results.front()->Value();
    QVariantList values;
    for (const Field* f : results)
        values.append(f->Value());
    return values;
}

bool DataSet::filterActive() const {
    // Switching the filter on is not enough: there must also be a bound expression with its text,
    // or a handler.
    return filtered_ && ((filterExpr_ && !filterText_.isEmpty()) || OnFilterRecord);
}

bool DataSet::passesFilter(DataRecord& record) {
    if (!filterActive())
        return true;
    // While the scopes live, field reads answer from this record and state_ is dsFilter. Their
    // destructors restore both, even when the expression or the handler throws.
    ReadContext context{.row = &record, .record = &record};
    ContextScope contextScope(*this, &context);
    StateScope stateScope(*this, dsFilter);
    // The expression decides first, so OnFilterRecord sees only records that passed it.
    if (filterExpr_ && !filterExpr_->evaluate(*this, record))
        return false;
    if (OnFilterRecord) {
        bool accept = true;
        const FilterRecordEvent handler = OnFilterRecord;
        handler(*this, accept);
        return accept;
    }
    return true;
}

void DataSet::rebuildView() {
    // The record pointer outlives the clearing of view_, since rows_ owns the records, and serves
    // to find the cursor's place again.
    DataRecord* current = currentRecord();
    view_.clear();
    const bool filtering = filterActive();
    for (auto& r : rows_) {
        if (!filtering || passesFilter(*r))
            view_.push_back(r.get());
    }
    // The cursor follows its record to the new index; if the filter now hides it, the cursor goes
    // to the first row, or stays -1 in an empty view.
    cur_ = current ? viewIndexOf(current) : -1;
    if (cur_ < 0 && !view_.empty())
        cur_ = 0;
    bof_ = eof_ = view_.empty();
}

namespace {

// Ascending order of two stored values of one field: Null first, numbers by value, dates by time,
// text as text.
int compareValues(const QVariant& a, const QVariant& b) {
    // Two Nulls are equal, so a later sort key can still decide between the records.
    const bool aNull = ValueConvert::isEmpty(a), bNull = ValueConvert::isEmpty(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    // Numbers of different types are compared as double, so an Int 2 sorts before a Double 2.5 and
    // not by text.
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // One date-time side is enough to convert both, so a plain date can be ordered against a date
    // with a time.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime ||
        a.typeId() == QMetaType::QDate) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.toString().compare(b.toString());
}

} // namespace

void DataSet::sortStore(const QString& fieldNames) {
    if (fieldNames.trimmed().isEmpty())
        return;
    std::vector<const Field*> keys;
    for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Names without a matching field are skipped; if none is left the store keeps its order.
        if (const Field* f = FindField(name.trimmed()))
            keys.push_back(f);
    }
    if (keys.empty())
        return;
    // Stored values are compared in their slots; edited records, computed fields and values of other
    // kinds by the general rule.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const std::unique_ptr<DataRecord>& a, const std::unique_ptr<DataRecord>& b) {
                         // The first key that differs decides. With "City;Name", Name counts only
                         // within the same City, and records equal in both keep their earlier
                         // order because the sort is stable.
                         for (const Field* f : keys) {
                             int c = 0;
                             const int idx = f->storageIndex();
                             const bool fromSlots = f->FieldKind() == platform::FieldKind::Data && idx >= 0 &&
                                                    !a->edited && !b->edited && idx < a->stored.size() &&
                                                    idx < b->stored.size();
                             // compareAt returns false when it cannot compare the two slots, and
                             // the values are then built and compared.
                             if (!fromSlots || !CompactRow::compareAt(a->stored, b->stored, idx, c))
                                 c = compareValues(valueOfRecord(*a, *f), valueOfRecord(*b, *f));
                             if (c != 0)
                                 return c < 0;
                         }
                         return false;
                     });
    // view_ still has the old order; rebuilding it also keeps the cursor on its record.
    rebuildView();
}

void DataSet::setFilter(const QString& text) {
    if (!Active()) {
        // Checked for syntax now, bound to the fields at open.
        FilterExpression::parse(text);
        filterText_ = text;
        return;
    }
    // Parsed and bound before anything changes, so an error in the text leaves the old filter and
    // a pending edit in place.
    auto expr = FilterExpression::parse(text);
    expr->bind(*this);
    CheckBrowseMode();
    filterText_ = text;
    filterExpr_ = std::move(expr);
    // With filtering off the new expression is only kept; view_ does not depend on it yet.
    if (!filtered_)
        return;
    rebuildView();
    notifyDataSetChanged();
    First();
}

void DataSet::setFiltered(bool on) {
    if (!Active()) {
        filtered_ = on;
        return;
    }
    CheckBrowseMode();
    // Text may have been set without an expression being bound. This comes before filtered_
    // changes, so a failure to parse or bind leaves the flag as it was.
    if (on && !filterExpr_ && !filterText_.isEmpty()) {
        auto expr = FilterExpression::parse(filterText_);
        expr->bind(*this);
        filterExpr_ = std::move(expr);
    }
    filtered_ = on;
    // Needed in both directions: switching off brings the hidden records back into view_. First
    // then moves from the kept record to the top.
    rebuildView();
    notifyDataSetChanged();
    First();
}

} // namespace platform
