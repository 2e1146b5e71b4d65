// Unit weights against the published figures of the steel product tables and handbooks, and
// the section tables against their own dimensions.
#include "metalweight/core/unit_weight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace metalweight {
namespace {

struct Published {
    const char* what;
    Shape shape;
    std::vector<double> dimensions;  // empty: a table designation
    const char* designation;
    double density;
    double weight;     // as published
    double precision;  // half a unit of the published last digit
};

const Published kPublished[] = {
    {"圆钢 Φ20", Shape::RoundBar, {20}, nullptr, 7.85, 2.47, 0.005},
    {"圆钢 Φ10", Shape::RoundBar, {10}, nullptr, 7.85, 0.617, 0.0005},
    {"方钢 20", Shape::SquareBar, {20}, nullptr, 7.85, 3.14, 0.005},
    {"六角钢 S20", Shape::HexBar, {20}, nullptr, 7.85, 2.72, 0.005},
    {"扁钢 40×4", Shape::FlatBar, {40, 4}, nullptr, 7.85, 1.26, 0.005},
    {"扁钢 60×6", Shape::FlatBar, {60, 6}, nullptr, 7.85, 2.83, 0.005},
    {"钢板 δ10", Shape::Plate, {10}, nullptr, 7.85, 78.5, 0.05},
    {"钢板 δ3", Shape::Plate, {3}, nullptr, 7.85, 23.55, 0.005},
    {"无缝钢管 57×3.5", Shape::SeamlessPipe, {57, 3.5}, nullptr, 7.85, 4.62, 0.005},
    {"无缝钢管 108×4", Shape::SeamlessPipe, {108, 4}, nullptr, 7.85, 10.26, 0.005},
    {"无缝钢管 159×4.5", Shape::SeamlessPipe, {159, 4.5}, nullptr, 7.85, 17.15, 0.005},
    {"钢筋 Φ12", Shape::Rebar, {12}, nullptr, 7.85, 0.888, 0.0005},
    {"钢筋 Φ25", Shape::Rebar, {25}, nullptr, 7.85, 3.85, 0.01},
    {"钢筋 Φ8", Shape::Rebar, {8}, nullptr, 7.85, 0.395, 0.0005},
    {"铝棒 Φ20", Shape::RoundBar, {20}, nullptr, 2.7, 0.848, 0.0005},
    {"紫铜板 δ1", Shape::Plate, {1}, nullptr, 8.9, 8.9, 0.0005},
    {"焊接钢管 DN50", Shape::WeldedPipe, {}, "DN50", 0, 5.29, 0.005},
    {"焊接钢管 DN100 加厚", Shape::WeldedPipe, {}, "DN100 加厚", 0, 13.48, 0.005},
    {"等边角钢 ∠50×5", Shape::EqualAngle, {}, "∠50×5", 0, 3.770, 0.0005},
    {"等边角钢 ∠63×6", Shape::EqualAngle, {}, "∠63×6", 0, 5.721, 0.0005},
    {"不等边角钢 ∠75×50×6", Shape::UnequalAngle, {}, "∠75×50×6", 0, 5.699, 0.0005},
    {"槽钢 [10", Shape::Channel, {}, "[10", 0, 10.007, 0.0005},
    {"槽钢 [20a", Shape::Channel, {}, "[20a", 0, 22.637, 0.0005},
    {"工字钢 I20a", Shape::IBeam, {}, "I20a", 0, 27.929, 0.0005},
    {"工字钢 I45b", Shape::IBeam, {}, "I45b", 0, 87.485, 0.0005},
};

TEST(UnitWeight, PublishedUnitWeights) {
    for (const Published& p : kPublished) {
        SCOPED_TRACE(p.what);
        WeightResult r = p.designation ? TableWeight(p.shape, p.designation)
                                       : DimensionWeight(p.shape, p.dimensions, p.density);
        ASSERT_TRUE(r.weight) << r.problem;
        EXPECT_NEAR(*r.weight, p.weight, p.precision);
    }
}

// Every table weight is the area of its dimensions times 7.85 g/cm³, to the table's rounding:
// a mistyped dimension or weight shows here.
TEST(SectionTables, WeightsAgreeWithTheirDimensions) {
    for (SectionFamily family :
         {SectionFamily::EqualAngle, SectionFamily::UnequalAngle, SectionFamily::Channel,
          SectionFamily::IBeam, SectionFamily::WeldedPipe}) {
        std::set<std::string_view> seen;
        for (const Section& s : Sections(family)) {
            SCOPED_TRACE(std::string(s.designation));
            EXPECT_TRUE(seen.insert(s.designation).second);
            EXPECT_NEAR(SectionArea(family, s) * kSteelDensity / 1000, s.weight, 0.006);
            EXPECT_EQ(FindSection(family, s.designation), &s);
        }
        EXPECT_GT(seen.size(), 20u);
    }
}

TEST(UnitWeight, RefusesDimensionsThatMakeNoSection) {
    struct Case {
        Shape shape;
        std::vector<double> dimensions;
        const char* problem;
    };
    const Case cases[] = {
        {Shape::RoundBar, {0}, "直径 d 须为大于0的数字"},
        {Shape::FlatBar, {40, -4}, "厚度 δ 须为大于0的数字"},
        {Shape::SeamlessPipe, {57, 30}, "壁厚不能大于外径的一半"},
        {Shape::RoundBar, {NAN}, "直径 d 须为大于0的数字"},
        {Shape::FlatBar, {40}, "尺寸个数不对"},
        {Shape::Channel, {}, "请从型钢表中选择规格"},
    };
    for (const Case& c : cases) {
        WeightResult r = DimensionWeight(c.shape, c.dimensions, 7.85);
        EXPECT_FALSE(r.weight);
        EXPECT_EQ(r.problem, c.problem);
    }
    EXPECT_EQ(TableWeight(Shape::IBeam, "I21").problem, "型钢表中没有规格 I21");
}

TEST(UnitWeight, CatalogueIsInShapeOrderAndWeightsShowThreeDecimals) {
    for (std::size_t i = 0; i < Shapes().size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(Shapes()[i].shape), i);
    EXPECT_EQ(FormatWeight(2.4661), "2.466");
    EXPECT_EQ(FormatWeight(78.5), "78.500");
    EXPECT_EQ(Materials()[0].density, kSteelDensity);
}

}  // namespace
}  // namespace metalweight
