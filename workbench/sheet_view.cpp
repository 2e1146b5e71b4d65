/*
 * Draws one worksheet in a scroll area and turns mouse, key, wheel and input-method events into
 * selections, moves and in-cell edits carried out through the session. The scroll bars set
 * top_row_ and left_column_, and every viewport coordinate is measured from those rows and columns
 * in geometry_. Model notifications only set four pending flags, which one queued
 * apply_model_changes call turns into a repaint, a refresh or a structure signal. anchor_* holds
 * the fixed corner of an extended selection and cursor_* its moving end. An edit is opened in the
 * session first; only then does the editor pull its text and get placed.
 */
#include "workbench/sheet_view.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>

#include "host/model/application.hpp"
#include "host/model/error.hpp"
#include "host/model/range.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/session.hpp"
#include "workbench/cell_look.hpp"
#include "workbench/cell_painter.hpp"
#include "workbench/in_cell_editor.hpp"

namespace quvero::workbench {

namespace {

using host::model::Area;
using host::model::kMaxColumn;
using host::model::kMaxRow;

const QColor kGridLine(0xd4, 0xd4, 0xd4);
const QColor kHeaderFill(0xf3, 0xf3, 0xf3);
const QColor kHeaderSelected(0xd2, 0xd2, 0xd2);
const QColor kHeaderText(0x33, 0x33, 0x33);
const QColor kSelectionEdge(0x21, 0x73, 0x46);
const QColor kSelectionTint(0x21, 0x73, 0x46, 0x28);

// At least 8 pixels, so header labels stay readable when the zoom is very small.
QFont header_font(double zoom) {
    QFont f = QApplication::font();
    f.setPixelSize(std::max(8, points_to_pixels(9, zoom)));
    return f;
}

// The merge area holding a cell, if any.
const Area* merge_of(const std::vector<Area>& merges, int row, int column) {
    // A linear search that returns the first merge containing the cell, or nullptr; the pointer is
    // only valid while the vector is left unchanged.
    for (const Area& m : merges)
        if (m.contains(row, column)) return &m;
    return nullptr;
}

}  // namespace

SheetView::SheetView(host::ui::Session& session, QWidget* parent)
    : QAbstractScrollArea(parent), session_(session) {
    // Strong focus lets the view receive arrow keys and typing; input-method events make IME
    // commits reach inputMethodEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Opaque painting is allowed because paintEvent first fills the whole viewport white.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    // A step of 1 means one row or column: a scroll value v stands for row or column v + 1 (see
    // scrollContentsBy).
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    // The editor is a child of the viewport, so its geometry is in the same coordinates as
    // cell_rect.
    editor_ = new InCellEditor(session_.ui().cell_editor(), viewport());
    editor_->hide();
    connect(editor_, &InCellEditor::commit_requested, this,
            [this](int dr, int dc, bool default_move) { commit_edit(dr, dc, default_move); });
    connect(editor_, &InCellEditor::cancel_requested, this, [this] { cancel_edit(); });
    // The editor is placed again as the text grows, because place_editor widens it to fit the
    // text.
    connect(editor_, &InCellEditor::text_changed_by_user, this, [this](const QString& text) {
        place_editor();
        emit editor_text_changed(text);
    });
    // Matched by remove_observer in the destructor, so the application never calls back into a
    // destroyed view.
    session_.application().add_observer(this);
}

SheetView::~SheetView() { session_.application().remove_observer(this); }

void SheetView::model_changed(const std::vector<host::model::ModelChange>& changes) {
    using Kind = host::model::ModelChange::Kind;
    // If a flag was already set, an apply call is already queued; a single queued call serves the
    // whole burst of changes.
    const bool was_due = repaint_due_ || layout_due_ || selection_due_ || structure_due_;
    for (const auto& change : changes) {
        switch (change.kind) {
            case Kind::Cells:
                // Cell, row and selection changes only count for the sheet shown here; screen
                // updates and sheet or workbook changes count for any sheet.
                repaint_due_ = repaint_due_ || change.sheet == sheet_;
                break;
            case Kind::RowsInserted:
            case Kind::RowsDeleted:
            case Kind::Layout:
                layout_due_ = layout_due_ || change.sheet == sheet_;
                break;
            case Kind::Selection:
                selection_due_ = selection_due_ || change.sheet == sheet_;
                break;
            case Kind::ScreenUpdated:
                layout_due_ = true;
                break;
            case Kind::SheetActivated:
            case Kind::WorkbookActivated:
            case Kind::Sheets:
            case Kind::Workbooks:
                structure_due_ = true;
                break;
        }
    }
    // Queued only on the transition from nothing pending to something pending. Example: ten Cells
    // batches before the event loop runs give one apply_model_changes.
    const bool due = repaint_due_ || layout_due_ || selection_due_ || structure_due_;
    // The writer may be deep inside an add-in's handler: the view catches up afterwards.
    if (due && !was_due)
        QMetaObject::invokeMethod(this, &SheetView::apply_model_changes, Qt::QueuedConnection);
}

void SheetView::apply_model_changes() {
    // The flags are read and cleared before anything is emitted, so changes made by the receiving
    // slots queue a new apply instead of being lost.
    const bool structure = structure_due_, layout = layout_due_, selection = selection_due_;
    repaint_due_ = layout_due_ = selection_due_ = structure_due_ = false;
    // A structure change wins over the others, since the window may swap the sheet and set_sheet
    // refreshes anyway.
    if (structure) {
        emit structure_changed();  // the window shows the active sheet again
        return;
    }
    // A layout change rebuilds geometry and shapes; plain cell changes only need a repaint.
    if (layout)
        refresh();
    else
        viewport()->update();
    if (selection || layout) emit selection_changed();
}

void SheetView::set_sheet(host::model::Worksheet* sheet) {
    // The open edit belongs to the previous sheet, so it is dropped before sheet_ changes.
    if (editing()) cancel_edit();
    sheet_ = sheet;
    picked_ = nullptr;
    also_picked_.clear();
    top_row_ = 1;
    left_column_ = 1;
    // Runs before the active cell is read, so ensure_visible measures the new sheet. With a null
    // sheet it still resets the scroll bars, and paintEvent then shows a blank viewport.
    refresh();
    if (sheet_ != nullptr) {
        const host::model::Range active = sheet_->active_cell();
        anchor_row_ = cursor_row_ = active.row();
        anchor_column_ = cursor_column_ = active.column();
        ensure_visible(active.row(), active.column());
    }
}

void SheetView::set_zoom(double zoom) {
    // Kept between 10 % and 400 %; for example 5.0 becomes 4.0 and 0.05 becomes 0.1.
    zoom = std::clamp(zoom, 0.1, 4.0);
    // geometry_ takes on the new zoom here, and refresh then rebuilds at geometry_.zoom(), which
    // is that same zoom.
    if (sheet_ != nullptr) geometry_.rebuild(*sheet_, zoom);
    refresh();
    emit zoom_changed(zoom);
}

void SheetView::refresh() {
    if (sheet_ != nullptr) {
        // Geometry comes first: shapes_, the scroll bars and place_editor all measure from it.
        geometry_.rebuild(*sheet_, geometry_.zoom());
        shapes_.rebuild(*sheet_, geometry_);
        // A command may have deleted the picked shape, or pasted and selected one.
        host::model::Shape* selected = sheet_->selected_shape();
        // picked_ is kept while it is still laid out and carries the selected shape's name;
        // otherwise the sheet's selected shape is taken.
        if (selected == nullptr)
            picked_ = nullptr;
        else if (picked_ == nullptr || !shapes_.has(picked_) || picked_->name != selected->name)
            picked_ = selected;
        // Extra picks are dropped when nothing is picked, when they duplicate picked_, or when
        // they are no longer laid out.
        std::erase_if(also_picked_, [&](host::model::Shape* shape) {
            return picked_ == nullptr || shape == picked_ || !shapes_.has(shape);
        });
    }
    update_scroll_bars();
    if (editing()) place_editor();
    viewport()->update();
}

int SheetView::header_width() const {
    const QFontMetrics metrics(header_font(zoom()));
    // Wide enough for a five-digit row number in the header font, plus 10 pixels of padding; it
    // grows with the zoom.
    return metrics.horizontalAdvance(QStringLiteral("65536")) + 10;
}

int SheetView::header_height() const { return QFontMetrics(header_font(zoom())).height() + 6; }

int SheetView::x_of(int column) const {
    // The sheet distance from left_column_ shifted right by the header. Example: header 40,
    // column_left(left_column_) 200, column_left(column) 264 gives x 104; columns left of
    // left_column_ fall under the header.
    return header_width() +
           static_cast<int>(geometry_.column_left(column) - geometry_.column_left(left_column_));
}

int SheetView::y_of(int row) const {
    return header_height() + static_cast<int>(geometry_.row_top(row) - geometry_.row_top(top_row_));
}

SheetView::Visible SheetView::visible_cells() const {
    Visible visible;
    if (sheet_ == nullptr) return visible;
    const int width = viewport()->width(), height = viewport()->height();
    // Walks from the top row until a row starts at or below the viewport bottom, so a partly shown
    // last row is included. Hidden rows are passed over but not listed.
    for (int row = top_row_; row <= kMaxRow && y_of(row) < height; ++row)
        if (geometry_.row_height(row) > 0) visible.rows.push_back(row);
    for (int column = left_column_; column <= kMaxColumn && x_of(column) < width; ++column)
        if (geometry_.column_width(column) > 0) visible.columns.push_back(column);
    return visible;
}

void SheetView::update_scroll_bars() {
    const Visible visible = visible_cells();
    // The range spans the whole sheet rather than the used area, one value per row.
    verticalScrollBar()->setRange(0, kMaxRow - 1);
    // One page leaves one row of overlap. Example: 30 visible rows give a page step of 29; it is
    // never below 1.
    verticalScrollBar()->setPageStep(std::max<int>(1, static_cast<int>(visible.rows.size()) - 1));
    horizontalScrollBar()->setRange(0, kMaxColumn - 1);
    horizontalScrollBar()->setPageStep(
        std::max<int>(1, static_cast<int>(visible.columns.size()) - 1));
}

void SheetView::scrollContentsBy(int, int) {
    // The pixel deltas are ignored. The top row is recomputed from the value, moving down past
    // hidden rows so the view never starts on one.
    top_row_ = next_visible_row(verticalScrollBar()->value() + 1, 1);
    left_column_ = next_visible_column(horizontalScrollBar()->value() + 1, 1);
    if (editing()) place_editor();
    viewport()->update();
}

int SheetView::next_visible_row(int row, int step) const {
    // Walks in the direction of step until a row with height is found. Example: rows 5 to 7
    // hidden, so row 5 with step 1 gives 8 and row 7 with step -1 gives 4. When none is found it
    // falls back to the clamped row; step must be nonzero.
    for (int r = row; r >= 1 && r <= kMaxRow; r += step)
        if (geometry_.row_height(r) > 0) return r;
    return std::clamp(row, 1, kMaxRow);
}

int SheetView::next_visible_column(int column, int step) const {
    for (int c = column; c >= 1 && c <= kMaxColumn; c += step)
        if (geometry_.column_width(c) > 0) return c;
    return std::clamp(column, 1, kMaxColumn);
}

void SheetView::ensure_visible(int row, int column) {
    if (sheet_ == nullptr) return;
    const int cells_height = viewport()->height() - header_height();
    const int cells_width = viewport()->width() - header_width();
    // Above the view, the row becomes the top row. Setting the value calls scrollContentsBy, which
    // sets top_row_.
    if (row < top_row_) {
        verticalScrollBar()->setValue(row - 1);
    } else {
        // Below, the top moves down one row at a time until the span from top to the row's bottom
        // fits. Example: 20-pixel rows, 400 pixels of cells, row 25 from top 1: the top stops at
        // 6, where the span is exactly 400.
        int top = top_row_;
        while (top < row && geometry_.row_top(row + 1) - geometry_.row_top(top) > cells_height)
            ++top;
        if (top != top_row_) verticalScrollBar()->setValue(top - 1);
    }
    if (column < left_column_) {
        horizontalScrollBar()->setValue(column - 1);
    } else {
        int left = left_column_;
        while (left < column &&
               geometry_.column_left(column + 1) - geometry_.column_left(left) > cells_width)
            ++left;
        if (left != left_column_) horizontalScrollBar()->setValue(left - 1);
    }
}

QRect SheetView::cell_rect(int row, int column) const {
    Area area{row, column, row, column};
    if (sheet_ != nullptr)
        if (const Area* m = merge_of(sheet_->merged_areas(), row, column)) area = *m;
    const int x = x_of(area.left), y = y_of(area.top);
    // Width and height run to the next column's and row's position, so hidden columns or rows
    // inside a merge add nothing.
    return QRect(x, y, x_of(area.right + 1) - x, y_of(area.bottom + 1) - y);
}

std::optional<std::pair<int, int>> SheetView::cell_at(QPoint point) const {
    if (sheet_ == nullptr || point.x() < header_width() || point.y() < header_height())
        return std::nullopt;
    // The point's offset below the header is added to the top row's sheet position to get a sheet
    // offset for row_at. Points over the headers or the corner give nullopt.
    const int row = geometry_.row_at(geometry_.row_top(top_row_) + point.y() - header_height());
    const int column =
        geometry_.column_at(geometry_.column_left(left_column_) + point.x() - header_width());
    return std::make_pair(row, column);
}

// The viewport point where the sheet's top-left corner lies (off screen once scrolled).
QPoint SheetView::sheet_origin() const {
    return QPoint(header_width() - static_cast<int>(geometry_.column_left(left_column_)),
                  header_height() - static_cast<int>(geometry_.row_top(top_row_)));
}

// --- Painting

void SheetView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Everything is painted each time, as WA_OpaquePaintEvent requires.
    painter.fillRect(viewport()->rect(), Qt::white);
    if (sheet_ == nullptr) return;
    const Visible visible = visible_cells();
    painter.save();
    // Grid, cells, selection and shapes are clipped to the cell area, so scrolled-off parts never
    // cover the headers; the headers are painted after restore().
    painter.setClipRect(
        QRect(header_width(), header_height(), viewport()->width(), viewport()->height()));
    // Grid lines come before cell fills, so a filled cell hides its own lines, as in the
    // spreadsheet.
    paint_grid(painter, visible);
    paint_cells(painter, visible);
    paint_selection(painter);
    const QPoint origin = sheet_origin();
    // The visible rect is handed over in sheet coordinates: the viewport rect moved by minus the
    // origin.
    shapes_.paint(painter, origin, viewport()->rect().translated(-origin), picked_shapes());
    painter.restore();
    // Painted last and outside the clip, so the headers cover anything that reached into them.
    paint_headers(painter, visible);
}

