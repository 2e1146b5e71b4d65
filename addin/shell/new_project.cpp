#include "addin/shell/new_project.hpp"

#include <filesystem>

#include "addin/engine/engine_error.hpp"
#include "addin/engine/switches.hpp"
#include "host/text/utf.hpp"

namespace calcbridge {

namespace {

constexpr int kColumnCA = 79, kColumnCB = 80, kColumnCC = 81;
constexpr int kBlankFirstRow = 4, kBlankLastRow = 30;

struct BuiltIn {
    std::string_view list_text, file, sheet;
};
constexpr BuiltIn kBuiltIns[] = {
    {"1、安装算量表", "azmuban.xla", "安装算量表"},
    {"2、土建算量表", "tjmuban.xla", "土建算量表"},
    {"3、钢筋算量表", "gjmuban.xla", "钢筋算量表"},
};

std::string CellText(Worksheet& sheet, int row, int column) {
    return sheet.cells(row, column).text();
}

// Closes the template workbook unless it was open before this project began.
class TemplateBook {
  public:
    TemplateBook(Application& app, const std::string& path) : app_(app) {
        const std::string name = std::filesystem::path(path).filename().string();
        was_open_ = app.find_workbook(name) != nullptr;
        book_ = &app.open_workbook(path);
    }
    ~TemplateBook() {
        if (!was_open_) book_->close(false);
    }
    TemplateBook(const TemplateBook&) = delete;
    TemplateBook& operator=(const TemplateBook&) = delete;
    Workbook& book() { return *book_; }

  private:
    Application& app_;
    Workbook* book_ = nullptr;
    bool was_open_ = false;
};

Worksheet& CopyTemplateSheet(Application& app, Worksheet& source, bool new_workbook) {
    if (new_workbook) {
        Workbook& book = source.copy_to_new_workbook();
        return *book.active_sheet();
    }
    Workbook* target = app.active_workbook();
    if (target == nullptr) throw EngineError(errors::kObjectNotSet);
    Worksheet& copy = source.copy_after(target->sheet(target->sheet_count()));
    copy.activate();
    return copy;
}

void EmptySampleRows(Engine& engine, Worksheet& sheet) {
    sheet.rows(kBlankFirstRow, kBlankLastRow).clear_contents();
    while (sheet.shape_count() > 0) sheet.delete_shape(sheet.shape(1).name);
    // The copy was made with events off, so no activation told the engine its kind.
    engine.DetectSheetKind();
    engine.RecalculateAll(kRecalculateSilently);
}

}  // namespace

std::vector<ProjectTemplate> BuiltInTemplates(std::string_view addin_folder) {
    std::vector<ProjectTemplate> list;
    for (const BuiltIn& b : kBuiltIns) {
        const std::string path = (std::filesystem::path(addin_folder) / b.file).string();
        list.push_back({std::string(b.list_text), path, std::string(b.sheet), 0});
    }
    return list;
}

int LastCustomTemplateRow(Worksheet& library) { return library.last_used_row(kColumnCA); }

std::vector<ProjectTemplate> CustomTemplates(Worksheet& library) {
    std::vector<ProjectTemplate> list;
    const int last = LastCustomTemplateRow(library);
    for (int row = 1; row <= last; ++row) {
        list.push_back({CellText(library, row, kColumnCA), CellText(library, row, kColumnCB),
                        CellText(library, row, kColumnCC), row});
    }
    return list;
}

Worksheet& CreateProject(Engine& engine, const ProjectTemplate& chosen,
                         const ProjectOptions& options) {
    Application& app = engine.application();
    Worksheet* created = nullptr;
    {
        // Events stay off for the opening and copying and come back on every path.
        EventsOff events(app);
        TemplateBook source(app, chosen.path);
        Worksheet& sheet =
            chosen.sheet.empty() ? source.book().sheet(1) : source.book().sheet(chosen.sheet);
        created = &CopyTemplateSheet(app, sheet, options.new_workbook);
        if (options.blank && chosen.built_in()) EmptySampleRows(engine, *created);
    }
    try {
        SetOrganisationName(*created, options.organisation);
    } catch (...) {
        // The footer is a courtesy; the project stands without it.
    }
    return *created;
}

std::string OrganisationName(const Worksheet& sheet) {
    return host::text::mid(sheet.page_setup().left_footer, kFooterNameStart);
}

void SetOrganisationName(Worksheet& sheet, const std::string& name) {
    sheet.page_setup().left_footer = std::string(kFooterPrefix) + name;
}

}  // namespace calcbridge
