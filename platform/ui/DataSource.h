// The data source (the framework's TDataSource): the link between one dataset and the data-aware
// controls, grids and navigators bound to it.
//
// Rules of use:
// - It registers itself as an observer of its DataSet (setDataSet) and forwards each notification to
//   its data links (DataLink), then raises its own events: OnStateChange when the state seen through
//   it changes (and OnDataChange(nullptr) right after it becomes active); OnDataChange(field) after a
//   field change, OnDataChange(nullptr) after a record change, a scroll or a change of the whole set;
//   OnUpdateData when the dataset is about to post (controls write their pending text first).
// - Enabled false makes the source look inactive to its links (the dataset itself is untouched).
// - Edit() puts the dataset into edit when AutoEdit is on and it is browsing; data-aware controls call
//   it (through their link) as soon as the user types.
// - Exceptions of the handlers propagate to the dataset operation that caused the notification.
// - The dataset may die first (the source forgets it); the source unregisters when it dies itself.
#pragma once

#include "platform/data/DataSetObserver.h"
#include "platform/data/DataSetState.h"

#include <QObject>

#include <functional>
#include <vector>

namespace platform {

class DataLink;
class DataSet;
class Field;

class DataSource : public QObject, public DataSetObserver {
public:
    using NotifyEvent = std::function<void(DataSource& sender)>;
    using DataChangeEvent = std::function<void(DataSource& sender, Field* field)>;

    //! A source bound to no dataset, AutoEdit and Enabled on.
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    //! The dataset (nullptr when none).
    platform::DataSet* DataSet() const { return dataSet_; }
    //! Binds to a dataset (nullptr: none); the links see the new dataset's state at once.
    void setDataSet(platform::DataSet* dataSet);
    //! Whether typing into a control puts a browsing dataset into edit (default true).
    bool AutoEdit() const { return autoEdit_; }
    //! Sets AutoEdit.
    void setAutoEdit(bool on) { autoEdit_ = on; }
    //! Whether the links see the dataset (default true).
    bool Enabled() const { return enabled_; }
    //! Sets Enabled (the links see the source go inactive or active).
    void setEnabled(bool on);
    //! The state seen through the source: the dataset's, or dsInactive (no dataset, disabled, closed).
    TDataSetState State() const { return state_; }
    //! Puts the dataset into edit when AutoEdit is on and the state is browse.
    void Edit();
    //! True when the source's dataset is dataSet.
    bool IsLinkedTo(const platform::DataSet* dataSet) const { return dataSet && dataSet == dataSet_; }

    NotifyEvent OnStateChange;    //!< the state seen through the source changed
    DataChangeEvent OnDataChange; //!< a field (or, nullptr, the record / the set / the cursor) changed
    NotifyEvent OnUpdateData;     //!< the record is about to be posted

    //! Registers a link (DataLink::setDataSource calls this).
    void addLink(DataLink* link);
    //! Unregisters a link.
    void removeLink(DataLink* link);
    //! The links bound to the source.
    const std::vector<DataLink*>& links() const { return links_; }

    // DataSetObserver: called by the dataset only.
    //! Follows the dataset's state (links first, then OnStateChange).
    void stateChanged(platform::DataSet& dataSet) override;
    //! Tells the links, then OnDataChange(field).
    void recordChanged(platform::DataSet& dataSet, Field* field) override;
    //! Tells the links, then OnDataChange(nullptr).
    void dataSetChanged(platform::DataSet& dataSet) override;
    //! Tells the links, then OnDataChange(nullptr).
    void dataSetScrolled(platform::DataSet& dataSet, int distance) override;
    //! Follows the dataset's state.
    void activeChanged(platform::DataSet& dataSet, bool active) override;
    //! The links write their pending changes, then OnUpdateData.
    void updateRecord(platform::DataSet& dataSet) override;
    //! Asks the link of that field to focus its control.
    void focusControl(platform::DataSet& dataSet, Field& field) override;
    //! Forgets the dataset; the links go inactive.
    void dataSetDestroyed(platform::DataSet& dataSet) override;

private:
    template <typename F> void forEachLink(F&& f);
    void syncState(bool raiseEvents);
    void dataChange(Field* field);

    platform::DataSet* dataSet_ = nullptr;
    bool autoEdit_ = true;
    bool enabled_ = true;
    TDataSetState state_ = dsInactive;
    std::vector<DataLink*> links_;
};

} // namespace platform
