#include "system/HelpTopicAccessibility.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextCursor>

namespace sysapi {

namespace {

// The document's title, or its first line when it has none.
QString topicTitle(const QTextBrowser& pane)
{
    const QString title = pane.documentTitle().simplified();
    if (!title.isEmpty())
        return title;
    const QString text = pane.toPlainText().remove(QChar::ObjectReplacementCharacter);
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            return line.simplified();
    }
    return QStringLiteral("Help topic");
}

// One description, title first, so that a new topic is one utterance: a
// screen reader cuts a message short when the next one comes.
void describeTopic(QTextBrowser& pane)
{
    const QString title = topicTitle(pane);
    // Images stand in the text as object replacement characters.
    const QString text = pane.toPlainText().remove(QChar::ObjectReplacementCharacter).simplified();
    pane.setAccessibleDescription(text.startsWith(title) ? text : title + QStringLiteral(". ") + text);
}

// Tab selects the link it reaches: the selection is the link's text.
void describeSelectedLink(QTextBrowser& pane)
{
    const QTextCursor cursor = pane.textCursor();
    if (!cursor.hasSelection() || !cursor.charFormat().isAnchor())
        return;
    QString text = cursor.selectedText().remove(QChar::ObjectReplacementCharacter).simplified();
    if (text.isEmpty())
        text = cursor.charFormat().anchorHref();
    pane.setAccessibleDescription(text + QStringLiteral(" link"));
}

// The text browser moves between links on Tab and Shift+Tab without a signal
// of any kind, so the keys are watched, and the link read once they are done.
class LinkKeyWatcher : public QObject {
public:
    explicit LinkKeyWatcher(QTextBrowser& pane) : QObject(&pane), m_pane(pane) { pane.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                QMetaObject::invokeMethod(&m_pane, [this] { describeSelectedLink(m_pane); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QTextBrowser& m_pane;
};

} // namespace

void speakHelpTopics(QTextBrowser& pane)
{
    // Sent when a new topic is in place, whatever opened it.
    QObject::connect(&pane, &QTextBrowser::historyChanged, &pane, [&pane] { describeTopic(pane); });
    new LinkKeyWatcher(pane);
    pane.setAccessibleName(QStringLiteral("Help topic"));
    describeTopic(pane);
}

} // namespace sysapi
