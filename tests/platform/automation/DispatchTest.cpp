/*
 * Tests late-bound calls through Dispatch, using a small Greeter class. Its typeInfo table lists
 * each member's name, id, kind and parameters, and its invokeMember does the work for each id. The
 * tests call invoke, putProperty, getProperty and idOfName, which find the member in that table,
 * convert and complete the arguments, then pass them to invokeMember. A by-reference argument
 * changes only where the member assigns it. A second part stores colour values in a PropertyBag,
 * reloads them from bytes and checks what variantToColor makes of each stored type.
 */
#include "support/ErrorNumber.h"
#include "core/AutomationError.h"
#include "automation/Dispatch.h"
#include "automation/PropertyBag.h"
#include "automation/StdFont.h"
#include "support/PlainTestName.h"

#include <gtest/gtest.h>

#include <optional>

using namespace automation;

namespace {

// A small class with a by-reference method, an optional parameter and a
// read/write property, declared the way the system's classes declare theirs.
class Greeter : public Dispatch {
public:
    std::int16_t count = 3;
    QString lastGreeting;

    const TypeInfo& typeInfo() const override
    {
        // The function-local static builds the table once and returns the same object on each
        // call. Count appears twice under id 1, told apart by its kind. The tests below show that
        // Greet's Name, flagged like Wave's Times, comes back changed through a by-reference
        // argument, and that a Punctuation left out arrives as "!". Font takes its value only
        // through a by-reference put.
        static const TypeInfo info{
            QStringLiteral("Greeter"),
            QStringLiteral("_Greeter"),
            QUuid(),
            {
                {QStringLiteral("Count"), 1, MemberKind::PropertyPut, ParamType::Void,
                 {{QStringLiteral("New_Count"), ParamType::Integer}}},
                {QStringLiteral("Count"), 1, MemberKind::PropertyGet, ParamType::Integer},
                {QStringLiteral("Greet"), 2, MemberKind::Method, ParamType::Boolean,
                 {{QStringLiteral("Name"), ParamType::String, true},
                  {QStringLiteral("Punctuation"), ParamType::String, false, true, QStringLiteral("!")}}},
                {QStringLiteral("Wave"), 3, MemberKind::Method, ParamType::Void,
                 {{QStringLiteral("Times"), ParamType::Integer, true}}},
                {QStringLiteral("Font"), kDispIdFont, MemberKind::PropertyPutRef, ParamType::Void,
                 {{QStringLiteral("New_Font"), ParamType::Font}}},
            }};
        return info;
    }

protected:
    Variant invokeMember(const MemberInfo& member, std::vector<Variant>& params) override
    {
        // Only ids 1 to 3 have a case here. invoke(99) fails with NotSupported, and the Font put
        // falls through to an empty result.
        switch (member.id) {
        case 1:
            if (member.kind == MemberKind::PropertyGet)
                return count;
            // toInteger converts to 16 bits, so "12.5" becomes 12, and 40000 raises Overflow
            // before count is assigned, which leaves count unchanged.
            count = params[0].toInteger();
            return {};
        case 2:
            // params[1] exists even when the caller passes one argument, because the dispatcher
            // fills the optional Punctuation with its default.
            lastGreeting = QStringLiteral("Hello, ") + params[0].toString() + params[1].toString();
            // Assigning to the parameter is what a by-reference caller sees. The tests show that
            // an argument this code only reads keeps its original type.
            params[0].assign(params[0].toString().toUpper());
            return true;
        case 3:
            lastGreeting = QStringLiteral("Wave x") + QString::number(params[0].toInteger());
            return {};
        }
        return {};
    }
};

TEST(DispatchInvoke, ByIdWritesByReferenceArgumentsBackAndFillsOptionalOnes)
{
    Greeter greeter;
    Variant name(QStringLiteral("ann"));
    // name is wrapped by reference, so the uppercased text assigned inside Greet reaches it, and
    // the missing Punctuation is supplied as "!".
    std::vector<Variant> args{Variant::byRef(name)};
    const Variant result = greeter.invoke(2, MemberKind::Method, args);

    EXPECT_EQ(result.type(), VarType::Boolean);
    EXPECT_TRUE(result.toBool());
    EXPECT_EQ(greeter.lastGreeting, QStringLiteral("Hello, ann!"));
    EXPECT_EQ(name.toString(), QStringLiteral("ANN"));
}

TEST(DispatchInvoke, ByReferenceArgumentsTheMemberOnlyReadKeepTheirType)
{
    Greeter greeter;
    Variant text(QStringLiteral("1"));
    Variant number(std::int32_t(7));
    std::vector<Variant> waveByRef{Variant::byRef(text)};
    std::vector<Variant> waveByValue{QStringLiteral("2")};
    std::vector<Variant> greetByRef{Variant::byRef(number)};

    // Wave reads the String "1" as an Integer without changing it, and Greet reads a Long as text.
    // Afterwards each caller's value still has its original type and content.
    greeter.invoke(QStringLiteral("Wave"), MemberKind::Method, waveByRef);
    EXPECT_EQ(greeter.lastGreeting, QStringLiteral("Wave x1"));
    greeter.invoke(QStringLiteral("Wave"), MemberKind::Method, waveByValue);
    EXPECT_EQ(greeter.lastGreeting, QStringLiteral("Wave x2"));
    greeter.invoke(QStringLiteral("Greet"), MemberKind::Method, greetByRef);
    EXPECT_EQ(greeter.lastGreeting, QStringLiteral("Hello, 7!"));

    EXPECT_EQ(text.typeName(), QStringLiteral("String"));
    EXPECT_EQ(text.toString(), QStringLiteral("1"));
    EXPECT_EQ(waveByValue[0].typeName(), QStringLiteral("String"));
    EXPECT_EQ(waveByValue[0].toString(), QStringLiteral("2"));
    EXPECT_EQ(number.typeName(), QStringLiteral("Long"));
    EXPECT_EQ(number.toLong(), 7);
}

TEST(DispatchInvoke, ByNameIgnoresCaseAndConvertsArguments)
{
    Greeter greeter;
    // Variant::missing() stands for an omitted optional argument, so Punctuation still becomes "!"
    // while the args entry itself stays missing.
    std::vector<Variant> args{std::int32_t(42), Variant::missing()};
    greeter.invoke(QStringLiteral("greet"), MemberKind::Method, args);
    EXPECT_EQ(greeter.lastGreeting, QStringLiteral("Hello, 42!"));
    // Greet only read its by-reference Name: the Long stays a Long.
    EXPECT_EQ(args[0].typeName(), QStringLiteral("Long"));
    EXPECT_EQ(args[0].toLong(), 42);
    EXPECT_TRUE(args[1].isMissing());

    // putProperty and idOfName match names whatever their case, and the text "12.5" rounds half to
    // even to 12.
    greeter.putProperty(QStringLiteral("COUNT"), QStringLiteral("12.5"));
    EXPECT_EQ(greeter.count, 12);
    EXPECT_EQ(greeter.getProperty(QStringLiteral("Count")).toInteger(), 12);
    EXPECT_EQ(greeter.idOfName(QStringLiteral("count")), 1);
}

TEST(DispatchInvoke, FailuresCarryTheirNumbers)
{
    Greeter greeter;
    std::vector<Variant> none;
    EXPECT_EQ(errorNumberOf([&] { greeter.invoke(99, MemberKind::Method, none); }), ErrorNumber::NotSupported);
    EXPECT_EQ(errorNumberOf([&] { greeter.idOfName(QStringLiteral("Nope")); }), ErrorNumber::NotSupported);
    // Id 2 exists only as a method, so asking for it as a property read is NotSupported. With no
    // arguments, the required Name gives ArgumentNotOptional.
    EXPECT_EQ(errorNumberOf([&] { greeter.invoke(2, MemberKind::PropertyGet, none); }), ErrorNumber::NotSupported);
    EXPECT_EQ(errorNumberOf([&] { greeter.invoke(2, MemberKind::Method, none); }), ErrorNumber::ArgumentNotOptional);

    // Three arguments against Greet's two declared parameters give WrongNumberOfArguments.
    std::vector<Variant> tooMany{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(errorNumberOf([&] { greeter.invoke(2, MemberKind::Method, tooMany); }),
              ErrorNumber::WrongNumberOfArguments);
    EXPECT_EQ(errorNumberOf([&] { greeter.putProperty(QStringLiteral("Count"), QStringLiteral("x")); }),
              ErrorNumber::TypeMismatch);
    EXPECT_EQ(errorNumberOf([&] { greeter.putProperty(QStringLiteral("Count"), 40000); }), ErrorNumber::Overflow);
    // Neither failing put reached the assignment, so count keeps its first value, 3.
    EXPECT_EQ(greeter.count, 3);
    // A property that takes only a font refuses other objects.
    EXPECT_EQ(errorNumberOf([&] { greeter.putPropertyById(kDispIdFont, ObjectRef(std::make_shared<Greeter>())); }),
              ErrorNumber::TypeMismatch);
    // A StdFont is accepted, and errorNumberOf yields 0 when the call raises nothing.
    EXPECT_EQ(errorNumberOf([&] { greeter.putPropertyById(kDispIdFont, StdFont::create("Tahoma", 8)); }), 0);
}

TEST(DispatchTypeName, EveryObjectAnswersItsTypeName)
{
    Greeter greeter;
    EXPECT_EQ(greeter.typeName(), QStringLiteral("Greeter"));
    EXPECT_EQ(StdFont().typeName(), QStringLiteral("StdFont"));
}

} // namespace

namespace {

struct ColorCase {
    const char* label;
    Variant value;
    std::optional<std::uint32_t> color; // nothing: overflow
};

void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.label; }

class ColorConversion : public ::testing::TestWithParam<ColorCase> {};

// Colours are Longs; only the unsigned form of a system colour is taken
// from a number beyond the Long range.
TEST_P(ColorConversion, TakesLongsAndSystemColoursOnly)
{
    const ColorCase& c = GetParam();
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("ForeColor"), c.value);
    // Writing to a bag and reading it back from bytes makes each case convert the type the bag
    // stores, whether Long, Double, Single or String, rather than the value held in memory.
    const Variant stored = PropertyBag::fromBytes(bag.toBytes()).readProperty(QStringLiteral("ForeColor"));
    if (c.color) {
        EXPECT_EQ(variantToColor(stored), *c.color);
    } else {
        EXPECT_EQ(errorNumberOf([&] { variantToColor(stored); }), ErrorNumber::Overflow);
    }
}

