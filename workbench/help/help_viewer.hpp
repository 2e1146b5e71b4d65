// The help viewer inside the workbench: the contents tree of a help file beside its pages,
// which a text browser shows with their style sheet and pictures read from the file. One
// viewer serves the whole workbench; show_help opens it at a topic and brings it forward.
#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QWidget>
#include <memory>
#include <string>

#include "workbench/help/help_book.hpp"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace quvero::workbench::help {

// A text browser whose resources (pages, style sheets, pictures) come from the help file.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HelpBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}
    void set_book(const HelpBook* book) { book_ = book; }
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    const HelpBook* book_ = nullptr;
};

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // Opens a help file (again when it is another file); false, with the problem shown in the
    // window, when it cannot be read.
    bool open(const QString& file);
    // Shows the page of a topic id (0: the start page). An unknown id shows the start page and
    // says so; false then.
    bool show_topic(int topic);
    // Shows a page of the file by its path inside it ("fee.htm").
    void show_page(const QString& page);

    // The title of the page shown, the problem last met (empty when none).
    QString page_title() const;
    QString problem() const { return problem_; }
    QTreeWidget* contents() const { return tree_; }
    HelpBrowser* browser() const { return browser_; }

  private:
    void fill_contents();
    void page_changed(const QUrl& url);
    void show_problem(const QString& text);

    std::unique_ptr<HelpBook> book_;
    QString file_;
    QString problem_;
    QTreeWidget* tree_;
    HelpBrowser* browser_;
    QLabel* status_;
};

// The workbench's help viewer on `file` at `topic`, created over `owner` on first use and
// brought to the front; a file that cannot be read is reported in the viewer, naming it.
HelpViewer* show_help(QWidget* owner, const QString& file, int topic);
// The viewer show_help opened, if it is still open.
HelpViewer* current_viewer();

}  // namespace quvero::workbench::help