void SheetView::paint_grid(QPainter& painter, const Visible& visible) {
    painter.setPen(kGridLine);
    const int right = viewport()->width(), bottom = viewport()->height();
    for (int row : visible.rows) {
        // Each line lies on the last pixel of its row, inside the row's rect. Cell text and merge
        // fills leave that pixel out through adjusted(0, 0, -1, -1).
        const int y = y_of(row + 1) - 1;
        painter.drawLine(header_width(), y, right, y);
    }
    for (int column : visible.columns) {
        const int x = x_of(column + 1) - 1;
        painter.drawLine(x, header_height(), x, bottom);
    }
}

// Text may run on into empty cells to its right, up to the next used or merged cell.
QRect SheetView::text_clip(const QRect& cell, int row, int column, int text_width,
                           const Visible& visible) {
    QRect clip = cell.adjusted(0, 0, -1, -1);
    // Spreads right one column at a time while the width so far is below the text's. Example:
    // 64-pixel cell, text 150 wide, two blank columns: after one the span is 127, after two it is
    // 191, so it stops there and the clip ends at left + 190.
    int right = cell.right();
    for (int next = column + 1; next <= kMaxColumn && right - cell.left() < text_width; ++next) {
        if (x_of(next) > viewport()->width()) break;
        if (geometry_.column_width(next) == 0) continue;
        if (!cell_is_blank(*sheet_, row, next) ||
            merge_of(sheet_->merged_areas(), row, next) != nullptr)
            break;
        right = x_of(next + 1) - 1;
    }
    (void)visible;
    // One pixel short of the reached edge, so the grid line at the end stays visible.
    clip.setRight(right - 1);
    return clip;
}

