/*
 * Gathers an object's PropertiesChanged signals: listen() subscribes record() on the given
 * connection, record() appends each signal, and take() delivers pending events and then empties
 * the list into its result.
 */
#include "PropertyChangeRecorder.h"

#include <QCoreApplication>

#include <utility>

bool PropertyChangeRecorder::listen(QDBusConnection connection, const QString& service, const QString& path)
{
    return connection.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                              QStringLiteral("PropertiesChanged"), this,
                              SLOT(record(QString, QVariantMap, QStringList)));
}

std::vector<PropertyChangeRecorder::Change> PropertyChangeRecorder::take()
{
    // The connection's thread hands each signal over as an event, in the
    // order the messages came.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The exchange leaves the list empty, so each change is handed out by one take() only.
    return std::exchange(m_changes, {});
}

void PropertyChangeRecorder::record(const QString& interface, const QVariantMap& values,
                                    const QStringList& invalidated)
{
    m_changes.push_back(Change{interface, values, invalidated});
}
