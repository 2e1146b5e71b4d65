// A value per row for rows 1..kMaxRow, stored as runs of equal values (a start row per run).
// Used for cell styles per column and for row properties: formatting a whole column, or
// inserting a row into a 60,000-row sheet, costs the number of runs, never the empty rows.
// Part of the sheet storage that the file module sees (sheet_data.hpp).
#pragma once

#include <algorithm>
#include <atomic>
#include <vector>

#include "host/model/address.hpp"

namespace host::model::detail {

template <class T>
class SegmentMap {
  public:
    struct Segment {
        int start;
        T value;
    };

    explicit SegmentMap(T fill = T{}) : fill_(fill), segs_{{1, fill}} {}
    // The search hint is not copied: it belongs to the map it was found in.
    SegmentMap(const SegmentMap& o) : fill_(o.fill_), segs_(o.segs_) {}
    SegmentMap(SegmentMap&& o) noexcept : fill_(std::move(o.fill_)), segs_(std::move(o.segs_)) {}
    SegmentMap& operator=(const SegmentMap& o) {
        fill_ = o.fill_;
        segs_ = o.segs_;
        return *this;
    }
    SegmentMap& operator=(SegmentMap&& o) noexcept {
        fill_ = std::move(o.fill_);
        segs_ = std::move(o.segs_);
        return *this;
    }

    const T& get(int row) const { return segs_[index_of(row)].value; }

    // Replaces the value of every row in [first, last] by change(old value).
    template <class F>
    void transform(int first, int last, F&& change) {
        // Formatting rows again as they already are (a recalculation colours every row) must
        // not split and merge runs: that moves every run below, in each column.
        if (unchanged_by(first, last, change)) return;
        std::size_t i = split(first);
        std::size_t end = last < kMaxRow ? split(last + 1) : segs_.size();
        for (std::size_t j = i; j < end; ++j) segs_[j].value = change(segs_[j].value);
        normalise(i > 0 ? i - 1 : 0, end + 1);
    }
    void set(int first, int last, const T& value) {
        transform(first, last, [&](const T&) { return value; });
    }

    // Rows at.. move down by n; the new rows take the value of the row above (of row 1 when
    // inserting at the top); rows pushed past the sheet's end are lost.
    void insert(int at, int n) {
        T above = get(at > 1 ? at - 1 : 1);
        std::size_t i = split(at);
        for (std::size_t j = i; j < segs_.size(); ++j) segs_[j].start += n;
        segs_.insert(segs_.begin() + static_cast<std::ptrdiff_t>(i), Segment{at, above});
        while (segs_.size() > 1 && segs_.back().start > kMaxRow) segs_.pop_back();
        normalise();
    }

    // Rows [first, first + n) disappear; rows below move up; the rows freed at the bottom
    // take the fill value.
    void erase(int first, int n) {
        int last = first + n - 1;
        std::size_t i = split(first);
        std::size_t end = last < kMaxRow ? split(last + 1) : segs_.size();
        segs_.erase(segs_.begin() + static_cast<std::ptrdiff_t>(i),
                    segs_.begin() + static_cast<std::ptrdiff_t>(end));
        for (std::size_t j = i; j < segs_.size(); ++j) segs_[j].start -= n;
        if (segs_.empty() || segs_.front().start != 1) {
            segs_.insert(segs_.begin(), Segment{1, fill_});
        }
        int freed = kMaxRow - n + 1;
        if (freed >= 1) {
            split(freed);
            auto k = index_of(freed);
            segs_.resize(k + 1);
            segs_[k].value = fill_;
        }
        normalise();
    }

    const std::vector<Segment>& segments() const { return segs_; }
    // The last row of segment i.
    int segment_end(std::size_t i) const {
        return i + 1 < segs_.size() ? segs_[i + 1].start - 1 : kMaxRow;
    }
    const T& fill() const { return fill_; }

  private:
    template <class F>
    bool unchanged_by(int first, int last, F& change) const {
        for (std::size_t i = index_of(first); i < segs_.size() && segs_[i].start <= last; ++i)
            if (!(change(segs_[i].value) == segs_[i].value)) return false;
        return true;
    }
    // Callers mostly go down a column row by row (the add-in colours and checks each row, the
    // writers walk the sheet): the segment last found, or the next one, usually holds the row.
    std::size_t index_of(int row) const {
        const std::size_t n = segs_.size();
        const auto holds = [&](std::size_t i) {
            return i < n && segs_[i].start <= row && (i + 1 == n || row < segs_[i + 1].start);
        };
        const std::size_t hint = hint_.load(std::memory_order_relaxed);
        if (holds(hint)) return hint;
        if (holds(hint + 1)) {
            hint_.store(hint + 1, std::memory_order_relaxed);
            return hint + 1;
        }
        auto it = std::upper_bound(segs_.begin(), segs_.end(), row,
                                   [](int r, const Segment& s) { return r < s.start; });
        const auto i = static_cast<std::size_t>(it - segs_.begin()) - 1;
        hint_.store(i, std::memory_order_relaxed);
        return i;
    }
    // Makes a segment start at row (row <= kMaxRow) and returns its index.
    std::size_t split(int row) {
        std::size_t i = index_of(row);
        if (segs_[i].start == row) return i;
        segs_.insert(segs_.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     Segment{row, segs_[i].value});
        return i + 1;
    }
    // Merges equal neighbours among segments [from, to) (the whole map by default); only
    // the segments a change touched need it, which keeps per-row formatting cheap.
    void normalise(std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) {
        to = std::min(to, segs_.size());
        if (to <= from + 1) return;
        std::size_t out = from;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (segs_[i].value == segs_[out].value) continue;
            ++out;
            if (out != i) segs_[out] = std::move(segs_[i]);
        }
        ++out;
        if (out != to)
            segs_.erase(segs_.begin() + static_cast<std::ptrdiff_t>(out),
                        segs_.begin() + static_cast<std::ptrdiff_t>(to));
    }

    T fill_;
    std::vector<Segment> segs_;
    // Only a hint, checked before use; atomic so that readers on several threads stay well
    // defined.
    mutable std::atomic<std::size_t> hint_{0};
};

}  // namespace host::model::detail
