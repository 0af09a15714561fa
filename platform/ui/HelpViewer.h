#pragma once

#include "ChmArchive.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QKeySequence;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace ui {
class ScreenReaderAnnouncer;
}

namespace sysapi {

// The help viewer window: the table of contents, the index and a full-text
// search of a compiled HTML Help file beside its topics, with Back, Forward
// and Home. Links between topics,
// images and style sheets are read from the file; links to web pages open in
// the desktop's browser; nothing is fetched over the network. The window's
// title is the help file's title. It is never modal.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    // A top-level window; `parent` is the calling window it belongs to.
    HelpViewer(ChmArchive archive, const QString& filePath, QWidget* parent = nullptr);
    ~HelpViewer() override;

    QString filePath() const { return m_filePath; }
    const ChmArchive& archive() const { return *m_archive; }

    // The topic shown, as its path inside the file ("/welcome.html").
    QString currentTopic() const;
    // Shows a topic; `path` is a path inside the file, anchor allowed.
    void showTopic(const QString& path);
    void showDefaultTopic();

    QTextBrowser* browser() const { return m_browser; }
    QTreeWidget* contentsTree() const { return m_contents; }
    // The tabs beside the topic: Contents, Index, Search.
    QTabWidget* navigationTabs() const { return m_tabs; }
    // The index's keywords; a keyword with several topics holds them as its
    // children. The field above selects the first keyword that begins with
    // what is typed; Enter opens it.
    QTreeWidget* indexTree() const { return m_index; }
    QLineEdit* indexField() const { return m_indexField; }
    // Full-text search: the words, the button that lists the topics holding
    // them all, the topics by title, and a line that says how many.
    QLineEdit* searchField() const { return m_searchField; }
    QPushButton* searchButton() const { return m_searchButton; }
    QListWidget* searchResults() const { return m_searchResults; }
    QLabel* searchStatus() const { return m_searchStatus; }
    // Lists the topics that hold every word of `words`, as the button does.
    void search(const QString& words);
    QAction* backAction() const { return m_back; }
    QAction* forwardAction() const { return m_forward; }

private:
    QWidget* buildIndexPage();
    QWidget* buildSearchPage();
    void buildContents();
    void buildIndex();
    void selectKeyword(const QString& start);
    void openIndexItem(QTreeWidgetItem* item);
    void openSearchHit(QListWidgetItem* item);
    void openIfNotShown(const QUrl& target);
    void followLink(const QUrl& link);
    void onTopicChanged(const QUrl& source);
    void onContentsItemChosen(QTreeWidgetItem* item);
    void switchFocus();
    // `key` shows the tab at `tab` and puts the keyboard in `field`.
    void reachFieldFromAnyTab(const QKeySequence& key, int tab, QLineEdit* field);

    std::shared_ptr<const ChmArchive> m_archive;
    QString m_filePath;
    QTextBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QTreeWidget* m_index = nullptr;
    QLineEdit* m_indexField = nullptr;
    QLineEdit* m_searchField = nullptr;
    QPushButton* m_searchButton = nullptr;
    QListWidget* m_searchResults = nullptr;
    QLabel* m_searchStatus = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
    ui::ScreenReaderAnnouncer* m_announcer = nullptr;
    bool m_syncingContents = false;
};

} // namespace sysapi
