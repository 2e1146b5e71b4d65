// The fee dialog driven as a user drives it: typing the amount, picking the category, opening
// the rate table and pressing 计算.
#include "addin/calculators/zhaofuwufei.hpp"

#include <gtest/gtest.h>

#include "addin/calculators/fee_scale.hpp"
#include "host/text/format.hpp"
#include "host/ui/headless.hpp"
#include "host/ui/services.hpp"

namespace calcbridge {
namespace {

const char* const kRateBoxes[] = {"TextBox2", "TextBox3", "TextBox4", "TextBox5",
                                  "TextBox6", "TextBox7", "TextBox8"};

class FeeDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ShowFeeCalculator(ui);
        ASSERT_TRUE(form.visible());
    }
    std::string Fee() { return form["Label4"].caption(); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> prompts;
        for (const auto& m : backend.messages()) prompts.push_back(m.message.prompt);
        return prompts;
    }
    void TypeRates(const std::vector<std::string>& rates) {
        for (std::size_t i = 0; i < rates.size(); ++i) form.user_type(kRateBoxes[i], rates[i]);
    }

    host::ui::HeadlessBackend backend;
    host::ui::Services ui{backend};
    host::ui::Form& form = zhaofuwufei(ui);
};

TEST_F(FeeDialogTest, OpensWithWorksAndTheRateTableClosed) {
    EXPECT_EQ(form.caption(), "《Quvero》招标代理服务收费计算");
    EXPECT_EQ(form["ComboBox1"].text(), "工程招标");
    EXPECT_EQ(form["ComboBox1"].list_count(), 3);
    EXPECT_FALSE(form["Frame2"].visible());
    EXPECT_DOUBLE_EQ(form.height(), 148.5);
    EXPECT_EQ(form["Frame1"].caption(), "根据《计价格[2002]1980号文件》计算");
    EXPECT_FALSE(form["CheckBox1"].checked());
    EXPECT_FALSE(form["CheckBox2"].checked());
    EXPECT_EQ(form["TextBox1"].text(), "");
    EXPECT_EQ(Fee(), "");
}

TEST_F(FeeDialogTest, FeeFollowsEveryKeystrokeAndTheCategory) {
    struct Step {
        int category;  // -1: keep
        const char* amount;
        const char* fee;
    };
    const Step steps[] = {
        {-1, "3", "￥:0.03"},
        {-1, "3000000", "￥:24,000.00"},
        {-1, "3,000,000", "￥:24,000.00"},
        {1, nullptr, "￥:37,000.00"},
        {2, nullptr, "￥:31,000.00"},
        {2, "80,000,000.00", "￥:199,500.00"},
        {0, "2000000000", "￥:855,500.00"},
        {-1, "-100000", "￥:-1,000.00"},
        {-1, "12a", kAmountNotNumberText.data()},
        {-1, "", ""},
    };
    for (const Step& s : steps) {
        if (s.category >= 0) form.user_pick("ComboBox1", s.category);
        if (s.amount != nullptr) form.user_type("TextBox1", s.amount);
        EXPECT_EQ(Fee(), s.fee) << (s.amount ? s.amount : "category");
    }
    EXPECT_TRUE(backend.messages().empty());  // typing never shows a message
}

TEST_F(FeeDialogTest, ComputeRewritesTheAmountWithSeparators) {
    form.user_type("TextBox1", "3000000");
    form.user_click("CommandButton1");
    EXPECT_EQ(form["TextBox1"].text(), "3,000,000.00");
    EXPECT_EQ(Fee(), "￥:24,000.00");
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(FeeDialogTest, ComputeRefusesAnEmptyOrZeroAmount) {
    for (const char* amount : {"", "0", "0.00"}) {
        backend.forget();
        form.user_type("TextBox1", amount);
        form.user_click("CommandButton1");
        EXPECT_EQ(Messages(), std::vector<std::string>{"请输入\"中标金额\""}) << amount;
        EXPECT_EQ(form["TextBox1"].text(), amount);
    }
}

TEST_F(FeeDialogTest, ComputeReportsAnAmountThatIsNotANumber) {
    form.user_type("TextBox1", "三百万");
    form.user_click("CommandButton1");
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kBadInputMessage)});
    EXPECT_EQ(Fee(), kAmountNotNumberText);
    EXPECT_EQ(form["TextBox1"].text(), "三百万");
}

TEST_F(FeeDialogTest, RateTableOpensAndClosesTheLowerFrame) {
    form.user_click("CheckBox1");
    EXPECT_TRUE(form["Frame2"].visible());
    EXPECT_DOUBLE_EQ(form.height(), 263.25);
    EXPECT_EQ(form["Frame1"].caption(), "根据《自定义标准》计算");
    EXPECT_EQ(form["Frame2"].caption(), "《自定义收费标准》");
    form.user_click("CheckBox1");
    EXPECT_FALSE(form["Frame2"].visible());
    EXPECT_DOUBLE_EQ(form.height(), 148.5);
    EXPECT_EQ(form["Frame1"].caption(), "根据《计价格[2002]1980号文件》计算");
}

