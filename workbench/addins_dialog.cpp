#include "workbench/addins_dialog.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "host/ui/addins.hpp"

namespace quvero::workbench {

namespace {

constexpr int kProgIdRole = Qt::UserRole;

}  // namespace

AddinsDialog::AddinsDialog(host::ui::AddinManager& manager, QWidget* parent)
    : QDialog(parent), manager_(manager) {
    setWindowTitle(tr("Add-ins"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Add-ins available:"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("addins"));
    layout->addWidget(list_, 1);
    details_ = new QLabel(this);
    details_->setWordWrap(true);
    details_->setMinimumHeight(48);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(list_, &QListWidget::itemChanged, this, &AddinsDialog::toggled);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { show_details(item); });
    resize(420, 320);
    fill();
}

void AddinsDialog::fill() {
    filling_ = true;
    const QString current =
        list_->currentItem() ? list_->currentItem()->data(kProgIdRole).toString() : QString();
    list_->clear();
    const auto registered = host::ui::list_registrations(host::ui::addin_registration_folder());
    for (const host::ui::AddinRegistration& addin : registered.registrations) {
        auto* item = new QListWidgetItem(QString::fromStdString(addin.display_name()), list_);
        item->setData(kProgIdRole, QString::fromStdString(addin.prog_id));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(manager_.find(addin.prog_id) ? Qt::Checked : Qt::Unchecked);
        if (item->data(kProgIdRole).toString() == current) list_->setCurrentItem(item);
    }
    if (list_->currentItem() == nullptr && list_->count() > 0) list_->setCurrentRow(0);
    filling_ = false;
    show_details(list_->currentItem());
}

void AddinsDialog::show_details(QListWidgetItem* item) {
    details_->clear();
    if (item == nullptr) return;
    const std::string prog_id = item->data(kProgIdRole).toString().toStdString();
    const auto registered = host::ui::list_registrations(host::ui::addin_registration_folder());
    for (const host::ui::AddinRegistration& addin : registered.registrations) {
        if (addin.prog_id != prog_id) continue;
        details_->setText(QString::fromStdString(addin.description) + QLatin1Char('\n') +
                          tr("Location: %1").arg(QString::fromStdString(addin.library.string())));
    }
}

void AddinsDialog::toggled(QListWidgetItem* item) {
    if (filling_ || item == nullptr) return;
    const std::string prog_id = item->data(kProgIdRole).toString().toStdString();
    const auto folder = host::ui::addin_registration_folder();
    auto registered = host::ui::list_registrations(folder);
    for (host::ui::AddinRegistration& addin : registered.registrations) {
        if (addin.prog_id != prog_id) continue;
        const bool load = item->checkState() == Qt::Checked;
        if (load)
            manager_.connect(addin, host::ui::ConnectMode::AfterStartup);
        else
            manager_.disconnect(prog_id);
        // The choice holds for the next start too, as it does in the spreadsheet.
        const bool loaded = manager_.find(prog_id) != nullptr;
        addin.load_behavior = loaded ? host::ui::kLoadBehaviorDefault : 0;
        try {
            host::ui::write_registration(folder, addin);
        } catch (const std::exception&) {
            // The registration folder is not writable: the add-in is still (un)loaded now.
        }
    }
    emit addins_changed();
    fill();
}

}  // namespace quvero::workbench
