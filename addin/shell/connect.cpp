// Connection and disconnection of the add-in, and the add-in-wide state they set up.
#include "addin/shell/connect.hpp"

#include <cstdlib>
#include <filesystem>

#include "addin/library/library_editor.hpp"
#include "addin/library/names_library.hpp"
#include "addin/library/totals_dialog.hpp"
#include "addin/shell/delete_rows.hpp"
#include "addin/shell/library_backup.hpp"
#include "addin/shell/toolbar.hpp"
#include "addin/shell/window.hpp"

namespace calcbridge {

Connect::Connect() = default;

// The dialogs and the sink go before the engine they serve; all end with the add-in.
Connect::~Connect() {
    totals_dialog_.reset();
    library_editor_.reset();
    library_backup_.reset();
    sink_.reset();
    engine_.reset();
}

UserForm11& Connect::TotalsDialog() {
    if (!totals_dialog_) totals_dialog_ = std::make_unique<UserForm11>(*engine_);
    totals_dialog_->HelpFile = Ui->help_file();
    return *totals_dialog_;
}

userform15& Connect::LibraryEditor() {
    if (!library_editor_) {
        library_editor_ = std::make_unique<userform15>(*engine_, [this]() -> Worksheet& {
            if (LibrarySheet == nullptr) host::model::raise_1004("名称库没有打开");
            return *LibrarySheet;
        });
        library_editor_->RefillToolbarLists = [this] {
            FillNameList(*this);
            FillAnnotationList(*this);
            FillRemarkList(*this);
        };
    }
    library_editor_->HelpFile = Ui->help_file();
    return *library_editor_;
}

// An imported library is a new workbook: the add-in takes its sheets and refreshes the window.
NamesLibraryBackup& Connect::LibraryBackup() {
    if (!library_backup_) {
        library_backup_ = std::make_unique<NamesLibraryBackup>(*Application, *Ui, AddinFolder);
        library_backup_->LibraryReopened = [this](Workbook& library) {
            LibrarySheet = &library.sheet(kLibrarySheetName);
            RebarLibrarySheet = library.find_sheet(kRebarLibrarySheetName);
            RefreshWindowForSheet(*this);
        };
        // While the replaced library is closed its sheets are gone: drop the references so
        // nothing reaches a closed workbook before the import reopens it.
        library_backup_->LibraryClosed = [this] {
            LibrarySheet = nullptr;
            RebarLibrarySheet = nullptr;
        };
    }
    return *library_backup_;
}

std::string Connect::AddinPath(std::string_view relative) const {
    if (AddinFolder.ends_with('/')) return AddinFolder + std::string(relative);
    return AddinFolder + "/" + std::string(relative);
}

std::string Connect::HomePageAddress() {
    const char* setting = std::getenv("QUVERO_HOME_PAGE");
    if (setting != nullptr && *setting != '\0') return setting;
    return "https://quvero.example.org/";
}

void Connect::IDTExtensibility2_OnConnection(host::ui::Session& Application,
                                             host::ui::ConnectMode /*ConnectMode*/,
                                             const host::ui::AddinRegistration& AddInInst,
                                             host::ui::CustomArray& /*custom*/) {
    this->Application = &Application.application();
    Ui = &Application.ui();
    AddinFolder = std::filesystem::absolute(AddInInst.library).parent_path().string();
    library_backup_.reset();  // it keeps the folder it was made for
    if (!engine_ || &engine_->application() != this->Application) {
        totals_dialog_.reset();
        library_editor_.reset();
        library_backup_.reset();
        sink_.reset();
        engine_ = std::make_unique<Engine>(*this->Application, *Ui);
    }
    删除工具条(*this);
    OpenLibrary();
    BindApplicationEvents();
    Y添加工具栏(*this);
    RefreshToolbarState(*this);
    SetHelpFile(*this);
    BindDeleteInterceptors(*this);
    EngineState& state = engine_->state();
    state.ScreenUpdatingState = true;
    state.TotalsBusy = false;
}

// Opens the names library (hidden, as an add-in workbook) and makes sure it holds the rebar
// sketch sheet, seeding it once from the rebar template.
void Connect::OpenLibrary() {
    Workbook& library = Application->open_workbook(AddinPath(kLibraryBook));
    LibrarySheet = &library.sheet(kLibrarySheetName);
    if (library.find_sheet(kRebarLibrarySheetName) == nullptr) SeedRebarLibrary(library);
    RebarLibrarySheet = &library.sheet(kRebarLibrarySheetName);
}

void Connect::SeedRebarLibrary(Workbook& library) {
    Worksheet& sketches = library.add_sheet(std::string(kRebarLibrarySheetName));
    Workbook& rebar_template = Application->open_workbook(AddinPath(kRebarTemplateBook));
    Worksheet& source = rebar_template.sheet(kRebarTemplateSheet);
    for (int i = 1; i <= source.shape_count(); ++i) {
        source.copy_shape(source.shape(i).name);
        sketches.paste();
    }
    rebar_template.close();
}

void Connect::WireEventSinkHooks() {
    EventClassModule& sink = *sink_;
    sink.RefreshWindowForSheet = [this](Worksheet&) {
        if (connected()) RefreshWindowForSheet(*this);
    };
    sink.DeleteSelectedRows = [this] {
        return connected() && calcbridge::DeleteSelectedRows(engine());
    };
    sink.DisableSheetCommands = [this] {
        if (connected()) calcbridge::DisableSheetCommands(*this);
    };
    // Saving any workbook saves the library too; saving the library raises the same event,
    // which must not save it again.
    sink.SaveLibrary = [this, saving = false]() mutable {
        if (!connected() || saving) return;
        Workbook* library = Application->find_workbook(kLibraryBook);
        if (library == nullptr) return;
        saving = true;
        try {
            library->save();
        } catch (...) {
            saving = false;
            throw;
        }
        saving = false;
    };
}

void Connect::BindApplicationEvents() {
    if (!sink_) {
        sink_ = std::make_unique<EventClassModule>(*engine_);
        WireEventSinkHooks();
    }
    sink_->Bind();
    Application->set_move_after_return_direction(host::model::Direction::Down);
}

void Connect::IDTExtensibility2_OnDisconnection(host::ui::DisconnectMode /*RemoveMode*/,
                                                host::ui::CustomArray& /*custom*/) {
    删除工具条(*this);
    Workbook& library = Application->workbook(kLibraryBook);
    library.save();
    library.close();
    // An add-in that is no longer connected hears no more of the application's events.
    if (sink_) sink_->Unbind();
    Application = nullptr;
    cbbButton1 = cbbButton2 = cbbButton3 = nullptr;
    cbbButton1_events.reset();
    cbbButton2_events.reset();
    cbbButton3_events.reset();
    LibrarySheet = nullptr;
    RebarLibrarySheet = nullptr;
}

void Connect::IDTExtensibility2_OnAddInsUpdate(host::ui::CustomArray&) {}
void Connect::IDTExtensibility2_OnStartupComplete(host::ui::CustomArray&) {}
void Connect::IDTExtensibility2_OnBeginShutdown(host::ui::CustomArray&) {}

void Connect::on_connection(host::ui::Session& application, host::ui::ConnectMode mode,
                            const host::ui::AddinRegistration& instance,
                            host::ui::CustomArray& custom) {
    IDTExtensibility2_OnConnection(application, mode, instance, custom);
}
void Connect::on_disconnection(host::ui::DisconnectMode mode, host::ui::CustomArray& custom) {
    IDTExtensibility2_OnDisconnection(mode, custom);
}
void Connect::on_addins_update(host::ui::CustomArray& custom) {
    IDTExtensibility2_OnAddInsUpdate(custom);
}
void Connect::on_startup_complete(host::ui::CustomArray& custom) {
    IDTExtensibility2_OnStartupComplete(custom);
}
void Connect::on_begin_shutdown(host::ui::CustomArray& custom) {
    IDTExtensibility2_OnBeginShutdown(custom);
}

}  // namespace calcbridge
