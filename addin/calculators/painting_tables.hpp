// The size tables of the painting, insulation and radiator calculator: for each page of the
// dialog, its boxes in order with the label the page shows, the size name written as the
// phonetic guide of a term, and the outside diameter in millimetres (pipes) or the painted
// area of one section in square metres (cast-iron radiators). Also the per-unit formulas.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace calcbridge {

struct PaintingSize {
    std::string_view box;
    std::string_view label;
    std::string_view size_name;
    double value;  // outside diameter in mm, or m² per radiator section
};

enum class PaintingPage { WeldedPipe = 0, SeamlessPipe = 1, Radiator = 2 };
enum class PaintingQuantity { SurfaceArea, InsulationVolume, ProtectiveLayer };

std::span<const PaintingSize> PaintingSizes(PaintingPage page);

// Per-metre value × 100 of a pipe of outside diameter `d` metres under insulation of
// thickness `delta` metres (the formula's "/100" divides the factor out again).
double 表面积(double d);
double 保温体积(double d, double delta);
double 保护层面积(double d, double delta);

// The item name and unit of a result row.
struct PaintingItem {
    std::string name;
    std::string unit;
};
// `thickness_mm` is the thickness as typed, used in the names of insulation items.
PaintingItem PaintingItemOf(PaintingPage page, PaintingQuantity quantity, double thickness_mm);

// The choices of the thickness box, in millimetres.
std::span<const std::string_view> InsulationThicknesses();

}  // namespace calcbridge
