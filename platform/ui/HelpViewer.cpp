/*
 * Shows the topics of a compiled help archive in a non-modal window: a contents tree, a keyword
 * index and a word search on tabs beside a text browser that reads every document, image and style
 * sheet from the archive. Each topic is addressed by a URL of the chm scheme whose path is the
 * normalised topic path and whose fragment is the anchor. Choosing an item in any of the three
 * lists sets the browser's source; when the source changes, onTopicChanged selects the matching
 * contents entry under the m_syncingContents flag, so that selection does not open the topic
 * again. Links in topics go through followLink, which keeps archive links inside and hands web and
 * mail links to the desktop.
 */
#include "HelpViewer.h"

#include "HelpTopicAccessibility.h"
#include "ui/ScreenReaderAnnouncer.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace sysapi {

namespace {

// Topic URLs use this scheme; loadResource serves only URLs of it, and followLink keeps them
// inside the viewer.
const QString kScheme = QStringLiteral("chm");
// Item data: the topic path and anchor an item opens. An empty path marks an item that opens
// nothing, such as a heading.
constexpr int kLocalRole = Qt::UserRole;
constexpr int kAnchorRole = Qt::UserRole + 1;
// Set on an index item that names one of its keyword's several topics.
constexpr int kIndexTopicRole = Qt::UserRole + 2;

QUrl topicUrl(const QString& path, const QString& anchor = QString())
{
    // With an empty anchor no fragment is set at all, so the URL names the topic alone.
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(normalizedHelpPath(path));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QByteArray missingTopicPage(const QString& path)
{
    // The path is HTML-escaped so that it shows as text inside the page.
    return QStringLiteral("<html><body><h1>Topic not found</h1><p>This help file has no topic \"%1\".</p></body></html>")
        .arg(path.toHtmlEscaped())
        .toUtf8();
}

// A text browser whose documents, images and style sheets come from the help
// file. Nothing outside the file is loaded.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(std::shared_ptr<const ChmArchive> archive, QWidget* parent)
        : QTextBrowser(parent), m_archive(std::move(archive))
    {
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        // Relative names in a topic resolve against its URL: "img/a.gif" in chm:/dir/page.htm
        // becomes chm:/dir/img/a.gif.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        // Anything outside the archive's scheme yields an empty variant, so it is never loaded.
        if (url.scheme() != kScheme)
            return {};
        const std::optional<QByteArray> data = m_archive->object(url.path());
        if (data)
            return *data;
        // Only a missing document gets the placeholder page; a missing image or style sheet is
        // left out.
        if (type == QTextDocument::HtmlResource)
            return missingTopicPage(url.path());
        return {};
    }

protected:
    // The text control takes Backspace for itself; in a reader it goes back.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
            backward();
            // Accepted and not passed to the base class, so the text control never acts on these
            // keys.
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::ShiftModifier) {
            forward();
            event->accept();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }

private:
    std::shared_ptr<const ChmArchive> m_archive;
};

