// The real libCalcbridge.so, loaded by the host's add-in loader from a folder that holds its
// companion files: connected through its exported factory, failing by name without them.
#include "host/ui/addins.hpp"
#include "tests/addin/shell/shell_fixture.hpp"

namespace calcbridge::testing {
namespace {

class LoadingTest : public ShellTest {
  public:
    host::ui::AddinRegistration Installed() {
        fs::copy_file(QUVERO_CALCBRIDGE_LIBRARY, folder / "libCalcbridge.so",
                      fs::copy_options::overwrite_existing);
        return {"Calcbridge.Connect", "Quvero软件", "建筑安装\\土建\\钢筋工程量计算软件",
                host::ui::kLoadBehaviorDefault, folder / "libCalcbridge.so"};
    }
};

TEST_F(LoadingTest, TheHostLoadsCalcbridgeAndItsBarDrivesTheEngine) {
    {
        host::ui::AddinManager addins(session);
        ASSERT_TRUE(addins.connect(Installed()));
        EXPECT_TRUE(backend.messages().empty());
        ASSERT_NE(app.find_workbook("sujuku.xla"), nullptr);
        Worksheet& sheet = OpenSheet("tzq_suantj");
        session.type_into_cell(sheet.range("f8"), "1.5*2");
        EXPECT_EQ(sheet.range("e8").value().number(), 3);
        Click("全部重算");
        EXPECT_FALSE(backend.messages().empty());
        fs::remove(folder / "sujuku.xla");
    }
    // Shutdown disconnected the add-in: bar gone, library saved and closed.
    EXPECT_EQ(ui.command_bars().find("Quvero"), nullptr);
    EXPECT_EQ(app.find_workbook("sujuku.xla"), nullptr);
    EXPECT_TRUE(fs::exists(folder / "sujuku.xla"));
}

TEST_F(LoadingTest, WithoutItsLibraryCalcbridgeFailsByNameAndTheHostGoesOn) {
    const host::ui::AddinRegistration registration = Installed();
    fs::remove(folder / "sujuku.xla");
    host::ui::AddinManager addins(session);
    EXPECT_FALSE(addins.connect(registration));
    ASSERT_EQ(backend.messages().size(), 1u);
    const std::string& message = backend.messages()[0].message.prompt;
    EXPECT_TRUE(message.starts_with("加载项“Quvero软件”(Calcbridge.Connect)在连接时出错"))
        << message;
    EXPECT_NE(message.find("1004"), std::string::npos) << message;
    EXPECT_NE(message.find("sujuku.xla"), std::string::npos) << message;
    EXPECT_EQ(ui.command_bars().find("Quvero"), nullptr);
    EXPECT_EQ(addins.count(), 0);
    Worksheet& sheet = OpenSheet("tzq_suantj");  // the host still works
    EXPECT_TRUE(session.type_into_cell(sheet.range("f8"), "2"));
}

}  // namespace
}  // namespace calcbridge::testing
