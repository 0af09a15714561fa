#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// The clipboard of a Wayland seat through the compositor's data-control
// protocol (ext_data_control_manager_v1, else zwlr_data_control_manager_v1).
// Unlike the core protocol, data-control sets the selection without keyboard
// focus or an input serial, so a program with no window can own it.
namespace ui {

enum class DataControlProtocol { None, Wlr, Ext };

// The data-control protocol that the compositor named by WAYLAND_DISPLAY
// offers, ext before wlr; None when it offers neither or nobody answers,
// and without asking when the compositor handed over its connection in
// WAYLAND_SOCKET (which only one connection can take).
DataControlProtocol offeredDataControl();

// Overwrites the bytes in the buffer that holds them, then empties the
// array. A buffer that other arrays still share is only let go: writing
// through this array would wipe a fresh copy. The last holder wipes it.
void wipeBytes(QByteArray& bytes);

// One form of the offered data: a MIME type and its bytes.
struct ClipboardFormat {
    QByteArray mimeType;
    QByteArray data;
};

// Owns the selection of the compositor's first seat and serves its formats
// to any client that asks, from its own connection to the compositor.
class DataControlSelection {
public:
    DataControlSelection();
    ~DataControlSelection();
    DataControlSelection(const DataControlSelection&) = delete;
    DataControlSelection& operator=(const DataControlSelection&) = delete;

    // Offers the formats as the seat's selection and waits for the
    // compositor's answer. True once the compositor has made the offer the
    // selection; false with the reason when it refused it or cannot. The
    // bytes are wiped when the selection ends, where no one else holds them.
    bool take(QList<ClipboardFormat> formats, QString* error);

    // Serves the formats until another client takes the selection (true)
    // or the connection to the compositor breaks (false).
    bool serveUntilReplaced();

    class Session;

private:
    std::unique_ptr<Session> m_session;
};

} // namespace ui
