// The widget of each control kind, how it mirrors the host's control and which gesture each
// user action in it is.
#include "workbench/forms/control_view.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "host/ui/form.hpp"

namespace quvero::workbench::forms {

namespace {

using host::ui::Control;
using host::ui::ControlKind;
using host::ui::Form;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A widget whose style option can be asked for, to know where its style draws its text.
template <class Widget>
class Styled : public Widget {
  public:
    using Widget::initStyleOption;
    using Widget::Widget;
};

// 0x00BBGGRR, or a system colour (high bit set, the index in the low byte).
QColor qt_colour(host::ui::Colour colour, const QPalette& palette) {
    if (colour & 0x80000000u) {
        switch (colour & 0xFFu) {
            case 0x05:  // window background
                return palette.color(QPalette::Base);
            case 0x08:  // window text
            case 0x12:  // button text
                return palette.color(QPalette::WindowText);
            case 0x0D:
                return palette.color(QPalette::Highlight);
            case 0x0E:
                return palette.color(QPalette::HighlightedText);
            case 0x11:
                return palette.color(QPalette::Disabled, QPalette::WindowText);
            default:  // button face and the rest
                return palette.color(QPalette::Window);
        }
    }
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Colours and font as the control gives them; controls that give none look like the dialog.
void apply_look(QWidget& widget, const Control& control) {
    QPalette palette = widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
    if (auto fore = control.fore_color()) {
        const QColor c = qt_colour(*fore, palette);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, c);
    }
    const bool has_back = control.back_color().has_value();
    if (has_back) {
        const QColor c = qt_colour(*control.back_color(), palette);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, c);
    }
    widget.setPalette(palette);
    if (control.kind() == ControlKind::Label || control.kind() == ControlKind::CheckBox ||
        control.kind() == ControlKind::OptionButton || control.kind() == ControlKind::Frame)
        widget.setAutoFillBackground(has_back);
    QFont font = widget.parentWidget() ? widget.parentWidget()->font() : widget.font();
    if (!control.font_name().empty()) font.setFamily(qs(control.font_name()));
    widget.setFont(font);
}

// A list's rows as Qt strings, to compare with what a widget shows.
QList<QStringList> rows_of(const Control& control) {
    QList<QStringList> rows;
    for (int r = 0; r < control.list_count(); ++r) {
        QStringList row;
        for (int c = 0; c < control.column_count(); ++c) row << qs(control.list(r, c));
        rows << row;
    }
    return rows;
}

// Column widths in pixels from "145;1": columns without a width share what is left of
// `total`; a column narrower than two pixels is hidden, as a designer hides a key column.
struct ColumnPlan {
    QList<int> widths;
    QList<bool> hidden;
};
ColumnPlan plan_columns(const QWidget* widget, const Control& control, int total) {
    ColumnPlan plan;
    std::vector<double> points;
    try {
        points = control.column_width_points();
    } catch (...) {
        points.clear();  // an unreadable width list leaves the widths to the widget
    }
    const int count = control.column_count();
    int used = 0, free_columns = 0;
    for (int c = 0; c < count; ++c) {
        if (c < static_cast<int>(points.size())) {
            const int px = points_to_pixels(widget, points[static_cast<std::size_t>(c)]);
            plan.widths << px;
            plan.hidden << (px < 2);
            used += px;
        } else {
            plan.widths << -1;
            plan.hidden << false;
            ++free_columns;
        }
    }
    const int rest = free_columns ? std::max(40, (total - used) / free_columns) : 0;
    for (int& w : plan.widths)
        if (w < 0) w = rest;
    return plan;
}

void fill_model(QStandardItemModel& model, const QList<QStringList>& rows, int columns) {
    model.clear();
    model.setColumnCount(columns);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : row) {
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            items << item;
        }
        model.appendRow(items);
    }
}

class LabelView : public ControlView {
  public:
    LabelView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QLabel(parent), std::move(run)) {
        label()->setWordWrap(true);
        label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    std::vector<DrawnText> drawn_texts() const override {
        const QLabel* l = label();
        const int wrap = l->wordWrap() ? int(Qt::TextWordWrap) : 0;
        return {{l->contentsRect(), int(l->alignment()) | wrap, l->text()}};
    }

  private:
    QLabel* label() const { return static_cast<QLabel*>(widget_.data()); }
    void sync_kind(const Control& c) override { label()->setText(qs(c.caption())); }
};