void SheetView::paint_cells(QPainter& painter, const Visible& visible) {
    if (visible.rows.empty() || visible.columns.empty()) return;
    const Area view{visible.rows.front(), visible.columns.front(), visible.rows.back(),
                    visible.columns.back()};
    // Only merges touching the view are kept, so the per-cell merge_of search stays short.
    std::vector<Area> merges;
    for (const Area& m : sheet_->merged_areas())
        if (m.intersects(view)) merges.push_back(m);
    struct Painted {
        QRect rect;
        CellLook look;
        int row, column;
    };
    std::vector<Painted> cells;
    cells.reserve(visible.rows.size() * visible.columns.size());
    for (int row : visible.rows) {
        for (int column : visible.columns) {
            const Area* merge = merge_of(merges, row, column);
            QRect rect(x_of(column), y_of(row), geometry_.column_width(column),
                       geometry_.row_height(row));
            CellLook look = cell_look(*sheet_, row, column, zoom());
            if (merge != nullptr) {
                // Each merge is painted once, from its first cell in sight, with its top-left
                // cell's content and fill.
                const bool first_in_sight = row == std::max(merge->top, view.top) &&
                                            column == std::max(merge->left, view.left);
                // The whole merge rect is filled, including parts scrolled off, which the painter
                // clip cuts away; the white fill covers the grid lines inside the merge.
                if (first_in_sight) {
                    rect = cell_rect(merge->top, merge->left);
                    CellLook top_left = cell_look(*sheet_, merge->top, merge->left, zoom());
                    painter.fillRect(rect.adjusted(0, 0, -1, -1), Qt::white);
                    if (top_left.fill.isValid()) painter.fillRect(rect, top_left.fill);
                    // Borders are painted through each member cell's own entry below. The merge
                    // rect already holds the text, so it never spreads.
                    top_left.borders = {};
                    top_left.overflows = false;
                    cells.push_back({rect, std::move(top_left), merge->top, merge->left});
                }
                // Member cells keep their borders but lose their text, so the content appears only
                // once, across the merge.
                look.text.clear();
                cells.push_back({QRect(x_of(column), y_of(row), geometry_.column_width(column),
                                       geometry_.row_height(row)),
                                 std::move(look), row, column});
                continue;
            }
            if (look.fill.isValid()) painter.fillRect(rect, look.fill);
            cells.push_back({rect, std::move(look), row, column});
        }
    }
    // Text is painted only after every fill, so text spreading into a neighbour is not covered by
    // that neighbour's fill.
    for (const Painted& cell : cells) {
        if (cell.look.empty()) continue;
        // Spreading text gets the widened clip; other text is kept inside the cell without its
        // grid-line pixel.
        const QRect clip = cell.look.overflows ? text_clip(cell.rect, cell.row, cell.column,
                                                           text_width(cell.look), visible)
                                               : cell.rect.adjusted(0, 0, -1, -1);
        paint_cell_text(painter, cell.rect, clip, cell.look);
    }
    // Borders come last, over both fills and text.
    for (const Painted& cell : cells) paint_cell_borders(painter, cell.rect, cell.look);
}

