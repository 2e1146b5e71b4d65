// The grid of one worksheet: a custom-painted, virtualised view that paints only the cells in
// sight (a 60,000-row sheet scrolls as fast as an empty one), with row and column headers,
// the selection, the in-cell editor and the user's gestures. It shows what the model holds
// and never evaluates: every gesture goes through the host's Session, so the model raises
// the events an add-in expects, and the view repaints from the model afterwards.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <optional>

#include "host/model/address.hpp"
#include "host/model/changes.hpp"
#include "workbench/grid_geometry.hpp"
#include "workbench/in_cell_editor.hpp"
#include "workbench/shape_layer.hpp"

class QHelpEvent;

namespace host::model {
class Worksheet;
class Range;
struct Shape;
}  // namespace host::model
namespace host::ui {
class Session;
}

namespace quvero::workbench {

class InCellEditor;

// The view hears of the model's changes through the host's change channel, whatever wrote
// them (the user, an add-in with events off, the undo history), and repaints once the writer
// has returned to the event loop.
class SheetView : public QAbstractScrollArea, public host::model::ModelObserver {
    Q_OBJECT
  public:
    SheetView(host::ui::Session& session, QWidget* parent = nullptr);
    ~SheetView() override;

    void set_sheet(host::model::Worksheet* sheet);
    host::model::Worksheet* sheet() const { return sheet_; }
    double zoom() const { return geometry_.zoom(); }
    void set_zoom(double zoom);
    const GridGeometry& geometry() const { return geometry_; }

    // Re-reads the sheet (sizes, hidden rows, selection) and repaints what is in sight. Called
    // after every user action, since the engine writes with events off.
    void refresh();
    // Scrolls so that the cell is in sight.
    void ensure_visible(int row, int column);
    // The rectangle of a cell (of its merge area when merged) in viewport coordinates.
    QRect cell_rect(int row, int column) const;
    // The cell under a viewport point; nothing over the headers.
    std::optional<std::pair<int, int>> cell_at(QPoint point) const;
    int first_visible_row() const { return top_row_; }

    // Editing, as the keys, the mouse and the formula bar start and end it.
    bool editing() const;
    // The editor takes the keyboard unless the typing happens in the formula bar.
    void begin_edit(bool keep_content, bool take_focus = true);
    // Opens the editor the way a double click does (the add-in may cancel it).
    void double_click_cell(int row, int column);
    bool commit_edit(int row_step = 0, int column_step = 0, bool default_move = true);
    void cancel_edit();
    InCellEditor* editor() const { return editor_; }
    // Text typed into the formula bar, mirrored into the cell's editor.
    void set_editor_text(const QString& text);
    // The add-in changed the host editor's text (a combo box of a bar while editing).
    void pull_editor_from_host();

    void model_changed(const std::vector<host::model::ModelChange>& changes) override;
    // Shapes and pictures: the one the user picked (clicked) last, the others picked with it
    // (Ctrl+click), and what can be done with them. Each change is one step of the undo
    // history.
    host::model::Shape* picked_shape() const { return picked_; }
    std::vector<const host::model::Shape*> picked_shapes() const;
    void pick_shape(host::model::Shape* shape);
    // Ctrl+click: adds the shape to the picked ones, or takes it out of them.
    void toggle_picked_shape(host::model::Shape* shape);
    const ShapeLayer& shapes() const { return shapes_; }
    // Places a picture file at the active cell and picks it; false (and a message naming the
    // file) when the file cannot be read or is no picture.
    bool insert_picture(const QString& path);
    void delete_picked_shape();
    void copy_picked_shape();
    // Pastes the host's copied shape at the active cell; false when none was copied.
    bool paste_shape();
    // Moves the picked shape to a place in points (a drag or a nudge does this).
    void move_picked_shape(double left, double top);
    // Groups the picked shapes (two at least) and picks the group; false when fewer are
    // picked. Ungrouping takes the picked group apart and picks its items.
    bool can_group_picked_shapes() const;
    bool group_picked_shapes();
    bool can_ungroup_picked_shape() const;
    bool ungroup_picked_shape();

  signals:
    // The active cell, the selection or the cell contents changed: the formula bar, the name
    // box and the status bar follow.
    void selection_changed();
    void edit_mode_changed(bool editing);
    void editor_text_changed(const QString& text);
    void zoom_changed(double zoom);
    // Sheets or workbooks were added, removed, renamed or activated by whatever changed the
    // model: the window shows the active sheet again, with its tabs.
    void structure_changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    struct Visible {
        std::vector<int> rows, columns;  // in sight, hidden ones left out
    };
    enum class Drag { None, Cells, Rows, Columns, Shape };

    int header_width() const;
    int header_height() const;
    int x_of(int column) const;
    int y_of(int row) const;
    Visible visible_cells() const;
    void update_scroll_bars();
    void paint_grid(QPainter& painter, const Visible& visible);
    void paint_cells(QPainter& painter, const Visible& visible);
    void paint_selection(QPainter& painter);
    void paint_headers(QPainter& painter, const Visible& visible);
    QRect text_clip(const QRect& cell, int row, int column, int text_width, const Visible& visible);
    void select_area(const host::model::Area& area, int active_row, int active_column);
    void select_cell(int row, int column, bool extend);
    void move_active(int row_step, int column_step, bool extend);
    void jump_active(int row, int column, bool extend);
    int next_visible_row(int row, int step) const;
    int next_visible_column(int column, int step) const;
    void after_action();
    void place_editor();
    void finish_editing_ui();
    void clear_selection_contents();
    void right_click(QMouseEvent* event);
    bool show_annotation_tip(QHelpEvent* event);
    QPoint sheet_origin() const;
    bool press_on_shape(QPoint point, bool add_to_picked);
    void drag_shape(QPoint point);
    void finish_shape_drag();
    void after_shape_change();
    bool shape_key(QKeyEvent* event);
    bool right_click_on_shape(QPoint point, QPoint global);
    int index_of(const host::model::Shape* shape) const;
    void report_error(const std::exception& e);
    void apply_model_changes();

    host::ui::Session& session_;
    host::model::Worksheet* sheet_ = nullptr;
    GridGeometry geometry_;
    int top_row_ = 1;
    int left_column_ = 1;
    Drag drag_ = Drag::None;
    int anchor_row_ = 1, anchor_column_ = 1;  // where a shift-extension starts
    int cursor_row_ = 1, cursor_column_ = 1;  // the moving corner of an extension
    QPointer<InCellEditor> editor_;
    // What the model's notices asked for, done once the writer has returned.
    bool repaint_due_ = false;
    bool layout_due_ = false;
    bool selection_due_ = false;
    bool structure_due_ = false;
    ShapeLayer shapes_;
    host::model::Shape* picked_ = nullptr;
    std::vector<host::model::Shape*> also_picked_;  // picked with it, never holding it
    QPoint drag_from_;                              // where a shape drag started (viewport)
    double drag_left_ = 0, drag_top_ = 0;           // the shape's place then, in points
};

}  // namespace quvero::workbench
