// DataSet: fields, reads, the assignment pipeline, calculated fields, open/close and notification.
// Editing lives in DataSetEditing.cpp, navigation in DataSetNavigation.cpp, Locate/Lookup/filters in
// DataSetSearch.cpp.
#include "platform/data/DataSet.h"

#include "platform/data/DataSetInternals.h"
#include "platform/data/DataSetObserver.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/Messages.h"
#include "platform/data/ValueConvert.h"

#include <algorithm>

namespace platform {

// Holds the records of a dataset and answers field reads and writes for them. A load binds each
// data field to a column, gives computed fields slots of their own, and fills rows_, the owning
// store, and view_, raw pointers to the records the filter lets through. A read answers from
// context_ if one is set, else from the edit buffer in dsEdit or dsInsert, else from the record at
// cur_. A write needs one of those two states, or dsCalcFields for computed fields, and goes
// through conversion, validation, storing, recalculation and notification. Observers hear of
// changes unless controls are disabled.
DataSet::DataSet() = default;

DataSet::~DataSet() {
    // The member list is emptied before the calls, so an observer that unregisters itself from
    // dataSetDestroyed does not disturb this loop.
    const std::vector<DataSetObserver*> observers = observers_;
    observers_.clear();
    for (DataSetObserver* o : observers)
        o->dataSetDestroyed(*this);
}

// --- fields ------------------------------------------------------------------------------------

Field& DataSet::addField(const QString& fieldName, FieldType type, int size, platform::FieldKind kind) {
    if (Active())
        throw EDatabaseError(msg::fieldsWhileOpen());
    if (FindField(fieldName))
        throw EDatabaseError(msg::duplicateField(fieldName));
    destroyDynamicFields();
    auto field = std::make_unique<Field>(*this, fieldName, type, size, kind);
    field->persistent_ = true;
    // fields_ owns the Field while fieldList_ and fieldsByName_ hold plain pointers. They stay
    // valid when fields_ grows, because only the unique_ptr moves and not the Field.
    Field* raw = field.get();
    raw->index_ = int(fields_.size());
    fields_.push_back(std::move(field));
    fieldList_.append(raw);
    fieldsByName_.insert(fieldName.toLower(), raw);
    return *raw;
}

// Keys are stored in lower case, so each insert into fieldsByName_ must lower the name in the same
// way or the field cannot be found.
Field* DataSet::FindField(const QString& fieldName) const {
    return fieldsByName_.value(fieldName.toLower(), nullptr);
}

Field& DataSet::FieldByName(const QString& fieldName) const {
    Field* field = FindField(fieldName);
    if (!field)
        throw EDatabaseError(msg::fieldNotFound(fieldName));
    return *field;
}

// Rebuilds the owner list and both lookup tables from the persistent fields alone. Kept Field
// objects stay at their address, so references handed out by addField remain good; their index_ is
// renumbered without gaps.
void DataSet::destroyDynamicFields() {
    const bool anyDynamic =
        std::any_of(fields_.begin(), fields_.end(), [](const auto& f) { return !f->persistent_; });
    if (!anyDynamic)
        return;
    std::vector<std::unique_ptr<Field>> kept;
    fieldList_.clear();
    fieldsByName_.clear();
    for (auto& f : fields_) {
        if (!f->persistent_)
            continue;
        f->index_ = int(kept.size());
        fieldList_.append(f.get());
        fieldsByName_.insert(f->fieldName_.toLower(), f.get());
        // The move comes last because it empties f, which the lines above still read.
        kept.push_back(std::move(f));
    }
    fields_ = std::move(kept);
}

// Links fields to the columns in fieldDefs_, first creating one field per column when none is
// defined. It must run after fieldDefs_ is replaced and before anything reads a value, since every
// read goes through storageIndex_.
void DataSet::bindFields() {
    QHash<QString, int> columns;
    for (int i = 0; i < fieldDefs_.size(); ++i)
        columns.insert(fieldDefs_[i].name.toLower(), i);

    if (fields_.empty()) {
        for (int i = 0; i < fieldDefs_.size(); ++i) {
            const FieldDef& def = fieldDefs_[i];
            auto field =
                std::make_unique<Field>(*this, def.name, def.type, def.size, platform::FieldKind::Data);
            field->required_ = def.required;
            field->readOnly_ = def.readOnly;
            field->providerFlags_ = def.providerFlags;
            field->visible_ = (def.providerFlags & pfHidden) == 0;
            field->index_ = int(fields_.size());
            fieldList_.append(field.get());
            fieldsByName_.insert(def.name.toLower(), field.get());
            fields_.push_back(std::move(field));
        }
    }
    // storageIndex_ counts in two separate ranges: the column for a data field, the slot in the
    // computed values for the other kinds. With columns a and b, the fields a, calculated x,
    // lookup y and b get 0, 0, 1 and 1, with calcCount_ 2 and lookupCount_ 1. An index therefore
    // means nothing without kind_.
    calcCount_ = 0;
    lookupCount_ = 0;
    for (auto& f : fields_) {
        if (f->kind_ == platform::FieldKind::Lookup)
            ++lookupCount_;
        if (f->kind_ != platform::FieldKind::Data) {
            f->storageIndex_ = calcCount_++;
            continue;
        }
        const auto it = columns.constFind(f->fieldName_.toLower());
        // A persistent data field must have a column in the data. When it has none, the exception
        // makes Open undo the load.
        if (it == columns.constEnd())
            throw EDatabaseError(msg::fieldNotFound(f->fieldName_));
        f->storageIndex_ = it.value();
    }
}

// --- reads ---------------------------------------------------------------------------------------

bool DataSet::readsEditBuffer() const {
    // An active context overrides the state, so a computation for another record does not read the
    // buffer even while an edit is pending.
    if (context_)
        return context_->editBuffer;
    return state_ == dsEdit || state_ == dsInsert;
}

// The result may refer into the buffer, a computed-value cache or scratch, so use it before any of
// these changes. Unbound fields and indexes past the end of a buffer read as Null.
const QVariant& DataSet::readValue(const Field& field, QVariant& scratch) {
    const int idx = field.storageIndex_;
    if (idx < 0)
        return sharedNull();
    const bool calculated = field.kind_ != platform::FieldKind::Data;
    if (context_) {
        if (!calculated) {
            if (context_->values)
                return idx < context_->values->size() ? (*context_->values)[idx] : sharedNull();
            return context_->row ? storedRef(*context_->row, idx, scratch) : sharedNull();
        }
        // While computed values are being filled, reads see the partly filled set. A handler can
        // thus read the lookup results and the values it has already assigned, and the read does
        // not start another computation.
        if (context_->calc)
            return idx < context_->calc->size() ? (*context_->calc)[idx] : sharedNull();
        if (context_->record) {
            ensureCalc(*context_->record);
            return (*context_->record->calc)[idx];
        }
        if (context_->editBuffer) {
            if (!bufferCalcValid_)
                recalcEditBuffer();
            return idx < bufferCalc_.size() ? bufferCalc_[idx] : sharedNull();
        }
        return sharedNull();
    }
    // Without a context, the pending edit hides the stored record until it is posted or cancelled.
    if (state_ == dsEdit || state_ == dsInsert) {
        if (!calculated)
            return idx < buffer_.size() ? buffer_[idx] : sharedNull();
        if (!bufferCalcValid_)
            recalcEditBuffer();
        return idx < bufferCalc_.size() ? bufferCalc_[idx] : sharedNull();
    }
    DataRecord* record = currentRecord();
    if (!record)
        return sharedNull();
    if (!calculated)
        return storedRef(*record, idx, scratch);
    ensureCalc(*record);
    return (*record->calc)[idx];
}

QVariant DataSet::originalValue(const Field& field) const {
    const int idx = field.storageIndex_;
    if (idx < 0)
        return nullValue();
    const DataRecord* record = nullptr;
    // A record being inserted has no original, so it answers Null. An edit-buffer context takes
    // the current record only in dsEdit; other contexts name their own record.
    if (context_)
        record = context_->editBuffer ? (state_ == dsEdit ? currentRecord() : nullptr) : context_->record;
    else if (state_ != dsInsert)
        record = currentRecord();
    if (!record)
        return nullValue();
    QVariant value = record->originalValue(idx);
    // An unassigned value is turned into Null, so callers get one form of "no value".
    if (!value.isValid())
        return nullValue();
    return value;
}

// Reads the given record directly, whatever the cursor, state or context; the edit buffer is not
// consulted.
QVariant DataSet::valueOfRecord(DataRecord& record, const Field& field) {
    const int idx = field.storageIndex_;
    if (idx < 0)
        return nullValue();
    if (field.kind_ == platform::FieldKind::Data)
        return storedValue(record, idx);
    ensureCalc(record);
    return (*record.calc)[idx];
}

// cur_ indexes view_, the visible records, and not rows_. An index outside view_, such as the -1
// of an empty set, gives nullptr.
DataRecord* DataSet::currentRecord() const {
    if (cur_ < 0 || cur_ >= int(view_.size()))
        return nullptr;
    return view_[size_t(cur_)];
}

// --- calculated fields -------------------------------------------------------------------------

void DataSet::computeCalcFields(const QVector<QVariant>* values, const DataRecord* row,
                                QVector<QVariant>& calc, bool editBuffer) {
    // Each computation starts from calcCount_ Null slots, so values from an earlier run do not
    // survive. The fill is skipped when the slots are already right, as with the new vector from
    // ensureCalc.
    if (calc.size() != calcCount_ ||
        std::any_of(calc.cbegin(), calc.cend(), [](const QVariant& v) { return !isNullValue(v); }))
        calc.fill(nullValue(), calcCount_);
    if (calcCount_ == 0)
        return;
    // From here on field reads answer from the given values or row, and assignments to computed
    // fields land in calc.
    ReadContext context{.values = values, .row = row, .calc = &calc, .editBuffer = editBuffer};
    ContextScope contextScope(*this, &context);
    StateScope stateScope(*this, dsCalcFields);
    // Lookups run before OnCalcFields so that the handler can use their results. They run in field
    // order.
    for (const auto& f : fields_) {
        if (lookupCount_ == 0)
            break;
        if (f->kind_ != platform::FieldKind::Lookup)
            continue;
        DataSet* target = f->lookupDataSet_;
        if (!target || !target->Active() || f->keyFields_.isEmpty() || f->lookupKeyFields_.isEmpty() ||
            f->lookupResultField_.isEmpty())
            continue;
        const std::vector<const Field*> keys = resolveFields(f->keyFields_);
        QVariantList keyValues;
        bool anyNull = false;
        for (const Field* k : keys) {
            keyValues.append(k->Value());
            anyNull = anyNull || ValueConvert::isEmpty(keyValues.back());
        }
        // A key with any empty part is not searched for, and the lookup field stays Null.
        if (anyNull)
            continue;
        // Lookup takes a bare value for one key field and a list for several: "a" passes 5, while
        // "a;b" passes the list 5, 7.
        const QVariant key = keyValues.size() == 1 ? keyValues.front() : QVariant(keyValues);
        calc[f->storageIndex_] = target->Lookup(f->lookupKeyFields_, key, f->lookupResultField_);
    }
    if (OnCalcFields) {
        // Calling a copy lets the handler replace or clear OnCalcFields while it is running.
        const NotifyEvent handler = OnCalcFields;
        handler(*this);
    }
}

void DataSet::ensureCalc(DataRecord& record) {
    if (record.calc)
        return;
    // The cache is in place before the computation, so a nested request for the same record
    // returns at once instead of recursing.
    record.calc = std::make_unique<QVector<QVariant>>(calcCount_, nullValue());
    try {
        computeCalcFields(nullptr, &record, *record.calc, false);
    } catch (...) {
        // A half-filled cache would pass for a finished one; dropping it makes the next read
        // compute again.
        record.calc.reset();
        throw;
    }
}

void DataSet::recalcEditBuffer() {
    bufferCalcValid_ = true;
    if (calcCount_ == 0)
        return;
    // Uses the pending values as input and keeps the results in bufferCalc_, apart from the cache
    // of the stored record.
    computeCalcFields(&buffer_, nullptr, bufferCalc_, true);
}

// --- the assignment pipeline ---------------------------------------------------------------------

void DataSet::assignValue(Field& field, const QVariant& value) {
    const bool calculated = field.kind_ != platform::FieldKind::Data;
    // During a computation only computed fields can be written. The converted value goes straight
    // into the slot, with no validation, change event, modified flag or notification.
    if (state_ == dsCalcFields) {
        if (!calculated)
            throw EDatabaseError(msg::fieldReadOnly(field.DisplayLabel()));
        if (context_ && context_->calc && field.storageIndex_ >= 0)
            (*context_->calc)[field.storageIndex_] = field.convertForStore(value);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(msg::notEditing());
    // The read-only flag is enforced for data fields only.
    if (!calculated && field.readOnly_)
        throw EDatabaseError(msg::fieldReadOnly(field.DisplayLabel()));

    const QVariant proposed = field.convertForStore(value);
    if (field.OnValidate) {
        const Field::NotifyEvent handler = field.OnValidate;
        const QVariant* saved = field.proposed_;
        // proposed_ points at a local variable, so it has to be put back on both the normal and
        // the throwing path. Restoring the saved pointer rather than null keeps nested assignments
        // to the same field working.
        field.proposed_ = &proposed;
        try {
            handler(field);
        } catch (...) {
            field.proposed_ = saved;
            throw;
        }
        field.proposed_ = saved;
        // The handler may have posted or cancelled the edit, so the state is checked again before
        // anything is stored.
        if (state_ != dsEdit && state_ != dsInsert)
            throw EDatabaseError(msg::notEditing());
    }
    storeValue(field, proposed);
    // Assigning a computed field neither marks the record modified nor recomputes. The value lasts
    // until the next computation, for instance the one a data-field assignment triggers here.
    if (!calculated) {
        modified_ = true;
        if (autoCalcFields_ && calcCount_ > 0)
            recalcEditBuffer();
    }
    if (field.OnChange) {
        const Field::NotifyEvent handler = field.OnChange;
        try {
            handler(field);
        } catch (...) {
            // The value is already stored when OnChange throws, so observers are still told before
            // the error travels on.
            notifyRecordChanged(&field);
            throw;
        }
    }
    notifyRecordChanged(&field);
}

void DataSet::storeValue(const Field& field, const QVariant& value) {
    const int idx = field.storageIndex_;
    if (idx < 0)
        return;
    if (field.kind_ == platform::FieldKind::Data) {
        if (idx < buffer_.size())
            buffer_[idx] = value;
        return;
    }
    // The slots are reset and marked valid before the write; otherwise the next read would
    // recompute and wipe the value just stored.
    if (!bufferCalcValid_) {
        bufferCalc_.fill(nullValue(), calcCount_);
        bufferCalcValid_ = true;
    }
    if (idx < bufferCalc_.size())
        bufferCalc_[idx] = value;
}

// --- open and close ------------------------------------------------------------------------------

void DataSet::checkActive() const {
    if (!Active())
        throw EDatabaseError(msg::dataSetClosed());
}

// Builds a packet with one column per persistent data field and no rows. Computed fields are left
// out because they have no column.
void DataSet::InternalOpen() {
    DataPacket packet;
    for (const auto& f : fields_) {
        if (f->kind_ != platform::FieldKind::Data)
            continue;
        FieldDef def;
        def.name = f->fieldName_;
        def.type = f->type_;
        def.size = f->size_;
        def.required = f->required_;
        def.readOnly = f->readOnly_;
        def.providerFlags = f->providerFlags_;
        packet.fields.append(def);
    }
    loadPacket(std::move(packet));
}

// Also serves as the rollback of a failed Open. Cursor, flags and state are left to the caller.
void DataSet::InternalClose() {
    rows_.clear();
    view_.clear();
    fieldDefs_.clear();
}

// The order matters: columns first, then field binding, then the filter, which binds to those
// fields, and finally the rows, which are tested against the filter.
void DataSet::loadPacket(DataPacket&& packet) {
    rows_.clear();
    view_.clear();
    clearBuffer();
    fieldDefs_ = std::move(packet.fields);
    bindFields();
    filterExpr_.reset();
    if (filtered_ && !filterText_.isEmpty()) {
        filterExpr_ = FilterExpression::parse(filterText_);
        filterExpr_->bind(*this);
    }
    const int columns = int(fieldDefs_.size());
    rows_.reserve(size_t(packet.rows.size()));
    for (CompactRow& row : packet.rows) {
        auto record = std::make_unique<DataRecord>();
        if (row.size() < columns)
            row.set(columns - 1, row.value(columns - 1)); // short rows read unassigned in the rest
        record->stored = std::move(row);
        // Reloaded rows get new ids, so a bookmark taken before the load does not match any of
        // them.
        record->id = nextRecordId();
        rows_.push_back(std::move(record));
    }
    packet.rows.clear();
    view_.reserve(rows_.size());
    const bool filtering = filterActive();
    for (auto& r : rows_) {
        if (!filtering || passesFilter(*r))
            view_.push_back(r.get());
    }
    // The cursor starts on the first visible record, with bof_ set. An empty view gives cur_ -1
    // with both bof_ and eof_ true.
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
}

void DataSet::clearRecords() {
    clearBuffer();
    rows_.clear();
    view_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    // The state changes only after the records are gone, so observers told of it already see the
    // empty set.
    if (state_ == dsEdit || state_ == dsInsert)
        setState(dsBrowse);
    notifyDataSetChanged();
}

void DataSet::Open() {
    if (Active())
        return;
    fire(BeforeOpen);
    try {
        InternalOpen();
    } catch (...) {
        // state_ is still dsInactive here, so the dataset remains closed and no observer is told.
        // AfterOpen does not fire.
        InternalClose();
        destroyDynamicFields();
        throw;
    }
    setState(dsBrowse);
    notifyActive(true);
    fire(AfterOpen);
    // Tested after AfterOpen has run, so a filter or deletion made by that handler counts.
    if (!view_.empty())
        fire(AfterScroll);
}

void DataSet::Close() {
    if (!Active())
        return;
    fire(BeforeClose);
    clearBuffer();
    // Observers learn of the close while records and fields still exist; both are released only
    // afterwards. Moving InternalClose up would take the data away from under them.
    setState(dsInactive);
    notifyActive(false);
    InternalClose();
    cur_ = -1;
    bof_ = eof_ = true;
    filterExpr_.reset();
    // Fields created by Open are gone before AfterClose fires, so its handler can reach only
    // persistent ones.
    destroyDynamicFields();
    fire(AfterClose);
}

// At this level the records are not read again: a pending edit is posted or cancelled, then the
// computed values are dropped.
void DataSet::Refresh() {
    checkActive();
    CheckBrowseMode();
    Resync();
}

// Only clears caches, and values are computed again when next read. The filter is not applied
// again, so the set of visible records stays the same.
void DataSet::Resync() {
    for (auto& r : rows_)
        r->calc.reset();
    bufferCalcValid_ = false;
    notifyDataSetChanged();
}

// --- notification ------------------------------------------------------------------------------------

void DataSet::setState(TDataSetState state) {
    state_ = state;
    notifyState();
}

void DataSet::addObserver(DataSetObserver* observer) {
    // Null and repeated registrations are ignored, so an observer is called once per notification
    // and one removeObserver is enough.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DataSet::removeObserver(DataSetObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void DataSet::notifyState() {
    if (disableCount_ > 0)
        return;
    // Recorded only when observers are really told, so that EnableControls can work out what they
    // missed.
    lastNotifiedState_ = state_;
    // The loop runs over a copy because an observer may register or unregister during its call;
    // such changes count from the next notification.
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->stateChanged(*this);
}

void DataSet::notifyDataSetChanged() {
    if (disableCount_ > 0)
        return;
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->dataSetChanged(*this);
}

void DataSet::notifyRecordChanged(Field* field) {
    if (disableCount_ > 0)
        return;
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->recordChanged(*this, field);
}

void DataSet::notifyScrolled(int distance) {
    if (disableCount_ > 0)
        return;
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->dataSetScrolled(*this, distance);
}

void DataSet::notifyActive(bool active) {
    if (disableCount_ > 0)
        return;
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->activeChanged(*this, active);
}

void DataSet::notifyUpdateRecord() {
    if (disableCount_ > 0)
        return;
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->updateRecord(*this);
}

void DataSet::notifyFocus(Field& field) {
    if (disableCount_ > 0)
        return;
    const auto observers = observers_;
    for (DataSetObserver* o : observers)
        o->focusControl(*this, field);
}

void DataSet::EnableControls() {
    // Extra calls are ignored, so the depth cannot go below zero.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0)
        return;
    // Compares what observers last heard with the present state. If the dataset was opened while
    // disabled, dsInactive against dsBrowse sends activeChanged, stateChanged and dataSetChanged.
    // If it was closed and reopened, both are dsBrowse and only dataSetChanged is sent.
    const bool wasActive = lastNotifiedState_ != dsInactive;
    if (wasActive != Active())
        notifyActive(Active());
    if (lastNotifiedState_ != state_)
        notifyState();
    notifyDataSetChanged();
}

} // namespace platform