void SheetView::paint_selection(QPainter& painter) {
    const Area selection = sheet_->selection().area();
    const host::model::Range active = sheet_->active_cell();
    const QRect active_rect = cell_rect(active.row(), active.column());
    const int x = x_of(selection.left), y = y_of(selection.top);
    QRect area(x, y, x_of(selection.right + 1) - x, y_of(selection.bottom + 1) - y);
    // The active cell is joined in, because when it is a merge it can reach beyond the selected
    // area.
    area = area.united(active_rect);
    // A single cell gets no tint. Otherwise the active cell is cut out of the region, so it stays
    // unshaded inside the tinted range.
    if (selection.cell_count() > 1) {
        QRegion tint(area);
        tint -= QRegion(active_rect);
        painter.save();
        painter.setClipRegion(tint, Qt::IntersectClip);
        painter.fillRect(area, kSelectionTint);
        painter.restore();
    }
    QPen pen(kSelectionEdge);
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // The fill handle at the bottom right corner.
    painter.fillRect(QRect(area.right() - 3, area.bottom() - 3, 6, 6), kSelectionEdge);
}

void SheetView::paint_headers(QPainter& painter, const Visible& visible) {
    const Area selection = sheet_->selection().area();
    const int hw = header_width(), hh = header_height();
    painter.setFont(header_font(zoom()));
    // Both header strips are filled whole first, so their parts past the last visible row or
    // column are blank as well.
    painter.fillRect(QRect(0, 0, viewport()->width(), hh), kHeaderFill);
    painter.fillRect(QRect(0, 0, hw, viewport()->height()), kHeaderFill);
    for (int column : visible.columns) {
        const QRect rect(x_of(column), 0, geometry_.column_width(column), hh);
        // Columns inside the selection's column span are shaded; rows are handled the same way
        // below.
        if (column >= selection.left && column <= selection.right)
            painter.fillRect(rect, kHeaderSelected);
        painter.setPen(kGridLine.darker(115));
        painter.drawLine(rect.right(), 0, rect.right(), hh - 1);
        painter.setPen(kHeaderText);
        painter.drawText(rect, Qt::AlignCenter,
                         QString::fromStdString(host::model::column_letters(column)));
    }
    for (int row : visible.rows) {
        const QRect rect(0, y_of(row), hw, geometry_.row_height(row));
        if (row >= selection.top && row <= selection.bottom)
            painter.fillRect(rect, kHeaderSelected);
        painter.setPen(kGridLine.darker(115));
        painter.drawLine(0, rect.bottom(), hw - 1, rect.bottom());
        painter.setPen(kHeaderText);
        // Row numbers are right-aligned, 4 pixels in from the divider.
        painter.drawText(rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(row));
    }
    painter.setPen(kGridLine.darker(130));
    painter.drawLine(0, hh - 1, viewport()->width(), hh - 1);
    painter.drawLine(hw - 1, 0, hw - 1, viewport()->height());
    // The corner square is filled last, inside the divider lines, so nothing painted into it by
    // the loops stays there.
    painter.fillRect(QRect(0, 0, hw - 1, hh - 1), kHeaderFill);
}

