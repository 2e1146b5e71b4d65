// What a workbook file keeps beyond the object model, held by the model's workbook and sheets
// (see host/model/file_extras.hpp) between opening and saving, and moved along when rows move.
#pragma once

#include <memory>

#include "host/model/file_extras.hpp"
#include "host/xlsx/document.hpp"

namespace host::xlsx::detail {

class WorkbookExtras : public model::FileExtras {
  public:
    explicit WorkbookExtras(std::shared_ptr<PackageKeep> package) : package(std::move(package)) {}
    void rows_shifted(std::string_view sheet, bool own_sheet, int at, int count) override;
    std::unique_ptr<Image> image() const override;
    void restore(Image& image) override;
    std::shared_ptr<PackageKeep> package;
};

class SheetExtras : public model::FileExtras {
  public:
    SheetExtras(std::shared_ptr<SheetKeep> keep, std::shared_ptr<PackageKeep> package)
        : keep(std::move(keep)), package(std::move(package)) {}
    void rows_shifted(std::string_view sheet, bool own_sheet, int at, int count) override;
    std::unique_ptr<Image> image() const override;
    void restore(Image& image) override;
    std::shared_ptr<SheetKeep> keep;
    std::shared_ptr<PackageKeep> package;  // where the sheet's kept parts are
};

}  // namespace host::xlsx::detail
