// The help viewer window: its contents tree, its browser reading from the help file, and the
// one viewer the workbench keeps.
#include "workbench/help/help_viewer.hpp"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace quvero::workbench::help {

namespace {

// Tree items store their page path under this role; entries without a page store an empty string.
constexpr int kPageRole = Qt::UserRole;

QString from_utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Pages are addressed by their absolute path inside the file, so relative links resolve.
QUrl page_url(const QString& page) {
    QUrl url;
    url.setPath(page.startsWith('/') ? page : '/' + page);
    return url;
}

// The QPointer becomes null when the viewer is deleted, and show_help then makes a new one.
QPointer<HelpViewer>& the_viewer() {
    static QPointer<HelpViewer> viewer;
    return viewer;
}

}  // namespace

// With no book attached every resource is empty. Relative names resolve against the page shown.
// HTML and style sheets come back as UTF-8 text, and everything else as raw bytes.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (book_ == nullptr) return {};
    const QUrl resolved = name.isRelative() ? source().resolved(name) : name;
    const auto bytes = book_->read(resolved.path().toStdString());
    if (!bytes) return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return from_utf8(to_utf8(*bytes));
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));  // pictures
}

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window),
      tree_(new QTreeWidget),
      browser_(new HelpBrowser),
      status_(new QLabel) {
    setWindowTitle(QStringLiteral("Quvero 帮助"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tree_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 570});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter, 1);
    layout->addWidget(status_);
    status_->setWordWrap(true);
    status_->hide();
    resize(820, 560);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Headings without a page leave the shown page as it is.
        if (item != nullptr && !item->data(0, kPageRole).toString().isEmpty())
            show_page(item->data(0, kPageRole).toString());
    });
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { page_changed(url); });
}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::open(const QString& file) {
    if (book_ && file == file_) return true;
    // The browser is detached before the book is destroyed, so it never reads through a dangling
    // pointer.
    browser_->set_book(nullptr);
    book_.reset();
    tree_->clear();
    file_ = file;
    try {
        book_ = std::make_unique<HelpBook>(file.toStdString());
    } catch (const HelpFileError& error) {
        show_problem(QString::fromUtf8(error.what()));
        browser_->setHtml(
            QStringLiteral("<h3>无法显示帮助</h3><p>%1</p>").arg(problem_.toHtmlEscaped()));
        return false;
    }
    problem_.clear();
    status_->hide();
    browser_->set_book(book_.get());
    fill_contents();
    return true;
}

// A known topic clears any earlier problem; an unknown one falls back to the start page and
// reports the id.
bool HelpViewer::show_topic(int topic) {
    if (!book_) return false;
    if (const auto page = book_->topic_page(topic)) {
        show_page(from_utf8(*page));
        problem_.clear();
        status_->hide();
        return true;
    }
    show_page(from_utf8(book_->start_page()));
    show_problem(
        QStringLiteral("帮助文件“%1”中没有主题 %2，显示的是起始页。").arg(file_).arg(topic));
    return false;
}

void HelpViewer::show_page(const QString& page) {
    if (!book_) return;
    const QUrl url = page_url(page);
    // The page already shown is not loaded again.
    if (browser_->source().path() != url.path())
        browser_->setSource(url, QTextDocument::HtmlResource);
}

QString HelpViewer::page_title() const { return browser_->documentTitle(); }

void HelpViewer::fill_contents() {
    // A std::function lets the lambda call itself for each entry's children.
    const std::function<void(QTreeWidgetItem*, const std::vector<ContentsEntry>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<ContentsEntry>& entries) {
            for (const ContentsEntry& entry : entries) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
                item->setText(0, from_utf8(entry.title));
                item->setToolTip(0, item->text(0));
                item->setData(0, kPageRole, from_utf8(entry.page));
                add(item, entry.children);
            }
        };
    add(nullptr, book_->contents());
    tree_->expandAll();
}

// The window's title follows the page, and the contents tree marks the page shown.
void HelpViewer::page_changed(const QUrl& url) {
    const QString title = page_title();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quvero 帮助")
                                   : title + QStringLiteral(" - Quvero 帮助"));
    // Drops the leading "/" to match the stored paths. The comparison ignores case, as CHM paths
    // do.
    const QString page = url.path().mid(1);
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kPageRole).toString().compare(page, Qt::CaseInsensitive) == 0) {
            // Blocking the tree's signals keeps currentItemChanged from calling show_page again
            // for the page just shown.
            const QSignalBlocker quiet(tree_);
            tree_->setCurrentItem(*it);
            break;
        }
    }
}

void HelpViewer::show_problem(const QString& text) {
    problem_ = text;
    status_->setText(text);
    status_->show();
}

// The viewer is created only once. When open fails, the topic is skipped, but the window is still
// shown with the problem.
HelpViewer* show_help(QWidget* owner, const QString& file, int topic) {
    QPointer<HelpViewer>& viewer = the_viewer();
    if (!viewer) {
        viewer = new HelpViewer(owner);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (viewer->open(file)) viewer->show_topic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

HelpViewer* current_viewer() { return the_viewer(); }

}  // namespace quvero::workbench::help
