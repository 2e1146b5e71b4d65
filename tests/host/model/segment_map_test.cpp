// Runs of equal values per row against a plain value-per-row model: random sets, transforms
// (many of them changing nothing, as re-applied formatting does), inserts and erases; every
// row compared, and the runs must stay merged.
#include "host/model/segment_map.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace host::model::testing {
namespace {

constexpr int kRows = 40;  // the rows changed; the model keeps every row of the sheet

class SegmentMapModel : public ::testing::Test {
  protected:
    detail::SegmentMap<int> map{0};
    std::vector<int> model = std::vector<int>(kMaxRow + 1, 0);  // index = row
    std::mt19937 rng{7};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void check(int step) {
        for (int row = 1; row <= kMaxRow; row = row < kRows + 10 ? row + 1 : row + 997)
            ASSERT_EQ(map.get(row), model[static_cast<std::size_t>(row)])
                << "row " << row << " after step " << step;
        ASSERT_EQ(map.get(kMaxRow), model.back()) << "last row after step " << step;
        const auto& segs = map.segments();
        for (std::size_t i = 1; i < segs.size(); ++i)
            ASSERT_NE(segs[i].value, segs[i - 1].value) << "unmerged runs after step " << step;
    }
};

TEST_F(SegmentMapModel, AgreesWithAValuePerRow) {
    for (int step = 0; step < 3000 && !HasFailure(); ++step) {
        int first = 1 + pick(kRows), last = first + pick(kRows - first + 1);
        switch (pick(4)) {
            case 0: {
                int value = pick(3);
                map.set(first, last, value);
                for (int r = first; r <= last; ++r) model[static_cast<std::size_t>(r)] = value;
                break;
            }
            case 1: {
                // Only odd values change: a transform that often leaves the rows as they are.
                auto change = [](int v) { return v % 2 ? v + 1 : v; };
                map.transform(first, last, change);
                for (int r = first; r <= last; ++r)
                    model[static_cast<std::size_t>(r)] = change(model[static_cast<std::size_t>(r)]);
                break;
            }
            case 2: {
                int n = 1 + pick(3);
                map.insert(first, n);
                int above = model[static_cast<std::size_t>(first > 1 ? first - 1 : 1)];
                model.insert(model.begin() + first, static_cast<std::size_t>(n), above);
                model.resize(kMaxRow + 1);  // rows pushed off the sheet are lost
                break;
            }
            default: {
                int n = 1 + pick(3);
                map.erase(first, n);
                model.erase(model.begin() + first, model.begin() + first + n);
                model.resize(kMaxRow + 1, 0);  // rows freed at the bottom take the fill
            }
        }
        check(step);
    }
}

}  // namespace
}  // namespace host::model::testing
