#include "system/HelpTopicAccessibility.h"

#include <QTextBrowser>
#include <QUrl>

namespace sysapi {

namespace {

// The document's title, or its first line when it has none.
QString topicTitle(const QTextBrowser& pane)
{
    const QString title = pane.documentTitle().simplified();
    if (!title.isEmpty())
        return title;
    const QString text = pane.toPlainText();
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
    const QString text = pane.toPlainText().simplified();
    pane.setAccessibleDescription(text.startsWith(title) ? text : title + QStringLiteral(". ") + text);
}

// Tab selects the link it reaches: the selection is the link's text.
void describeLink(QTextBrowser& pane, const QUrl& link)
{
    if (link.isEmpty())
        return;
    QString text = pane.textCursor().selectedText().simplified();
    if (text.isEmpty())
        text = link.toString();
    pane.setAccessibleDescription(text + QStringLiteral(" link"));
}

} // namespace

void speakHelpTopics(QTextBrowser& pane)
{
    // Sent when a new topic is in place, whatever opened it.
    QObject::connect(&pane, &QTextBrowser::historyChanged, &pane, [&pane] { describeTopic(pane); });
    QObject::connect(&pane, &QTextBrowser::highlighted, &pane, [&pane](const QUrl& link) { describeLink(pane, link); });
    pane.setAccessibleName(QStringLiteral("Help topic"));
    describeTopic(pane);
}

} // namespace sysapi
