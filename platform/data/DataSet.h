// The dataset of the desktop framework (TDataSet): a cursor over in-memory records with fields,
// states, the framework's event order, navigation, bookmarks, Locate/Lookup, calculated and lookup
// fields, client-side filters and data-source notification.
//
// Rules of use:
// - Define persistent fields (addField) before Open; without them Open creates one field per
//   column of the data. Persistent fields are matched to the columns by name (any letter case).
// - Events are public std::function slots named as the framework names them; read, replace or detach
//   them at any time (a change log wraps BeforeEdit/BeforePost/BeforeDelete by keeping the old ones).
// - Event order:
//     Open:   BeforeOpen, (load), state browse, AfterOpen, AfterScroll (when not empty)
//     Close:  BeforeClose, state inactive, AfterClose (a pending edit is dropped)
//     Insert: (pending edit posted), BeforeInsert, BeforeScroll, state insert + notify, OnNewRecord,
//             AfterInsert, AfterScroll                                 (Append the same, at the end)
//     Edit:   (pending edit posted), BeforeEdit, state edit + notify, AfterEdit  (empty: Insert)
//     Post:   controls update the record, BeforePost, InternalPost (required check; its database
//             errors go to OnPostError: daFail raises, daAbort aborts silently, daRetry runs it
//             again), state browse, AfterPost
//     Delete: BeforeDelete, BeforeScroll, (an edit is dropped: state browse), InternalDelete,
//             AfterDelete, AfterScroll                                  (in insert: Cancel)
//     Cancel: BeforeCancel, (drop buffer), state browse, AfterCancel
//     Moves:  (pending edit posted when modified, else cancelled), BeforeScroll, move, AfterScroll
//             (every First/Next/Prior/Last/MoveBy/RecNo/GotoBookmark/Locate success, also while the
//             controls are disabled).
// - Calculated and lookup values are computed lazily, for the records actually read, and cached per
//   record until the record changes (Resync drops every cache). While editing, a data-field
//   assignment recomputes them (AutoCalcFields); values code puts into calculated fields stay until
//   the next computation clears them.
// - Subclasses fill the protected hooks; Post/Delete/Edit/Insert/Append/Cancel/Open/Close/Refresh
//   are virtual for subclasses that must act around them (call the inherited one).
// - Fields created by Open (no persistent fields) are destroyed by Close: do not keep pointers to
//   them across a close. Persistent fields live as long as the dataset.
// - Not thread-safe: one thread (the user-interface thread).
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/DataRecord.h"
#include "platform/data/DataSetState.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class DataSetObserver;
class FilterExpression;

//! A bookmark: identifies one stored record for GotoBookmark; 0 is "no record".
using TBookmark = quint64;

class DataSet {
public:
    using NotifyEvent = std::function<void(DataSet& dataSet)>;
    using ErrorEvent = std::function<void(DataSet& dataSet, EDatabaseError& error, TDataAction& action)>;
    using FilterRecordEvent = std::function<void(DataSet& dataSet, bool& accept)>;

    DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;
    virtual ~DataSet();

    // --- component -----------------------------------------------------------------------------
    //! The component name (used in messages of subclasses).
    const QString& Name() const { return name_; }
    //! Sets Name.
    void setName(const QString& name) { name_ = name; }
    //! A free integer for the application.
    qint64 Tag() const { return tag_; }
    //! Sets Tag.
    void setTag(qint64 tag) { tag_ = tag; }
    //! Called once the owner has set every property (the framework's Loaded); does nothing here.
    virtual void Loaded() {}

    // --- open and close ---------------------------------------------------------------------------
    //! Opens the dataset (nothing when open).
    virtual void Open();
    //! Closes the dataset (nothing when closed); a pending edit is dropped.
    virtual void Close();
    //! True while open.
    bool Active() const { return state_ != dsInactive; }
    //! Opens or closes.
    void setActive(bool active) { active ? Open() : Close(); }
    //! Reloads the records, keeping the cursor on the same record when it is still there.
    virtual void Refresh();
    //! Drops the cached calculated values and tells the data sources that every record changed.
    void Resync();
    //! The state.
    TDataSetState State() const { return state_; }

