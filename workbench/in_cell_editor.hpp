// The editor shown over a cell while it is being edited: a line edit whose text, caret and
// selection are mirrored into the host's cell editor on every change, so that an add-in
// working on the editor (an annotation over the operand left of the caret) sees what the user
// sees. The phonetic runs the host editor holds are drawn over their characters.
#pragma once

#include <QLineEdit>

namespace host::ui {
class CellEditor;
}

namespace quvero::workbench {

class InCellEditor : public QLineEdit {
    Q_OBJECT
  public:
    InCellEditor(host::ui::CellEditor& editor, QWidget* parent);

    // Takes text, caret, selection and runs from the host editor (after the host or an
    // add-in changed them).
    void pull_from_host();
    // Replaces the text as the user would, keeping the host editor in step.
    void replace_text(const QString& text);
    // The height of the band above the text where phonetic guides are drawn.
    int guide_band() const;

  signals:
    // Enter, Tab, Shift+Enter, Shift+Tab: commit and move (dr, dc).
    void commit_requested(int row_step, int column_step, bool default_move);
    void cancel_requested();
    void text_changed_by_user(const QString& text);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void push_text(const QString& text);
    void push_caret();

    host::ui::CellEditor& editor_;
    bool pulling_ = false;
    bool pushing_ = false;
};

}  // namespace quvero::workbench
