// A class described by a member table: its type info, late binding,
// property-bag read and write and a new instance's values all come from the
// rows.
#include "support/ErrorNumber.h"
#include "automation/MemberTable.h"

#include <gtest/gtest.h>

using namespace automation;

namespace {

// The defaults are namespace-scope objects because the rows take them by address in stored<>. The
// matching members below start from the same values, so a new Gadget is at its defaults.
constexpr std::uint32_t kDefaultColor = 0x8000000F;
constexpr std::int16_t kDefaultWidth = 1;
constexpr std::int16_t kDefaultStyle = 0;
constexpr std::int16_t kDefaultInterval = 0; // stored as a Long, with an Integer default
const QString kDefaultTitle = QStringLiteral("Title");

// A small class declared the way the system's classes declare theirs.
class Gadget : public Dispatch {
public:
    // The rows bind to these getters. The setters that log to written let the tests see which
    // writes a read or an initialisation made, and in what order.
    std::uint32_t Color() const { return m_color; }
    void setColor(std::uint32_t value)
    {
        m_color = value;
        written << QStringLiteral("Color");
    }
    std::int16_t Width() const { return m_width; }
    void setWidth(std::int16_t value)
    {
        // Raising before the assignment leaves the old width in place, which the late-binding and
        // bag-reading tests check.
        if (value < 0)
            raiseError(ErrorNumber::InvalidPropertyValue);
        m_width = value;
        written << QStringLiteral("Width");
    }
    std::int32_t Style() const { return m_style; }
    void setStyle(std::int32_t value) { m_style = value; }
    // setStyle logs nothing. Reading or initialising properties shows up only through this
    // restorer, which the Style row names.
    void restoreStyle(std::int32_t value)
    {
        m_style = value;
        written << QStringLiteral("Style restored");
    }
    QString Title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    std::int32_t Interval() const { return m_interval; }
    void setInterval(std::int32_t value) { m_interval = value; }
    FontRef Font() const { return m_font; }
    void setFont(FontRef value) { m_font = std::move(value); }
    // The Font row takes its default from this call on each object, so the default is that
    // object's own ambient font.
    FontRef defaultFont() const { return ambient; }
    // Serial has no setter. Its row is read-only, so a put is NotSupported.
    std::int32_t Serial() const { return 7; }
    // Doubles `Count` in place and answers the text given.
    QString Echo(const QString& text, std::int16_t& count)
    {
        // In the test, 21 becomes 42. The change reaches the caller because the row declares Count
        // by reference.
        count = static_cast<std::int16_t>(count * 2);
        return text;
    }

    const TypeInfo& typeInfo() const override;

