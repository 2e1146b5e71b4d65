// sheetData as text: rows ascending, each once, with their cells in column order; a row with a
// height or hidden but no cells still gets its element. Cells come one at a time from a
// source, so the writer keeps nothing per cell.
#include "host/xlsx/detail/sheet_data_writer.hpp"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "host/xlsx/detail/parts.hpp"
#include "host/xlsx/detail/xml_text.hpp"
#include "host/xlsx/detail/xml_util.hpp"

namespace host::xlsx::detail {

namespace {

using namespace std::string_view_literals;

// The cells a document holds, with the `f` attributes it keeps beside them.
class DocumentCells : public CellSource {
  public:
    explicit DocumentCells(const Worksheet& sheet) : sheet_(sheet) {}

    bool next(CellOut& out) override {
        if (i_ >= sheet_.cells.size()) return false;
        const Cell& c = sheet_.cells[i_++];
        out.row = c.row;
        out.col = c.col;
        out.style = c.style;
        out.show_phonetic = c.show_phonetic;
        out.value = &c.value;
        out.rich = c.rich.get();
        out.formula = c.formula;
        out.f_attributes = nullptr;
        if (!sheet_.formula_attributes.empty()) {
            const auto it = sheet_.formula_attributes.find({c.row, c.col});
            if (it != sheet_.formula_attributes.end()) out.f_attributes = &it->second;
        }
        return true;
    }

    std::optional<CellBounds> bounds() const override {
        if (sheet_.cells.empty()) return std::nullopt;
        const Cell& first = sheet_.cells.front();
        CellBounds b{first.row, first.col, first.row, first.col};
        for (const Cell& c : sheet_.cells) {
            b.first_row = std::min(b.first_row, c.row);
            b.last_row = std::max(b.last_row, c.row);
            b.first_col = std::min(b.first_col, c.col);
            b.last_col = std::max(b.last_col, c.col);
        }
        return b;
    }

  private:
    const Worksheet& sheet_;
    size_t i_ = 0;
};

// Whether the writer gives the cell a shared string: a text without formula.
bool takes_shared_string(const CellOut& cell) {
    return cell.value->is_text() && cell.formula.empty() && !cell.f_attributes;
}

// The shared strings of text cells met in order.
struct StringIndexer {
    SharedStringTable& strings;
    // The shared string of each column's last text without formula, or -1.
    std::vector<int> last_string_of_column{};

    int index(const CellOut& cell) {
        if (last_string_of_column.size() <= cell.col)
            last_string_of_column.resize(cell.col + 1, -1);
        int& last = last_string_of_column[cell.col];
        last = cell.repeats_column_string && last >= 0 ? strings.add_again(last)
                                                       : strings.add(cell.value->text(), cell.rich);
        return last;
    }
};

// The shared strings of a big sheet are found apart from writing its cells, from a second
// cursor over them, in batches that either thread makes: the helper that deflates the pieces
// makes them while it has nothing to deflate, the writer when it finds none made (finding the
// strings was a third of writing the cells). Batches are made one at a time and taken in the
// order they were made, so the table and the part are what one thread makes alone.
class StringIndexFeed {
  public:
    // `help` does some of the helper's other work, for a writer that would wait.
    StringIndexFeed(std::unique_ptr<CellSource> cursor, SharedStringTable& strings,
                    std::function<bool()> help)
        : help_(std::move(help)), cursor_(std::move(cursor)), indexer_{strings} {}

    // Makes the next batch (the helper's work); false once every cell is through.
    bool make() {
        std::lock_guard<std::mutex> making(making_);
        return make_locked();
    }

