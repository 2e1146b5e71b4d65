// Add-in registrations and loading: a good add-in is connected and told of start-up and
// shutdown; a missing library, a library without the factory and a failing connection are
// reported by the add-in's name while the host goes on.
#include "host/ui/addins.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "host/ui/headless.hpp"
#include "host/ui/session.hpp"

namespace host::ui {
namespace {

namespace fs = std::filesystem;

class AddinsTest : public ::testing::Test {
  public:
    fs::path folder;
    HeadlessBackend backend;
    Session session{backend};

    AddinsTest() {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("quvero_addins_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
    }
    ~AddinsTest() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    static AddinRegistration Registration(std::string id, fs::path library,
                                          std::string name = "测试加载项") {
        return {std::move(id), std::move(name), "说明\\文字", kLoadBehaviorDefault,
                std::move(library)};
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> prompts;
        for (const auto& m : backend.messages()) prompts.push_back(m.message.prompt);
        return prompts;
    }
};

TEST_F(AddinsTest, RegistrationsAreWrittenReadListedAndRemoved) {
    const AddinRegistration written =
        Registration("Calcbridge.Connect", "/opt/quvero/libCalcbridge.so", "Quvero软件");
    const fs::path file = write_registration(folder, written);
    EXPECT_EQ(file, folder / "Calcbridge.Connect.addin");
    const AddinRegistration read = read_registration(file);
    EXPECT_EQ(read.prog_id, "Calcbridge.Connect");
    EXPECT_EQ(read.friendly_name, "Quvero软件");
    EXPECT_EQ(read.description, "说明\\文字");
    EXPECT_EQ(read.load_behavior, 3);
    EXPECT_EQ(read.library, "/opt/quvero/libCalcbridge.so");

    std::ofstream(folder / "broken.addin") << "FriendlyName=没有标识\n";
    RegistrationList list = list_registrations(folder);
    ASSERT_EQ(list.registrations.size(), 1u);
    ASSERT_EQ(list.broken.size(), 1u);
    EXPECT_NE(list.broken[0].second.find("no ProgId"), std::string::npos);

    EXPECT_TRUE(remove_registration(folder, "Calcbridge.Connect"));
    EXPECT_FALSE(remove_registration(folder, "Calcbridge.Connect"));
    EXPECT_TRUE(list_registrations(folder / "none").registrations.empty());
}

TEST_F(AddinsTest, IdentifiersThatCouldNameAnotherFileAreRefused) {
    for (const char* id : {"", "../evil", "a/b", ".hidden"})
        EXPECT_THROW(write_registration(folder, Registration(id, "/x.so")), std::invalid_argument)
            << id;
}

TEST_F(AddinsTest, TheFolderFollowsXdgConfigHome) {
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(addin_registration_folder(), fs::path("/tmp/cfg/quvero/addins"));
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/estimator", 1);
    EXPECT_EQ(addin_registration_folder(), fs::path("/home/estimator/.config/quvero/addins"));
}

TEST_F(AddinsTest, AGoodAddinIsConnectedToldOfStartupAndDisconnectedAtShutdown) {
    write_registration(folder, Registration("Test.Good", QUVERO_TEST_ADDIN_GOOD));
    AddinRegistration later = Registration("Test.Later", QUVERO_TEST_ADDIN_GOOD);
    later.load_behavior = 0;  // registered but not loaded at start
    write_registration(folder, later);
    {
        AddinManager addins(session);
        EXPECT_EQ(addins.load_registered(folder), 1);
        ASSERT_NE(addins.find("Test.Good"), nullptr);
        EXPECT_EQ(addins.find("Test.Later"), nullptr);
        addins.startup_complete();
        EXPECT_EQ(session.application().caption(), "Quvero|connect 1 Test.Good|ready");
    }
    EXPECT_EQ(session.application().caption(),
              "Quvero|connect 1 Test.Good|ready|shutdown|disconnect 0");
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(AddinsTest, FailingAddinsAreReportedByNameAndTheHostGoesOn) {
    write_registration(folder, Registration("A.Missing", folder / "libGone.so", "缺失的加载项"));
    write_registration(folder, Registration("B.NoFactory", QUVERO_TEST_ADDIN_NOFACTORY, "无工厂"));
    write_registration(folder, Registration("C.Throwing", QUVERO_TEST_ADDIN_THROWING, "连接出错"));
    write_registration(folder, Registration("D.Good", QUVERO_TEST_ADDIN_GOOD, "正常"));
    AddinManager addins(session);
    EXPECT_EQ(addins.load_registered(folder), 1);
    EXPECT_NE(addins.find("D.Good"), nullptr);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[0].starts_with("加载项“缺失的加载项”(A.Missing)在载入时出错"))
        << messages[0];
    EXPECT_NE(messages[0].find("libGone.so"), std::string::npos);
    EXPECT_TRUE(messages[1].starts_with("加载项“无工厂”(B.NoFactory)在载入时出错")) << messages[1];
    EXPECT_NE(messages[1].find("quvero_addin_create"), std::string::npos);
    EXPECT_TRUE(messages[2].starts_with("加载项“连接出错”(C.Throwing)在连接时出错")) << messages[2];
    EXPECT_NE(messages[2].find("1004 sujuku.xla: file not found"), std::string::npos);
    EXPECT_EQ(backend.messages()[2].message.icon, Icon::Critical);
}

TEST_F(AddinsTest, AnAddinIsUnloadedOnItsOwn) {
    AddinManager addins(session);
    ASSERT_TRUE(addins.connect(Registration("Test.Good", QUVERO_TEST_ADDIN_GOOD)));
    EXPECT_TRUE(addins.connect(Registration("Test.Good", QUVERO_TEST_ADDIN_GOOD)));  // once only
    EXPECT_EQ(addins.count(), 1);
    EXPECT_TRUE(addins.disconnect("Test.Good"));
    EXPECT_FALSE(addins.disconnect("Test.Good"));
    EXPECT_EQ(session.application().caption(), "Quvero|connect 1 Test.Good|disconnect 1");
}

}  // namespace
}  // namespace host::ui
