/*
 * Tests a keyed store of automation values in two parts: the rules for writing and reading, and
 * the byte form the store is saved to and loaded from. A written value that equals the default
 * given with it is not stored, and a stored value is removed when that default is written later. A
 * read of an absent key gives the default passed to the read. Keys match without regard to case
 * but keep the spelling of their first write. The byte tests round-trip every value type and build
 * streams by hand with 32000 keys and with keys that differ only in case, which loading must
 * refuse.
 */
#include "support/ErrorNumber.h"
#include "core/AutomationError.h"
#include "automation/PropertyBag.h"
#include "automation/StdFont.h"
#include "automation/StdPicture.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace automation;

namespace {

TEST(PropertyBagRules, AbsentKeysGiveTheDefaultAndDefaultsAreNotStored)
{
    PropertyBag bag;
    // The third argument is the default: 1 written with default 1 stores nothing, so contains is
    // false and the read gets its 1 from the default passed to readProperty.
    bag.writeProperty(QStringLiteral("BorderWidth"), std::int16_t(1), std::int16_t(1));
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("2"), QStringLiteral("Label1"));
    EXPECT_FALSE(bag.contains(QStringLiteral("BorderWidth")));
    EXPECT_EQ(bag.readProperty(QStringLiteral("BorderWidth"), std::int16_t(1)).toInteger(), 1);
    // "2" differs from its default "Label1", so Caption is the only key stored.
    EXPECT_EQ(bag.names(), QStringList{QStringLiteral("Caption")});