class ImageView : public ControlView {
  public:
    ImageView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QLabel(parent), std::move(run)) {
        static_cast<QLabel*>(widget_.data())->setAlignment(Qt::AlignCenter);
    }

  private:
    void sync_kind(const Control& c) override {
        auto* label = static_cast<QLabel*>(widget_.data());
        if (c.picture() == shown_) return;
        shown_ = c.picture();
        const QPixmap picture(qs(shown_));
        label->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(label->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
    }
    std::string shown_;
};

class LineEditView : public ControlView {
  public:
    LineEditView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QLineEdit(parent), std::move(run)) {
        QObject::connect(edit(), &QLineEdit::textEdited, edit(), [this](const QString& text) {
            gesture([&](Form& f) { f.user_type(name_, text.toStdString()); });
        });
    }

  private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        edit()->setMaxLength(c.max_length() > 0 ? c.max_length() : 32767);
        if (edit()->text() != qs(c.text())) edit()->setText(qs(c.text()));
    }
};

class MultiLineView : public ControlView {
  public:
    MultiLineView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QPlainTextEdit(parent), std::move(run)) {
        edit()->setTabChangesFocus(true);  // Tab goes on to the next control, as in a dialog
        QObject::connect(edit(), &QPlainTextEdit::textChanged, edit(), [this] {
            gesture([&](Form& f) { f.user_type(name_, edit()->toPlainText().toStdString()); });
        });
    }

  private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        // The host keeps lines apart with CR LF; the widget with LF.
        QString text = qs(c.text());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (edit()->toPlainText() != text) edit()->setPlainText(text);
    }
};

class ComboView : public ControlView {
  public:
    ComboView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QComboBox(parent), std::move(run)) {
        combo()->setModel(&model_);
        combo()->setEditable(c.style() == host::ui::ComboStyle::DropDownCombo);
        combo()->setInsertPolicy(QComboBox::NoInsert);
        if (c.column_count() > 1) {
            auto* view = new QTreeView(combo());
            view->setHeaderHidden(true);
            view->header()->setStretchLastSection(false);
            view->setRootIsDecorated(false);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            combo()->setView(view);
        }
        QObject::connect(combo(), &QComboBox::activated, combo(),
                         [this](int row) { gesture([&](Form& f) { f.user_pick(name_, row); }); });
        if (QLineEdit* line = combo()->lineEdit()) {
            QObject::connect(line, &QLineEdit::textEdited, combo(), [this](const QString& text) {
                gesture([&](Form& f) { f.user_type(name_, text.toStdString()); });
            });
        }
    }

  private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        combo()->setMaxVisibleItems(std::max(1, c.list_rows()));
        if (QLineEdit* line = combo()->lineEdit())
            line->setMaxLength(c.max_length() > 0 ? c.max_length() : 32767);
        const QList<QStringList> rows = rows_of(c);
        if (rows != rows_ || c.column_count() != model_.columnCount()) {
            rows_ = rows;
            fill_model(model_, rows, c.column_count());
            plan_drop_down(c);
        }
        combo()->setCurrentIndex(c.list_index());
        if (combo()->isEditable() && combo()->currentText() != qs(c.text()))
            combo()->setEditText(qs(c.text()));
    }
    void plan_drop_down(const Control& c) {
        auto* view = qobject_cast<QTreeView*>(combo()->view());
        if (!view) return;
        const ColumnPlan plan = plan_columns(combo(), c, combo()->width());
        int total = 0;
        for (int col = 0; col < plan.widths.size(); ++col) {
            view->setColumnHidden(col, plan.hidden[col]);
            view->setColumnWidth(col, plan.widths[col]);
            if (!plan.hidden[col]) total += plan.widths[col];
        }
        view->setMinimumWidth(std::max(total + 4, combo()->width()));
    }
    QStandardItemModel model_;
    QList<QStringList> rows_;
};

