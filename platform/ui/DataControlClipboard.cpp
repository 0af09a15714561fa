/*
 * Puts data on the Wayland clipboard without a window, through the ext or the wlr data-control
 * protocol, and serves it until the selection changes hands. offeredDataControl() probes the
 * compositor with a throwaway connection. DataControlSelection::take() connects and collects the
 * globals in one round trip. It then hands the connection to a ProtocolSession, a template
 * instantiated over a traits struct, which owns the display and every object bound on it. take()
 * must succeed before serveUntilReplaced(), which dispatches events and writes the stored formats
 * into each reader's pipe until the source is cancelled or the device finished.
 */
#include "DataControlClipboard.h"

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <type_traits>
#include <unistd.h>

namespace ui {
namespace {

// A reader that stops reading must not hold the keeper for longer.
constexpr int kSendTimeoutMs = 5000;

// The two protocols differ only in their names: one body serves both.
struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    static const wl_interface* manager() { return &zwlr_data_control_manager_v1_interface; }
    static Source* createSource(Manager* m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static Device* getDevice(Manager* m, wl_seat* seat) { return zwlr_data_control_manager_v1_get_data_device(m, seat); }
    static void offer(Source* s, const char* type) { zwlr_data_control_source_v1_offer(s, type); }
    static void setSelection(Device* d, Source* s) { zwlr_data_control_device_v1_set_selection(d, s); }
    static void listen(Source* s, const SourceListener* l, void* data) { zwlr_data_control_source_v1_add_listener(s, l, data); }
    static void listen(Device* d, const DeviceListener* l, void* data) { zwlr_data_control_device_v1_add_listener(d, l, data); }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
    static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Source* s) { zwlr_data_control_source_v1_destroy(s); }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
};

// Mirrors WlrProtocol member for member; ProtocolSession calls only these members, so a call added
// to one struct needs its twin in the other.
struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    static const wl_interface* manager() { return &ext_data_control_manager_v1_interface; }
    static Source* createSource(Manager* m) { return ext_data_control_manager_v1_create_data_source(m); }
    static Device* getDevice(Manager* m, wl_seat* seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
    static void offer(Source* s, const char* type) { ext_data_control_source_v1_offer(s, type); }
    static void setSelection(Device* d, Source* s) { ext_data_control_device_v1_set_selection(d, s); }
    static void listen(Source* s, const SourceListener* l, void* data) { ext_data_control_source_v1_add_listener(s, l, data); }
    static void listen(Device* d, const DeviceListener* l, void* data) { ext_data_control_device_v1_add_listener(d, l, data); }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
    static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Source* s) { ext_data_control_source_v1_destroy(s); }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
};

// The globals that matter here, as the registry announces them.
struct Globals {
    // Ownership passes along: ProtocolSession's constructor destroys it, and every other path
    // destroys it before disconnecting.
    wl_registry* registry = nullptr;
    // A name of 0 stands for "not announced", and protocolOf() tests for exactly that.
    uint32_t seatName = 0;
    uint32_t wlrName = 0;
    uint32_t extName = 0;
};

void onGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    // Only the first seat is kept, so a session serves that seat's clipboard; a manager announced
    // twice keeps its later name.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seatName == 0)
        globals->seatName = name;
    else if (std::strcmp(interface, WlrProtocol::manager()->name) == 0)
        globals->wlrName = name;
    else if (std::strcmp(interface, ExtProtocol::manager()->name) == 0)
        globals->extName = name;
}

// Removals are ignored because the names are used only right after the round trip that collected
// them.
void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{&onGlobal, &onGlobalRemoved};

// Ext wins when both managers exist, and without a seat neither is usable. For example, seat 3,
// wlr 7 and ext 0 give Wlr, while seat 0 gives None whatever the managers are.
DataControlProtocol protocolOf(const Globals& globals)
{
    if (globals.seatName == 0)
        return DataControlProtocol::None;
    if (globals.extName != 0)
        return DataControlProtocol::Ext;
    return globals.wlrName != 0 ? DataControlProtocol::Wlr : DataControlProtocol::None;
}

