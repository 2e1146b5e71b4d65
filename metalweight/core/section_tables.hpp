// The standard section tables of Chinese hot-rolled steel: equal and unequal angles, channels
// and I-beams with their designations (∠50×5, ∠75×50×6, [10, I20a), their dimensions in
// millimetres and their theoretical weight per metre as the tables give it (steel of density
// 7.85 g/cm³), and the welded steel pipes of the low-pressure fluid pipe table by nominal size.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace metalweight {

enum class SectionFamily { EqualAngle, UnequalAngle, Channel, IBeam, WeldedPipe };

// One row of a table. Angles: a = leg (long leg), b = short leg (unequal only), d = thickness,
// r = inner radius. Channels and I-beams: a = height h, b = flange width, d = web thickness,
// t = mean flange thickness, r = inner radius, r1 = flange tip radius. Welded pipes: a = outside
// diameter, d = wall thickness.
struct Section {
    std::string_view designation;
    double a = 0, b = 0, d = 0, t = 0, r = 0, r1 = 0;
    double weight = 0;  // kg/m, as the table gives it
};

std::span<const Section> Sections(SectionFamily family);
// The row of that designation, or nothing.
const Section* FindSection(SectionFamily family, std::string_view designation);

// The cross-section area in mm² from the dimensions, by the formula the tables were computed
// with (fillets and flange slopes included): what the table weights are checked against.
double SectionArea(SectionFamily family, const Section& section);

// "h×b×d" style text of the dimensions, for showing beside the designation.
std::string DimensionText(SectionFamily family, const Section& section);

}  // namespace metalweight
