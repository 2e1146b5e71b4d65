// The grid's shape gestures: picking shapes (Ctrl+click picks several), dragging and nudging
// them, deleting, copying and pasting, grouping and ungrouping, inserting a picture, and the
// shapes' context menu. Each gesture that changes the sheet is one step of the undo history.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>

#include "host/model/application.hpp"
#include "host/model/undo.hpp"
#include "host/model/workbook.hpp"
#include "host/model/worksheet.hpp"
#include "host/ui/session.hpp"
#include "workbench/sheet_view.hpp"

namespace quvero::workbench {

std::vector<const host::model::Shape*> SheetView::picked_shapes() const {
    std::vector<const host::model::Shape*> picked(also_picked_.begin(), also_picked_.end());
    if (picked_ != nullptr) picked.push_back(picked_);
    return picked;
}

void SheetView::pick_shape(host::model::Shape* shape) {
    picked_ = shape;
    also_picked_.clear();
    if (shape != nullptr && sheet_ != nullptr) sheet_->select_shape(*shape);
    viewport()->update();
}

void SheetView::toggle_picked_shape(host::model::Shape* shape) {
    if (shape == nullptr) return;
    if (picked_ == nullptr) return pick_shape(shape);
    auto held = std::find(also_picked_.begin(), also_picked_.end(), shape);
    if (held != also_picked_.end()) {
        also_picked_.erase(held);
    } else if (shape == picked_) {
        // The last picked one leaves; the one picked before it leads again.
        if (also_picked_.empty()) return pick_shape(nullptr);
        picked_ = also_picked_.back();
        also_picked_.pop_back();
        sheet_->select_shape(*picked_);
    } else {
        also_picked_.push_back(picked_);
        picked_ = shape;
        sheet_->select_shape(*shape);
    }
    viewport()->update();
}

// The layer is placed again at once: the shapes it points at may be gone, and a paint can come
// before the queued catch-up with the model.
void SheetView::after_shape_change() {
    if (sheet_ != nullptr) shapes_.rebuild(*sheet_, geometry_);
    after_action();
}

int SheetView::index_of(const host::model::Shape* shape) const {
    for (int i = 1; sheet_ != nullptr && i <= sheet_->shape_count(); ++i)
        if (&sheet_->shape(i) == shape) return i;
    return 0;
}

// A press on a shape picks it (Ctrl adds it to the picked ones) and may start moving it; a
// press elsewhere drops the pick.
bool SheetView::press_on_shape(QPoint point, bool add_to_picked) {
    if (point.x() < header_width() || point.y() < header_height()) return false;
    host::model::Shape* hit = shapes_.shape_at(point - sheet_origin());
    if (hit == nullptr) {
        picked_ = nullptr;
        also_picked_.clear();
        return false;
    }
    if (add_to_picked) {
        toggle_picked_shape(hit);
        return true;
    }
    const bool among_picked =
        std::find(also_picked_.begin(), also_picked_.end(), hit) != also_picked_.end();
    if (among_picked) {  // the picks stay; the one pressed leads the move
        std::erase(also_picked_, hit);
        also_picked_.push_back(picked_);
        picked_ = hit;
        sheet_->select_shape(*hit);
    } else if (hit != picked_) {
        pick_shape(hit);
    }
    drag_ = Drag::Shape;
    drag_from_ = point;
    drag_left_ = hit->left;
    drag_top_ = hit->top;
    return true;
}

// Moves the picked shape with the pointer; it cannot leave the sheet on the top or the left.
// The sheet learns the move when the button is released, as one step.
void SheetView::drag_shape(QPoint point) {
    if (picked_ == nullptr) return;
    const QPoint delta = point - drag_from_;
    const auto x = ShapeLayer::points_to_pixels_across(*sheet_, geometry_, drag_left_) + delta.x();
    const auto y = ShapeLayer::points_to_pixels_down(*sheet_, geometry_, drag_top_) + delta.y();
    picked_->left =
        ShapeLayer::pixels_to_points_across(*sheet_, geometry_, std::max<std::int64_t>(0, x));
    picked_->top =
        ShapeLayer::pixels_to_points_down(*sheet_, geometry_, std::max<std::int64_t>(0, y));
    shapes_.rebuild(*sheet_, geometry_);
    viewport()->update();
}

void SheetView::finish_shape_drag() {
    if (picked_ == nullptr || (picked_->left == drag_left_ && picked_->top == drag_top_)) return;
    const double left = picked_->left, top = picked_->top;
    picked_->left = drag_left_;
    picked_->top = drag_top_;
    move_picked_shape(left, top);
}

void SheetView::move_picked_shape(double left, double top) {
    if (picked_ == nullptr || sheet_ == nullptr) return;
    {
        host::model::UndoStep step(session_.undo_history(), tr("Move").toStdString());
        sheet_->move_shape(*picked_, left, top);
    }
    after_shape_change();
}

// Keys on a picked shape: Delete removes the picked ones, Esc drops the pick, the arrows nudge
// it by a pixel, Ctrl+C and Ctrl+X copy it.
bool SheetView::shape_key(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            delete_picked_shape();
            return true;
        case Qt::Key_Escape:
            picked_ = nullptr;
            also_picked_.clear();
            viewport()->update();
            return true;
        case Qt::Key_C:
            if (!control) return false;
            copy_picked_shape();
            return true;
        case Qt::Key_X:
            if (!control) return false;
            copy_picked_shape();
            delete_picked_shape();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const double step = 0.75 / zoom();
            double left = picked_->left, top = picked_->top;
            if (event->key() == Qt::Key_Left) left = std::max(0.0, left - step);
            if (event->key() == Qt::Key_Right) left += step;
            if (event->key() == Qt::Key_Up) top = std::max(0.0, top - step);
            if (event->key() == Qt::Key_Down) top += step;
            move_picked_shape(left, top);
            return true;
        }
        default:
            return false;
    }
}