    // --- fields --------------------------------------------------------------------------------
    //! Defines a persistent field (dataset closed); kind Calculated or Lookup for computed fields.
    Field& addField(const QString& fieldName, FieldType type, int size = 0,
                    platform::FieldKind kind = platform::FieldKind::Data);
    //! The fields in order.
    const QList<Field*>& Fields() const { return fieldList_; }
    //! Number of fields.
    int FieldCount() const { return int(fieldList_.size()); }
    //! The field of that name (any letter case); EDatabaseError "Campo 'x' no encontrado" when missing.
    Field& FieldByName(const QString& fieldName) const;
    //! The field of that name or nullptr.
    Field* FindField(const QString& fieldName) const;
    //! The column definitions of the data last loaded.
    const QVector<FieldDef>& FieldDefs() const { return fieldDefs_; }

    // --- navigation -----------------------------------------------------------------------------
    //! Moves to the first record.
    void First();
    //! Moves to the next record (Eof at the last).
    void Next();
    //! Moves to the previous record (Bof at the first).
    void Prior();
    //! Moves to the last record.
    void Last();
    //! Moves by distance records; answers how many it moved.
    int MoveBy(int distance);
    //! True after moving past the last record, or when empty.
    bool Eof() const { return eof_; }
    //! True after moving before the first record or to the first, or when empty.
    bool Bof() const { return bof_; }
    //! 1-based number of the current record in the visible records; 0 when there is none.
    int RecNo() const;
    //! Moves to record recNo (1-based, clamped).
    void setRecNo(int recNo);
    //! Number of visible records (filter applied; a record being inserted is not counted).
    int RecordCount() const { return int(view_.size()); }
    //! True when there is no visible record.
    bool IsEmpty() const { return view_.empty() && state_ != dsInsert; }

    // --- bookmarks ------------------------------------------------------------------------------
    //! The bookmark of the current record (0 when none).
    TBookmark GetBookmark() const;
    //! Moves to the bookmarked record; EDatabaseError "Registro no encontrado" when gone or filtered out.
    void GotoBookmark(TBookmark bookmark);
    //! True when the bookmarked record is visible.
    bool BookmarkValid(TBookmark bookmark) const;
    //! Same as GetBookmark (the framework's Bookmark property).
    TBookmark Bookmark() const { return GetBookmark(); }
    //! Same as GotoBookmark.
    void setBookmark(TBookmark bookmark) { GotoBookmark(bookmark); }

    // --- editing --------------------------------------------------------------------------------
    //! Inserts a new record before the current one.
    virtual void Insert();
    //! Inserts a new record at the end.
    virtual void Append();
    //! Starts editing the current record (Insert when empty).
    virtual void Edit();
    //! Stores the record being edited or inserted (nothing in browse).
    virtual void Post();
    //! Drops the edit or insert.
    virtual void Cancel();
    //! Deletes the current record (in insert: Cancel).
    virtual void Delete();
    //! Posts a modified pending edit, cancels an unmodified one (the framework's CheckBrowseMode).
    void CheckBrowseMode();
    //! Asks the data-aware controls to write their pending text into the fields.
    void UpdateRecord();
    //! True when a field was assigned since Edit/Insert (assignments of OnNewRecord do not count).
    bool Modified() const { return modified_; }
    //! Whether a field change recomputes the calculated fields while editing (default true).
    bool AutoCalcFields() const { return autoCalcFields_; }
    //! Sets AutoCalcFields.
    void setAutoCalcFields(bool on) { autoCalcFields_ = on; }
    //! A read-only dataset refuses Edit, Insert and Delete.
    bool ReadOnly() const { return readOnly_; }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    //! False for a read-only dataset.
    bool CanModify() const { return !readOnly_; }

