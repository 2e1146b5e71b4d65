// Connect: the add-in's connection class, created by the host through the library's one
// exported factory (addin/shell/factory.cpp). It owns the add-in-wide state that every command
// shares from connection to disconnection (the application, the names-library sheets, the
// add-in's folder, the event sink, the command bar's event fields) and the engine, which lives
// as long as the add-in is loaded.
//
// The connection steps run in a fixed order and do not catch: the first that fails ends the
// connection and its error goes back to the host, which reports the add-in as failed.
#pragma once

#include <memory>
#include <string>

#include "addin/engine/engine.hpp"
#include "addin/engine/event_sink.hpp"
#include "host/ui/addins.hpp"
#include "host/ui/command_bars.hpp"
#include "host/ui/session.hpp"

namespace calcbridge {

using host::ui::CommandBarControl;
class UserForm11;
class userform15;
class NamesLibraryBackup;

// The add-in's version, shown in the window caption as "V3.54".
inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 54;

inline constexpr std::string_view kProgId = "Calcbridge.Connect";
inline constexpr std::string_view kFriendlyName = "Quvero软件";
inline constexpr std::string_view kDescription = "建筑安装\\土建\\钢筋工程量计算软件";

// Companion files, relative to AddinFolder.
inline constexpr std::string_view kLibraryBook = "sujuku.xla";
inline constexpr std::string_view kLibrarySheetName = "名称库";
inline constexpr std::string_view kRebarLibrarySheetName = "钢筋库";
inline constexpr std::string_view kRebarTemplateBook = "gjmuban.xla";
inline constexpr std::string_view kRebarTemplateSheet = "钢筋算量表";

class Connect : public host::ui::AddinConnection {
  public:
    Connect();
    ~Connect() override;
    Connect(const Connect&) = delete;
    Connect& operator=(const Connect&) = delete;

    // The five connection operations, under the names the add-in gives them.
    void IDTExtensibility2_OnConnection(host::ui::Session& Application,
                                        host::ui::ConnectMode ConnectMode,
                                        const host::ui::AddinRegistration& AddInInst,
                                        host::ui::CustomArray& custom);
    void IDTExtensibility2_OnDisconnection(host::ui::DisconnectMode RemoveMode,
                                           host::ui::CustomArray& custom);
    void IDTExtensibility2_OnAddInsUpdate(host::ui::CustomArray& custom);
    void IDTExtensibility2_OnStartupComplete(host::ui::CustomArray& custom);
    void IDTExtensibility2_OnBeginShutdown(host::ui::CustomArray& custom);

    // Connects the event sink to the application and sets the move after Enter to down.
    void BindApplicationEvents();

    // --- Add-in-wide state -------------------------------------------------------------------
    // The application; null while not connected.
    host::model::Application* Application = nullptr;
    // The UI services of the same host (message boxes, forms, command bars).
    host::ui::Services* Ui = nullptr;
    Worksheet* LibrarySheet = nullptr;
    Worksheet* RebarLibrarySheet = nullptr;
    // The folder of the loaded library, without a trailing "/" unless it is the root.
    std::string AddinFolder;
    // AddinFolder followed by "/" and a relative name.
    std::string AddinPath(std::string_view relative) const;

    // The engine and the event sink; they exist from the first connection on.
    Engine& engine() const { return *engine_; }
    EventClassModule& EventSink() const { return *sink_; }
    bool connected() const { return Application != nullptr; }

    // The command bar's event fields, bound by Y添加工具栏.
    CommandBarControl* cbbButton1 = nullptr;  // every custom button (click)
    CommandBarControl* cbbButton2 = nullptr;  // "标注"
    CommandBarControl* cbbButton3 = nullptr;  // "名称"
    CommandBarControl* cbbButton4 = nullptr;  // "备注"
    CommandBarControl* cbbButton5 = nullptr;  // "变量"
    host::ui::Subscription cbbButton1_events, cbbButton2_events, cbbButton3_events,
        cbbButton4_events, cbbButton5_events;

    // Handlers of the bar (toolbar.cpp, router.cpp).
    void cbbButton1_Click(CommandBarControl& Ctrl, bool& CancelDefault);
    void cbbButton2_Change(CommandBarControl& Ctrl);
    void cbbButton3_Change(CommandBarControl& Ctrl);
    void cbbButton4_Change(CommandBarControl& Ctrl);
    void cbbButton5_Change(CommandBarControl& Ctrl);

    // The dialogs and tools of the bar, made on first use and kept while the add-in is loaded.
    UserForm11& TotalsDialog();
    userform15& LibraryEditor();
    NamesLibraryBackup& LibraryBackup();

    // The home page's address: the setting QUVERO_HOME_PAGE, else the product's own page.
    static std::string HomePageAddress();

  private:
    // AddinConnection, forwarded to the operations above.
    void on_connection(host::ui::Session& application, host::ui::ConnectMode mode,
                       const host::ui::AddinRegistration& instance,
                       host::ui::CustomArray& custom) override;
    void on_disconnection(host::ui::DisconnectMode mode, host::ui::CustomArray& custom) override;
    void on_addins_update(host::ui::CustomArray& custom) override;
    void on_startup_complete(host::ui::CustomArray& custom) override;
    void on_begin_shutdown(host::ui::CustomArray& custom) override;

    void OpenLibrary();
    void SeedRebarLibrary(Workbook& library);
    void WireEventSinkHooks();

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EventClassModule> sink_;
    std::unique_ptr<UserForm11> totals_dialog_;
    std::unique_ptr<userform15> library_editor_;
    std::unique_ptr<NamesLibraryBackup> library_backup_;
};

}  // namespace calcbridge
