#include "ui/HtmlHelp.h"

#include "ChmArchive.h"
#include "HelpViewer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace sysapi {

namespace {

// The viewer already showing `file` for `owner`, if any.
HelpViewer* openViewer(QWidget* owner, const QString& file)
{
    const QList<HelpViewer*> viewers = owner ? owner->findChildren<HelpViewer*>(Qt::FindDirectChildrenOnly)
                                             : QList<HelpViewer*>();
    for (HelpViewer* viewer : viewers)
        if (viewer->filePath() == file)
            return viewer;
    return nullptr;
}

// A read in progress: a child of the window it is for, named after the file,
// holding the topic the viewer is to show when the read is done.
const QString kReadNamePrefix = QStringLiteral("vexlo-help-read:");
const char* const kTopicProperty = "topic";

QObject* readInProgress(QObject* home, const QString& file)
{
    return home->findChild<QObject*>(kReadNamePrefix + file, Qt::FindDirectChildrenOnly);
}

void showIn(HelpViewer* viewer, const QString& topic)
{
    if (!topic.isEmpty() && viewer->archive().contains(topic))
        viewer->showTopic(topic);
    else
        viewer->showDefaultTopic();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void showRead(QObject* read, QWidget* owner, const QString& file, std::optional<ChmArchive> archive)
{
    const QString topic = read->property(kTopicProperty).toString();
    read->setObjectName(QString());
    read->deleteLater();
    if (!archive)
        return;
    try {
        HelpViewer* viewer = openViewer(owner, file);
        if (!viewer)
            viewer = new HelpViewer(std::move(*archive), file, owner);
        showIn(viewer, topic);
    } catch (...) {
        // Runs from the event loop: nothing may pass from here into it.
    }
}

QWidget* displayTopic(QWidget* caller, const QString& path)
{
    // "file.chm::/topic.htm" names a topic inside the file.
    const qsizetype separator = path.indexOf(QLatin1String("::"));
    const QString fileName = separator >= 0 ? path.left(separator) : path;
    const QString topic = separator >= 0 ? path.mid(separator + 2) : QString();
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return nullptr;
    const QString file = info.canonicalFilePath();
    QWidget* owner = caller ? caller->window() : nullptr;

    // A viewer already showing the file shows the topic without a new read.
    if (HelpViewer* viewer = openViewer(owner, file)) {
        showIn(viewer, topic);
        return viewer;
    }
    QObject* home = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
    if (!home)
        return nullptr;
    if (QObject* read = readInProgress(home, file)) {
        read->setProperty(kTopicProperty, topic);
        return nullptr;
    }
    auto* read = new QObject(home);
    read->setObjectName(kReadNamePrefix + file);
    read->setProperty(kTopicProperty, topic);
    const QPointer<QWidget> ownerWindow(owner);
    ChmArchive::read(file, read, [read, ownerWindow, file](std::optional<ChmArchive> archive) {
        showRead(read, ownerWindow.data(), file, std::move(archive));
    });
    return nullptr;
}

} // namespace

QWidget* HtmlHelp(QWidget* caller, const QString& path, int command, quintptr /*data*/)
{
    if (command != HH_DISPLAY_TOPIC)
        return nullptr;
    try {
        return displayTopic(caller, path);
    } catch (...) {
        return nullptr;
    }
}

bool HtmlHelpReading(QWidget* caller)
{
    QObject* home = caller ? static_cast<QObject*>(caller->window()) : QCoreApplication::instance();
    if (!home)
        return false;
    const QObjectList children = home->children();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QObject* child) { return child->objectName().startsWith(kReadNamePrefix); });
}

} // namespace sysapi
