// What the workbench offers around the grid: conditional formats shown on the cells in sight,
// pictures inserted from files, drawn, picked, moved, copied, pasted and deleted, the sheet
// printed to PDF with its page setup (pages, title rows, footer codes, annotations), the
// recent files and the "Add-ins" dialog.
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "host/model/application.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/addins.hpp"
#include "host/ui/command_bars.hpp"
#include "tests/workbench/qt_environment.hpp"
#include "workbench/addins_dialog.hpp"
#include "workbench/cell_look.hpp"
#include "workbench/sheet_printer.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench::testing {
namespace {

using host::model::CfOperator;
using host::model::Worksheet;

class ExtrasTest : public WorkbenchTest {
  protected:
    SheetView& View() { return *bench->window().view(); }
    Worksheet& Sheet() { return *View().sheet(); }
    // A new workbook whose writes the add-in does not see.
    Worksheet& NewSheet() {
        bench->window().new_workbook();
        bench->session().application().set_enable_events(false);
        return Sheet();
    }
    // Closes the next modal dialog (a message box) and keeps its text.
    void AnswerNextDialog() {
        QTimer::singleShot(0, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                dialog_text = box->text();
                box->reject();
            }
        });
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, at, View().viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(View().viewport(), &event);
    }
    QImage Grid() {
        QImage image(View().viewport()->size(), QImage::Format_RGB32);
        View().viewport()->render(&image);
        return image;
    }
    std::string Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
        return process.readAllStandardOutput().toStdString();
    }

    QString dialog_text;
};

TEST_F(ExtrasTest, ConditionalFormatsColourTheCellsThatMeetThem) {
    Worksheet& sheet = NewSheet();
    sheet.range("o4:o65536").format_conditions().add_cell_value(CfOperator::NotEqual, "0");
    sheet.range("o4").format_conditions().set_interior_color_index(1, 35);
    sheet.range("o4:o65536").format_conditions().add_cell_value(CfOperator::Equal, "0");
    sheet.range("o4").format_conditions().set_font_color_index(2, 3);
    sheet.range("o5").set_value(7.2);
    sheet.range("o6").set_value(0);
    sheet.range("o7").set_value("<V1>");
    const QColor green = palette_color(35, Qt::white), red = palette_color(3, Qt::black);
    EXPECT_EQ(cell_look(sheet, 5, 15, 1.0).fill, green);
    EXPECT_EQ(cell_look(sheet, 7, 15, 1.0).fill, green);
    EXPECT_FALSE(cell_look(sheet, 6, 15, 1.0).fill.isValid());
    EXPECT_EQ(cell_look(sheet, 6, 15, 1.0).text_color, red);
    EXPECT_FALSE(cell_look(sheet, 5, 14, 1.0).fill.isValid());
    // On screen: the filled cell's middle has the rule's colour.
    View().refresh();
    const QRect cell = View().cell_rect(5, 15);
    ASSERT_TRUE(View().viewport()->rect().contains(cell.center()));
    EXPECT_EQ(Grid().pixelColor(cell.left() + 3, cell.top() + 3), green);
}

// Pictures of each kind the user may insert, made by the test.
struct PictureFile {
    const char* name;
    const char* format;  // as the sheet keeps it
};

void WritePicture(const std::filesystem::path& file) {
    const QString path = QString::fromStdString(file.string());
    if (path.endsWith(QStringLiteral(".svg"))) {
        std::ofstream(file)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='40' "
               "viewBox='0 0 80 40'><rect width='80' height='40' fill='red'/></svg>";
        return;
    }
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path)) << file;
}