void SheetView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page steps depend on how many rows and columns the new viewport shows.
    update_scroll_bars();
}

// --- Selection and movement

void SheetView::report_error(const std::exception& e) {
    // Host errors show their own description; other exceptions show what().
    const auto* host_error = dynamic_cast<const host::model::HostError*>(&e);
    QMessageBox::critical(
        this, QStringLiteral("Quvero"),
        QString::fromStdString(host_error ? host_error->description() : std::string(e.what())));
}

void SheetView::after_action() {
    // When the action changed the layout (a typed row that inserted the spare row), the queued
    // catch-up refreshes anyway: measuring the sheet's rows twice per keystroke is felt.
    if (!layout_due_) refresh();
    emit selection_changed();
}

void SheetView::select_area(const Area& area, int active_row, int active_column) {
    try {
        // The active cell is set apart only when it is not the area's top-left, for example the
        // anchor of a selection extended up or left.
        session_.select(host::model::Range(*sheet_, area));
        // Errors are reported, but after_action still runs below, so the view matches whatever the
        // host managed to do.
        if (active_row != area.top || active_column != area.left)
            sheet_->cells(active_row, active_column).activate();
    } catch (const std::exception& e) {
        report_error(e);
    }
    after_action();
}

void SheetView::select_cell(int row, int column, bool extend) {
    // A plain move resets the anchor and selects the whole merge under the cell, active at its
    // top-left.
    if (!extend) {
        anchor_row_ = row;
        anchor_column_ = column;
        Area area{row, column, row, column};
        if (const Area* m = merge_of(sheet_->merged_areas(), row, column)) area = *m;
        select_area(area, area.top, area.left);
    } else {
        // Extending spans the anchor and the target and keeps the anchor active. Example: anchor
        // B2, target A5 gives A2:B5 with B2 active; the span is not widened to merges.
        Area area{std::min(row, anchor_row_), std::min(column, anchor_column_),
                  std::max(row, anchor_row_), std::max(column, anchor_column_)};
        select_area(area, anchor_row_, anchor_column_);
    }
    // Follows the moving end, not the active cell.
    ensure_visible(row, column);
}

