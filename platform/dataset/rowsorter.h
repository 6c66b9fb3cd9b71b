#pragma once
// RowSorter: puts a dataset's visible rows in index order (internal to the dataset).
//
// Each row's key fields are turned once into one byte string that compares with memcmp as the
// fields compare (nulls first, descending fields inverted, text by its collation key); the rows are
// then sorted on the first bytes of those strings held next to each row, and only rows still tied
// look further, a few bytes at a time. Records are read once, in storage order, so the sort keeps
// its pace when the rows no longer fit in the cache. Texts too long for a key, and wide text
// compared without regard to case, are finished by comparing the records themselves.
//
// Rows that compare equal keep their order. Throws std::bad_alloc when out of memory, with the
// order left unchanged.

#include "platform/dataset/recordstore.h"
#include "platform/dataset/tclientdataset.h"

#include <cstdint>
#include <vector>

namespace varnelo::dataset {

class RowSorter {
public:
    // Orders `rows` (row ids of `store`) by `keys`.
    static void sort(const RecordStore& store, const std::vector<SortKey>& keys,
                     std::vector<std::uint32_t>& rows);

    // The order of one field of two records: <0, 0, >0, nulls first, ascending.
    static int compareCells(const CellView& a, const CellView& b, int col, const Slot& s,
                            bool caseInsensitive);
};

} // namespace varnelo::dataset