TEST_F(ExtrasTest, PicturesAreInsertedFromPngBmpJpegAndSvg) {
    Worksheet& sheet = NewSheet();
    const PictureFile files[] = {
        {"a.png", "png"}, {"b.bmp", "png"}, {"c.jpg", "jpeg"}, {"d.svg", "png"}};
    int row = 2;
    for (const PictureFile& picture : files) {
        const auto file = folder / picture.name;
        WritePicture(file);
        sheet.cells(row, 2).select();
        ASSERT_TRUE(bench->window().insert_picture(QString::fromStdString(file.string())))
            << picture.name;
        const host::model::Shape& shape = sheet.shape(sheet.shape_count());
        EXPECT_EQ(shape.picture_format, picture.format) << picture.name;
        EXPECT_DOUBLE_EQ(shape.width, 60);  // 80 pixels at 96 per inch
        EXPECT_DOUBLE_EQ(shape.height, 30);
        EXPECT_DOUBLE_EQ(shape.top, sheet.row_top(row));
        EXPECT_DOUBLE_EQ(shape.left, sheet.column_left(2));
        EXPECT_EQ(View().picked_shape(), &shape);
        // Drawn where it stands: red inside, the cells' white outside.
        const QRect rect =
            View().shapes().rect_of(&shape).translated(View().cell_rect(1, 1).topLeft());
        const QImage grid = Grid();
        EXPECT_GE(grid.pixelColor(rect.center()).red(), 250) << picture.name;
        EXPECT_LT(grid.pixelColor(rect.center()).green(), 30) << picture.name;
        row += 4;
    }
    EXPECT_EQ(sheet.shape_count(), 4);
    EXPECT_FALSE(sheet.workbook().saved());
    // A file that is no picture is refused with a message naming it; nothing is added.
    const auto text = folder / "notes.png";
    std::ofstream(text) << "not a picture";
    AnswerNextDialog();
    EXPECT_FALSE(bench->window().insert_picture(QString::fromStdString(text.string())));
    EXPECT_TRUE(dialog_text.contains(QStringLiteral("notes.png"))) << dialog_text.toStdString();
    EXPECT_EQ(sheet.shape_count(), 4);
}

TEST_F(ExtrasTest, APickedPictureMovesCopiesPastesAndDeletes) {
    Worksheet& sheet = NewSheet();
    const auto file = folder / "a.png";
    WritePicture(file);
    sheet.range("c3").select();
    ASSERT_TRUE(bench->window().insert_picture(QString::fromStdString(file.string())));
    host::model::Shape* shape = &sheet.shape(1);
    const double left = shape->left, top = shape->top;
    // A click elsewhere drops the pick; a click on the picture picks it and a drag moves it.
    const QPoint inside = View().cell_rect(3, 3).topLeft() + QPoint(10, 10);
    Mouse(QEvent::MouseButtonPress, View().cell_rect(10, 8).center(), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, View().cell_rect(10, 8).center(), Qt::NoButton);
    EXPECT_EQ(View().picked_shape(), nullptr);
    EXPECT_EQ(sheet.active_cell().address(false), "H10");
    Mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_EQ(View().picked_shape(), shape);
    Mouse(QEvent::MouseMove, inside + QPoint(40, 20), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, inside + QPoint(40, 20), Qt::NoButton);
    EXPECT_NEAR(shape->left - left, 30, 0.8);  // 40 pixels are 30 points
    EXPECT_NEAR(shape->top - top, 15, 0.8);
    EXPECT_EQ(sheet.active_cell().address(false), "H10");  // the cells kept their selection
    // Copied and pasted at the active cell, keeping its name; then the copy is deleted.
    QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonPress, View().cell_rect(20, 2).center(), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, View().cell_rect(20, 2).center(), Qt::NoButton);
    QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(sheet.shape_count(), 2);
    const host::model::Shape& copy = sheet.shape(2);
    EXPECT_EQ(copy.name, shape->name);
    EXPECT_DOUBLE_EQ(copy.top, sheet.row_top(20));
    EXPECT_EQ(copy.picture, shape->picture);
    EXPECT_EQ(View().picked_shape(), &copy);
    QTest::keyClick(&View(), Qt::Key_Delete);
    EXPECT_EQ(sheet.shape_count(), 1);
    EXPECT_EQ(View().picked_shape(), nullptr);
    EXPECT_EQ(&sheet.shape(1), shape);  // the twin that was not picked stays
}

