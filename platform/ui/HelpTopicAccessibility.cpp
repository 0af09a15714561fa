#include "HelpTopicAccessibility.h"

#include "ui/ScreenReaderAnnouncer.h"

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
QString describeTopic(QTextBrowser& pane)
{
    const QString title = topicTitle(pane);
    // Images stand in the text as object replacement characters.
    const QString text = pane.toPlainText().remove(QChar::ObjectReplacementCharacter).simplified();
    const QString description = text.startsWith(title) ? text : title + QStringLiteral(". ") + text;
    pane.setAccessibleDescription(description);
    return description;
}

// Tab selects the link it reaches: the selection is the link's text.
QString describeSelectedLink(QTextBrowser& pane)
{
    const QTextCursor cursor = pane.textCursor();
    if (!cursor.hasSelection() || !cursor.charFormat().isAnchor())
        return {};
    QString text = cursor.selectedText().remove(QChar::ObjectReplacementCharacter).simplified();
    if (text.isEmpty())
        text = cursor.charFormat().anchorHref();
    pane.setAccessibleDescription(text + QStringLiteral(" link"));
    return pane.accessibleDescription();
}

// Screen readers read no description of a focused label (which is what the
// pane is to them), so what the pane says is also spoken when it changes and
// when the pane takes the focus: the topic, or the link that Tab reached (the
// text browser moves between links without a signal of any kind, so the keys
// are watched, and the link read once they are done).
class PaneWatcher : public QObject {
public:
    explicit PaneWatcher(QTextBrowser& pane) : QObject(&pane), m_pane(pane), m_announcer(new ui::ScreenReaderAnnouncer(this))
    {
        pane.installEventFilter(this);
        // Sent when a new topic is in place, whatever opened it.
        QObject::connect(&pane, &QTextBrowser::historyChanged, this, [this] { speak(describeTopic(m_pane)); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                QMetaObject::invokeMethod(this, [this] { speak(describeSelectedLink(m_pane)); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusIn) {
            QMetaObject::invokeMethod(this, [this] { speak(m_pane.accessibleDescription()); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void speak(const QString& text)
    {
        if (m_pane.hasFocus())
            m_announcer->announceNow(&m_pane, text);
    }

    QTextBrowser& m_pane;
    ui::ScreenReaderAnnouncer* m_announcer;
};

} // namespace

void speakHelpTopics(QTextBrowser& pane)
{
    new PaneWatcher(pane);
    pane.setAccessibleName(QStringLiteral("Help topic"));
    describeTopic(pane);
}

} // namespace sysapi
