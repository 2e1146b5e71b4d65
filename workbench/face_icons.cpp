#include "workbench/face_icons.hpp"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <array>
#include <utility>

#include "host/ui/command_bars.hpp"

namespace quvero::workbench {

namespace {

// Face id -> freedesktop icon name, chosen for what the command does.
constexpr std::array<std::pair<int, const char*>, 22> kFaces{{
    {26, "accessories-character-map"},  // special characters
    {50, "view-refresh"},               // recalculate everything
    {137, "list-add"},                  // insert a total row
    {550, "format-justify-fill"},       // totals by item name
    {606, "accessories-calculator"},    // fee calculator
    {642, "preferences-system"},        // settings
    {1000, "applications-graphics"},    // painting and insulation
    {1122, "applications-science"},     // solids
    {1751, "go-top"},                   // show or hide the header rows
    {1763, "edit-find-replace"},        // formulas in bulk
    {2073, "accessories-text-editor"},  // library editing
    {2116, "document-revert"},          // import a library backup
    {2159, "go-home"},                  // home page
    {2599, "document-new"},             // new project
    {2891, "applications-utilities"},   // metal weights
    {2934, "system-software-update"},   // updates
    {2943, "format-indent-more"},       // insert a subtotal row
    {2985, "insert-image"},             // add a custom sketch
    {3145, "document-save"},            // back up the library
    {3278, "help-browser"},             // help
    {3726, "accessories-dictionary"},   // fittings handbook
    {4100, "edit-delete"},              // remove custom sketches
}};

constexpr const char* kFallback = "system-run";

// A drawn face (a grouped sketch): rendered here, whatever image plugins the platform has.
QIcon svg_icon(const host::ui::Picture& picture) {
    QSvgRenderer svg(QByteArray(reinterpret_cast<const char*>(picture.data.data()),
                                static_cast<qsizetype>(picture.data.size())));
    if (!svg.isValid()) return {};
    QSize size = svg.defaultSize();
    if (size.isEmpty()) size = QSize(32, 32);
    size.scale(64, 64, Qt::KeepAspectRatio);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QString face_icon_name(int face_id) {
    for (const auto& [id, name] : kFaces)
        if (id == face_id) return QString::fromLatin1(name);
    return {};
}

QIcon face_icon(const host::ui::CommandBarControl& control) {
    if (const auto& picture = control.face_picture()) {
        if (picture->format == "svg") return svg_icon(*picture);
        QPixmap pixmap;
        if (pixmap.loadFromData(picture->data.data(), static_cast<uint>(picture->data.size())))
            return QIcon(pixmap);
    }
    const QString name = face_icon_name(control.face_id());
    QIcon icon = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    if (icon.isNull()) icon = QIcon::fromTheme(QString::fromLatin1(kFallback));
    return icon;
}

}  // namespace quvero::workbench
