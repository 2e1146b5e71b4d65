// `quvero addin`: register writes the registration a host reads at start, list shows it,
// unregister removes it; libraries that are no add-ins are refused.
#include "cli/addin_command.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "host/ui/addins.hpp"

namespace quvero::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Addin(AddinOptions options) {
    std::ostringstream out, err;
    const int code = run_addin(options, out, err);
    return {code, out.str(), err.str()};
}

TEST(AddinCommand, RegisterListUnregister) {
    const fs::path folder =
        fs::temp_directory_path() / ("quvero_addin_cli_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    using Action = AddinOptions::Action;

    Outcome listed = Addin({Action::List, {}, {}, folder});
    EXPECT_EQ(listed.code, 0);
    EXPECT_NE(listed.out.find("no add-ins registered"), std::string::npos);

    Outcome registered = Addin({Action::Register, default_addin_library(), {}, folder});
    ASSERT_EQ(registered.code, 0) << registered.err;
    const host::ui::AddinRegistration r =
        host::ui::read_registration(folder / "Calcbridge.Connect.addin");
    EXPECT_EQ(r.friendly_name, "Quvero软件");
    EXPECT_EQ(r.description, "建筑安装\\土建\\钢筋工程量计算软件");
    EXPECT_EQ(r.load_behavior, 3);
    EXPECT_EQ(r.library, default_addin_library());

    listed = Addin({Action::List, {}, {}, folder});
    EXPECT_NE(listed.out.find("Calcbridge.Connect  Quvero软件  load behaviour 3"),
              std::string::npos)
        << listed.out;

    Outcome refused = Addin({Action::Register, folder / "nothing.so", {}, folder});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("no such file"), std::string::npos);

    EXPECT_EQ(Addin({Action::Unregister, {}, {}, folder}).code, 0);
    Outcome again = Addin({Action::Unregister, {}, {}, folder});
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("not registered"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace quvero::cli