QToolButton* navigationButton(QAction* action, QWidget* parent)
{
    // A flat button that shows its action's icon and text and follows its enabled state. It takes
    // the focus by Tab only, so a click leaves the focus where it was.
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HelpViewer::HelpViewer(ChmArchive archive, const QString& filePath, QWidget* parent)
    // A dialog-type window, so that X11 window managers see the calling
    // window as its owner (WM_TRANSIENT_FOR); it is never modal.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_archive(std::make_shared<const ChmArchive>(std::move(archive))), m_filePath(filePath)
{
    setObjectName(QStringLiteral("HelpViewer"));
    // Deleted once closed, so Escape or the close box frees the viewer and everything it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_archive->title());

    m_back = new QAction(tr("&Back"), this);
    m_back->setShortcuts({QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Backspace)});
    m_back->setToolTip(tr("Back (Alt+Left)"));
    m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_forward = new QAction(tr("&Forward"), this);
    m_forward->setShortcuts({QKeySequence(QKeySequence::Forward), QKeySequence(Qt::SHIFT | Qt::Key_Backspace)});
    m_forward->setToolTip(tr("Forward (Alt+Right)"));
    m_forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_home = new QAction(tr("&Home"), this);
    m_home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    m_home->setToolTip(tr("First topic (Alt+Home)"));
    m_home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    // Added to the window so their shortcuts work wherever the focus is inside it.
    for (QAction* action : {m_back, m_forward, m_home})
        addAction(action);
    // Both start disabled; backwardAvailable and forwardAvailable from the browser enable them
    // once there is history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QAction* action : {m_back, m_forward, m_home})
        buttons->addWidget(navigationButton(action, this));
    buttons->addStretch();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("navigation"));
    m_tabs->setAccessibleName(tr("Navigation"));
    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setAccessibleName(tr("Contents"));
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    m_tabs->addTab(m_contents, tr("&Contents"));
    // The tab order fixes the indices 1 and 2 that reachFieldFromAnyTab uses for these pages;
    // building them also creates m_indexField and m_searchField, which those calls need.
    m_tabs->addTab(buildIndexPage(), tr("I&ndex"));
    m_tabs->addTab(buildSearchPage(), tr("&Search"));
    m_browser = new HelpBrowser(m_archive, this);
    m_browser->setObjectName(QStringLiteral("topic"));
    // The browser follows no link itself: anchorClicked hands each one to followLink, which
    // decides where it may go.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    // Set up before the first topic is shown below, so that topic is described too.
    speakHelpTopics(*m_browser);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    // Starting widths in pixels; only the topic pane grows with the window.
    splitter->setSizes({240, 540});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home, &QAction::triggered, this, &HelpViewer::showDefaultTopic);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    // source() still names the previous topic while sourceChanged is emitted.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::onTopicChanged);
    // Moving through the contents with the arrow keys opens each topic as it becomes current, and
    // Enter or a double click opens it too.
    connect(m_contents, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { onContentsItemChosen(item); });
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { onContentsItemChosen(item); });
    // A tab chosen with its access key or a click hands the keyboard to its page.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { m_tabs->currentWidget()->setFocus(Qt::TabFocusReason); });
    // The fields' labels answer Alt+K and Alt+W only while their tab is
    // shown; from anywhere else the window shows the tab first.
    reachFieldFromAnyTab(QKeySequence(Qt::ALT | Qt::Key_K), 1, m_indexField);
    reachFieldFromAnyTab(QKeySequence(Qt::ALT | Qt::Key_W), 2, m_searchField);
    // Escape closes the window from anywhere in it; F6 moves the focus between the topic and the
    // navigation page.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, &HelpViewer::switchFocus);

    // The lists are filled before the first topic is shown, so onTopicChanged can already select
    // its contents entry.
    buildContents();
    buildIndex();
    resize(800, 560);
    showDefaultTopic();
    m_browser->setFocus();
}

HelpViewer::~HelpViewer() = default;

// The shown topic's normalised path, without its anchor, since a URL's path holds no fragment.
QString HelpViewer::currentTopic() const { return normalizedHelpPath(m_browser->source().path()); }

void HelpViewer::showTopic(const QString& path)
{
    // Text after the first '#' becomes the anchor: for "a.htm#sec" it is "sec"; with no '#' there
    // is none.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    m_browser->setSource(topicUrl(path, hash >= 0 ? path.mid(hash + 1) : QString()), QTextDocument::HtmlResource);
}

void HelpViewer::showDefaultTopic() { showTopic(m_archive->defaultTopic()); }

void HelpViewer::buildContents()
{
    std::vector<QTreeWidgetItem*> parents; // parents[d] holds the last item of depth d
    for (const HelpContentsEntry& entry : m_archive->contents()) {
        // A depth more than one below the last item's is clamped, so an entry that skips a level
        // hangs under the last item: depths 0 then 2 put the second under the first.
        const auto depth = static_cast<std::size_t>(std::min<std::size_t>(entry.depth, parents.size()));
        // Dropping the deeper levels leaves parents.back() as the item one level up, or nothing
        // for depth 0.
        parents.resize(depth);
        auto* item = depth == 0 ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(parents.back());
        // An entry without a name shows its path instead.
        item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
        item->setData(0, kLocalRole, entry.local);
        item->setData(0, kAnchorRole, entry.anchor);
        parents.push_back(item);
    }
    m_contents->expandAll();
}

