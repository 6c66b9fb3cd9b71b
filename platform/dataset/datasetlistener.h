#pragma once
// What a view (a grid model, a bound control) implements to follow a TClientDataSet. Record numbers
// are 1-based positions in the dataset's current order (after filter and index). Calls arrive on the
// dataset's thread, synchronously, and never while controls are disabled: enableControls() sends one
// rowsReset() and one cursorMoved() instead of what was suppressed.
//
// Ownership: the dataset does not own its listeners; remove a listener before destroying it (a
// dataset being destroyed calls datasetDestroyed() on each one still registered).

namespace varnelo::dataset {

class TClientDataSet;

class DataSetListener {
public:
    virtual ~DataSetListener() = default;
    // Everything may have changed: fields, row count, order (open, close, load, sort, filter, empty).
    virtual void rowsReset(TClientDataSet& ds) = 0;
    // The row at recNo was inserted (the rows from recNo on moved down by one).
    virtual void rowInserted(TClientDataSet& ds, int recNo) {
        (void)recNo;
        rowsReset(ds);
    }
    // The row that was at recNo was removed.
    virtual void rowRemoved(TClientDataSet& ds, int recNo) {
        (void)recNo;
        rowsReset(ds);
    }
    // Values of the row at recNo changed in place (same position).
    virtual void rowChanged(TClientDataSet& ds, int recNo) {
        (void)recNo;
        rowsReset(ds);
    }
    // The cursor moved to recNo (0 when the dataset is empty or closed).
    virtual void cursorMoved(TClientDataSet& ds, int recNo) = 0;
    // The state changed (Browse, Edit, Insert, Inactive).
    virtual void stateChanged(TClientDataSet& ds) { (void)ds; }
    virtual void datasetDestroyed(TClientDataSet& ds) { (void)ds; }
};

} // namespace varnelo::dataset