class ListView : public ControlView {
  public:
    ListView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QTreeView(parent), std::move(run)) {
        tree()->setModel(&model_);
        tree()->setHeaderHidden(true);
        tree()->header()->setStretchLastSection(false);  // the widths are the declaration's
        tree()->setRootIsDecorated(false);
        tree()->setUniformRowHeights(true);
        tree()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree()->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree()->setSelectionMode(c.multi_select() ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
        connect_selection();
        QObject::connect(tree(), &QTreeView::doubleClicked, tree(), [this](const QModelIndex&) {
            gesture([&](Form& f) { f.user_double_click(name_); });
        });
    }

  private:
    QTreeView* tree() const { return static_cast<QTreeView*>(widget_.data()); }
    void connect_selection() {
        QObject::connect(tree()->selectionModel(), &QItemSelectionModel::selectionChanged, tree(),
                         [this] { hand_on_selection(); });
    }
    bool row_selected(int row) const {
        return tree()->selectionModel()->isRowSelected(row, QModelIndex());
    }
    // Each row whose selection the user changed is a pick of it, as the host counts picks.
    void hand_on_selection() {
        gesture([&](Form& f) {
            Control& c = f.control(name_);
            for (int row = 0; row < c.list_count() && row < model_.rowCount(); ++row) {
                if (row_selected(row) != c.selected(row) && (c.multi_select() || row_selected(row)))
                    f.user_pick(name_, row);
                if (f.loaded() == false) return;
            }
        });
    }
    void sync_kind(const Control& c) override {
        const QList<QStringList> rows = rows_of(c);
        const QSignalBlocker block(tree()->selectionModel());
        if (rows != rows_ || c.column_count() != model_.columnCount()) {
            rows_ = rows;
            fill_model(model_, rows, c.column_count());
        }
        const ColumnPlan plan = plan_columns(tree(), c, tree()->viewport()->width());
        for (int col = 0; col < plan.widths.size(); ++col) {
            tree()->setColumnHidden(col, plan.hidden[col]);
            tree()->setColumnWidth(col, plan.widths[col]);
        }
        QItemSelection selection;
        for (int row : c.selected_rows())
            selection.select(model_.index(row, 0), model_.index(row, model_.columnCount() - 1));
        tree()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (c.list_index() >= 0)
            tree()->selectionModel()->setCurrentIndex(model_.index(c.list_index(), 0),
                                                      QItemSelectionModel::NoUpdate);
        tree()->viewport()->update();
    }
    QStandardItemModel model_;
    QList<QStringList> rows_;
};

// Check boxes and option buttons: the host decides the state; a click is the gesture.
class CheckView : public ControlView {
  public:
    CheckView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(),
                      c.kind() == ControlKind::CheckBox
                          ? static_cast<QAbstractButton*>(new Styled<QCheckBox>(parent))
                          : static_cast<QAbstractButton*>(new Styled<QRadioButton>(parent)),
                      std::move(run)) {
        button()->setCheckable(true);
        button()->setAutoExclusive(false);  // the host unchecks the others of the group
        QObject::connect(button(), &QAbstractButton::clicked, button(),
                         [this] { gesture([&](Form& f) { f.user_click(name_); }); });
    }
    // Beside the indicator, left and vertically centred, as the style draws a box's label.
    std::vector<DrawnText> drawn_texts() const override {
        QStyleOptionButton option;
        QStyle::SubElement contents = QStyle::SE_CheckBoxContents;
        if (auto* check = dynamic_cast<const Styled<QCheckBox>*>(button())) {
            check->initStyleOption(&option);
        } else {
            static_cast<const Styled<QRadioButton>*>(button())->initStyleOption(&option);
            contents = QStyle::SE_RadioButtonContents;
        }
        const QRect box = button()->style()->subElementRect(contents, &option, button());
        return {{box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button()->text()}};
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        button()->setText(qs(c.caption()));
        button()->setChecked(c.checked());
    }
};

class ButtonView : public ControlView {
  public:
    ButtonView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new Styled<QPushButton>(parent), std::move(run)) {
        button()->setAutoDefault(false);  // Enter is the form's: it clicks the default button
        QObject::connect(button(), &QPushButton::clicked, button(),
                         [this] { gesture([&](Form& f) { f.user_click(name_); }); });
    }
    // Centred inside the button's bevel.
    std::vector<DrawnText> drawn_texts() const override {
        QStyleOptionButton option;
        static_cast<const Styled<QPushButton>*>(button())->initStyleOption(&option);
        const QRect box =
            button()->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button());
        return {{box, Qt::AlignCenter | Qt::TextShowMnemonic, button()->text()}};
    }

  private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        button()->setText(qs(c.caption()));
        button()->setDefault(c.default_button());
    }
};