// Two pictures picked together (Ctrl+click) become one group: drawn with both, moved by a
// drag, copied and pasted as a group, taken apart again; each change is one undo step.
TEST_F(ExtrasTest, PickedPicturesAreGroupedMovedUndoneAndUngrouped) {
    Worksheet& sheet = NewSheet();
    const auto file = folder / "a.png";
    WritePicture(file);
    for (const char* cell : {"c3", "e6"}) {
        sheet.range(cell).select();
        ASSERT_TRUE(bench->window().insert_picture(QString::fromStdString(file.string())));
    }
    const QPoint first = View().cell_rect(3, 3).topLeft() + QPoint(10, 10);
    const QPoint second = View().cell_rect(6, 5).topLeft() + QPoint(10, 10);
    Mouse(QEvent::MouseButtonPress, first, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, first, Qt::NoButton);
    EXPECT_FALSE(View().can_group_picked_shapes());
    Mouse(QEvent::MouseButtonPress, second, Qt::LeftButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, second, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(View().picked_shapes().size(), 2u);
    const std::string apart = sheet.shape(1).name + "," + sheet.shape(2).name;

    ASSERT_TRUE(View().group_picked_shapes());
    ASSERT_EQ(sheet.shape_count(), 1);
    host::model::Shape* group = &sheet.shape(1);
    ASSERT_TRUE(group->is_group());
    EXPECT_EQ(View().picked_shape(), group);
    // Both pictures are drawn; between them, inside the group's frame, the cells show.
    QImage grid = Grid();
    EXPECT_GE(grid.pixelColor(first).red(), 250);
    EXPECT_LT(grid.pixelColor(second).green(), 30);
    const QPoint between = View().cell_rect(6, 3).center();
    EXPECT_GT(grid.pixelColor(between).green(), 200);

    const double left = group->left, top = group->top;
    Mouse(QEvent::MouseButtonPress, second, Qt::LeftButton);
    Mouse(QEvent::MouseMove, second + QPoint(40, 20), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, second + QPoint(40, 20), Qt::NoButton);
    group = &sheet.shape(1);
    EXPECT_NEAR(group->left - left, 30, 0.8);
    EXPECT_NEAR(group->top - top, 15, 0.8);
    EXPECT_NEAR(host::model::placed_item(*group, group->group_items[1]).left,
                sheet.column_left(5) + 30, 0.8);

    bench->window().undo();  // the move
    EXPECT_DOUBLE_EQ(sheet.shape(1).left, left);
    bench->window().undo();  // the group
    ASSERT_EQ(sheet.shape_count(), 2);
    EXPECT_EQ(sheet.shape(1).name + "," + sheet.shape(2).name, apart);
    bench->window().redo();
    bench->window().redo();
    ASSERT_EQ(sheet.shape_count(), 1);
    EXPECT_NEAR(sheet.shape(1).left - left, 30, 0.8);

    // Copied and pasted, the copy is a group too.
    View().pick_shape(&sheet.shape(1));
    QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
    sheet.range("b20").select();
    QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(sheet.shape_count(), 2);
    EXPECT_TRUE(sheet.shape(2).is_group());
    EXPECT_DOUBLE_EQ(sheet.shape(2).top, sheet.row_top(20));

    // Taken apart, its pictures stay where the group showed them, both picked.
    View().pick_shape(&sheet.shape(1));
    const double moved_left =
        host::model::placed_item(sheet.shape(1), sheet.shape(1).group_items[0]).left;
    ASSERT_TRUE(View().ungroup_picked_shape());
    ASSERT_EQ(sheet.shape_count(), 3);
    EXPECT_FALSE(sheet.shape(1).is_group());
    EXPECT_DOUBLE_EQ(sheet.shape(1).left, moved_left);
    EXPECT_EQ(View().picked_shapes().size(), 2u);
    QTest::keyClick(&View(), Qt::Key_Delete);  // both picked pictures go in one step
    EXPECT_EQ(sheet.shape_count(), 1);
    bench->window().undo();
    EXPECT_EQ(sheet.shape_count(), 3);
}

TEST(HeaderCodes, CodesBecomeTextSizesAndStyles) {
    const HeaderContext context{2, 5, QStringLiteral("安装工程"), QStringLiteral("project.xlsx"),
                                QStringLiteral("/jobs")};
    struct Case {
        const char* code;
        std::vector<std::pair<QString, double>> pieces;  // text, size
    } cases[] = {
        {"&10编制单位：华信造价", {{QStringLiteral("编制单位：华信造价"), 10}}},
        {"&10第 &P 页，共 &N 页", {{QStringLiteral("第 2 页，共 5 页"), 10}}},
        {"&A - &F", {{QStringLiteral("安装工程 - project.xlsx"), 0}}},
        {"A&&B", {{QStringLiteral("A&B"), 0}}},
        {"&\"宋体,加粗\"&12X", {{QStringLiteral("X"), 12}}},
        {"甲&14乙", {{QStringLiteral("甲"), 0}, {QStringLiteral("乙"), 14}}},
    };
    for (const Case& c : cases) {
        const auto pieces = header_pieces(QString::fromUtf8(c.code), context);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.code;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].text, c.pieces[i].first) << c.code;
            EXPECT_EQ(pieces[i].points, c.pieces[i].second) << c.code;
        }
    }
    const auto bold = header_pieces(QStringLiteral("&B粗&B细"), context);
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_TRUE(bold[0].bold);
    EXPECT_FALSE(bold[1].bold);
}