    // Tests clear this log of setter calls before the step they observe.
    QStringList written;
    FontRef ambient = StdFont::create(QStringLiteral("Tahoma"), 8);

protected:
    Variant invokeMember(const MemberInfo& member, std::vector<Variant>& params) override;

private:
    std::uint32_t m_color = kDefaultColor;
    std::int16_t m_width = kDefaultWidth;
    std::int32_t m_style = 0;
    QString m_title = kDefaultTitle;
    std::int32_t m_interval = 0;
    // m_font starts empty while its stored default is ambient. Tests therefore set it to ambient
    // first when they need an object at its defaults.
    FontRef m_font;
};

using Table = MemberTable<Gadget>;

// Row order fixes the order of members in the type info and of keys in a written bag. Style is an
// Enum stored as an Integer and restored through restoreStyle. Title keeps its value when an
// instance is initialised. Font is written by a by-reference put and takes its default from the
// object. Serial is only read, and its read is flagged as one that may ask the user.
std::vector<Table::Row> gadgetRows()
{
    return {
        Table::property<&Gadget::Color, &Gadget::setColor>("Color", 1, ParamType::Color, "The colour.")
            .stored<&kDefaultColor>(),
        Table::property<&Gadget::Width, &Gadget::setWidth>("Width", 2, ParamType::Integer).stored<&kDefaultWidth>(),
        Table::property<&Gadget::Style, &Gadget::setStyle>("Style", 3, ParamType::Enum)
            .storedAs<&kDefaultStyle>(ParamType::Integer)
            .restoredBy<&Gadget::restoreStyle>(),
        Table::method<&Gadget::Echo>("Echo", 4, ParamType::String,
                                     {byRefParam("Text", ParamType::String), byRefParam("Count", ParamType::Integer)}),
        Table::property<&Gadget::Title, &Gadget::setTitle>("Title", 5, ParamType::String)
            .stored<&kDefaultTitle>()
            .keptWhenNew(),
        Table::property<&Gadget::Interval, &Gadget::setInterval>("Interval", 6, ParamType::Long)
            .stored<&kDefaultInterval>(),
        Table::property<&Gadget::Font, &Gadget::setFont>("Font", kDispIdFont, ParamType::Font)
            .writtenBySet()
            .stored<&Gadget::defaultFont>(),
        Table::readOnlyProperty<&Gadget::Serial>("Serial", 8, ParamType::Long).readMayAskUser(),
    };
}

// The two tables come from the same rows and differ only in whether a property's get or its put
// comes first. Each is built on first use and lives for the rest of the program. Gadget itself
// always uses the read-first table.
const Table& gadgetTable(PropertyOrder order)
{
    static const Table readFirst("Gadget", "_Gadget", QUuid(), PropertyOrder::ReadThenWrite, gadgetRows());
    static const Table writeFirst("Gadget", "_Gadget", QUuid(), PropertyOrder::WriteThenRead, gadgetRows());
    return order == PropertyOrder::ReadThenWrite ? readFirst : writeFirst;
}

const TypeInfo& Gadget::typeInfo() const { return gadgetTable(PropertyOrder::ReadThenWrite).typeInfo(); }

Variant Gadget::invokeMember(const MemberInfo& member, std::vector<Variant>& params)
{
    // Late-bound calls go through the table, which runs the bound getter, setter or method with
    // its conversions.
    return gadgetTable(PropertyOrder::ReadThenWrite).invoke(*this, member, params);
}

QStringList rowsOf(const TypeInfo& info)
{
    QStringList rows;
    for (const MemberInfo& member : info.members) {
        // Each member becomes one line: its name, its numeric kind, its parameter names with & on
        // the by-reference ones, and " asks" when flagged. A whole layout can then be compared as
        // one list of strings.
        QString row = member.name + QLatin1Char(' ') + QString::number(static_cast<int>(member.kind));
        for (const ParamInfo& param : member.params)
            row += QLatin1Char(' ') + param.name + (param.byRef ? QStringLiteral("&") : QString());
        if (member.mayAskUser)
            row += QStringLiteral(" asks");
        rows << row;
    }
    return rows;
}

} // namespace

TEST(MemberTableTest, TypeInfoListsEachPropertysReadAndWriteInTheTablesOrder)
{
    const auto get = QString::number(static_cast<int>(MemberKind::PropertyGet));
    const auto put = QString::number(static_cast<int>(MemberKind::PropertyPut));
    const auto set = QString::number(static_cast<int>(MemberKind::PropertyPutRef));
    const auto method = QString::number(static_cast<int>(MemberKind::Method));
    const QStringList readFirst = rowsOf(gadgetTable(PropertyOrder::ReadThenWrite).typeInfo());
    const QStringList writeFirst = rowsOf(gadgetTable(PropertyOrder::WriteThenRead).typeInfo());
    // Each property gives a get and then a put, and the put takes one parameter named New_
    // followed by the property name. Font's put is the by-reference kind, and Serial has only a
    // get.
    EXPECT_EQ(readFirst, (QStringList{
                             "Color " + get, "Color " + put + " New_Color", "Width " + get, "Width " + put + " New_Width",
                             "Style " + get, "Style " + put + " New_Style", "Echo " + method + " Text& Count&",
                             "Title " + get, "Title " + put + " New_Title", "Interval " + get,
                             "Interval " + put + " New_Interval", "Font " + get, "Font " + set + " New_Font",
                             "Serial " + get + " asks"}));
    // The write-first table only swaps the get and put within each property, so its size is
    // unchanged.
    EXPECT_EQ(writeFirst.mid(0, 2), (QStringList{"Color " + put + " New_Color", "Color " + get}));
    EXPECT_EQ(writeFirst.size(), readFirst.size());
    const TypeInfo& info = gadgetTable(PropertyOrder::ReadThenWrite).typeInfo();
    // The description and result type sit on the get row at index 0. The put row at index 1 takes
    // a Color.
    EXPECT_EQ(info.members[0].description, QStringLiteral("The colour."));
    EXPECT_EQ(info.members[0].result, ParamType::Color);
    EXPECT_EQ(info.members[1].params[0].type, ParamType::Color);
}

