/*
 * Ties a data source to one table at a time: SetDataSet leaves the old table's listener and source
 * lists and joins the new one's, and Update reports a state only when it differs from the last one
 * reported.
 */
#include <algorithm>

#include "services/data/dataset.h"
#include "services/data/dataset_impl.h"

namespace svc {

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TClientDataSet* dataset) {
    if (dataset == dataset_) return;
    if (dataset_) {
        dataset_->Unsubscribe(subscription_);
        auto& s = dataset_->impl_->sources;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    dataset_ = dataset;
    subscription_ = 0;
    if (dataset_) {
        dataset_->impl_->sources.push_back(this);
        subscription_ = dataset_->Subscribe([this](DataEvent e) {
            // Reset counts too, because a state change made while the table's controls are
            // disabled reaches listeners only through the closing Reset.
            if (e == DataEvent::StateChanged || e == DataEvent::Reset) Update();
        });
    }
    Update();
}

// The table is going away: no handler runs while it is half destroyed.
void TDataSource::Detach() {
    dataset_ = nullptr;
    subscription_ = 0;
    reported_ = DataSetState::Inactive;
}

void TDataSource::Update() {
    DataSetState now = State();
    if (now == reported_) return;
    reported_ = now;
    if (OnStateChange) OnStateChange(*this);
}

}  // namespace svc
