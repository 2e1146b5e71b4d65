// Add-ins: the per-user registrations, loading a registered add-in's shared library through its
// one exported factory, and the five connection calls at their moments (start, start-up
// complete, shutdown, unloading). An add-in that cannot be loaded or whose connection fails is
// reported to the user by its name, and the host goes on without it.
//
// A registration is one small text file per add-in under $XDG_CONFIG_HOME/quvero/addins/
// (default ~/.config/quvero/addins/), lines of "Key=Value" in UTF-8:
//   ProgId=Calcbridge.Connect
//   FriendlyName=Quvero软件
//   Description=建筑安装\土建\钢筋工程量计算软件
//   LoadBehavior=3
//   Path=/abs/path/libCalcbridge.so
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host::ui {

class Session;

enum class ConnectMode { AfterStartup = 0, Startup = 1, External = 2, CommandLine = 3 };
enum class DisconnectMode { HostShutdown = 0, UserClosed = 1 };
using CustomArray = std::vector<std::string>;

// Load behaviour bits: 1 loaded now, 2 loaded at every start of the host. An add-in whose
// behaviour has the start bit (2 or 3) is loaded when the host starts.
inline constexpr int kLoadBehaviorConnected = 1;
inline constexpr int kLoadBehaviorAtStartup = 2;
inline constexpr int kLoadBehaviorDefault = kLoadBehaviorConnected | kLoadBehaviorAtStartup;

struct AddinRegistration {
    std::string prog_id{};  // "Calcbridge.Connect"; also names the registration file
    std::string friendly_name{};
    std::string description{};
    int load_behavior = kLoadBehaviorDefault;
    std::filesystem::path library{};  // absolute path of the add-in's shared library

    // The name the user knows the add-in by: the friendly name, else the identifier.
    const std::string& display_name() const {
        return friendly_name.empty() ? prog_id : friendly_name;
    }
};

// The connection interface every add-in implements; the host owns the object its factory
// creates and calls these on the user-interface thread, one at a time. Exceptions leaving a
// call tell the host that the step failed.
class AddinConnection {
  public:
    virtual ~AddinConnection() = default;
    // `application` is the running host; `instance` is the add-in's own registration (its
    // library path tells the add-in where its files are).
    virtual void on_connection(Session& application, ConnectMode mode,
                               const AddinRegistration& instance, CustomArray& custom) = 0;
    virtual void on_disconnection(DisconnectMode mode, CustomArray& custom) = 0;
    virtual void on_addins_update(CustomArray& custom) = 0;
    virtual void on_startup_complete(CustomArray& custom) = 0;
    virtual void on_begin_shutdown(CustomArray& custom) = 0;
};

// The one function an add-in library exports, with C linkage, under kAddinFactorySymbol.
using AddinFactory = AddinConnection* (*)();
inline constexpr const char* kAddinFactorySymbol = "quvero_addin_create";

// --- Registrations ---------------------------------------------------------------------------

// $XDG_CONFIG_HOME/quvero/addins, or ~/.config/quvero/addins when the variable is unset.
std::filesystem::path addin_registration_folder();
// The file that holds the registration of prog_id in folder.
std::filesystem::path registration_file(const std::filesystem::path& folder,
                                        const std::string& prog_id);
// Reads one registration; std::runtime_error naming the file and the problem when it is
// unreadable or lacks ProgId or Path.
AddinRegistration read_registration(const std::filesystem::path& file);
// Writes (or replaces) the registration, creating the folder; returns the file written.
// An identifier that could not name a file (empty, "/", leading ".") raises
// std::invalid_argument.
std::filesystem::path write_registration(const std::filesystem::path& folder,
                                         const AddinRegistration& registration);
// Removes the registration of prog_id; false when there was none.
bool remove_registration(const std::filesystem::path& folder, const std::string& prog_id);

struct RegistrationList {
    std::vector<AddinRegistration> registrations;                       // by identifier
    std::vector<std::pair<std::filesystem::path, std::string>> broken;  // file, problem
};
// Every registration file of the folder (none when the folder does not exist).
RegistrationList list_registrations(const std::filesystem::path& folder);

// --- The loaded add-ins of a running host ------------------------------------------------------

class AddinManager {
  public:
    explicit AddinManager(Session& session);
    // Disconnects every add-in still connected, as the host does when it closes.
    ~AddinManager();
    AddinManager(const AddinManager&) = delete;
    AddinManager& operator=(const AddinManager&) = delete;

    // Loads and connects every registration of the folder whose load behaviour has the start
    // bit, in identifier order. Broken registrations and failing add-ins are reported by name;
    // returns how many add-ins are connected afterwards.
    int load_registered(const std::filesystem::path& folder = addin_registration_folder());
    // Loads the library, creates the add-in through its factory and connects it. A failure is
    // reported to the user naming the add-in and returns false; the host goes on.
    bool connect(const AddinRegistration& registration, ConnectMode mode = ConnectMode::Startup);
    // Start-up complete, sent to every connected add-in once the host is ready.
    void startup_complete();
    // Unloads one add-in (the user unticks it); false when it is not connected.
    bool disconnect(const std::string& prog_id, DisconnectMode mode = DisconnectMode::UserClosed);
    // Shutdown: begin-shutdown to every add-in, then each is disconnected, the last
    // connected first.
    void shutdown();

    int count() const { return static_cast<int>(loaded_.size()); }
    // The connected add-in of that identifier, or nothing.
    AddinConnection* find(const std::string& prog_id) const;
    std::vector<AddinRegistration> connected() const;

  private:
    struct Loaded {
        AddinRegistration registration;
        std::unique_ptr<AddinConnection> connection;
    };
    AddinFactory load_factory(const AddinRegistration& registration);
    void report(const AddinRegistration& registration, const std::string& problem);
    // Runs one connection call; a failure is reported and returns false.
    template <class Call>
    bool guarded(const AddinRegistration& registration, const char* step, Call&& call);

    Session* session_;
    std::vector<Loaded> loaded_;
};

}  // namespace host::ui