TEST(MemberTableTest, LateBindingRunsTheAccessorsWithTheirConversions)
{
    Gadget gadget;
    // The getter's unsigned 0x8000000F comes back as a Long, which has the same bits as
    // -2147483633.
    EXPECT_EQ(gadget.getProperty(QStringLiteral("Color")).toLong(), static_cast<std::int32_t>(kDefaultColor));
    gadget.putProperty(QStringLiteral("Color"), 2147483663.0); // the unsigned form of a system colour
    EXPECT_EQ(gadget.Color(), 0x8000000Fu);
    // The text converts to the Integer the setter takes, and the value read back is an Integer.
    gadget.putProperty(QStringLiteral("Width"), QStringLiteral("12"));
    EXPECT_EQ(gadget.Width(), 12);
    EXPECT_EQ(gadget.getProperty(QStringLiteral("Width")).type(), VarType::Integer);
    // setWidth's own error reaches the caller, and the width stays 12.
    EXPECT_EQ(errorNumberOf([&] { gadget.putProperty(QStringLiteral("Width"), -1); }),
              ErrorNumber::InvalidPropertyValue);
    EXPECT_EQ(gadget.Width(), 12);
    gadget.putProperty(QStringLiteral("Font"), gadget.ambient);
    EXPECT_EQ(gadget.getProperty(QStringLiteral("Font")).toObject(), gadget.ambient);
    EXPECT_EQ(errorNumberOf([&] { gadget.putProperty(QStringLiteral("Serial"), 1); }), ErrorNumber::NotSupported);
    EXPECT_EQ(gadget.getProperty(QStringLiteral("Serial")).toLong(), 7);
}

TEST(MemberTableTest, AMethodsReferenceParametersComeBackChanged)
{
    Gadget gadget;
    Variant count = std::int16_t(21);
    // The text goes by value and count by reference, so only count sees the method's change from
    // 21 to 42.
    std::vector<Variant> args{QStringLiteral("hi"), Variant::byRef(count)};
    EXPECT_EQ(gadget.invoke(QStringLiteral("Echo"), MemberKind::Method, args).toString(), QStringLiteral("hi"));
    EXPECT_EQ(count.toInteger(), 42);
}

TEST(MemberTableTest, UnchangedObjectStoresNothingAndChangedOnesRoundTripInRowOrder)
{
    const Table& table = gadgetTable(PropertyOrder::ReadThenWrite);
    Gadget gadget;
    // Setting the font to its default makes every stored property match its default, so writing
    // leaves the bag empty.
    gadget.setFont(gadget.ambient);
    PropertyBag bag;
    table.writeProperties(gadget, bag);
    EXPECT_TRUE(bag.isEmpty());

    gadget.setTitle(QStringLiteral("Other"));
    gadget.setStyle(3);
    gadget.setInterval(250);
    gadget.setWidth(4);
    table.writeProperties(gadget, bag);
    // Only properties away from their defaults are written, in row order. Color and Font are still
    // at their defaults, so they are absent.
    EXPECT_EQ(bag.names(), (QStringList{"Width", "Style", "Title", "Interval"}));
    // Style is stored as an Integer although its property type is Enum, while Interval keeps its
    // Long form.
    EXPECT_EQ(bag.readProperty(QStringLiteral("Style")).type(), VarType::Integer);
    EXPECT_EQ(bag.readProperty(QStringLiteral("Interval")).type(), VarType::Long);

    Gadget restored;
    restored.written.clear();
    table.readProperties(restored, PropertyBag::fromBytes(bag.toBytes()));
    // Reading runs the logged setters of Color and Width and the restorer of Style. Color's setter
    // runs although its key is absent from the bag, and Font ends at its default. A property
    // missing from the bag is therefore set to its default.
    EXPECT_EQ(restored.written, (QStringList{"Color", "Width", "Style restored"}));
    EXPECT_EQ(restored.Width(), 4);
    EXPECT_EQ(restored.Style(), 3);
    EXPECT_EQ(restored.Title(), QStringLiteral("Other"));
    EXPECT_EQ(restored.Interval(), 250);
    EXPECT_EQ(restored.Font(), restored.ambient); // the default, fetched from the object
}

