/*
 * Keeps a link registered with at most one source and caches two flags taken from that source's
 * state. Binding, a read-only change and the loss of the source all end in updateState, which
 * recomputes the flags and calls the hooks.
 */
#include "platform/ui/DataLink.h"

#include "platform/ui/DataSource.h"

namespace platform {

DataLink::~DataLink() {
    if (source_)
        source_->removeLink(this);
}

void DataLink::setDataSource(platform::DataSource* source) {
    if (source == source_)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source_)
        source_->addLink(this);
    updateState();
}

platform::DataSet* DataLink::DataSet() const {
    return source_ ? source_->DataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    updateState();
}

bool DataLink::Edit() {
    if (!readOnly_ && source_)
        source_->Edit();
    return editing_;
}

void DataLink::UpdateRecord() {
    if (updating_)
        return;
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        // Without this reset, one failed write would make later calls return at once and skip
        // UpdateData.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

bool DataLink::editingAllowed() const {
    return source_ && (source_->State() == dsEdit || source_->State() == dsInsert);
}

void DataLink::updateState() {
    const bool active = source_ && source_->State() != dsInactive;
    const bool editing = active && !readOnly_ && editingAllowed();
    // The flag is stored before its hook runs, so the hook reads the new Active(), but Editing()
    // still has its old value here.
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
    StateChanged();
}

// Clears the pointer without calling removeLink; updateState then drops both flags.
void DataLink::sourceGone() {
    source_ = nullptr;
    updateState();
}

void DataLink::recordChanged(Field* field) {
    // The link's own write must not re-show the field while the control is still writing it.
    if (!updating_)
        RecordChanged(field);
}

void DataLink::updateData() {
    UpdateRecord();
}

} // namespace platform