TEST_F(FeeDialogTest, BuiltInScaleFillsAndLocksTheTableAndFollowsTheCategory) {
    form.user_click("CheckBox1");
    form.user_click("CheckBox2");
    EXPECT_EQ(form["Frame2"].caption(), "《计价格[2002]1980号文件》收费标准");
    const auto works = BuiltInRateTexts(TenderCategory::Works);
    for (int i = 0; i < kFeeBandCount; ++i) {
        EXPECT_EQ(form[kRateBoxes[i]].text(), works[i]);
        EXPECT_FALSE(form[kRateBoxes[i]].enabled());
    }
    form.user_pick("ComboBox1", 1);
    EXPECT_EQ(form["TextBox2"].text(), "1.5%");
    EXPECT_EQ(form["TextBox5"].text(), "0.5%");
    // With the table loaded the button computes the standard fee.
    form.user_type("TextBox1", "80000000");
    form.user_click("CommandButton1");
    EXPECT_EQ(Fee(), "￥:374,000.00");

    form.user_click("CheckBox2");
    EXPECT_EQ(form["Frame2"].caption(), "《自定义收费标准》");
    EXPECT_EQ(form["Frame1"].caption(), "根据《自定义标准》计算");
    for (const char* box : kRateBoxes) {
        EXPECT_EQ(form[box].text(), "");
        EXPECT_TRUE(form[box].enabled());
    }
}

TEST_F(FeeDialogTest, CustomScaleIsComputedOnlyByTheButton) {
    form.user_type("TextBox1", "1000000");
    EXPECT_EQ(Fee(), "￥:10,000.00");
    form.user_click("CheckBox1");
    TypeRates({"0.01", "0.007", "0.0055", "0.0035", "0.002", "0.0005", "0.0001"});
    form.user_type("TextBox1", "2000000000");
    EXPECT_EQ(Fee(), "￥:10,000.00");  // unchanged while typing
    form.user_click("CommandButton1");
    EXPECT_EQ(Fee(), "￥:855,500.00");
    EXPECT_EQ(form["TextBox1"].text(), "2,000,000,000.00");

    TypeRates({"0.02", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01"});
    form.user_click("CommandButton1");
    EXPECT_EQ(Fee(), "￥:20,010,000.00");  // 1,000,000 × 2% + 1,999,000,000 × 1%
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(FeeDialogTest, CustomScaleMatchesTheBuiltInOneForEveryCategory) {
    form.user_click("CheckBox1");
    for (int category = 0; category < 3; ++category) {
        form.user_pick("ComboBox1", category);
        const auto& rates = BuiltInRates(static_cast<TenderCategory>(category));
        std::vector<std::string> texts;
        for (double r : rates) texts.push_back(host::text::format_number(r, "0.0000"));
        TypeRates(texts);
        for (const char* amount : {"999999", "4500000", "77777777", "1500000000"}) {
            form.user_type("TextBox1", amount);
            form.user_click("CommandButton1");
            const std::string custom = Fee();
            const auto expected = FeeLabelText(ProgressiveFee(*ReadFeeAmount(amount), rates));
            EXPECT_EQ(custom, expected) << category << " " << amount;
        }
    }
}

TEST_F(FeeDialogTest, CustomRateThatIsNotANumberGivesBothMessages) {
    form.user_click("CheckBox1");
    TypeRates({"0.01", "0.007", "百分之一", "0.0035", "0.002", "0.0005", "0.0001"});
    form.user_type("TextBox1", "3000000");
    form.user_click("CommandButton1");
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(kBadCustomScaleMessage),
                                                    std::string(kBadInputMessage)}));
    EXPECT_EQ(Fee(), kRateNotNumberText);
    backend.forget();
    TypeRates({"0.01", "0.007", "0.0055", "0.0035", "0.002", "0.0005", ""});  // one left empty
    form.user_click("CommandButton1");
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(FeeDialogTest, UnloadStartsAgainFromTheDeclaration) {
    form.user_type("TextBox1", "3000000");
    form.user_click("CheckBox1");
    form.user_close();
    ShowFeeCalculator(ui);
    EXPECT_EQ(form["TextBox1"].text(), "");
    EXPECT_FALSE(form["CheckBox1"].checked());
    EXPECT_EQ(form["ComboBox1"].text(), "工程招标");
    EXPECT_DOUBLE_EQ(form.height(), 148.5);
}

}  // namespace
}  // namespace calcbridge