    // --- search ---------------------------------------------------------------------------------
    //! Finds the first visible record whose keyFields ("a" or "a;b") equal keyValues (one value, or a
    //! QVariantList with one value per field) and moves to it; false and no move when none matches.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    //! The resultFields value(s) of the first visible record matching (exact); Null when none; no move.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // --- filters --------------------------------------------------------------------------------
    //! The filter expression (e.g. "cod_empr > 0 AND nom_usua <> ''").
    const QString& Filter() const { return filterText_; }
    //! Sets the filter expression (re-filters when Filtered and open; EDatabaseError when it does not parse).
    void setFilter(const QString& text);
    //! Whether Filter and OnFilterRecord hide records.
    bool Filtered() const { return filtered_; }
    //! Turns filtering on or off (the cursor goes to the first record).
    void setFiltered(bool on);

    // --- data-aware controls ------------------------------------------------------------------------
    //! Stops notifying the data sources (nests).
    void DisableControls() { ++disableCount_; }
    //! Undoes one DisableControls; at depth 0 the data sources are told that everything changed.
    void EnableControls();
    //! True while DisableControls is in force.
    bool ControlsDisabled() const { return disableCount_ > 0; }
    //! Registers a data source.
    void addObserver(DataSetObserver* observer);
    //! Unregisters a data source.
    void removeObserver(DataSetObserver* observer);

    // --- row access for grids (no cursor move, no events) -------------------------------------------
    //! Rows a grid shows: the visible records plus the one being inserted.
    int rowCount() const;
    //! The row of the current record (0-based), -1 when none.
    int currentRow() const;
    //! The value of field in row (0-based; the edit buffer for the row being edited).
    QVariant valueAtRow(int row, const Field& field);
    //! The display text of field in row.
    QString displayTextAtRow(int row, const Field& field);
    //! Moves to row (0-based) with the usual scroll events.
    void moveToRow(int row) { setRecNo(row + 1); }

    // --- events ----------------------------------------------------------------------------------
    NotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    NotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    NotifyEvent BeforeEdit, AfterEdit;
    NotifyEvent BeforePost, AfterPost;
    NotifyEvent BeforeCancel, AfterCancel;
    NotifyEvent BeforeDelete, AfterDelete;
    NotifyEvent BeforeScroll, AfterScroll;
    NotifyEvent OnCalcFields;         //!< fill calculated fields (state dsCalcFields)
    ErrorEvent OnPostError;           //!< a database error of the local post
    FilterRecordEvent OnFilterRecord; //!< set accept false to hide the record (state dsFilter)

protected:
    // --- hooks for subclasses ------------------------------------------------------------------------
    //! Loads the records: call loadPacket (the default loads an empty set of the persistent fields).
    virtual void InternalOpen();
    //! Releases the records (the default drops them).
    virtual void InternalClose();
    //! Stores the edit buffer (the default checks required fields, then stores).
    virtual void InternalPost();
    //! Removes the current record (the default removes it and hands it to recordRemoved).
    virtual void InternalDelete();
    //! Drops the edit buffer.
    virtual void InternalCancel();
    //! A removed record: subclasses may keep it (the change log); the default drops it.
    virtual void recordRemoved(std::unique_ptr<DataRecord> record) { (void)record; }

