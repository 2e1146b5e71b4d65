// The help viewer on the add-in's help file of this build: every topic id of the topic table
// opens its page, the contents tree holds the whole tree, links and the style sheet load from
// the file, "软件帮助？" opens the start page, and a missing or broken file is reported in the
// viewer by its name.
#include "workbench/help/help_viewer.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/workbench/qt_environment.hpp"
#include "workbench/qt_backend.hpp"

namespace quvero::workbench::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kHelpFile = fs::path(QUVERO_BINARY_DIR) / "addin" / fs::u8path("帮助.chm");
const fs::path kHelpSources = fs::path(QUVERO_SOURCE_DIR) / "companions" / "help";

// The rows of a source table without its comments, split on tabs.
std::vector<std::vector<std::string>> ReadTable(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

class HelpViewerTest : public ::testing::Test {
  protected:
    void TearDown() override { delete help::current_viewer(); }
    help::HelpViewer& Show(const fs::path& file, int topic) {
        backend.show_help(file.string(), topic);
        help::HelpViewer* viewer = help::current_viewer();
        if (viewer == nullptr) throw std::runtime_error("no help viewer opened");
        return *viewer;
    }
    QtBackend backend;
};

TEST_F(HelpViewerTest, EveryTopicIdOpensItsPageAndMarksItInTheContents) {
    const auto topics = ReadTable(kHelpSources / "help_topics.tsv");
    ASSERT_GE(topics.size(), 10u);
    for (const auto& topic : topics) {  // id, alias, page, title
        SCOPED_TRACE(topic[0]);
        help::HelpViewer& viewer = Show(kHelpFile, std::stoi(topic[0]));
        EXPECT_EQ(viewer.page_title(), Text(topic[3]));
        EXPECT_TRUE(viewer.problem().isEmpty()) << viewer.problem().toStdString();
        EXPECT_TRUE(viewer.isVisible());
        ASSERT_NE(viewer.contents()->currentItem(), nullptr);
        EXPECT_EQ(viewer.contents()->currentItem()->data(0, Qt::UserRole).toString(),
                  Text(topic[2]));
    }
}

TEST_F(HelpViewerTest, ContentsTreeFollowsTheSitemapAndOpensPages) {
    help::HelpViewer& viewer = Show(kHelpFile, 0);
    const auto entries = ReadTable(kHelpSources / "contents.tsv");  // depth, page, title
    std::vector<QString> titles;
    for (QTreeWidgetItemIterator it(viewer.contents()); *it; ++it) {
        int depth = 1;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        titles.push_back(QString::number(depth) + ' ' + (*it)->text(0));
    }
    std::vector<QString> expected;
    for (const auto& entry : entries) expected.push_back(Text(entry[0] + " " + entry[2]));
    EXPECT_EQ(titles, expected);

    // Choosing an entry shows its page; a link inside a page follows to the linked page.
    const auto found = viewer.contents()->findItems(QStringLiteral("招标代理服务收费计算"),
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    viewer.contents()->setCurrentItem(found.front());
    EXPECT_EQ(viewer.page_title(), QStringLiteral("招标代理服务收费计算"));
    viewer.browser()->setSource(QUrl(QStringLiteral("totals.htm")));
    EXPECT_EQ(viewer.page_title(), QStringLiteral("安装项目汇总（项目自动汇总）"));
    EXPECT_FALSE(viewer.browser()
                     ->loadResource(QTextDocument::StyleSheetResource, QUrl("style.css"))
                     .toString()
                     .isEmpty());
}

TEST_F(HelpViewerTest, UnknownTopicShowsTheStartPageAndSaysSo) {
    help::HelpViewer& viewer = Show(kHelpFile, 999);
    EXPECT_EQ(viewer.page_title(), QStringLiteral("Quvero 帮助"));
    EXPECT_TRUE(viewer.problem().contains(QStringLiteral("999")));
}

TEST_F(HelpViewerTest, MissingOrBrokenFileIsReportedByName) {
    const fs::path folder = fs::temp_directory_path() / "quvero_help_viewer_test";
    fs::create_directories(folder);
    const fs::path broken = folder / fs::u8path("坏的.chm");
    std::ofstream(broken, std::ios::binary) << "ITSF this is no help file";
    const fs::path truncated = folder / "truncated.chm";
    {
        std::ifstream in(kHelpFile, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary) << head;
    }
    for (const fs::path& file : {folder / "missing.chm", broken, truncated}) {
        SCOPED_TRACE(file.string());
        help::HelpViewer& viewer = Show(file, 100);
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_TRUE(viewer.problem().contains(QString::fromStdString(file.string())))
            << viewer.problem().toStdString();
        EXPECT_TRUE(viewer.browser()->toPlainText().contains(QStringLiteral("无法显示帮助")));
    }
    // The same viewer opens the real file again afterwards.
    EXPECT_EQ(Show(kHelpFile, 140).page_title(), QStringLiteral("招标代理服务收费计算"));
    fs::remove_all(folder);
}

TEST_F(WorkbenchTest, SoftwareHelpOpensTheHelpFileAtItsStart) {
    host::ui::CommandBar& bar = bench->session().ui().command_bars()["Quvero"];
    bench->session().click(bar.controls()["关于..."].controls()["软件帮助？"]);
    help::HelpViewer* viewer = help::current_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->page_title(), QStringLiteral("Quvero 帮助"));
    EXPECT_TRUE(viewer->problem().isEmpty()) << viewer->problem().toStdString();
    EXPECT_GT(viewer->contents()->topLevelItemCount(), 3);
    // Seen as the user sees it, at the totals dialog's topic.
    viewer->show_topic(100);
    const QString shot = QDir(QStringLiteral(QUVERO_BINARY_DIR)).filePath("help-viewer.png");
    EXPECT_TRUE(viewer->grab().save(shot));
    delete viewer;
}

}  // namespace
}  // namespace quvero::workbench::testing
