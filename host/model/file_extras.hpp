// What a file module keeps of a workbook or a sheet beyond what the object model represents
// (links, notes, validation, names, parts of other applications), so that saving a file that
// was opened loses none of it. The model holds it without looking inside and tells it when
// rows move, so that what it keeps can move with them.
#pragma once

#include <memory>
#include <string_view>

namespace host::model {

class FileExtras {
  public:
    virtual ~FileExtras() = default;
    // Entire rows of sheet `sheet` moved: `count` rows inserted before `at` (count > 0) or the
    // rows at .. at - count - 1 deleted (count < 0). `own_sheet` is true for the extras of
    // that sheet itself; the extras of every other sheet and of the workbook are told too,
    // since what they keep may refer to the sheet by name.
    virtual void rows_shifted(std::string_view sheet, bool own_sheet, int at, int count) = 0;

    // A copy of what is kept now, and putting such a copy back: the undo history takes one
    // before rows are deleted, since what stood in them goes with them.
    class Image {
      public:
        virtual ~Image() = default;
    };
    virtual std::unique_ptr<Image> image() const = 0;
    virtual void restore(Image& image) = 0;
};

}  // namespace host::model