    // The writer's next index. With no batch made, the writer makes one itself, or waits for
    // the one the helper is making (waiting on the lock instead, it was starved: the helper
    // took it again and again before the writer woke).
    int next() {
        for (;;) {
            if (at_ < taken_.size()) return taken_[at_++];
            std::unique_lock<std::mutex> lock(batches_mutex_);
            if (!batches_.empty()) {
                taken_ = std::move(batches_.front());
                batches_.pop_front();
                at_ = 0;
                continue;
            }
            if (finished_) {
                if (failed_) std::rethrow_exception(failed_);
                throw std::logic_error("the shared strings ended before the cells");
            }
            lock.unlock();
            if (making_.try_lock()) {
                const std::lock_guard<std::mutex> making(making_, std::adopt_lock);
                make_locked();
                continue;
            }
            // The helper is making the batch: meanwhile the writer deflates for it.
            if (help_ && help_()) continue;
            lock.lock();
            arrived_.wait(lock, [&] { return !batches_.empty() || finished_; });
        }
    }

  private:
    static constexpr std::size_t kBatch = 2048;

    bool make_locked() {
        if (cursor_done_) return false;
        std::vector<int> batch;
        batch.reserve(kBatch);
        std::exception_ptr failed;
        try {
            CellOut cell;
            while (batch.size() < kBatch) {
                if (!cursor_->next(cell)) {
                    cursor_done_ = true;
                    break;
                }
                if (takes_shared_string(cell)) batch.push_back(indexer_.index(cell));
            }
        } catch (...) {
            failed = std::current_exception();
            cursor_done_ = true;
        }
        {
            std::lock_guard<std::mutex> lock(batches_mutex_);
            if (!batch.empty()) batches_.push_back(std::move(batch));
            if (failed) failed_ = failed;
            finished_ = cursor_done_;
        }
        arrived_.notify_all();
        return !cursor_done_;
    }

    std::function<bool()> help_;
    std::mutex making_;  // held while a batch is made: the cursor and the table are its
    std::unique_ptr<CellSource> cursor_;
    StringIndexer indexer_;
    bool cursor_done_ = false;
    std::mutex batches_mutex_;  // for what follows, up to the writer's own
    std::condition_variable arrived_;
    std::deque<std::vector<int>> batches_;
    bool finished_ = false;
    std::exception_ptr failed_;
    std::vector<int> taken_;  // the writer's: the batch it takes from
    std::size_t at_ = 0;
};

// Rows from which a sheet's strings are found apart: below, the batches cost more than they
// save.
constexpr std::uint32_t kRowsForStringFeed = 2000;

std::unique_ptr<StringIndexFeed> string_feed(CellSource& cells, SharedStringTable& strings,
                                             const PartText& part) {
    if (!part.lend_helper) return nullptr;
    const std::optional<CellBounds> bounds = cells.bounds();
    if (!bounds || bounds->last_row - bounds->first_row + 1 < kRowsForStringFeed) return nullptr;
    std::unique_ptr<CellSource> cursor = cells.strings_cursor();
    if (!cursor) return nullptr;
    cells.leave_out_runs();
    return std::make_unique<StringIndexFeed>(std::move(cursor), strings, part.help_helper);
}

// The feed's work lent to the helper for as long as the writer writes, taken back on any exit.
class LentFeed {
  public:
    LentFeed(StringIndexFeed* feed, const PartText& part) : part_(part), lent_(feed != nullptr) {
        if (lent_) part_.lend_helper([feed] { return feed->make(); });
    }
    LentFeed(const LentFeed&) = delete;
    LentFeed& operator=(const LentFeed&) = delete;
    ~LentFeed() {
        if (lent_) part_.lend_helper(nullptr);
    }

  private:
    const PartText& part_;
    bool lent_;
};

struct SheetDataWriter {
    std::string& out;
    StringIndexer indexer;
    StringIndexFeed* feed = nullptr;  // when set, the indices come from there

    int shared_string(const CellOut& cell) { return feed ? feed->next() : indexer.index(cell); }