TEST_F(ExtrasTest, PagesAreCutFromThePageSetup) {
    Worksheet& sheet = NewSheet();
    for (int row = 1; row <= 300; ++row)
        for (int column = 1; column <= 16; ++column) sheet.cells(row, column).set_value(row);
    host::model::PageSetup& setup = sheet.page_setup();
    setup.paper_size = 9;
    setup.orientation = "portrait";
    setup.print_title_rows = "$1:$3";
    setup.fit_to_pages = true;
    setup.fit_pages_wide = 1;
    setup.fit_pages_tall = 0;
    const SheetPrinter printer(sheet);
    EXPECT_EQ(printer.layout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.layout().orientation(), QPageLayout::Portrait);
    EXPECT_LT(printer.scale(), 1.0);  // 16 columns do not fit A4 across at 100 %
    const auto& pages = printer.pages();
    ASSERT_GT(pages.size(), 2u);
    int next = 1;
    for (const PrintedPage& page : pages) {
        EXPECT_EQ(page.first_column, 1);
        EXPECT_EQ(page.last_column, 16);
        EXPECT_EQ(page.first_row, next);
        next = page.last_row + 1;
    }
    EXPECT_EQ(next, 301);
    // Without fitting, the columns that do not fit go to pages of their own, landscape wider.
    setup.fit_to_pages = false;
    setup.orientation = "landscape";
    const SheetPrinter wide(sheet);
    EXPECT_DOUBLE_EQ(wide.scale(), 1.0);
    EXPECT_EQ(wide.layout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(wide.pages().back().first_column, 1);
}

// Whether the PDF's text holds `wanted`. The PDF writer names some CJK glyphs by the radical
// that shares the glyph in the font (工 read back as ⼯, 长 as ⻓): the Kangxi radicals are
// folded back by NFKC, and a radical of the supplement stands for any one character.
bool ReadsInPdf(const std::string& pdf_text, const std::string& wanted) {
    const QString text = QString::fromStdString(pdf_text).normalized(QString::NormalizationForm_KC);
    const QString want = QString::fromStdString(wanted).normalized(QString::NormalizationForm_KC);
    for (qsizetype start = 0; start + want.size() <= text.size(); ++start) {
        qsizetype i = 0;
        for (; i < want.size(); ++i) {
            const QChar c = text.at(start + i);
            const bool radical = c.unicode() >= 0x2E80 && c.unicode() <= 0x2EFF;
            if (c != want.at(i) && !radical) break;
        }
        if (i == want.size()) return true;
    }
    return false;
}

TEST_F(ExtrasTest, TheInstallationSheetExportsToPdfWithItsFooterAndAnnotations) {
    OpenExample(true);
    ShowSheet("安装工程");
    Worksheet& sheet = Sheet();
    sheet.page_setup().left_footer = "&10编制单位：华信造价咨询";
    // Kept in the build folder for the eye.
    const std::filesystem::path pdf(QUVERO_BINARY_DIR "/tests/workbench/installation.pdf");
    ASSERT_TRUE(bench->window().export_pdf(QString::fromStdString(pdf.string())));
    const QString file = QString::fromStdString(pdf.string());
    const std::string info = Run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(
        QString::fromStdString(info).contains(QRegularExpression(QStringLiteral("Pages: +1\n"))))
        << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(ReadsInPdf(text, "编制单位：华信造价咨询")) << text;
    EXPECT_TRUE(ReadsInPdf(text, "第 1 页，共 1 页")) << text;
    // The annotations of the formulas are printed over their numbers.
    for (int row = 4; row <= sheet.used_range().area().bottom; ++row)
        for (const auto& run : sheet.cells(row, 6).phonetics())
            EXPECT_TRUE(ReadsInPdf(text, run.text)) << run.text;
    EXPECT_TRUE(ReadsInPdf(text, sheet.range("a1").text())) << text;
    EXPECT_TRUE(ReadsInPdf(text, "3.6[轴线长]*2+1.2[立管]")) << text;
    // A picture of the page for the eye: build/tests/workbench/installation_pdf-1.png.
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), file,
         QStringLiteral(QUVERO_BINARY_DIR "/tests/workbench/installation_pdf")});
    // A file that cannot be written is reported with its name.
    AnswerNextDialog();
    EXPECT_FALSE(bench->window().export_pdf(QStringLiteral("/nonexistent/folder/x.pdf")));
    EXPECT_TRUE(dialog_text.contains(QStringLiteral("/nonexistent/folder/x.pdf")));
}