// Writes everything to a pipe whose reader may be slow, or gone.
void writeWithin(int descriptor, const QByteArray& bytes, int milliseconds)
{
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    // One deadline covers the whole write, not each chunk, so a reader that drains a few bytes at
    // a time still ends it within the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (result > 0) {
            written += result;
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        // Any error other than EAGAIN ends the write, and the rest of the bytes stay unsent.
        if (result < 0 && errno != EAGAIN)
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        // Waits at most the time left; the loop then retries the write whatever poll reported, and
        // the deadline check above ends it.
        pollfd entry{descriptor, POLLOUT, 0};
        ::poll(&entry, 1, static_cast<int>(left.count()));
    }
}

} // namespace

// Zeroes the bytes only when no other QByteArray shares them, because data() on a shared array
// would detach and wipe a fresh copy instead. explicit_bzero is not removed by the optimizer.
void wipeBytes(QByteArray& bytes)
{
    if (bytes.isDetached())
        ::explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

// A failed round trip counts as None, and the registry and connection are released before the
// answer is returned.
DataControlProtocol offeredDataControl()
{
    // A connection handed over in WAYLAND_SOCKET can be taken only once, and
    // connecting here would take it (and unset the variable) from Qt.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return DataControlProtocol::None;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return DataControlProtocol::None;
    Globals globals;
    globals.registry = wl_display_get_registry(display);
    wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(globals.registry);
    wl_display_disconnect(display);
    return answered ? protocolOf(globals) : DataControlProtocol::None;
}

// Lets DataControlSelection hold either protocol's session in one unique_ptr.
class DataControlSelection::Session {
public:
    virtual ~Session() = default;
    virtual bool take(QList<ClipboardFormat> formats, QString* error) = 0;
    virtual bool serveUntilReplaced() = 0;
};

namespace {

template <typename P>
class ProtocolSession : public DataControlSelection::Session {
public:
    // Takes ownership of the display and of globals.registry, so the caller must destroy neither
    // afterwards.
    ProtocolSession(wl_display* display, const Globals& globals) : m_display(display)
    {
        const uint32_t managerName = std::is_same_v<P, ExtProtocol> ? globals.extName : globals.wlrName;
        // Version 1 has everything the clipboard needs.
        m_manager = static_cast<typename P::Manager*>(wl_registry_bind(globals.registry, managerName, P::manager(), 1));
        m_seat = static_cast<wl_seat*>(wl_registry_bind(globals.registry, globals.seatName, &wl_seat_interface, 1));
        // The bound objects outlive the registry; keeping it would let a later
        // announcement reach the caller's Globals after they are gone.
        wl_registry_destroy(globals.registry);
        // The listener is added at once, so the selection events of the next round trip reach this
        // object.
        m_device = P::getDevice(m_manager, m_seat);
        P::listen(m_device, &kDeviceListener, this);
    }

    // Wipes the copied clipboard data, then destroys in reverse order of creation: offers and
    // source before the device, device and seat before the manager, all before the connection. An
    // offer held by both selections is destroyed once.
    ~ProtocolSession() override
    {
        for (ClipboardFormat& format : m_formats)
            wipeBytes(format.data);
        if (m_primaryOffer && m_primaryOffer != m_selectionOffer)
            P::destroy(m_primaryOffer);
        if (m_selectionOffer)
            P::destroy(m_selectionOffer);
        if (m_source)
            P::destroy(m_source);
        P::destroy(m_device);
        wl_seat_destroy(m_seat);
        P::destroy(m_manager);
        wl_display_disconnect(m_display);
    }

    bool take(QList<ClipboardFormat> formats, QString* error) override
    {
        // The formats stay in the session so that onSend can answer readers for as long as it
        // lives; the mime types are offered in list order.
        m_formats = std::move(formats);
        m_source = P::createSource(m_manager);
        P::listen(m_source, &kSourceListener, this);
        for (const ClipboardFormat& format : std::as_const(m_formats))
            P::offer(m_source, format.mimeType.constData());
        P::setSelection(m_device, m_source);
        // The compositor answers in order: once it has answered the round
        // trip, it has made the offer the selection or cancelled it.
        if (wl_display_roundtrip(m_display) < 0) {
            *error = QStringLiteral("the connection to the Wayland compositor broke");
            return false;
        }
        if (m_cancelled || m_finished) {
            *error = QStringLiteral("the Wayland compositor refused the clipboard offer");
            return false;
        }
        return true;
    }

    // Blocks on the connection. It returns true only when the source was cancelled; a finished
    // device or a broken connection gives false.
    bool serveUntilReplaced() override
    {
        while (!m_cancelled && !m_finished) {
            if (wl_display_dispatch(m_display) < 0)
                return false;
        }
        return m_cancelled;
    }

private:
    // A new offer is kept only when a selection event names it, in replaceOffer().
    static void onDataOffer(void*, typename P::Device*, typename P::Offer*) {}

    static void onSelection(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<ProtocolSession*>(data);
        self->replaceOffer(self->m_selectionOffer, offer);
    }

    static void onFinished(void* data, typename P::Device*) { static_cast<ProtocolSession*>(data)->m_finished = true; }

    static void onPrimarySelection(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<ProtocolSession*>(data);
        self->replaceOffer(self->m_primaryOffer, offer);
    }

    // Answers with the bytes of the first format whose mime type matches, while event dispatch
    // waits up to kSendTimeoutMs. An unknown type gets a pipe closed with nothing written. The
    // descriptor is closed in every case, since the compositor hands it over.
    static void onSend(void* data, typename P::Source*, const char* mimeType, int32_t descriptor)
    {
        auto* self = static_cast<ProtocolSession*>(data);
        for (const ClipboardFormat& format : std::as_const(self->m_formats)) {
            if (format.mimeType == mimeType) {
                writeWithin(descriptor, format.data, kSendTimeoutMs);
                break;
            }
        }
        ::close(descriptor);
    }

    static void onCancelled(void* data, typename P::Source*) { static_cast<ProtocolSession*>(data)->m_cancelled = true; }

    // Offers of other clients are not read; each is destroyed once neither
    // selection refers to it any more.
    void replaceOffer(typename P::Offer*& slot, typename P::Offer* offer)
    {
        typename P::Offer* old = slot;
        slot = offer;
        if (old && old != m_selectionOffer && old != m_primaryOffer)
            P::destroy(old);
    }

    // The entries follow the protocol's event order (data_offer, selection, finished,
    // primary_selection), since libwayland calls listeners by position.
    static constexpr typename P::DeviceListener kDeviceListener{&onDataOffer, &onSelection, &onFinished,
                                                                &onPrimarySelection};
    static constexpr typename P::SourceListener kSourceListener{&onSend, &onCancelled};

    wl_display* m_display;
    typename P::Manager* m_manager = nullptr;
    wl_seat* m_seat = nullptr;
    typename P::Device* m_device = nullptr;
    typename P::Source* m_source = nullptr;
    typename P::Offer* m_selectionOffer = nullptr;
    typename P::Offer* m_primaryOffer = nullptr;
    QList<ClipboardFormat> m_formats;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace

DataControlSelection::DataControlSelection() = default;
DataControlSelection::~DataControlSelection() = default;

// Each call opens a fresh connection, and every failure path here releases it before returning. A
// protocol pick of Ext or Wlr replaces any earlier session, destroying it together with its
// offered source.
bool DataControlSelection::take(QList<ClipboardFormat> formats, QString* error)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        *error = QStringLiteral("no Wayland compositor answers");
        return false;
    }
    Globals globals;
    globals.registry = wl_display_get_registry(display);
    wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
    if (wl_display_roundtrip(display) < 0) {
        wl_registry_destroy(globals.registry);
        wl_display_disconnect(display);
        *error = QStringLiteral("the Wayland compositor does not answer");
        return false;
    }
    switch (protocolOf(globals)) {
    case DataControlProtocol::Ext:
        m_session = std::make_unique<ProtocolSession<ExtProtocol>>(display, globals);
        break;
    case DataControlProtocol::Wlr:
        m_session = std::make_unique<ProtocolSession<WlrProtocol>>(display, globals);
        break;
    case DataControlProtocol::None:
        wl_registry_destroy(globals.registry);
        wl_display_disconnect(display);
        *error = QStringLiteral("the Wayland compositor offers no data-control protocol");
        return false;
    }
    return m_session->take(std::move(formats), error);
}

// False when no take() has yet made a session.
bool DataControlSelection::serveUntilReplaced() { return m_session && m_session->serveUntilReplaced(); }

} // namespace ui
