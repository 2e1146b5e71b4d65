// Reference screenshots: the window or its grid painted offscreen, compared pixel by pixel
// with committed images (tests/workbench/reference/), with a tolerance for anti-aliasing. The style
// and the fonts are pinned (Fusion, Noto CJK) so the pictures do not depend on the desktop. After
// an intended change of the look, QUVERO_UPDATE_REFERENCES=1 rewrites the references; a failing
// comparison leaves NAME.actual.png and NAME.diff.png in build/tests/workbench.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

#include "host/model/application.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "tests/workbench/qt_environment.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench::testing {
namespace {

constexpr int kChannelTolerance = 64;      // a pixel differs when a channel moves more
constexpr double kDifferingShare = 0.004;  // at most 0.4 % of the pixels may differ

class ScreenshotTest : public WorkbenchTest {
  protected:
    void SetUp() override {
        font_ = QApplication::font();
        style_ = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QFont pinned(QStringLiteral("Noto Sans CJK SC"));
        pinned.setPixelSize(12);
        QApplication::setFont(pinned);
        WorkbenchTest::SetUp();
        bench->window().resize(1000, 640);
    }
    void TearDown() override {
        WorkbenchTest::TearDown();
        QApplication::setFont(font_);
        QApplication::setStyle(QStyleFactory::create(style_));
    }

    QImage Grid() {
        QApplication::processEvents();
        SheetView& view = *bench->window().view();
        view.refresh();
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        view.viewport()->render(&image);
        return image;
    }

    // Compares with the reference of that name; writes it instead when asked to.
    void ExpectLooksLike(const QImage& actual, const QString& name) {
        const QString reference = QStringLiteral(QUVERO_SOURCE_DIR "/tests/workbench/reference/") +
                                  name + QStringLiteral(".png");
        const QString out = QStringLiteral(QUVERO_BINARY_DIR "/tests/workbench/") + name;
        QDir().mkpath(QStringLiteral(QUVERO_BINARY_DIR "/tests/workbench"));
        if (qEnvironmentVariableIsSet("QUVERO_UPDATE_REFERENCES")) {
            ASSERT_TRUE(actual.save(reference)) << reference.toStdString();
            return;
        }
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
        actual.save(out + QStringLiteral(".actual.png"));
        ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
        QImage diff(actual.size(), QImage::Format_RGB32);
        diff.fill(Qt::white);
        qint64 differing = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                const int delta =
                    std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e))});
                if (delta <= kChannelTolerance) continue;
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
        const double share = static_cast<double>(differing) / (actual.width() * actual.height());
        if (share > kDifferingShare) diff.save(out + QStringLiteral(".diff.png"));
        EXPECT_LE(share, kDifferingShare)
            << name.toStdString() << ": " << differing << " pixels differ; see "
            << out.toStdString() << ".diff.png";
    }

    // The whole window: the formula bar, the grid, the tabs and the bars.
    QImage Window() {
        QApplication::processEvents();
        bench->window().view()->refresh();
        QApplication::processEvents();
        return bench->window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

  private:
    QFont font_;
    QString style_;
};

// The installation sheet after a recalculation, in the window with the add-in's bar "Quvero"
// docked at the bottom: fills, borders, merged titles, the quantities and the phonetic guides
// over the formulas.
TEST_F(ScreenshotTest, InstallationSheetWithTheBar) {
    OpenExample(true);
    ShowSheet("安装工程");
    ExpectLooksLike(Window(), QStringLiteral("installation_sheet"));
}

// A sheet with a conditional fill over a column and a picked picture over the cells.
TEST_F(ScreenshotTest, ConditionalFillAndPicture) {
    bench->window().new_workbook();
    bench->session().application().set_enable_events(false);
    host::model::Worksheet& sheet = *bench->window().view()->sheet();
    sheet.range("b2:b12").format_conditions().add_cell_value(host::model::CfOperator::Greater, "5");
    sheet.range("b2").format_conditions().set_interior_color_index(1, 6);
    for (int row = 2; row <= 12; ++row) sheet.cells(row, 2).set_value(row);
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawLine(8, 56, 48, 8);
    painter.drawLine(48, 8, 88, 56);
    painter.end();
    const QString file = QString::fromStdString((folder / "sketch.png").string());
    ASSERT_TRUE(picture.save(file));
    sheet.range("d3").select();
    ASSERT_TRUE(bench->window().insert_picture(file));
    ExpectLooksLike(Grid(), QStringLiteral("conditional_fill_and_picture"));
}

// A rebar sketch drawn as a group (two pictures and a plain shape), picked, and beside it a
// copy of it stretched to twice its width: the items follow their group's frame.
TEST_F(ScreenshotTest, GroupedSketchPickedAndStretched) {
    bench->window().new_workbook();
    bench->session().application().set_enable_events(false);
    host::model::Worksheet& sheet = *bench->window().view()->sheet();
    auto picture_shape = [&](const char* name, QColor colour, double left, double top) {
        QImage picture(64, 16, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(QPen(colour, 4));
        painter.drawLine(2, 8, 62, 8);
        painter.end();
        const QString file = QString::fromStdString((folder / name).string());
        EXPECT_TRUE(picture.save(file));
        sheet.range("a1").select();
        EXPECT_TRUE(bench->window().insert_picture(file));
        host::model::Shape& shape = sheet.shape(sheet.shape_count());
        sheet.move_shape(shape, left, top);
    };
    picture_shape("bar.png", Qt::blue, 60, 40);
    picture_shape("hook.png", Qt::red, 96, 52);
    host::model::Shape box;
    box.name = "标注";
    box.left = 60;
    box.top = 62;
    box.width = 84;
    box.height = 20;
    sheet.add_shape(box);
    host::model::Shape& group = sheet.group_shapes({1, 2, 3});
    host::model::Shape copy = group;
    copy.name = "Group 2";
    copy.left = 220;
    copy.width *= 2;
    sheet.add_shape(copy);
    bench->window().view()->refresh();
    bench->window().view()->pick_shape(&sheet.shape(1));
    ExpectLooksLike(Grid(), QStringLiteral("grouped_sketch"));
}

}  // namespace
}  // namespace quvero::workbench::testing