TEST_F(ExtrasTest, OpenedAndSavedFilesAreRecentNewestFirst) {
    EXPECT_TRUE(WorkbenchWindow::recent_files().isEmpty());
    OpenExample();
    const QString example = QString::fromStdString((folder / "project.xlsx").string());
    EXPECT_EQ(WorkbenchWindow::recent_files(), QStringList{example});
    const QString other = QString::fromStdString((folder / "other.xlsx").string());
    std::filesystem::copy_file(folder / "project.xlsx", folder / "other.xlsx");
    ASSERT_TRUE(bench->window().open_file(other));
    EXPECT_EQ(WorkbenchWindow::recent_files(), (QStringList{other, example}));
    // The File menu lists them under numbers.
    QMenu* menu = bench->window().recent_menu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->text().endsWith(other));
    // A file that has gone is taken off the list when picked.
    std::filesystem::remove(folder / "other.xlsx");
    AnswerNextDialog();
    menu->actions()[0]->trigger();
    EXPECT_TRUE(dialog_text.contains(other)) << dialog_text.toStdString();
    EXPECT_EQ(WorkbenchWindow::recent_files(), QStringList{example});
}

TEST_F(ExtrasTest, TheAddinsDialogUnloadsAndLoadsCalcbridge) {
    host::ui::AddinManager* manager = bench->window().addin_manager();
    ASSERT_NE(manager, nullptr);
    auto& bars = bench->session().ui().command_bars();
    ASSERT_NE(bars.find("Quvero"), nullptr);
    AddinsDialog dialog(*manager);
    ASSERT_EQ(dialog.list()->count(), 1);
    QListWidgetItem* item = dialog.list()->item(0);
    EXPECT_EQ(item->text(), QStringLiteral("Quvero软件"));
    EXPECT_EQ(item->checkState(), Qt::Checked);
    dialog.list()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(manager->find("Calcbridge.Connect"), nullptr);
    EXPECT_EQ(bars.find("Quvero"), nullptr);
    const auto file =
        host::ui::registration_file(host::ui::addin_registration_folder(), "Calcbridge.Connect");
    EXPECT_EQ(host::ui::read_registration(file).load_behavior, 0);  // not loaded at next start
    dialog.list()->item(0)->setCheckState(Qt::Checked);
    EXPECT_NE(manager->find("Calcbridge.Connect"), nullptr);
    EXPECT_NE(bars.find("Quvero"), nullptr);
    EXPECT_EQ(host::ui::read_registration(file).load_behavior, 3);
    EXPECT_EQ(dialog.list()->item(0)->checkState(), Qt::Checked);
}

}  // namespace
}  // namespace quvero::workbench::testing
