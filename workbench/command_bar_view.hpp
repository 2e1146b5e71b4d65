// Command bars drawn from the host's command bar objects: a bar becomes a tool bar, a popup a
// menu, a button an action with its face icon, caption and tooltip, a combo box a labelled
// box of the bar's width. Nothing is kept here: the host objects hold the state, and the
// window builds the widgets again whenever the host says the bars changed, and only updates
// their enabled states when only those changed.
#pragma once

#include <QString>
#include <functional>

class QMenu;
class QObject;
class QToolBar;
class QWidget;

namespace host::ui {
class CommandBar;
class CommandBarControl;
class CommandBarControls;
}  // namespace host::ui

namespace quvero::workbench {

// What the user does to a control, carried out by the window through the host.
struct BarActions {
    std::function<void(host::ui::CommandBarControl&)> click;
    std::function<void(host::ui::CommandBarControl&, int position)> pick;  // 1-based
    std::function<void(host::ui::CommandBarControl&, const QString& text)> type;
};

// Adds the visible controls of a bar or popup to a menu (popups become submenus).
void fill_menu(QMenu& menu, host::ui::CommandBarControls& controls, const BarActions& actions);
// A tool bar showing the bar's controls; its object name is the bar's name.
QToolBar* make_tool_bar(host::ui::CommandBar& bar, const BarActions& actions, QWidget* parent);
// Sets the enabled state of every action and widget made above, under root, from its control.
void refresh_enabled(QObject& root);
// The caption as a menu shows it: the host's "&D" access keys are Qt's too.
QString menu_caption(const std::string& caption);

}  // namespace quvero::workbench