    void value(const CellOut& cell, bool has_formula) {
        const Value& v = *cell.value;
        if (v.is_number()) {
            out += "<v>"sv;
            append_number(out, v.number());
            out += "</v>"sv;
        } else if (v.is_bool()) {
            out += v.boolean() ? "<v>1</v>"sv : "<v>0</v>"sv;
        } else if (v.is_error()) {
            out += "<v>"sv;
            append_text(out, error_text(v.error()));
            out += "</v>"sv;
        } else if (v.is_text() && has_formula) {
            const std::string& text = v.text();
            const bool keep_spaces = !text.empty() && (text.front() == ' ' || text.back() == ' ');
            out += keep_spaces ? "<v xml:space=\"preserve\">"sv : "<v>"sv;
            append_xstring(out, text);
            out += "</v>"sv;
        } else if (v.is_text()) {
            out += "<v>"sv;
            append_int(out, shared_string(cell));
            out += "</v>"sv;
        }
    }

    void cell(const CellOut& cell) {
        const Value& v = *cell.value;
        const bool has_formula = !cell.formula.empty() || cell.f_attributes;
        out += "<c r=\""sv;
        append_cell_ref(out, cell.row, cell.col);
        out += '"';
        if (cell.style) append_attr(out, "s", cell.style);
        if (v.is_bool())
            out += " t=\"b\""sv;
        else if (v.is_error())
            out += " t=\"e\""sv;
        else if (v.is_text())
            out += has_formula ? " t=\"str\""sv : " t=\"s\""sv;
        if (cell.show_phonetic) out += " ph=\"1\""sv;
        if (!has_formula && v.is_empty()) {
            out += "/>"sv;
            return;
        }
        out += '>';
        if (has_formula) {
            out += "<f"sv;
            if (cell.f_attributes) out += *cell.f_attributes;
            if (cell.formula.empty()) {
                out += "/>"sv;
            } else {
                out += '>';
                append_text(out, cell.formula);
                out += "</f>"sv;
            }
        }
        value(cell, has_formula);
        out += "</c>"sv;
    }

    void row_start(std::uint32_t r, const RowInfo* info) {
        out += "<row"sv;
        append_attr(out, "r", r);
        if (!info) return;
        if (info->style) {
            append_attr(out, "s", *info->style);
            out += " customFormat=\"1\""sv;
        }
        if (info->height) {
            out += " ht=\""sv;
            append_number(out, *info->height);
            out += '"';
        }
        if (info->hidden) out += " hidden=\"1\""sv;
        if (info->custom_height) out += " customHeight=\"1\""sv;
    }
};

}  // namespace

std::unique_ptr<CellSource> document_cells(const Worksheet& sheet) {
    return std::make_unique<DocumentCells>(sheet);
}

void write_sheet_data(const Worksheet& sheet, CellSource& cells, SharedStringTable& strings,
                      PartText& part) {
    const std::unique_ptr<StringIndexFeed> feed = string_feed(cells, strings, part);
    const LentFeed lent(feed.get(), part);
    SheetDataWriter w{part.text, StringIndexer{strings}, feed.get()};
    part.text += "<sheetData>"sv;
    auto info = sheet.rows.begin();
    CellOut cell;
    bool pending = cells.next(cell);
    while (pending || info != sheet.rows.end()) {
        const std::uint32_t next_cell_row = pending ? cell.row : UINT32_MAX;
        const std::uint32_t next_info_row = info != sheet.rows.end() ? info->first : UINT32_MAX;
        const std::uint32_t r = std::min(next_cell_row, next_info_row);
        const RowInfo* row_info = next_info_row == r ? &info->second : nullptr;
        if (row_info) ++info;
        w.row_start(r, row_info);
        if (!pending || cell.row != r) {
            part.text += "/>"sv;
            continue;
        }
        part.text += '>';
        for (; pending && cell.row == r; pending = cells.next(cell)) w.cell(cell);
        part.text += "</row>"sv;
        part.maybe_flush();
    }
    part.text += "</sheetData>"sv;
}

}  // namespace host::xlsx::detail