void SheetView::move_active(int row_step, int column_step, bool extend) {
    if (sheet_ == nullptr) return;
    const host::model::Range active = sheet_->active_cell();
    // When extending, the step starts from the moving end, since the active cell stays at the
    // anchor.
    int row = extend ? cursor_row_ : active.row();
    int column = extend ? cursor_column_ : active.column();
    if (!extend) {
        // Step out of a merge from its far edge.
        if (const Area* m = merge_of(sheet_->merged_areas(), row, column)) {
            // Example: active B2 in merge B2:C4, moving down starts from row 4 and lands on row 5,
            // not inside the merge.
            if (row_step > 0) row = m->bottom;
            if (column_step > 0) column = m->right;
        }
    }
    // Clamped to the sheet first, then moved past hidden rows in the direction of travel. Example:
    // PageDown by 28 from row 60 gives row 88, or the next shown row after it.
    if (row_step != 0) row = next_visible_row(std::clamp(row + row_step, 1, kMaxRow), row_step);
    if (column_step != 0)
        column = next_visible_column(std::clamp(column + column_step, 1, kMaxColumn), column_step);
    jump_active(row, column, extend);
}

void SheetView::jump_active(int row, int column, bool extend) {
    // Recorded so later extended moves continue from here.
    cursor_row_ = row;
    cursor_column_ = column;
    select_cell(row, column, extend);
}

// --- Editing

bool SheetView::editing() const { return session_.editing_cell().has_value(); }

void SheetView::place_editor() {
    // Nothing is placed when the cell being edited lies on a different sheet from the one shown.
    if (!editing() || sheet_ == nullptr) return;
    const host::model::Range& cell = *session_.editing_cell();
    if (&cell.worksheet() != sheet_) return;
    const CellLook look = cell_look(*sheet_, cell.row(), cell.column(), zoom());
    editor_->setFont(look.font);
    QRect rect = cell_rect(cell.row(), cell.column()).adjusted(0, 0, -1, -1);
    // The height must fit one line of the cell font plus the phonetic guide band and 2 pixels.
    const int band = editor_->guide_band();
    const int needed = QFontMetrics(look.font).height() + band + 2;
    // A short cell grows upward so its bottom stays put. Example: 20 pixels with 27 needed moves
    // the top up by 7.
    if (rect.height() < needed) rect.setTop(rect.bottom() - needed);
    const int text = QFontMetrics(look.font).horizontalAdvance(editor_->text()) + 12;
    // Widens to the text plus 12 pixels, but never past the viewport's right edge.
    if (rect.width() < text) rect.setWidth(std::min(text, viewport()->width() - rect.left()));
    editor_->setGeometry(rect);
}

void SheetView::begin_edit(bool keep_content, bool take_focus) {
    if (sheet_ == nullptr || editing()) return;
    try {
        // F2 and the formula bar keep the content; typing on the cell replaces it.
        if (keep_content)
            session_.edit(sheet_->active_cell());
        else
            session_.type_over(sheet_->active_cell());
    } catch (const std::exception& e) {
        report_error(e);
        return;
    }
    // The host opens the edit first; the editor then takes its text from the host's edit state.
    editor_->pull_from_host();
    editor_->end(false);
    place_editor();
    editor_->show();
    if (take_focus) editor_->setFocus();
    emit edit_mode_changed(true);
    emit editor_text_changed(editor_->text());
}

void SheetView::double_click_cell(int row, int column) {
    // An open edit must commit before the double-click acts; if it is refused, the user stays in
    // it.
    if (editing() && !commit_edit()) return;
    bool opened = false;
    try {
        // True only when the host opened an in-cell edit; anything else it did still reaches the
        // view through after_action.
        opened = session_.double_click(sheet_->cells(row, column));
    } catch (const std::exception& e) {
        report_error(e);
    }
    after_action();
    if (!opened) return;
    editor_->pull_from_host();
    editor_->end(false);
    place_editor();
    editor_->show();
    editor_->setFocus();
    emit edit_mode_changed(true);
    emit editor_text_changed(editor_->text());
}

bool SheetView::commit_edit(int row_step, int column_step, bool default_move) {
    if (!editing()) return true;
    bool committed = false;
    try {
        using host::model::Direction;
        // With the default move the session picks the direction; otherwise the sign of the row
        // step decides first, then the column step. Example: (0, -1) gives ToLeft, and (0, 0)
        // gives ToRight.
        if (default_move) {
            committed = session_.confirm_edit();
        } else {
            const Direction move = row_step < 0      ? Direction::Up
                                   : row_step > 0    ? Direction::Down
                                   : column_step < 0 ? Direction::ToLeft
                                                     : Direction::ToRight;
            committed = session_.confirm_edit(move);
        }
    } catch (const std::exception& e) {
        report_error(e);
    }
    // An exception also counts as refused, since committed stays false.
    if (!committed) {
        // The host refused the entry and said why: the user goes on editing.
        editor_->setFocus();
        return false;
    }
    finish_editing_ui();
    // The commit may have moved the active cell, so the anchor and cursor start again from it.
    const host::model::Range active = sheet_->active_cell();
    anchor_row_ = cursor_row_ = active.row();
    anchor_column_ = cursor_column_ = active.column();
    ensure_visible(active.row(), active.column());
    after_action();
    return true;
}

void SheetView::cancel_edit() {
    if (!editing()) return;
    session_.cancel_edit();
    finish_editing_ui();
    after_action();
}

void SheetView::finish_editing_ui() {
    editor_->hide();
    // Focus goes back to the view, so arrow keys move between cells again.
    setFocus();
    emit edit_mode_changed(false);
}