// The style of frames: the application's, except that a caption gets the room of its whole
// text. Fusion sizes a frame's caption by the ink of its text but draws the text from its first
// advance, so a caption that starts with a full-width bracket (《自定义收费标准》) lost its
// last character.
class FrameStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_GroupBox || part != SC_GroupBoxLabel) return rect;
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            const int advance = option->fontMetrics.horizontalAdvance(box->text) + 2;
            if (rect.width() < advance) rect.setWidth(advance);
        }
        return rect;
    }
};

QStyle* frame_style() {
    static QPointer<FrameStyle> style;
    if (!style) {
        style = new FrameStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

class FrameView : public ControlView {
  public:
    FrameView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new Styled<QGroupBox>(parent), std::move(run)) {
        widget_->setStyle(frame_style());
    }
    QWidget* container() const override { return widget_; }
    // Inside the frame's border and below its caption, where the style puts a frame's contents.
    QRect child_area() const override {
        return widget_->style()->subControlRect(QStyle::CC_GroupBox, &option(),
                                                QStyle::SC_GroupBoxContents, widget_);
    }
    std::vector<DrawnText> drawn_texts() const override {
        if (box()->title().isEmpty()) return {};
        const QRect label = widget_->style()->subControlRect(QStyle::CC_GroupBox, &option(),
                                                             QStyle::SC_GroupBoxLabel, widget_);
        return {{label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box()->title()}};
    }

  private:
    const Styled<QGroupBox>* box() const {
        return static_cast<const Styled<QGroupBox>*>(widget_.data());
    }
    const QStyleOptionGroupBox& option() const {
        box()->initStyleOption(&option_);
        return option_;
    }
    mutable QStyleOptionGroupBox option_;

    void sync_kind(const Control& c) override {
        static_cast<QGroupBox*>(widget_.data())->setTitle(qs(c.caption()));
    }
};

class MultiPageView : public ControlView {
  public:
    MultiPageView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QTabWidget(parent), std::move(run)) {
        tabs()->tabBar()->setElideMode(Qt::ElideNone);
        QObject::connect(tabs(), &QTabWidget::currentChanged, tabs(), [this](int index) {
            gesture([&](Form& f) { f.user_select_page(name_, index); });
        });
    }

  private:
    // Each tab's caption in its tab, where the tab bar draws it; tabs that do not fit the
    // multipage lie partly outside it.
    std::vector<DrawnText> drawn_texts() const override {
        std::vector<DrawnText> texts;
        const QTabBar* bar = tabs()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QRect tab = bar->tabRect(i).translated(bar->pos());
            texts.push_back({tab, Qt::AlignCenter | Qt::TextShowMnemonic, bar->tabText(i)});
        }
        return texts;
    }
    QTabWidget* tabs() const { return static_cast<QTabWidget*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        const int index = static_cast<int>(c.value());
        if (index >= 0 && index < tabs()->count()) tabs()->setCurrentIndex(index);
    }
};

// A page of a multipage: a tab of its widget, with the page's caption.
class PageView : public ControlView {
  public:
    PageView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QWidget, std::move(run)),
          tabs_(qobject_cast<QTabWidget*>(parent)) {
        if (tabs_) {
            const QSignalBlocker block(tabs_);
            tabs_->addTab(widget_, qs(c.caption()));
        } else {
            widget_->setParent(parent);
        }
    }
    QWidget* container() const override { return widget_; }
    QRect child_area() const override { return widget_->rect(); }

  private:
    void sync_kind(const Control& c) override {
        if (!tabs_) return;
        const int index = tabs_->indexOf(widget_);
        tabs_->setTabText(index, qs(c.caption()));
        tabs_->setTabEnabled(index, c.enabled());
        tabs_->setTabVisible(index, c.visible());
        tabs_->setTabToolTip(index, qs(c.tooltip()));
    }
    QPointer<QTabWidget> tabs_;
};