// Every picked shape goes, in one step; the twins of a pasted shape that were not picked stay.
void SheetView::delete_picked_shape() {
    if (picked_ == nullptr || sheet_ == nullptr) return;
    std::vector<int> indexes;
    for (const host::model::Shape* shape : picked_shapes())
        if (const int index = index_of(shape)) indexes.push_back(index);
    std::sort(indexes.rbegin(), indexes.rend());
    picked_ = nullptr;
    also_picked_.clear();
    {
        host::model::UndoStep step(session_.undo_history(), tr("Delete").toStdString());
        for (int index : indexes) sheet_->delete_shape(index);
    }
    after_shape_change();
}

void SheetView::copy_picked_shape() {
    if (picked_ != nullptr) session_.application().set_clipboard_shape(*picked_);
}

bool SheetView::paste_shape() {
    if (sheet_ == nullptr || !session_.application().clipboard_shape()) return false;
    try {
        host::model::UndoStep step(session_.undo_history(), tr("Paste").toStdString());
        pick_shape(&sheet_->paste());
    } catch (const std::exception& e) {
        report_error(e);
    }
    after_shape_change();
    return true;
}

bool SheetView::can_group_picked_shapes() const {
    return picked_ != nullptr && !also_picked_.empty();
}

bool SheetView::group_picked_shapes() {
    if (!can_group_picked_shapes() || sheet_ == nullptr) return false;
    std::vector<int> indexes;
    for (const host::model::Shape* shape : picked_shapes())
        if (const int index = index_of(shape)) indexes.push_back(index);
    try {
        host::model::UndoStep step(session_.undo_history(), tr("Group").toStdString());
        pick_shape(&sheet_->group_shapes(indexes));
    } catch (const std::exception& e) {
        report_error(e);
    }
    after_shape_change();
    return true;
}

bool SheetView::can_ungroup_picked_shape() const {
    return picked_ != nullptr && also_picked_.empty() && picked_->is_group();
}

bool SheetView::ungroup_picked_shape() {
    if (!can_ungroup_picked_shape() || sheet_ == nullptr) return false;
    const int index = index_of(picked_);
    if (index == 0) return false;
    try {
        int count = 0;
        {
            host::model::UndoStep step(session_.undo_history(), tr("Ungroup").toStdString());
            count = sheet_->ungroup_shape(index);
        }
        // The items come out picked, the topmost leading.
        shapes_.rebuild(*sheet_, geometry_);
        pick_shape(&sheet_->shape(index + count - 1));
        for (int i = index; i < index + count - 1; ++i) also_picked_.push_back(&sheet_->shape(i));
    } catch (const std::exception& e) {
        report_error(e);
    }
    after_shape_change();
    return true;
}

// A right click on a shape picks it (unless it is picked already) and offers what can be done
// with the picked shapes; a right click beside the shapes is the cells' own.
bool SheetView::right_click_on_shape(QPoint point, QPoint global) {
    if (point.x() < header_width() || point.y() < header_height()) return false;
    host::model::Shape* hit = shapes_.shape_at(point - sheet_origin());
    if (hit == nullptr) return false;
    const auto picked = picked_shapes();
    if (std::find(picked.begin(), picked.end(), hit) == picked.end()) pick_shape(hit);
    QMenu menu(this);
    menu.addAction(tr("Cu&t"), this, [this] {
        copy_picked_shape();
        delete_picked_shape();
    });
    menu.addAction(tr("&Copy"), this, [this] { copy_picked_shape(); });
    menu.addAction(tr("&Paste"), this, [this] { paste_shape(); })
        ->setEnabled(session_.application().clipboard_shape().has_value());
    menu.addAction(tr("&Delete"), this, [this] { delete_picked_shape(); });
    menu.addSeparator();
    menu.addAction(tr("&Group"), this, [this] { group_picked_shapes(); })
        ->setEnabled(can_group_picked_shapes());
    menu.addAction(tr("&Ungroup"), this, [this] { ungroup_picked_shape(); })
        ->setEnabled(can_ungroup_picked_shape());
    menu.exec(global);
    return true;
}

bool SheetView::insert_picture(const QString& path) {
    if (sheet_ == nullptr) return false;
    QFile file(path);
    StoredPicture picture;
    if (file.open(QIODevice::ReadOnly)) picture = picture_for_sheet(file.readAll(), path);
    if (picture.bytes.empty()) {
        QMessageBox::critical(this, QStringLiteral("Quvero"),
                              tr("Cannot insert the picture \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(path),
                                       file.error() != QFile::NoError
                                           ? file.errorString()
                                           : tr("the file is no PNG, BMP, JPEG or SVG picture")));
        return false;
    }
    host::model::Shape shape;
    const host::model::Range active = sheet_->active_cell();
    shape.name = "Picture " + std::to_string(sheet_->shape_count() + 1);
    shape.alternative_text = QFileInfo(path).fileName().toStdString();
    shape.left = sheet_->column_left(active.column());
    shape.top = sheet_->row_top(active.row());
    shape.width = picture.width_points;
    shape.height = picture.height_points;
    shape.picture = std::move(picture.bytes);
    shape.picture_format = picture.format;
    host::model::Shape* added = nullptr;
    {
        host::model::UndoStep step(session_.undo_history(), tr("Insert Picture").toStdString());
        added = &sheet_->add_shape(std::move(shape));
    }
    refresh();
    pick_shape(added);
    emit selection_changed();
    return true;
}

}  // namespace quvero::workbench
