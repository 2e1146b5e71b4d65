// Unit weights from dimensions and densities, and the catalogue of shapes the window offers.
// Weight per metre = cross-section area (mm²) × density (g/cm³) / 1000; per square metre of
// plate = thickness (mm) × density.
#include "metalweight/core/unit_weight.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace metalweight {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr Material kMaterials[] = {
    {"钢", 7.85},  {"不锈钢(304)", 7.93}, {"灰铸铁", 7.2}, {"紫铜", 8.9},
    {"黄铜", 8.5}, {"青铜", 8.8},         {"铝", 2.7},     {"铝合金", 2.8},
    {"铅", 11.37}, {"锌", 7.05},          {"钛", 4.51},    {"镍", 8.9},
};

constexpr double kRebarDiameters[] = {6,  6.5, 8,  10, 12, 14, 16, 18,
                                      20, 22,  25, 28, 32, 36, 40, 50};

const std::vector<ShapeInfo>& Catalogue() {
    static const std::vector<ShapeInfo> kShapes = {
        {Shape::RoundBar,
         "圆钢(圆棒)",
         {"直径 d"},
         std::nullopt,
         false,
         "kg/m",
         "W = π/4·d²·ρ/1000"},
        {Shape::SquareBar, "方钢(方棒)", {"边长 a"}, std::nullopt, false, "kg/m", "W = a²·ρ/1000"},
        {Shape::HexBar,
         "六角钢(六角棒)",
         {"对边距离 s"},
         std::nullopt,
         false,
         "kg/m",
         "W = (√3/2)·s²·ρ/1000"},
        {Shape::FlatBar,
         "扁钢(扁条)",
         {"宽度 b", "厚度 δ"},
         std::nullopt,
         false,
         "kg/m",
         "W = b·δ·ρ/1000"},
        {Shape::Plate, "钢板(板材)", {"厚度 δ"}, std::nullopt, false, "kg/m²", "W = δ·ρ"},
        {Shape::SeamlessPipe,
         "无缝钢管(圆管)",
         {"外径 D", "壁厚 t"},
         std::nullopt,
         false,
         "kg/m",
         "W = π·(D−t)·t·ρ/1000"},
        {Shape::WeldedPipe,
         "焊接钢管",
         {},
         SectionFamily::WeldedPipe,
         true,
         "kg/m",
         "W = π·(D−t)·t·7.85/1000"},
        {Shape::EqualAngle,
         "等边角钢",
         {},
         SectionFamily::EqualAngle,
         true,
         "kg/m",
         "热轧型钢截面表的理论重量"},
        {Shape::UnequalAngle,
         "不等边角钢",
         {},
         SectionFamily::UnequalAngle,
         true,
         "kg/m",
         "热轧型钢截面表的理论重量"},
        {Shape::Channel,
         "槽钢",
         {},
         SectionFamily::Channel,
         true,
         "kg/m",
         "热轧型钢截面表的理论重量"},
        {Shape::IBeam,
         "工字钢",
         {},
         SectionFamily::IBeam,
         true,
         "kg/m",
         "热轧型钢截面表的理论重量"},
        {Shape::Rebar, "钢筋", {"直径 d"}, std::nullopt, true, "kg/m", "W = 0.00617·d²"},
    };
    return kShapes;
}

WeightResult Problem(std::string text) { return {std::nullopt, std::move(text)}; }

// Area in mm² of a shape given by its dimensions; the dimensions are positive.
std::optional<double> Area(Shape shape, std::span<const double> v, std::string& problem) {
    switch (shape) {
        case Shape::RoundBar:
            return kPi / 4 * v[0] * v[0];
        case Shape::SquareBar:
            return v[0] * v[0];
        case Shape::HexBar:
            return std::sqrt(3.0) / 2 * v[0] * v[0];
        case Shape::FlatBar:
            return v[0] * v[1];
        case Shape::SeamlessPipe:
            if (2 * v[1] > v[0]) {
                problem = "壁厚不能大于外径的一半";
                return std::nullopt;
            }
            return kPi * (v[0] - v[1]) * v[1];
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::span<const Material> Materials() { return kMaterials; }

std::span<const ShapeInfo> Shapes() { return Catalogue(); }

const ShapeInfo& InfoOf(Shape shape) { return Catalogue()[static_cast<std::size_t>(shape)]; }

WeightResult DimensionWeight(Shape shape, std::span<const double> dimensions, double density) {
    const ShapeInfo& info = InfoOf(shape);
    if (info.table) return Problem("请从型钢表中选择规格");
    if (dimensions.size() != info.dimensions.size()) return Problem("尺寸个数不对");
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        if (!(dimensions[i] > 0) || !std::isfinite(dimensions[i]))
            return Problem(std::string(info.dimensions[i]) + " 须为大于0的数字");
    }
    if (!(density > 0)) return Problem("密度须为大于0的数字");
    // Rebar: the tables' rounded coefficient 0.00617 (π/4 × 7.85 / 1000 = 0.0061654).
    if (shape == Shape::Rebar) return {0.00617 * dimensions[0] * dimensions[0], {}};
    if (shape == Shape::Plate) return {dimensions[0] * density, {}};
    std::string problem;
    std::optional<double> area = Area(shape, dimensions, problem);
    if (!area) return Problem(problem);
    return {*area * density / 1000, {}};
}

WeightResult TableWeight(Shape shape, std::string_view designation) {
    const ShapeInfo& info = InfoOf(shape);
    if (!info.table) return Problem("此类型按尺寸计算");
    const Section* section = FindSection(*info.table, designation);
    if (section == nullptr) return Problem("型钢表中没有规格 " + std::string(designation));
    return {section->weight, {}};
}

std::span<const double> RebarDiameters() { return kRebarDiameters; }

std::string FormatWeight(double weight) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", weight);
    return buffer;
}

}  // namespace metalweight
