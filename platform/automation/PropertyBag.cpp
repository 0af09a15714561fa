/*
 * Stores named automation property values in insertion order, matching names case-insensitively,
 * and serializes them to a versioned little-endian byte format. toBytes writes a 4-byte magic, a
 * version byte and an entry count, then for each entry a key with a 16-bit length in UTF-16 units
 * followed by a type-tagged value. fromBytes reads the same layout through a bounds-checked Reader
 * and rejects malformed, duplicated or trailing data with InvalidFileFormat. Object values are
 * limited to StdFont, stored as its persisted blob, and StdPicture, stored as a picture type plus
 * PNG data. writeProperty drops values equal to their default.
 */
#include "automation/PropertyBag.h"

#include "core/AutomationError.h"
#include "automation/StdFont.h"
#include "automation/StdPicture.h"

#include <QBuffer>
#include <QSet>
#include <QtEndian>

#include <cstring>

namespace automation {
namespace {

constexpr char kMagic[4] = {'V', 'X', 'P', 'B'};
constexpr std::uint8_t kVersion = 1;
// Tag byte that precedes an object value; readObject treats any other tag as corrupt.
enum ObjectKind : std::uint8_t { NoObject = 0, FontObject = 1, PictureObject = 2 };

[[noreturn]] void corrupt() { raiseError(ErrorNumber::InvalidFileFormat); }

class Writer {
public:
    template <typename T>
    void put(T value)
    {
        char bytes[sizeof(T)];
        // Bytes are laid out little-endian whatever the host order, so stored data reads the same
        // on any machine.
        qToLittleEndian(value, bytes);
        m_out.append(bytes, sizeof(T));
    }
    void putText16(const QString& text)
    {
        // The length counts UTF-16 code units, not bytes; for example "Font" writes 4, then 8
        // bytes of text.
        put<quint16>(static_cast<quint16>(text.size()));
        putUtf16(text);
    }
    void putText32(const QString& text)
    {
        put<quint32>(static_cast<quint32>(text.size()));
        putUtf16(text);
    }
    void putBlob(const QByteArray& blob)
    {
        // A 32-bit length prefix lets the reader check the whole blob against the remaining bytes
        // before copying it.
        put<quint32>(static_cast<quint32>(blob.size()));
        m_out.append(blob);
    }
    void putRaw(const char* data, qsizetype size) { m_out.append(data, size); }
    QByteArray bytes() const { return m_out; }

private:
    void putUtf16(const QString& text)
    {
        // Each QChar is one UTF-16 unit, so surrogate pairs are written as their two units
        // unchanged.
        for (QChar c : text)
            put<quint16>(c.unicode());
    }
    QByteArray m_out;
};

// Every read checks the bytes that remain, so corrupt data ends in error 321
// and never reads past the end or allocates more than the data could hold.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    template <typename T>
    T get()
    {
        need(sizeof(T));
        const T value = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }
    QString getText(qsizetype units)
    {
        // The whole text is checked before the QString is allocated, so a huge count from corrupt
        // data fails first; 3 units need 6 bytes.
        need(units * 2);
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(get<quint16>());
        return text;
    }
    QByteArray getBlob()
    {
        // The unsigned 32-bit size widens into qsizetype without going negative, and need() then
        // bounds it by what remains.
        const qsizetype size = get<quint32>();
        need(size);
        QByteArray blob = m_data.mid(m_pos, size);
        m_pos += size;
        return blob;
    }
    qsizetype remaining() const { return m_data.size() - m_pos; }

private:
    void need(qsizetype size) const
    {
        if (size < 0 || size > remaining())
            corrupt();
    }
    // Holds a reference, so the byte array must outlive the Reader, as it does inside fromBytes.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

void writeObject(Writer& out, const ObjectRef& object)
{
    // A null object writes only its tag byte and nothing after it.
    if (!object) {
        out.put<quint8>(NoObject);
    } else if (auto font = std::dynamic_pointer_cast<StdFont>(object)) {
        out.put<quint8>(FontObject);
        out.putBlob(font->persist());
    } else if (auto picture = std::dynamic_pointer_cast<StdPicture>(object)) {
        out.put<quint8>(PictureObject);
        out.put<qint16>(picture->type());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A None picture has no image to save, so its blob stays empty; readObject likewise skips
        // decoding for None.
        if (picture->type() != StdPicture::None)
            picture->pixmap().save(&buffer, "PNG");
        out.putBlob(png);
    } else {
        // Only fonts and pictures know how to persist themselves.
        raiseError(ErrorNumber::TypeMismatch);
    }
}

void writeValue(Writer& out, const Variant& value)
{
    // The numeric VarType value itself is the tag byte, so changing those values changes the
    // stored format.
    out.put<quint8>(static_cast<quint8>(value.type()));
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: break;
    case VarType::Integer: out.put<qint16>(value.toInteger()); break;
    // Booleans are stored as 16-bit automation booleans; readValue turns any nonzero value back
    // into true.
    case VarType::Boolean: out.put<qint16>(toAutomationBool(value.toBool())); break;
    case VarType::Long: out.put<qint32>(value.toLong()); break;
    case VarType::Error: out.put<qint32>(value.errorCode()); break;
    case VarType::Single: {
        const float f = value.toSingle();
        quint32 bits;
        // The float's raw bit pattern is copied, so negative zero and NaN payloads survive the
        // round trip.
        std::memcpy(&bits, &f, sizeof bits);
        out.put<quint32>(bits);
        break;
    }
    case VarType::Double: {
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        out.put<quint64>(bits);
        break;
    }
    case VarType::String: out.putText32(value.toString()); break;
    case VarType::Object: writeObject(out, value.toObject()); break;
    }
}

Variant readObject(Reader& in)
{
    switch (in.get<quint8>()) {
    case NoObject: return ObjectRef{};
    case FontObject: {
        const QByteArray blob = in.getBlob();
        qsizetype consumed = 0;
        // restore reports how many bytes it used; any leftover in the blob means it was not
        // exactly one font.
        auto font = StdFont::restore(blob, &consumed);
        if (consumed != blob.size())
            corrupt();
        return font;
    }
    case PictureObject: {
        const auto type = in.get<qint16>();
        const QByteArray png = in.getBlob();
        QPixmap pixmap;
        // A PNG that fails to decode is corrupt unless the type is None, whose blob is ignored.
        if (type != StdPicture::None && !pixmap.loadFromData(png, "PNG"))
            corrupt();
        // The icon is rebuilt from the single saved pixmap, so only one size survives a round
        // trip.
        if (type == StdPicture::Icon)
            return StdPicture::fromIcon(QIcon(pixmap));
        if (type == StdPicture::None)
            return std::make_shared<StdPicture>();
        // Every type other than Icon and None is rebuilt as a bitmap picture.
        return StdPicture::fromBitmap(pixmap);
    }
    }
    // Unknown object tags fall out of the switch to here.
    corrupt();
}

Variant readValue(Reader& in)
{
    // Tag bytes that match no case fall through to corrupt() below.
    switch (static_cast<VarType>(in.get<quint8>())) {
    case VarType::Empty: return {};
    case VarType::Null: return Variant::null();
    case VarType::Integer: return in.get<qint16>();
    case VarType::Boolean: return in.get<qint16>() != 0;
    case VarType::Long: return in.get<qint32>();
    case VarType::Error: return Variant::error(in.get<qint32>());
    case VarType::Single: {
        const quint32 bits = in.get<quint32>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case VarType::Double: {
        const quint64 bits = in.get<quint64>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // The 32-bit unit count is read first; getText then checks that twice that many bytes remain.
    case VarType::String: return in.getText(in.get<quint32>());
    case VarType::Object: return readObject(in);
    }
    corrupt();
}

// The key as the case-insensitive comparison of find() sees it: each code
// point folded on its own (a surrogate pair as one, a lone surrogate as it is).
QString foldedKey(const QString& name)
{
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar unit = name.at(i);
        // Only a well-formed pair is combined; a lone high surrogate, or one at the very end, goes
        // to the per-unit branch.
        if (unit.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            // Folding a supplementary code point yields another code point that is split back into
            // two units.
            const char32_t folded32 = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, name.at(i + 1)));
            folded += QChar(QChar::highSurrogate(folded32));
            folded += QChar(QChar::lowSurrogate(folded32));
            ++i;
        } else {
            folded += unit.toCaseFolded();
        }
    }
    return folded;
}

} // namespace

