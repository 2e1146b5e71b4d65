// Registration files and the loading, connection and reporting of add-ins.
#include "host/ui/addins.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/model/error.hpp"
#include "host/ui/session.hpp"

namespace host::ui {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".addin";

bool valid_prog_id(const std::string& id) {
    if (id.empty() || id.front() == '.') return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

std::string trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

int parse_load_behavior(const std::string& text, const fs::path& file) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size() && value >= 0) return value;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(file.string() + ": LoadBehavior \"" + text + "\" is not a number");
}

std::string describe(const std::exception& e) {
    if (const auto* host_error = dynamic_cast<const model::HostError*>(&e))
        return std::to_string(host_error->number()) + " " + host_error->description();
    return e.what();
}

}  // namespace

// ---- Registrations ---------------------------------------------------------------------------

fs::path addin_registration_folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config != nullptr && *config != '\0') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr ? home : ".") / ".config";
    }
    return base / "quvero" / "addins";
}

fs::path registration_file(const fs::path& folder, const std::string& prog_id) {
    if (!valid_prog_id(prog_id))
        throw std::invalid_argument("\"" + prog_id + "\" cannot identify an add-in");
    return folder / (prog_id + std::string(kExtension));
}

AddinRegistration read_registration(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    AddinRegistration r;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        if (key == "ProgId")
            r.prog_id = value;
        else if (key == "FriendlyName")
            r.friendly_name = value;
        else if (key == "Description")
            r.description = value;
        else if (key == "LoadBehavior")
            r.load_behavior = parse_load_behavior(value, file);
        else if (key == "Path")
            r.library = value;
    }
    if (r.prog_id.empty()) throw std::runtime_error(file.string() + ": no ProgId");
    if (r.library.empty()) throw std::runtime_error(file.string() + ": no Path");
    return r;
}

fs::path write_registration(const fs::path& folder, const AddinRegistration& r) {
    const fs::path file = registration_file(folder, r.prog_id);
    for (const std::string* text : {&r.friendly_name, &r.description}) {
        if (text->find('\n') != std::string::npos)
            throw std::invalid_argument("a registration value cannot hold a line break");
    }
    fs::create_directories(folder);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "# Quvero add-in registration\n"
            << "ProgId=" << r.prog_id << '\n'
            << "FriendlyName=" << r.friendly_name << '\n'
            << "Description=" << r.description << '\n'
            << "LoadBehavior=" << r.load_behavior << '\n'
            << "Path=" << fs::absolute(r.library).string() << '\n';
        if (!out.flush()) throw std::runtime_error(temporary.string() + ": cannot be written");
    }
    fs::rename(temporary, file);
    return file;
}

bool remove_registration(const fs::path& folder, const std::string& prog_id) {
    return fs::remove(registration_file(folder, prog_id));
}

RegistrationList list_registrations(const fs::path& folder) {
    RegistrationList list;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return list;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == kExtension) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        try {
            list.registrations.push_back(read_registration(file));
        } catch (const std::exception& e) {
            list.broken.emplace_back(file, e.what());
        }
    }
    return list;
}

// ---- AddinManager ----------------------------------------------------------------------------

AddinManager::AddinManager(Session& session) : session_(&session) {}

AddinManager::~AddinManager() { shutdown(); }

int AddinManager::load_registered(const fs::path& folder) {
    RegistrationList list = list_registrations(folder);
    for (const auto& [file, problem] : list.broken) {
        session_->ui().message_box("加载项注册文件有误，已跳过：\r\n" + problem, Buttons::OK,
                                   Icon::Critical);
    }
    for (const AddinRegistration& registration : list.registrations) {
        if ((registration.load_behavior & kLoadBehaviorAtStartup) == 0) continue;
        connect(registration, ConnectMode::Startup);
    }
    return count();
}

// The library stays loaded once opened: forms, command bar handlers and event sinks that the
// add-in handed to the host may hold its code until the host itself ends.
AddinFactory AddinManager::load_factory(const AddinRegistration& registration) {
    std::error_code ec;
    if (!fs::is_regular_file(registration.library, ec))
        throw std::runtime_error("找不到文件 " + registration.library.string());
    void* handle = ::dlopen(registration.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        throw std::runtime_error(std::string("无法载入库：") + (why ? why : "unknown error"));
    }
    auto factory = reinterpret_cast<AddinFactory>(::dlsym(handle, kAddinFactorySymbol));
    if (factory == nullptr) {
        throw std::runtime_error(registration.library.string() + " 不是加载项：没有导出函数 " +
                                 kAddinFactorySymbol);
    }
    return factory;
}

void AddinManager::report(const AddinRegistration& registration, const std::string& problem) {
    session_->ui().message_box(
        "加载项“" + registration.display_name() + "”(" + registration.prog_id + ")" + problem,
        Buttons::OK, Icon::Critical);
}

template <class Call>
bool AddinManager::guarded(const AddinRegistration& registration, const char* step, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        report(registration, "在" + std::string(step) + "时出错：\r\n" + describe(e));
    } catch (...) {
        report(registration, "在" + std::string(step) + "时出错。");
    }
    return false;
}

bool AddinManager::connect(const AddinRegistration& registration, ConnectMode mode) {
    if (find(registration.prog_id) != nullptr) return true;
    std::unique_ptr<AddinConnection> connection;
    const bool created = guarded(registration, "载入", [&] {
        connection.reset(load_factory(registration)());
        if (!connection) throw std::runtime_error("加载项的工厂函数没有创建对象");
    });
    if (!created) return false;
    CustomArray custom;
    if (!guarded(registration, "连接",
                 [&] { connection->on_connection(*session_, mode, registration, custom); })) {
        return false;
    }
    loaded_.push_back({registration, std::move(connection)});
    return true;
}

void AddinManager::startup_complete() {
    for (Loaded& l : loaded_) {
        CustomArray custom;
        guarded(l.registration, "启动完成", [&] { l.connection->on_startup_complete(custom); });
    }
}

bool AddinManager::disconnect(const std::string& prog_id, DisconnectMode mode) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(),
                           [&](const Loaded& l) { return l.registration.prog_id == prog_id; });
    if (it == loaded_.end()) return false;
    Loaded loaded = std::move(*it);
    loaded_.erase(it);
    CustomArray custom;
    guarded(loaded.registration, "断开连接",
            [&] { loaded.connection->on_disconnection(mode, custom); });
    return true;
}

void AddinManager::shutdown() {
    for (Loaded& l : loaded_) {
        CustomArray custom;
        guarded(l.registration, "关闭", [&] { l.connection->on_begin_shutdown(custom); });
    }
    while (!loaded_.empty())
        disconnect(loaded_.back().registration.prog_id, DisconnectMode::HostShutdown);
}

AddinConnection* AddinManager::find(const std::string& prog_id) const {
    for (const Loaded& l : loaded_) {
        if (l.registration.prog_id == prog_id) return l.connection.get();
    }
    return nullptr;
}

std::vector<AddinRegistration> AddinManager::connected() const {
    std::vector<AddinRegistration> all;
    for (const Loaded& l : loaded_) all.push_back(l.registration);
    return all;
}

}  // namespace host::ui
