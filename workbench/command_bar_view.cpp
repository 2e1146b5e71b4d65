#include "workbench/command_bar_view.hpp"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <utility>
#include <vector>

#include "host/ui/command_bars.hpp"
#include "workbench/face_icons.hpp"

namespace quvero::workbench {

namespace {

using host::ui::CommandBarControl;
using host::ui::ControlType;

// Controls are reached through weak pointers: a click may remove the very control (or its
// bar) before the widgets are rebuilt.
std::weak_ptr<CommandBarControl> weak(CommandBarControl& control) {
    return control.shared_from_this();
}

// Which control each action or widget of a bar or menu shows, so their enabled states can follow
// the controls without building the widgets again: a cell edit starting or ending locks and
// frees every button, and rebuilding the bars for it costs more than the edit itself.
class ControlLinks : public QObject {
  public:
    explicit ControlLinks(QObject* owner) : QObject(owner) { setObjectName(name()); }
    static QString name() { return QStringLiteral("quvero-control-links"); }

    void add(QObject* shown, CommandBarControl& control) {
        links_.emplace_back(shown, weak(control));
    }
    void refresh() const {
        for (const auto& [shown, link] : links_) {
            const auto control = link.lock();
            if (!shown || !control || control->removed()) continue;
            if (auto* action = qobject_cast<QAction*>(shown.data()))
                action->setEnabled(control->enabled());
            else if (auto* widget = qobject_cast<QWidget*>(shown.data()))
                widget->setEnabled(control->enabled());
        }
    }

  private:
    std::vector<std::pair<QPointer<QObject>, std::weak_ptr<CommandBarControl>>> links_;
};

void link(QObject& owner, QObject* shown, CommandBarControl& control) {
    auto* links = owner.findChild<QObject*>(ControlLinks::name(), Qt::FindDirectChildrenOnly);
    auto* known = dynamic_cast<ControlLinks*>(links);
    if (!known) known = new ControlLinks(&owner);
    known->add(shown, control);
}

QAction* make_action(CommandBarControl& control, const BarActions& actions, QObject* parent,
                     bool in_menu) {
    auto* action = new QAction(menu_caption(control.caption()), parent);
    const bool has_face = control.face_id() != 0 || control.face_picture().has_value();
    const int style = control.style();
    if (has_face && (in_menu || style != host::ui::button_style::kCaption))
        action->setIcon(face_icon(control));
    action->setToolTip(
        QString::fromStdString(control.tooltip().empty() ? control.caption() : control.tooltip()));
    action->setEnabled(control.enabled());
    link(*parent, action, control);
    QObject::connect(action, &QAction::triggered, parent, [w = weak(control), actions] {
        if (auto c = w.lock(); c && !c->removed()) actions.click(*c);
    });
    return action;
}

QWidget* make_combo(CommandBarControl& control, const BarActions& actions, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    if (control.style() == host::ui::combo_style::kLabel)
        layout->addWidget(new QLabel(QString::fromStdString(control.caption()), box));
    auto* combo = new QComboBox(box);
    combo->setObjectName(QString::fromStdString(control.caption()));
    combo->setEditable(control.type() != ControlType::DropDown);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= control.list_count(); ++i)
        combo->addItem(QString::fromStdString(control.list(i)));
    combo->setCurrentIndex(control.list_index() - 1);
    if (combo->isEditable()) combo->setEditText(QString::fromStdString(control.text()));
    if (control.width() > 0) combo->setFixedWidth(control.width());
    if (control.drop_down_width() > 0) combo->view()->setMinimumWidth(control.drop_down_width());
    combo->setToolTip(QString::fromStdString(control.tooltip()));
    box->setEnabled(control.enabled());
    link(*parent, box, control);
    layout->addWidget(combo);
    QObject::connect(combo, &QComboBox::activated, box, [w = weak(control), actions](int index) {
        if (auto c = w.lock(); c && !c->removed()) actions.pick(*c, index + 1);
    });
    if (combo->isEditable()) {
        QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, box,
                         [w = weak(control), actions, combo] {
                             // A typed entry that is in the list is a pick of that entry.
                             if (combo->findText(combo->currentText()) >= 0) return;
                             if (auto c = w.lock(); c && !c->removed())
                                 actions.type(*c, combo->currentText());
                         });
    }
    return box;
}

QMenu* make_popup_menu(CommandBarControl& popup, const BarActions& actions, QWidget* parent) {
    auto* menu = new QMenu(menu_caption(popup.caption()), parent);
    menu->setToolTipsVisible(true);
    menu->setToolTip(QString::fromStdString(popup.tooltip()));
    fill_menu(*menu, popup.controls(), actions);
    return menu;
}

}  // namespace

QString menu_caption(const std::string& caption) { return QString::fromStdString(caption); }

void refresh_enabled(QObject& root) {
    for (QObject* links : root.findChildren<QObject*>(ControlLinks::name()))
        if (auto* known = dynamic_cast<ControlLinks*>(links)) known->refresh();
}

void fill_menu(QMenu& menu, host::ui::CommandBarControls& controls, const BarActions& actions) {
    menu.setToolTipsVisible(true);
    for (CommandBarControl* control : controls.all()) {
        if (!control->visible()) continue;
        if (control->begin_group() && !menu.isEmpty()) menu.addSeparator();
        if (control->type() == ControlType::Popup) {
            QMenu* sub = make_popup_menu(*control, actions, &menu);
            sub->menuAction()->setEnabled(control->enabled());
            link(menu, sub->menuAction(), *control);
            menu.addMenu(sub);
        } else if (control->type() == ControlType::Button) {
            menu.addAction(make_action(*control, actions, &menu, true));
        }
    }
}

QToolBar* make_tool_bar(host::ui::CommandBar& bar, const BarActions& actions, QWidget* parent) {
    auto* tool_bar = new QToolBar(QString::fromStdString(bar.name()), parent);
    tool_bar->setObjectName(QString::fromStdString(bar.name()));
    tool_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tool_bar->setEnabled(bar.enabled());
    for (CommandBarControl* control : bar.controls().all()) {
        if (!control->visible()) continue;
        if (control->begin_group() && !tool_bar->actions().isEmpty()) tool_bar->addSeparator();
        switch (control->type()) {
            case ControlType::Popup: {
                QMenu* menu = make_popup_menu(*control, actions, tool_bar);
                auto* button = new QToolButton(tool_bar);
                button->setText(menu_caption(control->caption()));
                button->setToolTip(QString::fromStdString(control->tooltip()));
                button->setMenu(menu);
                button->setPopupMode(QToolButton::InstantPopup);
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setEnabled(control->enabled());
                link(*tool_bar, button, *control);
                tool_bar->addWidget(button);
                break;
            }
            case ControlType::Button: {
                QAction* action = make_action(*control, actions, tool_bar, false);
                tool_bar->addAction(action);
                if (auto* button = qobject_cast<QToolButton*>(tool_bar->widgetForAction(action))) {
                    const int style = control->style();
                    button->setToolButtonStyle(
                        style == host::ui::button_style::kIcon      ? Qt::ToolButtonIconOnly
                        : style == host::ui::button_style::kCaption ? Qt::ToolButtonTextOnly
                        : action->icon().isNull()                   ? Qt::ToolButtonTextOnly
                                                                    : Qt::ToolButtonTextBesideIcon);
                }
                break;
            }
            default:
                tool_bar->addWidget(make_combo(*control, actions, tool_bar));
                break;
        }
    }
    return tool_bar;
}

}  // namespace quvero::workbench