QWidget* HelpViewer::buildIndexPage()
{
    auto* page = new QWidget(this);
    m_indexField = new QLineEdit(page);
    m_indexField->setObjectName(QStringLiteral("indexField"));
    m_indexField->setAccessibleName(tr("Keyword"));
    m_indexField->setClearButtonEnabled(true);
    auto* label = new QLabel(tr("&Keyword:"), page);
    label->setBuddy(m_indexField);
    m_index = new QTreeWidget(page);
    m_index->setObjectName(QStringLiteral("index"));
    m_index->setAccessibleName(tr("Index"));
    m_index->setHeaderHidden(true);
    m_index->setColumnCount(1);
    // The page passes its focus to the keyword field, so the tab-change handler, which focuses the
    // current page, lands in the field.
    page->setFocusProxy(m_indexField);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(label);
    layout->addWidget(m_indexField);
    layout->addWidget(m_index, 1);

    // textEdited and not textChanged, so only typing moves the selection, not text set from code.
    connect(m_indexField, &QLineEdit::textEdited, this, &HelpViewer::selectKeyword);
    // Enter opens whatever keyword typing has made current.
    connect(m_indexField, &QLineEdit::returnPressed, this, [this] { openIndexItem(m_index->currentItem()); });
    connect(m_index, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openIndexItem(item); });
    // A single click opens an item as well as activation does.
    connect(m_index, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { openIndexItem(item); });
    return page;
}

QWidget* HelpViewer::buildSearchPage()
{
    auto* page = new QWidget(this);
    m_searchField = new QLineEdit(page);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setAccessibleName(tr("Words to search for"));
    m_searchField->setClearButtonEnabled(true);
    auto* label = new QLabel(tr("&Words:"), page);
    label->setBuddy(m_searchField);
    m_searchButton = new QPushButton(tr("&List Topics"), page);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchStatus = new QLabel(page);
    m_searchStatus->setObjectName(QStringLiteral("searchStatus"));
    m_searchStatus->setWordWrap(true);
    m_searchResults = new QListWidget(page);
    m_searchResults->setObjectName(QStringLiteral("searchResults"));
    m_searchResults->setAccessibleName(tr("Topics found"));
    // As on the index page, focusing the page focuses the field.
    page->setFocusProxy(m_searchField);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_searchField, 1);
    row->addWidget(m_searchButton);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(m_searchStatus);
    layout->addWidget(m_searchResults, 1);

    // Enter in the field and the button both search for the field's text.
    const auto runSearch = [this] { search(m_searchField->text()); };
    connect(m_searchField, &QLineEdit::returnPressed, this, runSearch);
    connect(m_searchButton, &QPushButton::clicked, this, runSearch);
    connect(m_searchResults, &QListWidget::itemActivated, this, &HelpViewer::openSearchHit);
    connect(m_searchResults, &QListWidget::itemClicked, this, &HelpViewer::openSearchHit);
    return page;
}