    //! Replaces the records with the packet's rows (moved, not copied) and binds the fields.
    void loadPacket(DataPacket&& packet);
    //! Checks the required data fields of the edit buffer.
    void checkRequiredFields();
    //! Raises EDatabaseError unless open.
    void checkActive() const;
    //! The current record (nullptr when none or inserting).
    DataRecord* currentRecord() const;
    //! Every stored record, in order (visible or not).
    const std::vector<std::unique_ptr<DataRecord>>& allRecords() const { return rows_; }
    //! Removes a stored record from the store and the view (the change log's cancel of an insert).
    std::unique_ptr<DataRecord> takeRecord(DataRecord* record);
    //! Puts a record back into the store at position (clamped), visible when it passes the filter.
    void restoreRecord(std::unique_ptr<DataRecord> record, int position);
    //! Position of a record in allRecords(), -1 when not stored.
    int storePosition(const DataRecord* record) const;
    //! Moves the cursor to a visible record with scroll events; false when not visible.
    bool gotoRecord(const DataRecord* record);
    //! Puts the cursor on the first visible record matching (exact), without events; false when none.
    bool positionSilently(const QString& keyFields, const QVariant& keyValues);
    //! Puts the cursor on visible record index (0-based, clamped), without events.
    void setCursorSilently(int index);
    //! Rebuilds the visible records (filter) keeping the cursor on the same record when visible.
    void rebuildView();
    //! Orders the stored records by the fields named ("a;b"; unknown names are ignored), ascending
    //! and stable, Null first; the cursor stays on its record. Empty names keep the order.
    void sortStore(const QString& fieldNames);
    //! A new record id.
    quint64 nextRecordId() { return ++lastRecordId_; }
    //! The next position in the change log.
    quint64 nextChangeSeq() { return ++lastChangeSeq_; }
    //! Drops every record (no change logged) and the pending edit.
    void clearRecords();
    //! Values of a record by column name (any case) into its stored values; unknown names are ignored.
    void assignByName(DataRecord& record, const QVector<QPair<QString, QVariant>>& values);
    //! The edit buffer follows the record again (after the record changed under an edit).
    void reloadBuffer(const DataRecord& record);
    //! Tells the observers that the set of records changed.
    void notifyDataSetChanged();
    //! Tells the observers that the current record changed (field nullptr: the whole record).
    void notifyRecordChanged(Field* field);
    //! Drops the calculated cache of a record.
    static void invalidateCalc(DataRecord& record) { record.calc.reset(); }

private:
    friend class Field;
    friend class FilterExpression;
    friend struct FilterEvaluator;
    struct ReadContext;
    class ContextScope;
    class StateScope;

    // the value of field where reads answer from now: a reference to it where it is held as a value
    // (edit buffer, computed values), else scratch holding the value built from the stored row
    const QVariant& readValue(const Field& field, QVariant& scratch);
    QVariant originalValue(const Field& field) const;
    bool readsEditBuffer() const;
    void assignValue(Field& field, const QVariant& value);
    void storeValue(const Field& field, const QVariant& value);
    void computeCalcFields(const QVector<QVariant>* values, const DataRecord* row, QVector<QVariant>& calc,
                           bool editBuffer);
    void recalcEditBuffer();
    void ensureCalc(DataRecord& record);
    QVariant valueOfRecord(DataRecord& record, const Field& field);
    bool passesFilter(DataRecord& record);
    bool filterActive() const;
    void bindFields();
    void destroyDynamicFields();
    void beginInsertAppend(bool append);
    void moveCursor(int index, int distance);
    void setState(TDataSetState state);
    void notifyState();
    void notifyScrolled(int distance);
    void notifyActive(bool active);
    void notifyUpdateRecord();
    void notifyFocus(Field& field);
    void fire(const NotifyEvent& event) {
        if (event)
            event(*this);
    }
    std::vector<const Field*> resolveFields(const QString& names) const;
    int findRecord(const std::vector<const Field*>& fields, const QVector<QVariant>& keys,
                   TLocateOptions options);
    int viewIndexOf(const DataRecord* record) const;
    void clearBuffer();

    QString name_;
    qint64 tag_ = 0;
    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<Field>> fields_;
    QList<Field*> fieldList_;
    QHash<QString, Field*> fieldsByName_; // lower-case name
    QVector<FieldDef> fieldDefs_;
    int calcCount_ = 0;
    int lookupCount_ = 0;

    std::vector<std::unique_ptr<DataRecord>> rows_;
    std::vector<DataRecord*> view_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    quint64 lastRecordId_ = 0;
    quint64 lastChangeSeq_ = 0;

    QVector<QVariant> buffer_;     // edit or insert buffer (stored columns)
    QVector<QVariant> bufferCalc_; // calculated part of the buffer
    bool bufferCalcValid_ = false;
    int insertPos_ = -1; // view index the inserted record goes to
    bool modified_ = false;
    bool autoCalcFields_ = true;
    bool readOnly_ = false;

    QString filterText_;
    bool filtered_ = false;
    std::unique_ptr<FilterExpression> filterExpr_;

    int disableCount_ = 0;
    TDataSetState lastNotifiedState_ = dsInactive;
    std::vector<DataSetObserver*> observers_;
    ReadContext* context_ = nullptr;
};

} // namespace platform
