#include "workbench/in_cell_editor.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>

#include "host/ui/cell_editor.hpp"

namespace quvero::workbench {

namespace {

QFont guide_font_of(const QFont& base) {
    QFont f = base;
    f.setBold(false);
    f.setPixelSize(std::max(6, (base.pixelSize() > 0 ? base.pixelSize() : 16) * 3 / 5));
    return f;
}

}  // namespace

InCellEditor::InCellEditor(host::ui::CellEditor& editor, QWidget* parent)
    : QLineEdit(parent), editor_(editor) {
    setFrame(false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        push_text(text);
        emit text_changed_by_user(text);
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { push_caret(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { push_caret(); });
}

int InCellEditor::guide_band() const {
    if (!editor_.active() || editor_.phonetic_runs().empty()) return 0;
    return QFontMetrics(guide_font_of(font())).height();
}

void InCellEditor::pull_from_host() {
    // The host tells of every change, this editor's own pushes too: those are shown already.
    if (pushing_) return;
    pulling_ = true;
    setText(QString::fromStdString(editor_.text()));
    const host::ui::TextSpan selection = editor_.selection();
    if (selection.length > 0)
        setSelection(selection.start, selection.length);
    else
        setCursorPosition(editor_.caret());
    setTextMargins(0, guide_band(), 0, 0);
    pulling_ = false;
    update();
}

void InCellEditor::replace_text(const QString& text) {
    setText(text);
    push_text(text);
}

// The change as one replacement of the middle, so the host keeps the runs on characters the
// user did not touch.
void InCellEditor::push_text(const QString& text) {
    if (pulling_ || !editor_.active()) return;
    const QScopedValueRollback<bool> pushing(pushing_, true);
    const QString old = QString::fromStdString(editor_.text());
    int prefix = 0;
    while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix]) ++prefix;
    int suffix = 0;
    while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
           old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    editor_.select({prefix, static_cast<int>(old.size()) - prefix - suffix});
    editor_.insert_at_caret(text.mid(prefix, text.size() - prefix - suffix).toStdString());
    push_caret();
    setTextMargins(0, guide_band(), 0, 0);
}

void InCellEditor::push_caret() {
    if (pulling_ || !editor_.active()) return;
    const QScopedValueRollback<bool> pushing(pushing_, true);
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int length = selectedText().size();
        editor_.select({start, length});
        // The host's caret stands at the selection's end; the user's may be at its start.
    } else {
        editor_.set_caret(std::min<int>(cursorPosition(), editor_.length()));
    }
}

// Tab commits and moves to the next cell instead of moving the keyboard focus.
bool InCellEditor::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void InCellEditor::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Z takes back typing first; with nothing typed left to take back it leaves the cell
    // as it was, as Esc does, and the next Ctrl+Z undoes the last step on the sheet.
    if (event->matches(QKeySequence::Undo) && !isUndoAvailable()) {
        emit cancel_requested();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->modifiers() & Qt::AltModifier) break;
            emit commit_requested(shift ? -1 : 0, 0, !shift);
            return;
        case Qt::Key_Tab:
            emit commit_requested(0, 1, false);
            return;
        case Qt::Key_Backtab:
            emit commit_requested(0, -1, false);
            return;
        case Qt::Key_Escape:
            emit cancel_requested();
            return;
        default:
            break;
    }
    QLineEdit::keyPressEvent(event);
}

void InCellEditor::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    const int band = guide_band();
    if (band == 0) return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The line edit keeps 2 pixels between its contents' edge and the first character.
    const int origin = contents.left() + 2;
    const QString shown = text();
    const QFontMetrics base(font());
    const QFont small = guide_font_of(font());
    const QFontMetrics metrics(small);
    QPainter painter(this);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::Text));
    for (const auto& run : editor_.phonetic_runs()) {
        if (run.span.start < 0 || run.span.end() > shown.size()) continue;
        const int left = base.horizontalAdvance(shown.left(run.span.start));
        const int right = base.horizontalAdvance(shown.left(run.span.end()));
        const QString guide = QString::fromStdString(run.text);
        const int x = origin + (left + right - metrics.horizontalAdvance(guide)) / 2;
        painter.drawText(QPoint(x, metrics.ascent()), guide);
    }
}

}  // namespace quvero::workbench