void HelpViewer::buildIndex()
{
    std::vector<QTreeWidgetItem*> parents; // parents[d] holds the last keyword of depth d
    // Each page is read for its title once, however many topics name it.
    QHash<QString, QString> titles; // key: the topic's path in lower case
    // Cached by lower-cased path, so two topics that differ only in case share one read of the
    // page.
    const auto pageTitle = [this, &titles](const QString& local) {
        const QString key = local.toLower();
        auto it = titles.constFind(key);
        if (it == titles.cend())
            it = titles.insert(key, m_archive->pageTitle(local));
        return it.value();
    };
    for (const HelpIndexEntry& entry : m_archive->index()) {
        // Clamped as in buildContents, so a skipped level hangs under the last keyword.
        const auto depth = static_cast<std::size_t>(std::min<std::size_t>(entry.depth, parents.size()));
        parents.resize(depth);
        auto* item = depth == 0 ? new QTreeWidgetItem(m_index) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.keyword);
        // The keyword opens its first topic; with several, each one is a
        // child the user can choose. A heading has none: it only opens.
        item->setData(0, kLocalRole, entry.topics.empty() ? QString() : entry.topics.front().local);
        item->setData(0, kAnchorRole, entry.topics.empty() ? QString() : entry.topics.front().anchor);
        // With one topic the keyword itself opens it and gets no child; a keyword with three
        // topics gets three children, each marked with kIndexTopicRole.
        if (entry.topics.size() > 1) {
            for (const HelpIndexTopic& topic : entry.topics) {
                auto* choice = new QTreeWidgetItem(item);
                QString title = topic.name;
                // A topic without a name shows its page's title, and failing that its path.
                if (title.isEmpty())
                    title = pageTitle(topic.local);
                choice->setText(0, title.isEmpty() ? topic.local : title);
                choice->setData(0, kLocalRole, topic.local);
                choice->setData(0, kAnchorRole, topic.anchor);
                choice->setData(0, kIndexTopicRole, true);
            }
        }
        parents.push_back(item);
    }
    // The first keyword starts current, so Enter in an empty field opens it. An empty index gets
    // one line with no path data, which selectKeyword skips and openIndexItem only expands.
    if (m_index->topLevelItemCount() > 0)
        m_index->setCurrentItem(m_index->topLevelItem(0));
    else
        m_index->addTopLevelItem(new QTreeWidgetItem(QStringList(tr("This help file has no index."))));
}

