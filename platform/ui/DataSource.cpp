/*
 * Relays one dataset's notifications to the registered links and then to the source's own event
 * handlers. The dataset, its state and the enabled flag are folded by syncState into one cached
 * state_, and the forwarding methods stay silent while that cache is dsInactive. Links are not
 * owned; they enter and leave through addLink and removeLink, possibly while a notification is
 * running.
 */
#include "platform/ui/DataSource.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataLink.h"

#include <algorithm>

namespace platform {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource() {
    if (dataSet_)
        dataSet_->removeObserver(this);
    dataSet_ = nullptr;
    // A copy is walked because a link that unregisters itself from sourceGone would otherwise
    // change links_ under the loop.
    const std::vector<DataLink*> links = links_;
    for (DataLink* link : links)
        link->sourceGone();
}

template <typename F> void DataSource::forEachLink(F&& f) {
    // A handler may detach links (or destroy controls) while the notification runs.
    const std::vector<DataLink*> links = links_;
    for (DataLink* link : links) {
        // The address is compared before the link is used, so one removed by an earlier handler is
        // skipped without being dereferenced; one added meanwhile waits for the next notification.
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            f(*link);
    }
}

void DataSource::setDataSet(platform::DataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        dataSet_->removeObserver(this);
        dataSet_ = nullptr;
        // Passing through dsInactive makes a swap visible: from one browsing dataset to another
        // the state goes browse, inactive, browse, so OnStateChange fires twice and OnDataChange
        // once. Without this step the two states would be equal and no event would fire.
        syncState(true);
    }
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addObserver(this);
    syncState(true);
}

void DataSource::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    syncState(true);
}

void DataSource::Edit() {
    if (autoEdit_ && state_ == dsBrowse && dataSet_)
        dataSet_->Edit();
}

void DataSource::addLink(DataLink* link) {
    if (link && std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void DataSource::removeLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void DataSource::syncState(bool raiseEvents) {
    TDataSetState state = dsInactive;
    if (enabled_ && dataSet_ && dataSet_->Active()) {
        state = dataSet_->State();
        // A record being computed or filtered is no state the controls follow.
        if (state == dsCalcFields || state == dsFilter)
            return;
    }
    if (state == state_) {
        forEachLink([](DataLink& l) { l.updateState(); });
        return;
    }
    const TDataSetState prior = state_;
    // Stored before anyone is told, so links and handlers that call State() already read the new
    // value.
    state_ = state;
    forEachLink([](DataLink& l) { l.updateState(); });
    if (!raiseEvents)
        return;
    if (OnStateChange)
        OnStateChange(*this);
    if (prior == dsInactive && OnDataChange)
        OnDataChange(*this, nullptr);
}

void DataSource::dataChange(Field* field) {
    if (OnDataChange)
        OnDataChange(*this, field);
}

void DataSource::stateChanged(platform::DataSet&) {
    syncState(true);
}

void DataSource::activeChanged(platform::DataSet&, bool) {
    syncState(true);
}

void DataSource::recordChanged(platform::DataSet&, Field* field) {
    if (state_ == dsInactive)
        return;
    forEachLink([field](DataLink& l) { l.recordChanged(field); });
    dataChange(field);
}

void DataSource::dataSetChanged(platform::DataSet&) {
    if (state_ == dsInactive)
        return;
    forEachLink([](DataLink& l) { l.dataChanged(); });
    dataChange(nullptr);
}

void DataSource::dataSetScrolled(platform::DataSet&, int distance) {
    if (state_ == dsInactive)
        return;
    forEachLink([distance](DataLink& l) { l.scrolled(distance); });
    dataChange(nullptr);
}

void DataSource::updateRecord(platform::DataSet&) {
    if (state_ == dsInactive)
        return;
    forEachLink([](DataLink& l) { l.updateData(); });
    if (OnUpdateData)
        OnUpdateData(*this);
}

void DataSource::focusControl(platform::DataSet&, Field& field) {
    if (state_ == dsInactive)
        return;
    forEachLink([&field](DataLink& l) { l.focusControl(field); });
}

void DataSource::dataSetDestroyed(platform::DataSet& dataSet) {
    if (&dataSet != dataSet_)
        return;
    // Cleared before syncState, which would otherwise query the dying dataset; false keeps the
    // event handlers quiet while the links still go inactive.
    dataSet_ = nullptr;
    syncState(false);
}

} // namespace platform