TEST(MemberTableTest, ANewInstanceTakesTheDefaultsOfTheRowsNotKeptThroughTheReadsPath)
{
    const Table& table = gadgetTable(PropertyOrder::ReadThenWrite);
    Gadget gadget;
    gadget.setColor(0x00112233);
    gadget.setWidth(4);
    gadget.setStyle(3);
    gadget.setTitle(QStringLiteral("Kept"));
    gadget.setInterval(250);
    gadget.written.clear();

    // Initialisation runs the same setters as reading, in the same order. It sets each stored
    // property to its default except Title, which is kept when new.
    table.initProperties(gadget);
    EXPECT_EQ(gadget.written, (QStringList{"Color", "Width", "Style restored"}));
    EXPECT_EQ(gadget.Color(), kDefaultColor);
    EXPECT_EQ(gadget.Width(), kDefaultWidth);
    EXPECT_EQ(gadget.Style(), kDefaultStyle);
    EXPECT_EQ(gadget.Title(), QStringLiteral("Kept"));
    // Interval goes back to 0 from its Integer default, converted to the Long that the setter
    // takes.
    EXPECT_EQ(gadget.Interval(), kDefaultInterval);
    EXPECT_EQ(gadget.Font(), gadget.ambient); // the default, fetched from the object
}

TEST(MemberTableTest, AnIntervalBackAtItsDefaultIsNotStoredThoughItsFormDiffers)
{
    const Table& table = gadgetTable(PropertyOrder::ReadThenWrite);
    Gadget gadget;
    gadget.setFont(gadget.ambient);
    gadget.setInterval(250);
    PropertyBag bag;
    table.writeProperties(gadget, bag);
    // Writing again into the same bag removes Interval once it is back at 0. Its Long value and
    // its Integer default therefore count as equal.
    ASSERT_TRUE(bag.contains(QStringLiteral("Interval")));
    gadget.setInterval(0);
    table.writeProperties(gadget, bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("Interval")));
}

TEST(MemberTableTest, ReadStopsAtTheFirstBadValueWithItsErrorAndLeavesLaterPropertiesAlone)
{
    const Table& table = gadgetTable(PropertyOrder::ReadThenWrite);
    const struct {
        const char* key;
        Variant value;
        int error;
    } cases[] = {
        {"Style", std::int32_t(40000), ErrorNumber::Overflow}, // stored as an Integer
        {"Style", QStringLiteral("wide"), ErrorNumber::TypeMismatch},
        {"Width", std::int16_t(-1), ErrorNumber::InvalidPropertyValue},
    };
    // Each case puts a bad value first and a Title after it. Title's row follows those of Style
    // and Width, so the read stops at the bad value before it reaches Title. 40000 overflows 16
    // bits, "wide" is not a number, and setWidth refuses -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PropertyBag bag;
        bag.writeProperty(QString::fromLatin1(c.key), c.value);
        bag.writeProperty(QStringLiteral("Title"), QStringLiteral("Later"));
        Gadget gadget;
        gadget.setTitle(QStringLiteral("Before"));
        // The error is the one raised at the first bad value. Title keeping "Before" shows the
        // later rows were not read.
        EXPECT_EQ(errorNumberOf([&] { table.readProperties(gadget, bag); }), c.error);
        EXPECT_EQ(gadget.Title(), QStringLiteral("Before"));
    }
}
