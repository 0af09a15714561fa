#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// A bus client's view of an object's PropertiesChanged signals: it records
// each one that reaches its connection.
class PropertyChangeRecorder : public QObject {
    Q_OBJECT

public:
    struct Change {
        QString interface;
        QVariantMap values;
        QStringList invalidated;
    };

    // Subscribes to the object's signals; false when the bus refuses. The
    // subscription is in place for messages that the connection sends after
    // this returns.
    bool listen(QDBusConnection connection, const QString& service, const QString& path);

    // Delivers the signals that have reached the connection and hands them
    // over. Signals sent before a round trip on the same connection has come
    // back have reached it by then.
    std::vector<Change> take();

private slots:
    void record(const QString& interface, const QVariantMap& values, const QStringList& invalidated);

private:
    std::vector<Change> m_changes;
};
