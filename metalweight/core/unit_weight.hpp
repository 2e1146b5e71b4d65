// Theoretical unit weights of metal products: the materials with their densities, the shapes
// an estimator looks up (bars, plate, pipes, hot-rolled sections, rebar), the dimensions each
// takes, and the weight per metre (per square metre for plate) with the formula it came from.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metalweight/core/section_tables.hpp"

namespace metalweight {

struct Material {
    std::string_view name;
    double density;  // g/cm³
};

// Steel first; the rest are the metals of the hardware handbooks' density tables.
std::span<const Material> Materials();
inline constexpr double kSteelDensity = 7.85;

enum class Shape {
    RoundBar,
    SquareBar,
    HexBar,
    FlatBar,
    Plate,
    SeamlessPipe,
    WeldedPipe,
    EqualAngle,
    UnequalAngle,
    Channel,
    IBeam,
    Rebar
};

struct ShapeInfo {
    Shape shape;
    std::string_view name;                     // "圆钢", "等边角钢", ...
    std::vector<std::string_view> dimensions;  // labels of the typed dimensions, in mm
    std::optional<SectionFamily> table;        // picked from a section table instead
    bool steel_only;                           // rolled steel products: no material choice
    std::string_view unit;                     // "kg/m" or "kg/m²"
    std::string_view formula;                  // how the weight is obtained, as shown
};

std::span<const ShapeInfo> Shapes();
const ShapeInfo& InfoOf(Shape shape);

// A computed weight, or the reason there is none.
struct WeightResult {
    std::optional<double> weight;  // in the shape's unit
    std::string problem;           // why not, in the program's language
};

// Weight of a shape of typed dimensions (mm) in a material of `density` g/cm³.
WeightResult DimensionWeight(Shape shape, std::span<const double> dimensions, double density);
// Weight of a table section by its designation (steel).
WeightResult TableWeight(Shape shape, std::string_view designation);

// Rebar diameters of the rebar tables, in mm.
std::span<const double> RebarDiameters();

// The weight as shown and copied: three decimals.
std::string FormatWeight(double weight);

}  // namespace metalweight
