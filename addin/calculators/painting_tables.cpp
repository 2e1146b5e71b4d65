// The size tables and per-unit formulas of the painting, insulation and radiator calculator.
//
// Welded pipe diameters are those of the low-pressure fluid pipe table the installation quota
// was written against (DN15 21.25 mm ... DN150 165 mm); seamless pipe diameters are the sizes
// estimators find in their drawings; radiator areas are the painted area of one section.
#include "addin/calculators/painting_tables.hpp"

#include <array>

#include "host/text/number_text.hpp"

namespace calcbridge {

namespace {

constexpr std::array<PaintingSize, 11> kWeldedPipe = {{
    {"TextBox1", "DN15(m)", "DN15", 21.25},
    {"TextBox2", "DN20(m)", "DN20", 26.75},
    {"TextBox3", "DN25(m)", "DN25", 33.5},
    {"TextBox4", "DN32(m)", "DN32", 42.25},
    {"TextBox5", "DN40(m)", "DN40", 48},
    {"TextBox6", "DN50(m)", "DN50", 60},
    {"TextBox7", "DN70(m)", "DN70", 75.5},
    {"TextBox8", "DN80(m)", "DN80", 88.5},
    {"TextBox9", "DN100(m)", "DN100", 114},
    {"TextBox10", "DN125(m)", "DN125", 140},
    {"TextBox11", "DN150(m)", "DN150", 165},
}};

constexpr std::array<PaintingSize, 23> kSeamlessPipe = {{
    {"TextBox12", "dn14", "dn14", 14},   {"TextBox13", "dn18", "dn18", 18},
    {"TextBox14", "dn22", "dn22", 22},   {"TextBox15", "dn28", "dn28", 28},
    {"TextBox16", "dn32", "dn32", 32},   {"TextBox17", "dn38", "dn38", 38},
    {"TextBox18", "dn45", "dn45", 45},   {"TextBox19", "dn57", "dn57", 57},
    {"TextBox20", "dn73", "dn73", 73},   {"TextBox21", "dn89", "dn89", 89},
    {"TextBox22", "d108", "dn108", 108}, {"TextBox23", "d159", "dn159", 159},
    {"TextBox24", "d219", "dn219", 219}, {"TextBox25", "d273", "dn273", 273},
    {"TextBox26", "d325", "dn325", 325}, {"TextBox27", "d377", "dn377", 377},
    {"TextBox28", "d426", "dn426", 426}, {"TextBox29", "d478", "dn478", 478},
    {"TextBox30", "d529", "dn529", 529}, {"TextBox31", "d630", "dn630", 630},
    {"TextBox32", "d720", "dn720", 720}, {"TextBox33", "d820", "dn820", 820},
    {"TextBox34", "d920", "dn920", 920},
}};

// The labels keep the full-width colon and the spacing of the dialog; the size names do not.
constexpr std::array<PaintingSize, 8> kRadiator = {{
    {"TextBox35", "长翼：大60", "长翼:大60", 1.17},
    {"TextBox36", "长翼：小60", "长翼:小60", 0.8},
    {"TextBox37", "四柱： 813", "四柱:813", 0.28},
    {"TextBox38", "四柱： 790", "四柱:790", 0.24},
    {"TextBox39", "  三  柱：610", "三柱:610", 0.17},
    {"TextBox40", "三柱：M-132", "三柱:M-132", 0.25},
    {"TextBox41", "圆   翼：50", "圆翼:50", 1.3},
    {"TextBox42", "圆   翼：70", "圆翼:70", 1.8},
}};

constexpr std::array<std::string_view, 19> kThicknesses = {
    "0",  "20", "25", "30", "35", "40", "45", "50",  "55", "60",
    "65", "70", "75", "80", "85", "90", "95", "100", "110"};

// The painting formula keeps the dialog's own value of π; the insulation formulas use 3.14 as
// the quota's calculation rules do.
constexpr double kPi = 3.1415926535897;
constexpr double kQuotaPi = 3.14;

}  // namespace

std::span<const PaintingSize> PaintingSizes(PaintingPage page) {
    switch (page) {
        case PaintingPage::SeamlessPipe:
            return kSeamlessPipe;
        case PaintingPage::Radiator:
            return kRadiator;
        case PaintingPage::WeldedPipe:
            break;
    }
    return kWeldedPipe;
}

double 表面积(double d) { return kPi * d * 100; }

// 1.033: the insulation layer's allowance for its own thickness tolerance.
double 保温体积(double d, double delta) {
    return kQuotaPi * (d + 1.033 * delta) * 1.033 * delta * 100;
}

// 2.1 δ: both sides of the insulation with their tolerance; 0.0082: binding wire and felt.
double 保护层面积(double d, double delta) { return kQuotaPi * (d + 2.1 * delta + 0.0082) * 100; }

PaintingItem PaintingItemOf(PaintingPage page, PaintingQuantity quantity, double thickness_mm) {
    if (page == PaintingPage::Radiator) return {"铸铁散热器刷油", "㎡"};
    const std::string pipe = page == PaintingPage::WeldedPipe ? "焊接钢管" : "无缝钢管";
    const std::string t = host::text::number_to_text(thickness_mm);
    switch (quantity) {
        case PaintingQuantity::InsulationVolume:
            return {pipe + "保温体积厚" + t + "mm", "立方"};
        case PaintingQuantity::ProtectiveLayer:
            return {pipe + "保温厚" + t + "mm保护层面积", "㎡"};
        case PaintingQuantity::SurfaceArea:
            break;
    }
    return {pipe + "刷油(除锈)面积", "㎡"};
}

std::span<const std::string_view> InsulationThicknesses() { return kThicknesses; }

}  // namespace calcbridge
