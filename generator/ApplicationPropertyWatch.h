#pragma once

#include "AutomationServer.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QEvent;
class frmMain;
class frmMainWindow;

// Watches what the automation object's properties read - the controls of
// the loaded window and its visibility - and reports each change by the
// property's name, so that the server can tell its clients. It follows the
// window through unloads and loads.
class ApplicationPropertyWatch : public QObject {
    Q_OBJECT

public:
    explicit ApplicationPropertyWatch(frmMain& form);

    // How clients learn of each property's changes:
    //   AllowUI, ProcID      const: always true, always this process's id
    //   MemoryName           true: only a client writes it, through the server
    //   NonPrintableChars,
    //   SymbolChars, Visible true: their boxes and the window are watched
    //   PassLength           invalidates: the box is watched, but its text
    //                        need not be a number (the user types it one
    //                        key at a time), and then the read fails
    //   Seed                 invalidates: reading it may show a warning box
    static std::vector<std::pair<QString, AutomationServer::ChangeSignal>> changeSignals();

signals:
    void changed(const QString& property);
    // The window was unloaded: each property it backs reads differently
    // now, but a read would load the window again.
    void changedUnread(const QString& property);

private:
    void watch(frmMainWindow& window);
    void reportUnloaded();
    bool eventFilter(QObject* watched, QEvent* event) override;

    frmMain& m_form;
};
