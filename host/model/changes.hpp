// The change channel from the object model to its views. Every change of what a sheet shows
// is reported here, whether events are on or off (the engine writes with events off), so a
// grid can repaint the cells an add-in or the undo history changed. While ScreenUpdating is off
// the notices are held back, merged, and delivered in one batch when it is switched back on.
#pragma once

#include <vector>

#include "host/model/address.hpp"

namespace host::model {

class Workbook;
class Worksheet;

struct ModelChange {
    enum class Kind {
        Cells,              // contents or formats of `area` on `sheet`
        RowsInserted,       // entire rows area.top..area.bottom of `sheet` were inserted
        RowsDeleted,        // entire rows area.top..area.bottom of `sheet` were deleted
        Layout,             // row heights, hidden rows or columns, widths, merges or shapes
        Selection,          // the selection or the active cell of `sheet`
        SheetActivated,     // `sheet` became the active sheet of its workbook
        WorkbookActivated,  // `workbook` became the active workbook (null: none is)
        Sheets,             // sheets of `workbook` were added, removed, renamed, shown or hidden
        Workbooks,          // a workbook was opened, added or closed
        ScreenUpdated,      // ScreenUpdating is on again: the notices before it are complete
    };
    Kind kind = Kind::Cells;
    Worksheet* sheet = nullptr;
    Workbook* workbook = nullptr;
    Area area{};
    friend bool operator==(const ModelChange&, const ModelChange&) = default;
};

// A view of the model. Called synchronously on the writer's thread after the change, with the
// notices of one change, or with the held-back batch when screen updating comes back on.
// Observers read the model but must not change it from this call.
class ModelObserver {
  public:
    virtual ~ModelObserver() = default;
    virtual void model_changed(const std::vector<ModelChange>& changes) = 0;
};

}  // namespace host::model