// A spin button: two arrows, up and down (or left and right on a wide one), and the arrow
// keys while it has the focus; each press is one step of the host's value.
class SpinArrows : public QWidget {
  public:
    SpinArrows(QWidget* parent, std::function<void(int)> step)
        : QWidget(parent), step_(std::move(step)) {
        setFocusPolicy(Qt::StrongFocus);
        up_ = new QToolButton(this);
        down_ = new QToolButton(this);
        for (QToolButton* b : {up_, down_}) {
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
        }
        QObject::connect(up_, &QToolButton::clicked, this, [this] { step_(1); });
        QObject::connect(down_, &QToolButton::clicked, this, [this] { step_(-1); });
    }
    QToolButton* up() const { return up_; }
    QToolButton* down() const { return down_; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const bool tall = height() >= width();
        up_->setArrowType(tall ? Qt::UpArrow : Qt::RightArrow);
        down_->setArrowType(tall ? Qt::DownArrow : Qt::LeftArrow);
        if (tall) {
            up_->setGeometry(0, 0, width(), height() / 2);
            down_->setGeometry(0, height() / 2, width(), height() - height() / 2);
        } else {
            down_->setGeometry(0, 0, width() / 2, height());
            up_->setGeometry(width() / 2, 0, width() - width() / 2, height());
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right) return step_(1);
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Left) return step_(-1);
        QWidget::keyPressEvent(event);
    }

  private:
    std::function<void(int)> step_;
    QToolButton* up_;
    QToolButton* down_;
};

class SpinView : public ControlView {
  public:
    SpinView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), nullptr, std::move(run)) {
        widget_ = new SpinArrows(
            parent, [this](int steps) { gesture([&](Form& f) { f.user_spin(name_, steps); }); });
    }

  private:
    void sync_kind(const Control&) override {}
};

class ProgressView : public ControlView {
  public:
    static constexpr int kSteps = 10000;
    ProgressView(const Control& c, QWidget* parent, GestureRunner run)
        : ControlView(c.name(), new QProgressBar(parent), std::move(run)) {
        bar()->setRange(0, kSteps);
        bar()->setTextVisible(false);
    }

  private:
    QProgressBar* bar() const { return static_cast<QProgressBar*>(widget_.data()); }
    void sync_kind(const Control& c) override {
        const double span = c.max() - c.min();
        const double part = span > 0 ? (c.value() - c.min()) / span : 0;
        bar()->setValue(static_cast<int>(std::lround(std::clamp(part, 0.0, 1.0) * kSteps)));
    }
};

}  // namespace

int points_to_pixels(const QWidget* widget, double points) {
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

void ControlView::sync(const Control& control) {
    if (!widget_) return;
    const QSignalBlocker block(widget_.data());
    apply_look(*widget_, control);
    widget_->setEnabled(control.enabled());
    if (control.kind() != ControlKind::Page) widget_->setVisible(control.visible());
    widget_->setToolTip(QString::fromStdString(control.tooltip()));
    sync_kind(control);
}

std::unique_ptr<ControlView> make_control_view(const Control& control, QWidget* parent,
                                               GestureRunner run) {
    switch (control.kind()) {
        case ControlKind::Label:
            return std::make_unique<LabelView>(control, parent, std::move(run));
        case ControlKind::TextBox:
            if (control.multi_line())
                return std::make_unique<MultiLineView>(control, parent, std::move(run));
            return std::make_unique<LineEditView>(control, parent, std::move(run));
        case ControlKind::ComboBox:
            return std::make_unique<ComboView>(control, parent, std::move(run));
        case ControlKind::ListBox:
            return std::make_unique<ListView>(control, parent, std::move(run));
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            return std::make_unique<CheckView>(control, parent, std::move(run));
        case ControlKind::Frame:
            return std::make_unique<FrameView>(control, parent, std::move(run));
        case ControlKind::MultiPage:
            return std::make_unique<MultiPageView>(control, parent, std::move(run));
        case ControlKind::Page:
            return std::make_unique<PageView>(control, parent, std::move(run));
        case ControlKind::SpinButton:
            return std::make_unique<SpinView>(control, parent, std::move(run));
        case ControlKind::CommandButton:
            return std::make_unique<ButtonView>(control, parent, std::move(run));
        case ControlKind::ProgressBar:
            return std::make_unique<ProgressView>(control, parent, std::move(run));
        case ControlKind::Image:
            return std::make_unique<ImageView>(control, parent, std::move(run));
    }
    return nullptr;
}

}  // namespace quvero::workbench::forms