    // Writing the default later removes the stored value.
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("Label1"), QStringLiteral("Label1"));
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBagRules, KeysWrittenInLowerCaseReadWithoutRegardToCase)
{
    PropertyBag bag;
    // Written with no default, so "2" is stored whatever it is.
    bag.writeProperty(QStringLiteral("caption"), QStringLiteral("2"));
    // false differs from the default true, so it is stored.
    bag.writeProperty(QStringLiteral("enabled"), false, true);
    EXPECT_EQ(bag.readProperty(QStringLiteral("Caption"), QStringLiteral("Label1")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(bag.readProperty(QStringLiteral("ENABLED"), true).toBool());
    // The upper-case key finds the existing entry and replaces its value: no third key appears,
    // and names keeps the lower-case spelling of the first write.
    bag.writeProperty(QStringLiteral("CAPTION"), QStringLiteral("3"));
    EXPECT_EQ(bag.names(), (QStringList{QStringLiteral("caption"), QStringLiteral("enabled")}));
}

TEST(PropertyBagRules, ConvertingAStoredValueFailsWithItsNumber)
{
    PropertyBag bag;
    // 40000 fits a 32-bit Long, so the write succeeds; the error comes only when the read converts
    // it to a 16-bit Integer, whose largest value is 32767.
    bag.writeProperty(QStringLiteral("BorderWidth"), std::int32_t(40000));
    bag.writeProperty(QStringLiteral("Font"), QStringLiteral("not a font"));
    // The default 1 plays no part here because the key exists.
    EXPECT_EQ(errorNumberOf([&] { bag.readProperty(QStringLiteral("BorderWidth"), std::int16_t(1)).toInteger(); }),
              ErrorNumber::Overflow);
    // Text stored under Font reads back without error; only asking for it as an object fails.
    EXPECT_EQ(errorNumberOf([&] { bag.readProperty(QStringLiteral("Font")).toObject(); }), ErrorNumber::TypeMismatch);
}

TEST(PropertyBagBytes, EveryValueTypeSurvivesARoundTrip)
{
    // The third argument sets bold, as StdFontTest shows through bold() after a round trip.
    auto font = StdFont::create(QStringLiteral("Verdana"), 10.8, true);
    font->setItalic(true);
    QPixmap pixmap(4, 3);
    pixmap.fill(Qt::red);

    PropertyBag bag;
    // The extent reads back as a Long under the key _extentx, as the check below shows.
    bag.setExtent(2138, 656);
    bag.writeProperty(QStringLiteral("Null"), Variant::null());
    bag.writeProperty(QStringLiteral("Integer"), std::int16_t(-32768));
    // 0x80000009 is above the int32 maximum, so the cast gives a negative Long; the check casts
    // back to unsigned to compare the same 32 bits.
    bag.writeProperty(QStringLiteral("Long"), std::int32_t(0x80000009u));
    bag.writeProperty(QStringLiteral("Single"), 1.5f);
    bag.writeProperty(QStringLiteral("Double"), -2.25);
    bag.writeProperty(QStringLiteral("Boolean"), true);
    // Non-ASCII characters and a symbol check that the text encoding in the byte form keeps every
    // character.
    bag.writeProperty(QStringLiteral("String"), QStringLiteral("Tövin & €"));
    bag.writeProperty(QStringLiteral("Error"), Variant::error(13));
    bag.writeProperty(QStringLiteral("Font"), font);
    bag.writeProperty(QStringLiteral("Picture"), StdPicture::fromBitmap(pixmap));
    // An empty object reference; after the round trip toObject gives an empty pointer.
    bag.writeProperty(QStringLiteral("Nothing"), ObjectRef());

    // Comparing names checks that the key spellings and their order survive the bytes.
    const PropertyBag back = PropertyBag::fromBytes(bag.toBytes());
    EXPECT_EQ(back.names(), bag.names());
    EXPECT_EQ(back.readProperty(QStringLiteral("_extentx")).toLong(), 2138);
    EXPECT_TRUE(back.readProperty(QStringLiteral("Null")).isNull());
    // The type is checked as well as the value, so a value that came back as another numeric type
    // would fail.
    EXPECT_EQ(back.readProperty(QStringLiteral("Integer")).type(), VarType::Integer);
    EXPECT_EQ(back.readProperty(QStringLiteral("Integer")).toInteger(), -32768);
    EXPECT_EQ(static_cast<std::uint32_t>(back.readProperty(QStringLiteral("Long")).toLong()), 0x80000009u);
    EXPECT_EQ(back.readProperty(QStringLiteral("Single")).type(), VarType::Single);
    EXPECT_EQ(back.readProperty(QStringLiteral("Double")).toDouble(), -2.25);
    EXPECT_EQ(back.readProperty(QStringLiteral("Boolean")).type(), VarType::Boolean);
    EXPECT_EQ(back.readProperty(QStringLiteral("String")).toString(), QStringLiteral("Tövin & €"));
    EXPECT_EQ(back.readProperty(QStringLiteral("Error")).errorCode(), 13);

    auto backFont = std::dynamic_pointer_cast<StdFont>(back.readProperty(QStringLiteral("Font")).toObject());
    ASSERT_TRUE(backFont);
    // The restored font is a new object, so it is compared by appearance, not identity.
    EXPECT_TRUE(backFont->sameLook(*font));

    auto picture = std::dynamic_pointer_cast<StdPicture>(back.readProperty(QStringLiteral("Picture")).toObject());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type(), StdPicture::Bitmap);
    EXPECT_EQ(picture->pixmap().size(), QSize(4, 3));
    EXPECT_FALSE(back.readProperty(QStringLiteral("Nothing")).toObject());
}

TEST(PropertyBagBytes, AFontThatIsTheDefaultObjectIsNotStoredButAnEqualCopyIs)
{
    auto ambient = StdFont::create(QStringLiteral("Tahoma"), 8.4);
    PropertyBag bag;
    // With the default being the very same object the entry is dropped; the clone looks the same
    // but is a separate object, so it is stored, which shows that objects are compared with their
    // default by identity.
    bag.writeProperty(QStringLiteral("Font"), ambient, ambient);
    bag.writeProperty(QStringLiteral("DisabledFont"), ambient->clone(), ambient);
    EXPECT_EQ(bag.names(), QStringList{QStringLiteral("DisabledFont")});
}

TEST(PropertyBagBytes, ObjectsThatCannotPersistAreRefused)
{
    // Plain is a Dispatch object with an empty type description and nothing that lets it persist.
    class Plain : public Dispatch {
        const TypeInfo& typeInfo() const override
        {
            static const TypeInfo info{QStringLiteral("Plain"), {}, {}, {}};
            return info;
        }
        Variant invokeMember(const MemberInfo&, std::vector<Variant>&) override { return {}; }
    };
    PropertyBag bag;
    // Writing it throws TypeMismatch, and the check below shows the bag is left with no entry.
    EXPECT_EQ(errorNumberOf([&] { bag.writeProperty(QStringLiteral("X"), ObjectRef(std::make_shared<Plain>())); }),
              ErrorNumber::TypeMismatch);
    EXPECT_TRUE(bag.isEmpty());
}

} // namespace