// Worked numbers: -2147483633 as a Long has the bit pattern 0x8000000F, and 2147483663 is that
// same value read unsigned, while 2147483666 is 0x80000012. Of the unsigned values beyond the Long
// range, these cases accept those two and refuse 0xC0000000 and 0xFFFFFFFF, whether given as
// Double, Single or text. A Long -1 is still taken as 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Values, ColorConversion,
    ::testing::Values(ColorCase{"Long red", Variant(std::int32_t(0xFF)), 0xFFu},
                      ColorCase{"Long system colour", Variant(std::int32_t(-2147483633)), 0x8000000Fu},
                      ColorCase{"Long -1", Variant(std::int32_t(-1)), 0xFFFFFFFFu},
                      ColorCase{"Double system colour", Variant(2147483663.0), 0x8000000Fu},
                      ColorCase{"Text system colour", Variant(QStringLiteral("2147483666")), 0x80000012u},
                      ColorCase{"Double 0xFFFFFFFF", Variant(4294967295.0), std::nullopt},
                      ColorCase{"Double 0xC0000000", Variant(3221225472.0), std::nullopt},
                      ColorCase{"Double past 32 bits", Variant(4294967296.0), std::nullopt},
                      ColorCase{"Single 0xFFFFFFFF", Variant(4294967295.0f), std::nullopt},
                      ColorCase{"Text 0xFFFFFFFF", Variant(QStringLiteral("4294967295")), std::nullopt},
                      ColorCase{"Double below Long", Variant(-2147483649.0), std::nullopt}), testnames::PlainTestName());

} // namespace