void SheetView::set_editor_text(const QString& text) {
    // The formula bar already shows what the user typed there: no echo back to it.
    if (!editing()) {
        {
            // Blocked only while the edit opens, which silences the echo of the text and of the
            // edit mode; focus stays in the formula bar.
            const QSignalBlocker quiet(this);
            begin_edit(true, false);
        }
        // Sent outside the blocker, so the window still learns that editing began.
        if (editing()) emit edit_mode_changed(true);
    }
    if (!editing()) return;
    editor_->replace_text(text);
    place_editor();
}

void SheetView::pull_editor_from_host() {
    if (!editing()) return;
    editor_->pull_from_host();
    place_editor();
    emit editor_text_changed(editor_->text());
}

void SheetView::clear_selection_contents() {
    try {
        session_.clear_contents(sheet_->selection());
    } catch (const std::exception& e) {
        report_error(e);
    }
    after_action();
}

// --- Input

void SheetView::mousePressEvent(QMouseEvent* event) {
    if (sheet_ == nullptr) return;
    setFocus();
    // While editing, a right-click never goes to a shape.
    if (event->button() == Qt::RightButton) {
        if (!editing() &&
            right_click_on_shape(event->position().toPoint(), event->globalPosition().toPoint()))
            return;
        right_click(event);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // A left press first commits an open edit; a refused entry swallows the click.
    if (editing() && !commit_edit()) return;
    const QPoint p = event->position().toPoint();
    // Shapes take the press before cells; Control is passed on for adding a pick.
    if (press_on_shape(p, event->modifiers() & Qt::ControlModifier)) return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int hw = header_width(), hh = header_height();
    // A column header press selects whole columns from the anchor; Shift keeps the earlier anchor.
    // The active cell goes to the first row in view, in the anchor column.
    if (p.y() < hh && p.x() >= hw) {
        const int column = geometry_.column_at(geometry_.column_left(left_column_) + p.x() - hw);
        drag_ = Drag::Columns;
        anchor_column_ = extend ? anchor_column_ : column;
        select_area(
            {1, std::min(column, anchor_column_), kMaxRow, std::max(column, anchor_column_)},
            top_row_, anchor_column_);
        return;
    }
    // Row headers work the same, with the active cell in the first column in view.
    if (p.x() < hw && p.y() >= hh) {
        const int row = geometry_.row_at(geometry_.row_top(top_row_) + p.y() - hh);
        drag_ = Drag::Rows;
        anchor_row_ = extend ? anchor_row_ : row;
        select_area({std::min(row, anchor_row_), 1, std::max(row, anchor_row_), kMaxColumn},
                    anchor_row_, left_column_);
        return;
    }
    // The top-left corner matches no branch, and cell_at returns nullopt for it, so the press does
    // nothing.
    if (const auto cell = cell_at(p)) {
        drag_ = Drag::Cells;
        jump_active(cell->first, cell->second, extend);
    }
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging only continues after a press set drag_ and while the left button is held.
    if (sheet_ == nullptr || drag_ == Drag::None || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint p = event->position().toPoint();
    if (drag_ == Drag::Shape) return drag_shape(p);
    const int row = geometry_.row_at(geometry_.row_top(top_row_) + p.y() - header_height());
    const int column =
        geometry_.column_at(geometry_.column_left(left_column_) + p.x() - header_width());
    const Area current = sheet_->selection().area();
    Area wanted = current;
    // The rectangle is rebuilt from the anchor on every move, so dragging back makes it shrink
    // again.
    if (drag_ == Drag::Cells)
        wanted = {std::min(row, anchor_row_), std::min(column, anchor_column_),
                  std::max(row, anchor_row_), std::max(column, anchor_column_)};
    else if (drag_ == Drag::Rows)
        wanted = {std::min(row, anchor_row_), 1, std::max(row, anchor_row_), kMaxColumn};
    else
        wanted = {1, std::min(column, anchor_column_), kMaxRow, std::max(column, anchor_column_)};
    // An unchanged rectangle is skipped, so moves within one cell do not ask the host to select
    // again.
    if (wanted == current) return;
    const host::model::Range active = sheet_->active_cell();
    // The active cell stays where the press put it; only the cursor follows the pointer.
    select_area(wanted, active.row(), active.column());
    cursor_row_ = row;
    cursor_column_ = column;
}

void SheetView::mouseReleaseEvent(QMouseEvent*) {
    // A release ends every kind of drag.
    if (drag_ == Drag::Shape) finish_shape_drag();
    drag_ = Drag::None;
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (sheet_ == nullptr || event->button() != Qt::LeftButton) return;
    if (const auto cell = cell_at(event->position().toPoint()))
        double_click_cell(cell->first, cell->second);
}

void SheetView::right_click(QMouseEvent* event) {
    if (editing()) return;
    const QPoint p = event->position().toPoint();
    const bool on_row_header = p.x() < header_width() && p.y() >= header_height();
    // On a row header the row comes from the pointer and column 1 is used; over column headers or
    // the corner, cell_at is nullopt and nothing happens.
    int row = 0, column = 1;
    if (on_row_header) {
        row = geometry_.row_at(geometry_.row_top(top_row_) + p.y() - header_height());
    } else if (const auto cell = cell_at(p)) {
        row = cell->first;
        column = cell->second;
    } else {
        return;
    }
    // The session selects, raises before-right-click and asks the backend for the menu,
    // which the window shows at the pointer.
    std::optional<std::string> menu;
    try {
        menu = session_.right_click(sheet_->cells(row, column), on_row_header);
    } catch (const std::exception& e) {
        report_error(e);
    }
    // The session may have selected the clicked cell, so the anchor and cursor follow the new
    // active cell.
    const host::model::Range active = sheet_->active_cell();
    anchor_row_ = cursor_row_ = active.row();
    anchor_column_ = cursor_column_ = active.column();
    after_action();
}

void SheetView::keyPressEvent(QKeyEvent* event) {
    if (sheet_ == nullptr) return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // A page is the visible rows minus two, but at least 1. Example: 30 visible rows move by 28.
    const int page = std::max<int>(1, static_cast<int>(visible_cells().rows.size()) - 2);
    // A picked shape takes the keys first, and Control+V tries a shape paste before cell handling.
    if (picked_ != nullptr && shape_key(event)) return;
    if (control && event->key() == Qt::Key_V && paste_shape()) return;
    const host::model::Range active = sheet_->active_cell();
    switch (event->key()) {
        case Qt::Key_Up:
            // Control+Up and Control+Down jump to the rows that the host's end_up and end_down
            // return.
            if (control) return jump_active(active.end_up().row(), active.column(), shift);
            return move_active(-1, 0, shift);
        case Qt::Key_Down:
            if (control) return jump_active(active.end_down().row(), active.column(), shift);
            return move_active(1, 0, shift);
        case Qt::Key_Left:
            // Control+Left and Control+Right jump to the first and the last column of the sheet.
            return control ? jump_active(active.row(), 1, shift) : move_active(0, -1, shift);
        case Qt::Key_Right:
            return control ? jump_active(active.row(), kMaxColumn, shift)
                           : move_active(0, 1, shift);
        case Qt::Key_PageUp:
            return move_active(-page, 0, shift);
        case Qt::Key_PageDown:
            return move_active(page, 0, shift);
        case Qt::Key_Home:
            return control ? jump_active(1, 1, shift) : jump_active(active.row(), 1, shift);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter and Tab never extend: Shift on Enter reverses the direction instead.
            return move_active(shift ? -1 : 1, 0, false);
        case Qt::Key_Tab:
            return move_active(0, 1, false);
        case Qt::Key_Backtab:
            return move_active(0, -1, false);
        case Qt::Key_F2:
            return begin_edit(true);
        case Qt::Key_Delete:
            return clear_selection_contents();
        default:
            break;
    }
    const QString text = event->text();
    // Printable text without Control starts a replacing edit, and the same key event is forwarded
    // so the first character lands in the editor.
    if (!control && !text.isEmpty() && text.at(0).isPrint()) {
        begin_edit(false);
        if (editing()) QApplication::sendEvent(editor_, event);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void SheetView::inputMethodEvent(QInputMethodEvent* event) {
    // A committed input-method text (Chinese typed on the cell) starts editing with it.
    if (sheet_ != nullptr && !editing() && !event->commitString().isEmpty()) {
        begin_edit(false);
        if (editing()) QApplication::sendEvent(editor_, event);
        return;
    }
    QAbstractScrollArea::inputMethodEvent(event);
}

void SheetView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch is 120 units; smaller deltas give zero steps and are dropped.
        const int steps = event->angleDelta().y() / 120;
        // Each notch changes the zoom by 10 % and is rounded to one decimal. Example: 1.0 with one
        // notch down gives 0.9.
        if (steps != 0) set_zoom(std::round((zoom() + 0.1 * steps) * 10) / 10);
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Tab moves between cells, never the keyboard focus between widgets.
bool SheetView::event(QEvent* event) {
    // Caught here because Qt would use Tab to move focus before keyPressEvent ever saw it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool SheetView::viewportEvent(QEvent* event) {
    // Tooltips show phonetic annotations instead of the default tooltip handling.
    if (event->type() == QEvent::ToolTip)
        return show_annotation_tip(static_cast<QHelpEvent*>(event));
    return QAbstractScrollArea::viewportEvent(event);
}

// The annotations of the cell under the pointer: each annotated piece with its guide.
bool SheetView::show_annotation_tip(QHelpEvent* event) {
    // Outside the cells it returns false, so the base class gets the event.
    const auto cell = cell_at(event->pos());
    if (!cell) return false;
    const host::model::Range range = sheet_->cells(cell->first, cell->second);
    const auto runs = range.phonetics();
    if (runs.empty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const QString text = QString::fromStdString(range.text());
    QStringList lines;
    // A run's start counts from 1. Example: text "abcdef" with start 3 and length 2 gives "cd".
    for (const auto& run : runs)
        lines << tr("%1: %2").arg(text.mid(run.start - 1, run.length),
                                  QString::fromStdString(run.text));
    QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), viewport());
    return true;
}

}  // namespace quvero::workbench
