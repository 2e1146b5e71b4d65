// The Metalweight window on the offscreen platform: picking shapes and sections, typing
// dimensions, the total for a length, bad input and copying the result.
#include "metalweight/app/weight_window.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace metalweight::app {
namespace {

void EnsureApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "metalweight_app_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class WeightWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        window = std::make_unique<WeightWindow>();
        window->show();
    }
    void Pick(QComboBox* box, const QString& text) {
        const int index = box->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    QString Weight() const { return window->weight_label()->text(); }

    std::unique_ptr<WeightWindow> window;
};

TEST_F(WeightWindowTest, DimensionsAndSectionsGiveTheirUnitWeight) {
    struct Case {
        const char* shape;
        const char* material;  // nullptr: leave
        std::vector<const char*> dimensions;
        const char* section;
        const char* weight;
    };
    const Case cases[] = {
        {"圆钢", "钢", {"20"}, nullptr, "2.466 kg/m"},
        {"圆钢", "铝", {"20"}, nullptr, "0.848 kg/m"},
        {"扁钢", "钢", {"40", "4"}, nullptr, "1.256 kg/m"},
        {"钢板", "钢", {"10"}, nullptr, "78.500 kg/m²"},
        {"无缝钢管", "钢", {"57", "3.5"}, nullptr, "4.618 kg/m"},
        {"等边角钢", nullptr, {}, "∠50×5", "3.770 kg/m"},
        {"槽钢", nullptr, {}, "[10", "10.007 kg/m"},
        {"工字钢", nullptr, {}, "I20a", "27.929 kg/m"},
        {"钢筋", nullptr, {"25"}, nullptr, "3.856 kg/m"},
        {"焊接钢管", nullptr, {}, "DN50", "5.290 kg/m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Pick(window->shape_box(), QString::fromUtf8(c.shape));
        if (c.material) Pick(window->material_box(), QString::fromUtf8(c.material));
        for (std::size_t i = 0; i < c.dimensions.size(); ++i)
            window->dimension_edit(int(i))->setText(QString::fromUtf8(c.dimensions[i]));
        if (c.section) Pick(window->section_box(), QString::fromUtf8(c.section));
        EXPECT_EQ(Weight().toStdString(), c.weight);
        EXPECT_TRUE(window->copy_button()->isEnabled());
    }
}

TEST_F(WeightWindowTest, RolledSectionsAreSteelOnly) {
    Pick(window->shape_box(), QStringLiteral("圆钢"));
    Pick(window->material_box(), QStringLiteral("黄铜"));
    EXPECT_TRUE(window->material_box()->isEnabled());
    Pick(window->shape_box(), QStringLiteral("工字钢"));
    EXPECT_FALSE(window->material_box()->isEnabled());
    EXPECT_TRUE(window->material_box()->currentText().startsWith(QStringLiteral("钢")));
    EXPECT_TRUE(window->section_box()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->dimension_edit(0)->isVisibleTo(window.get()));
}

TEST_F(WeightWindowTest, TotalForALengthAndBadInput) {
    Pick(window->shape_box(), QStringLiteral("扁钢"));
    window->dimension_edit(0)->setText("60");
    window->dimension_edit(1)->setText("6");
    window->quantity_edit()->setText("12.5");
    EXPECT_EQ(window->total_label()->text().toStdString(), "总重: 35.325 kg");
    window->dimension_edit(1)->setText("六");
    EXPECT_EQ(Weight().toStdString(), "—");
    EXPECT_EQ(window->status_label()->text().toStdString(), "厚度 δ 须为数字");
    EXPECT_FALSE(window->copy_button()->isEnabled());
    window->dimension_edit(1)->setText("6。5");  // Chinese full stop as the point
    EXPECT_EQ(Weight().toStdString(), "3.062 kg/m");
}

TEST_F(WeightWindowTest, CopiesTheWeightToTheClipboard) {
    Pick(window->shape_box(), QStringLiteral("不等边角钢"));
    Pick(window->section_box(), QStringLiteral("∠75×50×6"));
    window->copy_button()->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "5.699");
    EXPECT_EQ(window->status_label()->text().toStdString(), "已复制到剪贴板: 5.699");
}

}  // namespace
}  // namespace metalweight::app