void HelpViewer::selectKeyword(const QString& start)
{
    // Surrounding spaces are ignored, and an empty field leaves the selection as it is.
    const QString wanted = start.trimmed();
    if (wanted.isEmpty())
        return;
    // The walk is in tree order over every item, collapsed ones included, so the first keyword in
    // display order that starts with the text wins, sub-keywords too; case is ignored.
    for (QTreeWidgetItemIterator it(m_index); *it; ++it) {
        // Keywords only: not the topics under one, nor the line that says
        // there is no index.
        if ((*it)->data(0, kIndexTopicRole).toBool() || !(*it)->data(0, kLocalRole).isValid())
            continue;
        if ((*it)->text(0).startsWith(wanted, Qt::CaseInsensitive)) {
            m_index->setCurrentItem(*it);
            m_index->scrollToItem(*it, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void HelpViewer::openIndexItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString local = item->data(0, kLocalRole).toString();
    if (local.isEmpty()) {
        // A heading shows the keywords under it.
        item->setExpanded(true);
        return;
    }
    // A keyword with topic children is opened out as its first topic is shown, so the other
    // choices become visible.
    if (item->childCount() > 0 && item->child(0)->data(0, kIndexTopicRole).toBool())
        item->setExpanded(true);
    openIfNotShown(topicUrl(local, item->data(0, kAnchorRole).toString()));
}

// A click that also activates an item asks twice: the topic opens once.
void HelpViewer::openIfNotShown(const QUrl& target)
{
    if (target != m_browser->source())
        m_browser->setSource(target, QTextDocument::HtmlResource);
}

void HelpViewer::search(const QString& words)
{
    // Keeps the field in step when search is called with other words than the field holds.
    if (m_searchField->text() != words)
        m_searchField->setText(words);
    m_searchResults->clear();
    QString status;
    if (words.trimmed().isEmpty()) {
        status = tr("Type the words to look for.");
    } else {
        // Hits are listed in the order the archive gives; each keeps only its topic path, so a hit
        // opens without an anchor.
        for (const HelpSearchHit& hit : m_archive->search(words)) {
            auto* item = new QListWidgetItem(hit.title, m_searchResults);
            item->setData(kLocalRole, hit.topic);
        }
        const int found = m_searchResults->count();
        // For 3 hits the status reads "3 topics found."; the first hit is then made current so the
        // list has a place to start.
        status = found == 0   ? tr("No topics found.")
                 : found == 1 ? tr("1 topic found.")
                              : tr("%1 topics found.").arg(found);
        if (found > 0)
            m_searchResults->setCurrentRow(0);
    }
    m_searchStatus->setText(status);
    // The announcer is made on the first search and reused after; the status is spoken against the
    // search field.
    if (!m_announcer)
        m_announcer = new ui::ScreenReaderAnnouncer(this);
    m_announcer->announceNow(m_searchField, status);
}

void HelpViewer::openSearchHit(QListWidgetItem* item)
{
    if (item)
        openIfNotShown(topicUrl(item->data(kLocalRole).toString()));
}

void HelpViewer::followLink(const QUrl& link)
{
    const QString text = link.toString();
    // Links into a help file in the Windows forms: "ms-its:file.chm::/topic.htm".
    if (text.contains(QLatin1String("::"))) {
        // Such a link goes whole to normalizedHelpPath, and its fragment, if any, is added back
        // after '#' so showTopic makes it the anchor.
        showTopic(normalizedHelpPath(text) + (link.hasFragment() ? QLatin1Char('#') + link.fragment() : QString()));
        return;
    }
    // Relative links resolve against the current topic, so they stay in the archive's scheme.
    const QUrl target = link.isRelative() ? m_browser->source().resolved(link) : link;
    if (target.scheme() == kScheme) {
        m_browser->setSource(target, QTextDocument::HtmlResource);
        return;
    }
    const QString scheme = target.scheme().toLower();
    // Only web and mail links leave the viewer, to the desktop's handler; links of any other
    // scheme, file links included, do nothing.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

void HelpViewer::onTopicChanged(const QUrl& source)
{
    // Paths match without regard to case. Of several entries for the topic, one with the same
    // anchor wins over the first found: for chm:/a.htm#x with entries a.htm and a.htm#x, the
    // second is chosen.
    const QString topic = normalizedHelpPath(source.path()).toLower();
    const QString anchor = source.fragment();
    QTreeWidgetItem* match = nullptr;
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        if ((*it)->data(0, kLocalRole).toString().toLower() != topic)
            continue;
        if (!match || (*it)->data(0, kAnchorRole).toString() == anchor)
            match = *it;
    }
    // The flag makes onContentsItemChosen ignore the currentItemChanged that setCurrentItem sends,
    // so syncing never opens a topic itself.
    m_syncingContents = true;
    if (match)
        m_contents->setCurrentItem(match);
    else
        m_contents->clearSelection();
    m_syncingContents = false;
}

void HelpViewer::onContentsItemChosen(QTreeWidgetItem* item)
{
    if (m_syncingContents || !item)
        return;
    const QString local = item->data(0, kLocalRole).toString();
    // An entry without a path, a plain heading, opens nothing.
    if (local.isEmpty())
        return;
    openIfNotShown(topicUrl(local, item->data(0, kAnchorRole).toString()));
}

void HelpViewer::reachFieldFromAnyTab(const QKeySequence& key, int tab, QLineEdit* field)
{
    auto* shortcut = new QShortcut(key, this);
    // Off while the tab is shown, so that it never competes with the label.
    const auto follow = [this, shortcut, tab] { shortcut->setEnabled(m_tabs->currentIndex() != tab); };
    // Set once for the starting tab, then again on each tab change.
    follow();
    connect(m_tabs, &QTabWidget::currentChanged, shortcut, follow);
    // Showing the tab also focuses its page through the tab-change handler, and the page's focus
    // proxy is this same field.
    connect(shortcut, &QShortcut::activated, this, [this, tab, field] {
        m_tabs->setCurrentIndex(tab);
        field->setFocus(Qt::ShortcutFocusReason);
    });
}

void HelpViewer::switchFocus()
{
    // From the topic the focus goes to the current tab's page, which hands it to its field or is
    // the contents tree itself; from anywhere else it goes to the topic.
    if (m_browser->hasFocus())
        m_tabs->currentWidget()->setFocus(Qt::ShortcutFocusReason);
    else
        m_browser->setFocus(Qt::ShortcutFocusReason);
}

} // namespace sysapi