std::vector<std::pair<QString, Variant>>::const_iterator PropertyBag::find(const QString& name) const
{
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        // Linear scan using Qt's case-insensitive compare, so "Caption" and "CAPTION" name the
        // same entry; the first match wins.
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

Variant PropertyBag::readProperty(const QString& name, const Variant& defaultValue) const
{
    // Each requested name is logged, whether or not it is found, when a read log is attached.
    if (m_readLog)
        m_readLog->append(name);
    const auto it = find(name);
    // A missing name yields the default passed through value(), the same transform that
    // writeProperty applies to stored values.
    return it == m_entries.end() ? defaultValue.value() : it->second;
}

void PropertyBag::writeProperty(const QString& name, const Variant& value, const Variant& defaultValue)
{
    const auto existing = find(name);
    // A value equal to its default removes any stored entry instead, so a later read returns the
    // caller's default again.
    if (value.sameAs(defaultValue)) {
        if (existing != m_entries.end())
            m_entries.erase(existing);
        return;
    }
    if (value.type() == VarType::Object) {
        Writer probe; // refuse what cannot be stored before anything changes
        writeObject(probe, value.toObject());
    }
    // An existing entry keeps its position and its first spelling of the name; only the value is
    // replaced.
    if (existing != m_entries.end())
        m_entries[static_cast<std::size_t>(existing - m_entries.begin())].second = value.value();
    else
        m_entries.emplace_back(name, value.value());
}

bool PropertyBag::contains(const QString& name) const { return find(name) != m_entries.end(); }

QStringList PropertyBag::names() const
{
    QStringList result;
    for (const auto& entry : m_entries)
        result << entry.first;
    return result;
}

void PropertyBag::setExtent(std::int32_t width, std::int32_t height)
{
    // Extents are ordinary entries, so they appear in names() and in toBytes output like any other
    // property.
    writeProperty(QStringLiteral("_ExtentX"), width);
    writeProperty(QStringLiteral("_ExtentY"), height);
}

QByteArray PropertyBag::toBytes() const
{
    Writer out;
    out.putRaw(kMagic, sizeof kMagic);
    out.put<quint8>(kVersion);
    // The count goes first so fromBytes knows how many key and value pairs follow.
    out.put<quint32>(static_cast<quint32>(m_entries.size()));
    for (const auto& [name, value] : m_entries) {
        out.putText16(name);
        writeValue(out, value);
    }
    return out.bytes();
}

PropertyBag PropertyBag::fromBytes(const QByteArray& bytes)
{
    Reader in(bytes);
    char magic[sizeof kMagic];
    // Reading the magic through get() lets input shorter than the header fail in need() instead of
    // reading past the end.
    for (char& c : magic)
        c = static_cast<char>(in.get<quint8>());
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || in.get<quint8>() != kVersion)
        corrupt();
    const quint32 count = in.get<quint32>();
    PropertyBag bag;
    QSet<QString> seen; // one look-up per key keeps large bags linear
    for (quint32 i = 0; i < count; ++i) {
        // With fewer than 3 bytes left, no entry can follow, so a forged count in the billions
        // stops at the end of the data instead of looping on.
        if (in.remaining() < 3) // a key length and a type tag at least
            corrupt();
        const QString name = in.getText(in.get<quint16>());
        Variant value = readValue(in);
        const qsizetype before = seen.size();
        // Duplicates are found by folded key, matching find()'s case-insensitive compare; if the
        // set did not grow, the name already appeared, as with "FONT" after "Font".
        seen.insert(foldedKey(name));
        if (seen.size() == before)
            corrupt();
        bag.m_entries.emplace_back(name, std::move(value));
    }
    // Bytes left over after the last entry make the whole input corrupt.
    if (in.remaining() != 0)
        corrupt();
    return bag;
}

} // namespace automation