namespace {

// The byte form of a bag of Integer entries with the given keys, written by
// hand so that duplicates can be made.
QByteArray bagBytes(const QStringList& keys)
{
    // The fixed header bytes; the explicit size of five keeps all of them, including the byte
    // after the four letters.
    QByteArray bytes("VXPB\x01", 5);
    // 16-bit values go low byte first: 0x0102 becomes 02 01.
    const auto put16 = [&bytes](quint16 v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
    // 32-bit values go as the low half, then the high half, each low byte first, so 0x00010002
    // becomes 02 00 01 00.
    const auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)); put16(quint16(v >> 16)); };
    // The entry count leads the entries.
    put32(quint32(keys.size()));
    for (const QString& key : keys) {
        // The key length counts UTF-16 units and each unit follows as 16 bits, so a character
        // outside the Basic Multilingual Plane takes two units.
        put16(quint16(key.size()));
        for (const QChar c : key)
            put16(c.unicode());
        // Each entry ends with the Integer type tag and the value 7.
        bytes.append(char(automation::VarType::Integer));
        put16(7);
    }
    return bytes;
}

TEST(PropertyBagBytes, ThirtyTwoThousandKeysLoadAndADuplicateAmongThemIsRefused)
{
    QStringList keys;
    // Builds the keys Key0 to Key31999.
    for (int i = 0; i < 32000; ++i)
        keys << QStringLiteral("Key%1").arg(i);
    const PropertyBag bag = PropertyBag::fromBytes(bagBytes(keys));
    EXPECT_EQ(bag.names().size(), 32000);
    // The lower-case look-up finds Key31999, so the case rule also holds for keys that were loaded
    // from bytes.
    EXPECT_EQ(bag.readProperty(QStringLiteral("key31999")).toInteger(), 7);

    // KEY0 clashes with Key0 only without regard to case; placed last, it can be found only if
    // each new key is checked against all the keys loaded before it.
    keys << QStringLiteral("KEY0"); // the same key in other case, at the very end
    // One duplicate makes the whole load fail with InvalidFileFormat.
    EXPECT_EQ(errorNumberOf([&] { PropertyBag::fromBytes(bagBytes(keys)); }), ErrorNumber::InvalidFileFormat);
}

// Duplicates are the keys that a look-up cannot tell apart, no more.
TEST(PropertyBagBytes, DuplicatesAreKeysEqualWithoutRegardToCase)
{
    // U+10400 and U+10428 are the capital and small forms of one Deseret letter, outside the Basic
    // Multilingual Plane, so case folding must handle surrogate pairs and not single UTF-16 units;
    // the trailing x and X flip case as well.
    const QString deseretCapital = QString::fromUcs4(U"\U00010400x");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428X");
    EXPECT_EQ(errorNumberOf([&] { PropertyBag::fromBytes(bagBytes({deseretCapital, deseretSmall})); }),
              ErrorNumber::InvalidFileFormat);
    // Accented Latin letters in mixed case must also fold to one key.
    EXPECT_EQ(errorNumberOf([&] { PropertyBag::fromBytes(bagBytes({QStringLiteral("\u00c9t\u00e9"), QStringLiteral("\u00e9T\u00c9")})); }),
              ErrorNumber::InvalidFileFormat);

    // These stay distinct: simple case folding does not turn ß into SS, so the two spellings
    // differ, and "a " keeps its trailing space, so it is not the same key as "a".
    const PropertyBag distinct = PropertyBag::fromBytes(
        bagBytes({QString::fromUtf8("Stra\u00dfe"), QStringLiteral("STRASSE"), QStringLiteral("a"), QStringLiteral("a ")}));
    EXPECT_EQ(distinct.names().size(), 4);
    // contains uses the same folding that makes duplicates, so the capital form stored answers for
    // the small form.
    EXPECT_TRUE(PropertyBag::fromBytes(bagBytes({deseretCapital})).contains(deseretSmall));
}

} // namespace
