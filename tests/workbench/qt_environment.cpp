#include "tests/workbench/qt_environment.hpp"

#include <unistd.h>

#include <QDir>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <string>

#include "examples/example_project.hpp"
#include "host/ui/addins.hpp"

namespace quvero::workbench::testing {

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                       ? QByteArray("offscreen")
                                       : qgetenv("QT_QPA_PLATFORM"));
        static int argc = 1;
        static char name[] = "test_workbench";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        set_up_application();
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A folder of this test's own holding the built add-in (linked) and copies of its companion
// files, so what the add-in saves beside itself (the names library after an edit) stays in
// the test instead of changing the build tree under other tests that read or copy it.
std::filesystem::path private_addin_folder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(QUVERO_BINARY_DIR) / "addin";
    fs::create_directories(folder);
    fs::create_symlink(built / "libCalcbridge.so", folder / "libCalcbridge.so");
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.starts_with('.') || name.ends_with(".so") ||
            name.ends_with(".cmake"))
            continue;
        fs::copy_file(entry.path(), folder / name);
    }
    return folder;
}

}  // namespace

void WorkbenchTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the suite (two build trees) out of each other's files.
    folder = std::filesystem::temp_directory_path() /
             (std::string("quvero_workbench_") + info->test_suite_name() + "_" + info->name() +
              "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Registered add-ins come from the user's configuration folder: the tests use their own.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
    // Calcbridge of this build is registered there, as `quvero addin register` does.
    host::ui::AddinRegistration calcbridge;
    calcbridge.prog_id = "Calcbridge.Connect";
    calcbridge.friendly_name = "Quvero软件";
    calcbridge.library = private_addin_folder(folder / "addin") / "libCalcbridge.so";
    host::ui::write_registration(host::ui::addin_registration_folder(), calcbridge);
    bench = std::make_unique<Workbench>();
    bench->window().resize(1200, 760);
    bench->window().show();
}

void WorkbenchTest::TearDown() {
    bench.reset();
    std::filesystem::remove_all(folder);
}

void WorkbenchTest::OpenExample(bool recalculated) {
    const auto file = folder / "project.xlsx";
    std::filesystem::copy_file(std::filesystem::path(QUVERO_SOURCE_DIR) / "examples/project.xlsx",
                               file);
    if (recalculated) {
        const std::string command = std::string("\"" QUVERO_EXE "\" recalc \"") + file.string() +
                                    "\" > \"" + (folder / "recalc.log").string() + "\" 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    ASSERT_TRUE(bench->window().open_file(QString::fromStdString(file.string())));
}

void WorkbenchTest::ShowSheet(const std::string& name) {
    QTabBar* tabs = bench->window().sheet_tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QString::fromStdString(name)) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
    FAIL() << "no tab " << name;
}

QImage WorkbenchTest::Screenshot(const QString& name) {
    QApplication::processEvents();
    const QImage image = bench->window().grab().toImage();
    const QString dir = QStringLiteral(QUVERO_BINARY_DIR "/tests/workbench");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

}  // namespace quvero::workbench::testing
